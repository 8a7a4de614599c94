#pragma once

#include "language/pinyintable.h"

#include <QDir>
#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

// Writes a program folder's tables/ in the generator's file formats: every run in the first
// section (the whole-table fallback finds them), the fixed letter and digit tables, and a pinyin
// table of the runs' readings followed by the extra entries ("reading:character"). The readings
// of the pinyin table, in its order, go to allReadings when given.
inline bool writeTablesFixture(const QString &programDir,
                               const QList<std::pair<QString, QString>> &runs,
                               const QStringList &extraPinyin, QStringList *allReadings = nullptr)
{
    QString section;
    QStringList pinyin;
    for (const auto &[ch, reading] : runs) {
        section += ch + u',' + reading + u',';
        pinyin.append(reading + u':' + ch);
    }
    pinyin += extraPinyin;
    QStringList syllables;
    for (const QString &line : std::as_const(pinyin))
        syllables.append(line.section(u':', 0, 0));
    if (allReadings)
        *allReadings = syllables;

    const QDir dir(PinyinTable::tablesFolder(programDir));
    if (!QDir().mkpath(dir.path()))
        return false;
    auto write = [&](QStringView name, const QStringList &lines) {
        QFile f(dir.filePath(name.toString()));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (const QString &line : lines)
            f.write(line.toUtf8() + '\n');
        return true;
    };
    QStringList sections(PinyinTable::kSectionCount);
    sections[0] = section;
    return write(PinyinTable::kReadingFile, sections)
        && write(PinyinTable::kLetterFile, {PinyinTable::letterTableText()})
        && write(PinyinTable::kDigitFile, {PinyinTable::digitTableText()})
        && write(PinyinTable::kPinyinFile, pinyin)
        && write(PinyinTable::kSyllableFile, {syllables.join(u',') + u','});
}

// A program folder's tables/ with the handful of characters the word and speech tests read.
inline bool writeReadingFixture(const QString &programDir)
{
    static const char16_t *const runs[][2] = {
        {u"银", u"yín"},  {u"行", u"xíng"},  {u"不", u"bù"},   {u"只", u"zhǐ"},   {u"三", u"sān"},
        {u"羊", u"yáng"}, {u"有", u"yǒu"},   {u"年", u"nián"}, {u"月", u"yuè"},   {u"日", u"rì"},
        {u"十", u"shí"},  {u"百", u"bǎi"},   {u"零", u"líng"}, {u"返", u"fǎn"},   {u"回", u"huí"},
        {u"主", u"zhǔ"},  {u"画", u"huà"},   {u"面", u"miàn"}, {u"两", u"liǎng"}, {u"第", u"dì"},
        {u"课", u"kè"},   {u"长", u"zhǎng"}, {u"好", u"hǎo"},  {u"坊", u"fāng"},  {u"我", u"wǒ"},
        {u"人", u"rén"},  {u"是", u"shì"},
    };
    QList<std::pair<QString, QString>> list;
    for (const auto &run : runs)
        list.append({QString::fromUtf16(run[0]), QString::fromUtf16(run[1])});
    return writeTablesFixture(
        programDir, list, {u"háng:行"_s, u"zhī:只"_s, u"cháng:长"_s, u"hào:好"_s, u"fáng:坊"_s});
}

// The built-in entries the tests read by: the three shapes of entry the lists hold.
inline QStringList builtinFixture()
{
    return {
        u"只,zhǐ,zhī/*只/船只"_s,
        u"行,xíng,xíng/不行/流行/出行/行宫/行囊/遵行/行书/行者/五行/而行,"
        "háng/农行/建行/工行/行列/行业/内行/银行/本行/行家/分行/行长/行数/一行/*行"_s,
        u"坊,fáng,fāng/牌坊,坊间/街坊/节义坊"_s,
        u"好,hǎo,hào//爱好"_s,
    };
}
