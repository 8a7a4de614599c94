#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

// The font names the windows ask for ("宋体", "楷体_GB2312" …) resolve to free fonts through
// the alias file shipped in the program folder. This knows the same table, so that a window can
// tell whether the font it asked for is really the one drawing.
namespace FontAliases {

inline constexpr QStringView kConfigFileName = u"miroka-fonts.conf";

// The alias file in the program folder.
QString configFile(const QString &programFolder);

// Points fontconfig at the alias file. Must run before the first font is resolved, that is
// before the application object is made; does nothing when the file is missing or the variable
// is already set (a test or the user chose another file).
void useConfigFile(const QString &programFolder);

// The family a name resolves to: the free font of an alias, else the name itself.
QString resolvedFamily(QStringView asked);

// Whether the font drawing text for `font` is the family its name asks for after aliasing.
bool familyIsUsed(const QFont &font);

// Pinyin is drawn by one typeface from the first letter to the last: a font that lacks a
// letter (Liberation Sans and URW Gothic have no ǎ ǐ ǒ ǔ ǚ) would have that letter filled in
// from another face, so such a font gives way to Andika as a whole, the font made for children
// learning to read, with the single-storey a of their books.
inline constexpr QStringView kPinyinFamily = u"Andika";

// Every letter a reading may hold: the vowels with their four tone marks, ü, the syllabic m
// and n, and the other letters of the alphabet.
QString pinyinLetters();

// Whether the font really drawing for `font` holds every pinyin letter.
bool holdsPinyin(const QFont &font);

// `font` when it holds every pinyin letter, otherwise the same size and weight in Andika.
QFont pinyinFont(const QFont &font);

} // namespace FontAliases
