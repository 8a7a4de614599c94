#pragma once

#include "platform/displaymode.h"

#include <QList>

// A screen whose mode changes by assignment; `refuse` stands for a desktop that allows no
// change (Wayland, a size the screen cannot show).
class FakeDisplayMode : public DisplayMode
{
public:
    Mode mode {1280, 1024, 24, 60};
    bool refuse = false;
    QList<Mode> requests;

    std::optional<Mode> current() const override { return mode; }
    bool set(const Mode &wanted) override
    {
        requests.append(wanted);
        if (refuse)
            return false;
        mode = wanted;
        return true;
    }
};
