#pragma once

#include <optional>

// The screen's video mode. Changes are temporary: they last until the next change or the end of
// the desktop session, and never become the desktop's saved setting.
class DisplayMode
{
public:
    struct Mode
    {
        int width = 0;
        int height = 0;
        int colourDepth = 0; // bits per pixel
        int refreshRate = 0; // Hz; 0 takes any
        bool operator==(const Mode &) const = default;
    };

    virtual ~DisplayMode() = default;

    // The mode the screen shows now; empty where it cannot be read (no display, Wayland).
    virtual std::optional<Mode> current() const = 0;
    // Switches the screen to the mode; false when the desktop refuses or cannot change it.
    virtual bool set(const Mode &mode) = 0;
};
