/*
 * Checks the GBK codec in Gbk: lookup of single codes, encoding and decoding in both directions,
 * replacement of what cannot be encoded or decoded, and splitting text into characters.
 */
#include "text/gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGbk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codes_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("code");
        QTest::newRow("ascii") << u"A"_s << 0x41;
        QTest::newRow("hao") << u"好"_s << 0xBAC3;
        QTest::newRow("a-tone") << u"ā"_s << 0xA8A1;
        QTest::newRow("fullwidth comma") << u"，"_s << 0xA3AC;
        QTest::newRow("traditional") << u"說"_s << 0xD566;
        QTest::newRow("not in gbk") << u"ɑ"_s << 0xA8BB;
        QTest::newRow("emoji") << u"😀"_s << -1;
    }
    void codes()
    {
        QFETCH(QString, character);
        QFETCH(int, code);
        // toUcs4 turns a surrogate pair into one code point, so the emoji reaches codeOf as a
        // single value, where -1 means no code.
        QCOMPARE(Gbk::codeOf(character.toUcs4().first()), code);
    }

    void roundTrip()
    {
        const QString text = u"人之初，性本善 abc 123 ǚ"_s;
        const QByteArray bytes = Gbk::encode(text);
        QCOMPARE(bytes.left(2), QByteArray("\xC8\xCB"));
        QCOMPARE(Gbk::decode(bytes), text);
        QVERIFY(Gbk::canEncode(text));
    }

    void unencodableAndInvalid()
    {
        // A character without a code becomes a single '?' in the bytes.
        QCOMPARE(Gbk::encode(u"a😀b"_s), QByteArray("a?b"));
        QVERIFY(!Gbk::canEncode(u"😀"_s));
        // A lone lead byte at the end and a byte pair that is no code are kept visible.
        QCOMPARE(Gbk::decode(QByteArray("a\xBA")), u"a\uFFFD"_s);
        // Two bytes that form no code still decode to two characters, so nothing vanishes.
        QCOMPARE(Gbk::decode(QByteArray("\xFF\xFF")).size(), 2);
    }

    void characterSplit()
    {
        // The emoji counts as one character although it is two UTF-16 units.
        QCOMPARE(Gbk::characters(u"好😀a"_s).size(), 3);
        QCOMPARE(Gbk::firstCharacter(u"😀x"_s).size(), 2);
        QVERIFY(Gbk::firstCharacter(u""_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"
