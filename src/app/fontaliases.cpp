/*
 * Maps the font names windows ask for to the free families they resolve to, and checks which
 * family really draws a font. resolvedFamily looks a name up case-insensitively in a fixed table.
 * familyIsUsed compares that result with the family QFontInfo reports, after stripping any
 * bracketed foundry. pinyinFont swaps in Andika when QRawFont lacks any pinyin letter.
 * useConfigFile must run before any font is resolved.
 */
#include "app/fontaliases.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QRawFont>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace FontAliases {

namespace {

struct Alias
{
    QStringView asked;
    QStringView family;
};

// Keep in step with data/fonts/miroka-fonts.conf.
constexpr Alias kAliases[] = {
    {u"宋体", u"AR PL UMing CN"},       {u"楷体_GB2312", u"AR PL UKai CN"},
    {u"黑体", u"WenQuanYi Zen Hei"},    {u"Comic Sans MS", u"Andika"},
    {u"Century Gothic", u"URW Gothic"}, {u"Arial", u"Liberation Sans"},
};

// fontconfig names some families with their foundry, "URW Gothic [UKWN]".
QString withoutFoundry(const QString &family)
{
    // For "URW Gothic [UKWN]" the bracket sits at index 10, so left(10) gives "URW Gothic"; a name
    // without " [" comes back whole.
    const qsizetype bracket = family.indexOf(u" ["_s);
    return bracket < 0 ? family : family.left(bracket);
}

} // namespace

QString configFile(const QString &programFolder)
{
    return QDir(programFolder).absoluteFilePath(kConfigFileName.toString());
}

void useConfigFile(const QString &programFolder)
{
    const QString file = configFile(programFolder);
    // An existing FONTCONFIG_FILE is left alone, and a missing file leaves fontconfig's default
    // setup.
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || !QFileInfo(file).isFile())
        return;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}

QString resolvedFamily(QStringView asked)
{
    for (const Alias &alias : kAliases)
        if (asked.compare(alias.asked, Qt::CaseInsensitive) == 0)
            return alias.family.toString();
    // An unknown name comes back unchanged; "arial" matches case-insensitively and gives
    // "Liberation Sans".
    return asked.toString();
}

bool familyIsUsed(const QFont &font)
{
    const QString used = withoutFoundry(QFontInfo(font).family());
    return used.compare(resolvedFamily(font.family()), Qt::CaseInsensitive) == 0;
}

QString pinyinLetters()
{
    return u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ"
           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
}

bool holdsPinyin(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    // A font that cannot be loaded raw counts as lacking pinyin, so pinyinFont falls back to
    // Andika.
    if (!raw.isValid())
        return false;
    const QString letters = pinyinLetters();
    return std::all_of(letters.begin(), letters.end(),
                       [&raw](QChar letter) { return raw.supportsCharacter(letter); });
}

QFont pinyinFont(const QFont &font)
{
    if (holdsPinyin(font))
        return font;
    QFont replaced = font;
    replaced.setFamily(kPinyinFamily.toString());
    return replaced;
}

} // namespace FontAliases
