/*
 * Checks NumberWords, which reads a leading run of ASCII digits whose value lies from 10 to 999 as
 * words built with 十, 百 and 零, and reports how many characters those words cover. An empty
 * expected string means no result, so the text is read digit by digit. Words and covered are
 * compared only when a result is expected.
 */
#include "language/numberwords.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNumberWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberWords_data();
    void numberWords();
};

void TestNumberWords::numberWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words"); // empty: read digit by digit
    // Covered is the number of text characters the words stand for. It is checked only on rows
    // that expect words.
    QTest::addColumn<int>("covered");

    // Tens from 10 to 19 drop the leading 1, so 15 gives 十5, while 20 and above keep it, so 25
    // gives 2十5.
    QTest::newRow("10") << u"10"_s << u"十"_s << 2;
    QTest::newRow("11") << u"11"_s << u"十1"_s << 2;
    QTest::newRow("15") << u"15"_s << u"十5"_s << 2;
    QTest::newRow("19") << u"19"_s << u"十9"_s << 2;
    QTest::newRow("20") << u"20"_s << u"2十"_s << 2;
    QTest::newRow("25") << u"25"_s << u"2十5"_s << 2;
    QTest::newRow("99") << u"99"_s << u"9十9"_s << 2;
    // A zero tens digit before a nonzero unit becomes 零, so 305 gives 3百零5. A trailing zero is
    // dropped, so 320 gives 3百2十 and 100 gives 1百.
    QTest::newRow("100") << u"100"_s << u"1百"_s << 3;
    QTest::newRow("101") << u"101"_s << u"1百零1"_s << 3;
    QTest::newRow("110") << u"110"_s << u"1百1十"_s << 3;
    QTest::newRow("111") << u"111"_s << u"1百1十1"_s << 3;
    QTest::newRow("305") << u"305"_s << u"3百零5"_s << 3;
    QTest::newRow("320") << u"320"_s << u"3百2十"_s << 3;
    QTest::newRow("999") << u"999"_s << u"9百9十9"_s << 3;
    QTest::newRow("single digit") << u"7"_s << QString() << 0;
    QTest::newRow("0") << u"0"_s << QString() << 0;
    QTest::newRow("1000") << u"1000"_s << QString() << 0;
    QTest::newRow("2012") << u"2012"_s << QString() << 0;
    QTest::newRow("05: value 5") << u"05"_s << QString() << 0;
    // Branch by the value, words by the first characters; the fourth digit is left over.
    QTest::newRow("0123") << u"0123"_s << u"0百1十2"_s << 3;
    // The value 10 chooses the two-digit branch, and the first two characters "0" and "0" fill it,
    // giving 0十0 over 2 characters.
    QTest::newRow("0010") << u"0010"_s << u"0十0"_s << 2;
    QTest::newRow("long run of zeros") << u"0000000000000000000012"_s << u"0十0"_s << 2;
    QTest::newRow("huge value") << u"99999999999999999999999"_s << QString() << 0;
    // The run stops at the first non-digit, so only "12" is read.
    QTest::newRow("run ends at a sign") << u"12+30"_s << u"十2"_s << 2;
    QTest::newRow("run ends at 课") << u"15课"_s << u"十5"_s << 2;
    // The run is just "3", whose value is under 10.
    QTest::newRow("decimal point") << u"3.5"_s << QString() << 0;
    QTest::newRow("full-width digits are no digits") << u"１５"_s << QString() << 0;
    QTest::newRow("no digit") << u"课"_s << QString() << 0;
}

void TestNumberWords::numberWords()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(int, covered);
    const auto reading = NumberWords(text);
    // A result on a row with empty words fails here, before any field is compared.
    QCOMPARE(reading.has_value(), !words.isEmpty());
    if (reading) {
        QCOMPARE(reading->words, words);
        QCOMPARE(reading->covered, covered);
    }
}

QTEST_GUILESS_MAIN(TestNumberWords)
#include "tst_numberwords.moc"
