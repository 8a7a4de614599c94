#pragma once

#include "language/pinyintable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// A small pinyin table in a program folder of its own, in the generator's file format, with
// 和 under five readings in this order and 的 under two.
class PinyinFixture
{
public:
    PinyinFixture()
    {
        QDir(m_dir.path()).mkpath(PinyinTable::kFolder.toString());
        const QDir tables(PinyinTable::tablesFolder(m_dir.path()));
        write(tables.filePath(PinyinTable::kPinyinFile.toString()),
              u"de:的地得\nhè:贺和喝\nhé:合和何河\nhú:胡和湖\nhuó:活和\nhuò:或和货\n"
              u"dì:地弟的\nxué:学穴\nzì:字自\n"_s);
        write(tables.filePath(PinyinTable::kSyllableFile.toString()),
              u"de5,he4,he2,hu2,huo2,huo4,di4,xue2,zi4,\n"_s);
        loaded = table.LoadPinyinTable(m_dir.path());
    }

    PinyinTable table;
    bool loaded = false;

private:
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    QTemporaryDir m_dir;
};
