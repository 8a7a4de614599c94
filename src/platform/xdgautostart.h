#pragma once

#include "platform/autostart.h"

// The freedesktop.org autostart entry: <config>/autostart/<name>.desktop, whose Exec key holds
// the command line. <config> is $XDG_CONFIG_HOME, else ~/.config.
class XdgAutostart : public Autostart
{
public:
    // An empty configFolder means the user's XDG configuration folder.
    explicit XdgAutostart(QString name, QString configFolder = QString());

    std::optional<QString> read() override;
    bool write(const QString &command) override;
    bool remove() override;

    QString filePath() const;

    static QString userConfigFolder();

private:
    QString m_name;
    QString m_configFolder;
};
