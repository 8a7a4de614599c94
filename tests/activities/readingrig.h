#pragma once

#include "core/characterrecords.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "language/readingfixture.h"
#include "speech/soundstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// A program folder with a small reading table (the poem characters below and the polyphonic
// fixture's), the built-in polyphonic fixture, and an empty recording for every reading in both
// voices, so that what a window plays maps back to the reading and the voice.
class ReadingTables
{
public:
    ReadingTables()
    {
        static const char16_t *const runs[][2] = {
            {u"床", u"chuáng"}, {u"前", u"qián"},   {u"明", u"míng"}, {u"月", u"yuè"},
            {u"光", u"guāng"},  {u"疑", u"yí"},     {u"是", u"shì"},  {u"地", u"dì"},
            {u"上", u"shàng"},  {u"霜", u"shuāng"}, {u"举", u"jǔ"},   {u"头", u"tóu"},
            {u"望", u"wàng"},   {u"低", u"dī"},     {u"思", u"sī"},   {u"故", u"gù"},
            {u"乡", u"xiāng"},  {u"银", u"yín"},    {u"行", u"xíng"}, {u"不", u"bù"},
            {u"只", u"zhǐ"},    {u"三", u"sān"},    {u"羊", u"yáng"}, {u"人", u"rén"},
            {u"返", u"fǎn"},    {u"回", u"huí"},    {u"主", u"zhǔ"},  {u"画", u"huà"},
            {u"面", u"miàn"},
        };
        QList<std::pair<QString, QString>> list;
        for (const auto &run : runs)
            list.append({QString::fromUtf16(run[0]), QString::fromUtf16(run[1])});
        QStringList readings;
        ok = m_dir.isValid()
            && writeTablesFixture(m_dir.path(), list, {u"háng:行"_s, u"zhī:只"_s}, &readings);
        ok = ok && table.LoadReadingTable(m_dir.path()) && table.LoadPinyinTable(m_dir.path());
        words.setBuiltinList(builtinFixture());
        // The letters are read by their capitals, which have recordings too.
        for (char c = 'A'; c <= 'Z'; ++c)
            readings.append(QString(QLatin1Char(c)));
        for (const QString &reading : std::as_const(readings)) {
            for (bool female : {false, true}) {
                const QString path
                    = SoundLibrary::filePath(m_dir.path(), SoundKey(reading), female);
                QDir().mkpath(QFileInfo(path).path());
                QFile f(path);
                ok = ok && f.open(QIODevice::WriteOnly);
                m_readingOfFile.insert(path, female ? reading + u"/女"_s : reading);
            }
        }
    }

    QString folder() const { return m_dir.path(); }
    // "reading" or "reading/女" for a played recording, "?" for anything else.
    QString readingOf(const QString &path) const { return m_readingOfFile.value(path, u"?"_s); }

    // The night thoughts poem, 24 characters with its punctuation.
    static QString poem() { return u"床前明月光，疑是地上霜。举头望明月，低头思故乡。"_s; }
    // A lesson text of the given length made of the poem's characters without punctuation.
    static QString textOfLength(int length)
    {
        const QString plain = u"床前明月光疑是地上霜举头望明月低头思故乡"_s;
        QString text;
        while (text.size() < length)
            text += plain;
        return text.left(length);
    }

    bool ok = false;
    PinyinTable table;
    PolyphonicWords words;
    TableLookup<PinyinTable> lookup {table};

private:
    QTemporaryDir m_dir;
    QHash<QString, QString> m_readingOfFile;
};
