#pragma once

#include "platform/browser.h"

#include <QList>

// Records the addresses and files it was asked to open.
class FakeBrowser : public Browser
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};
