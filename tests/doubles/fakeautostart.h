/*
 * Stands in for Autostart with the entry held in memory: write always succeeds and replaces the
 * entry, remove reports whether one existed, and both are counted.
 */
#pragma once

#include "platform/autostart.h"

// An autostart entry in memory; reading can be made to fail.
class FakeAutostart : public Autostart
{
public:
    std::optional<QString> entry;
    bool readFails = false;
    int writes = 0;
    int removes = 0;

    std::optional<QString> read() override
    {
        if (readFails)
            return std::nullopt;
        return entry;
    }
    bool write(const QString &command) override
    {
        ++writes;
        entry = command;
        return true;
    }
    bool remove() override
    {
        ++removes;
        const bool had = entry.has_value();
        entry.reset();
        return had;
    }
};
