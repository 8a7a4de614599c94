#include "widgets/windowhelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Placing a window on the screen it is on: after a switch to 800 × 600 the activity windows
// (792 × 602 and larger) must keep their title, 退出全屏 and 返回 on the screen.
class TestWindowHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("reading window") << QSize(792, 602);
        QTest::newRow("writing window") << QSize(803, 600);
        QTest::newRow("small box") << QSize(300, 200);
    }
    void placement()
    {
        QFETCH(QSize, size);
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.resize(size);
        window.move(244, 201); // where it stood on the larger screen
        window.show();
        CentreOnScreenAfterModeSwitch(&window);
        const QRect screen = window.screen()->availableGeometry();
        const QRect placed = window.frameGeometry();
        QVERIFY2(screen.contains(placed.topLeft()), qPrintable(QString::number(placed.top())));
        if (size.width() <= screen.width() && size.height() <= screen.height())
            QCOMPARE(placed.center(), screen.center());
        else
            QVERIFY(qAbs(placed.center().x() - screen.center().x()) <= 6);
    }
};

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
