/*
 * Tests of the main frame's menus and buttons, each on a fresh FrameFixture that holds the window,
 * frame, run state, scripted prompter, browser, network, skins and program folder. Windows are
 * registered with setWindow as factories. ProbeDialog logs "shown" and closes itself, so a menu
 * item that opens a modal window returns without user input. Other tests read a modal window
 * through a zero-delay timer queued before the trigger. Checks cover captions and bar order, the
 * parent code gate, stopping or aborting speech before a window opens, the about box, the toggles,
 * exit handling, skin paths, help lookup and loading page addresses from a file.
 */
#include "app/frmabout.h"
#include "app/mainmenu.h"
#include "app/pageaddresses.h"
#include "framefixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A window the menus open: it records that it was shown, then closes itself.
class ProbeDialog : public QDialog
{
public:
    // The log is held by reference and must outlive the dialog; each test keeps it as a local.
    ProbeDialog(QStringList &log, QWidget *parent) : QDialog(parent), m_log(log) { }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        m_log.append(u"shown"_s);
        // The reject is queued, so it runs once the dialog's event loop is running, after "shown"
        // is logged.
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    QStringList &m_log;
};

// Looks up an action by objectName anywhere below root; returns null when none matches, hence the
// QVERIFY2 in captions.
QAction *action(QObject *root, const QString &name)
{
    return root->findChild<QAction *>(name);
}

} // namespace

class TestMainMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an action's objectName with its caption; "&" marks a mnemonic.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QList<QPair<const char16_t *, const char16_t *>> rows = {
            {u"M_guanli", u"设置(&m)"},     {u"M_setup", u"★默认设置"},
            {u"M_add_ziku", u"增加字库表"}, {u"M_add_duo", u"增加多音字"},
            {u"M_baogao", u"学习报告"},     {u"M_pifu", u"关闭主题"},
            {u"M_show", u"关闭拾字显示框"}, {u"M_yuedu", u"阅读"},
            {u"M_lianxi", u"练习"},         {u"M_shiti", u"试题"},
            {u"M_suanshu", u"算术"},        {u"M_help", u"帮助"},
            {u"M_jianyi", u"建议"},         {u"M_help_01", u"使用帮助"},
            {u"M_guanwang", u"更多软件"},   {u"M_guanyu", u"关于版本"},
            {u"M_yincang", u"隐藏(&F2)"},   {u"M_quan", u"全屏"},
            {u"M_3d", u"3D城市地图"},
        };
        for (const auto &[name, caption] : rows)
            QTest::newRow(QString::fromUtf16(name).toUtf8().constData())
                << QString::fromUtf16(name) << QString::fromUtf16(caption);
    }
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        FrameFixture f;
        QAction *item = action(f.window->menuBar(), name);
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->text(), caption);
    }

    // Only top-level bar items are listed; M_0001 is a separator, and the help menu opens with
    // separator q11.
    void barOrderAndSeparators()
    {
        FrameFixture f;
        QStringList names;
        for (QAction *a : f.frame->menu()->barItems())
            names.append(a->objectName());
        QCOMPARE(
            names,
            QStringList({u"M_guanli"_s, u"M_yuedu"_s, u"M_lianxi"_s, u"M_shiti"_s, u"M_suanshu"_s,
                         u"M_help"_s, u"M_yincang"_s, u"M_quan"_s, u"M_3d"_s}));
        QVERIFY(f.frame->menu()->M_0001->isSeparator());
        QCOMPARE(f.frame->menu()->M_help->actions().first(), f.frame->menu()->q11);
        QVERIFY(f.frame->menu()->q11->isSeparator());
    }

    void parentCodeGate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("settings") << u"M_setup"_s << QString::fromUtf16(MainFrame::kSettingsWindow);
        QTest::newRow("lessons") << u"M_add_ziku"_s << QString::fromUtf16(MainFrame::kLessonEditor);
        QTest::newRow("polyphonic")
            << u"M_add_duo"_s << QString::fromUtf16(MainFrame::kPolyphonicEditor);
        QTest::newRow("report") << u"M_baogao"_s << QString::fromUtf16(MainFrame::kReportWindow);
    }
    // askParentCode is replaced by a prompter question. The scripted inputs are a wrong code, then
    // 1234, and only 1234 sets parentVerified. done runs either way, so the frame decides from
    // parentVerified. Three triggers give nothing, one window, then a second window with no
    // question: two boxes in all.
    void parentCodeGate()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        FrameFixture f;
        QStringList log;
        f.frame->setWindow(window, [&](QWidget *parent) { return new ProbeDialog(log, parent); });
        f.frame->askParentCode = [&](std::function<void()> done) {
            f.prompter.input(u"code"_s, QString(), QString(), true, nullptr,
                             [&, done](std::optional<QString> code) {
                                 if (code && *code == u"1234")
                                     f.state.parentVerified = true;
                                 done();
                             });
        };
        f.prompter.inputs = {u"9999"_s, u"1234"_s};
        QAction *a = action(f.window->menuBar(), item);

        a->trigger(); // wrong code: nothing opens
        QCOMPARE(log, QStringList());
        a->trigger(); // right code
        QCOMPARE(log, QStringList({u"shown"_s}));
        a->trigger(); // verified for the rest of the run: no more question
        QCOMPARE(log.size(), 2);
        QCOMPARE(f.prompter.boxes.size(), 2);
    }

    // With the fixture's default gate, M_setup opens the settings window on the first trigger.
    void guardedWindowsOpenDirectlyWithoutTheLock()
    {
        FrameFixture f;
        QStringList log;
        f.frame->setWindow(QString::fromUtf16(MainFrame::kSettingsWindow),
                           [&](QWidget *parent) { return new ProbeDialog(log, parent); });
        f.frame->menu()->M_setup->trigger();
        QCOMPARE(log, QStringList({u"shown"_s}));
    }

    // The lesson editor is registered by the fixture; the queued timer reads the class name of the
    // active modal window and closes it, so the trigger returns.
    void lessonEditorOpens()
    {
        FrameFixture f;
        QVERIFY(f.frame->hasWindow(QString::fromUtf16(MainFrame::kLessonEditor)));
        QString title;
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                title = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        f.frame->menu()->M_add_ziku->trigger();
        QTRY_VERIFY(!title.isEmpty());
        QCOMPARE(title, u"Di_ziku"_s);
    }

    // stopAutoPlayRequested must come before the practice window is built and shown.
    void showDialogStopsAutoPlayFirst()
    {
        FrameFixture f;
        QStringList log;
        QObject::connect(f.frame.get(), &MainFrame::stopAutoPlayRequested,
                         [&] { log.append(u"stop"_s); });
        f.frame->setWindow(QString::fromUtf16(MainFrame::kPracticeWindow),
                           [&](QWidget *parent) { return new ProbeDialog(log, parent); });
        f.frame->menu()->M_lianxi->trigger();
        QCOMPARE(log, QStringList({u"stop"_s, u"shown"_s}));
    }

    void activityItemsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("reading") << u"M_yuedu"_s << QString::fromUtf16(MainFrame::kReadingWindow);
        QTest::newRow("practice") << u"M_lianxi"_s
                                  << QString::fromUtf16(MainFrame::kPracticeWindow);
        QTest::newRow("quiz") << u"M_shiti"_s << QString::fromUtf16(MainFrame::kQuizWindow);
        QTest::newRow("arithmetic")
            << u"M_suanshu"_s << QString::fromUtf16(MainFrame::kArithmeticWindow);
    }
    // Before its window is registered, triggering the item shows nothing; after setWindow, one
    // trigger shows it once.
    void activityItemsOpenTheirWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        FrameFixture f;
        QStringList log;
        action(f.window->menuBar(), item)->trigger(); // not there yet: nothing happens
        QCOMPARE(log, QStringList());
        f.frame->setWindow(window, [&](QWidget *parent) { return new ProbeDialog(log, parent); });
        action(f.window->menuBar(), item)->trigger();
        QCOMPARE(log, QStringList({u"shown"_s}));
    }

    // The reading window takes the speech over before it opens: the text being spoken stops.
    void readingAbortsSpeechBeforeItOpens()
    {
        // The factory records the sound owner at build time, so Abort there means it was set
        // before the window was created.
        FrameFixture f;
        SoundOwner seen = SoundOwner::None;
        f.state.soundOwner = SoundOwner::MainAutoPlay;
        f.frame->menu()->M_yuedu->trigger(); // no reading window: the owner stays
        QCOMPARE(f.state.soundOwner, SoundOwner::MainAutoPlay);
        QStringList log;
        f.frame->setWindow(QString::fromUtf16(MainFrame::kReadingWindow), [&](QWidget *parent) {
            seen = f.state.soundOwner;
            return new ProbeDialog(log, parent);
        });
        f.frame->menu()->M_yuedu->trigger();
        QCOMPARE(seen, SoundOwner::Abort);
    }

    // The about box is modal; the queued timer reads its texts, clicks the close button and
    // records whether the box is hidden afterwards.
    void aboutBox()
    {
        FrameFixture f;
        QString caption, title, button;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
            if (!about)
                return;
            caption = about->windowTitle();
            title = about->lblTitle->text();
            button = about->Command1->text();
            QTest::mouseClick(about->Command1, Qt::LeftButton);
            closed = !about->isVisible();
        });
        f.frame->menu()->M_guanyu->trigger();
        QTRY_VERIFY(!caption.isEmpty());
        QCOMPARE(caption, u"关于 Miroka2.1.652"_s);
        QCOMPARE(title, u"Miroka2.1.652"_s);
        QCOMPARE(button, u"关 闭"_s);
        QVERIFY(closed);
    }

    // Each trigger flips popupSwitch and sets the caption to the opposite action.
    void popupSwitch()
    {
        FrameFixture f;
        QAction *M_show = f.frame->menu()->M_show;
        QVERIFY(f.state.popupSwitch);
        M_show->trigger();
        QVERIFY(!f.state.popupSwitch);
        QCOMPARE(M_show->text(), u"打开拾字显示框"_s);
        M_show->trigger();
        QVERIFY(f.state.popupSwitch);
        QCOMPARE(M_show->text(), u"关闭拾字显示框"_s);
    }

    // The caption decides the signal: the default caption enters full screen and "退出全屏" leaves it.
    // The test sets that caption itself between triggers.
    void fullScreenItem()
    {
        FrameFixture f;
        QStringList log;
        QObject::connect(f.frame.get(), &MainFrame::enterFullScreenRequested,
                         [&] { log.append(u"enter"_s); });
        QObject::connect(f.frame.get(), &MainFrame::leaveFullScreenRequested,
                         [&] { log.append(u"leave"_s); });
        f.frame->menu()->M_quan->trigger();
        f.frame->menu()->M_quan->setText(u"退出全屏"_s);
        f.frame->menu()->M_quan->trigger();
        QCOMPARE(log, QStringList({u"enter"_s, u"leave"_s}));
    }

    // The exit button, answered by the prompter: No keeps the program, Yes closes the window.
    void exitQuestion()
    {
        // answers feeds the ask box: No leaves the window visible, Yes closes it.
        FrameFixture f;
        f.window->show();
        f.prompter.answers = {false};
        f.frame->MyBut_exit_Click(u"退 出"_s);
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].kind, u"ask"_s);
        QCOMPARE(f.prompter.boxes[0].text, u"您真的要退出吗？"_s);
        QCOMPARE(f.prompter.boxes[0].title, u"退出-Miroka"_s);
        QVERIFY(f.window->isVisible());
        f.prompter.answers = {true};
        f.frame->MyBut_exit_Click(u"退 出"_s);
        QVERIFY(!f.window->isVisible());
    }

    // In full screen the exit caption asks to leave full screen, and the "解 锁" caption asks to
    // lock; neither shows a box or hides the window.
    void exitButtonInFullScreenAndLocked()
    {
        FrameFixture f;
        QStringList log;
        QObject::connect(f.frame.get(), &MainFrame::leaveFullScreenRequested,
                         [&] { log.append(u"leave"_s); });
        QObject::connect(f.frame.get(), &MainFrame::lockRequested, [&] { log.append(u"lock"_s); });
        f.window->show();
        f.state.fullScreen = true;
        f.frame->MyBut_exit_Click(u"退 出"_s);
        f.frame->MyBut_exit_Click(u"解 锁"_s);
        QCOMPARE(log, QStringList({u"leave"_s, u"lock"_s}));
        QVERIFY(f.prompter.boxes.isEmpty());
        QVERIFY(f.window->isVisible());
    }

    // pickupInterval 7 is sent on as 700 ms. The skin toggle detaches the china.she skin, then
    // attaches it again, switching its caption each time.
    void skinTimerAndToggle()
    {
        FrameFixture f;
        FrameFixture::put(f.program + u"/pic/china.she"_s, "QPushButton { color: red; }");
        int interval = -1;
        QObject::connect(f.frame.get(), &MainFrame::pickupIntervalChanged,
                         [&](int ms) { interval = ms; });
        f.state.settings.pickupInterval = 7;
        const QString china = QDir(f.program).filePath(u"pic/china.she"_s);

        f.frame->AttachSkin();
        QCOMPARE(f.skins.attached(), china);
        QCOMPARE(interval, 700);
        QAction *M_pifu = f.frame->menu()->M_pifu;
        M_pifu->trigger();
        QCOMPARE(f.skins.attached(), QString());
        QCOMPARE(M_pifu->text(), u"打开主题"_s);
        M_pifu->trigger();
        QCOMPARE(f.skins.attached(), china);
        QCOMPARE(M_pifu->text(), u"关闭主题"_s);
    }

    // The skin name comes from the user's file: it can only name a file inside pic/.
    void skinNameStaysInPic_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << u"sky.she"_s << u"pic/sky.she"_s;
        QTest::newRow("up") << u"../../etc/x.she"_s << u"pic/x.she"_s;
        QTest::newRow("absolute") << u"/tmp/y.she"_s << u"pic/y.she"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void skinNameStaysInPic()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        FrameFixture f;
        f.state.settings.skinFile = name;
        QCOMPARE(f.frame->skinPath(), path.isEmpty() ? QString() : QDir(f.program).filePath(path));
    }

    // A skin name whose file does not exist attaches nothing.
    void missingSkinKeepsPlainLook()
    {
        FrameFixture f;
        f.state.settings.skinFile = u"gone.she"_s;
        f.frame->AttachSkin();
        QCOMPARE(f.skins.attached(), QString());
    }

    // A help.chm in the user folder wins over the shipped help.html. The shipped page is copied
    // into the user folder and opened there. Failing both, the support site plus "help" opens, and
    // with no site nothing opens.
    void help_data()
    {
        QTest::addColumn<bool>("chm");
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("opened"); // relative to the user folder, or an address
        QTest::newRow("shipped page") << false << true << QString() << u"help.html"_s;
        QTest::newRow("user's chm first") << true << true << QString() << u"help.chm"_s;
        QTest::newRow("site") << false << false << u"http://127.0.0.1:9/m/"_s
                              << u"http://127.0.0.1:9/m/help"_s;
        QTest::newRow("nothing") << false << false << QString() << QString();
    }
    void help()
    {
        QFETCH(bool, chm);
        QFETCH(bool, shipped);
        QFETCH(QString, site);
        QFETCH(QString, opened);
        FrameFixture f;
        const QDir user(f.state.userFolder);
        if (chm)
            FrameFixture::put(user.filePath(u"help.chm"_s), "chm");
        if (shipped)
            FrameFixture::put(f.program + u"/help.html"_s, "<html>帮助</html>");
        PageAddresses pages;
        pages.supportSite = site;
        f.frame->setPages(pages);
        f.frame->menu()->M_help_01->trigger();
        if (opened.isEmpty()) {
            QVERIFY(f.browser.opened.isEmpty());
            return;
        }
        QCOMPARE(f.browser.opened.size(), 1);
        // Addresses starting with "http" are compared as given; anything else is a file inside the
        // user folder.
        const QUrl expected = opened.startsWith(u"http")
            ? QUrl(opened)
            : QUrl::fromLocalFile(user.filePath(opened));
        QCOMPARE(f.browser.opened[0], expected);
        if (shipped && !chm) // the page was copied beside the user's files
            QVERIFY(QFile::exists(user.filePath(u"help.html"_s)));
    }

    // The default pages have an empty support site, so a suggestion shows the network error box.
    void suggestionWithoutSupportSite()
    {
        FrameFixture f;
        f.frame->menu()->M_jianyi->trigger();
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].text, u"网络不通！或服务器暂停！"_s);
        QCOMPARE(f.prompter.boxes[0].title, u"网络错误！"_s);
        QCOMPARE(f.prompter.boxes[0].icon, Prompter::Icon::Error);
    }

    // An empty site opens nothing and shows no box; a set site opens exactly that address.
    void moreSoftware()
    {
        FrameFixture f;
        f.frame->menu()->M_guanwang->trigger(); // empty address: nothing, no box
        QVERIFY(f.browser.opened.isEmpty());
        QVERIFY(f.prompter.boxes.isEmpty());
        PageAddresses pages;
        pages.supportSite = u"https://example.org/miroka/"_s;
        f.frame->setPages(pages);
        f.frame->menu()->M_guanwang->trigger();
        QCOMPARE(f.browser.opened, QList<QUrl>({QUrl(u"https://example.org/miroka/"_s)}));
    }

    void pronunciationChartOffline()
    {
        FrameFixture f;
        f.network.online = false;
        // The argument true asks for the female chart; offline, its default address is still
        // checked, then the message box appears.
        f.frame->OpenPronunciationChart(true);
        QCOMPARE(f.network.asked, QList<QUrl>({QUrl(PageAddresses::defaults().femaleChart)}));
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.boxes[0].text, u"抱歉，请联网才能使用此功能"_s);
        QCOMPARE(f.prompter.boxes[0].title, u"未联网！"_s);
    }

    // File lines in order: support site, male chart, female chart, map, ended by CRLF and trimmed.
    // "*" means the default. An empty line leaves the support site empty, and a file: address is
    // refused and left empty rather than set to the default.
    void pageAddresses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected"); // support, male, female, map; "*" = default
        QTest::newRow("no file") << QByteArray() << QStringList({{}, u"*"_s, u"*"_s, u"*"_s});
        QTest::newRow("site only")
            << QByteArray("https://a.example/m/\r\n")
            << QStringList({u"https://a.example/m/"_s, u"*"_s, u"*"_s, u"*"_s});
        QTest::newRow("all, one refused")
            << QByteArray("\r\nhttp://b.example/1\r\nfile:///etc/passwd\r\n"
                          " https://c.example/map \r\n")
            << QStringList({{}, u"http://b.example/1"_s, {}, u"https://c.example/map"_s});
    }
    void pageAddresses()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"user"_s));
        // A null array writes no file, so load falls back to the defaults.
        if (!file.isNull())
            FrameFixture::put(PageAddresses::filePath(dir.path()), file);
        const PageAddresses d = PageAddresses::defaults();
        const PageAddresses a = PageAddresses::load(dir.path());
        const QStringList defaults {d.supportSite, d.maleChart, d.femaleChart, d.map};
        const QStringList got {a.supportSite, a.maleChart, a.femaleChart, a.map};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[i], expected[i] == u"*" ? defaults[i] : expected[i]);
        // The default support site is empty, which the suggestion and more-software tests rely on.
        QVERIFY(d.supportSite.isEmpty());
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
