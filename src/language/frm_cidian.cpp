/*
 * Runs the dictionary window: text typed in the input box passes its character to the dictionary,
 * which fills the WordView, and every change of that view is drawn back into the list, caption and
 * explanation box by refresh. Mouse releases on the list go to the view, and any text it returns
 * is sent out through speakRequested. While docked, the window filters the main window's move,
 * resize and show events and repositions itself with dockPosition. Closing stops that following,
 * and closedByUser is sent unless closeFromSwitch started the close.
 */
#include "language/frm_cidian.h"

#include "platform/privatetempfolder.h"
#include "platform/prompter.h"
#include "speech/assetcontainer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {
constexpr int kListHeight = 160;
}

frm_cidian::frm_cidian(const Dictionary &dictionary, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dictionary(dictionary), m_view(WordView::Kind::Window)
{
    setObjectName(u"frm_cidian"_s);
    setWindowTitle(kTitle.toString());
    // With deletion on close off, close only hides the window, so the same object and its view can
    // be shown again by openBeside.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text3 = new QLineEdit(initialCountText(), this);
    Text3->setObjectName(u"Text3"_s);
    Text3->setMaximumWidth(60);
    zidong_ci = new QCheckBox(kAutoPlay.toString(), this);
    zidong_ci->setObjectName(u"zidong_ci"_s);
    ciyu = new QLabel(this);
    ciyu->setObjectName(u"ciyu"_s);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setFixedHeight(kListHeight);
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(u"Text2"_s);
    Text2->setReadOnly(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(kInputLabel.toString(), this), 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(kCountLabel.toString(), this), 1, 0);
    grid->addWidget(Text3, 1, 1);
    grid->addWidget(zidong_ci, 1, 2);
    grid->addWidget(ciyu, 2, 0, 1, 3);
    grid->addWidget(List1, 3, 0, 1, 3);
    grid->addWidget(new QLabel(kExplanationLabel.toString(), this), 4, 0, 1, 3);
    grid->addWidget(Text2, 5, 0, 1, 3);
    setFixedSize(260, 470);

    connect(&m_view, &WordView::changed, this, &frm_cidian::refresh);
    connect(Text3, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_view.setCountText(text); });
    connect(Text1, &QLineEdit::textChanged, this, &frm_cidian::onInputChanged);
    connect(zidong_ci, &QCheckBox::toggled, this, [this](bool on) { m_view.setAutoPlay(on); });
    // A list widget's mouse events arrive at its viewport, not at the widget, so the filter is
    // installed there; eventFilter tells it apart from the main window by the watched object.
    List1->viewport()->installEventFilter(this);
}

QString frm_cidian::initialCountText()
{
    return WordView::kInitialCount.toString();
}

void frm_cidian::refresh()
{
    // Blocking the list's signals keeps the rebuild from emitting selection signals. The list is
    // rebuilt only when its items differ from the view's words, so an unchanged list keeps its
    // selection.
    const QSignalBlocker blocker(List1);
    if (List1->count() != m_view.words().size() || [&] {
            for (int i = 0; i < List1->count(); ++i)
                if (List1->item(i)->text() != m_view.words()[i])
                    return true;
            return false;
        }()) {
        List1->clear();
        List1->addItems(m_view.words());
    }
    ciyu->setText(m_view.caption());
    // Comparing first avoids resetting the explanation box's cursor and scroll position on every
    // change of the view.
    if (Text2->toPlainText() != m_view.explanation())
        Text2->setPlainText(m_view.explanation());
}

void frm_cidian::onInputChanged(const QString &text)
{
    const QString character = WordView::inputCharacter(text);
    if (character.isEmpty()) {
        // Clearing the box emits textChanged again with an empty text, which returns here at once
        // without another clear.
        if (!text.isEmpty())
            Text1->clear();
        return;
    }
    m_dictionary.FindWords(character, m_view);
}

bool frm_cidian::eventFilter(QObject *watched, QEvent *event)
{
    if (m_docked && watched == m_mainWindow) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            keepDocked();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QListWidgetItem *item = List1->currentItem();
        // Row -1 tells the view that no item is selected; the text click returns is spoken only
        // when it is not empty.
        const int row = item && item->isSelected() ? List1->row(item) : -1;
        const QString text = m_view.click(row, mouse->button() == Qt::LeftButton);
        if (!text.isEmpty())
            Q_EMIT speakRequested(text);
    }
    return QWidget::eventFilter(watched, event);
}

QPoint frm_cidian::dockPosition(const QRect &mainFrame, const QRect &screen, QSize size)
{
    // QRect::right() is left + width - 1, hence the + 1 terms. Example on a screen 0..799 with a
    // size of 260: a main frame ending at 499 leaves 300 > 260, so left is 500. One ending at 599
    // leaves 200, so left becomes -260 and is clamped to 0. Space exactly equal to the width also
    // puts the window on the left.
    const int spaceRight = screen.right() - mainFrame.right();
    int left = spaceRight > size.width() ? mainFrame.right() + 1 : mainFrame.left() - size.width();
    int top = mainFrame.top();
    // The left and top edges win where the screen is smaller than the window itself.
    left = qMax(screen.left(), qMin(left, screen.right() + 1 - size.width()));
    top = qMax(screen.top(), qMin(top, screen.bottom() + 1 - size.height()));
    return {left, top};
}

int frm_cidian::pictureLeft(int pictureWidth, int panelWidth, bool panelShown)
{
    // Integer division drops a half pixel: a picture of 400 and a panel of 260 give (800 - 400 -
    // 260) / 2 = 70, and the picture alone gives 200.
    return panelShown ? (800 - pictureWidth - panelWidth) / 2 : (800 - pictureWidth) / 2;
}

QColor frm_cidian::switchColour(bool ticked)
{
    return ticked ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::white);
}

void frm_cidian::openBeside(QWidget *mainWindow, const QString &programTitle, bool dock)
{
    // Stops filtering any earlier main window before the pointer is replaced, so the old window is
    // not left watched.
    followMainWindow(false);
    m_mainWindow = mainWindow;
    setWindowTitle(programTitle + kCaptionSuffix.toString());
    // Positioned before show, so the window first appears already beside the main window.
    keepDocked();
    show();
    if (!isVisible())
        show();
    // Docking needs a main window; with none, m_docked stays false.
    followMainWindow(dock && mainWindow);
}

void frm_cidian::followMainWindow(bool on)
{
    if (m_mainWindow) {
        if (on)
            m_mainWindow->installEventFilter(this);
        else
            m_mainWindow->removeEventFilter(this);
    }
    m_docked = on && m_mainWindow;
}

void frm_cidian::keepDocked()
{
    if (!m_mainWindow)
        return;
    const QScreen *screen
        = m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint at = dockPosition(m_mainWindow->frameGeometry(), screen->availableGeometry(),
                                   frameGeometry().size());
    if (pos() != at)
        move(at);
}

void frm_cidian::closeFromSwitch()
{
    // close() runs closeEvent before it returns, so the flag is seen there and is then reset for
    // later closes by the user.
    m_closingFromSwitch = true;
    close();
    m_closingFromSwitch = false;
}

void frm_cidian::showEvent(QShowEvent *event)
{
    // The explanation box is as high as the word list.
    Text2->setFixedHeight(List1->height());
    QWidget::showEvent(event);
    // The window manager's frame is known only now: its width may move the window.
    if (m_docked)
        QMetaObject::invokeMethod(this, &frm_cidian::keepDocked, Qt::QueuedConnection);
}

void frm_cidian::closeEvent(QCloseEvent *event)
{
    // Ends following the main window on any close, so a hidden window is no longer moved with it.
    followMainWindow(false);
    QWidget::closeEvent(event);
    if (!m_closingFromSwitch)
        Q_EMIT closedByUser();
}
