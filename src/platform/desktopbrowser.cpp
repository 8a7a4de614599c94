#include "platform/desktopbrowser.h"

#include <QDesktopServices>

bool DesktopBrowser::open(const QUrl &url)
{
    // Only web pages and local files: an address from a setting must not start anything else.
    const QString scheme = url.scheme();
    if (scheme != u"http" && scheme != u"https" && scheme != u"file")
        return false;
    return QDesktopServices::openUrl(url);
}
