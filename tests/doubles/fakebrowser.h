#pragma once

#include "platform/browser.h"

#include <QList>

// Records the addresses and files it was asked to open; works false: no handler is there.
class FakeBrowser : public Browser
{
public:
    QList<QUrl> opened;
    bool works = true;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return works;
    }
};
