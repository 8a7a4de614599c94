#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A virtual X screen of the test's own. Xvfb picks a free display number (-displayfd), and keeps
// running when its last client leaves (-noreset): a reset would refuse the next connection.
class XvfbServer
{
public:
    ~XvfbServer()
    {
        if (m_x.state() != QProcess::NotRunning) {
            m_x.terminate();
            m_x.waitForFinished(5000);
        }
    }
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // screen as "1280x1024x24"; false when the server did not start.
    bool start(const QString &screen)
    {
        m_x.setProgram(QStringLiteral("Xvfb"));
        m_x.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_x.start();
        if (!m_x.waitForStarted())
            return false;
        while (!m_x.canReadLine())
            if (!m_x.waitForReadyRead(10000))
                return false;
        m_display = ":" + m_x.readLine().trimmed();
        return true;
    }
    const QByteArray &display() const { return m_display; }

private:
    QProcess m_x;
    QByteArray m_display;
};
