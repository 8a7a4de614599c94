#pragma once

#include "language/pinyintable.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// A program folder's tables/ with a handful of characters, in the generator's file formats: all
// runs in the first section (the whole-table fallback finds them), the fixed letter and digit
// tables, and a pinyin table with the same readings.
inline bool writeReadingFixture(const QString &programDir)
{
    struct Run
    {
        const char16_t *characters;
        const char16_t *reading;
    };
    static const Run runs[] = {
        {u"银", u"yín"},  {u"行", u"xíng"},  {u"不", u"bù"},   {u"只", u"zhǐ"},   {u"三", u"sān"},
        {u"羊", u"yáng"}, {u"有", u"yǒu"},   {u"年", u"nián"}, {u"月", u"yuè"},   {u"日", u"rì"},
        {u"十", u"shí"},  {u"百", u"bǎi"},   {u"零", u"líng"}, {u"返", u"fǎn"},   {u"回", u"huí"},
        {u"主", u"zhǔ"},  {u"画", u"huà"},   {u"面", u"miàn"}, {u"两", u"liǎng"}, {u"第", u"dì"},
        {u"课", u"kè"},   {u"长", u"zhǎng"}, {u"好", u"hǎo"},  {u"坊", u"fāng"},  {u"我", u"wǒ"},
        {u"人", u"rén"},  {u"是", u"shì"},
    };
    QString section;
    QStringList pinyin;
    for (const Run &r : runs) {
        const QString ch = QString::fromUtf16(r.characters);
        const QString reading = QString::fromUtf16(r.reading);
        section += ch + u',' + reading + u',';
        pinyin.append(reading + u':' + ch);
    }
    pinyin += {u"háng:行"_qs, u"zhī:只"_qs, u"cháng:长"_qs, u"hào:好"_qs, u"fáng:坊"_qs};
    QStringList syllables;
    for (const QString &line : std::as_const(pinyin))
        syllables.append(line.section(u':', 0, 0));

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

// The built-in entries the tests read by: the three shapes of entry the lists hold.
inline QStringList builtinFixture()
{
    return {
        u"只,zhǐ,zhī/*只/船只"_qs,
        u"行,xíng,xíng/不行/流行/出行/行宫/行囊/遵行/行书/行者/五行/而行,"
        "háng/农行/建行/工行/行列/行业/内行/银行/本行/行家/分行/行长/行数/一行/*行"_qs,
        u"坊,fáng,fāng/牌坊,坊间/街坊/节义坊"_qs,
        u"好,hǎo,hào//爱好"_qs,
    };
}
