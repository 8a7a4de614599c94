#include "clock/d_bao_shi.h"
#include "doubles/fakesoundoutput.h"
#include "testpaths.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_D_bao_shi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startPositions()
    {
        QCOMPARE(D_bao_shi::startPosition(true, QRect(0, 0, 1280, 1024)), QPoint(499, 600));
        QCOMPARE(D_bao_shi::startPosition(false, QRect(0, 0, 1280, 1024)), QPoint(979, 1024));
        // Above a panel at the bottom; on a screen scaled by two (1280 × 1024 pixels).
        QCOMPARE(D_bao_shi::startPosition(false, QRect(0, 0, 1280, 984)), QPoint(979, 984));
        QCOMPARE(D_bao_shi::startPosition(false, QRect(0, 0, 640, 512)), QPoint(339, 512));
    }

    // It slides up in 6-pixel steps until it sits fully in view, refusing to close meanwhile;
    // a close request then makes it slide down and fade until it is gone, ending the alarm.
    void slidesInAndFadesOut()
    {
        FakeSoundOutput sound;
        sound.playMedia(u"/alarm.mp3"_s);
        D_bao_shi window(u"该起床了"_s, u"定时提醒：2024-5-6 8:15:00"_s, QPoint(979, 1024), &sound);
        QCOMPARE(window.nei_rong->text(), u"该起床了"_s);
        QCOMPARE(window.windowTitle(), u"定时提醒：2024-5-6 8:15:00"_s);
        QCOMPARE(window.size(), QSize(300, 120));
        window.show();
        QVERIFY(window.Timer1.isActive());
        QCOMPARE(window.Timer1.interval(), 10);
        QCOMPARE(window.y(), 1024);

        QTest::qWait(30);
        QVERIFY(window.y() < 1024);
        QVERIFY(window.y() > 1024 - 120);
        QVERIFY(!window.close()); // refused while sliding in
        QVERIFY(window.isVisible());
        QVERIFY(!window.Timer2.isActive());

        QTRY_VERIFY_WITH_TIMEOUT(!window.Timer1.isActive(), 3000);
        // Frame and all in view, its bottom right corner at the start's corner.
        const QRect frame = window.frameGeometry();
        QCOMPARE(frame.bottom(), 1023);
        QCOMPARE(frame.right(), 979 + 300 - 1);
        QCOMPARE(sound.media, u"/alarm.mp3"_s);

        QVERIFY(!window.close()); // refused, but now it leaves
        QVERIFY(window.Timer2.isActive());
        QCOMPARE(window.Timer2.interval(), 100);
        QTest::qWait(250);
        QVERIFY(window.y() > 1024 - 120);
        QVERIFY(window.opacitySteps() < 255);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 4000);
        QCOMPARE(window.y(), 1024);
        // A step down per tick (the last one short), the fading all but the last of them.
        const int steps = (frame.height() + 5) / 6;
        QCOMPARE(window.opacitySteps(), 255 - (steps - 1) * 5);
        QVERIFY(sound.media.isEmpty());
        QCOMPARE(sound.callsOf(u"stopMedia"_s).size(), 1);
    }

    void escapeIsACloseRequest()
    {
        D_bao_shi window(u"x"_s, u"y"_s, QPoint(100, 500), nullptr);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Timer1.isActive(), 3000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QVERIFY(window.Timer2.isActive());
    }

    void screenshot()
    {
        D_bao_shi window(u"该起床了"_s, u"定时提醒：2024-5-6 8:15:00"_s, QPoint(0, 0), nullptr);
        window.show();
        const QString path
            = QDir(TestPaths::programDir()).filePath(u"../d_bao_shi.png"_s);
        QVERIFY(window.grab().save(path));
    }
};

QTEST_MAIN(tst_D_bao_shi)
#include "tst_d_bao_shi.moc"
