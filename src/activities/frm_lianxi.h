#pragma once

#include "activities/practicelist.h"
#include "activities/strokecheck.h"
#include "activities/writingbox.h"
#include "speech/assetcontainer.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPolygonF>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class AnimationView;
class Dictionary;
class PinyinTable;
class PrivateTempFolder;
class Prompter;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SoundOutput;
class SoundStore;
class Speaker;
struct RunState;

// The writing practice ("练习"): one character at a time with its pinyin, its stroke animation
// and its syllable, and a 田字格 writing box in which the child traces the grey template with the
// mouse and is scored a second after lifting the pen, or writes into the empty grid. The list is
// the user's new set, the familiar set or the characters of a stroke count; "我学会了" moves the
// character to the familiar set. A parent can switch on a stroke-by-stroke check as well.
class frm_lianxi : public QDialog
{
    Q_OBJECT
public:
    // What the window reads and plays through; owned by the main window.
    struct Deps
    {
        RunState *state = nullptr;
        Prompter *prompter = nullptr;
        SoundOutput *output = nullptr; // the beep of "我学会了"
        SoundStore *store = nullptr; // syllables
        Speaker *speaker = nullptr; // the spoken names of the picture buttons
        const PinyinTable *pinyin = nullptr;
        const Dictionary *dictionary = nullptr;
        const PrivateTempFolder *tempFolder = nullptr;
        QByteArray containerKey = AssetContainer::kDefaultKey.toByteArray();
        QString programFolder;
    };

    // The operations of other subsystems the window calls; an empty one does nothing.
    struct Hooks
    {
        // Whether a font name really draws in that font; without it every named font does.
        std::function<bool(const QFont &)> fontAvailable;
        // The settings window, modal, on the tab with that index.
        std::function<void(int tab)> openSettings;
        std::function<void()> switchDisplayTo800x600;
        std::function<void()> restoreDisplayMode;
        // Asks for the parent's code; true when the parent has shown it.
        // Asks for the parent code (unless given in this run); answer says whether it is.
        std::function<void(std::function<void(bool)> answer)> verifyParent;
    };

    static constexpr QSize kSize {803, 600};
    static constexpr QStringView kCaption = u"练习";
    static constexpr QStringView kUserSuffix = u"-练习";
    static constexpr QStringView kWriting = u"写字中…";
    static constexpr QStringView kScoring = u"打分中…";
    static constexpr QStringView kNoneFound = u"没有找到!";
    static constexpr QStringView kStrokePrompt = u"按笔画学习";
    static constexpr QStringView kStrokeItemSuffix = u"画的汉字";
    static constexpr int kStrokeItems = 31;
    static constexpr QStringView kSpeakBack = u"返回主画面";
    static constexpr QStringView kSpeakFullScreen = u"全屏";
    static constexpr QStringView kSpeakLeaveFullScreen = u"退出全屏";
    static constexpr QStringView kTemplateFont = u"楷体_GB2312";
    static constexpr QStringView kFallbackFont = u"宋体";
    static constexpr QRgb kPassedShadow = 0xFFFFFF00;
    static constexpr QRgb kFailedShadow = 0xFFCCCCCC;
    static constexpr int kBeepHz = 800;
    static constexpr int kBeepMs = 200;
    // The settings tab a failed font change opens.
    static constexpr int kFontSettingsTab = 1;

    // The stroke check.
    static constexpr QStringView kStrokeCheck = u"笔顺检查";
    static constexpr QStringView kWrongStroke = u"这一笔不对,看一看!";
    static constexpr QStringView kNoMoreStrokes = u"这个字已经写完了!";
    static constexpr QStringView kAllStrokesRight = u"笔顺全对了!";
    static constexpr QRgb kHintColour = 0xFF22AA22;
    static constexpr int kHintMs = 1200;

    // strokeCheckSwitch: where the parent's choice is kept between openings (may be null).
    frm_lianxi(const Deps &deps, Hooks hooks, bool *strokeCheckSwitch = nullptr,
               QWidget *parent = nullptr);
    ~frm_lianxi() override;

    // The operations behind the controls, callable by tests.
    bool ShowCurrentCharacter(); // true: a syllable can be played (the caller starts Timer1)
    void DrawTemplate(const QString &character);
    void Timer1Tick();
    void Timer2Tick();
    void Command1Click(); // 描红
    void Command2Click(); // 默写
    void Command3Click(); // 颜色
    void Command4Click(); // 熟字
    void Command5Click(); // 生字
    void Command6Click(); // 我学会了
    void Command7Click(); // 字体
    void Command8Click(); // 上一个
    void Command9Click(); // 下一个
    void ziInChanged(const QString &text);
    void strokeCountChosen(int index);
    void strokeCheckToggled(bool on);
    void setStrokeCheck(bool on);

    const PracticeList &practiceList() const { return m_list; }
    const WritingBox &box() const { return m_box; }
    bool tracing() const { return m_tracing; }
    bool penDown() const { return m_penDown; }
    QColor penColour() const { return m_penColour; }
    const QFont &templateFont() const { return m_templateFont; }
    const QString &templateSample() const { return m_templateSample; }
    const StrokeCheck &strokeCheck() const { return m_strokeCheck; }
    bool strokeCheckOn() const { return m_strokeCheckOn; }

    // The controls, by their given names.
    QLabel *Lab_user = nullptr;
    QLabel *py_xs = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    QFrame *Line7 = nullptr;
    QFrame *Line8 = nullptr;
    QLabel *Label1 = nullptr;
    AnimationView *animation = nullptr;
    QWidget *Picture1 = nullptr;
    std::array<QLabel *, 2> Label9 {};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *zi_in = nullptr;
    QComboBox *Com_bihua = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Image_fanhui = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QCheckBox *Check_bishun = nullptr; // the stroke check

    QTimer Timer1; // 10 ms, once: the template and the syllable
    QTimer Timer2; // 1000 ms, once: the score
    QTimer Timer_hint; // how long a wrong stroke's hint stays

public:
    // How a showing of a character went, said once per showing: the first score given for it
    // (passed or not), or "我学会了" pressed before any score.
    enum class Written { Passed, Failed, Learnt };

public Q_SLOTS:
    void done(int result) override;

Q_SIGNALS:
    void characterWritten(const QString &character, frm_lianxi::Written result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildControls();
    void penPressed(QPointF pixels);
    void penMoved(QPointF pixels);
    void penReleased();
    void checkStroke();
    void endHint(); // a hint still shown goes at once
    void wipeWrongStroke();
    void setScoreText(const QString &text);
    void setShadowColour(QRgb colour);
    void drawCrossOnly();
    void prepareStrokeCheck(const QString &character);
    void playSyllable();
    void showAnimation(const QString &character);
    void speak(QStringView text);
    void enterFullScreen();
    void leaveFullScreen();
    void goBack();
    bool fontAvailable(const QFont &font) const;

    Deps m_deps;
    RunState &m_state;
    Hooks m_hooks;
    bool *m_strokeCheckSwitch;
    PracticeList m_list;
    WritingBox m_box;
    QString m_templateSample;
    QFont m_templateFont;
    QColor m_penColour {Qt::black};
    bool m_tracing = true;
    bool m_penDown = false;
    QPoint m_last;
    QPixmap m_background;
    QPoint m_dragOffset;
    bool m_saved = false;
    QString m_unrated; // the character shown, until its showing has been said as written

    // The stroke check: the medians of the character whose animation was shown last, the stroke
    // being written and the picture before it (a wrong stroke is wiped back to it).
    bool m_strokeCheckOn = false;
    StrokeCheck m_strokeCheck;
    QString m_strokeCharacter;
    QList<QPolygonF> m_strokeMedians; // in box units
    QPolygonF m_stroke;
    QImage m_beforeStroke;
};
