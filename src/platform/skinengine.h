#pragma once

#include <QString>

// Restyles every window of the program from a skin file, and takes the skin off again. A skin
// that cannot be attached leaves the windows with their plain look.
class SkinEngine
{
public:
    virtual ~SkinEngine() = default;

    // False when the file cannot be read or holds no skin; the look is then the plain one.
    virtual bool attach(const QString &path) = 0;
    virtual void detach() = 0;
    // The file of the skin now attached, empty when none is.
    virtual QString attached() const = 0;
};
