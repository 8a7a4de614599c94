/*
 * Builds the settings tab for timed events, the hour announcement and the network time check, and
 * keeps the event list it edits. The constructor creates four group frames, places them in one
 * grid, and fills every control from the settings record and the shared TimedEvents table. Button
 * handlers check what was typed, compose entry text through TimedEvents::entryText into List2, and
 * set m_eventsChanged; saveOwnFile later writes that list to the events file and hands it to the
 * shared table. settingsEdited only emits settingsChanged once m_loaded is set, so filling the
 * controls during load reports nothing. A 100 ms timer blinks the add button or the save button
 * after reminder text is typed.
 */
#include "clock/timedsettingstab.h"

#include "clock/timeannouncement.h"
#include "clock/timedevents.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/soundoutput.h"
#include "settings/settingsrecord.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Turns a null-terminated UTF-16 array into a QString; the _s literal suffix cannot be used on the
// char16_t pointers held in the tables below.
QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// An index into kKinds equals a TimedEvents::Kind value, so Combo5's current index is the kind
// number written into an entry. An index into kWeekdays is the weekday digit (0 Sunday to 6
// Saturday) used by weekly entries.
const char16_t *const kKinds[] = {u"文字提醒", u"运行程序", u"打开网址", u"定时关机"};
const char16_t *const kWeekdays[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};

// The time servers offered; any web server that sends a Date header will do.
const char16_t *const kTimeServers[]
    = {u"http://time.tianqi.com/", u"http://www.ntsc.ac.cn/stime.asp",
       u"http://www.beijing-time.org/"};
// Offered in Combo1 only when the deps carry no ownSite.
constexpr auto kFallbackServer = u"http://www.baidu.com/";
constexpr auto kMailServer = u"http://mail.163.com/";

// Sets the object name and hands the same widget back, so a widget can be created and named in one
// expression.
template<typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel *label(const char16_t *caption, QWidget *parent)
{
    return new QLabel(text(caption), parent);
}

} // namespace

// The frames must be built before the grid places their members. load runs before m_loaded is set,
// so the setText calls made while loading do not count as user edits.
TimedSettingsTab::TimedSettingsTab(Deps deps, QWidget *parent)
    : SettingsTab(parent), m_deps(std::move(deps))
{
    setObjectName(u"Tab2"_s);
    // Without an injected chooser, files are picked through the prompter; with no prompter the
    // answer is nullopt at once, which every caller treats as a cancelled pick.
    if (!m_deps.chooseFile)
        m_deps.chooseFile = [this](const QStringList &filters,
                                   std::function<void(std::optional<QString>)> answer) {
            if (!m_deps.prompter)
                return answer(std::nullopt);
            m_deps.prompter->openFile(QString(), filters, 0, this, std::move(answer));
        };
    buildEventFrame();
    buildListFrame();
    buildAnnouncementFrame();
    buildNetworkFrame();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    // The event frame fills column 0 over three rows, and the list frame sits in column 1 with the
    // beep checkbox below it. The announcement frame sits at the top of column 2 and the network
    // frame fills the two rows below it; only column 1 stretches.
    grid->addWidget(Frame10, 0, 0, 3, 1);
    grid->addWidget(Frame9, 0, 1, 2, 1);
    grid->addWidget(Ck_didi, 2, 1);
    grid->addWidget(Frame2, 0, 2);
    grid->addWidget(Frame3, 1, 2, 2, 1);
    grid->setColumnStretch(1, 1);

    // The timer does nothing until reminder text is typed; each timeout advances the colour cycle
    // in blinkStep.
    m_blink.setInterval(100);
    connect(&m_blink, &QTimer::timeout, this, &TimedSettingsTab::blinkStep);

    load();
    m_loaded = true;
}

void TimedSettingsTab::buildEventFrame()
{
    Frame10 = named(new QGroupBox(u"设置"_s, this), u"Frame10"_s);
    auto *g = new QGridLayout(Frame10);
    g->setVerticalSpacing(2);

    Text1 = named(new QLineEdit(Frame10), u"Text1"_s);
    Command7 = named(new QPushButton(u"浏览"_s, Frame10), u"Command7"_s);
    Command9 = named(new QPushButton(u"试听"_s, Frame10), u"Command9"_s);
    auto *alarm = new QHBoxLayout;
    alarm->addWidget(label(u"铃声：", Frame10));
    alarm->addWidget(Text1, 1);
    alarm->addWidget(Command7);
    alarm->addWidget(Command9);
    g->addLayout(alarm, 0, 0, 1, 2);

    Combo_Y = named(new QComboBox(Frame10), u"Combo_Y"_s);
    Combo_M = named(new QComboBox(Frame10), u"Combo_M"_s);
    Combo_D = named(new QComboBox(Frame10), u"Combo_D"_s);
    auto *date = new QHBoxLayout;
    date->addWidget(label(u"日期：", Frame10));
    date->addWidget(Combo_Y);
    date->addWidget(label(u"年", Frame10));
    date->addWidget(Combo_M);
    date->addWidget(label(u"月", Frame10));
    date->addWidget(Combo_D);
    date->addWidget(label(u"日", Frame10));
    date->addStretch();
    g->addLayout(date, 1, 0, 1, 2);

    Combo5 = named(new QComboBox(Frame10), u"Combo5"_s);
    for (const char16_t *kind : kKinds)
        Combo5->addItem(text(kind));
    Text_h = named(new QLineEdit(Frame10), u"Text_h"_s);
    Text_mm = named(new QLineEdit(Frame10), u"Text_mm"_s);
    Text_h->setFixedWidth(32);
    Text_mm->setFixedWidth(32);
    auto *kindTime = new QHBoxLayout;
    kindTime->addWidget(label(u"事件：", Frame10));
    kindTime->addWidget(Combo5);
    kindTime->addSpacing(8);
    kindTime->addWidget(label(u"时间：", Frame10));
    kindTime->addWidget(Text_h);
    kindTime->addWidget(label(u":", Frame10));
    kindTime->addWidget(Text_mm);
    kindTime->addStretch();
    g->addLayout(kindTime, 2, 0, 1, 2);

    Label14 = named(label(u"提醒：", Frame10), u"Label14"_s);
    Text_ding_str = named(new QLineEdit(Frame10), u"Text_ding_str"_s);
    // Combo5_Click restores this limit on every change of kind, and may raise it for a picked
    // program path.
    Text_ding_str->setMaxLength(kTypedPayloadLimit);
    Text_ding_str->setToolTip(u"最多39个字"_s);
    auto *payload = new QHBoxLayout;
    payload->addWidget(Label14);
    payload->addWidget(Text_ding_str, 1);
    g->addLayout(payload, 3, 0, 1, 2);

    auto *repetition = new QHBoxLayout;
    const char16_t *const repetitions[] = {u"一次", u"每日", u"每月", u"每周"};
    // The radio index is the repetition: 0 once, 1 daily, 2 monthly, 3 weekly. Command8_Click
    // reads the buttons by these indices.
    for (int i = 0; i < 4; ++i) {
        auto *option
            = named(new QRadioButton(text(repetitions[i]), Frame10), u"Option2(%1)"_s.arg(i));
        Option2.append(option);
        repetition->addWidget(option);
    }
    Option2[0]->setChecked(true);
    g->addLayout(repetition, 4, 0, 1, 2);

    Frame11 = named(new QGroupBox(u"星期"_s, Frame10), u"Frame11"_s);
    auto *week = new QHBoxLayout(Frame11);
    week->setContentsMargins(4, 2, 4, 2);
    // A checkbox's index is the weekday digit Command8_Click appends for it; boxes 0 and 6 are
    // drawn red.
    for (int i = 0; i < 7; ++i) {
        auto *day = named(new QCheckBox(text(kWeekdays[i]), Frame11), u"Check4(%1)"_s.arg(i));
        if (i == 0 || i == 6)
            day->setStyleSheet(u"color: #FF0000;"_s);
        Check4.append(day);
        week->addWidget(day);
    }
    // The weekday frame stays disabled until the weekly option (index 3) is clicked.
    Frame11->setEnabled(false);
    g->addWidget(Frame11, 5, 0, 1, 2);

    Command8 = named(new QPushButton(u"增加"_s, Frame10), u"Command8"_s);
    Command10 = named(new QPushButton(u"删除"_s, Frame10), u"Command10"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command8);
    buttons->addWidget(Command10);
    g->addLayout(buttons, 6, 0, 1, 2);

    connect(Text1, &QLineEdit::textChanged, this, &TimedSettingsTab::settingsEdited);
    connect(Command7, &QPushButton::clicked, this, &TimedSettingsTab::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &TimedSettingsTab::Command9_Click);
    connect(Combo_Y, &QComboBox::activated, this, &TimedSettingsTab::Combo_Y_Click);
    connect(Combo_M, &QComboBox::activated, this, &TimedSettingsTab::Combo_M_Click);
    connect(Combo5, &QComboBox::activated, this, &TimedSettingsTab::Combo5_Click);
    // Builds a textChanged handler that clears the box when its text is not an integer from 0 to
    // highest. For example, typing "24" into the hour box clears it. The empty text that clearing
    // produces passes the check, so the handler stops there.
    const auto limit = [](QLineEdit *box, int highest) {
        return [box, highest](const QString &typed) {
            bool ok = false;
            const int value = typed.toInt(&ok);
            if (!typed.isEmpty() && (!ok || value < 0 || value > highest))
                box->clear();
        };
    };
    connect(Text_h, &QLineEdit::textChanged, this, limit(Text_h, 23));
    connect(Text_mm, &QLineEdit::textChanged, this, limit(Text_mm, 59));
    // Clicking any repetition option enables the weekday frame for the weekly option and disables
    // it for the other three.
    for (int i = 0; i < 4; ++i)
        connect(Option2[i], &QRadioButton::clicked, this,
                [this, i] { Frame11->setEnabled(i == 3); });
    // Starts the blink on the first non-blank text; later edits leave a running timer alone.
    connect(Text_ding_str, &QLineEdit::textChanged, this, [this](const QString &typed) {
        if (!typed.trimmed().isEmpty() && !m_blink.isActive())
            m_blink.start();
    });
    connect(Command8, &QPushButton::clicked, this, &TimedSettingsTab::Command8_Click);
    connect(Command10, &QPushButton::clicked, this, &TimedSettingsTab::Command10_Click);
}

void TimedSettingsTab::buildListFrame()
{
    Frame9 = named(new QGroupBox(u"定时列表"_s, this), u"Frame9"_s);
    List2 = named(new QListWidget(Frame9), u"List2"_s);
    auto *v = new QVBoxLayout(Frame9);
    v->addWidget(List2);
    // The clicked entry's full text becomes the list's tooltip.
    connect(List2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { List2->setToolTip(item->text()); });
}

void TimedSettingsTab::buildAnnouncementFrame()
{
    Frame2 = named(new QGroupBox(u"报时"_s, this), u"Frame2"_s);
    auto *g = new QGridLayout(Frame2);
    g->setVerticalSpacing(1);
    Check_RiQi = named(new QCheckBox(u"年月日"_s, Frame2), u"Check_RiQi"_s);
    Check_XingQi = named(new QCheckBox(u"星期"_s, Frame2), u"Check_XingQi"_s);
    Option1.append(named(new QRadioButton(u"整点报时"_s, Frame2), u"Option1(0)"_s));
    Option1.append(named(new QRadioButton(u"半点报时"_s, Frame2), u"Option1(1)"_s));
    Text_baoshi_str = named(new QLineEdit(Frame2), u"Text_baoshi_str"_s);
    Command2 = named(new QPushButton(u"测试"_s, Frame2), u"Command2"_s);
    g->addWidget(Check_RiQi, 0, 0);
    g->addWidget(Check_XingQi, 0, 1);
    g->addWidget(Option1[0], 1, 0);
    g->addWidget(Option1[1], 1, 1);
    g->addWidget(Command2, 0, 2, 2, 1);
    auto *greeting = new QHBoxLayout;
    greeting->addWidget(label(u"预报语句：", Frame2));
    greeting->addWidget(Text_baoshi_str, 1);
    g->addLayout(greeting, 2, 0, 1, 3);
    // Parented to the tab rather than Frame2, so enableFrames(false) does not disable it.
    Ck_didi = named(new QCheckBox(u"报时滴滴声"_s, this), u"Ck_didi"_s);

    // Each announcement control reports through settingsEdited, which stays silent until loading
    // is done.
    connect(Check_RiQi, &QCheckBox::clicked, this, &TimedSettingsTab::settingsEdited);
    connect(Check_XingQi, &QCheckBox::clicked, this, &TimedSettingsTab::settingsEdited);
    connect(Option1[0], &QRadioButton::clicked, this, &TimedSettingsTab::settingsEdited);
    connect(Option1[1], &QRadioButton::clicked, this, &TimedSettingsTab::settingsEdited);
    connect(Text_baoshi_str, &QLineEdit::textChanged, this, &TimedSettingsTab::settingsEdited);
    connect(Ck_didi, &QCheckBox::clicked, this, &TimedSettingsTab::settingsEdited);
    connect(Command2, &QPushButton::clicked, this, &TimedSettingsTab::Command2_Click);
}

void TimedSettingsTab::buildNetworkFrame()
{
    Frame3 = named(new QGroupBox(u"网络校时"_s, this), u"Frame3"_s);
    auto *g = new QGridLayout(Frame3);
    g->setVerticalSpacing(1);
    Combo3 = named(new QComboBox(Frame3), u"Combo3"_s);
    Combo2 = named(new QComboBox(Frame3), u"Combo2"_s);
    Combo1 = named(new QComboBox(Frame3), u"Combo1"_s);
    // Editable, so any server address can be typed besides the listed ones.
    Combo1->setEditable(true);
    Combo1->setMinimumContentsLength(20);
    Command3 = named(new QPushButton(u"校时"_s, Frame3), u"Command3"_s);
    Label8 = named(label(u"现在时间：", Frame3), u"Label8"_s);
    // This placeholder date is replaced in load with NetworkTimeCheck::todayLine for the current
    // date.
    Label15 = named(label(u"今天是：2011 12 12", Frame3), u"Label15"_s);
    Check_ShiJian = named(new QCheckBox(u"关闭所有时间功能"_s, Frame3), u"Check_ShiJian"_s);
    auto *zone = new QHBoxLayout;
    zone->addWidget(named(label(u"时区：", Frame3), u"Label7"_s));
    zone->addWidget(Combo3);
    zone->addWidget(Combo2);
    zone->addWidget(named(label(u"区", Frame3), u"Label12"_s));
    zone->addStretch();
    zone->addWidget(Command3);
    g->addLayout(zone, 0, 0, 1, 2);
    g->addWidget(named(label(u"网址：", Frame3), u"Label6"_s), 1, 0);
    g->addWidget(Combo1, 1, 1);
    g->addWidget(Label8, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label15);
    bottom->addStretch();
    bottom->addWidget(Check_ShiJian);
    g->addLayout(bottom, 3, 0, 1, 2);

    connect(Command3, &QPushButton::clicked, this, &TimedSettingsTab::Command3_Click);
    connect(Check_ShiJian, &QCheckBox::clicked, this, &TimedSettingsTab::Check_ShiJian_Click);
}

// An injected clock takes precedence; without one, the local system time is read.
QDateTime TimedSettingsTab::now() const
{
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTime();
}

void TimedSettingsTab::load()
{
    // Without a settings record, the defaults fill the controls.
    const SettingsRecord settings = m_deps.settings ? *m_deps.settings : SettingsRecord::defaults();
    const QDateTime at = now();

    // The time check and the master switch.
    Combo3->addItems({u"东"_s, u"西"_s});
    Combo3->setCurrentIndex(0);
    // Combo2's index equals the zone number shown, from 0 to 13; Combo3's index 0 is the first
    // direction and 1 the second, as Command3_Click reads them.
    for (int i = 0; i <= 13; ++i)
        Combo2->addItem(QString::number(i));
    Combo2->setCurrentIndex(8);
    for (const char16_t *server : kTimeServers)
        Combo1->addItem(text(server));
    Combo1->addItem(m_deps.ownSite.isEmpty() ? text(kFallbackServer) : m_deps.ownSite);
    Combo1->addItem(text(kMailServer));
    Combo1->setCurrentIndex(0);
    // The network frame is left enabled, so the master switch can still be unticked.
    if (settings.timeFunctionsOff) {
        Check_ShiJian->setChecked(true);
        enableFrames(false);
    }
    Label15->setText(NetworkTimeCheck::todayLine(at.date()));

    // The alarm sound: the program's own alarm when none is set.
    QString alarm = settings.alarmSound;
    // The program's own alarm file is used only when no sound is set, the program folder is known
    // and the file exists.
    const QString ownAlarm = QDir(m_deps.programFolder).filePath(text(kAlarmFile));
    if (alarm.isEmpty() && !m_deps.programFolder.isEmpty() && QFileInfo::exists(ownAlarm))
        alarm = ownAlarm;
    Text1->setText(alarm);

    // The announcement.
    Check_RiQi->setChecked(settings.dateAnnouncement);
    Check_XingQi->setChecked(settings.weekdayAnnouncement);
    Option1[settings.hourlyOnly ? 0 : 1]->setChecked(true);
    Text_baoshi_str->setText(settings.announcementGreeting);
    Ck_didi->setChecked(settings.announcementBeep);

    // The event controls.
    Text_h->setText(QString::number(at.time().hour()));
    // The minute is one past the current one and wraps 59 to 0 without changing the hour: at 9:41
    // the boxes show 9 and 42.
    Text_mm->setText(QString::number((at.time().minute() + 1) % 60));
    if (m_deps.events)
        List2->addItems(m_deps.events->entries());
    // Offers the current year and the four after it.
    for (int i = 0; i < 5; ++i)
        Combo_Y->addItem(QString::number(at.date().year() + i));
    Combo_Y->setCurrentIndex(0);
    for (int m = 1; m <= 12; ++m)
        Combo_M->addItem(QString::number(m));
    Combo_M->setCurrentIndex(at.date().month() - 1);
    // fillDays clears the selection, so today's day is selected only after the list is filled. The
    // list holds 31 days whatever the current month.
    fillDays(31);
    Combo_D->setCurrentIndex(at.date().day() - 1);
    Combo5->setCurrentIndex(0);
}

void TimedSettingsTab::settingsEdited()
{
    if (m_loaded)
        Q_EMIT settingsChanged();
}

// The day selection is always cleared, so a day must be picked again after every refill;
// Command8_Click rejects an empty day.
void TimedSettingsTab::fillDays(int count)
{
    Combo_D->clear();
    for (int d = 1; d <= count; ++d)
        Combo_D->addItem(QString::number(d));
    Combo_D->setCurrentIndex(-1);
}

// Picking a year clears the month; with month 0, daysInMonth gives 30 days until a month is
// chosen.
void TimedSettingsTab::Combo_Y_Click()
{
    Combo_M->setCurrentIndex(-1);
    Combo_M_Click();
}

// A combo with no selection counts as 0. For example, year 2024 with month 2 gives 29 days, and
// month 2 with no year gives 28.
void TimedSettingsTab::Combo_M_Click()
{
    const int year = Combo_Y->currentIndex() >= 0 ? Combo_Y->currentText().toInt() : 0;
    const int month = Combo_M->currentIndex() >= 0 ? Combo_M->currentText().toInt() : 0;
    fillDays(TimedEvents::daysInMonth(year, month));
}

// The length limit is reset first, so a longer limit left by an earlier program path does not
// carry over to a typed payload.
void TimedSettingsTab::Combo5_Click(int index)
{
    Text_ding_str->setMaxLength(kTypedPayloadLimit);
    switch (index) {
    case TimedEvents::Reminder:
        Label14->setText(u"提醒："_s);
        Text_ding_str->clear();
        break;
    case TimedEvents::Program: {
        Label14->setText(u"程序："_s);
        // The pick is asynchronous: a cancelled pick, or a kind changed while the chooser was
        // open, leaves the payload untouched.
        m_deps.chooseFile({u"可执行文件 (*)"_s}, [this](std::optional<QString> path) {
            if (!path || Combo5->currentIndex() != TimedEvents::Program)
                return;
            // A picked path is kept whole: the limit is for what is typed, and a cut path
            // would name another file or none.
            Text_ding_str->setMaxLength(std::max<int>(kTypedPayloadLimit, int(path->size())));
            Text_ding_str->setText(*path);
        });
        break;
    }
    case TimedEvents::WebPage:
        Label14->setText(u"网址："_s);
        Text_ding_str->clear();
        Text_ding_str->setFocus();
        break;
    case TimedEvents::PowerOff:
        Label14->setText(u"关机："_s);
        Text_ding_str->setText(u"关机"_s);
        break;
    default:
        break;
    }
}

// Text1's textChanged also runs settingsEdited. m_eventsChanged additionally makes the next
// saveOwnFile write the events file.
void TimedSettingsTab::Command7_Click()
{
    m_deps.chooseFile({u"全部文件（*.*） (*)"_s, u"MP3 Files (*.MP3) (*.mp3 *.MP3)"_s,
                       u"WAV Files (*.WAV) (*.wav *.WAV)"_s},
                      [this](std::optional<QString> path) {
                          if (!path)
                              return;
                          Text1->setText(*path);
                          m_eventsChanged = true;
                      });
}

void TimedSettingsTab::Command9_Click()
{
    // The caption holds the play state: it switches to the stop caption even when the path is
    // empty or no sound output exists, and the next click only stops.
    if (Command9->text() == u"试听") {
        Command9->setText(u"停止"_s);
        const QString path = Text1->text().trimmed();
        if (!path.isEmpty() && m_deps.sound)
            m_deps.sound->playMedia(path);
    } else {
        Command9->setText(u"试听"_s);
        if (m_deps.sound)
            m_deps.sound->stopMedia();
    }
}

// The checks run in this order: a date must be selected; the payload must be non-empty unless the
// kind is power-off; it must hold no '#'; both time boxes must be filled. Then the checked
// repetition decides which fields go into the entry.
void TimedSettingsTab::Command8_Click()
{
    Prompter *prompter = m_deps.prompter;
    auto say = [this, prompter](const char16_t *message, const QString &title,
                                Prompter::Icon icon) {
        if (prompter)
            prompter->message(text(message), title, icon, this);
    };
    // From the next blink step on, blinkStep and blinkTarget move to the save button.
    if (m_blink.isActive())
        m_blinkSave = true; // Command8 keeps the colour it has now

    if (Combo_Y->currentIndex() < 0 || Combo_M->currentIndex() < 0 || Combo_D->currentIndex() < 0) {
        say(kDateEmpty, QString(), Prompter::Icon::Error);
        return;
    }
    const int kind = Combo5->currentIndex();
    const QString payload = Text_ding_str->text();
    // qBound keeps the message text valid even when Combo5 has no selection (index -1).
    const QString kindName = text(kKinds[qBound(0, kind, 3)]);
    if (payload.isEmpty() && kind != TimedEvents::PowerOff) {
        const char16_t *message = kind == TimedEvents::WebPage ? u"网址不能为空！"
            : kind == TimedEvents::Program                     ? u"程序名不能为空！"
                                                               : u"提醒文字不能为空！";
        say(message, text(kEventTitle), Prompter::Icon::Warning);
        Text_ding_str->setFocus();
        return;
    }
    // '#' separates the fields of an entry, so a payload holding one would split into extra
    // fields.
    if (payload.contains(u'#')) {
        if (prompter)
            prompter->message(kindName + text(kForbidden), text(kEventTitle),
                              Prompter::Icon::Warning, this);
        Text_ding_str->setFocus();
        return;
    }
    if (Text_h->text().isEmpty() || Text_mm->text().isEmpty()) {
        say(kTimeEmpty, QString(), Prompter::Icon::Error);
        return;
    }
    const QString year = Combo_Y->currentText();
    const QString month = Combo_M->currentText();
    const QString day = Combo_D->currentText();
    // The parts are not zero-padded: year 2025, month 3, day 7 give "2025-3-7", and hour "9" with
    // minute "5" gives "9:5:00".
    const QString date = year + u'-' + month + u'-' + day;
    const QString time = Text_h->text() + u':' + Text_mm->text() + u":00"_s;

    QString entry;
    if (Option2[3]->isChecked()) {
        QString digits;
        // Digits are taken in weekday order: Sunday and Wednesday ticked give "03".
        for (int i = 0; i < 7; ++i)
            if (Check4[i]->isChecked())
                digits += QString::number(i);
        if (digits.isEmpty()) {
            say(kNoWeekday, QString(), Prompter::Icon::Error);
            return;
        }
        entry = TimedEvents::entryText(TimedEvents::Repetition::Weekly, QString(), digits, time,
                                       payload, kind);
    } else if (Option2[0]->isChecked()) {
        // The day list can name a day the month lacks, such as 31 in April right after loading, so
        // the date is checked again here.
        const QDate when(year.toInt(), month.toInt(), day.toInt());
        if (!when.isValid()) {
            say(kDateMissing, QString(), Prompter::Icon::Error);
            return;
        }
        const QDateTime at = now();
        const QTime clock(Text_h->text().toInt(), Text_mm->text().toInt());
        // Milliseconds are dropped from now before comparing. At 10:30:00.500 an event for 10:30
        // is still accepted, while at 10:30:20 it is refused as past.
        if (when < at.date()
            || (when == at.date() && clock < at.time().addMSecs(-at.time().msec()))) {
            say(kPassed, text(kPassedTitle), Prompter::Icon::Error);
            return;
        }
        entry = TimedEvents::entryText(TimedEvents::Repetition::Once, date, QString(), time,
                                       payload, kind);
    } else if (Option2[1]->isChecked()) {
        entry = TimedEvents::entryText(TimedEvents::Repetition::Daily, QString(), QString(), time,
                                       payload, kind);
    } else {
        // A monthly entry keeps only the day of the selected date.
        entry = TimedEvents::entryText(TimedEvents::Repetition::Monthly, day, QString(), time,
                                       payload, kind);
    }
    // The entry lives only in the list until saveOwnFile writes the list to the file.
    List2->addItem(entry);
    m_eventsChanged = true;
    Text_ding_str->clear();
}

void TimedSettingsTab::Command10_Click()
{
    QListWidgetItem *item = List2->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!m_deps.prompter)
        return;
    const int row = List2->row(item);
    // The question is asynchronous, so the item pointer and its row are captured to be checked
    // again in the answer.
    m_deps.prompter->ask(text(kDeleteQuestion), text(kDeleteTitle), this, [this, item, row](bool yes) {
        // The list may have changed while the question was open: delete the entry only if it is
        // still where it was.
        if (!yes || row >= List2->count() || List2->item(row) != item)
            return;
        // takeItem removes the item and hands it back to the caller, so it is deleted here.
        delete List2->takeItem(row);
        m_eventsChanged = true;
    });
}

void TimedSettingsTab::Command2_Click()
{
    // The sentence comes from the controls as they are now, saved or not.
    TimeAnnouncement::Options options;
    options.date = Check_RiQi->isChecked();
    options.weekday = Check_XingQi->isChecked();
    options.hourlyOnly = Option1[0]->isChecked();
    options.greeting = Text_baoshi_str->text();
    const QString sentence = TimeAnnouncement::testSentence(now(), options);
    if (m_deps.sound)
        m_deps.sound->playTone(1000, 500);
    if (m_deps.speakText)
        m_deps.speakText(sentence);
}

void TimedSettingsTab::Command3_Click()
{
    // The button stays disabled until showTimeCheck runs for the outcome.
    Command3->setEnabled(false);
    const bool east = Combo3->currentIndex() != 1;
    // Zone 13 is offered only for the first direction, so the second direction is capped at 12
    // before the offset is computed.
    if (!east && Combo2->currentIndex() > 12)
        Combo2->setCurrentIndex(12);
    // qMax turns an empty zone selection (index -1) into zone 0.
    const int zone = NetworkTimeCheck::zoneOffset(east, qMax(0, Combo2->currentIndex()));
    NetworkTimeCheck check(m_deps.network);
    check.run(Combo1->currentText(), zone, this,
              [this](const NetworkTimeCheck::Outcome &outcome) { showTimeCheck(outcome); });
}

void TimedSettingsTab::showTimeCheck(const NetworkTimeCheck::Outcome &outcome)
{
    Prompter *prompter = m_deps.prompter;
    // Only a successful check updates the two labels; every outcome enables the button again.
    switch (outcome.status) {
    case NetworkTimeCheck::Outcome::Status::NoNetwork:
        if (prompter)
            prompter->message(text(NetworkTimeCheck::kNoNetwork),
                              text(NetworkTimeCheck::kNoNetworkTitle), Prompter::Icon::Information,
                              this);
        break;
    case NetworkTimeCheck::Outcome::Status::Failed:
        if (prompter)
            prompter->message(NetworkTimeCheck::errorMessage(outcome),
                              text(NetworkTimeCheck::kTitle), Prompter::Icon::Error, this);
        break;
    case NetworkTimeCheck::Outcome::Status::Succeeded:
        Label8->setText(NetworkTimeCheck::resultLine(outcome));
        Label15->setText(NetworkTimeCheck::todayLine(outcome.newTime.date()));
        if (prompter)
            prompter->message(NetworkTimeCheck::successMessage(outcome),
                              text(NetworkTimeCheck::kTitle), Prompter::Icon::None, this);
        break;
    }
    Command3->setEnabled(true);
}

// Frame3 is not touched, so the master switch inside it stays usable while the other frames are
// off.
void TimedSettingsTab::enableFrames(bool on)
{
    Frame10->setEnabled(on);
    Frame9->setEnabled(on);
    Frame2->setEnabled(on);
}

void TimedSettingsTab::Check_ShiJian_Click(bool ticked)
{
    // Clicks that arrive before loading is complete are ignored.
    if (!m_loaded)
        return;
    if (!ticked) {
        switchedOn();
        return;
    }
    // With no prompter to confirm, ticking the box is undone and the functions stay on.
    if (!m_deps.prompter) {
        Check_ShiJian->setChecked(false);
        switchedOn();
        return;
    }
    // Only a confirmed tick turns the functions off; a refusal unticks the box and runs
    // switchedOn, which also shows its message.
    m_deps.prompter->ask(text(kSwitchQuestion), text(kSwitchTitle), this, [this](bool yes) {
        if (yes) {
            if (m_deps.timeFunctionsSwitched)
                m_deps.timeFunctionsSwitched(true);
            enableFrames(false);
            Q_EMIT settingsChanged();
            return;
        }
        Check_ShiJian->setChecked(false);
        switchedOn();
    });
}

// Shows the switched-on message, tells the owner through the callback, and enables the three
// frames again.
void TimedSettingsTab::switchedOn()
{
    if (m_deps.prompter)
        m_deps.prompter->message(text(kSwitchedOn), QString(), Prompter::Icon::None, this);
    if (m_deps.timeFunctionsSwitched)
        m_deps.timeFunctionsSwitched(false);
    enableFrames(true);
    Q_EMIT settingsChanged();
}

// The list's order becomes the table's order, which is the order in which checks fire events.
QStringList TimedSettingsTab::listedEvents() const
{
    QStringList entries;
    for (int i = 0; i < List2->count(); ++i)
        entries.append(List2->item(i)->text());
    return entries;
}

// Chooses the same button as blinkStep, and may return a null save button when none is set.
QWidget *TimedSettingsTab::blinkTarget() const
{
    if (m_blinkSave)
        return m_saveButton;
    return Command8;
}

void TimedSettingsTab::blinkStep()
{
    // normal → red → yellow → back; the save button's normal colour is its green.
    QPushButton *target = m_blinkSave ? m_saveButton : Command8;
    if (!target)
        return;
    // Steps cycle 1, 2, 0. Step 0 restores the button's own style, which the save button gets with
    // a green background, and steps 1 and 2 add red and yellow.
    m_blinkStep = (m_blinkStep + 1) % 3;
    static const char16_t *const kSteps[]
        = {nullptr, u"background: #FF0000;", u"background: #FFFF00;"};
    // Only the colour blinks: the button keeps the rest of its own style (padding, text colour),
    // so it neither shrinks nor moves what stands beside it.
    static const char *const kOwnStyle = "blinkOwnStyle";
    // The button's style is recorded once, before the first blink changes it, so every later step
    // builds on that style and not on an earlier blink colour.
    if (!target->property(kOwnStyle).isValid())
        target->setProperty(kOwnStyle, target->styleSheet());
    const QString own = target->property(kOwnStyle).toString();
    if (m_blinkStep == 0)
        target->setStyleSheet(m_blinkSave ? own + u" background: #00FF00;"_s : own);
    else
        target->setStyleSheet(own + u' ' + text(kSteps[m_blinkStep]));
}

void TimedSettingsTab::copyToSettings(SettingsRecord &settings)
{
    settings.dateAnnouncement = Check_RiQi->isChecked();
    settings.weekdayAnnouncement = Check_XingQi->isChecked();
    settings.hourlyOnly = Option1[0]->isChecked();
    settings.announcementBeep = Ck_didi->isChecked();
    settings.announcementGreeting = Text_baoshi_str->text();
    // A blank sound box leaves the stored sound as it was. The event list is not copied here;
    // saveOwnFile writes it.
    const QString alarm = Text1->text().trimmed();
    if (!alarm.isEmpty())
        settings.alarmSound = alarm;
    settings.timeFunctionsOff = Check_ShiJian->isChecked();
}

bool TimedSettingsTab::saveOwnFile()
{
    // Nothing is written when the list has not changed since the last save.
    if (!m_eventsChanged)
        return true;
    // Loaded first: lines of the file the table never took are written back as they stood.
    TimedEvents saved;
    saved.LoadTimedEvents(m_deps.eventsFile);
    saved.replace(listedEvents());
    // On a failed write m_eventsChanged stays set, so a later save tries again, and the shared
    // table keeps its old entries.
    if (!saved.save(m_deps.eventsFile))
        return false;
    // The shared table gets the saved entries, at most 100, which also counts as one more
    // replacement in its generation.
    if (m_deps.events)
        m_deps.events->replace(saved.entries());
    m_eventsChanged = false;
    return true;
}
