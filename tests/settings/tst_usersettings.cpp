/*
 * Drives SaveUserSettings and LoadUserSettings against one settings file in a temporary folder,
 * pinning the exact 28-line text that saving writes (GBK with CRLF endings) and the LoadResult
 * that loading reports for each kind of content. Most tests start from defaultLines, the written
 * form of the defaults, change a single line, encode the lines with fileOf, write them with put
 * and load them into a fresh SettingsRecord. The checks also fix which outcomes reset the record
 * to the defaults, which delete the file, and which keep earlier fields read while leaving later
 * ones untouched. cleanup removes the file after each test, so every test begins without one.
 */
#include "settings/usersettings.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace UserSettings;

// Registers LoadResult with the meta-type system; QTest::addColumn in readingRules needs this to
// use it as a column type.
Q_DECLARE_METATYPE(UserSettings::LoadResult)

class TestUserSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every test reads and writes this one file in the temporary folder.
    QString path() const { return m_dir.filePath(u"Tom.dat"_s); }
    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        // Returns an empty array when the file cannot be opened, so a missing file compares like
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        // Truncate makes the new bytes replace a longer earlier file entirely.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    static QByteArray fileOf(const QStringList &lines)
    {
        // Encodes each line as GBK and ends every line with CRLF, the last one included, which is
        // the layout saving produces.
        QByteArray out;
        for (const QString &l : lines)
            out += Gbk::encode(l) + "\r\n";
        return out;
    }
    static QStringList defaultLines()
    {
        // These are the lines saving writes for the defaults with the skin china.she;
        // rewritesAReadOnlyFile checks that byte for byte.
        return writtenLines(SettingsRecord::defaults(), u"china.she"_s);
    }

private Q_SLOTS:
    // Qt Test calls cleanup after each test function and after each data row, so no file survives
    // from one case to the next.
    void cleanup() { QFile::remove(path()); }

    void writesEveryFormExactly()
    {
        QVERIFY(SaveUserSettings(SettingsRecord::defaults(), path(), u"china.she"_s));
        // Numbers are written with a space on each side and booleans as True or False. The blank
        // twelfth and nineteenth lines are the defaults' empty greeting and alarm sound.
        const QByteArray expected
            = " 10040319 \r\n 893468 \r\n 16711680 \r\n 255 \r\n0\r\n0\r\n0\r\n0\r\n"
              "True\r\nFalse\r\nTrue\r\n\r\n 5 \r\n 3.5 \r\nTrue\r\nFalse\r\n 0 \r\nFalse\r\n\r\n"
              " 4 \r\n"
            + Gbk::encode(u"宋体") + "\r\nComic Sans MS\r\nCentury Gothic\r\n"
            + Gbk::encode(u"宋体") + "\r\n" + Gbk::encode(u"楷体_GB2312") + "\r\n"
            + Gbk::encode(u"黑体") + "\r\nTrue\r\nchina.she\r\n";
        QCOMPARE(bytesOf(path()), expected);
    }

    void savesTheGivenSkinAndKeepsNegativesReadable()
    {
        SettingsRecord r = SettingsRecord::defaults();
        // A negative number is written without the leading space that non-negative ones get, as -3
        // followed by a space, and must read back as negative.
        r.defaultLibrary = -3;
        r.femaleVoice = true;
        r.syllableGap = 3.27;
        r.announcementGreeting = u"小朋友好"_s;
        QVERIFY(SaveUserSettings(r, path(), u"blue.she"_s));
        // Index 16 is the 17th line and index 27 the last. Only ASCII lines are compared, so
        // decoding these GBK bytes as UTF-8 does not affect the result.
        const auto lines = QString::fromUtf8(bytesOf(path())).split(u"\r\n"_s);
        QCOMPARE(lines.value(16), u"-3 "_s);
        QCOMPARE(lines.value(27), u"blue.she"_s);
        // Saving writes the skin passed in rather than the record's own skinFile, and it leaves
        // the record unchanged.
        QCOMPARE(r.skinFile, u"china.she"_s);

        SettingsRecord back;
        QCOMPARE(LoadUserSettings(back, path()), LoadResult::Loaded);
        QCOMPARE(back.defaultLibrary, qint16(-3));
        QCOMPARE(back.syllableGap, 3.27);
        QCOMPARE(back.announcementGreeting, u"小朋友好"_s);
        QCOMPARE(back.skinFile, u"blue.she"_s);
        QVERIFY(back.femaleVoice);
    }

    void rewritesAReadOnlyFile()
    {
        put(path(), "old\r\n");
        // The owner may only read the old file, yet saving still replaces its content.
        QFile::setPermissions(path(), QFileDevice::ReadOwner);
        QVERIFY(SaveUserSettings(SettingsRecord::defaults(), path(), u"china.she"_s));
        QCOMPARE(bytesOf(path()), fileOf(defaultLines()));
    }

    void missingFileGivesDefaultsAndWritesNothing()
    {
        SettingsRecord r;
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Missing);
        // Missing resets the record to the defaults and does not create the file.
        QCOMPARE(r, SettingsRecord::defaults());
        QVERIFY(!QFileInfo::exists(path()));
    }

    void aFolderInPlaceOfTheFileCountsAsMissing()
    {
        // A folder is made at the very path of the settings file; the test removes it at the end
        // because cleanup's QFile::remove does not delete folders.
        QVERIFY(QDir().mkpath(path()));
        SettingsRecord r;
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Missing);
        QCOMPARE(r, SettingsRecord::defaults());
        QVERIFY(QFileInfo(path()).isDir());
        QDir(path()).removeRecursively();
    }

    void shortFileIsDeletedWithTheMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // These are three ways to fall short of 28 lines: one line missing, no bytes at all, and
        // 100 MiB with no line break, which counts as a single line.
        QStringList l = defaultLines();
        l.removeLast();
        QTest::newRow("27 lines") << fileOf(l);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("one huge line") << QByteArray(100 * 1024 * 1024, 'x');
    }
    void shortFileIsDeletedWithTheMessage()
    {
        QFETCH(QByteArray, bytes);
        put(path(), bytes);
        SettingsRecord r;
        // Truncated, unlike Insane and BadLine, deletes the file as well as resetting the record.
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Truncated);
        QCOMPARE(r, SettingsRecord::defaults());
        QVERIFY(!QFileInfo::exists(path()));
    }

    void linesAfterThe28thAreIgnored()
    {
        QStringList l = defaultLines();
        // Changing the speed line proves the first 28 lines were really read and not replaced by
        // defaults.
        l[12] = u" 9 "_s;
        put(path(), fileOf(l + QStringList {u"junk"_s, u"more junk"_s}));
        SettingsRecord r;
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Loaded);
        QCOMPARE(r.autoPlaySpeed, qint16(9));
    }

    // One line changed from the defaults' written form, and what the record shows for it.
    void readingRules_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<LoadResult>("result");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        auto row = [](const char *name, int line, const char16_t *text, LoadResult result,
                      const char *field, const char16_t *value) {
            QTest::newRow(name) << line << QString::fromUtf16(text) << result
                                << QString::fromLatin1(field) << QString::fromUtf16(value);
        };
        // Numbers ignore spaces anywhere in the line, so " 1 6 " reads as 16. The speed takes the
        // leading number and rounds it, so 7.6abc gives 8.
        row("colour without spaces", 1, u"255", LoadResult::Loaded, "colour1", u"255");
        row("colour with inner spaces", 3, u" 1 6 ", LoadResult::Loaded, "colour3", u"16");
        row("speed leading number", 13, u"7.6abc", LoadResult::Loaded, "speed", u"8");
        row("speed no number is 0", 13, u"abc", LoadResult::Loaded, "speed", u"0");
        row("gap 3.5 is 350 ms", 14, u" 3.5 ", LoadResult::Loaded, "gap", u"3.5");
        row("gap leading number", 14, u"3.25x", LoadResult::Loaded, "gap", u"3.25");
        // Bound to the window's 3.00 to 4.00: a huge gap would stop every spoken word for hours.
        row("huge gap is 4", 14, u" 100000 ", LoadResult::Loaded, "gap", u"4");
        // Values below 3, a negative one included, and lines with no leading number are raised to
        // 3, the bottom of the window.
        row("negative gap is 3", 14, u"-5 ", LoadResult::Loaded, "gap", u"3");
        row("gap without a number is 3", 14, u"slow", LoadResult::Loaded, "gap", u"3");
        row("gap at the top stays", 14, u" 4 ", LoadResult::Loaded, "gap", u"4");
        // Flags accept -1 or 0 as well as True or False, in any case and with spaces around them.
        row("flag as number", 16, u"-1", LoadResult::Loaded, "female", u"true");
        row("flag zero", 15, u"0", LoadResult::Loaded, "pickup", u"false");
        row("flag any case", 16, u"true", LoadResult::Loaded, "female", u"true");
        row("skin trimmed", 28, u"  blue.she  ", LoadResult::Loaded, "skin", u"blue.she");
        // Text lines are kept unchanged, spaces and all; only the skin name is trimmed.
        row("greeting keeps its spaces", 12, u" 小朋友 ", LoadResult::Loaded, "greeting",
            u" 小朋友 ");
        row("greeting keeps an ideographic space", 12, u"\u3000你好", LoadResult::Loaded,
            "greeting", u"\u3000你好");
        row("background keeps its spaces", 5, u" 0 ", LoadResult::Loaded, "background", u" 0 ");
        row("alarm sound keeps its spaces", 19, u" ring.mp3 ", LoadResult::Loaded, "alarm",
            u" ring.mp3 ");
        row("font keeps its spaces", 22, u" Comic Sans MS ", LoadResult::Loaded, "font1",
            u" Comic Sans MS ");
        row("flag with spaces", 16, u" True ", LoadResult::Loaded, "female", u"true");
        // Trimming removes only ordinary spaces, so the ideographic space before the name stays.
        row("skin keeps an ideographic space", 28, u" \u3000blue.she ", LoadResult::Loaded, "skin",
            u"\u3000blue.she");
        // A zero in the first or second colour line makes the whole file Insane: nothing read from
        // it is kept and the record ends up as the defaults.
        row("first line zero", 1, u"0", LoadResult::Insane, "defaults", u"");
        row("first line spaced zero", 1, u" 0 ", LoadResult::Insane, "defaults", u"");
        row("second line zero", 2, u"0", LoadResult::Insane, "defaults", u"");
    }
    void readingRules()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(LoadResult, result);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QStringList l = defaultLines();
        // Rows count lines from 1, so the number is turned into an index here.
        l[line - 1] = text;
        put(path(), fileOf(l));
        const QByteArray before = bytesOf(path());
        SettingsRecord r;
        QCOMPARE(LoadUserSettings(r, path()), result);
        QCOMPARE(bytesOf(path()), before); // loading never writes
        // Maps each field name used in the rows to the record's value as text, so one comparison
        // serves every row.
        const QHash<QString, QString> shown = {
            {u"colour1"_s, QString::number(r.newCharacterColour)},
            {u"colour3"_s, QString::number(r.readColour)},
            {u"speed"_s, QString::number(r.autoPlaySpeed)},
            {u"gap"_s, QString::number(r.syllableGap)},
            {u"female"_s, r.femaleVoice ? u"true"_s : u"false"_s},
            {u"pickup"_s, r.pickupDefault ? u"true"_s : u"false"_s},
            {u"skin"_s, r.skinFile},
            {u"greeting"_s, r.announcementGreeting},
            {u"background"_s, r.readingBackground},
            {u"alarm"_s, r.alarmSound},
            {u"font1"_s, r.fontSlots[1]},
        };
        // The defaults rows compare the whole record instead of a single field.
        if (field == u"defaults")
            QCOMPARE(r, SettingsRecord::defaults());
        else
            QCOMPARE(shown.value(field), value);
    }

    void emptyFontGroupsGiveDefaults_data()
    {
        QTest::addColumn<int>("first");
        QTest::newRow("pinyin fonts 21-23") << 21;
        QTest::newRow("character fonts 24-26") << 24;
    }
    void emptyFontGroupsGiveDefaults()
    {
        QFETCH(int, first);
        QStringList l = defaultLines();
        // The changed speed shows that values read before the empty font group are thrown away
        // along with everything else.
        l[12] = u" 9 "_s;
        for (int i = first; i < first + 3; ++i)
            l[i - 1] = QString();
        put(path(), fileOf(l));
        SettingsRecord r;
        // When all three fonts of a group are empty the result is Insane: the record gets the
        // defaults but, unlike Truncated, the file stays.
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Insane);
        QCOMPARE(r, SettingsRecord::defaults());
        QVERIFY(QFileInfo::exists(path()));
    }

    void oneEmptyFontIsKept()
    {
        QStringList l = defaultLines();
        // fontSlots[1] comes from the 22nd line. A single empty font among filled ones loads as
        // empty text and does not count as insane.
        l[21] = QString();
        put(path(), fileOf(l));
        SettingsRecord r;
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::Loaded);
        QCOMPARE(r.fontSlots[1], QString());
        QCOMPARE(r.fontSlots[0], u"宋体"_s);
    }

    // A bad line stops the load there: earlier fields read, later ones untouched, no defaults.
    void badLineStopsLoading_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        // Each row puts raw bytes on one line: text that is no number, bytes that are not GBK,
        // 2^32 for a 32-bit colour, a word in a flag, and 70000 for a 16-bit field. An empty flag
        // line is also refused, although an empty font line is kept.
        QTest::newRow("letters in colour 3") << 3 << QByteArray("blue");
        QTest::newRow("not GBK in colour 3") << 3 << QByteArray("\xFF\xFE");
        QTest::newRow("colour beyond 32 bits") << 3 << QByteArray(" 4294967296 ");
        QTest::newRow("word in flag 9") << 9 << QByteArray("Yes");
        QTest::newRow("letters in line 17") << 17 << QByteArray("first");
        QTest::newRow("line 20 beyond 16 bits") << 20 << QByteArray(" 70000 ");
        QTest::newRow("empty flag 27") << 27 << QByteArray("");
    }
    void badLineStopsLoading()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QStringList l = defaultLines();
        l[0] = u" 111 "_s; // a read value that defaults would overwrite
        QByteArray bytes;
        for (int i = 0; i < l.size(); ++i)
            bytes += (i == line - 1 ? text : Gbk::encode(l[i])) + "\r\n";
        put(path(), bytes);

        SettingsRecord r;
        // skinFile comes from the last line, which a stopped load never reaches, so it keeps this
        // marker.
        r.skinFile = u"before"_s;
        QCOMPARE(LoadUserSettings(r, path()), LoadResult::BadLine);
        QCOMPARE(r.newCharacterColour, 111);
        QCOMPARE(r.skinFile, u"before"_s);
        // A default-constructed record has readColour 0, and it stays 0 when the load stops at or
        // before the third line.
        if (line <= 3)
            QCOMPARE(r.readColour, 0);
        // When the bad line lies past the ninth, the True on the ninth line has already been read
        // into weekdayAnnouncement.
        if (line > 9)
            QVERIFY(r.weekdayAnnouncement);
        // BadLine keeps the file on disk.
        QVERIFY(QFileInfo::exists(path()));
    }
};

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
