/*
 * Builds a QMainWindow with a MainFrame over a temporary program folder that holds one user's
 * folder and a pic folder. The frame is wired to fake prompter, clock, skin, browser and network
 * services. Members are built in declaration order, so the path, state and doubles exist before
 * the constructor builds the frame on them. Tests reach the frame and the doubles directly and use
 * put() to plant files.
 */
#pragma once

#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/web1.h"
#include "core/runstate.h"
#include "doubles/fakebrowser.h"
#include "doubles/fakeclock.h"
#include "doubles/fakeconnectivity.h"
#include "doubles/fakeskinengine.h"
#include "doubles/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// A main window with its frame over a temporary program folder, and the doubles it uses.
struct FrameFixture
{
    QTemporaryDir dir;
    // Built after dir because it is declared after it, so it always names a path inside the
    // temporary folder.
    QString program = dir.filePath(u"program"_s);
    RunState state;
    ScriptedPrompter prompter;
    FakeClock clock;
    FakeSkinEngine skins;
    FakeBrowser browser;
    FakeConnectivity network;
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    std::unique_ptr<MainFrame> frame;

    FrameFixture()
    {
        QDir().mkpath(program + u"/user/乖宝贝"_s);
        QDir().mkpath(program + u"/pic"_s);
        state.users.append({u"乖宝贝"_s, QString()});
        state.userFolder = program + u"/user/乖宝贝"_s;
        state.settings = SettingsRecord::defaults();
        state.exitAllowed = true;
        Services services;
        services.prompter = &prompter;
        services.clock = &clock;
        services.skins = &skins;
        services.browser = &browser;
        services.network = &network;
        frame = std::make_unique<MainFrame>(*window, state, services, program);
        window->resize(466, 413);
    }
    // The frame is reset before the window it was built on, and both go before the doubles and
    // state, which are declared earlier and so are destroyed later.
    ~FrameFixture()
    {
        frame.reset();
        window.reset();
    }

    // Overwrites any earlier content; if the file cannot be opened, nothing is written and no
    // failure is reported.
    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
};
