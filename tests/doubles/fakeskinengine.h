#pragma once

#include "platform/skinengine.h"

#include <QFileInfo>
#include <QStringList>

// A skin engine that records what was attached; a file that does not exist cannot be attached.
class FakeSkinEngine : public SkinEngine
{
public:
    QStringList calls; // "attach <path>" or "detach"

    bool attach(const QString &path) override
    {
        calls.append(u"attach "_qs + path);
        if (!QFileInfo(path).isFile()) {
            current.clear();
            return false;
        }
        current = path;
        return true;
    }
    void detach() override
    {
        calls.append(u"detach"_qs);
        current.clear();
    }
    QString attached() const override { return current; }

    QString current;
};
