// miroka-fuzz-seeds OUT [PROGRAM_FOLDER]: writes a corpus folder per fuzzer. Each holds files
// made with the program's own writers, the same files cut short, hostile files (empty, NUL bytes,
// bytes that are neither GBK nor UTF-8, lines of megabytes, numbers that overflow, a lesson of a
// million characters, containers whose trailer points past the end or over itself) and, where
// the program folder has generated data, real files taken from it.
#include "clock/timedevents.h"
#include "core/characterrecords.h"
#include "core/lessontable.h"
#include "core/usertable.h"
#include "lock/parentfile.h"
#include "settings/usersettings.h"
#include "speech/assetcontainer.h"
#include "text/gbk.h"
#include "text/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The corpus root from the first argument; main sets it before any generator runs, and every
// write() puts its target folder under it.
QString g_out;

// Each line is encoded as GBK and ended with CR LF, the last one too: {"a", "b"} gives
// "a\r\nb\r\n", and an empty list gives no bytes.
QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Gbk::encode(line) + "\r\n";
    return bytes;
}

void write(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString dir = QDir(g_out).filePath(target);
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    // A seed that cannot be created or fully written stops the whole program with status 1 instead
    // of leaving a short file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// A real file and the same file cut short in two places.
void writeWithCuts(const QString &target, const QString &name, const QByteArray &bytes)
{
    write(target, name, bytes);
    // Files of two bytes or fewer get no cuts. For a 10-byte file the half holds bytes 0 to 4, and
    // the cut holds the first 9.
    if (bytes.size() > 2) {
        write(target, name + u".half"_s, bytes.first(bytes.size() / 2));
        write(target, name + u".cut"_s, bytes.chopped(1));
    }
}

// Gives empty bytes both when the file cannot be opened and when it is larger than the limit (8
// MiB unless a limit is passed), so callers check isEmpty() to skip it.
QByteArray fileBytes(const QString &path, qint64 limit = 8 * 1024 * 1024)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    return file.readAll();
}

// What no loader may trip over, whatever file it reads.
void writeHostile(const QString &target)
{
    write(target, u"empty"_s, {});
    // The length is passed explicitly because the text holds NUL bytes, and a plain literal would
    // end at the first one.
    write(target, u"nul"_s, QByteArray("\0\0a\0$\0b\r\n\0\r\n\0\0", 14));
    // A lead byte before a space, lone lead and trail bytes, 0x80 and 0xFF.
    write(target, u"bad-gbk"_s, QByteArray("\x81 \xff\xfe\x80$\x81\r\n\xa1\r\n\xd2", 14));
    // Cut and over-long UTF-8 sequences, a surrogate, a code point past U+10FFFF.
    write(target, u"bad-utf8"_s,
          "\xc3\x28$\xe2\x82\r\n\xf0\x28\x8c\x28\xed\xa0\x80\xf4\x90\x80\x80\r\n");
    // 4096 carriage returns and no line feed: line ends made of CR alone.
    write(target, u"lone-cr"_s, QByteArray(4096, '\r'));
    // 20000 line feeds, so 20000 empty lines with no CR.
    write(target, u"empty-lines"_s, QByteArray(20000, '\n'));
    // Lines of megabytes: one without an ending, one of two-byte characters with "$" in it.
    write(target, u"megabyte-line"_s, QByteArray(3 * 1024 * 1024, 'A'));
    // One line of 1048576 copies of U+4E00, two GBK bytes each, so about 2 MiB, then "$", 2048 '|'
    // and CR LF, followed by a short "B$C" line.
    write(target, u"megabyte-gbk-line"_s,
          Gbk::encode(QString(1024 * 1024, QChar(0x4E00))) + "$" + QByteArray(2048, '|')
              + "\r\nB$C\r\n");
    // Each '\n' becomes "$\r\n": 1048576 lines that hold only "$", 3 MiB in all.
    write(target, u"many-short-lines"_s, QByteArray(1 << 20, '\n').replace('\n', "$\r\n"));
}

void userList()
{
    const QString t = u"fuzz_usertable"_s;
    QStringList lines;
    for (const auto &[name, password] :
         {std::pair {u"小明"_s, QString()}, {u"丽丽"_s, u"abc"_s}, {u"a-b"_s, u"-"_s}})
        lines.append(UserTable::lineOf({name, password}));
    writeWithCuts(t, u"three"_s, crlf(lines));
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(UserTable::lineOf({u"用户%1"_s.arg(i), u"p%1"_s.arg(i)}));
    write(t, u"thirty"_s, crlf(many));
    // Hand-written lines in which one side of the '-' is empty, on the name side or on the
    // password side.
    write(t, u"gap"_s, crlf({u"小明-"_s, u"-secret"_s, u"丽丽-"_s}));
    // Lines with no '-', a line made only of dashes, and a line padded with spaces around both
    // parts.
    write(t, u"no-dash"_s, crlf({u"小明"_s, u"----"_s, u"  空格  -  x  "_s}));
    writeHostile(t);
}

void settings()
{
    const QString t = u"fuzz_usersettings"_s;
    const SettingsRecord defaults = SettingsRecord::defaults();
    // The exact lines the program writes for a default record, which every variant below starts
    // from.
    const QStringList lines = UserSettings::writtenLines(defaults, defaults.skinFile);
    writeWithCuts(t, u"defaults"_s, crlf(lines));
    // Every number overflowing its field, then every one with the wrong sign or form.
    for (const auto &[name, value] : {std::pair {u"overflow"_s, u" 99999999999999999999999 "_s},
                                      {u"int32-edge"_s, u" 2147483648 "_s},
                                      {u"int16-edge"_s, u" 32768 "_s},
                                      {u"negative"_s, u"-2147483649 "_s},
                                      {u"exponent"_s, u" 1e308 "_s},
                                      {u"huge-exponent"_s, u" 1e99999 "_s},
                                      {u"nan"_s, u"NaN"_s},
                                      {u"fraction"_s, u" 3.5e-400 "_s},
                                      {u"hex"_s, u" &HFFFF "_s}}) {
        QStringList changed = lines;
        for (QString &line : changed) {
            const QString trimmed = TextFile::trimSpaces(line);
            // A line whose trimmed text starts with a digit or '-' is taken as a numeric field and
            // replaced whole, untrimmed, so each file carries the same bad number in every such
            // field.
            if (!trimmed.isEmpty() && (trimmed[0].isDigit() || trimmed[0] == u'-'))
                line = value;
        }
        write(t, name, crlf(changed));
    }
    // Only the first ten lines: a file that ends before all of its fields have been written.
    QStringList truncated = lines.mid(0, 10);
    write(t, u"ten-lines"_s, crlf(truncated));
    QStringList extra = lines;
    // One line more than the writer produces.
    extra.append(u"extra"_s);
    write(t, u"extra-line"_s, crlf(extra));
    writeHostile(t);
}

void lessons(const QString &program)
{
    const QString t = u"fuzz_lessons"_s;
    LessonTable table;
    // Three lessons in slots 0 to 2: CJK text with full-width punctuation, digits with a decimal
    // number and a line break, and a body that contains "$".
    table[0] = {u"三字经"_s, u"人之初，性本善。性相近，习相远。"_s};
    table[1] = {u"数字"_s, u"一二三 四五六\n七八九十 100 2.5"_s};
    table[2] = {u"Letters"_s, u"ABC abc = $"_s};
    writeWithCuts(t, u"three"_s, crlf(lessonFileLines(table)));
    // A lesson of a million characters, and more lessons than the table holds.
    write(t, u"million"_s, crlf({u"长课$"_s + QString(1000000, QChar(0x5B57))}));
    QStringList many;
    // 150 numbered lessons, 第0课 through 第149课.
    for (int i = 0; i < 150; ++i)
        many.append(u"第%1课$字%1"_s.arg(i));
    write(t, u"hundred-fifty"_s, crlf(many));
    write(t, u"no-dollar"_s, crlf({u"题$文"_s, u"没有分隔"_s, u"后$面"_s}));
    write(t, u"empty-parts"_s, crlf({u"$"_s, u"$$"_s, u"题$"_s, u"$文"_s}));
    // Written raw rather than through crlf, so a bare LF sits inside the first lesson while the
    // other lines end in CR LF.
    write(t, u"bare-lf"_s, "A$one\ntwo\r\nB$three\r\n");
    // The program folder's real template, when it can be read and is no larger than 8 MiB;
    // otherwise no template seed is written.
    if (const QByteArray real = fileBytes(QDir(program).filePath(kTemplateFileName.toString()));
        !real.isEmpty())
        writeWithCuts(t, u"template"_s, real);
    writeHostile(t);
}

void records()
{
    const QString t = u"fuzz_records"_s;
    CharacterRecords r;
    // The second set ends in U+20000, a character outside the BMP that takes two UTF-16 units.
    r.setSets(u"人口手上"_s, u"山水日月𠀀"_s);
    // recordLine gives the line the records write themselves for these sets.
    writeWithCuts(t, u"sets"_s, crlf({r.recordLine()}));
    write(t, u"two-lines"_s, crlf({r.recordLine(), u"又$一行"_s}));
    write(t, u"no-dollar"_s, crlf({u"人口手"_s}));
    write(t, u"many-dollars"_s, crlf({u"人$口$手$上"_s}));
    write(t, u"both"_s, crlf({u"人口$口人"_s}));
    // One line of 500000 人, then '$', then 500000 口.
    write(t, u"million"_s,
          crlf({QString(500000, QChar(0x4EBA)) + u'$' + QString(500000, QChar(0x53E3))}));
    writeHostile(t);
}

void polyphonic(const QString &program)
{
    const QString t = u"fuzz_polyphonic"_s;
    // '$'-separated entries, each a character followed by comma-separated readings with
    // '/'-separated words; one word starts with '*'.
    write(t, u"user"_s,
          crlf({u"行,háng/银行/行业,xíng/不行/行走$长,zhǎng/长大,cháng/长短$只,zhī/*只/一只"_s}));
    // Entries with empty or missing parts around ',' and '/'.
    write(t, u"fields"_s, crlf({u"行$行,$,háng$行,háng/$行,/银行$,,,$行,háng//"_s}));
    // UTF-8 with LF endings, a blank line and one CR LF ending, unlike the GBK CR LF seeds.
    write(t, u"builtin"_s, u"行,háng/银行\n长,zhǎng/长大/*长\n\n乐,yuè/音乐\r\n"_s.toUtf8());
    write(t, u"stars"_s, crlf({u"只,zhī/**只/*/只*"_s}));
    if (const QByteArray real = fileBytes(QDir(program).filePath(u"tables/polyphonic.txt"_s));
        !real.isEmpty())
        write(t, u"builtin-real"_s, real.first(qMin<qsizetype>(real.size(), 256 * 1024)));
    writeHostile(t);
}

void timedEvents()
{
    const QString t = u"fuzz_timedevents"_s;
    using R = TimedEvents::Repetition;
    // One entry of each repetition kind from the program's own writer: a one-time date, a daily
    // time, the 31st of the month, and all seven weekday digits.
    const QStringList lines = {
        TimedEvents::entryText(R::Once, u"2026-12-31"_s, {}, u"23:59:00"_s, u"吃药"_s, 0),
        TimedEvents::entryText(R::Daily, {}, {}, u"7:30:00"_s, u"/usr/bin/true"_s, 1),
        TimedEvents::entryText(R::Monthly, u"31"_s, {}, u"8:00:00"_s, u"http://example.org"_s, 2),
        TimedEvents::entryText(R::Weekly, {}, u"0123456"_s, u"21:00:00"_s, u"关机"_s, 3),
    };
    writeWithCuts(t, u"kinds"_s, crlf(lines));
    // Hand-written '#'-separated lines: counts beyond the int range, a 30 February, a time of
    // 25:61:61, negative times and a last field that overflows.
    write(t, u"bad-numbers"_s,
          crlf({u"M#99999999999#8:00:00#x#0"_s, u"W#99999999#8:00:00#x#0"_s,
                u"2026-02-30#25:61:61#x#9"_s, u"D#-1:-1:-1#x#-2147483649"_s, u"M#0#8:00:00#x#0"_s,
                u"W#-#8:00:00#x#0"_s, u"D#8:00:00#x#99999999999999999999"_s}));
    // Lines made only of separators, with every field empty.
    write(t, u"short-fields"_s, crlf({u"#"_s, u"D#"_s, u"M##"_s, u"W###"_s, u"####"_s}));
    QStringList many;
    // 150 daily entries: hour i % 24, minute i % 60, text 提醒i.
    for (int i = 0; i < 150; ++i)
        many.append(u"D#%1:%2:00#提醒%3#0"_s.arg(i % 24).arg(i % 60).arg(i));
    write(t, u"hundred-fifty"_s, crlf(many));
    writeHostile(t);
}

void lockFiles()
{
    const QString t = u"fuzz_lockfiles"_s;
    const QString dir = QDir(g_out).filePath(t);
    QDir().mkpath(dir);
    ParentFile parent;
    parent.storedMode = true;
    parent.savedList = u"MIROKA|BASH|FIREFOX-ESR|"_s;
    parent.lockForbidden = true;
    const QString path = QDir(dir).filePath(u"parent"_s);
    // ParentFile writes to dir/parent, and writeWithCuts then rewrites that same path with the
    // bytes just read back, adding the .half and .cut files beside it.
    parent.save(path);
    writeWithCuts(t, u"parent"_s, fileBytes(path));
    // 32 hexadecimal characters, mixing lower and upper case.
    write(t, u"digest"_s, "0123456789abcdef0123456789ABCDEF\r\n");
    // 30 hexadecimal characters between two spaces, 32 characters in all.
    write(t, u"digest-spaces"_s, " 0123456789abcdef0123456789abcde \r\n");
    write(t, u"separators"_s, crlf({u"True"_s, u"||||"_s, u"False"_s}));
    // Replacing each "||" turns 200000 '|' into "A|" repeated 100000 times: 100000 names.
    write(t, u"many-names"_s, crlf({u"True"_s, QString(200000, u'|').replace(u"||"_s, u"A|"_s)}));
    writeHostile(t);
}

void containers(const QString &program)
{
    const QString t = u"fuzz_container"_s;
    // Every container seed uses this key, both for wrapping and for the trailers and scrambled
    // fields built by hand below.
    const QByteArrayView key = AssetContainer::kDefaultKey;
    const QByteArray payload = "{\"strokes\":[],\"medians\":[]} payload bytes";
    writeWithCuts(t, u"wrapped"_s, AssetContainer::wrap(payload, key));
    write(t, u"wrapped-empty"_s, AssetContainer::wrap({}, key));
    // A trailer written for a longer payload than the file holds: it points past the end.
    write(t, u"past-end"_s, payload.first(10) + AssetContainer::trailer(payload.size(), key));
    // A length of 2^62 behind a real payload.
    write(t, u"huge-span"_s, payload + AssetContainer::trailer(qint64(1) << 62, key));
    // Payloads that start inside the trailer or run into it: the trailer overlaps itself.
    const QByteArray own = AssetContainer::trailer(payload.size(), key);
    // The payload and its own trailer, then a second trailer whose length covers both of them.
    write(t, u"overlap"_s,
          payload + own + AssetContainer::trailer(payload.size() + own.size(), key));
    // A trailer alone, with a length of 5.
    write(t, u"inside-trailer"_s, AssetContainer::trailer(5, key));
    // Length fields that are too large, too small or not numbers.
    write(t, u"length-huge"_s, payload + AssetContainer::scramble("9999999999", key));
    write(t, u"length-small"_s, payload + AssetContainer::scramble("3000000000", key).left(10));
    write(t, u"length-nine"_s, payload + AssetContainer::scramble("9         ", key));
    // A plain, unscrambled ten-letter text where the length field should be.
    write(t, u"length-text"_s, payload + "abcdefghij");
    write(t, u"no-comma"_s, payload + AssetContainer::scramble("miroka|12|17        ", key));
    const QString folder = program.isEmpty() ? QString() : AssetContainer::animationFolder(program);
    QDirIterator it(folder, QDir::Files);
    // Up to three files from the animation folder, each at most 1 MiB, written with their cuts.
    for (int n = 0; n < 3 && it.hasNext(); ++n) {
        const QByteArray real = fileBytes(it.next(), 1 << 20);
        if (!real.isEmpty())
            writeWithCuts(t, u"animation%1"_s.arg(n), real);
    }
    // The end of the database container: its trailer points before the start of what is left.
    QFile ciyu(QDir(program).filePath(u"ciyu"_s));
    // Only when the file is larger than 64 KiB: its last 65536 bytes.
    if (ciyu.open(QIODevice::ReadOnly) && ciyu.size() > 65536 && ciyu.seek(ciyu.size() - 65536))
        write(t, u"ciyu-tail"_s, ciyu.readAll());
    writeHostile(t);
}

void animations(const QString &program)
{
    const QString t = u"fuzz_animation"_s;
    write(t, u"one-stroke"_s,
          R"({"strokes":["M 100 100 L 900 100 L 900 200 Z"],"medians":[[[100,150],[900,150]]]})");
    write(t, u"relative"_s,
          R"({"strokes":["m 100 100 l 800 0 q 10 10 0 100 c 1 2 3 4 5 6 z"],"medians":[[[0,0]]]})");
    // Stroke lengths far beyond the box: durations that would overflow unless bounded.
    write(
        t, u"huge-lengths"_s,
        R"({"strokes":["M 0 0 L 1 1 Z","M 0 0 L 1 1 Z"],"medians":[[[0,0],[1e300,1e300]],[[-1e308,0],[1e308,0]]]})");
    write(t, u"infinite"_s, R"({"strokes":["M 0 0 L 1 1 Z"],"medians":[[[0,0],[1e999,0]]]})");
    QByteArray many = R"({"strokes":[)";
    QByteArray medians = R"(],"medians":[)";
    for (int i = 0; i < 5000; ++i) {
        many += QByteArray(i ? "," : "") + "\"M 0 0 L 9 9 Z\"";
        medians += QByteArray(i ? "," : "") + "[[0,0],[1000000,1000000]]";
    }
    write(t, u"five-thousand-strokes"_s, many + medians + "]}");
    write(t, u"mismatch"_s, R"({"strokes":["M 0 0 L 1 1 Z"],"medians":[]})");
    write(
        t, u"bad-path"_s,
        R"({"strokes":["M 0 0 L 1","Q","1 2 3","M 1e 2 L . ."],"medians":[[[0,0]],[],[[1]],[[1,2,3]]]})");
    const QString folder = program.isEmpty() ? QString() : AssetContainer::animationFolder(program);
    QDirIterator it(folder, QDir::Files);
    for (int n = 0; n < 5 && it.hasNext(); ++n) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
            continue;
        const QByteArray bytes = file.readAll();
        QFile copy(QDir(g_out).filePath(u"container.tmp"_s));
        // Each real file is copied to container.tmp at the corpus root and unwrapped there with
        // the default key.
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
            continue;
        copy.close();
        // Only the JSON that readPayload returns is written as a seed, with its cuts; files it
        // cannot unwrap add nothing.
        if (const auto json
            = AssetContainer::readPayload(copy.fileName(), AssetContainer::kDefaultKey))
            writeWithCuts(t, u"real%1"_s.arg(n), *json);
        copy.remove();
    }
    writeHostile(t);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Fewer than two arguments (the program name plus OUT) prints the usage and returns 2.
    if (args.size() < 2) {
        std::fputs("usage: miroka-fuzz-seeds OUT [PROGRAM_FOLDER]\n", stderr);
        return 2;
    }
    g_out = args[1];
    // Any earlier corpus at OUT is deleted first, so no seed from an earlier run is left behind.
    QDir(g_out).removeRecursively();
    // Empty when no program folder is given.
    const QString program = args.value(2);
    userList();
    settings();
    lessons(program);
    records();
    polyphonic(program);
    timedEvents();
    lockFiles();
    containers(program);
    animations(program);
    return 0;
}
