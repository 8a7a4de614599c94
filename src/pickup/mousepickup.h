#pragma once

#include "pickup/pickupswitches.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>
#include <functional>

class PickupSource;
class Prompter;
class QAction;
class QCheckBox;
class QLineEdit;
class frm_show;
struct RunState;

// The main window's part of the mouse pickup: it starts and releases the capture handed in (the
// desktop's own, built once at start-up), handles its QueryWord events, runs the pickup line Text1
// (Enter speaks it, Timer11 blinks it) and the pickup switch Check_QUCI with its tray item F03, the
// popup switch with its menu item M_show, and the popup frm_show. The controls belong to the main
// window and its menus; they are attached here.
class MousePickup : public QObject
{
    Q_OBJECT
public:
    static constexpr QStringView kText1Tip = u"这里是鼠标拾到的字，可以复制！";

    // What the pickup uses of other subsystems; a missing one counts as "nothing".
    struct Services
    {
        std::function<void(const QString &)> speak; // SpeakText
        std::function<QStringList(QStringView)> readings; // every reading, pinyin-table order
        std::function<QString(QStringView)> popupWords; // up to six words holding the character
    };

    MousePickup(RunState &state, PickupSource &source, Prompter *prompter,
                QObject *parent = nullptr);
    ~MousePickup() override;

    Services services;

    // The main window's pickup line and pickup switch.
    void attach(QLineEdit *Text1, QCheckBox *Check_QUCI);
    // The tray item F03 and the settings menu item M_show: their clicks and captions. With
    // M_showClicks false, M_show's clicks are left to whoever handles them already.
    void attachMenuItems(QAction *F03, QAction *M_show, bool M_showClicks = true);

    // Starts the capture afresh with the interval (ms, 0 or less: 500), dropping what a
    // running one was waiting for.
    void StartPickupCapture(int intervalMs);
    // After the settings are loaded: ticks Check_QUCI and restarts the capture with the user's
    // interval, or clears Check_QUCI and drops the capture.
    void ApplyPickupDefault();
    void ReleasePickupCapture();
    void SetPickupInterval(int intervalMs);

    // One event of the capture.
    void QueryWord(int lCursorX, int lCursorY, const QString &SentenceString, int lLoc);

    void F03Click();
    void M_showClick();
    QString F03Caption() const { return m_switches.F03Caption(); }
    QString M_showCaption() const { return m_switches.M_showCaption(); }

    // True only while one pickup is laid out in the popup.
    bool popupFill() const { return m_popupFill; }
    frm_show *popup() const;
    // Whether the capture runs (between a start and a release).
    bool holdsCapture() const { return m_held; }
    QLineEdit *text1() const;
    QCheckBox *checkQuci() const;

    // Blinks Text1 every 200 ms; the program guard enables it after writing a notice there.
    QTimer Timer11;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Check_QUCIChanged(bool ticked);
    void Timer11Tick();
    void setText1Background(const QString &colour);
    void speak(const QString &text);
    frm_show *openPopup(QPoint cursor);

    RunState &m_state;
    Prompter *m_prompter;
    PickupSwitches m_switches;
    PickupLineBlink m_blink;
    PickupSource &m_source;
    bool m_held = false;
    QPointer<frm_show> m_popup;
    QPointer<QLineEdit> m_text1;
    QObject *m_text1Object = nullptr; // the same line edit, compared as an object
    QPointer<QCheckBox> m_check;
    QPointer<QAction> m_F03;
    QPointer<QAction> m_M_show;
    bool m_popupFill = false;
};
