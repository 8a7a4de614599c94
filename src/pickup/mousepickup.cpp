/*
 * Ties the capture source to the main window's controls. The constructor routes the source's
 * QueryWord signal into QueryWord, which acts only while the capture is held, the program is not
 * starting and Check_QUCI is ticked: it fills the popup when the popup switch is on, then copies
 * the sentence into Text1 and speaks it. PickupSwitches holds the captions that F03 and M_show
 * show, and the click handlers read and update them; RunState holds the popup switch and speech
 * flag shared with the rest of the program. Until attach and attachMenuItems run, the guarded
 * pointers are null and each step skips those controls.
 */
#include "pickup/mousepickup.h"

#include "core/runstate.h"
#include "pickup/frm_show.h"
#include "pickup/pickuplayout.h"
#include "platform/logging.h"
#include "platform/pickupsource.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <source_location>

using namespace Qt::StringLiterals;

namespace {

// A failing step is logged and skipped; the next one runs.
template<typename F>
void guarded(F &&step, std::source_location where = std::source_location::current())
{
    // The default argument is evaluated at the call site, so the location passed on is the
    // lambda's place in QueryWord, not this helper.
    runStep(std::forward<F>(step), where);
}

QRect screenAround(QPoint point)
{
    // Falls back to the primary screen for a point on no screen, and to an 800×600 area when there
    // is no screen at all, so popupTopLeft always gets a rectangle.
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

} // namespace

MousePickup::MousePickup(RunState &state, PickupSource &source, Prompter *prompter, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_source(source)
{
    connect(&m_source, &PickupSource::QueryWord, this, &MousePickup::QueryWord);
    // M_show's caption starts from the popup switch as it stands now; later changes reach it
    // through M_showClick or popupSwitchedOff.
    m_switches.showPopupSwitch(m_state.popupSwitch);
    Timer11.setInterval(PickupLineBlink::kInterval);
    connect(&Timer11, &QTimer::timeout, this, &MousePickup::Timer11Tick);
}

MousePickup::~MousePickup()
{
    ReleasePickupCapture();
    // The popup has no parent, so it is deleted here; if it already closed and deleted itself, the
    // guarded pointer is null and nothing is deleted.
    delete m_popup.data();
}

frm_show *MousePickup::popup() const
{
    return m_popup;
}

QLineEdit *MousePickup::text1() const
{
    return m_text1;
}

QCheckBox *MousePickup::checkQuci() const
{
    return m_check;
}

void MousePickup::attach(QLineEdit *Text1, QCheckBox *Check_QUCI)
{
    m_text1 = Text1;
    m_text1Object = Text1;
    m_check = Check_QUCI;
    if (Text1) {
        Text1->setToolTip(kText1Tip.toString());
        Text1->setMouseTracking(true);
        Text1->installEventFilter(this);
        setText1Background(PickupLineBlink::kPlain.toString());
    }
    if (Check_QUCI) {
        Check_QUCI->setText(PickupSwitches::kCheckCaption.toString());
        Check_QUCI->setToolTip(PickupSwitches::kCheckTip.toString());
        connect(Check_QUCI, &QCheckBox::toggled, this, &MousePickup::Check_QUCIChanged);
    }
}

void MousePickup::attachMenuItems(QAction *F03, QAction *M_show, bool M_showClicks)
{
    m_F03 = F03;
    m_M_show = M_show;
    if (F03) {
        F03->setText(m_switches.F03Caption());
        connect(F03, &QAction::triggered, this, &MousePickup::F03Click);
    }
    if (M_show) {
        M_show->setText(m_switches.M_showCaption());
        if (M_showClicks)
            connect(M_show, &QAction::triggered, this, &MousePickup::M_showClick);
    }
}

void MousePickup::StartPickupCapture(int intervalMs)
{
    // Releasing first means the source is always started from scratch, even when a capture was
    // already running.
    ReleasePickupCapture();
    m_held = true;
    m_source.start(intervalMs);
}

void MousePickup::ApplyPickupDefault()
{
    if (m_state.settings.pickupDefault) {
        if (m_check)
            m_check->setChecked(true);
        // The setting is multiplied by 100 to give milliseconds, e.g. a setting of 5 gives 500 ms.
        StartPickupCapture(m_state.settings.pickupInterval * 100);
    } else {
        if (m_check)
            m_check->setChecked(false);
        ReleasePickupCapture();
    }
}

void MousePickup::ReleasePickupCapture()
{
    if (!m_held)
        return;
    m_held = false;
    m_source.release();
}

void MousePickup::SetPickupInterval(int intervalMs)
{
    // While no capture is held, nothing changes; the next StartPickupCapture passes its own
    // interval.
    if (m_held)
        m_source.setInterval(intervalMs);
}

void MousePickup::QueryWord(int lCursorX, int lCursorY, const QString &SentenceString, int lLoc)
{
    if (!m_held || m_state.starting)
        return;
    if (!m_check || !m_check->isChecked())
        return;
    if (m_state.popupSwitch) {
        // Stays true only for the popup steps; it is reset below even when the popup switch is
        // off.
        m_popupFill = true;
        frm_show *popup = nullptr;
        // If opening the popup fails, popup stays null and only the popup is skipped: Text1 and
        // speech still get the sentence.
        guarded([&] { popup = openPopup(QPoint(lCursorX, lCursorY)); });
        if (popup) {
            // Empty when lLoc lies outside the sentence; then no readings are asked for and line
            // stays empty.
            const QString character = PickupLayout::characterAt(SentenceString, lLoc);
            guarded([&] {
                popup->ju->setText(SentenceString);
                // Cleared first so that if the readings step fails, the previous character's
                // readings are not left showing.
                popup->py->clear();
            });
            QString line;
            guarded([&] {
                if (services.readings && !character.isEmpty())
                    line = PickupLayout::readingsLine(services.readings(character));
                popup->py->setText(line);
            });
            // A character the table does not know keeps the character and words shown before.
            if (!line.trimmed().isEmpty()) {
                guarded([&] { popup->zi->setText(character); });
                guarded([&] {
                    popup->ci->clear();
                    if (services.popupWords)
                        popup->ci->setText(services.popupWords(character));
                });
            }
        }
    }
    m_popupFill = false;
    // Text1 and speech get every accepted pickup, whether or not the popup is shown.
    if (m_text1)
        m_text1->setText(SentenceString);
    speak(SentenceString);
}

frm_show *MousePickup::openPopup(QPoint cursor)
{
    if (!m_popup) {
        // frm_show deletes itself on close, so after each close this builds a new one and connects
        // its signals again.
        m_popup = new frm_show(m_prompter);
        connect(m_popup, &frm_show::speakRequested, this, &MousePickup::speak);
        connect(m_popup, &frm_show::popupSwitchedOff, this, [this] {
            m_state.popupSwitch = false;
            m_switches.popupSwitchedOff();
            if (m_M_show)
                m_M_show->setText(m_switches.M_showCaption());
        });
    }
    KeepOnTop(m_popup);
    m_popup->setFixedSize(PickupLayout::kPopupSize);
    // Resized and moved on every pickup, so a reused popup follows the pointer.
    m_popup->move(PickupLayout::popupTopLeft(cursor, screenAround(cursor)));
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
    return m_popup;
}

void MousePickup::Check_QUCIChanged(bool ticked)
{
    // Clearing the box asks for the speech to be cancelled; ticking does not.
    const PickupSwitches::CheckChange change = m_switches.checkChanged(ticked);
    if (change.cancelSpeech)
        m_state.speechBusy = false;
    if (m_F03)
        m_F03->setText(m_switches.F03Caption());
    if (m_check)
        m_check->setStyleSheet(u"QCheckBox { background-color: %1; }"_s.arg(change.background));
}

void MousePickup::F03Click()
{
    // Decided from F03's caption: only kF03On ticks the box. The first caption is kF03Initial, so
    // a first click clears it.
    const bool tick = m_switches.F03Click();
    if (!tick)
        m_state.speechBusy = false;
    // Set here because setChecked emits toggled only when the state changes, so Check_QUCIChanged
    // may not run.
    if (m_F03)
        m_F03->setText(m_switches.F03Caption());
    if (m_check)
        m_check->setChecked(tick); // its change handling sets the caption again, the same
}

void MousePickup::M_showClick()
{
    m_state.popupSwitch = m_switches.M_showClick();
    if (m_M_show)
        m_M_show->setText(m_switches.M_showCaption());
}

bool MousePickup::eventFilter(QObject *watched, QEvent *event)
{
    // Plain object pointers: while the line edit is being destroyed it is no longer a QLineEdit,
    // and reading the guarded pointer as one would cast an object to a type it has stopped being.
    if (watched == m_text1Object && !m_text1.isNull()) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (!m_text1->text().isEmpty())
                    speak(m_text1->text());
                return true; // the focus stays in the line
            }
        } else if (event->type() == QEvent::MouseMove) {
            // Any pointer movement over Text1 ends the blinking for good, until the timer is
            // started again.
            Timer11.stop();
            setText1Background(PickupLineBlink::stopped());
        }
    }
    return QObject::eventFilter(watched, event);
}

void MousePickup::Timer11Tick()
{
    // Alternates kPlain and kBright, starting with kPlain.
    setText1Background(m_blink.tick());
}

void MousePickup::setText1Background(const QString &colour)
{
    if (m_text1)
        m_text1->setStyleSheet(u"QLineEdit { background-color: %1; }"_s.arg(colour));
}

void MousePickup::speak(const QString &text)
{
    // Empty text and a missing speak service are both ignored.
    if (services.speak && !text.isEmpty())
        services.speak(text);
}
