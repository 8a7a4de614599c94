#include "app/web1.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

web1::web1(const QUrl &url, const QString &caption, bool map3d, const QString &programFolder,
           QWidget *parent)
    : QDialog(parent), m_url(url), m_caption(caption), m_map3d(map3d),
      m_programFolder(programFolder)
{
    setObjectName(u"web1"_s);
    setWindowTitle(caption);
    // The helper draws the page; this dialog only holds the program's modality while it runs.
    setAttribute(Qt::WA_DontShowOnScreen);
    m_helper.setProcessChannelMode(QProcess::ForwardedChannels);
    m_helper.setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(&m_helper, &QProcess::finished, this, &web1::helperEnded);
    connect(&m_helper, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            helperEnded();
    });
}

web1::~web1()
{
    if (m_helper.state() == QProcess::NotRunning)
        return;
    m_helper.disconnect(this);
    m_helper.terminate();
    // The engine's own processes end with the helper when it can end cleanly.
    if (!m_helper.waitForFinished(3000))
        m_helper.kill();
    m_helper.waitForFinished(1000);
}

QString web1::helperPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"miroka-web"_s);
}

bool web1::embedded(const QString &programFolder)
{
    const QFileInfo helper(helperPath(programFolder));
    return helper.isFile() && helper.isExecutable();
}

bool web1::acceptable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"file");
}

void web1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_helper.state() == QProcess::NotRunning)
        startHelper();
}

void web1::hideEvent(QHideEvent *event)
{
    // Closed by the program (another page replaces this one): the helper's window goes too.
    if (m_helper.state() != QProcess::NotRunning)
        m_helper.terminate();
    QDialog::hideEvent(event);
}

void web1::startHelper()
{
    if (!acceptable(m_url)) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    QStringList arguments {u"--caption="_s + m_caption};
    if (m_map3d)
        arguments.append(u"--map"_s);
    // After "--" the address is never read as an option, whatever it starts with.
    arguments << u"--"_s << m_url.toString(QUrl::FullyEncoded);
    m_helper.start(helperPath(m_programFolder), arguments);
}

void web1::helperEnded()
{
    if (isVisible())
        accept();
}
