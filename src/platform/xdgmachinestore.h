#pragma once

#include "platform/machinestore.h"

// The machine store as an ini file in the XDG config folder: <config>/Miroka/machine.ini, where
// <config> is $XDG_CONFIG_HOME, else ~/.config.
class XdgMachineStore : public MachineStore
{
public:
    explicit XdgMachineStore(const QString &programTitle);
    // A store in the given file (tests).
    static XdgMachineStore atPath(const QString &file);

    std::optional<QString> read(const QString &name) override;
    bool write(const QString &name, const QString &value) override;

    QString filePath() const { return m_file; }

private:
    XdgMachineStore() = default;
    QString m_file;
};
