#pragma once

#include "platform/pickupsource.h"

#include <QPoint>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class QSocketNotifier;

// The capture on a Linux desktop. It listens to the pointer's motion through X11 (XInput 2 raw
// motion on the root window, which every pointer device reports whatever window it is over);
// each motion restarts the dwell timer, and when the pointer has rested for the interval it asks
// the accessibility bus (AT-SPI 2) for the object under it, the character at the point and the
// sentence (else the line) around it. While the pointer rests nothing runs at all. GTK, Qt with
// accessibility on, Firefox, Chromium and LibreOffice answer there. Text the child has just
// selected with the mouse (the PRIMARY selection) is reported instead at the next rest, with the
// pointer's character being its first one: that reaches programs which expose nothing to the bus.
class AtspiPickupSource : public PickupSource
{
    Q_OBJECT
public:
    // How often the pointer position is read on an X server without XInput 2, the one case
    // where motion is not announced. The bus is asked only once per resting place, never while
    // the pointer moves.
    static constexpr int kPollMs = 25;
    // The longest text reported: a long paragraph is cut to this many characters around the
    // pointer, so that one rest does not start minutes of speech.
    static constexpr int kMaxSentence = 120;

    struct Found
    {
        QString sentence;
        int loc = -1;
    };

    explicit AtspiPickupSource(QObject *parent = nullptr);
    ~AtspiPickupSource() override;

    void start(int intervalMs) override;
    void setInterval(int intervalMs) override;
    void release() override;
    bool isActive() const override { return m_active; }

    // Makes sure the session's accessibility bus is switched on (org.a11y.Status.IsEnabled, which
    // the bus launcher keeps in the desktop's toolkit-accessibility setting), so that programs
    // started from now on expose their text. False when there is no bus to ask.
    static bool ensureAccessibilityEnabled();

    // One lookup of the accessibility bus at a screen point: the text around it and the index of
    // the character there. Empty when no text lies under the point.
    std::optional<Found> textAt(QPoint screenPoint);

    // Cuts the text to kMaxSentence characters around loc and trims white space at both ends;
    // loc follows the cut. Empty when nothing but white space remains.
    static std::optional<Found> shaped(const QString &text, int loc);

    // True when pointer motion arrives as events; false when it has to be polled.
    bool motionIsAnnounced() const { return m_xiOpcode >= 0; }

private:
    void poll();
    void moved();
    void dwellElapsed();
    std::optional<QPoint> pointer(unsigned long *window);
    unsigned int processAt(unsigned long window);
    void readXEvents();
    void watch(bool on);

    // Started by each motion, fired once the pointer has rested for the interval.
    QTimer m_dwell {this};
    QTimer m_poll {this};
    std::unique_ptr<QSocketNotifier> m_notifier;
    QPoint m_lastSeen {-1, -1}; // polling only
    QPoint m_reportedAt {-1, -1};
    int m_interval = kDefaultIntervalMs;
    bool m_active = false;
    bool m_reported = false;
    bool m_looking = false; // a lookup lets events run: no second one inside it
    bool m_selectionPending = false;
    bool m_busAsked = false;
    void *m_display = nullptr; // Display *, own connection to the X server
    int m_fixesEvent = -1; // first event number of the XFixes extension
    int m_xiOpcode = -1; // major opcode of XInput 2, -1 without it
};
