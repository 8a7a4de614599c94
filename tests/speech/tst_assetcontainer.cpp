/*
 * Tests the AssetContainer format: a payload at the head of the file, followed by a trailer made
 * of fields text and a length field, each scrambled with a key of digits. writeContainer builds
 * containers, readPayload returns the payload as an optional, and ExtractContainer copies it into
 * a named file in a folder. handMade builds containers byte by byte, so the tests can control
 * exactly how the trailer is laid out when it is read. Working copies go to an owner-only folder
 * inside the temporary directory.
 */
#include "speech/assetcontainer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace AssetContainer;

class TestAssetContainer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The key is held as bytes so that single key digits can be indexed.
    const QByteArray m_key = kDefaultKey.toByteArray();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        // A missing file reads as <missing>, so it cannot pass for the empty payload in the empty
        // round-trip row.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Checks that the whole buffer was written.
        QCOMPARE(f.write(b), b.size());
    }
    static QByteArray randomBytes(qsizetype size, quint32 seed)
    {
        // The generator is seeded, so each row gets the same bytes on every run.
        QRandomGenerator random(seed);
        QByteArray b(size, Qt::Uninitialized);
        for (char &c : b)
            c = char(random.bounded(256));
        return b;
    }
    // A container built by hand: head, then fieldsText and lengthText scrambled separately.
    QByteArray handMade(const QByteArray &head, const QByteArray &fieldsText,
                        const QByteArray &lengthText) const
    {
        return head + scramble(fieldsText, m_key) + scramble(lengthText, m_key);
    }
    // The folder the working copies go to: private, like the program's.
    QString workFolder()
    {
        const QString folder = path(u"work"_s);
        QDir().mkpath(folder);
        // Sets owner-only permissions. mkpath does nothing when the folder already exists, so
        // repeated calls return the same folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

private Q_SLOTS:
    void scrambleUsesTheNextKeyDigitForEachCharacter()
    {
        // '0' combined with a digit d gives the digit d itself: the key digits in use show.
        const QByteArray zeros(16, '0');
        // '0' is 0x30, whose low four bits are clear, so XOR with a digit's value of 0 to 9 gives
        // that digit's character. Position i uses key index i + 1, wrapping round, so 16 positions
        // take indexes 1 to the end, then 0, then 1 again.
        QCOMPARE(scramble(zeros, m_key), m_key.mid(1) + m_key.left(1) + m_key.mid(1, 1));
        // A two-byte character is one position, and only its low (trail) byte changes.
        const QByteArray hao = "\xBA\xC3"
                               "0";
        const QByteArray expected
            = QByteArray("\xBA") + char(0xC3 ^ (m_key[1] - '0')) + char('0' ^ (m_key[2] - '0'));
        QCOMPARE(scramble(hao, m_key), expected);
        // Scrambling twice restores the text, because XOR with the same digits undoes itself.
        QCOMPARE(scramble(scramble(hao, m_key), m_key), hao);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        // The payload contains |, comma and CRLF, which must not be mistaken for trailer
        // separators.
        QTest::newRow("text with the trailer's separators") << QByteArray("a|1,2|b\r\n|||,,,");
        QTest::newRow("binary") << randomBytes(4096, 1);
        QTest::newRow("larger than the copy piece") << randomBytes(3 * 1024 * 1024 + 17, 2);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, payload);
        const QString container = path(u"c"_s);
        QVERIFY(writeContainer(container, payload, m_key));
        const QByteArray written = bytesOf(container);
        // The payload is stored unscrambled at the head, and the trailer adds more than the length
        // field's size after it.
        QVERIFY(written.startsWith(payload));
        QVERIFY(written.size() > payload.size() + kLengthFieldSize);
        QCOMPARE(readPayload(container, m_key).value_or("<none>"), payload);
        QVERIFY(ExtractContainer(container, workFolder(), u"pp"_s, m_key));
        QCOMPARE(bytesOf(QDir(workFolder()).filePath(u"pp"_s)), payload);
    }

    void payloadAtTheGivenStartAndLength()
    {
        // Field 1 says 12,345: the 345 bytes from byte 12 (counted from 1), nothing around them.
        const QByteArray before = QByteArray(11, 'B');
        const QByteArray payload = randomBytes(345, 3);
        const QByteArray after = "after the payload";
        const QByteArray fields = "tag|12,345|other|fields|";
        // The trailer is the 24-byte fields text plus the 10-byte length field, so the length text
        // is 34 padded with spaces to 10 bytes.
        const QByteArray lengthText = QByteArray::number(fields.size() + 10).leftJustified(10, ' ');
        put(path(u"c12"_s), handMade(before + payload + after, fields, lengthText));
        QVERIFY(ExtractContainer(path(u"c12"_s), workFolder(), u"pp"_s, m_key));
        QCOMPARE(bytesOf(QDir(workFolder()).filePath(u"pp"_s)), payload);
    }

    void lengthField_data()
    {
        QTest::addColumn<QByteArray>("lengthText"); // %1 stands for the trailer size
        QTest::addColumn<bool>("ok");
        // Only leading digits count: the number must begin the field and give a trailer size that
        // fits in the file and is larger than the length field itself.
        QTest::newRow("digits and spaces") << QByteArray("%1        ") << true;
        QTest::newRow("digits and other text") << QByteArray("%1abc|,xyz") << true;
        QTest::newRow("leading zeros") << QByteArray("000%1     ") << true;
        QTest::newRow("no digits") << QByteArray("abcdefghij") << false;
        QTest::newRow("space first") << QByteArray(" %1       ") << false;
        QTest::newRow("trailer longer than the file") << QByteArray("999999    ") << false;
        QTest::newRow("trailer shorter than its length field") << QByteArray("9         ") << false;
        QTest::newRow("huge number") << QByteArray("9999999999") << false;
    }
    void lengthField()
    {
        QFETCH(QByteArray, lengthText);
        QFETCH(bool, ok);
        const QByteArray payload = "payload bytes";
        const QByteArray fields = "x|1,13|";
        // fields is 7 bytes long, so %1 becomes 17. left(10) holds every row at the field's ten
        // bytes.
        lengthText.replace("%1", QByteArray::number(fields.size() + 10));
        lengthText = lengthText.left(10);
        put(path(u"cl"_s), handMade(payload, fields, lengthText));
        const QString target = QDir(workFolder()).filePath(u"len"_s);
        // Removing any earlier target makes the exists check reflect this call alone.
        QFile::remove(target);
        QCOMPARE(ExtractContainer(path(u"cl"_s), workFolder(), u"len"_s, m_key), ok);
        QCOMPARE(QFile::exists(target), ok);
        if (ok)
            QCOMPARE(bytesOf(target), payload);
    }

    void badTrailer_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("fewer than two fields") << QByteArray("1,13");
        QTest::newRow("no comma") << QByteArray("x|1 13|");
        QTest::newRow("start not a number") << QByteArray("x|a,13|");
        QTest::newRow("length not a number") << QByteArray("x|1,1x3|");
        // The start counts from 1, so 0 and negative starts are refused.
        QTest::newRow("negative start") << QByteArray("x|-1,13|");
        QTest::newRow("start 0") << QByteArray("x|0,13|");
        QTest::newRow("past the end of the file") << QByteArray("x|5,999|");
        QTest::newRow("start past the end") << QByteArray("x|99999,1|");
        QTest::newRow("empty field 1") << QByteArray("x||");
        // "payload bytes" is 13 bytes: the trailer starts at byte 14.
        QTest::newRow("running into the trailer") << QByteArray("x|1,14|");
        QTest::newRow("starting inside the trailer") << QByteArray("x|14,2|");
    }
    void badTrailer()
    {
        QFETCH(QByteArray, fields);
        // The trailer size is the fields text plus ten, as in the other hand-made containers.
        const QByteArray lengthText = QByteArray::number(fields.size() + 10).leftJustified(10, ' ');
        put(path(u"cb"_s), handMade("payload bytes", fields, lengthText));
        const QString target = QDir(workFolder()).filePath(u"bad"_s);
        QVERIFY(!ExtractContainer(path(u"cb"_s), workFolder(), u"bad"_s, m_key));
        // A refused container leaves no target file behind.
        QVERIFY(!QFile::exists(target));
        QVERIFY(!readPayload(path(u"cb"_s), m_key));
    }

    void failures()
    {
        // good is a valid container, so each failure below comes from the one argument that was
        // changed.
        QVERIFY(writeContainer(path(u"good"_s), "abc", m_key));
        // Missing container, file shorter than a length field, missing folder, bad keys.
        QVERIFY(!ExtractContainer(path(u"missing"_s), workFolder(), u"pp"_s, m_key));
        put(path(u"tiny"_s), "123");
        QVERIFY(!ExtractContainer(path(u"tiny"_s), workFolder(), u"pp"_s, m_key));
        QVERIFY(!ExtractContainer(path(u"good"_s), path(u"no/such/folder"_s), u"pp"_s, m_key));
        // A target name containing a slash is refused.
        QVERIFY(!ExtractContainer(path(u"good"_s), workFolder(), u"a/b"_s, m_key));
        // Keys of the wrong form are refused, both for extracting and writing: five digits,
        // fifteen characters with a letter, and sixteen digits.
        QVERIFY(!ExtractContainer(path(u"good"_s), workFolder(), u"pp"_s, "12345"));
        QVERIFY(!writeContainer(path(u"k"_s), "abc", "12345678901234x"));
        QVERIFY(!isValidKey("1234567890123456"));
        QVERIFY(isValidKey(kDefaultKey));
    }

    void shorterPayloadReplacesLongerWorkingCopy()
    {
        QVERIFY(writeContainer(path(u"long"_s), QByteArray(5000, 'L'), m_key));
        QVERIFY(writeContainer(path(u"short"_s), "short", m_key));
        const QString pp = QDir(workFolder()).filePath(u"pp"_s);
        QVERIFY(ExtractContainer(path(u"long"_s), workFolder(), u"pp"_s, m_key));
        QCOMPARE(QFileInfo(pp).size(), 5000);
        // A read-only working copy is replaced all the same.
        QFile::setPermissions(pp, QFile::ReadOwner);
        QVERIFY(ExtractContainer(path(u"short"_s), workFolder(), u"pp"_s, m_key));
        // The 5-byte copy replaces the 5000-byte one completely rather than overwriting only its
        // start.
        QCOMPARE(bytesOf(pp), QByteArray("short"));
    }

    void animationContainerNames()
    {
        // Named by the digest of the character itself, in the animation folder.
        const QString p = animationContainerPath(u"/prog"_s, u"永");
        // The container sits two folders deep under the program folder, and its file name has 32
        // characters.
        QVERIFY(p.startsWith(u"/prog/61524903/c9a4e1f07b3d26a8e5f0b7c3a1d9e462/"_s));
        QCOMPARE(QFileInfo(p).fileName().size(), 32);
        QVERIFY(p != animationContainerPath(u"/prog"_s, u"水"));
    }
};

QTEST_GUILESS_MAIN(TestAssetContainer)
#include "tst_assetcontainer.moc"
