/*
 * Reads, writes and removes a desktop autostart entry, and builds the command line it launches.
 * commandFor quotes the executable, launcherFor may replace the executable with a launcher named
 * in a file, and write stores the command with escapeValue under the Exec key. read finds the Exec
 * key again and undoes the escaping with unescapeValue.
 */
#include "platform/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

// The desktop entry format quotes an argument in double quotes and escapes ", `, $ and \ inside
// them; then the whole value escapes \ once more as a string value.
QString Autostart::commandFor(const QString &executable, const QString &argument)
{
    // For example /opt/a$b becomes "/opt/a\$b" followed by a space and the argument, which is
    // appended unquoted.
    QString quoted;
    for (QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u"\""_s + quoted + u"\" "_s + argument;
}

QString Autostart::launcherFor(const QString &programFolder, const QString &executable)
{
    QFile file(QDir(programFolder).filePath(u"launcher.path"_s));
    // A missing file has size 0 and fails to open, so it also falls back to the executable.
    if (file.size() > 4096 || !file.open(QIODevice::ReadOnly))
        return executable;
    const QString launcher = QString::fromUtf8(file.readAll()).trimmed();
    const QFileInfo info(launcher);
    // The launcher is used only as a single absolute path to an existing executable file; anything
    // else falls back to the executable.
    if (launcher.isEmpty() || launcher.contains(u'\n') || !QDir::isAbsolutePath(launcher)
        || !info.isFile() || !info.isExecutable())
        return executable;
    return launcher;
}

namespace {

QString escapeValue(const QString &value)
{
    QString out;
    for (QChar c : value) {
        // Newlines are escaped so that a name or command cannot start a new key line in the entry.
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else
            out += c;
    }
    return out;
}

QString unescapeValue(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        // A backslash at the very end has nothing after it and is kept as it is.
        if (c == u'\\' && i + 1 < value.size()) {
            QChar n = value[++i];
            if (n == u's')
                out += u' ';
            else if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// The entry is a few hundred bytes; anything much larger is not ours and is not read.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

} // namespace

XdgAutostart::XdgAutostart(QString name, QString configFolder)
    : m_name(std::move(name)),
      m_configFolder(configFolder.isEmpty() ? userConfigFolder() : std::move(configFolder))
{
}

QString XdgAutostart::userConfigFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as if it were unset.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::home().filePath(u".config"_s);
}

QString XdgAutostart::filePath() const
{
    return QDir(m_configFolder).filePath(u"autostart/"_s + m_name + u".desktop"_s);
}

std::optional<QString> XdgAutostart::read()
{
    QFile file(filePath());
    if (file.size() > kMaxEntryBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    bool inEntry = false;
    // Group headers switch the search on and off, so only keys inside [Desktop Entry] are read,
    // and the first matching Exec line there wins.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        if (inEntry && line.startsWith(u"Exec")) {
            const qsizetype eq = line.indexOf(u'=');
            // The key before '=' must be exactly Exec, so "Exec = x" matches and ExecFoo=x does
            // not.
            if (eq > 0 && QStringView(line).first(eq).trimmed() == u"Exec")
                return unescapeValue(QStringView(line).sliced(eq + 1).trimmed());
        }
    }
    return std::nullopt;
}

bool XdgAutostart::write(const QString &command)
{
    // Creates the autostart folder if needed; without it the save could not be opened.
    if (!QDir().mkpath(QFileInfo(filePath()).absolutePath()))
        return false;
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name="_s
        + escapeValue(m_name) + u"\nExec="_s + escapeValue(command)
        + u"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n"_s;
    // QSaveFile writes to a temporary file and only replaces the entry on commit, so a failed
    // write leaves any old entry whole.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool XdgAutostart::remove()
{
    // Also false when there was no entry to remove.
    return QFile::remove(filePath());
}
