#include "activities/practicelist.h"
#include "core/characterrecords.h"
#include "language/dictionary.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the window shows of the list: the strip before, the current character, the strip after.
struct Shown
{
    QString before;
    QString current;
    QString after;
    bool operator==(const Shown &) const = default;
};
Q_DECLARE_METATYPE(Shown)

namespace QTest {
template<> char *toString(const Shown &s)
{
    return qstrdup(qPrintable(u"[%1|%2|%3]"_s.arg(s.before, s.current, s.after)));
}
} // namespace QTest

namespace {

Shown shown(const PracticeList &list)
{
    return {list.before(), list.current(), list.after()};
}

} // namespace

class TestPracticeList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps through a list of twelve: the strip holds at most seven on each side.
    void steps_data()
    {
        QTest::addColumn<QString>("steps"); // f forward, b back
        QTest::addColumn<int>("position");
        QTest::addColumn<Shown>("expected");
        const QString s = u"一二三四五六七八九十百千"_s;
        QTest::newRow("first") << u""_s << 1 << Shown {QString(), u"一"_s, u"二三四五六七八"_s};
        QTest::newRow("back at the first stays")
            << u"b"_s << 1 << Shown {{}, u"一"_s, u"二三四五六七八"_s};
        QTest::newRow("second") << u"f"_s << 2 << Shown {u"一"_s, u"二"_s, u"三四五六七八九"_s};
        QTest::newRow("ninth: seven before")
            << u"ffffffff"_s << 9 << Shown {u"二三四五六七八"_s, u"九"_s, u"十百千"_s};
        QTest::newRow("last: nothing after")
            << u"fffffffffff"_s << 12 << Shown {u"五六七八九十百"_s, u"千"_s, QString()};
        QTest::newRow("forward at the last stays")
            << u"ffffffffffffff"_s << 12 << Shown {u"五六七八九十百"_s, u"千"_s, QString()};
        QTest::newRow("forth and back")
            << u"fffbb"_s << 2 << Shown {u"一"_s, u"二"_s, u"三四五六七八九"_s};
    }
    void steps()
    {
        QFETCH(QString, steps);
        QFETCH(int, position);
        QFETCH(Shown, expected);
        PracticeList list;
        list.setCharacters(u"一二三四五六七八九十百千"_s);
        for (QChar step : steps)
            step == u'f' ? list.stepForward() : list.stepBack();
        QCOMPARE(list.position(), position);
        QCOMPARE(shown(list), expected);
    }

    // The typed character stands in for the current one until a step or another list.
    void typedCharacter()
    {
        PracticeList list;
        list.setCharacters(u"人大"_s);
        list.setTyped(u"我"_s);
        QCOMPARE(list.templateCharacter(), u"我"_s);
        QCOMPARE(list.current(), u"人"_s);
        QVERIFY(!list.stepBack()); // does not move, yet the typed character goes
        QCOMPARE(list.templateCharacter(), u"人"_s);
        list.setTyped(u"我"_s);
        list.setCharacters(u"天"_s);
        QCOMPARE(list.templateCharacter(), u"天"_s);
    }

    // "我学会了" moves the character to the familiar set; the list is the new set as it now
    // stands, at the same position, so the character that followed is current. On the last
    // character the position stands beyond the end until a step back.
    void learnt_data()
    {
        QTest::addColumn<QString>("newSet");
        QTest::addColumn<int>("forward");
        QTest::addColumn<QString>("familiar");
        QTest::addColumn<QString>("left");
        QTest::addColumn<Shown>("expected");
        QTest::newRow("first") << u"人大小"_s << 0 << u"人"_s << u"大小"_s
                               << Shown {QString(), u"大"_s, u"小"_s};
        QTest::newRow("middle") << u"人大小"_s << 1 << u"大"_s << u"人小"_s
                                << Shown {u"人"_s, u"小"_s, QString()};
        QTest::newRow("last") << u"人大小"_s << 2 << u"小"_s << u"人大"_s
                              << Shown {u"人大"_s, QString(), QString()};
        QTest::newRow("only") << u"人"_s << 0 << u"人"_s << QString() << Shown {};
    }
    void learnt()
    {
        QFETCH(QString, newSet);
        QFETCH(int, forward);
        QFETCH(QString, familiar);
        QFETCH(QString, left);
        QFETCH(Shown, expected);
        CharacterRecords records;
        records.setSets(QString(), newSet);
        PracticeList list;
        list.useNewSet(records);
        for (int i = 0; i < forward; ++i)
            list.stepForward();
        QVERIFY(list.learnt(records));
        QCOMPARE(records.familiar(), familiar);
        QCOMPARE(records.newCharacters(), left);
        QCOMPARE(list.characters(), left);
        QCOMPARE(shown(list), expected);
        if (list.current().isEmpty()) {
            QVERIFY(!list.learnt(records)); // nothing to learn beyond the end
            QVERIFY(!list.stepForward());
            if (!left.isEmpty()) {
                QVERIFY(list.stepBack());
                QCOMPARE(list.current(), left.right(1));
            }
        }
    }

    void emptyNewSet()
    {
        CharacterRecords records;
        records.setSets(u"人大"_s, QString());
        PracticeList list;
        list.useNewSet(records);
        QCOMPARE(shown(list), Shown {});
        QVERIFY(!list.stepForward());
        QVERIFY(!list.stepBack());
        list.useFamiliarSet(records);
        QCOMPARE(shown(list), (Shown {QString(), u"人"_s, u"大"_s}));
    }

    // Stroke counts come from the character table in table order; a count without characters
    // empties the list; a closed dictionary leaves the list as it was.
    void strokeCounts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"index.htm"_s);
        QVERIFY(Dictionary::write(file,
                                  {{u"人"_s, {u"人"_s, 2, u"人"_s, u"w"_s}},
                                   {u"一"_s, {u"一"_s, 1, u"一"_s, u"g"_s}},
                                   {u"丁"_s, {u"一"_s, 2, u"丁"_s, u"s"_s}},
                                   {u"大"_s, {u"大"_s, 3, u"大"_s, u"d"_s}}},
                                  {}));
        Dictionary dictionary;
        PracticeList list;
        list.setCharacters(u"天地"_s);
        QCOMPARE(list.useStrokeCount(dictionary, 2), PracticeList::StrokeResult::NoDatabase);
        QCOMPARE(list.characters(), u"天地"_s);

        QVERIFY(dictionary.open(file));
        list.stepForward();
        QCOMPARE(list.useStrokeCount(dictionary, 2), PracticeList::StrokeResult::Found);
        QCOMPARE(list.characters(), u"人丁"_s);
        QCOMPARE(list.position(), 1);
        QCOMPARE(list.useStrokeCount(dictionary, 31), PracticeList::StrokeResult::NoneFound);
        QCOMPARE(shown(list), Shown {});
        dictionary.close();
    }
};

QTEST_GUILESS_MAIN(TestPracticeList)
#include "tst_practicelist.moc"
