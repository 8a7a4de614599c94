/*
 * Drives MousePickup with real controls in a shown window: a QLineEdit, a QCheckBox and two
 * QActions. A FakePickupSource delivers picked text, a ScriptedPrompter answers message boxes, and
 * a PinyinFixture table supplies readings. init() wires the pickup's services: readings come from
 * the table, popupWords is a fixed map, and speak records every request but plays only when the
 * speaker is not busy. speak runs m_duringSpeech once in the middle of a text. The tests check how
 * Text1 is filled and spoken, the frm_show popup's content, placement and closing, captions and
 * colours, the blink timer, and starting and releasing the capture.
 */
#include "core/runstate.h"
#include "doubles/fakepickupsource.h"
#include "doubles/scriptedprompter.h"
#include "pickup/frm_show.h"
#include "pickup/mousepickup.h"
#include "pickup/pickuplayout.h"
#include "pinyinfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

// The main window's pickup with real controls, a capture double, and a speaker stand-in that
// keeps what the speaker of the program does on its surface: a text asked for while another is
// spoken is dropped, and events run in the middle of a text.
class tst_MousePickup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void ignoredWhileStarting();
    void lineEditGoesFirst();
    void ignoredWhileSwitchCleared();
    void popupSwitchOffFillsLineAndSpeaks();
    void popupShowsCharacterReadingsWordsAndText();
    void popupPlacement_data();
    void popupPlacement();
    void latinAfterChineseKeepsCharacterAndWords();
    void secondPickupWhileSpeakingIsShownNotHeard();
    void enterSpeaksTheLine_data();
    void enterSpeaksTheLine();
    void notShownAgain_data();
    void notShownAgain();
    void closingControlsAndFocusLoss_data();
    void closingControlsAndFocusLoss();
    void popupControlsSpeak();
    void switchesCaptionsColoursAndCancel();
    void mShowTogglesPopupSwitch();
    void blinkAndMouseMove();
    void captureLifecycle();

private:
    // QVERIFY returns only from this helper. The fake source refuses delivery when no capture is
    // active, as captureLifecycle shows.
    void deliver(const QString &text, int loc, QPoint at = QPoint(100, 100))
    {
        QVERIFY(m_source);
        QVERIFY(m_source->deliver(at.x(), at.y(), text, loc));
    }
    static QColor backgroundOf(QWidget *w)
    {
        // Samples one painted pixel, 4 pixels in from the right edge at mid-height, so checks see
        // the drawn colour rather than a palette setting.
        return w->grab().toImage().pixelColor(w->width() - 4, w->height() / 2);
    }

    // Members are destroyed in reverse order, but cleanup() resets the pickup, source and window
    // explicitly first.
    std::unique_ptr<PinyinFixture> m_pinyin;
    std::unique_ptr<RunState> m_state;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_text1 = nullptr;
    QCheckBox *m_check = nullptr;
    QAction *m_F03 = nullptr;
    QAction *m_M_show = nullptr;
    std::unique_ptr<MousePickup> m_pickup;
    std::unique_ptr<FakePickupSource> m_source;
    QStringList m_heard; // texts the speaker spoke, in order
    QStringList m_asked; // every text it was asked to speak
    // Runs once inside the next text spoken, e.g. to deliver a second pickup mid-speech.
    std::function<void()> m_duringSpeech;
};

void tst_MousePickup::init()
{
    m_pinyin = std::make_unique<PinyinFixture>();
    QVERIFY(m_pinyin->loaded);
    m_state = std::make_unique<RunState>();
    m_state->settings.pickupDefault = true;
    // An interval of 4 appears as 400 at the source when the default restarts the capture.
    m_state->settings.pickupInterval = 4;
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_text1 = new QLineEdit(m_window.get());
    m_text1->setObjectName(u"Text1"_s);
    m_check = new QCheckBox(m_window.get());
    m_check->setObjectName(u"Check_QUCI"_s);
    // Ticked so pickups are accepted unless a test clears it.
    m_check->setChecked(true);
    layout->addWidget(m_text1);
    layout->addWidget(m_check);
    m_F03 = new QAction(m_window.get());
    m_M_show = new QAction(m_window.get());

    m_heard.clear();
    m_asked.clear();
    m_duringSpeech = nullptr;
    m_source = std::make_unique<FakePickupSource>();
    m_pickup = std::make_unique<MousePickup>(*m_state, *m_source, m_prompter.get());
    m_pickup->attach(m_text1, m_check);
    m_pickup->attachMenuItems(m_F03, m_M_show);
    m_pickup->services.readings = [this](QStringView c) { return m_pinyin->table.AllReadings(c); };
    m_pickup->services.popupWords = [](QStringView c) {
        return c == u"和" ? u"和气和平和好"_s : c == u"字" ? u"字母汉字"_s : QString();
    };
    m_pickup->services.speak = [this](const QString &text) {
        m_asked.append(text);
        // A text asked for while another plays is recorded in m_asked but not heard.
        if (m_state->speechBusy)
            return;
        m_state->speechBusy = true;
        m_heard.append(text);
        // Cleared before the call, so a speak nested inside it does not run it again.
        if (auto during = std::exchange(m_duringSpeech, nullptr))
            during();
        m_state->speechBusy = false;
    };
    // The source sees an interval of 1 for this start, the first entry captureLifecycle expects.
    m_pickup->StartPickupCapture(1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MousePickup::cleanup()
{
    // The pickup goes first, so it never outlives the source it listens to.
    m_pickup.reset();
    m_source.reset();
    m_window.reset();
}

void tst_MousePickup::lineEditGoesFirst()
{
    // At the program's end the main window's controls go before the pickup: the filter sees the
    // line edit's last events while it is being destroyed; a pickup after that is let go.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_text1->setFocus();
    QVERIFY(m_text1->hasFocus());
    // The window and its line edit are destroyed while the pickup lives; text1() must then be null
    // and later pickups ignored.
    m_window.reset();
    m_text1 = nullptr;
    m_check = nullptr;
    QVERIFY(!m_pickup->text1());
    deliver(u"和平"_s, 0);
    QVERIFY(m_heard.isEmpty());
    QVERIFY(!m_pickup->popup());
}

void tst_MousePickup::ignoredWhileStarting()
{
    // While starting, a pickup changes nothing and asks for no speech.
    m_state->starting = true;
    m_text1->setText(u"旧"_s);
    deliver(u"和平"_s, 0);
    QCOMPARE(m_text1->text(), u"旧"_s);
    QVERIFY(!m_pickup->popup());
    QVERIFY(m_asked.isEmpty());
}

void tst_MousePickup::ignoredWhileSwitchCleared()
{
    m_check->setChecked(false);
    m_text1->setText(u"旧"_s);
    deliver(u"和平"_s, 0);
    QCOMPARE(m_text1->text(), u"旧"_s);
    QVERIFY(!m_pickup->popup());
    QVERIFY(m_asked.isEmpty());
}

void tst_MousePickup::popupSwitchOffFillsLineAndSpeaks()
{
    m_state->popupSwitch = false;
    // With the popup off, the whole text fills the line and is spoken, and no popup appears.
    deliver(u"我们学汉字"_s, 4);
    QCOMPARE(m_text1->text(), u"我们学汉字"_s);
    QCOMPARE(m_heard, QStringList {u"我们学汉字"_s});
    QVERIFY(!m_pickup->popup());
}

void tst_MousePickup::popupShowsCharacterReadingsWordsAndText()
{
    bool filling = false;
    // Reads popupFill while the popup is being filled; it is expected true then and false
    // afterwards.
    m_pickup->services.popupWords = [&](QStringView) {
        filling = m_pickup->popupFill();
        return u"和气和平和好"_s;
    };
    deliver(u"世界和平"_s, 2, QPoint(200, 150));
    frm_show *popup = m_pickup->popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->size(), QSize(324, 100));
    // The popup opens 10 pixels right of and below the cursor at (200, 150).
    QCOMPARE(popup->pos(), QPoint(210, 160));
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    // Each reading is preceded by a space, in the table's order for 和.
    QCOMPARE(popup->py->text(), u" hè hé hú huó huò"_s);
    QCOMPARE(popup->zi->text(), u"和"_s);
    QCOMPARE(popup->ci->text(), u"和气和平和好"_s);
    QCOMPARE(popup->ju->text(), u"世界和平"_s);
    QVERIFY(filling);
    QVERIFY(!m_pickup->popupFill());
    QCOMPARE(m_text1->text(), u"世界和平"_s);
    QCOMPARE(m_heard, QStringList {u"世界和平"_s});
    // For a look at the popup: MIROKA_SCREENSHOT_DIR=<folder> keeps a picture of it there.
    const QString shots = qEnvironmentVariable("MIROKA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(popup->grab().save(QDir(shots).filePath(u"frm_show.png"_s)));
}

void tst_MousePickup::popupPlacement_data()
{
    QTest::addColumn<int>("fromRight"); // cursor's distance to the screen's right edge
    QTest::addColumn<int>("fromBottom");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("above");
    QTest::newRow("room everywhere") << 400 << 300 << false << false;
    QTest::newRow("near the right edge") << 300 << 300 << true << false;
    QTest::newRow("near the bottom") << 400 << 90 << false << true;
    QTest::newRow("near the corner") << 20 << 20 << true << true;
}

void tst_MousePickup::popupPlacement()
{
    QFETCH(int, fromRight);
    QFETCH(int, fromBottom);
    QFETCH(bool, left);
    QFETCH(bool, above);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Puts the cursor fromRight pixels from the screen's right edge and fromBottom from its
    // bottom.
    const QPoint at(screen.right() + 1 - fromRight, screen.bottom() + 1 - fromBottom);
    deliver(u"和"_s, 0, at);
    QVERIFY(m_pickup->popup());
    const QPoint pos = m_pickup->popup()->pos();
    // The popup flips left when under 334 pixels (324 wide plus 10) remain, so 300 flips and 400
    // does not. It flips up under 110 (100 high plus 10), so 90 flips and 300 does not.
    QCOMPARE(pos.x(), left ? at.x() - 334 : at.x() + 10);
    QCOMPARE(pos.y(), above ? at.y() - 110 : at.y() + 10);
}

void tst_MousePickup::latinAfterChineseKeepsCharacterAndWords()
{
    deliver(u"和平"_s, 0);
    // At a Latin character, ju takes the new text and py is cleared, while zi and ci keep the last
    // Chinese character's content.
    deliver(u"hello world"_s, 1);
    frm_show *popup = m_pickup->popup();
    QVERIFY(popup);
    QCOMPARE(popup->ju->text(), u"hello world"_s);
    QCOMPARE(popup->py->text(), QString());
    QCOMPARE(popup->zi->text(), u"和"_s);
    QCOMPARE(popup->ci->text(), u"和气和平和好"_s);
    QCOMPARE(m_text1->text(), u"hello world"_s);
    // An index beyond the text is no character either.
    deliver(u"汉字"_s, 7);
    QCOMPARE(popup->ju->text(), u"汉字"_s);
    QCOMPARE(popup->py->text(), QString());
    QCOMPARE(popup->zi->text(), u"和"_s);
    QCOMPARE(m_heard, (QStringList {u"和平"_s, u"hello world"_s, u"汉字"_s}));
}

void tst_MousePickup::secondPickupWhileSpeakingIsShownNotHeard()
{
    // The second pickup arrives while the first text plays; line, popup text, character and
    // position follow it, but its speech is dropped.
    m_duringSpeech = [this] { deliver(u"学汉字"_s, 2, QPoint(300, 300)); };
    deliver(u"和平"_s, 0);
    QCOMPARE(m_text1->text(), u"学汉字"_s);
    QCOMPARE(m_pickup->popup()->ju->text(), u"学汉字"_s);
    QCOMPARE(m_pickup->popup()->zi->text(), u"字"_s);
    QCOMPARE(m_pickup->popup()->pos(), QPoint(310, 310));
    QCOMPARE(m_asked, (QStringList {u"和平"_s, u"学汉字"_s}));
    QCOMPARE(m_heard, QStringList {u"和平"_s});
}

void tst_MousePickup::enterSpeaksTheLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("heard");
    // Return speaks the line even with the switch cleared, leaves the line unchanged, and an empty
    // line says nothing.
    QTest::newRow("empty line") << QString() << true << QStringList();
    QTest::newRow("text") << u"你好"_s << true << QStringList {u"你好"_s};
    QTest::newRow("text, pickup switched off") << u"你好"_s << false << QStringList {u"你好"_s};
}

void tst_MousePickup::enterSpeaksTheLine()
{
    QFETCH(QString, line);
    QFETCH(bool, ticked);
    QFETCH(QStringList, heard);
    m_check->setChecked(ticked);
    m_text1->setText(line);
    m_text1->setFocus();
    QTest::keyClick(m_text1, Qt::Key_Return);
    QCOMPARE(m_heard, heard);
    QCOMPARE(m_text1->text(), line);
}

void tst_MousePickup::notShownAgain_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No changes nothing") << false;
    QTest::newRow("Yes stops later popups") << true;
}

void tst_MousePickup::notShownAgain()
{
    QFETCH(bool, yes);
    deliver(u"和平"_s, 0);
    QPointer<frm_show> popup = m_pickup->popup();
    QVERIFY(popup);
    // Clicking Label2 asks first; a yes also shows an information box and turns popupSwitch off.
    m_prompter->answers = {yes};
    QTest::mouseClick(popup->Label2, Qt::LeftButton);
    QCOMPARE(m_prompter->boxes.size(), yes ? 2 : 1);
    QCOMPARE(m_prompter->boxes.at(0).kind, u"ask"_s);
    QCOMPARE(m_prompter->boxes.at(0).text, u"您确定要关闭显示框吗？"_s);
    QCOMPARE(m_prompter->boxes.at(0).title, u"请选择："_s);
    QVERIFY(popup); // the open popup stays either way
    QVERIFY(popup->isVisible());
    QCOMPARE(m_state->popupSwitch, !yes);
    QCOMPARE(m_M_show->text(), yes ? u"打开拾字显示框"_s : u"关闭拾字显示框"_s);
    if (yes) {
        QCOMPARE(m_prompter->boxes.at(1).text,
                 u"要显示此框，请选择菜单中的【设置->打开拾字显示框】"_s);
        QCOMPARE(m_prompter->boxes.at(1).title, u"重新显示本提示框提醒："_s);
        QCOMPARE(m_prompter->boxes.at(1).icon, Prompter::Icon::Information);
    }
    popup->close();
    // QTRY_VERIFY processes events until the QPointer goes null, so the closed popup must be
    // deleted, not just hidden.
    QTRY_VERIFY(!popup);
    deliver(u"学"_s, 0);
    // The line is filled whichever answer was given.
    QCOMPARE(m_pickup->popup() != nullptr, !yes);
    QCOMPARE(m_text1->text(), u"学"_s);
}

void tst_MousePickup::closingControlsAndFocusLoss_data()
{
    QTest::addColumn<QString>("how");
    // The row names are row labels; the column holds the object names of the popup's child labels,
    // or "focus".
    QTest::newRow("关 闭") << u"Label1"_s;
    QTest::newRow("the picked text") << u"ju"_s;
    QTest::newRow("the background") << u"Image1"_s;
    QTest::newRow("losing the focus") << u"focus"_s;
}

void tst_MousePickup::closingControlsAndFocusLoss()
{
    QFETCH(QString, how);
    deliver(u"和平"_s, 0);
    QPointer<frm_show> popup = m_pickup->popup();
    QVERIFY(popup);
    if (how == u"focus") {
        // The popup must be active first, so activating the main window is a real focus loss.
        QTRY_VERIFY(popup->isActiveWindow());
        m_window->activateWindow();
    } else {
        auto *control = popup->findChild<QLabel *>(how);
        QVERIFY(control);
        // Clicked at (3, 3) to stay inside the small labels.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(3, 3));
    }
    QTRY_VERIFY(!popup); // closed and discarded
    // The next pickup opens a new popup with empty labels: Latin text leaves zi and ci empty.
    deliver(u"abc"_s, 0);
    QVERIFY(m_pickup->popup());
    QCOMPARE(m_pickup->popup()->zi->text(), QString());
    QCOMPARE(m_pickup->popup()->ci->text(), QString());
    QCOMPARE(m_pickup->popup()->ju->text(), u"abc"_s);
}

void tst_MousePickup::popupControlsSpeak()
{
    deliver(u"和平"_s, 0);
    frm_show *popup = m_pickup->popup();
    m_heard.clear();
    QTest::mouseMove(popup->zi, QPoint(10, 10));
    // Two moves make the pointer travel inside zi; hovering the character speaks it.
    QTest::mouseMove(popup->zi, QPoint(20, 20));
    QVERIFY(m_heard.contains(u"和"_s));
    m_heard.clear();
    QTest::mouseClick(popup->ci, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_heard, QStringList {u"和气和平和好"_s});
    QCOMPARE(popup->ci->toolTip(),
             u"单击播放词语；要关闭此框显示，请选择菜单中的【设置->关闭识字显示框】"_s);
    QCOMPARE(popup->ju->toolTip(), u"关闭"_s);
    QCOMPARE(popup->Label1->text(), u"关 闭"_s);
    QCOMPARE(popup->Label2->text(), u"不再显示"_s);
    // Blank labels say nothing.
    m_heard.clear();
    popup->ci->setText(u"  "_s);
    QTest::mouseClick(popup->ci, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(m_heard.isEmpty());
}

void tst_MousePickup::switchesCaptionsColoursAndCancel()
{
    QCOMPARE(m_check->text(), u"鼠标拾字"_s);
    QCOMPARE(m_F03->text(), u"取消鼠标拾字"_s);
    // Clearing the switch cancels speech that is playing, so speechBusy must drop.
    m_state->speechBusy = true;
    m_check->setChecked(false);
    QVERIFY(!m_state->speechBusy);
    QCOMPARE(m_F03->text(), u"【鼠标拾字】"_s);
    // Cleared shows green and ticked shows yellow; the F03 caption adds 取消 only while ticked.
    QCOMPARE(backgroundOf(m_check), QColor(0x00, 0xFF, 0x00));
    m_check->setChecked(true);
    QCOMPARE(m_F03->text(), u"取消【鼠标拾字】"_s);
    QCOMPARE(backgroundOf(m_check), QColor(0xFF, 0xFF, 0x00));

    // F03 from its own caption: off (cancelling the speech), then on again.
    m_state->speechBusy = true;
    // F03 toggles the check box and cancels speech in the same way.
    m_F03->trigger();
    QVERIFY(!m_check->isChecked());
    QVERIFY(!m_state->speechBusy);
    QCOMPARE(m_F03->text(), u"【鼠标拾字】"_s);
    m_F03->trigger();
    QVERIFY(m_check->isChecked());
    QCOMPARE(m_F03->text(), u"取消【鼠标拾字】"_s);
}

void tst_MousePickup::mShowTogglesPopupSwitch()
{
    QCOMPARE(m_M_show->text(), u"关闭拾字显示框"_s);
    deliver(u"和"_s, 0);
    QPointer<frm_show> popup = m_pickup->popup();
    m_M_show->trigger();
    QVERIFY(!m_state->popupSwitch);
    QCOMPARE(m_M_show->text(), u"打开拾字显示框"_s);
    // Turning popupSwitch off leaves an open popup shown; it only stops new ones.
    QVERIFY(popup && popup->isVisible()); // an open popup is not closed by this
    m_M_show->trigger();
    QVERIFY(m_state->popupSwitch);
    QCOMPARE(m_M_show->text(), u"关闭拾字显示框"_s);
}

void tst_MousePickup::blinkAndMouseMove()
{
    QCOMPARE(m_text1->toolTip(), u"这里是鼠标拾到的字，可以复制！"_s);
    // The blink timer runs at 200 ms and is idle until started.
    QCOMPARE(m_pickup->Timer11.interval(), 200);
    QVERIFY(!m_pickup->Timer11.isActive());
    const QColor plain(0xC0, 0xFF, 0xC0), bright(0xFF, 0x33, 0x99);
    QCOMPARE(backgroundOf(m_text1), plain);
    QList<QColor> seen;
    m_pickup->Timer11.start();
    for (int i = 0; i < 4; ++i) {
        // A new spy each round, so wait() waits for the next timeout rather than one already seen.
        QSignalSpy tick(&m_pickup->Timer11, &QTimer::timeout);
        QVERIFY(tick.wait(1000));
        seen.append(backgroundOf(m_text1));
    }
    // Ticks alternate the line's background, starting with the plain colour after the first tick;
    // a mouse move over the line stops the timer and restores plain.
    QCOMPARE(seen, (QList<QColor> {plain, bright, plain, bright}));
    QTest::mouseMove(m_text1, QPoint(5, 5));
    QTest::mouseMove(m_text1, QPoint(8, 6));
    QVERIFY(!m_pickup->Timer11.isActive());
    QCOMPARE(backgroundOf(m_text1), plain);
}

void tst_MousePickup::captureLifecycle()
{
    QCOMPARE(m_source->intervals, QList<int> {1});
    QVERIFY(m_pickup->holdsCapture());
    // The default on: the capture starts again with the user's interval in steps of 100 ms.
    m_check->setChecked(false);
    // With the default on, the switch is ticked and the capture restarted: one release, a second
    // start, and interval 4 sent as 400.
    m_pickup->ApplyPickupDefault();
    QVERIFY(m_check->isChecked());
    QCOMPARE(m_source->starts, 2);
    QCOMPARE(m_source->releases, 1);
    m_pickup->SetPickupInterval(60000);
    m_pickup->SetPickupInterval(0);
    // 60000 reaches the source unchanged, and 0 reaches it as 500.
    QCOMPARE(m_source->intervals, (QList<int> {1, 400, 60000, 500}));
    deliver(u"和"_s, 0);
    QCOMPARE(m_text1->text(), u"和"_s);

    // The default off: the switch is cleared and the capture released; nothing arrives.
    m_state->settings.pickupDefault = false;
    // The default off clears the switch and releases the capture, so the source refuses
    // deliveries.
    m_pickup->ApplyPickupDefault();
    QVERIFY(!m_check->isChecked());
    QCOMPARE(m_F03->text(), u"【鼠标拾字】"_s);
    QVERIFY(!m_pickup->holdsCapture());
    QVERIFY(!m_source->isActive());
    QVERIFY(!m_source->deliver(1, 1, u"学"_s, 0));
    // Ticking the switch again changes captions and colours only.
    m_check->setChecked(true);
    QVERIFY(!m_pickup->holdsCapture());
    m_pickup->SetPickupInterval(100); // nothing held: nothing to do
    m_pickup->ReleasePickupCapture();
    QCOMPARE(m_source->intervals.size(), 4);
    // Neither call reaches the source with nothing held: the intervals stay at four and the
    // releases at two.
    QCOMPARE(m_source->releases, 2);
    // A capture that reports after its release (a late event) is not heard either.
    Q_EMIT m_source->QueryWord(1, 1, u"学"_s, 0);
    QCOMPARE(m_text1->text(), u"和"_s);
}

QTEST_MAIN(tst_MousePickup)
#include "tst_mousepickup.moc"
