/*
 * Loads the page addresses from user/pages.dat over the defaults, one line per field, and keeps a
 * line only when it is an http or https address with a host.
 */
#include "app/pageaddresses.h"

#include "text/textfile.h"

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

PageAddresses PageAddresses::defaults()
{
    PageAddresses a;
    a.maleChart = u"https://www.yoyochinese.com/chinese-learning-tools/"
                  u"Mandarin-Chinese-pronunciation-lesson/pinyin-chart-table"_s;
    a.femaleChart = u"https://chinese.yabla.com/chinese-pinyin-chart.php"_s;
    // Taipei 101, the landmark the map page has always shown.
    a.map = u"https://www.openstreetmap.org/?mlat=25.03364&mlon=121.56449"
            u"#map=18/25.03364/121.56449"_s;
    return a;
}

QString PageAddresses::filePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"user/pages.dat"_s);
}

QString PageAddresses::webAddressOrEmpty(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return QString();
    return text;
}

PageAddresses PageAddresses::load(const QString &programFolder)
{
    PageAddresses a = defaults();
    const auto lines = TextFile::readLines(filePath(programFolder), 4);
    // Without readable lines every field keeps its default.
    if (!lines)
        return a;
    QString *fields[] = {&a.supportSite, &a.maleChart, &a.femaleChart, &a.map};
    for (qsizetype i = 0; i < lines->size(); ++i)
        *fields[i] = lines->at(i).isEmpty() ? QString() : webAddressOrEmpty(lines->at(i));
    return a;
}
