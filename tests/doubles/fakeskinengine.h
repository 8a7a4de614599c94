#pragma once

#include "platform/skinengine.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

// A skin engine that records what was attached; a file that does not exist cannot be attached.
class FakeSkinEngine : public SkinEngine
{
public:
    QStringList calls; // "attach <path>" or "detach"

    bool attach(const QString &path) override
    {
        calls.append(u"attach "_s + path);
        if (!QFileInfo(path).isFile()) {
            current.clear();
            return false;
        }
        current = path;
        return true;
    }
    void detach() override
    {
        calls.append(u"detach"_s);
        current.clear();
    }
    QString attached() const override { return current; }

    QString current;
};
