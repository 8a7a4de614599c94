#pragma once

#include "platform/machinestore.h"

#include <QHash>

// The machine store in memory; reading can be made to fail.
class FakeMachineStore : public MachineStore
{
public:
    QHash<QString, QString> values;
    bool readFails = false;
    int writes = 0;

    std::optional<QString> read(const QString &name) override
    {
        if (readFails || !values.contains(name))
            return std::nullopt;
        return values.value(name);
    }
    bool write(const QString &name, const QString &value) override
    {
        ++writes;
        values.insert(name, value);
        return true;
    }
};
