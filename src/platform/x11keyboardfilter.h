#pragma once

#include "platform/keyboardfilter.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <memory>

// The keyboard filter on X11: key grabs on the root window on a connection of its own swallow
// the keys; F2 is seen through XInput 2 raw key events, which reach the filter without taking
// the key from the window that has the focus. Most window managers hold Alt+Tab themselves, so
// that grab fails: while one of the program's own windows is active the filter takes the whole
// keyboard for that window instead (the window manager then sees no key at all) and drops the
// swallowed keys before they reach the window. On Wayland no program may grab keys, so install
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

    // The program's own window that holds the keyboard now, if any.
    QWindow *keyboardHolder() const { return m_holder; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Connection;
    void readEvents();
    void holdKeyboard();
    void releaseKeyboard();
    std::unique_ptr<Connection> m_x;
    std::function<void()> m_onF2;
    QPointer<QWindow> m_holder;
    QMetaObject::Connection m_focusWatch;
};
