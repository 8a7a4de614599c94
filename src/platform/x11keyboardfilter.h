#pragma once

#include "platform/keyboardfilter.h"

#include <QObject>
#include <memory>

// The keyboard filter on X11: key grabs on the root window on a connection of its own swallow
// the keys; F2 is seen through XInput 2 raw key events, which reach the filter without taking
// the key from the window that has the focus. On Wayland no program may grab keys, so install
// refuses there.
class X11KeyboardFilter : public QObject, public KeyboardFilter
{
    Q_OBJECT
public:
    explicit X11KeyboardFilter(QObject *parent = nullptr);
    ~X11KeyboardFilter() override;

    // True when the session is Wayland (or there is no X display).
    static bool keysCannotBeGrabbed();

    bool install(std::function<void()> onF2) override;
    void remove() override;
    bool installed() const override;

private:
    struct Connection;
    void readEvents();
    std::unique_ptr<Connection> m_x;
    std::function<void()> m_onF2;
};
