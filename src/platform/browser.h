#pragma once

#include <QUrl>

// The system's default handler for a web address or a local file: the default browser, or the
// default viewer of the file's type.
class Browser
{
public:
    virtual ~Browser() = default;
    // False when no handler could be started.
    virtual bool open(const QUrl &url) = 0;
};
