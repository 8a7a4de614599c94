#include "app/striplabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

// The strip shows as many whole characters as fit, from its start or its end; the part shown
// must not depend on how long the rest of the lesson is.
class TestStripLabel : public QObject
{
    Q_OBJECT

    // The longest start (or end) that fits, found by dropping one character at a time.
    static QString oneByOne(const StripLabel &label, QString shown)
    {
        const QFontMetrics metrics(label.font());
        const int room = label.contentsRect().width() - 2 * label.margin();
        const bool fromEnd = label.alignment() & Qt::AlignRight;
        while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room) {
            if (fromEnd)
                shown.remove(0, shown.front().isHighSurrogate() && shown.size() > 1 ? 2 : 1);
            else
                shown.chop(shown.back().isLowSurrogate() && shown.size() > 1 ? 2 : 1);
        }
        return shown;
    }

private Q_SLOTS:
    void showsWholeCharactersFromItsEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromEnd");
        QTest::addColumn<int>("width");
        const QString poem = u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏"_s;
        QTest::newRow("fits whole") << u"天地"_s << false << 200;
        QTest::newRow("start of a poem") << poem << false << 100;
        QTest::newRow("end of a poem") << poem << true << 100;
        QTest::newRow("empty") << QString() << false << 100;
        QTest::newRow("no room") << poem << false << 0;
        QTest::newRow("letters") << u"abcdefghijklmnopqrstuvwxyz0123456789"_s.repeated(3) << true
                                 << 130;
        // Characters beyond the basic plane: never half of one.
        const QString wide = u"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉𠀊𠀋"_s;
        QTest::newRow("surrogate pairs from the start") << wide << false << 70;
        QTest::newRow("surrogate pairs from the end") << wide << true << 70;
        QTest::newRow("a long lesson from the start") << poem.repeated(2000) << false << 150;
        QTest::newRow("a long lesson from the end") << poem.repeated(2000) << true << 150;
    }
    void showsWholeCharactersFromItsEnd()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromEnd);
        QFETCH(int, width);
        StripLabel label;
        QFont font = label.font();
        font.setPixelSize(16);
        label.setFont(font);
        label.setIndent(0);
        label.resize(width, 24);
        label.setAlignment((fromEnd ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        label.setText(text);
        const QString shown = label.shownText();
        // Far more than fits; the reference would take minutes on the whole of a long lesson.
        QCOMPARE(shown, oneByOne(label, fromEnd ? text.right(400) : text.left(400)));
        QVERIFY(fromEnd ? text.endsWith(shown) : text.startsWith(shown));
        if (!shown.isEmpty()) {
            QVERIFY(!(fromEnd ? shown.front().isLowSurrogate() : shown.back().isHighSurrogate()));
        }
    }

    // A one-line lesson of fifty megabytes: the strip still answers (with the same few
    // characters a short lesson would show).
    void hugeLessonIsAnswered()
    {
        StripLabel label;
        label.resize(150, 24);
        label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QString start = u"天地玄黄宇宙洪荒日月盈昃"_s;
        QString huge = start;
        huge.append(QString(25 * 1024 * 1024, u'水'));
        label.setText(huge);
        const QString shown = label.shownText();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, oneByOne(label, start + QString(200, u'水')));
    }
};

QTEST_MAIN(TestStripLabel)
#include "tst_striplabel.moc"
