#pragma once

#include "platform/browser.h"

// Opens addresses and files through the desktop's handlers (xdg-open on Linux).
class DesktopBrowser : public Browser
{
public:
    bool open(const QUrl &url) override;
};
