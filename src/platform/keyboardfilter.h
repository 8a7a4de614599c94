#pragma once

#include <functional>

// The desktop-wide keyboard filter of the closed lock: while installed it swallows Esc, the
// Super keys, the Menu key and Alt+Tab for every program, and reports each press of F2, which
// it passes on.
class KeyboardFilter
{
public:
    virtual ~KeyboardFilter() = default;

    // False when the desktop lets no program filter its keys (Wayland, no display): the lock
    // then works without it.
    virtual bool install(std::function<void()> onF2) = 0;
    virtual void remove() = 0;
    virtual bool installed() const = 0;
};
