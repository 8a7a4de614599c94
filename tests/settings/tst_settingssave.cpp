/*
 * Checks SettingsSave, which decides which groups are written when the settings window closes and
 * in what order, and AutostartSetting, which reconciles the autostart entry with its box. The save
 * test marks groups only after finishLoad. It then hands in steps that record their names and fail
 * for one chosen name, and compares the recorded calls, the outcome's steps and end, and the user
 * list failure flag. The autostart test uses FakeAutostart for the stored entry and checks what
 * loading shows and what saving leaves behind.
 */
#include "doubles/fakeautostart.h"
#include "settings/autostartsetting.h"
#include "settings/settingssave.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The save order of the settings window and its autostart box.
class TestSettingsSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveWritesExactlyTheChangedGroupsInOrder_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("users");
        QTest::addColumn<bool>("events");
        QTest::addColumn<bool>("parent");
        QTest::addColumn<QString>("failing"); // the step whose file cannot be written
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<int>("end");

        // The End values are compared as ints because the data column is int.
        const int quiet = int(SettingsSave::End::Quiet);
        const int saved = int(SettingsSave::End::Saved);
        const int error = int(SettingsSave::End::SaveError);
        // Autostart and the parent file are written even when nothing is marked; settings, users
        // and events are written only when changed. The end is Quiet.
        QTest::newRow("nothing touched") << false << false << false << false << QString()
                                         << QStringList {u"autostart"_s, u"parent"_s} << quiet;
        QTest::newRow("only the parent lists")
            << false << false << false << true << QString()
            << QStringList {u"autostart"_s, u"parent"_s} << saved;
        QTest::newRow("everything")
            << true << true << true << true << QString()
            << QStringList {u"settings"_s, u"autostart"_s, u"users"_s, u"events"_s, u"parent"_s}
            << saved;
        // A failing settings file stops the save at once, so autostart and every later step never
        // run.
        QTest::newRow("settings file fails: nothing after it")
            << true << true << true << false << u"settings"_s << QStringList {u"settings"_s}
            << error;
        // A failing user list is reported through userListFailed but does not stop later steps,
        // and the end is still Saved.
        QTest::newRow("user list fails: the save goes on")
            << false << true << true << false << u"users"_s
            << QStringList {u"autostart"_s, u"users"_s, u"events"_s, u"parent"_s} << saved;
        // A failing events step stops the save before the parent file is written, and the end is
        // SaveError.
        QTest::newRow("events fail: the parent file is not written")
            << false << false << true << true << u"events"_s
            << QStringList {u"autostart"_s, u"events"_s} << error;
        QTest::newRow("parent file fails") << false << false << false << true << u"parent"_s
                                           << QStringList {u"autostart"_s, u"parent"_s} << error;
    }
    void saveWritesExactlyTheChangedGroupsInOrder()
    {
        QFETCH(bool, settings);
        QFETCH(bool, users);
        QFETCH(bool, events);
        QFETCH(bool, parent);
        QFETCH(QString, failing);
        QFETCH(QStringList, written);
        QFETCH(int, end);

        SettingsSave save;
        save.begin();
        save.markSettings(); // before the load ends nothing counts
        save.markUsers();
        QVERIFY(!save.settingsChanged && !save.usersChanged);
        save.finishLoad();
        if (settings)
            save.markSettings();
        if (users)
            save.markUsers();

        QStringList calls;
        // step builds a writer that records its name and returns false only for the chosen name.
        // calls is captured by reference and failing by copy.
        const auto step = [&calls, failing](const QString &name) {
            return [&calls, failing, name] {
                calls.append(name);
                return name != failing;
            };
        };
        SettingsSave::Steps steps;
        steps.writeSettings = step(u"settings"_s);
        // The autostart sync returns nothing, so it can never fail the save.
        steps.syncAutostart = [&calls] { calls.append(u"autostart"_s); };
        steps.writeUserList = step(u"users"_s);
        steps.writeEvents = step(u"events"_s);
        steps.writeParentFile = step(u"parent"_s);
        // saveOnClose is set before run and cleared by it, whatever the outcome.
        QVERIFY(save.saveOnClose);
        const SettingsSave::Outcome outcome = save.run(steps, events, parent);
        QCOMPARE(calls, written);
        QCOMPARE(outcome.stepsRun, written);
        QCOMPARE(int(outcome.end), end);
        QCOMPARE(outcome.userListFailed, failing == u"users"_s);
        QVERIFY(!save.saveOnClose);
    }

    void saveErrorNamesTheUserFolder()
    {
        // The folder appears inside 【】, and the error text follows after a carriage return.
        const QString text = SettingsSave::saveErrorText(u"/p/user/乖宝贝"_s, u"ERR"_s);
        QCOMPARE(text, u"文件夹：【/p/user/乖宝贝】--不存在！请手工创建！\rERR"_s);
        // userListMissingText adds /user/ to the program folder it is given.
        QCOMPARE(SettingsSave::userListMissingText(u"/p"_s, u"ERR"_s),
                 u"文件夹/p/user/ 不存在\rERR"_s);
    }

    void autostartEntry_data()
    {
        QTest::addColumn<int>("stored"); // 0 none, 1 own command, 2 another folder, 3 unreadable
        QTest::addColumn<bool>("shownTicked");
        QTest::addColumn<bool>("keptAfterLoad");
        QTest::addColumn<bool>("tickedAtSave");
        QTest::addColumn<int>("finalEntry"); // 0 none, 1 own command

        QTest::newRow("none, left clear") << 0 << false << false << false << 0;
        QTest::newRow("none, ticked: written") << 0 << false << false << true << 1;
        QTest::newRow("own, kept") << 1 << true << true << true << 1;
        QTest::newRow("own, cleared: deleted") << 1 << true << true << false << 0;
        // An entry pointing to another program folder is removed during load, and the box shows
        // clear.
        QTest::newRow("moved program: deleted at load") << 2 << false << false << false << 0;
        QTest::newRow("moved program, ticked: rewritten") << 2 << false << false << true << 1;
        QTest::newRow("unreadable, ticked: written") << 3 << false << false << true << 1;
        QTest::newRow("unreadable: box clear") << 3 << false << false << false << 0;
    }
    void autostartEntry()
    {
        QFETCH(int, stored);
        QFETCH(bool, shownTicked);
        QFETCH(bool, keptAfterLoad);
        QFETCH(bool, tickedAtSave);
        QFETCH(int, finalEntry);

        // own is the exact command that a stored entry must match to count as this program's.
        const QString own = u"'/opt/miroka/miroka' -k"_s;
        FakeAutostart autostart;
        if (stored == 1)
            autostart.entry = own;
        else if (stored == 2)
            autostart.entry = u"'/old/place/miroka' -k"_s;
        // When reading fails, the box loads clear, but ticking it at save still writes own.
        autostart.readFails = stored == 3;

        QCOMPARE(AutostartSetting::loadTicked(autostart, own), shownTicked);
        // Only an entry from another folder is removed while loading.
        QCOMPARE(autostart.removes > 0, stored == 2);
        QCOMPARE(autostart.entry.has_value(), keptAfterLoad);
        AutostartSetting::save(autostart, own, tickedAtSave);
        QCOMPARE(autostart.entry, finalEntry == 1 ? std::optional(own) : std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSettingsSave)
#include "tst_settingssave.moc"
