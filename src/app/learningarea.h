#pragma once

#include "app/playback.h"
#include "language/dictionary.h"
#include "language/frm_cidian.h"
#include "speech/assetcontainer.h"
#include "widgets/mybutton.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

class AnimationView;
class Dictionary;
class PinyinTable;
class PolyphonicWords;
class PrivateTempFolder;
class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class Speaker;
class SoundStore;
class SoundOutput;
class frm_cidian;
struct RunState;

// The learning area Picture0 of the main window: one character of a lesson at a time, big, with
// its pinyin above it, the strip of the lesson below it, its details at the left, its animation
// to its right, and the controls to choose, step, type, replay and let the lesson play itself.
class LearningArea : public QFrame, public PlaybackHost
{
    Q_OBJECT
public:
    // The program-wide objects the area reads and plays through; owned by the main window.
    struct Deps
    {
        RunState *state = nullptr;
        Prompter *prompter = nullptr;
        SoundOutput *output = nullptr;
        SoundStore *store = nullptr;
        const PinyinTable *pinyin = nullptr;
        const PolyphonicWords *words = nullptr;
        const Dictionary *dictionary = nullptr;
        const PrivateTempFolder *tempFolder = nullptr;
        QByteArray containerKey = AssetContainer::kDefaultKey.toByteArray();
        Speaker *speaker = nullptr; // null until a speaker exists: nothing is spoken
        QString programFolder;
    };

    static constexpr QSize kSize {460, 360};
    static constexpr QPoint kHome {3, 2};
    static constexpr QStringView kEndQuestion = u"已经到最后了！是否重读1遍？";
    static constexpr QStringView kEndTitle = u"已完成";
    static constexpr QStringView kFontMissing
        = u"没有找到其它字体，现在默认为【宋体】！------请到默认设置界面重新设置！";
    static constexpr QStringView kPinyinFontDefault = u"Arial";
    static constexpr int kPinyinPoints = 30;
    static constexpr int kCharacterPoints = 180;
    static constexpr int kHoverDelayMs = 200;
    static constexpr QStringView kReviewTitle = u"今日复习";

    LearningArea(const Deps &deps, QWidget *parent = nullptr);
    ~LearningArea() override;

    Playback &playback() { return *m_playback; }

    // The start state: title and version on the pinyin label, nothing else shown.
    void ResetLearningArea();
    // The three playing combo boxes, the speed from the settings.
    void FillPlayingCombos();
    // The lesson list, then the lesson the settings name (an index beyond the list is ignored).
    void FillLessonList();
    // After the lesson editor saved: only the written titles, the last one selected and shown.
    void RebuildLessonList(const QStringList &titles);
    void SelectDefaultLesson();
    // The character label's font at start: "楷体_GB2312", else "宋体".
    void ChooseCharacterFont();
    // Empties the four character details.
    void ClearCharacterDetails();

    void SelectLesson(int index);
    void RestartLesson();

    // The child's characters due today, in order: while there are any, "今日复习" heads the
    // lesson list as a lesson of those characters and Lab_fuxi tells how many. The lessons'
    // own entries keep their order below it. A review lesson being stepped through stays as it
    // was chosen until another lesson is.
    void ShowReview(const QString &characters);
    // 1 while the review heads the list, else 0: the list index of lesson i is i + this.
    int reviewRows() const { return m_reviewRows; }
    // Shows the character at the position; done runs once the step is over, with false when
    // the lesson ended on the "No" answer.
    void ShowStep(std::function<void(bool goOn)> done = {});
    void StopAutoPlay() { m_playback->StopAutoPlay(); }

    // The clicks and changes of the controls, callable by tests and by the frame's menus.
    void nextClicked(); // MyButton2
    void previousClicked(); // MyButton1
    void characterTyped(const QString &text); // zi_in
    void characterClicked(); // zi_xs
    void pinyinClicked(); // py_xs
    void characterFontClicked(); // MyBut_zi
    void pinyinFontClicked(); // MyBut_py
    void playPickupLine(); // MyButton4
    void pinyinHovered(); // py_xs mouse move
    void voiceChosen(bool female); // xuan_yuyin
    void dictionaryToggled(bool on); // Check1

    // The pinyin font as asked for (a slot's name); py_xs->font() is the face that draws it.
    const QString &pinyinFamily() const { return m_pinyinFamily; }
    // What py_xs shows for a text: the a of the font where the tables write ɑ.
    static QString shownPinyin(const QString &text);

    int position() const override { return m_position; }
    void setPosition(int position) override { m_position = position; }
    const QString &lessonText() const { return m_lessonText; }
    std::array<QString, 4> details() const;

    // The controls, by their given names.
    QLabel *py_xs = nullptr;
    QLabel *zi_xs = nullptr;
    QLabel *lab_cyL = nullptr;
    QLabel *lab_cy = nullptr;
    QLabel *lab_cyR = nullptr;
    QLabel *Lab_hz_s = nullptr;
    QComboBox *Com_ziku = nullptr;
    QLabel *Lab_fuxi = nullptr; // "今日复习 7"; a click chooses the review
    MyButton *MyButton1 = nullptr; // 上一个
    MyButton *MyButton2 = nullptr; // 下一个
    QLineEdit *zi_in = nullptr;
    MyButton *MyBut_py = nullptr;
    MyButton *MyBut_zi = nullptr;
    MyButton *MyButton4 = nullptr; // 播放
    MyButton *Com_zidong = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> xuan_yuyin {};
    QLabel *Label1 = nullptr;
    QComboBox *Com_cishu = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Com_sj = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *comb_zd_sj = nullptr;
    QLabel *Label5 = nullptr;
    QSlider *Slider1 = nullptr;
    MyButton *MyButton5 = nullptr; // 男声 page
    MyButton *MyButton3 = nullptr; // 女声 page
    QCheckBox *Check1 = nullptr; // 汉语词典
    std::array<QLabel *, 4> lb_zi {};
    std::array<QLabel *, 4> lb_ziCaption {};
    QCheckBox *Check_QUCI = nullptr; // 鼠标拾字
    QLineEdit *Text1 = nullptr; // the pickup line
    MyButton *MyBut_exit = nullptr;
    AnimationView *animation = nullptr; // where the movie player stood
    QLabel *MyButtonDefSkin = nullptr; // hidden picture box with the buttons' skin
    frm_cidian *dictionaryWindow() const { return m_cidian; }
    WordView &panelWords() { return m_panelWords; }

Q_SIGNALS:
    // The font could not be set: the settings window is to open on this page.
    void settingsRequested(int page);
    // A character of a lesson was shown and its reading played.
    void characterHeard(const QString &character);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endOfLesson(bool again, const std::function<void(bool)> &finish);
    // PlaybackHost
    bool stepButtonsEnabled() const override;
    void setStepButtonsEnabled(bool enabled) override;
    QString autoPlayCaption() const override;
    void setAutoPlayCaption(const QString &caption) override;
    QString pinyinText() const override;
    void showStep(std::function<void(bool goOn)> done) override { ShowStep(std::move(done)); }
    bool dictionaryOn() const override;
    void speakFoundWords(std::function<void()> then) override;
    void moveAreaHome() override;

    void buildControls();
    void showFirstCharacter(const QString &title);
    void showCharacterExtras(const QString &character);
    void stepClicked(bool forward);
    void replayClicked();
    // The font cycles; false when the chosen font is not the one drawing.
    bool cycleCharacterFont();
    bool cyclePinyinFont();
    void fontFailed();
    bool setLabelFamily(QLabel *label, const QString &family, int points = 0);
    // The pinyin label's font by the name asked for; false when that name is not found.
    bool setPinyinFamily(const QString &family, int points);
    void setPinyinText(const QString &text);
    // The drawing font of py_xs: a face holding every pinyin letter, at the asked size unless
    // the line is too long for the area.
    void fitPinyin();
    QString contextReading(int position) const;

    Deps m_deps;
    RunState &m_state;
    std::unique_ptr<Playback> m_playback;
    QString m_lessonText;
    int m_position = 0;
    QString m_reviewText;
    int m_reviewRows = 0;
    QString m_pinyinFamily;
    int m_pinyinPoints = kPinyinPoints;
    QTimer m_hoverTimer;
    WordView m_panelWords;
    QPointer<frm_cidian> m_cidian;
};
