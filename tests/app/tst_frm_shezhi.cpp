/*
 * Tests frm_shezhi over a Rig: a temporary program folder with two users, two skin files and a
 * stray text file, a RunState at its defaults, and fake prompter, autostart, skins and clock. The
 * timed and parent pages are FakeTabs that log every copy and save the window asks of them, so
 * each test can compare that log, the settings file and the message boxes. Tests cover what
 * loading shows, what save, close and cancel write or keep, users and passwords, deleting the
 * logged-in user, fonts and pictures, opening from the real menu and tray, and screenshots.
 */
#include "app/formmain.h"
#include "app/frm_shezhi.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/trayicon.h"
#include "clock/timedsettingstab.h"
#include "core/runstate.h"
#include "doubles/fakeautostart.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeskinengine.h"
#include "doubles/scriptedprompter.h"
#include "lock/parenttab.h"
#include "platform/stylesheetskinengine.h"
#include "settings/usersettings.h"
#include "text/textfile.h"
#include "widgets/settingstab.h"
#include "testpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A page of tab 2 or 4 that records what the window asked of it.
class FakeTab : public SettingsTab
{
public:
    // The log is held by reference, so the Rig that owns it must outlive the tab.
    FakeTab(QString name, QStringList &log) : m_name(std::move(name)), m_log(log) { }
    bool changed = false;
    bool fails = false;

    // The timed tab also writes a greeting, so a saved file shows that its copy ran before the
    // file was written.
    void copyToSettings(SettingsRecord &record) override
    {
        m_log.append(m_name + u" copy"_s);
        if (m_name == u"timed"_s)
            record.announcementGreeting = u"小朋友好"_s;
    }
    // Tests set changed directly to say the tab's own file needs saving.
    bool ownFileChanged() const override { return changed; }
    bool saveOwnFile() override
    {
        m_log.append(m_name + u" save"_s);
        // Setting fails makes the save report failure.
        return !fails;
    }
    // Stands in for an edit on the page by emitting the same signal a real page would.
    void edit() { Q_EMIT settingsChanged(); }

private:
    QString m_name;
    QStringList &m_log;
};

// A missing or unreadable file gives an empty list, so comparisons fail instead of crashing.
QStringList linesOf(const QString &path)
{
    return TextFile::readLines(path).value_or(QStringList());
}

} // namespace

class TestFrmShezhi : public QObject
{
    Q_OBJECT

    // A program folder with two users and two skins, the settings at their defaults.
    struct Rig
    {
        QTemporaryDir dir;
        QString program = dir.filePath(u"program"_s);
        RunState state;
        ScriptedPrompter prompter;
        FakeAutostart autostart;
        FakeSkinEngine skins;
        FakeClock clock {QDateTime(QDate(2024, 5, 1), QTime(8, 5, 9))};
        QStringList log; // the tabs' calls
        QStringList spoken;
        int restarts = 0;
        FakeTab *timed = nullptr;
        FakeTab *parent = nullptr;
        std::unique_ptr<frm_shezhi> window;
        // The command the window is given for autostart; an entry equal to it shows the box
        // checked at load.
        const QString own = u"'/opt/miroka' -k"_s;

        Rig()
        {
            QDir().mkpath(program + u"/user/乖宝贝"_s);
            QDir().mkpath(program + u"/user/Ann"_s);
            QDir().mkpath(program + u"/pic"_s);
            // Only the two .she files are expected in the skin list, china.she first; notes.txt is
            // left out.
            for (const QString &name : {u"sky.she"_s, u"china.she"_s, u"notes.txt"_s})
                put(program + u"/pic/"_s + name, "QWidget {}");
            state.users.append({u"乖宝贝"_s, QString()});
            state.users.append({u"Ann"_s, u"abc"_s});
            state.currentUser = 0;
            state.userFolder = program + u"/user/乖宝贝"_s;
            state.settings = SettingsRecord::defaults();
            state.lessons[0] = {u"三字经"_s, u"人之初"_s};
            state.lessons[1] = {u"千字文"_s, u"天地玄黄"_s};
            // The error text a failed save is expected to end with.
            state.saveErrorMessage = u"ERR"_s;
        }

        // Each call builds fresh tabs and a fresh window; assigning the new window destroys the
        // one before it.
        frm_shezhi &open()
        {
            frm_shezhi::Deps deps;
            deps.state = &state;
            deps.prompter = &prompter;
            deps.autostart = &autostart;
            deps.skins = &skins;
            deps.clock = &clock;
            deps.speak = [this](const QString &text) { spoken.append(text); };
            deps.restart = [this] { ++restarts; };
            deps.programFolder = program;
            deps.autostartCommand = own;
            deps.timedTab = timed = new FakeTab(u"timed"_s, log);
            deps.parentTab = parent = new FakeTab(u"parent"_s, log);
            window = std::make_unique<frm_shezhi>(std::move(deps));
            window->show();
            return *window;
        }

        // The current user's settings file inside the current user folder; tests check whether a
        // save created it.
        QString settingsFile() const
        {
            return UserSettings::filePath(state.userFolder, u"乖宝贝"_s);
        }
        // Keeps only plain message boxes, leaving out questions and error boxes of other kinds.
        QStringList messages() const
        {
            QStringList out;
            for (const auto &box : prompter.boxes)
                if (box.kind == u"message"_s)
                    out.append(box.text);
            return out;
        }

        static void put(const QString &path, const QByteArray &bytes)
        {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(bytes);
        }
    };

    // Rows carry these values as ints, and the test casts them back to Edit.
    enum Edit { None, ParentLists, Colour, ColourInDeletedFolder, Events, TimedSetting, Voice };

private Q_SLOTS:
    void loadShowsTheSettings()
    {
        Rig rig;
        rig.state.settings.skinFile = u"sky.she"_s;
        rig.state.settings.femaleVoice = true;
        rig.state.settings.defaultLibrary = 1;
        // An entry pointing at another program path counts as a moved program.
        rig.autostart.entry = u"'/old/place/miroka' -k"_s;
        frm_shezhi &w = rig.open();

        QCOMPARE(w.windowTitle(), u"乖宝贝-默认设置"_s);
        // Five tabs; tab 2 must be the timed page passed in through Deps.
        QCOMPARE(w.SSTab1->count(), 5);
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->tabText(2), u"定时报时"_s);
        QCOMPARE(w.SSTab1->widget(2), rig.timed);
        QCOMPARE(w.Label19[0]->text(), u"欢迎使用Miroka"_s);
        QCOMPARE(w.Combo6->count(), 2);
        QCOMPARE(w.Combo6->itemText(0), u"china.she"_s);
        QCOMPARE(w.Combo6->currentText(), u"sky.she"_s);
        // Loading attaches the saved skin from the pic folder once.
        QCOMPARE(rig.skins.calls, QStringList {u"attach "_s + rig.program + u"/pic/sky.she"_s});
        QVERIFY(w.xuan_yuyin[1]->isChecked());
        QVERIFY(w.Check_QUCI->isChecked());
        QCOMPARE(w.Combo4->count(), 2);
        QCOMPARE(w.Combo4->currentIndex(), 1);
        // Two sliders are shown multiplied by 100: 5 reads as 500 and 4 as 400, while 350 is shown
        // as it is.
        QCOMPARE(w.HScroll1->value(), 5);
        QCOMPARE(w.HScroll2->value(), 350);
        QCOMPARE(w.HScroll3->value(), 4);
        QCOMPARE(w.Label3->text(), u"自动播放速度:500"_s);
        QCOMPARE(w.Label4->text(), u"拾字播放速度：350"_s);
        QCOMPARE(w.Label23->text(), u"拾字间隔时间：400"_s);
        QVERIFY(rig.spoken.isEmpty()); // the load's own values are not spoken
        // The entry of a moved program is deleted and the box shown clear.
        QVERIFY(!w.Check1->isChecked());
        QVERIFY(!rig.autostart.entry);
        QCOMPARE(w.Text_USER->text(), u"乖宝贝"_s);
        QCOMPARE(w.List1->count(), 2);
        QCOMPARE(w.Label25[4]->text(), u"楷体_GB2312"_s);
        QCOMPARE(w.swatchColour(0), 10040319);
        QCOMPARE(w.zi_xs[4]->styleSheet(), u"color: #ff3399;"_s); // new-character colour
        QCOMPARE(w.zi_xs[2]->styleSheet(), u"color: #ff0000;"_s); // current colour
        // Shows the fake clock's time with colons; a later refresh must show spaces in their
        // place, which QTRY waits for.
        QCOMPARE(w.Text2->text(), u"08:05:09"_s);
        QTRY_COMPARE(w.Text2->text(), u"08 05 09"_s);
        // Loading alone must raise neither change flag.
        QVERIFY(!w.changes().settingsChanged && !w.changes().usersChanged);
    }

    void saveWritesExactlyWhatChanged_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("closeBox"); // the close box instead of "保 存"
        QTest::addColumn<bool>("settingsWritten");
        QTest::addColumn<QStringList>("tabCalls");
        QTest::addColumn<QStringList>("messages");

        const QString saved = u"OK!保存完毕"_s;
        // Even untouched, the parent tab's own save is called, yet no message box appears.
        QTest::newRow("nothing touched, close box")
            << int(None) << true << false << QStringList {u"parent save"_s} << QStringList();
        QTest::newRow("nothing touched, save")
            << int(None) << false << false << QStringList {u"parent save"_s} << QStringList();
        QTest::newRow("only the parent lists")
            << int(ParentLists) << false << false << QStringList {u"parent save"_s}
            << QStringList {saved};
        // A changed events file saves the timed tab's file before the parent's and shows the
        // message, but does not write the settings file.
        QTest::newRow("only the events")
            << int(Events) << false << false << QStringList {u"timed save"_s, u"parent save"_s}
            << QStringList {saved};
        // A settings change makes both tabs copy into the record, timed first, then writes the
        // file; only the parent tab saves, as the timed tab's file is unchanged.
        QTest::newRow("a colour, close box")
            << int(Colour) << true << true
            << QStringList {u"timed copy"_s, u"parent copy"_s, u"parent save"_s}
            << QStringList {saved};
        QTest::newRow("a setting of the timed tab")
            << int(TimedSetting) << false << true
            << QStringList {u"timed copy"_s, u"parent copy"_s, u"parent save"_s}
            << QStringList {saved};
        QTest::newRow("the voice")
            << int(Voice) << false << true
            << QStringList {u"timed copy"_s, u"parent copy"_s, u"parent save"_s}
            << QStringList {saved};
        // With the user folder gone, both tabs still copy, but nothing is saved; the message names
        // the missing folder and ends with the state's error text.
        QTest::newRow("a colour in a deleted user folder")
            << int(ColourInDeletedFolder) << false << false
            << QStringList {u"timed copy"_s, u"parent copy"_s}
            << QStringList {u"文件夹：【"_s + QDir::toNativeSeparators(u"%1/user/乖宝贝"_s)
                            + u"】--不存在！请手工创建！\rERR"_s};
    }
    void saveWritesExactlyWhatChanged()
    {
        QFETCH(int, edit);
        QFETCH(bool, closeBox);
        QFETCH(bool, settingsWritten);
        QFETCH(QStringList, tabCalls);
        QFETCH(QStringList, messages);

        Rig rig;
        frm_shezhi &w = rig.open();
        switch (Edit(edit)) {
        case None:
            break;
        case ParentLists:
            rig.parent->changed = true;
            break;
        case Events:
            rig.timed->changed = true;
            break;
        case Colour:
        case ColourInDeletedFolder:
            // The colour picker is scripted to answer pure green.
            rig.prompter.colours = {0x00FF00};
            w.Text_YanSe[1]->click();
            QCOMPARE(w.swatchColour(1), 65280); // green is 256 × 255 in the file's form
            if (Edit(edit) == ColourInDeletedFolder)
                QVERIFY(QDir(rig.state.userFolder).removeRecursively());
            break;
        case TimedSetting:
            rig.timed->edit();
            break;
        case Voice:
            w.xuan_yuyin[1]->click();
            break;
        }
        // The close box and the save button must behave the same.
        if (closeBox)
            w.close();
        else
            w.OKButton->click();

        QVERIFY(!w.isVisible());
        QCOMPARE(rig.log, tabCalls);
        QCOMPARE(QFile::exists(rig.settingsFile()), settingsWritten);
        // The row text holds %1 for the program folder, which is only known once the Rig exists.
        for (QString &m : messages)
            m.replace(u"%1"_s, QDir::toNativeSeparators(rig.program));
        QCOMPARE(rig.messages(), messages);
        if (Edit(edit) == ColourInDeletedFolder) {
            QCOMPARE(rig.prompter.boxes.last().title, u"保存文件错误！"_s);
            QCOMPARE(rig.prompter.boxes.last().icon, Prompter::Icon::Error);
        }
        if (settingsWritten) {
            const QStringList lines = linesOf(rig.settingsFile());
            QCOMPARE(lines.size(), 28);
            QCOMPARE(lines[1],
                     Edit(edit) == Colour ? u"65280"_s : u"893468"_s); // read back trimmed
            QCOMPARE(lines[11], u"小朋友好"_s); // the timed tab copied its part first
            QCOMPARE(lines[15], Edit(edit) == Voice ? u"True"_s : u"False"_s);
            QCOMPARE(lines[27], u"china.she"_s);
        }
        // A second close does not save again.
        rig.log.clear();
        // A second close must not save or copy again.
        w.close();
        QVERIFY(rig.log.isEmpty());
    }

    void cancelRestoresTheGapAndKeepsWhatWasApplied()
    {
        Rig rig;
        frm_shezhi &w = rig.open();
        // The slider takes effect at once: 370 becomes a gap of 3.7 and the value is spoken.
        w.HScroll2->setValue(370);
        QCOMPARE(w.Label4->text(), u"拾字播放速度：370"_s);
        QCOMPARE(rig.state.settings.syllableGap, 3.7); // all speech takes the new pace now
        QCOMPARE(rig.spoken, QStringList {u"370"_s});
        w.Combo6->setCurrentIndex(1);
        // Choosing a skin attaches it at once.
        w.Combo6_Click();
        QCOMPARE(rig.skins.current, rig.program + u"/pic/sky.she"_s);
        w.Command12[2]->click();
        QCOMPARE(rig.state.settings.quizBackground, u"0"_s);

        // Cancel puts the gap back to 3.5 but leaves the attached skin and the background value as
        // they are; the skin setting stays at its default, and nothing is saved or asked of the
        // tabs.
        w.CancelButton->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(rig.state.settings.syllableGap, 3.5);
        QCOMPARE(rig.skins.current, rig.program + u"/pic/sky.she"_s); // not undone
        QCOMPARE(rig.state.settings.skinFile, u"china.she"_s);
        QVERIFY(!QFile::exists(rig.settingsFile()));
        QVERIFY(rig.log.isEmpty());
        QVERIFY(rig.prompter.boxes.isEmpty());
    }

    void autostartBoxWritesAndDeletesTheEntry()
    {
        Rig rig;
        rig.autostart.entry = rig.own;
        frm_shezhi &w = rig.open();
        QVERIFY(w.Check1->isChecked());
        // Closing without touching the box neither removes nor rewrites the entry.
        w.close(); // untouched: the entry stays
        QCOMPARE(rig.autostart.entry, std::optional(rig.own));
        QCOMPARE(rig.autostart.removes, 0);

        frm_shezhi &again = rig.open();
        // Unchecking and saving removes the entry; checking and saving on a later window writes
        // the window's own command.
        again.Check1->click();
        again.OKButton->click();
        QVERIFY(!rig.autostart.entry);

        frm_shezhi &third = rig.open();
        QVERIFY(!third.Check1->isChecked());
        third.Check1->click();
        third.OKButton->click();
        QCOMPARE(rig.autostart.entry, std::optional(rig.own));
    }

    void passwordsAndUsers()
    {
        Rig rig;
        frm_shezhi &w = rig.open();
        // Row 1 is the second user, whose password is shown hidden until edited.
        w.List1->setCurrentRow(1);
        QCOMPARE(w.Text_USER->text(), u"Ann"_s);
        QCOMPARE(w.Text_PASS->text(), u"abc"_s);
        QCOMPARE(w.Text_PASS->echoMode(), QLineEdit::PasswordEchoOnEdit);
        // Saving an unchanged password shows no box and marks nothing.
        w.Command4->click(); // unchanged: nothing happens
        QVERIFY(rig.prompter.boxes.isEmpty());
        QVERIFY(!w.changes().usersChanged);
        w.Text_PASS->setText(u"xyz"_s);
        w.Command4->click();
        QCOMPARE(rig.messages(), QStringList {u"修改完成 :Ann-记得点保存！"_s});
        QCOMPARE(rig.state.users.at(1).password, u"xyz"_s);
        QVERIFY(w.changes().usersChanged);

        // Removing a user other than the logged-in one also deletes that user's folder.
        w.Command5->click(); // Ann is not the logged-in user: removed, folder and all
        QCOMPARE(w.List1->count(), 1);
        QCOMPARE(rig.state.users.count(), 1);
        QVERIFY(!QDir(rig.program + u"/user/Ann"_s).exists());
        w.OKButton->click();
        // Only users changed, so user.ini is rewritten as name, dash, password lines, the
        // remaining user's password being empty, while the settings file is not written.
        QCOMPARE(linesOf(rig.program + u"/user/user.ini"_s), QStringList {u"乖宝贝-"_s});
        QCOMPARE(rig.messages().last(), u"OK!保存完毕"_s);
        QVERIFY(!QFile::exists(rig.settingsFile()));
    }

    void deletingOneselfRestartsWithoutSaving()
    {
        Rig rig;
        frm_shezhi &w = rig.open();
        w.Check1->click(); // an edit that would otherwise be saved
        // The prompter's answers are used in order; No leaves both users in place.
        rig.prompter.answers = {false};
        w.Command5->click(); // No: nothing happens
        QCOMPARE(rig.state.users.count(), 2);
        rig.prompter.answers = {true};
        w.Command5->click();
        QCOMPARE(rig.prompter.boxes.last().text, u"你确实是想删除自己的名字吗？"_s);
        QCOMPARE(rig.prompter.boxes.last().title, u"删除自己？"_s);
        // Deleting oneself writes user.ini without that user, closes the window and restarts once,
        // without saving settings, the autostart edit or the tabs.
        QCOMPARE(rig.restarts, 1);
        QCOMPARE(linesOf(rig.program + u"/user/user.ini"_s), QStringList {u"Ann-abc"_s});
        QVERIFY(!w.isVisible());
        QVERIFY(!QFile::exists(rig.settingsFile()));
        QVERIFY(!rig.autostart.entry);
        QVERIFY(rig.log.isEmpty());
    }

    void deletingOneselfWithoutAUserFolderSaysSoAndRestarts()
    {
        Rig rig;
        frm_shezhi &w = rig.open();
        // Removing the whole user folder makes the self-deletion report it as missing; the restart
        // still happens.
        QVERIFY(QDir(rig.program + u"/user"_s).removeRecursively());
        rig.prompter.answers = {true};
        w.Command5->click();
        QCOMPARE(rig.messages().last(),
                 u"文件夹"_s + QDir::toNativeSeparators(rig.program) + u"/user/ 不存在"_s);
        QCOMPARE(rig.restarts, 1);
    }

    void fontsAndPictures()
    {
        Rig rig;
        const QString picture = rig.dir.filePath(u"bild.png"_s);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QVERIFY(image.save(picture));
        Rig::put(rig.dir.filePath(u"broken.jpg"_s), "not a picture");
        frm_shezhi &w = rig.open();

        // The font dialog is scripted to be cancelled first, then to answer a font.
        rig.prompter.fonts = {std::nullopt, u"黑体"_s};
        w.Command11[0]->click(); // cancelled: nothing changes
        QCOMPARE(w.Label24[0]->font().family(), u"宋体"_s);
        QVERIFY(!w.changes().settingsChanged);
        w.Command11[0]->click();
        QCOMPARE(w.Label24[0]->font().family(), u"黑体"_s);
        QVERIFY(!w.Label25[0]->text().isEmpty());

        // The file dialog answers a file that is not a picture first, then a real one; only the
        // real one changes the background.
        rig.prompter.files = {rig.dir.filePath(u"broken.jpg"_s), picture};
        w.Command1[0]->click(); // not a picture: nothing changes
        QCOMPARE(rig.state.settings.readingBackground, u"0"_s);
        w.Command1[0]->click();
        QCOMPARE(rig.state.settings.readingBackground, picture);
        QVERIFY(!w.Image1[0]->pixmap().isNull());
        // The dialog is expected to open on filter 1, whose text must be exactly as given.
        QCOMPARE(rig.prompter.lastSelectedFilter, 1);
        QCOMPARE(rig.prompter.lastFilters.value(1), u"JPGE Files(*.JPG)"_s);
        w.OKButton->click();
        const QStringList lines = linesOf(rig.settingsFile());
        QCOMPARE(lines.value(4), picture);
        QCOMPARE(lines.value(20), u"黑体"_s);
    }

    // The real menu item and the tray item open the real window through its registration.
    void menuAndTrayOpenTheWindow()
    {
        Rig rig;
        FakeClock clock;
        Services services;
        services.prompter = &rig.prompter;
        services.clock = &clock;
        services.autostart = &rig.autostart;
        services.skins = &rig.skins;
        formmain main(rig.state, services, rig.program, QString());
        // Set before any item is triggered.
        rig.state.parentVerified = true; // the parent code was given

        struct Seen
        {
            QString title;
            int tab = -1;
            bool hostsTheirTabs = false; // the clock's and the lock's own pages
            QSize frame;
        };
        // Finds a visible settings window among the top-level widgets, or gives null.
        const auto shown = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<frm_shezhi *>(top); w && w->isVisible())
                    return w;
            return static_cast<frm_shezhi *>(nullptr);
        };
        // Triggers the item, records what the shown window looks like, cancels it and waits until
        // it is hidden; if no window shows, the empty Seen is returned.
        const auto openedBy = [&](QAction *item) {
            Seen seen;
            item->trigger(); // the window shows and the call returns
            if (frm_shezhi *w = shown()) {
                seen = {w->windowTitle(), w->SSTab1->currentIndex(),
                        w->findChild<TimedSettingsTab *>() && w->findChild<ParentTab *>(),
                        w->frameGeometry().size()};
                w->CancelButton->click();
            }
            QTest::qWaitFor([&] { return !shown(); });
            return seen;
        };
        const Seen menu = openedBy(main.frame()->menu()->M_setup);
        QCOMPARE(menu.title, u"乖宝贝-默认设置"_s);
        QCOMPARE(menu.tab, 0);
        // Opened for real, the window hosts the real timed and parent pages instead of fakes.
        QVERIFY(menu.hostsTheirTabs);
        // It opens on the 800 × 600 desk too: it must fit there, frame and all.
        QVERIFY2(menu.frame.width() <= 800 && menu.frame.height() <= 600,
                 qPrintable(u"%1 × %2"_s.arg(menu.frame.width()).arg(menu.frame.height())));
        const Seen tray = openedBy(main.frame()->tray()->M_time);
        // The tray item opens the same window on tab 2.
        QCOMPARE(tray.tab, 2);

        QVERIFY(main.frame()->hasWindow(u"frm_shezhi:1"_s)); // the activities' font failures

        // A font the main window cannot set opens the font page without waiting.
        Q_EMIT main.learningArea->settingsRequested(2);
        // With argument 2 the window is expected open at once and showing tab 1.
        frm_shezhi *fonts = shown();
        QVERIFY(fonts && fonts->isVisible());
        QCOMPARE(fonts->SSTab1->currentIndex(), 1);
        fonts->CancelButton->click();
    }

    // Screenshots of every tab, to look at.
    void screenshots()
    {
        Rig rig;
        frm_shezhi &w = rig.open();
        const QString folder = TestPaths::shotDir();
        QDir().mkpath(folder);
        for (int i = 0; i < w.SSTab1->count(); ++i) {
            w.SSTab1->setCurrentIndex(i);
            // One picture per tab is saved into the shot folder.
            QVERIFY(w.grab().save(folder + u"/frm_shezhi_"_s + QString::number(i) + u".png"_s));
        }
        // Under the plain style the window must fit within 1000 × 600.
        QVERIFY(w.width() <= 1000 && w.height() <= 600);

        // The same window under the real skins, as a parent meets it.
        StyleSheetSkinEngine skins;
        for (const QString &skin : {u"china.she"_s, u"candy.she"_s}) {
            QVERIFY(skins.attach(TestPaths::programDir() + u"/pic/"_s + skin));
            w.SSTab1->setCurrentIndex(0);
            QTest::qWait(50); // the new style's sizes settle
            // Under each real skin the tab bar must be at least as wide as its size hint.
            QVERIFY(w.SSTab1->tabBar()->width() >= w.SSTab1->tabBar()->sizeHint().width());
            QVERIFY(w.grab().save(folder + u"/frm_shezhi_"_s + skin + u".png"_s));
        }
        // Detaching removes the skin again before the test ends.
        skins.detach();
    }
};

QTEST_MAIN(TestFrmShezhi)
#include "tst_frm_shezhi.moc"
