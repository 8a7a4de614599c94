#pragma once

#include "platform/keyboardfilter.h"

// A keyboard filter that only records; `available` false stands for a Wayland session.
class FakeKeyboardFilter : public KeyboardFilter
{
public:
    bool available = true;
    bool on = false;
    int installs = 0;
    std::function<void()> onF2;

    bool install(std::function<void()> f2) override
    {
        ++installs;
        onF2 = std::move(f2);
        on = available;
        return available;
    }
    void remove() override { on = false; }
    bool installed() const override { return on; }
    void pressF2()
    {
        if (on && onF2)
            onF2();
    }
};
