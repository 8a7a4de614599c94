/*
 * Keeps named string values in an ini file under the user's XDG config folder, or in a given file
 * for atPath. Every read and write opens its own QSettings on the file, so nothing is cached
 * between calls.
 */
#include "platform/xdgmachinestore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

XdgMachineStore::XdgMachineStore(const QString &programTitle)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::home().filePath(u".config"_s);
    m_file = QDir(config).filePath(programTitle + u"/machine.ini"_s);
}

XdgMachineStore XdgMachineStore::atPath(const QString &file)
{
    XdgMachineStore store;
    store.m_file = file;
    return store;
}

std::optional<QString> XdgMachineStore::read(const QString &name)
{
    // A missing file reads as no value.
    if (!QFileInfo(m_file).isFile())
        return std::nullopt;
    QSettings settings(m_file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(name))
        return std::nullopt;
    return settings.value(name).toString();
}

bool XdgMachineStore::write(const QString &name, const QString &value)
{
    // Creates the file's folder, which QSettings does not do.
    if (!QDir().mkpath(QFileInfo(m_file).path()))
        return false;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(name, value);
    // sync writes the file now, so status reports whether saving failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
