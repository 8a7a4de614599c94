#include "speech/textdigest.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTextDigest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rfc1321Suite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_s;
        QTest::newRow("a") << u"a"_s << u"0cc175b9c0f1b6a831c399e269772661"_s;
        QTest::newRow("abc") << u"abc"_s << u"900150983cd24fb0d6963f7d28e17f72"_s;
        QTest::newRow("message digest")
            << u"message digest"_s << u"f96b697d7cb7938d525a2f31aaf161d0"_s;
        QTest::newRow("alphabet") << u"abcdefghijklmnopqrstuvwxyz"_s
                                  << u"c3fcd3d76192e4007dfb496cca67e13b"_s;
        QTest::newRow("alphanumeric")
            << u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s
            << u"d174ab98d277d9f5a5611c2c9f419d9f"_s;
        QTest::newRow("digits")
            << u"12345678901234567890123456789012345678901234567890123456789012345678901234567890"_s
            << u"57edf4a22be3c955ac49da2e2107b67a"_s;
    }
    void rfc1321Suite()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(TextDigest(text), digest);
    }

    // Around the block edges (55, 56, 63, 64 bytes) the padding takes a second block.
    void asciiEqualsOrdinaryMd5()
    {
        QByteArray text;
        for (int length = 0; length <= 130; ++length) {
            const QString digest = TextDigest(QString::fromLatin1(text));
            QCOMPARE(digest,
                     QString::fromLatin1(
                         QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex()));
            text.append(char('!' + length % 90));
        }
    }

    void messageLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("head"); // the message's first bytes, 0x80 already OR-ed in
        QTest::addColumn<int>("length"); // the length field, in characters
        // 好 is BA C3: the trail byte, the lead byte, then the sign's ones; n = 1 puts the 0x80
        // on the lead byte, which already has that bit.
        QTest::newRow("hao") << u"好"_s << QByteArray("\xC3\xBA\xFF\xFF\x00", 5) << 1;
        QTest::newRow("ascii first") << u"a好"_s << QByteArray("\x61\xC3\xBA\xFF\x00", 5) << 2;
        // The following character is OR-ed into the ones of the word.
        QTest::newRow("ascii after") << u"好a"_s << QByteArray("\xC3\xFB\xFF\xFF\x00", 5) << 2;
        QTest::newRow("third position") << u"ab好"_s << QByteArray("\x61\x62\xC3\xBA\x00", 5) << 3;
        // At the last byte of a word the lead byte and the ones fall off the word.
        QTest::newRow("fourth position")
            << u"abc好"_s << QByteArray("\x61\x62\x63\xC3\x80\x00", 6) << 4;
        QTest::newRow("second word")
            << u"好好好好好"_s << QByteArray("\xC3\xFB\xFF\xFF\xC3\xBA\xFF\xFF\x00", 9) << 5;
        // ü is A8 B9: a sound key mixing one- and two-byte characters.
        QTest::newRow("lü4") << u"lü4"_s << QByteArray("\x6C\xB9\xBC\xFF\x00", 5) << 3;
        QTest::newRow("no gbk code") << u"😀"_s << QByteArray("?\x80\x00", 3) << 1;
    }
    void messageLayout()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, head);
        QFETCH(int, length);
        const QByteArray message = TextDigestMessage(text);
        QCOMPARE(message.size() % 64, 0);
        QCOMPARE(message.left(head.size()), head);
        const QByteArray rest = message.mid(head.size(), message.size() - 8 - head.size());
        QCOMPARE(rest, QByteArray(rest.size(), '\0'));
        QByteArray lengthField(8, '\0');
        lengthField[0] = char(length * 8);
        QCOMPARE(message.right(8), lengthField);
    }

    // A long mixed text fills 56 bytes with characters and ones: the length must still take a
    // second block and nothing may run into it.
    void blockEdgeWithTwoByteCharacters()
    {
        const QString text = QString(u"好"_s).repeated(55);
        const QByteArray message = TextDigestMessage(text);
        QCOMPARE(message.size(), 64);
        QCOMPARE(message.mid(52, 4), QByteArray("\xC3\xFB\xFF\xFF"));
        QCOMPARE(message.right(8), QByteArray("\xB8\x01\x00\x00\x00\x00\x00\x00", 8));
        QCOMPARE(TextDigestMessage(QString(u"好"_s).repeated(56)).size(), 128);
    }

    // Values checked against an independent MD5 of the messages above; they name the sound
    // files and the stored lock codes, so they must never change.
    void knownDigests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("hao") << u"好"_s << u"38d38b1fbac5b8f0b531cca054652cc7"_s;
        QTest::newRow("hao3") << u"hao3"_s << u"d208bbc20374a75c94a5e208b40c5b38"_s;
        QTest::newRow("lü4") << u"lü4"_s << u"36f0841bbb20ec32cda2698c9c9e350e"_s;
        QTest::newRow("ma alpha") << u"mɑ"_s << u"7e39a115e6dd91200700c8e86b276ecd"_s;
    }
    void knownDigests()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(TextDigest(text), digest);
    }
};

QTEST_GUILESS_MAIN(TestTextDigest)
#include "tst_textdigest.moc"
