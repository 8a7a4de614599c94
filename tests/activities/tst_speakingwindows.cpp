#include "activities/frm_lianxi.h"
#include "activities/frm_shiti1.h"
#include "activities/frm_suanshu.h"
#include "activities/frm_yuedu.h"
#include "language/dictionary.h"
#include "platform/privatetempfolder.h"
#include "quizfixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The activity windows while they speak: a prompt is said once each time the pointer comes over
// a picture, and a window closed in the middle of its speech goes away cleanly while the speech
// is still pending (the sanitizer build runs this too).
class TestSpeakingWindows : public QObject
{
    Q_OBJECT

    struct Rig
    {
        ActivityFixture f;
        Dictionary dictionary;
        PrivateTempFolder temp;
        QTemporaryDir user;
        QPointer<QWidget> window;
        QWidget *back = nullptr; // the picture (or button) that leaves for the main window

        explicit Rig(const QString &kind)
        {
            const bool loaded = f.load({{u"返"_s, u"fǎn"_s}, {u"回"_s, u"huí"_s},
                                        {u"主"_s, u"zhǔ"_s}, {u"画"_s, u"huà"_s},
                                        {u"面"_s, u"miàn"_s}, {u"人"_s, u"rén"_s},
                                        {u"大"_s, u"dà"_s}});
            if (!loaded)
                return;
            // A long pause after each syllable keeps the speech pending while the test acts.
            f.state.settings.syllableGap = 3;
            f.state.currentUser = 0;
            f.state.userFolder = user.path();
            f.state.records.setSets(u"大"_s, u"人"_s);
            f.random.setValues({0.0, 0.0, 0.0, 0.5, 0.9});
            QWidget *w = nullptr;
            if (kind == u"reading") {
                f.state.lessons[0] = {u"人"_s, u"大人大人"_s};
                w = new Frm_yuedu(f.state, f.table, f.words, f.store, f.speaker, f.prompter);
                back = w->findChild<QWidget *>(u"Image3"_s);
            } else if (kind == u"writing") {
                frm_lianxi::Deps deps;
                deps.state = &f.state;
                deps.prompter = &f.prompter;
                deps.output = &f.output;
                deps.store = &f.store;
                deps.speaker = &f.speaker;
                deps.pinyin = &f.table;
                deps.dictionary = &dictionary;
                deps.tempFolder = &temp;
                deps.programFolder = f.dir.path();
                w = new frm_lianxi(deps, {});
                back = w->findChild<QWidget *>(u"Image_fanhui"_s);
            } else if (kind == u"quiz") {
                w = new frm_ShiTi1(f.state, f.table, f.store, f.speaker, f.prompter, f.random);
                back = w->findChild<QWidget *>(u"Image4"_s);
            } else {
                w = new frm_suanshu(f.state, f.speaker, f.random);
                back = w->findChild<QWidget *>(u"Command2"_s);
            }
            // As the main window opens them: deleted once closed.
            w->setAttribute(Qt::WA_DeleteOnClose);
            window = w;
            w->show();
        }
        ~Rig() { delete window.data(); }

        // How often "返回主画面" began.
        int prompts() const { return static_cast<int>(f.heard().count(u"fǎn"_s)); }
        // What Qt sends the picture as the pointer comes over it, moves on it and leaves it.
        void enter() const
        {
            const QPointF at(5, 5);
            QEnterEvent event(at, back->mapTo(back->window(), at), back->mapToGlobal(at));
            QApplication::sendEvent(back, &event);
        }
        void move(int x) const
        {
            const QPointF at(x, 5);
            QMouseEvent event(QEvent::MouseMove, at, back->mapToGlobal(at), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(back, &event);
        }
        void leave() const
        {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(back, &event);
        }
    };

    static void windows()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"reading", "writing", "quiz", "arithmetic"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

private Q_SLOTS:
    // Moving about on a picture says nothing more; leaving and coming back says it again.
    void promptOncePerEntering_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("quiz") << u"quiz"_s;
        QTest::newRow("arithmetic") << u"arithmetic"_s;
    }
    void promptOncePerEntering()
    {
        QFETCH(QString, kind);
        Rig r(kind);
        QVERIFY(r.window && r.back);
        QVERIFY(QTest::qWaitForWindowExposed(r.window));
        QTRY_VERIFY(!r.f.speaker.speaking());
        const int before = r.prompts();
        r.enter();
        QTRY_COMPARE(r.prompts(), before + 1);
        QTRY_VERIFY(!r.f.speaker.speaking());
        for (int x = 6; x < 12; ++x)
            r.move(x);
        QTest::qWait(400);
        QCOMPARE(r.prompts(), before + 1);
        r.leave();
        r.enter();
        QTRY_COMPARE(r.prompts(), before + 2);
    }

    // The pointer comes over the back picture and the child clicks it at once, while "返回主画面"
    // is still being said: the window closes, is deleted, and the rest of the speech is dropped.
    void closingWhileSpeaking_data() { windows(); }
    void closingWhileSpeaking()
    {
        QFETCH(QString, kind);
        Rig r(kind);
        QVERIFY(r.window && r.back);
        QVERIFY(QTest::qWaitForWindowExposed(r.window));
        r.enter();
        QVERIFY(r.f.speaker.speaking());
        QTest::mousePress(r.back, Qt::LeftButton, {}, QPoint(5, 5));
        if (r.window)
            QTest::mouseRelease(r.back, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!r.window);
        QTRY_VERIFY(!r.f.speaker.speaking());
        QVERIFY(r.prompts() <= 1);
    }
};

QTEST_MAIN(TestSpeakingWindows)
#include "tst_speakingwindows.moc"
