#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

// A shell the test starts, whose children are the only processes a guard under test may end:
// MIROKA_GUARD_ROOT is set to the shell's pid for as long as the object lives. Everything it
// started is ended when it goes.
class ChildShell
{
public:
    ChildShell()
    {
        m_shell.start(u"/bin/sh"_s, {});
        m_shell.waitForStarted();
        qputenv("MIROKA_GUARD_ROOT", QByteArray::number(pid()));
    }
    ~ChildShell()
    {
        qunsetenv("MIROKA_GUARD_ROOT");
        for (qint64 child : std::as_const(m_children))
            if (running(child))
                ::kill(pid_t(child), SIGKILL);
        m_shell.kill();
        m_shell.waitForFinished(3000);
    }

    qint64 pid() const { return m_shell.processId(); }

    // Starts the command in the background and returns its pid.
    qint64 start(const QString &command)
    {
        m_shell.write(QString(command + u" >/dev/null 2>&1 & echo $!\n"_s).toUtf8());
        while (!m_shell.canReadLine())
            if (!m_shell.waitForReadyRead(5000))
                return 0;
        const qint64 child = m_shell.readLine().trimmed().toLongLong();
        m_children.append(child);
        // Until exec the child still runs the shell's own executable.
        const QString shell = exe(pid());
        for (int i = 0; i < 200 && exe(child) == shell; ++i)
            QTest::qWait(5);
        return child;
    }

    // Alive and not a zombie.
    static bool running(qint64 pid)
    {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close > 0 && text.mid(close + 2, 1) != "Z";
    }
    // True when the process is a child, grandchild, ... of the shell.
    bool descends(qint64 pid) const
    {
        for (int depth = 0; pid > 1 && depth < 100; ++depth) {
            QFile stat(u"/proc/%1/stat"_s.arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = stat.readAll();
            pid = text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
            if (pid == this->pid())
                return true;
        }
        return false;
    }
    // The processes whose parent is pid.
    static QList<qint64> childrenOf(qint64 pid)
    {
        QList<qint64> children;
        const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
        for (const QString &entry : entries) {
            QFile stat(u"/proc/%1/stat"_s.arg(entry));
            if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            if (text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() == pid)
                children.append(entry.toLongLong());
        }
        return children;
    }
    static QString exe(qint64 pid) { return QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid)); }

private:
    QProcess m_shell;
    QList<qint64> m_children;
};
