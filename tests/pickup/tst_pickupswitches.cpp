/*
 * Checks that PickupSwitches keeps its on/off state in its captions. A click reads the current
 * caption, flips it, and returns the new state. checkChanged also returns what the user interface
 * must do, whether to cancel speech and which background to use. PickupLineBlink alternates
 * between two colours.
 */
#include "pickup/pickupswitches.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_PickupSwitches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkCaptionsAndColours();
    void f03TogglesFromItsCaption();
    void mShowTogglesFromItsCaption();
    void blinkAlternatesFromPlain();
};

void tst_PickupSwitches::checkCaptionsAndColours()
{
    // A new object shows the caption first checked here. Each checkChanged call rewrites it to the
    // caption matching the state passed in.
    PickupSwitches s;
    QCOMPARE(s.F03Caption(), u"取消鼠标拾字"_s);
    auto change = s.checkChanged(false);
    // Switching pickup off also asks for speech to be cancelled; switching it on does not.
    QVERIFY(change.cancelSpeech);
    QCOMPARE(change.background, u"#00FF00"_s);
    QCOMPARE(s.F03Caption(), u"【鼠标拾字】"_s);
    change = s.checkChanged(true);
    QVERIFY(!change.cancelSpeech);
    QCOMPARE(change.background, u"#FFFF00"_s);
    QCOMPARE(s.F03Caption(), u"取消【鼠标拾字】"_s);
}

void tst_PickupSwitches::f03TogglesFromItsCaption()
{
    PickupSwitches s;
    // The caption before any change counts as "on": the first click switches off.
    QCOMPARE(s.F03Click(), false);
    QCOMPARE(s.F03Caption(), u"【鼠标拾字】"_s);
    QCOMPARE(s.F03Click(), true);
    QCOMPARE(s.F03Caption(), u"取消【鼠标拾字】"_s);
    QCOMPARE(s.F03Click(), false);
}

void tst_PickupSwitches::mShowTogglesFromItsCaption()
{
    PickupSwitches s;
    // The pickup display caption starts in the state a click turns off.
    QCOMPARE(s.M_showCaption(), u"关闭拾字显示框"_s);
    QCOMPARE(s.M_showClick(), false);
    QCOMPARE(s.M_showCaption(), u"打开拾字显示框"_s);
    QCOMPARE(s.M_showClick(), true);
    QCOMPARE(s.M_showCaption(), u"关闭拾字显示框"_s);
    // popupSwitchedOff sets the caption to the off state without a click, so the next click turns
    // it on.
    s.popupSwitchedOff();
    QCOMPARE(s.M_showCaption(), u"打开拾字显示框"_s);
    QCOMPARE(s.M_showClick(), true);
}

void tst_PickupSwitches::blinkAlternatesFromPlain()
{
    // The first tick returns the plain colour, and each later tick swaps colours.
    PickupLineBlink blink;
    QCOMPARE(blink.tick(), u"#C0FFC0"_s);
    QCOMPARE(blink.tick(), u"#FF3399"_s);
    QCOMPARE(blink.tick(), u"#C0FFC0"_s);
    QCOMPARE(blink.tick(), u"#FF3399"_s);
}

QTEST_GUILESS_MAIN(tst_PickupSwitches)
#include "tst_pickupswitches.moc"
