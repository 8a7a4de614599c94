#pragma once

#include "platform/pickupsource.h"

// Stands in where the desktop offers no capture (a Wayland session, the offscreen platform of
// window tests): it starts and stops as asked and never reports anything.
class NullPickupSource : public PickupSource
{
public:
    using PickupSource::PickupSource;
    void start(int) override { m_active = true; }
    void setInterval(int) override { }
    void release() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};
