#include "../language/readingfixture.h"
#include "activities/frm_lianxi.h"
#include "core/runstate.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "language/dictionary.h"
#include "language/pinyintable.h"
#include "platform/privatetempfolder.h"
#include "settings/usersettings.h"
#include "speech/animationview.h"
#include "speech/assetcontainer.h"
#include "speech/soundstore.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 十 as stroke data: the horizontal stroke, then the vertical one (1024 box, y up, top at 900).
const QByteArray kShiStrokes = R"({
  "strokes": ["M 100 400 L 920 400 L 920 340 L 100 340 Z", "M 480 840 L 540 840 L 540 -60 L 480 -60 Z"],
  "medians": [[[110, 370], [910, 370]], [[510, 830], [510, -50]]]
})";

// The pixel of sample digit i of the writing box.
QPoint samplePixel(int i)
{
    return {i / WritingBox::kSamplesPerLine * WritingBox::kSampleStep,
            i % WritingBox::kSamplesPerLine * WritingBox::kSampleStep};
}

} // namespace

class TestFrmLianxi : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    PinyinTable m_table;
    Dictionary m_dictionary;
    QHash<QString, QString> m_readingOfFile;

    // One window over its own run state, with recorded sound and scripted boxes.
    struct Rig
    {
        explicit Rig(TestFrmLianxi &t, const QString &familiar, const QString &fresh,
                     frm_lianxi::Hooks hooks = {})
            : Rig(t, familiar, fresh, std::move(hooks), t.m_program.path(), t.m_table)
        {
        }
        // A window over another program folder and its pinyin table.
        Rig(TestFrmLianxi &t, const QString &familiar, const QString &fresh,
            frm_lianxi::Hooks hooks, const QString &program, const PinyinTable &table)
            : test(t), store(program, output)
        {
            state.users.append({u"乖宝贝"_s, QString()});
            state.currentUser = 0;
            state.userFolder = folder.path();
            state.settings = SettingsRecord::defaults();
            state.settings.syllableGap = 0; // no pause after a syllable: the tests do not wait
            state.saveErrorMessage = u"存不了"_s;
            state.records.setSets(familiar, fresh);
            frm_lianxi::Deps deps;
            deps.state = &state;
            deps.prompter = &prompter;
            deps.output = &output;
            deps.store = &store;
            deps.pinyin = &table;
            deps.dictionary = &t.m_dictionary;
            deps.tempFolder = &temp;
            deps.programFolder = program;
            window = std::make_unique<frm_lianxi>(deps, std::move(hooks), &strokeCheck);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        QStringList heard() const
        {
            QStringList readings;
            for (const auto &call : output.callsOf(u"syllable"_s))
                readings.append(test.m_readingOfFile.value(call.path, u"?"_s));
            return readings;
        }
        // The strip, the current character and the pinyin as one line.
        QString shown() const
        {
            return window->Label5->text() + u'|' + window->Label7->text() + u'|'
                + window->Label6->text() + u' ' + window->py_xs->text();
        }
        QString score() const { return window->Label9[0]->text(); }
        bool animationEmpty() const { return window->animation->isEmpty(); }
        void settle() { QTRY_VERIFY(!window->Timer1.isActive()); }
        // One dot of ink on each sample pixel, each a short stroke of the mouse.
        void dots(const QList<QPoint> &pixels)
        {
            QWidget *box = window->Picture1;
            for (const QPoint &p : pixels) {
                QTest::mousePress(box, Qt::LeftButton, {}, p);
                QTest::mouseMove(box, p + QPoint(2, 0));
                QTest::mouseRelease(box, Qt::LeftButton, {}, p + QPoint(2, 0));
            }
        }
        void stroke(const QList<QPoint> &pixels)
        {
            QWidget *box = window->Picture1;
            QTest::mousePress(box, Qt::LeftButton, {}, pixels.first());
            for (const QPoint &p : pixels)
                QTest::mouseMove(box, p);
            QTest::mouseRelease(box, Qt::LeftButton, {}, pixels.last());
        }
        QList<QPoint> templatePoints(bool on) const
        {
            QList<QPoint> points;
            const QString sample = window->templateSample();
            for (int i = 0; i < sample.size(); ++i) {
                const QPoint p = samplePixel(i);
                if ((sample[i] == u'1') == on && p.x() < WritingBox::kPixels
                    && p.y() < WritingBox::kPixels)
                    points.append(p);
            }
            return points;
        }
        int inkPixels(QRgb colour) const
        {
            const QImage &image = window->box().image();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += (image.pixel(x, y) | 0xFF000000) == (colour | 0xFF000000);
            return count;
        }

        TestFrmLianxi &test;
        QTemporaryDir folder;
        RunState state;
        ScriptedPrompter prompter;
        FakeSoundOutput output;
        SoundStore store;
        PrivateTempFolder temp;
        bool strokeCheck = false;
        std::unique_ptr<frm_lianxi> window;
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        QStringList readings;
        QVERIFY(writeTablesFixture(m_program.path(),
                                   {{u"十"_s, u"shí"_s},
                                    {u"口"_s, u"kǒu"_s},
                                    {u"人"_s, u"rén"_s},
                                    {u"大"_s, u"dà"_s},
                                    {u"我"_s, u"wǒ"_s},
                                    {u"丁"_s, u"dīng"_s}},
                                   {}, &readings));
        QVERIFY(m_table.LoadReadingTable(m_program.path()));
        QVERIFY(m_table.LoadPinyinTable(m_program.path()));
        for (const QString &reading : std::as_const(readings)) {
            const QString path = SoundLibrary::filePath(m_program.path(), SoundKey(reading), false);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            m_readingOfFile.insert(path, reading);
        }
        const QString database = m_program.filePath(u"index.htm"_s);
        QVERIFY(Dictionary::write(database,
                                  {{u"十"_s, {u"十"_s, 2, u"十"_s, u"fgh"_s}},
                                   {u"口"_s, {u"口"_s, 3, u"口"_s, u"kkk"_s}},
                                   {u"人"_s, {u"人"_s, 2, u"人"_s, u"w"_s}},
                                   {u"丁"_s, {u"一"_s, 2, u"丁"_s, u"sgh"_s}}},
                                  {}));
        QVERIFY(m_dictionary.open(database));
        const QString container = AssetContainer::animationContainerPath(m_program.path(), u"十");
        QVERIFY(QDir().mkpath(QFileInfo(container).path()));
        QVERIFY(
            AssetContainer::writeContainer(container, kShiStrokes, AssetContainer::kDefaultKey));
    }

    // Opening shows the first new character and, 10 ms later, its template and syllable.
    void opensOnTheNewSet()
    {
        Rig r(*this, u"大"_s, u"十口人"_s);
        QCOMPARE(r.window->windowTitle(), u"练习"_s);
        QCOMPARE(r.window->size(), QSize(803, 600));
        QCOMPARE(r.window->Picture1->size(), QSize(241, 241));
        QCOMPARE(r.window->Lab_user->text(), u"乖宝贝-练习"_s);
        QCOMPARE(r.shown(), u"|十|口人 shí"_s);
        QVERIFY(r.window->Command6->isHidden());
        QVERIFY(r.window->Command4->isEnabled() && r.window->Command5->isEnabled());
        QCOMPARE(r.window->Com_bihua->count(), 31);
        QCOMPARE(r.window->Com_bihua->itemText(30), u"31画的汉字"_s);
        QCOMPARE(r.window->Com_bihua->placeholderText(), u"按笔画学习"_s);
        QCOMPARE(r.window->templateFont().family(), u"楷体_GB2312"_s);
        r.settle();
        QVERIFY(r.templatePoints(true).size() >= 8);
        QCOMPARE(r.heard(), QStringList({u"shí"_s}));
        QVERIFY(!r.animationEmpty());
    }

    // A tracing is scored a quiet second after the pen lifts, through real mouse events.
    void tracing_data()
    {
        QTest::addColumn<QString>("ink");
        QTest::addColumn<QString>("score");
        QTest::newRow("every template point") << u"all"_s << u"100分,过关了!"_s;
        QTest::newRow("ink only outside") << u"outside"_s << u"0分,没过关!"_s;
    }
    void tracing()
    {
        QFETCH(QString, ink);
        QFETCH(QString, score);
        Rig r(*this, QString(), u"十"_s);
        r.settle();
        QSignalSpy written(r.window.get(), &frm_lianxi::characterWritten);
        const QList<QPoint> inside = r.templatePoints(true);
        QWidget *box = r.window->Picture1;
        QTest::mousePress(box, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(r.score(), u"写字中…"_s);
        QVERIFY(r.window->penDown());
        QTest::mouseRelease(box, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(r.score(), u"打分中…"_s);
        r.dots(ink == u"all" ? inside : r.templatePoints(false).mid(0, 5));
        QVERIFY(r.inkPixels(0xFF000000) > 0);
        QCOMPARE(r.window->Label9[1]->text(), u"打分中…"_s);
        QTRY_COMPARE_WITH_TIMEOUT(r.score(), score, 3000);
        QCOMPARE(r.window->Label9[1]->text(), score);
        const bool passed = score.contains(u"过关了");
        QVERIFY(r.window->Label9[1]->styleSheet().contains(passed ? u"#ffff00"_s : u"#cccccc"_s));
        // The first score of a showing is the one the child's memory gets.
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0][0].toString(), u"十"_s);
        QCOMPARE(written[0][1].value<frm_lianxi::Written>(),
                 passed ? frm_lianxi::Written::Passed : frm_lianxi::Written::Failed);
        if (passed) {
            QVERIFY(!r.window->Timer1.isActive());
            QCOMPARE(r.heard().size(), 1);
        } else {
            // A failed tracing is wiped: the template again, and the syllable once more.
            QTRY_COMPARE(r.heard(), QStringList({u"shí"_s, u"shí"_s}));
            QCOMPARE(r.inkPixels(0xFF000000), 0);
            QCOMPARE(r.templatePoints(true), inside);
        }
    }

    // What belongs to the previous character goes when the next one shows: its score, and the
    // character typed into 请输入 when a stroke-count list is chosen.
    void nextCharacterStartsClean()
    {
        Rig r(*this, QString(), u"十口"_s);
        r.settle();
        QWidget *box = r.window->Picture1;
        QTest::mousePress(box, Qt::LeftButton, {}, {5, 5});
        QTest::mouseRelease(box, Qt::LeftButton, {}, {5, 5});
        r.dots(r.templatePoints(false).mid(0, 5));
        QTRY_COMPARE_WITH_TIMEOUT(r.score(), u"0分,没过关!"_s, 3000);
        r.window->Command9->click();
        QVERIFY2(r.shown().startsWith(u"十|口|"_s), qPrintable(r.shown()));
        QCOMPARE(r.score(), QString());
        QCOMPARE(r.window->Label9[1]->text(), QString());

        r.window->zi_in->setText(u"水"_s);
        r.window->Com_bihua->setCurrentIndex(1);
        Q_EMIT r.window->Com_bihua->activated(1);
        QCOMPARE(r.window->zi_in->text(), QString());
    }

    // A new stroke within the quiet second cancels the pending score; blank writing has none.
    void noScoreWhileWritingOrInBlankWriting()
    {
        Rig r(*this, QString(), u"十"_s);
        r.settle();
        const QList<QPoint> inside = r.templatePoints(true);
        r.dots(inside.mid(0, inside.size() - 1));
        QTest::mousePress(r.window->Picture1, Qt::LeftButton, {}, inside.last());
        QTest::qWait(1200);
        QCOMPARE(r.score(), u"写字中…"_s);
        QTest::mouseMove(r.window->Picture1, inside.last() + QPoint(2, 0));
        QTest::mouseRelease(r.window->Picture1, Qt::LeftButton, {}, inside.last() + QPoint(2, 0));
        QTRY_COMPARE_WITH_TIMEOUT(r.score(), u"100分,过关了!"_s, 3000);

        r.window->Command2->click(); // 默写: the empty grid
        QCOMPARE(r.inkPixels(WritingBox::kTemplateColour), 0);
        QVERIFY(r.inkPixels(WritingBox::kCrossColour) > 0);
        QCOMPARE(r.score(), QString());
        r.dots(inside);
        QCOMPARE(r.score(), QString());
        QTest::qWait(1300);
        QCOMPARE(r.score(), QString());
        QVERIFY(r.inkPixels(0xFF000000) > 0);

        r.window->Command1->click(); // 描红: the template again
        r.settle();
        QCOMPARE(r.templatePoints(true), inside);
        QCOMPARE(r.inkPixels(0xFF000000), 0);
    }

    // After a change of pen colour the earlier ink no longer counts.
    void penColour()
    {
        Rig r(*this, QString(), u"十"_s);
        r.settle();
        const QList<QPoint> inside = r.templatePoints(true);
        r.prompter.colours = {std::nullopt, 0x0000FF};
        r.window->Command3->click(); // cancelled: still black
        QCOMPARE(r.window->penColour(), QColor(Qt::black));
        r.dots(inside);
        r.window->Command3->click();
        QCOMPARE(r.window->penColour(), QColor(Qt::blue));
        QCOMPARE(r.prompter.boxes.size(), 2);
        QCOMPARE(r.prompter.boxes.first().kind, u"colour"_s);
        r.dots({inside.first()});
        QTRY_COMPARE_WITH_TIMEOUT(r.score(), u"0分,没过关!"_s, 3000);
    }

    // The lists: the new set, the familiar set, stepping, and "我学会了" on the last character.
    void lists()
    {
        Rig r(*this, u"大"_s, u"十口人"_s);
        r.settle();
        r.window->Command4->click(); // 熟字
        QCOMPARE(r.shown(), u"|大| dà"_s);
        QVERIFY(r.window->Command6->isHidden());
        QVERIFY(!r.window->Command4->isEnabled() && r.window->Command5->isEnabled());
        r.settle();
        r.window->Command5->click(); // 生字
        QCOMPARE(r.shown(), u"|十|口人 shí"_s);
        QVERIFY(!r.window->Command6->isHidden());
        QVERIFY(r.window->Command4->isEnabled() && !r.window->Command5->isEnabled());
        r.settle();
        r.window->Command8->click(); // at the first: nothing
        QVERIFY(!r.window->Timer1.isActive());
        for (int i = 0; i < 3; ++i) { // the third one, at the last: nothing
            r.window->Command9->click();
            r.settle();
        }
        QCOMPARE(r.shown(), u"十口|人| rén"_s);
        QCOMPARE(r.heard(), (QStringList {u"shí"_s, u"dà"_s, u"shí"_s, u"kǒu"_s, u"rén"_s}));

        r.window->Command6->click(); // 我学会了 on the last character
        QCOMPARE(r.output.callsOf(u"tone"_s).size(), 1);
        QCOMPARE(r.state.records.familiar(), u"大人"_s);
        QCOMPARE(r.state.records.newCharacters(), u"十口"_s);
        QCOMPARE(r.shown(), u"十口|| "_s);
        QVERIFY(!r.window->Timer1.isActive()); // nothing drawn, nothing played
        r.window->Command6->click(); // beeps, and nothing else
        QCOMPARE(r.output.callsOf(u"tone"_s).size(), 2);
        QCOMPARE(r.state.records.newCharacters(), u"十口"_s);
        r.window->Command8->click();
        QCOMPARE(r.shown(), u"十|口| kǒu"_s);
        r.settle();
        QCOMPARE(r.heard().last(), u"kǒu"_s);
    }

    void emptyNewSet()
    {
        Rig r(*this, u"大"_s, QString());
        QCOMPARE(r.shown(), u"|| "_s);
        QTest::qWait(50);
        QVERIFY(r.heard().isEmpty());
        QVERIFY(r.animationEmpty());
        QVERIFY(r.window->templateSample().isEmpty() || !r.window->templateSample().contains(u'1'));
    }

    void strokeCounts()
    {
        Rig r(*this, u"大"_s, u"口"_s);
        r.settle();
        r.window->Command4->click();
        r.settle();
        Q_EMIT r.window->Com_bihua->activated(1); // 2画的汉字
        QCOMPARE(r.shown(), u"|十|人丁 shí"_s);
        QVERIFY(!r.window->Command6->isHidden());
        QVERIFY(r.window->Command4->isEnabled() && r.window->Command5->isEnabled());
        QVERIFY(r.prompter.boxes.isEmpty());
        r.settle();
        Q_EMIT r.window->Com_bihua->activated(30); // 31画的汉字: none
        QCOMPARE(r.prompter.texts(), QStringList({u"没有找到!"_s}));
        QCOMPARE(r.shown(), u"|| "_s);
        QVERIFY(r.window->practiceList().characters().isEmpty());
        QVERIFY(r.window->Com_bihua->isEnabled());
    }

    // A typed character is practised in place of the list's; a step goes back to the list.
    void typedCharacter()
    {
        Rig r(*this, QString(), u"十口"_s);
        r.settle();
        const QList<QPoint> shi = r.templatePoints(true);
        r.window->zi_in->setText(u"我"_s);
        QCOMPARE(r.window->py_xs->text(), u"wǒ"_s);
        QCOMPARE(r.window->Label7->text(), u"十"_s);
        QCOMPARE(r.heard().last(), u"wǒ"_s);
        QVERIFY(r.templatePoints(true) != shi);
        r.window->Command1->click(); // the template stays the typed character's
        r.settle();
        QCOMPARE(r.heard().last(), u"wǒ"_s);
        QVERIFY(r.templatePoints(true) != shi);
        r.window->Command9->click();
        QCOMPARE(r.shown(), u"十|口| kǒu"_s);
        r.settle();
        QCOMPARE(r.window->practiceList().typed(), QString());
    }

    // The template font cycles 楷体 → 黑体 → 宋体 → 楷体; a font that cannot be set opens the
    // settings on its font tab and keeps the font.
    void fontCycle()
    {
        QList<int> settingsTabs;
        bool heiAvailable = true;
        frm_lianxi::Hooks hooks;
        hooks.fontAvailable = [&](const QFont &f) { return heiAvailable || f.family() != u"黑体"; };
        hooks.openSettings = [&](int tab) { settingsTabs.append(tab); };
        Rig r(*this, QString(), u"十"_s, hooks);
        r.settle();
        QStringList fonts;
        for (int i = 0; i < 3; ++i) {
            r.window->Command7->click();
            r.settle();
            fonts.append(r.window->templateFont().family());
        }
        QCOMPARE(fonts, QStringList({u"黑体"_s, u"宋体"_s, u"楷体_GB2312"_s}));
        QCOMPARE(r.heard().size(), 7); // each click: once before, once with the new template
        heiAvailable = false;
        r.window->Command7->click();
        r.settle();
        QCOMPARE(r.window->templateFont().family(), u"楷体_GB2312"_s);
        QCOMPARE(settingsTabs, QList<int>({1}));
    }

    // The parent's stroke check: a wrong stroke is shown with the right one, then wiped.
    void strokeCheck()
    {
        bool parent = false;
        frm_lianxi::Hooks hooks;
        hooks.verifyParent = [&](std::function<void(bool)> answer) { answer(parent); };
        Rig r(*this, QString(), u"十"_s, hooks);
        r.settle();
        r.window->Check_bishun->click(); // not the parent: stays off
        QVERIFY(!r.window->Check_bishun->isChecked() && !r.window->strokeCheckOn());
        parent = true;
        r.window->Check_bishun->click();
        QVERIFY(r.window->strokeCheckOn() && r.strokeCheck);
        QCOMPARE(r.window->strokeCheck().medians().size(), 2);

        // The strokes of the data in pixels: y = (900 − data y) × 240 ÷ 1024.
        const QPoint top(120, 18), bottom(120, 222), left(28, 124), right(212, 124);
        r.stroke({top, {120, 120}, bottom}); // the vertical stroke first: wrong
        QCOMPARE(r.score(), u"这一笔不对,看一看!"_s);
        QVERIFY(r.inkPixels(frm_lianxi::kHintColour) > 0);
        QVERIFY(r.window->Timer_hint.isActive() && !r.window->Timer2.isActive());
        QTRY_VERIFY(!r.window->Timer_hint.isActive());
        QCOMPARE(r.inkPixels(0xFF000000), 0); // wiped
        QCOMPARE(r.inkPixels(frm_lianxi::kHintColour), 0);

        r.stroke({left, {120, 124}, right});
        QCOMPARE(r.score(), u"打分中…"_s);
        r.stroke({top, {120, 120}, bottom});
        QCOMPARE(r.window->strokeCheck().next(), 2);
        QVERIFY(r.window->Timer2.isActive());
        r.stroke({left, right}); // one stroke too many
        QCOMPARE(r.score(), u"这个字已经写完了!"_s);
    }

    // Closing writes the sets; a folder that cannot be written gives the save error message.
    void closingSaves()
    {
        Rig r(*this, u"大"_s, u"十"_s);
        r.window->close();
        QFile f(QDir(r.state.userFolder).filePath(u"生字表.txt"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xb4\xf3$\xca\xae\r\n"));
        QVERIFY(r.prompter.boxes.isEmpty());

        Rig broken(*this, u"大"_s, u"十"_s);
        broken.state.userFolder = broken.folder.filePath(u"missing/folder"_s);
        broken.window->close();
        QCOMPARE(broken.prompter.texts(), QStringList({u"存不了"_s}));
    }

    // On the generated data: the strokes of each character's animation lie on its grey template,
    // and writing along them in order passes the stroke check. The score of such a tracing is
    // reported, not checked: a pen along the middle of thick strokes leaves sample points bare.
    // MIROKA_SHOW_MEDIANS=1 writes each template with the strokes over it, to look at.
    void realCharacters()
    {
        const QString program = TestPaths::programDir();
        PinyinTable table;
        if (!QFileInfo::exists(AssetContainer::animationFolder(program))
            || !table.LoadReadingTable(program) || !table.LoadPinyinTable(program))
            QSKIP("no generated data: run scripts/data.sh");
        const QString characters = u"十大人口我学写字"_s;
        bool parent = true;
        frm_lianxi::Hooks hooks;
        hooks.verifyParent = [&](std::function<void(bool)> answer) { answer(parent); };
        Rig r(*this, QString(), characters, std::move(hooks), program, table);
        r.window->Check_bishun->click();
        QVERIFY(r.window->strokeCheckOn());
        for (int i = 0; i < characters.size(); ++i) {
            if (i > 0)
                r.window->Command9->click();
            r.settle();
            const QString character = characters.mid(i, 1);
            const QList<QPolygonF> medians = r.window->strokeCheck().medians();
            QVERIFY2(!medians.isEmpty(), qPrintable(character));
            // How much of the strokes' middle lines lies on the template's grey (within 4
            // pixels: the middle lines run out to the very tips of the strokes).
            const QImage &image = r.window->box().image();
            auto nearGrey = [&](QPoint p) {
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        if (image.valid(p + QPoint(dx, dy))
                            && (image.pixel(p + QPoint(dx, dy)) | 0xFF000000)
                                == WritingBox::kTemplateColour)
                            return true;
                return false;
            };
            int onGrey = 0;
            int points = 0;
            for (const QPolygonF &median : medians) {
                for (const QPointF &unit : median) {
                    ++points;
                    onGrey += nearGrey(WritingBox::toPixels(unit).toPoint());
                }
            }
            if (qEnvironmentVariableIsSet("MIROKA_SHOW_MEDIANS")) {
                QImage overlay = r.window->box().image();
                QPainter painter(&overlay);
                painter.setPen(QPen(Qt::red, 2));
                for (const QPolygonF &median : medians) {
                    QPolygonF pixels;
                    for (const QPointF &unit : median)
                        pixels.append(WritingBox::toPixels(unit));
                    painter.drawPolyline(pixels);
                }
                painter.end();
                overlay.save(QDir::current().filePath(u"medians-%1.png"_s.arg(i)));
            }
            for (const QPolygonF &median : medians) {
                QList<QPoint> pixels;
                for (const QPointF &unit : median)
                    pixels.append(WritingBox::toPixels(unit).toPoint());
                r.stroke(pixels);
                QVERIFY2(r.score() != frm_lianxi::kWrongStroke, qPrintable(character));
            }
            QVERIFY(r.window->strokeCheck().complete());
            QTRY_VERIFY_WITH_TIMEOUT(!r.score().endsWith(u'…'), 3000);
            qInfo("%s: %d of %d median points on the template, traced along the strokes: %s",
                  qPrintable(character), onGrey, points, qPrintable(r.score()));
            QVERIFY2(onGrey * 10 >= points * 9, qPrintable(character));
            r.settle();
        }
        r.window->animation->showAt(r.window->animation->totalMs());
        QVERIFY(r.window->grab().save(QDir::current().filePath(u"frm_lianxi-real.png"_s)));
    }

    // A picture of the grid with its template and a child's half tracing, to look at.
    void screenshot()
    {
        Rig r(*this, u"大"_s, u"十口人我丁"_s);
        r.window->Command9->click();
        r.window->Command9->click();
        r.window->Command9->click();
        r.settle();
        const QList<QPoint> inside = r.templatePoints(true);
        r.stroke({{40, 60}, {120, 50}, {200, 70}});
        r.stroke({{110, 20}, {100, 120}, {60, 200}});
        r.dots(inside.mid(0, inside.size() / 2));
        const QString path = QDir::current().filePath(u"frm_lianxi.png"_s);
        QVERIFY(r.window->grab().save(path));
        QTRY_VERIFY_WITH_TIMEOUT(!r.score().endsWith(u'…'), 3000);
        QVERIFY(r.window->grab().save(QDir::current().filePath(u"frm_lianxi-scored.png"_s)));
        qInfo("screenshots: %s and frm_lianxi-scored.png", qPrintable(path));
    }
};

QTEST_MAIN(TestFrmLianxi)
#include "tst_frm_lianxi.moc"
