#pragma once

#include "activities/readingpage.h"
#include "core/characterrecords.h"
#include "language/pinyintable.h"
#include "speech/speaker.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class PolyphonicWords;
class Prompter;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SoundStore;
struct RunState;

// The reading window "阅读": a lesson as pages of 7 × 15 characters with their pinyin, read aloud
// one character per tick of Timer1, the character being read highlighted and the read ones in
// the read colour; pages and lessons turn by themselves. A double click moves a character
// between the new and the familiar set.
//
// While it is open the window is the speaker's owner of timer 2 (the reading auto-play); the
// other owners' timers go on to whoever held them before.
class Frm_yuedu : public QWidget, public OwnerTimers
{
    Q_OBJECT

public:
    static constexpr int kWidth = 792;
    static constexpr int kHeight = 602;
    static constexpr int kSettingsFontTab = 1;
    static constexpr int kPanelStepPx = 8; // 120 twips
    static constexpr int kPanelStepMs = 50;
    static constexpr int kPanelShownMs = 5000;

    Frm_yuedu(RunState &state, const PinyinTable &table, const PolyphonicWords &words,
              SoundStore &store, Speaker &speaker, Prompter &prompter, QWidget *parent = nullptr);
    ~Frm_yuedu() override;

    // Whether a font can draw: the program's font aliases know which free font stands for a
    // name. Without a check every named font is taken.
    void setFontCheck(std::function<bool(const QFont &)> check) { m_fontCheck = std::move(check); }

    const ReadingPage &page() const { return m_page; }
    int lessonIndex() const { return m_lesson; }
    int speed() const { return m_speed; }
    bool panelShown() const { return m_panelShown; }

    // OwnerTimers: 2 is Timer1; the others belong to the timers held before this window.
    void stopOwnerTimer(SoundOwner owner) override;
    void startOwnerTimer(SoundOwner owner) override;

    QTimer Timer1; // reading, one cell per tick
    QTimer Timer2; // the side panel slides back in

Q_SIGNALS:
    // A double click moved the character into the familiar set.
    void movedToFamiliar(const QString &character);
    // A font could not be applied: the settings window should open on its font tab.
    void openSettingsRequested(int tabIndex);
    // The window's own full-screen mode: the display to 800 × 600, and back to the recorded mode.
    void fullScreenDisplayRequested();
    void displayRestoreRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void placeControls();
    void fillLists();

    void loadLesson(int index);
    void selectLesson(int index);
    void layOutPage(int offset);
    void showCell(int k);
    void startReading();
    void stopReading();
    void Timer1_Timer();

    void previousLesson();
    void nextLesson();
    void previousPage();
    void nextPage();
    void firstPage();
    void lastPage();
    void jump();
    void pauseOrResume();
    void cyclePinyinFont();
    void cycleCharacterFont();
    void fontFailed();

    void slidePanelOut();
    void slideStep();
    void Timer2_Timer();
    void leave();

    QColor colourOf(ReadingPage::Look look) const;

    RunState &m_state;
    SoundStore &m_store;
    Speaker &m_speaker;
    Prompter &m_prompter;
    TableLookup<PinyinTable> m_lookup;
    ReadingPage m_page;
    OwnerTimers *m_previousTimers = nullptr;
    std::function<bool(const QFont &)> m_fontCheck;

    int m_lesson = -1;
    bool m_opened = false;
    int m_speed = 1;
    bool m_panelShown = false;
    int m_panelDirection = 0; // +1 sliding out, -1 sliding in, 0 still
    QPoint m_dragOrigin;
    bool m_dragging = false;
    QFont m_pinyinFont;
    QFont m_characterFont;
    std::array<QString, ReadingPage::kCells> m_pinyinStyle;
    std::array<QString, ReadingPage::kCells> m_characterStyle;
    QTimer m_slideTimer; // one step of the panel's slide

    QLabel *Picture1;
    QLabel *Lab_biaoti;
    QLabel *Lab_user;
    std::array<QLabel *, ReadingPage::kCells> zi_xs;
    std::array<QLabel *, ReadingPage::kCells> py_xs;
    QComboBox *Com_ziku1;
    QComboBox *Com_ziku0;
    QPushButton *Command6;
    QPushButton *Command10;
    std::array<QPushButton *, 2> Command2;
    std::array<QPushButton *, 2> Command1;
    QPushButton *Command7;
    QPushButton *Command8;
    QLineEdit *Text1;
    QPushButton *Command9;
    QLabel *Lab_ye;
    QLabel *Lab_shu;
    QLabel *Lab_sheng;
    QFrame *Frame1;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
    QLabel *Label1;
    QComboBox *Com_sudu;
    QCheckBox *Check1;
    QCheckBox *Check_2du;
    QCheckBox *Check2;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Image4;
    QLabel *Image5;
};
