#pragma once

#include "platform/displaymode.h"

#include <QByteArray>

struct _XDisplay;

// The display mode of an X11 screen through XRandR, on the primary output (or the first one
// that shows a picture). A size the output does not list is added as a new mode first, since
// virtual and some real screens offer no 800 × 600. The colour depth of an X screen is fixed
// when the server starts: a request is accepted whatever depth it names. Under Wayland no
// client may change the mode: every change fails.
class XRandrDisplayMode : public DisplayMode
{
public:
    // displayName: the X display to use, empty for $DISPLAY.
    explicit XRandrDisplayMode(QByteArray displayName = {});
    ~XRandrDisplayMode() override;
    XRandrDisplayMode(const XRandrDisplayMode &) = delete;
    XRandrDisplayMode &operator=(const XRandrDisplayMode &) = delete;

    std::optional<Mode> current() const override;
    bool set(const Mode &mode) override;

    static bool waylandSession();

private:
    _XDisplay *connection() const;

    QByteArray m_displayName;
    mutable _XDisplay *m_display = nullptr;
    mutable bool m_triedToConnect = false;
};
