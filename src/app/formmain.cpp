#include "app/formmain.h"

#include "app/childmemory.h"
#include "app/displayswitch.h"
#include "app/fullscreendesk.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/pointerfile.h"
#include "app/programdata.h"
#include "app/sessionrecorder.h"
#include "app/startup.h"
#include "app/trayicon.h"
#include "app/windowregistrations.h"
#include "clock/clockservice.h"
#include "clock/d_bao_shi.h"
#include "core/recordsrescue.h"
#include "core/runstate.h"
#include "language/frm_cidian.h"
#include "lock/lockprompts.h"
#include "lock/parentallock.h"
#include "pickup/mousepickup.h"
#include "platform/instancechannel.h"
#include "platform/logging.h"
#include "platform/nullpickupsource.h"
#include "platform/prompter.h"
#include "platform/soundoutput.h"
#include "platform/systemclock.h"
#include "settings/usersettings.h"
#include "speech/animationview.h"
#include "speech/assetcontainer.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>
#include <source_location>

using namespace Qt::StringLiterals;

namespace {

const QString kDamagedRecords = u"生字表文件有损坏，已按能读出的部分载入。\r\n原文件已另存为："_s;

// Normal mode size: 6990 × 6200 twips at 96 dots per inch.
constexpr QSize kWindowSize(466, 413);

// A failing step is logged and skipped; the next one runs.
template<typename F>
void guarded(F &&step, std::source_location where = std::source_location::current())
{
    runStep(std::forward<F>(step), where);
}

} // namespace

QString formmain::instanceTopic()
{
    return RunState::programTitle() + u"|formmain"_s;
}

formmain::formmain(RunState &state, Services services, QString programFolder, QString argument,
                   QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(services),
      m_programFolder(std::move(programFolder)), m_argument(std::move(argument))
{
    setObjectName(u"formmain"_s);
    setStyleSheet(u"#formmain { background: #C0FFC0; }"_s);
    setFixedSize(kWindowSize);

    m_data = std::make_unique<ProgramData>(m_state, m_programFolder, m_services.sound,
                                           AssetContainer::keyFrom(m_services.machine));
    // The program's own executables always run while the lock is closed.
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
    m_lock = std::make_unique<ParentalLock>(
        m_programFolder,
        ParentalLock::Platform {m_services.processes, m_services.keyboard, m_services.machine},
        QStringList {ownName, u"MIROKA-WEB"_s});
    auto *central = new QWidget(this);
    LearningArea::Deps deps;
    deps.state = &m_state;
    deps.prompter = m_services.prompter;
    deps.output = &m_data->output();
    deps.store = &m_data->store;
    deps.pinyin = &m_data->pinyin;
    deps.words = &m_data->polyphonic;
    deps.dictionary = &m_data->dictionary;
    deps.tempFolder = &m_data->tempFolder;
    deps.containerKey = m_data->containerKey;
    deps.speaker = &m_data->speaker;
    deps.programFolder = m_programFolder;
    learningArea = new LearningArea(deps, central);
    m_data->speaker.setOwnerTimers(&learningArea->playback());
    Picture0 = learningArea;
    py_xs = learningArea->py_xs;
    zi_xs = learningArea->zi_xs;
    Lab_hz_s = learningArea->Lab_hz_s;
    setCentralWidget(central);

    if (!m_services.pickup)
        m_noPickup = std::make_unique<NullPickupSource>();
    m_pickup = new MousePickup(m_state, m_services.pickup ? *m_services.pickup : *m_noPickup,
                               m_services.prompter, this);
    m_pickup->services.speak = [this](const QString &text) { m_data->speaker.SpeakText(text); };
    m_pickup->services.readings = [this](QStringView c) { return m_data->pinyin.AllReadings(c); };
    m_pickup->services.popupWords
        = [this](QStringView c) { return m_data->dictionary.popupWords(c); };
    m_pickup->attach(learningArea->Text1, learningArea->Check_QUCI);

    m_frame = new MainFrame(*this, m_state, m_services, m_programFolder);
    connect(m_frame, &MainFrame::stopAutoPlayRequested, learningArea, &LearningArea::StopAutoPlay);
    connect(m_frame, &MainFrame::closeAllWindowsRequested, this, &formmain::CloseAllWindows);
    connect(m_frame, &MainFrame::lessonsSaved, learningArea, &LearningArea::RebuildLessonList);
    connect(m_frame, &MainFrame::speakRequested, this,
            [this](const QString &text) { m_data->speaker.SpeakText(text); });
    m_frame->askParentCode = [this](std::function<void()> done) { VerifyParent(std::move(done)); };
    connect(m_frame, &MainFrame::lockRequested, this, &formmain::M_lock_Click);
    connect(m_frame, &MainFrame::pickupIntervalChanged, m_pickup, &MousePickup::SetPickupInterval);
    connect(m_frame, &MainFrame::enterFullScreenRequested, this, &formmain::EnterFullScreen);
    connect(m_frame, &MainFrame::leaveFullScreenRequested, this, &formmain::LeaveFullScreen);
    connect(m_frame, &MainFrame::fullScreenDisplayRestoreRequested, this,
            &formmain::SetFullScreenDisplay);
    // The frame toggles the popup switch from M_show itself; the pickup keeps its caption.
    m_pickup->attachMenuItems(m_frame->tray()->F03, m_frame->menu()->M_show, false);
    if (m_services.sound)
        connect(m_frame, &MainFrame::beepRequested, this,
                [this](int hz, int ms) { m_services.sound->playTone(hz, ms); });
    // The tray's voice items and the voice buttons show the same choice.
    connect(m_frame->tray()->M_nansheng, &QAction::triggered, learningArea,
            [this] { learningArea->voiceChosen(false); });
    connect(m_frame->tray()->M_nvsheng, &QAction::triggered, learningArea,
            [this] { learningArea->voiceChosen(true); });
    if (!m_services.clock)
        m_ownClock = std::make_unique<SystemClock>();
    m_memory = new ChildMemory(m_services.clock ? *m_services.clock : *m_ownClock, this);
    m_sessions = new SessionRecorder(m_services.clock ? *m_services.clock : *m_ownClock, m_state,
                                     *m_frame, *m_memory, this);
    connect(learningArea, &LearningArea::characterHeard, m_memory, &ChildMemory::heard);
    connect(m_memory, &ChildMemory::changed, learningArea,
            [this] { learningArea->ShowReview(m_memory->todayCharacters()); });
    // The memory file is opened after the load, so that the window shows as soon as before;
    // the review then joins the lesson list.
    connect(this, &formmain::loadEnded, this, [this] {
        if (m_loaded)
            QMetaObject::invokeMethod(this, [this] { openMemory(); }, Qt::QueuedConnection);
    });
    WindowContext windows {*this, *m_frame, m_state, *m_data, m_services, m_programFolder};
    registerWindows(windows);
    connect(learningArea->MyBut_exit, &QPushButton::clicked, this,
            [this] { m_frame->MyBut_exit_Click(learningArea->MyBut_exit->text()); });
    connect(learningArea->MyButton5, &QPushButton::clicked, this,
            [this] { m_frame->OpenPronunciationChart(false); });
    connect(learningArea->MyButton3, &QPushButton::clicked, this,
            [this] { m_frame->OpenPronunciationChart(true); });

    if (m_services.clock) {
        m_clock = std::make_unique<ClockService>(m_state, *m_services.clock, m_services.sound,
                                                 m_services.prompter, m_services.shutdown);
        m_clock->setNotifier(m_services.notifier);
        m_clock->hooks.StopAutoPlay = [this] { learningArea->StopAutoPlay(); };
        m_clock->hooks.SpeakText = [this](const QString &text) { m_data->speaker.SpeakText(text); };
        m_clock->hooks.ShowReminder = [this](const QString &text, const QString &caption,
                                             std::function<void()> closed) {
            QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
            auto *reminder = new D_bao_shi(text, caption,
                                           D_bao_shi::startPosition(m_state.fullScreen, available),
                                           m_services.sound, this);
            reminder->setAttribute(Qt::WA_DeleteOnClose);
            reminder->setWindowModality(Qt::ApplicationModal);
            connect(reminder, &QObject::destroyed, m_clock.get(), std::move(closed));
            reminder->show();
            return true;
        };
        m_clock->hooks.OpenPage = [this](const QString &address, const QString &caption,
                                         std::function<void()> closed) {
            return m_frame->OpenTimedPage(address, caption, std::move(closed));
        };
        connect(m_frame->tray()->M_QXGJ, &QAction::triggered, this,
                [this] { m_clock->CancelShutdown(); });
    }
    connectDesk();

    Timer3.setInterval(1000);
    // Events and announcements happen in the first second of their minute: a coarse timer may
    // drift past a whole second, a precise one ticks in every second.
    Timer3.setTimerType(Qt::PreciseTimer);
    connect(&Timer3, &QTimer::timeout, this, [this] { guarded([this] { Timer3Tick(); }); });
    Timer6.setSingleShot(true);
    connect(&Timer6, &QTimer::timeout, this, [this] { close(); });
    // The guard scans every half second while the lock is closed, on its own timer: nothing the
    // clock does (a switch that stops it, an event's window) holds the guard up.
    Timer8.setInterval(500);
    Timer8.setTimerType(Qt::PreciseTimer);
    connect(&Timer8, &QTimer::timeout, this, [this] { guarded([this] { Timer8Tick(); }); });
    m_recordsWait.setInterval(50);
    connect(&m_recordsWait, &QTimer::timeout, this, &formmain::recordsWaitTick);
    Timer10.setSingleShot(true);
    Timer10.setInterval(5000);
    connect(&Timer10, &QTimer::timeout, this, [this] { guarded([this] { AttachSkin(); }); });
}

formmain::~formmain()
{
    // The pickup releases its capture on the way out: before the stand-in capture is gone.
    delete m_pickup;
}

namespace {

using Step = bool (formmain::*)();

} // namespace

void formmain::load()
{
    m_nextStep = 0;
    runLoad();
}

void formmain::runLoad()
{
    static constexpr Step kSteps[] = {
        &formmain::placeWindow,
        &formmain::loadPointerAndIcon,
        &formmain::stopWhenShuttingDown,
        &formmain::closeLockAtStart,
        &formmain::markStarting,
        &formmain::addTray,
        &formmain::singleInstanceCheck,
        &formmain::serveInstanceChannel,
        &formmain::startPickup,
        &formmain::loadEventsAndSettings,
        &formmain::waitForRecords,
        &formmain::loadLanguageAndRecords,
        &formmain::chooseCharacterFont,
        &formmain::createAnimation,
        &formmain::startLearningArea,
        &formmain::applyPickupAndVoice,
        &formmain::selectLesson,
        &formmain::endStarting,
        &formmain::startClockTimer,
        &formmain::hideWhenStartedHidden,
        &formmain::openDictionary,
        &formmain::enterFullScreenWhenChosen,
        &formmain::clearDetails,
        &formmain::startSkinTimer,
        &formmain::applyLockAtStart,
    };
    while (m_nextStep < int(std::size(kSteps))) {
        const Step step = kSteps[m_nextStep++];
        bool goOn = true;
        guarded([&] { goOn = (this->*step)(); });
        if (!goOn) {
            Q_EMIT loadEnded();
            return;
        }
        if (m_recordsWait.isActive())
            return; // goes on from the next step when the records are free
    }
    m_loaded = true;
    Q_EMIT loadEnded();
}

// 1. Off the task list (the tray icon is the program's only entry), above the others, centred.
// The title bar keeps only the caption: no close, minimise or maximise box for a child to press.
bool formmain::placeWindow()
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    KeepOnTop(this);
    CentreOnScreen(this);
    return true;
}

// 2. The program's own pointer and icon; missing files leave the normal ones.
bool formmain::loadPointerAndIcon()
{
    const QString cursorFile = QDir(m_programFolder).filePath(u"pic/mouse.cur"_s);
    if (const auto pointer = PointerFile::load(cursorFile))
        setCursor(*pointer);
    SetProgramIcon(this);
    return true;
}

// 3. A second load after the shutdown began does nothing.
bool formmain::stopWhenShuttingDown()
{
    return !m_state.shuttingDown;
}

// 4. The lock files and the closed lock with its program guard.
bool formmain::closeLockAtStart()
{
    guarded([this] { LoadLockFiles(); });
    m_frame->tray()->M_lock->setText(u"解锁"_s);
    m_frame->tray()->f01->setText(u"隐藏"_s);
    learningArea->MyBut_exit->setText(QString::fromUtf16(MainFrame::kUnlockText));
    LockDesktop();
    return true;
}

// 5.
bool formmain::markStarting()
{
    m_state.starting = true;
    SetMainCaption();
    Lab_hz_s->clear();
    return true;
}

// 6.
bool formmain::addTray()
{
    AddTrayIcon();
    return true;
}

// 7. Another instance serving the topic is told to end; this one goes on (the newest wins).
bool formmain::singleInstanceCheck()
{
    if (m_services.instances)
        m_services.instances->send(instanceTopic(), u"TOend"_s);
    return true;
}

// 8.
bool formmain::serveInstanceChannel()
{
    if (m_services.instances)
        m_services.instances->serve(instanceTopic(),
                                    [this](const QString &command) { instanceCommand(command); });
    return true;
}

// 9.
bool formmain::startPickup()
{
    StartPickupCapture(1);
    return true;
}

// 10.
bool formmain::loadEventsAndSettings()
{
    guarded([this] { LoadTimedEvents(); });
    LoadUserSettings();
    return true;
}

// An older instance on this folder saves its records when it ends (a second start tells it to):
// they are read only once it has, or after five seconds. The window goes on meanwhile.
bool formmain::waitForRecords()
{
    const auto take = m_recordsLock.tryAcquire(m_state.userFolder);
    if (take != RecordsLock::Take::Busy)
        return true;
    m_recordsWaited.start();
    m_recordsWait.start();
    return true;
}

void formmain::recordsWaitTick()
{
    const bool free = m_recordsLock.tryAcquire(m_state.userFolder) != RecordsLock::Take::Busy;
    if (!free && !m_recordsWaited.hasExpired(kRecordsWaitMs))
        return;
    m_recordsWait.stop();
    runLoad();
}

// 11. Each loader on its own: one that fails leaves the others loaded.
bool formmain::loadLanguageAndRecords()
{
    guarded([this] { LoadPolyphonicWords(); });
    guarded([this] { LoadRecords(); });
    guarded([this] { LoadPinyinTable(); });
    guarded([this] { LoadLessons(); });
    return true;
}

// 12.
bool formmain::chooseCharacterFont()
{
    learningArea->ChooseCharacterFont();
    return true;
}

// 13.
bool formmain::createAnimation()
{
    CreateAnimationView();
    return true;
}

// 14.
bool formmain::startLearningArea()
{
    ResetLearningArea();
    FillPlayingCombos();
    return true;
}

// 15.
bool formmain::applyPickupAndVoice()
{
    guarded([this] { ApplyPickupDefault(); });
    m_state.femaleVoice = m_state.settings.femaleVoice;
    return true;
}

// 16.
bool formmain::selectLesson()
{
    FillLessonList();
    SelectDefaultLesson();
    return true;
}

// 17.
bool formmain::endStarting()
{
    m_state.starting = false;
    if (!m_state.settings.pickupDefault)
        ReleasePickupCapture();
    return true;
}

// 18.
bool formmain::startClockTimer()
{
    if (!m_state.settings.timeFunctionsOff)
        startClock();
    return true;
}

// 19. Started with "/h": minimised, which leaves only the tray icon. Where the desktop has no
// tray the window shows: hidden, nothing could bring it back.
bool formmain::hideWhenStartedHidden()
{
    if (Startup::switchOf(m_argument) == Startup::Switch::Hidden)
        m_startsHidden = m_frame->startHidden();
    return true;
}

// 20.
bool formmain::openDictionary()
{
    OpenDatabase();
    return true;
}

// 21.
bool formmain::enterFullScreenWhenChosen()
{
    if (m_state.fullScreen)
        EnterFullScreen();
    return true;
}

// 22.
bool formmain::clearDetails()
{
    ClearCharacterDetails();
    return true;
}

// 23.
bool formmain::startSkinTimer()
{
    Timer10.start();
    return true;
}

// 24.
bool formmain::applyLockAtStart()
{
    if (LockAtStartOff())
        UnlockWithoutCode();
    return true;
}

void formmain::SetMainCaption()
{
    setWindowTitle(m_state.currentUserName() + u"- "_s + RunState::programTitle());
}

void formmain::instanceCommand(const QString &command)
{
    if (command == u"TOend") {
        m_state.exitAllowed = true;
        Timer6.start(1000);
    } else if (command == u"TOshow") {
        guarded([this] { ToggleShown(); });
    }
}

void formmain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A close asked for from outside (the window manager, Alt+F4, a taskbar) goes the way of the
    // exit button: the exit question, or the unlock while the lock is closed. It runs after this
    // event, so that a "Yes" closes the window through the program's own path.
    if (event->spontaneous()) {
        event->ignore();
        if (m_outsideCloseAsked)
            return; // one question at a time, however often the close is asked for
        m_outsideCloseAsked = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto done = qScopeGuard([this] { m_outsideCloseAsked = false; });
                m_frame->MyBut_exit_Click(learningArea->MyBut_exit->text());
            },
            Qt::QueuedConnection);
        return;
    }
    if (!m_state.exitAllowed) {
        // The unlock answers later: a right code closes the window again, by this same path.
        event->ignore();
        guarded([this] {
            AskUnlock([this] {
                // After this close event: a close inside it would be refused as a nested one.
                if (m_state.exitAllowed)
                    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            });
        });
        return;
    }
    Shutdown();
    event->accept();
}

void formmain::Shutdown()
{
    // The screen goes back to the login's mode however the run ends, the child's desk or not.
    if (m_state.fullScreen)
        guarded([this] { RestoreDisplay(); });
    stopGuard();
    guarded([this] { m_lock->removeFilter(); });
    guarded([this] { ReleasePickupCapture(); });
    guarded([this] { CloseDatabase(); });
    guarded([this] { m_memory->close(); });
    guarded([this] { m_sessions->end(); });
    guarded([this] { RemoveTrayIcon(); });
    m_state.shuttingDown = true;
    guarded([this] { ResetVolume(); });
    bool saved = false;
    guarded([&] { saved = SaveRecords(); });
    m_recordsLock.release();
    if (saved || !m_services.prompter) {
        CloseAllWindows();
        return;
    }
    if (m_sessionEnding) {
        guarded([this] {
            RecordsRescue::keep(m_state.records, m_state.userFolder,
                                RecordsRescue::defaultFolder(), QDateTime::currentDateTime());
        });
        CloseAllWindows();
        return;
    }
    // The box has no window to belong to once the others close: the program ends when it does.
    m_services.prompter->message(m_state.saveErrorMessage, QString(), Prompter::Icon::None,
                                 nullptr, [this] { CloseAllWindows(); });
}

void formmain::openMemory()
{
    if (m_state.userFolder.isEmpty() || m_state.shuttingDown)
        return;
    guarded([this] { m_memory->open(m_state.userFolder, m_services.prompter, this); });
    if (Timer3.isActive())
        startClock();
    else if (m_guarding)
        startGuard();
}

void formmain::EndBySession()
{
    m_sessionEnding = true;
    m_state.exitAllowed = true;
    close();
}

void formmain::CloseAllWindows()
{
    m_closing = true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window != this)
            window->close();
    close(); // inside this window's own close event this does nothing: that event is accepted
    // Not quit(): that asks every window again, and a window that refuses (the reminder slides
    // away first) would cancel the end of the run.
    QCoreApplication::exit(0);
}

// --- The steps' operations, handed to their subsystems ---------------------------------------

// The lock.
void formmain::LoadLockFiles()
{
    m_lock->LoadLockFiles();
}

// Closes the lock: the allowed list, the keyboard filter and the guard timer. Where the desktop
// allows no keyboard filter (Wayland) the lock is closed all the same.
void formmain::LockDesktop()
{
    m_lock->closeLock([this] {
        if (!m_state.fullScreen)
            guarded([this] { ToggleShown(); });
    });
    startGuard();
    m_state.exitAllowed = false;
}

bool formmain::LockAtStartOff()
{
    return m_lock->parent.lockForbidden;
}

void formmain::setLockCaptions(bool closed)
{
    m_frame->tray()->M_lock->setText(closed ? u"解锁"_s : u"加锁"_s);
    m_frame->menu()->M_yincang->setText(closed ? QString::fromUtf16(MainMenu::kHide) : u"隐藏"_s);
    learningArea->MyBut_exit->setText(closed ? QString::fromUtf16(MainFrame::kUnlockText)
                                             : QString::fromUtf16(MainFrame::kExitText));
}

void formmain::UnlockWithoutCode()
{
    m_state.exitAllowed = true;
    m_lock->removeFilter();
    stopGuard();
    setLockCaptions(false);
}

void formmain::AskUnlock(std::function<void()> then)
{
    if (!m_services.prompter) {
        if (then)
            then();
        return;
    }
    // One prompt at a time: a second request while it is open is answered with the first.
    if (m_unlockAsked) {
        if (then)
            m_afterUnlock.append(std::move(then));
        return;
    }
    m_unlockAsked = true;
    if (then)
        m_afterUnlock.append(std::move(then));
    LockPrompts::AskUnlockCode(
        m_lock->code, *m_services.prompter, this,
        [this] {
            m_state.exitAllowed = true;
            m_lock->removeFilter();
        },
        [this](LockPrompts::Unlock outcome) {
            m_unlockAsked = false;
            if (outcome == LockPrompts::Unlock::Opened) {
                stopGuard();
                setLockCaptions(false);
            }
            const auto waiting = std::exchange(m_afterUnlock, {});
            for (const auto &next : waiting)
                next();
        });
}

void formmain::M_lock_Click()
{
    if (m_frame->tray()->M_lock->text() == u"加锁") {
        LockDesktop();
        setLockCaptions(true);
        return;
    }
    AskUnlock();
}

void formmain::VerifyParent(std::function<void()> done)
{
    if (!m_services.prompter) {
        if (done)
            done();
        return;
    }
    LockPrompts::VerifyParentCode(m_lock->code, *m_services.prompter, this,
                                  [this, done = std::move(done)](bool right) {
                                      if (right)
                                          m_state.parentVerified = true;
                                      if (done)
                                          done();
                                  });
}

// The tray icon and hiding.
void formmain::AddTrayIcon()
{
    m_frame->AddTrayIcon();
}
void formmain::RemoveTrayIcon()
{
    m_frame->RemoveTrayIcon();
}
void formmain::ToggleShown()
{
    m_frame->ToggleShown();
}
void formmain::ShowDialog(QWidget *window)
{
    m_frame->ShowDialog(window);
}

// Mouse pickup.
void formmain::StartPickupCapture(int intervalMs)
{
    m_pickup->StartPickupCapture(intervalMs);
}
void formmain::ReleasePickupCapture()
{
    m_pickup->ReleasePickupCapture();
}
void formmain::ApplyPickupDefault()
{
    m_pickup->ApplyPickupDefault();
}
void formmain::SetPickupInterval(int intervalMs)
{
    m_pickup->SetPickupInterval(intervalMs);
}

// The clock service.
void formmain::LoadTimedEvents()
{
    if (m_clock)
        m_clock->LoadTimedEvents();
}
void formmain::Timer3Tick()
{
    if (m_clock)
        m_clock->Tick();
}
// The timers are precise and started together, so every other scan falls on the clock's second,
// and the slower looks (the day's review, an X11 tray) on a scan: the closed lock costs the idle
// program two wakeups a second, not three.
void formmain::startClock()
{
    Timer3.start();
    restartSlowTimers();
}
void formmain::restartSlowTimers()
{
    if (m_guarding)
        Timer8.start();
    if (m_memory->isOpen())
        m_memory->dayCheck.start();
    if (m_frame->tray())
        m_frame->tray()->restartRecheck();
}
void formmain::stopClock()
{
    Timer3.stop();
}
void formmain::startGuard()
{
    m_guarding = true;
    if (Timer3.isActive())
        Timer3.start();
    restartSlowTimers();
}
void formmain::stopGuard()
{
    m_guarding = false;
    Timer8.stop();
}

// The user's settings.
void formmain::LoadUserSettings()
{
    const QString file = UserSettings::filePath(m_state.userFolder, m_state.currentUserName());
    const auto result = UserSettings::LoadUserSettings(m_state.settings, file);
    if (result == UserSettings::LoadResult::Truncated && m_services.prompter)
        m_services.prompter->message(QString::fromUtf16(UserSettings::kEditedMessage),
                                     QString::fromUtf16(UserSettings::kEditedTitle),
                                     Prompter::Icon::Error);
}

// Language data, lessons and records.
void formmain::LoadPolyphonicWords()
{
    m_data->polyphonic.LoadPolyphonicLists(m_data->pinyin, m_programFolder);
}
void formmain::LoadRecords()
{
    QString backup;
    const auto outcome = m_state.records.LoadRecords(m_state.userFolder, &backup);
    m_recordsLoaded = true;
    if (outcome == CharacterRecords::LoadOutcome::Damaged && m_services.prompter)
        m_services.prompter->message(kDamagedRecords + QDir::toNativeSeparators(backup),
                                     RunState::programTitle(), Prompter::Icon::Information);
    // Records a session's end could not save were kept elsewhere: the parent learns where.
    const QStringList rescued
        = RecordsRescue::find(m_state.userFolder, RecordsRescue::defaultFolder());
    if (!rescued.isEmpty() && m_services.prompter)
        m_services.prompter->message(RecordsRescue::notice(rescued), RunState::programTitle(),
                                     Prompter::Icon::Information);
}
// False when the records file cannot be written: the shutdown then shows the save error message.
// Sets that were never loaded (a shutdown during the load) are not written over the file.
bool formmain::SaveRecords()
{
    return !m_recordsLoaded || m_state.records.SaveRecords(m_state.userFolder);
}
void formmain::LoadPinyinTable()
{
    m_data->pinyin.LoadPinyinTable(m_programFolder);
    // The parents' list is checked against the syllables, which load only now.
    m_data->polyphonic.DropUnknownReadings(m_data->pinyin);
}
void formmain::LoadLessons()
{
    ::LoadLessons(m_state.lessons, m_state.userFolder);
}

// The learning area and playing.
void formmain::CreateAnimationView()
{
    learningArea->animation->show();
    learningArea->animation->raise();
}
void formmain::ResetLearningArea()
{
    learningArea->ResetLearningArea();
}
void formmain::FillPlayingCombos()
{
    learningArea->FillPlayingCombos();
}
void formmain::FillLessonList()
{
    learningArea->FillLessonList();
}
void formmain::SelectDefaultLesson()
{
    learningArea->SelectDefaultLesson();
}
void formmain::ResetVolume()
{
    learningArea->playback().setFullVolume();
}

// The dictionary.
void formmain::OpenDatabase()
{
    if (!m_data->OpenDictionary() && m_services.prompter)
        m_services.prompter->message(QString::fromUtf16(Dictionary::kMissingMessage),
                                     RunState::programTitle() + u"错误！"_s, Prompter::Icon::Error);
}
void formmain::CloseDatabase()
{
    m_data->dictionary.close();
}
void formmain::ClearCharacterDetails()
{
    learningArea->ClearCharacterDetails();
}

// The full-screen desk.
// Made at its first use: most runs never show it, and a login should not wait for its pictures.
FullScreenDesk *formmain::desk()
{
    if (m_desk)
        return m_desk;
    m_desk = new FullScreenDesk(m_programFolder, centralWidget());
    m_sessions->watchDesk(m_desk);
    m_desk->hide();
    FullScreenDesk::Hooks &h = m_desk->hooks;
    h.speak = [this](const QString &text) { m_data->speaker.SpeakText(text); };
    h.openArea = [this](int area) { openDeskArea(area); };
    h.verifyParent = [this] { VerifyParent(); };

    h.parentVerified = [this] { return m_state.parentVerified; };
    h.playMedia = [this](const QString &path) { m_data->store.PlayMediaFile(path); };
    h.stopMedia = [this] { m_data->store.StopMediaFile(); };
    h.stopAutoPlay = [this] { learningArea->StopAutoPlay(); };
    h.setPickupInterval = [this](int ms) { SetPickupInterval(ms); };
    h.pickupIntervalMs = [this] { return m_state.settings.pickupInterval * 100; };
    h.showLearningArea = [this](bool shown) { showLearningAreaOnDesk(shown); };
    h.exitPictureClicked = [this] { exitPictureClicked(); };
    h.closingEnded = [this] {
        m_frame->menu()->M_quan->setText(QString::fromUtf16(MainMenu::kLeaveFullScreen));
        LeaveFullScreen();
    };
    return m_desk;
}

void formmain::connectDesk()
{
    centralWidget()->installEventFilter(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, [this](const QRect &geometry) {
            // The display switch arrives after the window changed its size: it follows the
            // screen, maximised on the desk, centred again after it.
            if (m_state.fullScreen && isVisible()) {
                setGeometry(geometry);
            } else if (m_centreWhenScreenSettles) {
                m_centreWhenScreenSettles = false;
                CentreOnScreen(this);
            }
        });
}

// The desk keeps its 800 × 600 pixels; on a larger screen (the switch refused) it sits centred.
void formmain::fitDesk()
{
    QWidget *central = centralWidget();
    FullScreenDesk *board = desk();
    const QPoint origin(std::max(0, (central->width() - board->width()) / 2),
                        std::max(0, (central->height() - board->height()) / 2));
    board->move(origin);
    if (Picture0->isVisible())
        Picture0->move(origin + FullScreenDesk::kLearningAreaPlace);
}

void formmain::showLearningAreaOnDesk(bool shown)
{
    if (!shown) {
        Picture0->hide();
        return;
    }
    Picture0->move(desk()->pos() + FullScreenDesk::kLearningAreaPlace);
    Picture0->show();
    Picture0->raise();
}

void formmain::openDeskArea(int area)
{
    static constexpr const char16_t *kWindows[DeskAreas::kCount] = {
        MainFrame::kSettingsWindow,   MainFrame::kReadingWindow,    MainFrame::kPracticeWindow,
        MainFrame::kQuizWindow,       MainFrame::kArithmeticWindow, MainFrame::kLessonEditor,
        MainFrame::kPolyphonicEditor,
    };
    if (area < 0 || area >= DeskAreas::kCount)
        return;
    const QString name = QString::fromUtf16(kWindows[area]);
    if (!m_frame->hasWindow(name))
        return;
    // As from the menu: the reading window takes the speech over.
    if (area == DeskAreas::Reading)
        m_state.soundOwner = SoundOwner::Abort;
    m_frame->openWindow(name);
}

// Img_OUT: the closing screen, once the lock is open.
void formmain::exitPictureClicked()
{
    if (m_state.exitAllowed) {
        desk()->startClosing(true);
        return;
    }
    AskUnlock([this] { desk()->startClosing(m_state.exitAllowed); });
}

void formmain::SetFullScreenDisplay()
{
    DisplaySwitch::SetFullScreenDisplay(m_services.display, m_services.prompter,
                                        m_state.displayMode);
}

bool formmain::RestoreDisplay()
{
    return DisplaySwitch::RestoreDisplay(m_services.display, m_services.prompter,
                                         m_state.displayMode);
}

void formmain::EnterFullScreen()
{
    MainMenu &menu = *m_frame->menu();
    menu.M_quan->setText(QString::fromUtf16(MainMenu::kLeaveFullScreen));
    learningArea->Check_QUCI->setChecked(false);
    m_state.fullScreen = true;
    m_frame->hideNoTrayNotice();

    m_normalCaption = windowTitle();
    setWindowTitle(QString());
    const QList<QAction *> items = menu.barItems();
    for (QAction *item : items)
        item->setVisible(false);
    menuBar()->hide();
    if (m_state.shuttingDown)
        return;

    Picture0->hide();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    SetFullScreenDisplay();
    fitDesk();
    desk()->enter();
}

void formmain::LeaveFullScreen()
{
    learningArea->Check1->setChecked(false);
    learningArea->Check_QUCI->setChecked(true);

    MainMenu &menu = *m_frame->menu();
    showNormal();
    menu.M_quan->setText(QString::fromUtf16(MainMenu::kFullScreen));
    m_state.fullScreen = false;
    menuBar()->show();
    const QList<QAction *> items = menu.barItems();
    for (QAction *item : items)
        item->setVisible(true);

    m_centreWhenScreenSettles = RestoreDisplay();

    setFixedSize(kWindowSize);
    setWindowTitle(m_normalCaption);
    CentreOnScreen(this);
    Picture0->move(LearningArea::kHome);
    Picture0->show();
    if (m_desk)
        m_desk->leave();
}

bool formmain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize && m_state.fullScreen)
        fitDesk();
    return QMainWindow::eventFilter(watched, event);
}

// One pass of the program guard. A tick that comes while the notice of the last pass is still
// being spoken waits for the next one.
void formmain::Timer8Tick()
{
    if (m_scanning)
        return;
    m_scanning = true;
    const auto done = qScopeGuard([this] { m_scanning = false; });
    const auto ended = m_lock->ScanProcesses();
    for (const auto &program : ended) {
        if (m_state.fullScreen)
            continue;
        if (QLineEdit *line = m_pickup->text1())
            line->setText(u"请解锁后才能打开-"_s + program.name);
        if (!program.firstTime)
            continue;
        m_data->speaker.SpeakText(u"请解锁"_s);
        m_pickup->Timer11.start();
        if (m_frame->windowsHidden())
            ToggleShown();
    }
}
void formmain::AttachSkin()
{
    m_frame->AttachSkin();
}
