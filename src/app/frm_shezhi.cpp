/*
 * Builds and runs the settings dialog: five tabs, two of them hosted from outside, over a save
 * button, a blinking clock line and a cancel button. The constructor builds every tab and then
 * calls load, which copies the shared RunState settings, lesson titles and user list into the
 * controls and ends with m_save.finishLoad. Edits mark m_save as changed, and colour, font and
 * picture choices come back later through the prompter's callbacks. Saving goes through runSave,
 * which hands m_save.run one step per file. OK, the close box and Escape all end in closeEvent,
 * which saves while saveOnClose holds; Cancel and deleting oneself turn that off.
 */
#include "app/frm_shezhi.h"

#include "core/runstate.h"
#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/skinengine.h"
#include "settings/autostartsetting.h"
#include "settings/usersettings.h"
#include "users/userstore.h"
#include "widgets/settingstab.h"
#include "widgets/windowhelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Captions in tab order: caption i names the page added i-th in the constructor, and selectTab
// counts by the same indices.
constexpr auto kTabCaptions
    = std::array {u"颜色速度", u"用户密码/字体", u"定时报时", u"背景图片", u"家长设置"};
constexpr auto kSwatchLabels
    = std::array {u"生字颜色：", u"熟字颜色：", u"已读颜色：", u"当前颜色："};
constexpr auto kBackgroundLabels
    = std::array {u"阅读背景图片", u"练习背景图片", u"试题背景图片", u"算术背景图片"};
// Filter strings handed to the prompter's file dialog in this order, each with its file pattern in
// brackets.
constexpr auto kPictureFilters = std::array {u"All Files (*.*)", u"JPGE Files(*.JPG)",
                                             u"BMP Files (*.BMP)", u"GIF Files (*.GIF)"};
constexpr auto kSampleCharacters = u"欢迎小朋友";

// Column i of the picture tab is background i of the settings record.
constexpr std::array<QString SettingsRecord::*, 4> kBackgrounds {
    &SettingsRecord::readingBackground, &SettingsRecord::practiceBackground,
    &SettingsRecord::quizBackground, &SettingsRecord::arithmeticBackground};

// Wraps a null-terminated char16_t literal from the tables above as a QString.
QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The settings file stores colours as red + 256 × green + 65536 × blue.
QColor colourOf(qint32 stored)
{
    // Red is the low byte and blue the third: stored 0x563412 gives red 0x12, green 0x34, blue
    // 0x56.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

// Turns a 0xRRGGBB value into the stored order by swapping the red and blue bytes and keeping
// green: 0x123456 becomes 0x563412, which colourOf reads back as the same colour; bits above 24
// are dropped.
qint32 storedOf(quint32 rgb)
{
    return qint32(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// QColor::rgb carries an opaque alpha byte on top; the mask keeps only the 24 colour bits the
// colour prompt is given.
quint32 rgbOf(qint32 stored)
{
    return colourOf(stored).rgb() & 0xFFFFFF;
}

// A font of the fixed family named here at a fractional point size, used for the buttons, the
// clock line and the sample characters.
QFont songti(qreal points, bool bold = false)
{
    QFont font(u"宋体"_s);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The colour comes from a style sheet, so the label's font can still be changed on its own.
QLabel *colouredLabel(const QString &text, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"color: "_s + colour + u';');
    return label;
}

} // namespace

frm_shezhi::frm_shezhi(Deps deps, QWidget *parent)
    : QDialog(parent), m_deps(std::move(deps)), m_state(*m_deps.state)
{
    setObjectName(u"frm_shezhi"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // With no restart hook given, deleting oneself falls back to UserStore::restartProgram.
    if (!m_deps.restart)
        m_deps.restart = UserStore::restartProgram;

    SSTab1 = new QTabWidget(this);
    SSTab1->addTab(buildColourTab(), str(kTabCaptions[0]));
    SSTab1->addTab(buildUserTab(), str(kTabCaptions[1]));
    // A missing timed or parent tab still gets an empty page, so the five captions keep indices 0
    // to 4.
    SSTab1->addTab(hostedTab(m_deps.timedTab), str(kTabCaptions[2]));
    SSTab1->addTab(buildPictureTab(), str(kTabCaptions[3]));
    SSTab1->addTab(hostedTab(m_deps.parentTab), str(kTabCaptions[4]));

    OKButton = new QPushButton(u"保 存"_s, this);
    OKButton->setFont(songti(14.25, true));
    OKButton->setStyleSheet(u"background: #00C000; color: white; padding: 4px 24px;"_s);
    CancelButton = new QPushButton(u"取 消"_s, this);
    CancelButton->setFont(songti(12));
    CancelButton->setStyleSheet(u"background: #FF00FF; color: white; padding: 4px 24px;"_s);
    // Text2 is the read-only clock line between the buttons; it takes no focus, so it never takes
    // the keyboard from the tabs.
    Text2 = new QLineEdit(this);
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setFont(songti(26.25, true));
    Text2->setStyleSheet(u"background: black; color: red; border: none;"_s);
    Text2->setFixedWidth(240);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(OKButton);
    bottom->addStretch();
    bottom->addWidget(Text2);
    bottom->addStretch();
    bottom->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(SSTab1);
    layout->addLayout(bottom);
    // A fixed border that still follows its contents when a skin with wider tabs is attached.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // It opens on the 800 × 600 desk too, frame and all: the pages share what room there is
    // rather than push 保 存 off the screen.
    SSTab1->setMaximumWidth(kMaxTabWidth);
    // No scroll arrows and no shortened captions: every caption stays whole within kMaxTabWidth.
    SSTab1->setUsesScrollButtons(false);
    SSTab1->setElideMode(Qt::ElideNone);

    connect(OKButton, &QPushButton::clicked, this, &frm_shezhi::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frm_shezhi::CancelButton_Click);
    // Timer1 ticks every 500 ms and each tick flips the separators, so the colons show for half of
    // each second.
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &frm_shezhi::tickClock);
    // Changes made in the hosted tabs count like the dialog's own, so a later save includes them.
    for (SettingsTab *tab : {m_deps.timedTab, m_deps.parentTab})
        if (tab)
            connect(tab, &SettingsTab::settingsChanged, this, [this] { m_save.markSettings(); });

    // load writes into every control, so it can run only after all tabs exist.
    load();
}

frm_shezhi::~frm_shezhi() = default;

// --- Building the tabs ---------------------------------------------------------------------

QWidget *frm_shezhi::buildColourTab()
{
    // The colour and speed page: other settings and the speed bars on the left, voice, sample word
    // and colour swatches on the right. Widgets kept as members are the ones load and
    // writeSettings read; the rest belong to the page through their Qt parents.
    auto *page = new QWidget;

    auto *Frame13 = new QGroupBox(u"其它设置"_s, page);
    auto *banner = new QWidget(Frame13);
    banner->setFixedHeight(72);
    banner->setStyleSheet(u"background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                          " stop:0 #2060C0, stop:1 #80C0FF);"_s);
    for (int i = 0; i < 2; ++i) {
        Label19[i] = new QLabel(banner);
        Label19[i]->setFont(songti(42, true));
        Label19[i]->setStyleSheet(i == 0 ? u"color: red; background: transparent;"_s
                                         : u"color: yellow; background: transparent;"_s);
        // Label 0 (red) sits at (8, -4) and label 1 (yellow) at (11, -1): the same text three
        // pixels down and right, as a shadow.
        Label19[i]->move(8 + 3 * i, -4 + 3 * i);
    }
    Label19[0]->raise(); // the yellow one lies behind, a little lower and to the right
    auto *Label28 = new QLabel(u"皮 肤："_s, Frame13);
    Combo6 = new QComboBox(Frame13);
    Combo6->setPlaceholderText(u"主题模版"_s);
    Combo6->setMinimumWidth(120);
    auto *Label16 = new QLabel(u"默认字库："_s, Frame13);
    Combo4 = new QComboBox(Frame13);
    Combo4->setPlaceholderText(u"默认字库"_s);
    Combo4->setMinimumWidth(160);
    Check_QUCI = new QCheckBox(u"鼠标拾字【默认开关】"_s, Frame13);
    Check1 = new QCheckBox(u"是否开机自动运行？"_s, Frame13);
    Check1->setStyleSheet(u"color: red;"_s);
    auto *other = new QGridLayout(Frame13);
    other->addWidget(banner, 0, 0, 1, 4);
    other->addWidget(Label28, 1, 0);
    other->addWidget(Combo6, 1, 1);
    other->addWidget(Check_QUCI, 1, 2, 1, 2);
    other->addWidget(Label16, 2, 0);
    other->addWidget(Combo4, 2, 1);
    other->addWidget(Check1, 2, 2, 1, 2);

    auto *Frame7 = new QGroupBox(u"速度设置[单位：毫秒]"_s, page);
    auto *speeds = new QGridLayout(Frame7);
    // Each speed row is a caption in column 0 and a horizontal bar in column 1; the lambda fills
    // the member pointers passed to it by reference.
    const auto scroll
        = [Frame7, speeds](QLabel *&label, const QString &caption, QScrollBar *&bar, int row) {
              label = new QLabel(caption, Frame7);
              label->setMinimumWidth(150);
              bar = new QScrollBar(Qt::Horizontal, Frame7);
              bar->setMinimumWidth(200);
              speeds->addWidget(label, row, 0);
              speeds->addWidget(bar, row, 1);
          };
    scroll(Label3, u"自动播放速度："_s, HScroll1, 0);
    scroll(Label4, str(kGapLabel), HScroll2, 1);
    scroll(Label23, str(kIntervalLabel), HScroll3, 2);
    // HScroll1 and HScroll3 count hundreds of ms (1 to 15 reads 100 to 1500); HScroll2 is the
    // syllable gap in hundredths, 300 to 400 standing for 3.00 to 4.00, moved 10 at a time by page
    // clicks.
    HScroll1->setRange(1, 15);
    HScroll2->setRange(300, 400);
    HScroll2->setPageStep(10);
    HScroll3->setRange(1, 15);

    auto *Frame1 = new QGroupBox(u"默认声音"_s, page);
    xuan_yuyin[0] = new QRadioButton(u"男声发音"_s, Frame1);
    xuan_yuyin[1] = new QRadioButton(u"女声发音"_s, Frame1);
    auto *voices = new QHBoxLayout(Frame1);
    voices->addWidget(xuan_yuyin[0]);
    voices->addWidget(xuan_yuyin[1]);

    auto *Frame6 = new QGroupBox(u"例子"_s, page);
    auto *samples = new QHBoxLayout(Frame6);
    const QString sampleText = str(kSampleCharacters);
    // One label per character of the sample word; five are taken, one for each entry of
    // kSwatchOfSample in colourSamples.
    for (int i = 0; i < 5; ++i) {
        zi_xs[i] = new QLabel(sampleText.at(i), Frame6);
        zi_xs[i]->setFont(songti(33.75));
        zi_xs[i]->setAlignment(Qt::AlignCenter);
        samples->addWidget(zi_xs[i]);
    }

    auto *Frame12 = new QGroupBox(u"设置"_s, page);
    auto *swatches = new QGridLayout(Frame12);
    // Swatches fill a 2 × 2 grid of label and button pairs: swatch i sits in row i/2 with its
    // label in column (i%2)×2 and its button one column right, so swatch 3 lands in row 1, columns
    // 2 and 3.
    for (int i = 0; i < 4; ++i) {
        Text_YanSe[i] = new QPushButton(Frame12);
        Text_YanSe[i]->setFixedSize(56, 22);
        Text_YanSe[i]->setCursor(Qt::PointingHandCursor);
        swatches->addWidget(new QLabel(str(kSwatchLabels[i]), Frame12), i / 2, (i % 2) * 2);
        swatches->addWidget(Text_YanSe[i], i / 2, (i % 2) * 2 + 1);
        connect(Text_YanSe[i], &QPushButton::clicked, this, [this, i] { Text_YanSe_Click(i); });
    }

    auto *left = new QVBoxLayout;
    left->addWidget(Frame13);
    left->addWidget(Frame7);
    auto *right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addWidget(Frame6);
    right->addWidget(Frame12);
    auto *columns = new QHBoxLayout(page);
    // The left column gets three parts of the spare width, the right two.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    // Each of these edits marks the settings as changed.
    connect(xuan_yuyin[0], &QRadioButton::clicked, this, [this] { m_save.markSettings(); });
    connect(xuan_yuyin[1], &QRadioButton::clicked, this, [this] { m_save.markSettings(); });
    connect(Check_QUCI, &QCheckBox::clicked, this, [this] { m_save.markSettings(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { m_save.markSettings(); });
    connect(Combo4, &QComboBox::activated, this, [this] { m_save.markSettings(); });
    // Choosing a skin attaches it at once; its name reaches the settings file in writeSettings,
    // from the combo's current text.
    connect(Combo6, &QComboBox::activated, this, &frm_shezhi::Combo6_Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        // The label shows milliseconds: value 7 reads 700.
        Label3->setText(str(kAutoPlayLabel) + QString::number(value * 100));
        m_save.markSettings();
    });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this](int value) {
        Label4->setText(str(kGapLabel) + QString::number(value));
        // load sets this bar before finishLoad; the early return keeps that from touching the live
        // gap or speaking.
        if (!m_save.loaded)
            return;
        // After the load, a move to 350 marks the settings and sets the live gap to 3.5; Cancel
        // later puts back m_rememberedGap.
        m_save.markSettings();
        // The pace of all speech changes now, so the parent hears the new gap at once.
        m_state.settings.syllableGap = value / 100.0;
        // The spoken sample is the bar's number itself, such as "350"; with no speak hook the
        // change is silent.
        if (m_deps.speak)
            m_deps.speak(QString::number(value));
    });
    connect(HScroll3, &QScrollBar::valueChanged, this, [this](int value) {
        Label23->setText(str(kIntervalLabel) + QString::number(value * 100));
        m_save.markSettings();
    });
    return page;
}

// The users page: the user list, the editor for the selected user's password and six font slots.
// The name box is disabled, so it only ever holds a name set by load or by a list selection.
QWidget *frm_shezhi::buildUserTab()
{
    auto *page = new QWidget;
    auto *Label18 = new QLabel(u"已有用户列表："_s, page);
    List1 = new QListWidget(page);
    List1->setFixedWidth(150);

    auto *Frame5 = new QGroupBox(u"修改用户"_s, page);
    Text_USER = new QLineEdit(Frame5);
    Text_USER->setEnabled(false);
    Text_USER->setStyleSheet(u"background: #E0E0E0;"_s);
    Text_PASS = new QLineEdit(Frame5);
    // A password is shown only while it is being typed, never as it stands in the list.
    Text_PASS->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    Command4 = new QPushButton(u"修改"_s, Frame5);
    Command5 = new QPushButton(u"删除"_s, Frame5);
    auto *user = new QGridLayout(Frame5);
    user->addWidget(new QLabel(u"名字："_s, Frame5), 0, 0);
    user->addWidget(Text_USER, 0, 1);
    user->addWidget(new QLabel(u"密码："_s, Frame5), 1, 0);
    user->addWidget(Text_PASS, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command4);
    buttons->addWidget(Command5);
    user->addLayout(buttons, 2, 0, 1, 2);

    auto *Label11 = new QLabel(u"说明：在左边选中一个用户，可以修改密码或删除这个用户。"
                               "改好后请点【保 存】。"_s,
                               page);
    Label11->setWordWrap(true);
    Label11->setFrameShape(QFrame::Box);
    Label11->setStyleSheet(u"color: red; padding: 4px;"_s);

    auto *Frame14 = new QGroupBox(u"字体"_s, page);
    auto *fonts = new QGridLayout(Frame14);
    // Slots 0 to 2 are pinyin fonts and 3 to 5 character fonts, each a button over a sample over
    // the family name; row = (i/3)×3, so slot 4 takes column 1 of rows 3 to 5 and its caption ends
    // in 2.
    for (int i = 0; i < 6; ++i) {
        const bool pinyin = i < 3;
        Command11[i] = new QPushButton(
            (pinyin ? u"设置拼音字体"_s : u"设置汉字字体"_s) + QString::number(i % 3 + 1), Frame14);
        Command11[i]->setStyleSheet(u"background: #FF9900;"_s);
        Label24[i] = colouredLabel(pinyin ? u"zhuǎng"_s : u"Tavelo"_s,
                                   pinyin ? u"#FF00FF"_s : u"#0000FF"_s, Frame14);
        Label24[i]->setFont(songti(15));
        Label24[i]->setAlignment(Qt::AlignCenter);
        Label24[i]->setMinimumHeight(30);
        Label25[i] = new QLabel(Frame14);
        Label25[i]->setAlignment(Qt::AlignCenter);
        const int row = (i / 3) * 3;
        fonts->addWidget(Command11[i], row, i % 3);
        fonts->addWidget(Label24[i], row + 1, i % 3);
        fonts->addWidget(Label25[i], row + 2, i % 3);
        connect(Command11[i], &QPushButton::clicked, this, [this, i] { Command11_Click(i); });
    }

    auto *list = new QVBoxLayout;
    list->addWidget(Label18);
    list->addWidget(List1);
    auto *middle = new QVBoxLayout;
    middle->addWidget(Frame5);
    middle->addWidget(Label11);
    middle->addStretch();
    auto *columns = new QHBoxLayout(page);
    columns->addLayout(list);
    columns->addLayout(middle, 2);
    columns->addWidget(Frame14, 3);

    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        // List row i is read as user i of m_state.users; load adds users in that order, and rows
        // outside the table are ignored.
        if (row < 0 || row >= m_state.users.count())
            return;
        Text_USER->setText(m_state.users.at(row).name);
        Text_PASS->setText(m_state.users.at(row).password);
    });
    connect(Command4, &QPushButton::clicked, this, &frm_shezhi::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frm_shezhi::Command5_Click);
    return page;
}

// Four columns, one per background in kBackgrounds order; each previews its picture stretched into
// a square of kPreviewSide and has a choose and a clear button.
QWidget *frm_shezhi::buildPictureTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    for (int i = 0; i < 4; ++i) {
        auto *column = new QVBoxLayout;
        Label1[i] = colouredLabel(str(kBackgroundLabels[i]), u"blue"_s, page);
        QFont bold = Label1[i]->font();
        bold.setBold(true);
        Label1[i]->setFont(bold);
        Label1[i]->setAlignment(Qt::AlignCenter);
        Image1[i] = new QLabel(page);
        Image1[i]->setFixedSize(kPreviewSide, kPreviewSide);
        Image1[i]->setFrameShape(QFrame::Box);
        Image1[i]->setScaledContents(true);
        Command1[i] = new QPushButton(u"选择图片"_s, page);
        Command12[i] = new QPushButton(u"清除"_s, page);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(Command1[i]);
        buttons->addWidget(Command12[i]);
        column->addWidget(Label1[i]);
        column->addWidget(Image1[i], 0, Qt::AlignHCenter);
        column->addLayout(buttons);
        columns->addLayout(column);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command12[i], &QPushButton::clicked, this, [this, i] { Command12_Click(i); });
    }
    return page;
}

// Returns the outside tab itself, which addTab then reparents into SSTab1, or an empty page when
// none was given.
QWidget *frm_shezhi::hostedTab(SettingsTab *tab)
{
    if (tab)
        return tab;
    return new QWidget;
}

// --- Loading -------------------------------------------------------------------------------

void frm_shezhi::load()
{
    // 1
    m_save.begin();
    // Runs its numbered steps between m_save.begin and m_save.finishLoad, reading the shared
    // settings into the controls; the window is kept on top and titled with the logged-in user's
    // name.
    KeepOnTop(this);
    m_userName = m_state.currentUserName();
    setWindowTitle(m_userName + str(kCaptionSuffix));
    SetProgramIcon(this);

    // 2: the skins of pic/, listed by name; choosing the one in the settings attaches it again.
    const QDir pictures(QDir(m_deps.programFolder).filePath(u"pic"_s));
    // Files whose name ends in lower-case ".she", hidden ones included, sorted by name; the saved
    // skin is looked up by exact name, and when found Combo6_Click attaches it, otherwise the
    // combo stays on its placeholder at index -1.
    for (const QString &name : pictures.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.endsWith(u".she"_s))
            Combo6->addItem(name);
    Combo6->setCurrentIndex(Combo6->findText(m_state.settings.skinFile, Qt::MatchExactly));
    if (Combo6->currentIndex() >= 0)
        Combo6_Click();

    // 3
    for (QLabel *label : Label19) {
        // Both banner labels get the same greeting and are sized to their text, so the shadow copy
        // matches the front one.
        label->setText(str(kGreeting) + RunState::programTitle());
        label->adjustSize();
    }

    // 4, 5: the time-check lists, the master switch and the alarm sound are the timed tab's.

    // 6
    for (int i = 0; i < 6; ++i) {
        // Each of the six font slots takes its family from the settings; the name under it is the
        // stored name, while fontChosen later shows the family actually resolved.
        QFont font = Label24[i]->font();
        font.setFamily(m_state.settings.fontSlots.at(i));
        Label24[i]->setFont(font);
        Label25[i]->setText(m_state.settings.fontSlots.at(i));
    }

    // 7
    for (int i = 0; i < 4; ++i)
        showBackground(i, m_state.settings.*kBackgrounds[i]);

    // 8: the announcement controls are the timed tab's.

    // 9
    setSwatch(0, m_state.settings.newCharacterColour);
    // Swatches keep the stored red + 256 × green + 65536 × blue form; colourSamples then paints
    // the sample word from them.
    setSwatch(1, m_state.settings.familiarColour);
    setSwatch(2, m_state.settings.readColour);
    setSwatch(3, m_state.settings.currentColour);
    colourSamples();

    // 10
    xuan_yuyin[m_state.settings.femaleVoice ? 1 : 0]->setChecked(true);
    Check_QUCI->setChecked(m_state.settings.pickupDefault);

    // 11
    for (int i = 0; i < LessonTable::kSize && !m_state.lessons[i].title.isEmpty(); ++i)
        Combo4->addItem(m_state.lessons[i].title);
    // Lesson titles are listed from the first until kSize or the first empty title; a
    // defaultLibrary beyond the list leaves no selection, which writeSettings then saves as -1.
    Combo4->setCurrentIndex(
        m_state.settings.defaultLibrary < Combo4->count() ? m_state.settings.defaultLibrary : -1);

    // 12
    HScroll1->setValue(m_state.settings.autoPlaySpeed);
    // The gap becomes hundredths, 3.5 giving 350; m_rememberedGap keeps the value Cancel restores.
    HScroll2->setValue(int(std::lround(m_state.settings.syllableGap * 100)));
    HScroll3->setValue(m_state.settings.pickupInterval);
    m_rememberedGap = m_state.settings.syllableGap;

    // 13
    Check1->setChecked(m_deps.autostart
                       && AutostartSetting::loadTicked(*m_deps.autostart, m_deps.autostartCommand));

    // 14
    Text_USER->setText(m_userName);
    // Users are listed in table order up to the first empty name, so list rows and table indices
    // agree.
    for (int i = 0; i < m_state.users.count() && !m_state.users.at(i).name.isEmpty(); ++i)
        List1->addItem(m_state.users.at(i).name);

    // 15, 16: the rest of the timed tab and the parent tab's refresh are theirs.

    // 17, 18
    SSTab1->setCurrentIndex(0);
    // The clock line is filled now rather than at Timer1's first tick; finishLoad comes after
    // every setValue, and the size is fixed from the filled contents before centring.
    tickClock();
    Timer1.start();
    m_save.finishLoad();

    adjustSize();
    CentreOnScreen(this);
}

void frm_shezhi::selectTab(int index)
{
    // An index outside 0 to count-1 is ignored.
    if (index >= 0 && index < SSTab1->count())
        SSTab1->setCurrentIndex(index);
}

// --- Tab 0 ---------------------------------------------------------------------------------

void frm_shezhi::Combo6_Click()
{
    // Without a selection or a skin engine nothing happens; the file is pic/ plus the chosen name
    // under the program folder.
    if (Combo6->currentIndex() < 0 || !m_deps.skins)
        return;
    m_deps.skins->attach(QDir(m_deps.programFolder).filePath(u"pic/"_s + Combo6->currentText()));
}

// m_swatches holds the stored form that writeSettings copies into the record.
void frm_shezhi::setSwatch(int index, qint32 colour)
{
    m_swatches[index] = colour;
    Text_YanSe[index]->setStyleSheet(u"background: "_s + colourOf(colour).name()
                                     + u"; border: 1px solid #808080;"_s);
}

void frm_shezhi::colourSamples()
{
    // The first two samples are read, the third is being read, then a familiar and a new one.
    static constexpr std::array<int, 5> kSwatchOfSample {2, 2, 3, 1, 0};
    // Sample i takes swatch kSwatchOfSample[i]: 2 is the read colour, 3 the current, 1 the
    // familiar and 0 the new one.
    for (int i = 0; i < 5; ++i)
        zi_xs[i]->setStyleSheet(u"color: "_s + colourOf(m_swatches[kSwatchOfSample[i]]).name()
                                + u';');
}

// The colour prompt opens on the swatch's colour as 0xRRGGBB and answers later through the
// callback; no answer changes nothing, and a choice is turned back into the stored form.
void frm_shezhi::Text_YanSe_Click(int index)
{
    m_deps.prompter->chooseColour(rgbOf(m_swatches[index]), this,
                                  [this, index](std::optional<quint32> chosen) {
                                      if (!chosen)
                                          return;
                                      setSwatch(index, storedOf(*chosen));
                                      colourSamples();
                                      m_save.markSettings();
                                  });
}

// --- Tab 1 ---------------------------------------------------------------------------------

void frm_shezhi::Command11_Click(int index)
{
    // The font prompt starts from the slot's current family; a cancelled prompt leaves the slot as
    // it was.
    m_deps.prompter->chooseFont(Label24[index]->font().family(), this,
                                [this, index](const std::optional<QString> &family) {
                                    if (family)
                                        fontChosen(index, *family);
                                });
}

// The requested family goes into the sample label, and that family is what writeSettings saves.
void frm_shezhi::fontChosen(int index, const QString &family)
{
    QFont font = Label24[index]->font();
    font.setFamily(family);
    Label24[index]->setFont(font);
    // The name of the font that really draws the sample, so a missing font shows at once.
    Label25[index]->setText(QFontInfo(Label24[index]->font()).family());
    m_save.markSettings();
}

// Finds the user by the name in the box; an unknown name or an unchanged password does nothing.
// The new password lives only in memory until writeUserList runs during a save.
void frm_shezhi::Command4_Click()
{
    const int index = m_state.users.indexOf(Text_USER->text());
    if (index < 0 || Text_PASS->text() == m_state.users.at(index).password)
        return;
    m_state.users.setPassword(index, Text_PASS->text());
    m_deps.prompter->message(str(kPasswordChanged) + Text_USER->text() + str(kRememberToSave),
                             QString(), Prompter::Icon::None, this);
    m_save.markUsers();
}

// Any other user is removed at once, with no question, by the list's current row rather than by
// the name box; removing oneself asks first.
void frm_shezhi::Command5_Click()
{
    if (Text_USER->text() != m_userName) {
        const int row = List1->currentRow();
        if (row < 0 || row >= m_state.users.count())
            return;
        UserStore::RemoveUser(m_state.users, row, m_deps.programFolder);
        // takeItem hands the item back out of the list, so it is deleted here; the row taken is
        // the one handed to RemoveUser.
        delete List1->takeItem(row);
        m_save.markUsers();
        return;
    }
    m_deps.prompter->ask(str(kDeleteSelfQuestion), str(kDeleteSelfTitle), this, [this](bool yes) {
        if (yes)
            deleteSelf();
    });
}

// Turns saveOnClose off first, so the close that follows writes nothing back for the user being
// removed.
void frm_shezhi::deleteSelf()
{
    const int self = m_state.users.indexOf(m_userName);
    if (self < 0)
        return;
    // The program starts again without this user; nothing else of this run is saved.
    m_save.saveOnClose = false;
    // When RemoveSelf succeeds, the restart is asked for at once and the dialog closes.
    if (UserStore::RemoveSelf(m_state.users, self, m_deps.programFolder)) {
        m_deps.restart();
        close();
        return;
    }
    // The restart closes every window: it waits until the message has been read.
    hide();
    // The message box has no parent, since this dialog is hidden and about to close; the callback
    // holds its own copy of the restart hook, never touches this, and calls the hook only if it is
    // set.
    m_deps.prompter->message(UserStore::missingFolderMessage(m_deps.programFolder), QString(),
                             Prompter::Icon::None, nullptr, [restart = m_deps.restart] {
                                 if (restart)
                                     restart();
                             });
    close();
}

// --- Tab 3 ---------------------------------------------------------------------------------

void frm_shezhi::showBackground(int index, const QString &path)
{
    // An empty path or "0" means no picture; a file that cannot be read as a picture also leaves
    // the preview empty.
    const QPixmap picture = path.isEmpty() || path == u"0"_s ? QPixmap() : QPixmap(path);
    if (picture.isNull())
        Image1[index]->clear();
    else
        Image1[index]->setPixmap(picture);
}

// The chosen path comes back later through the callback; a cancelled prompt changes nothing.
void frm_shezhi::Command1_Click(int index)
{
    QStringList filters;
    for (const char16_t *filter : kPictureFilters)
        filters.append(str(filter));
    m_deps.prompter->openFile(QString(), filters, 1, this,
                              [this, index](const std::optional<QString> &path) {
                                  if (path)
                                      backgroundChosen(index, *path);
                              });
}

// A file that does not load as a picture is ignored; otherwise the preview shows it and the path
// goes straight into the shared settings record.
void frm_shezhi::backgroundChosen(int index, const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    Image1[index]->setPixmap(picture);
    m_state.settings.*kBackgrounds[index] = path;
    m_save.markSettings();
}

// "0" is the stored mark for no picture, the same one showBackground treats as empty.
void frm_shezhi::Command12_Click(int index)
{
    Image1[index]->clear();
    m_state.settings.*kBackgrounds[index] = u"0"_s;
    m_save.markSettings();
}

// --- Clock line ----------------------------------------------------------------------------

void frm_shezhi::tickClock()
{
    // Uses the injected clock when there is one, otherwise the system time; calls alternate
    // between colons and spaces, such as 09:15:30 then 09 15 31.
    const QTime now = m_deps.clock ? m_deps.clock->now().time() : QTime::currentTime();
    m_separatorShown = !m_separatorShown;
    Text2->setText(now.toString(m_separatorShown ? u"hh:mm:ss"_s : u"hh mm ss"_s));
}

// --- Saving, cancelling, closing -----------------------------------------------------------

bool frm_shezhi::writeSettings()
{
    // The hosted tabs copy their fields into the record first, then this dialog's own controls:
    // colours from m_swatches, the gap back from hundredths (350 gives 3.5), fonts from the sample
    // labels.
    SettingsRecord &record = m_state.settings;
    for (SettingsTab *tab : {m_deps.timedTab, m_deps.parentTab})
        if (tab)
            tab->copyToSettings(record);
    record.newCharacterColour = m_swatches[0];
    record.familiarColour = m_swatches[1];
    record.readColour = m_swatches[2];
    record.currentColour = m_swatches[3];
    record.femaleVoice = xuan_yuyin[1]->isChecked();
    record.pickupDefault = Check_QUCI->isChecked();
    record.defaultLibrary = qint16(Combo4->currentIndex());
    record.autoPlaySpeed = qint16(HScroll1->value());
    record.syllableGap = HScroll2->value() / 100.0;
    record.pickupInterval = qint16(HScroll3->value());
    for (int i = 0; i < 6; ++i)
        record.fontSlots[i] = Label24[i]->font().family();
    // With no skin selected an empty skin name is saved; the file is found from the user folder
    // and the login name read at load.
    const QString skin = Combo6->currentIndex() >= 0 ? Combo6->currentText() : QString();
    return UserSettings::SaveUserSettings(
        record, UserSettings::filePath(m_state.userFolder, m_userName), skin);
}

// Hands m_save.run one step per file (settings, autostart, user list and the hosted tabs' own
// files) plus whether those own files changed; run decides which steps to call. A SaveError
// outcome gets the error box, Saved gets the confirmation, and any other outcome shows nothing.
void frm_shezhi::runSave()
{
    SettingsSave::Steps steps;
    steps.writeSettings = [this] { return writeSettings(); };
    steps.syncAutostart = [this] {
        if (m_deps.autostart)
            AutostartSetting::save(*m_deps.autostart, m_deps.autostartCommand, Check1->isChecked());
    };
    steps.writeUserList = [this] {
        // A failed user-list write shows its own message and reports false to the run.
        if (m_state.users.save(m_deps.programFolder))
            return true;
        m_deps.prompter->message(
            SettingsSave::userListMissingText(m_deps.programFolder, m_state.saveErrorMessage));
        return false;
    };
    // A missing tab counts as written.
    steps.writeEvents = [this] { return !m_deps.timedTab || m_deps.timedTab->saveOwnFile(); };
    steps.writeParentFile = [this] { return !m_deps.parentTab || m_deps.parentTab->saveOwnFile(); };
    const bool events = m_deps.timedTab && m_deps.timedTab->ownFileChanged();
    const bool parent = m_deps.parentTab && m_deps.parentTab->ownFileChanged();
    const SettingsSave::Outcome outcome = m_save.run(steps, events, parent);
    if (outcome.end == SettingsSave::End::SaveError)
        m_deps.prompter->message(
            SettingsSave::saveErrorText(m_state.userFolder, m_state.saveErrorMessage),
            str(SettingsSave::kSaveErrorTitle), Prompter::Icon::Error);
    else if (outcome.end == SettingsSave::End::Saved)
        m_deps.prompter->message(str(SettingsSave::kSavedMessage));
}

// Saves, then leaves through close and closeEvent like the other ways out.
void frm_shezhi::OKButton_Click()
{
    runSave();
    close();
}

// HScroll2 changes the live gap as it moves, so the gap read at load is put back; with saveOnClose
// off, the close writes nothing.
void frm_shezhi::CancelButton_Click()
{
    m_state.settings.syllableGap = m_rememberedGap;
    m_save.saveOnClose = false;
    close();
}

// Saves while saveOnClose holds, then forgets the pending changes and stops the clock. m_closing
// is set around QDialog::closeEvent because that calls reject, and reject must then end the dialog
// rather than call close again.
void frm_shezhi::closeEvent(QCloseEvent *event)
{
    if (m_save.saveOnClose)
        runSave();
    m_save.clearChanges();
    Timer1.stop();
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

// m_closing tells the two callers apart: unset means Escape, so the dialog closes through
// closeEvent and its save; set means closeEvent itself called in, and QDialog::reject ends the
// dialog.
void frm_shezhi::reject()
{
    // Escape closes like the close box; the close itself ends in QDialog::reject.
    if (m_closing)
        QDialog::reject();
    else
        close();
}
