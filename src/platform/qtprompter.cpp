/*
 * Shows each Prompter box as a Qt dialog that does not block the caller, one at a time. Each call
 * queues two functions: one builds the dialog over the window windowFor picks, and the other reads
 * the result once the dialog finishes. showNext takes the queue in order and drops requests whose
 * owner has gone. It opens the next box only while none is open, and on finished it clears the
 * open box, hands it to the reader and moves on. Boxes delete themselves on close, so readers run
 * during finished and never later.
 */
#include "platform/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The file a file dialog was closed on, or none when it was cancelled.
void answerWithFile(QDialog *dialog, const Prompter::Answer<std::optional<QString>> &answer)
{
    // Only the file dialogs of openFile and saveFile are finished through here.
    auto *box = static_cast<QFileDialog *>(dialog);
    if (!answer)
        return;
    // Cancel, Escape and the title bar's close all leave a result other than Accepted and answer
    // with no file.
    if (box->result() != QDialog::Accepted || box->selectedFiles().isEmpty())
        answer(std::nullopt);
    else
        answer(box->selectedFiles().constFirst());
}

QMessageBox::Icon toQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::None:
        break;
    }
    // Icon::None and any value outside the enum show no icon.
    return QMessageBox::NoIcon;
}

} // namespace

QtPrompter::QtPrompter(QString programTitle, QObject *parent)
    : QObject(parent), m_programTitle(std::move(programTitle))
{
}

QtPrompter::~QtPrompter()
{
    // A box still open answers nobody once the prompter is gone.
    if (m_open)
        m_open->disconnect(this);
}

QString QtPrompter::titleOr(const QString &title) const
{
    // An empty title falls back to the program title given at construction.
    return title.isEmpty() ? m_programTitle : title;
}

QString QtPrompter::displayText(const QString &text)
{
    // Order matters: "a\r\nb\rc" becomes "a\nb\rc" and then "a\nb\nc"; replacing lone CRs first
    // would turn each CR LF into two line breaks.
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    return shown;
}

QWidget *QtPrompter::windowFor(QObject *owner)
{
    // Walks up the parents to the first widget and takes that widget's top-level window, so an
    // owner that is a plain object inside a window still places the box over it.
    for (QObject *o = owner; o; o = o->parent())
        if (auto *widget = qobject_cast<QWidget *>(o))
            return widget->window();
    // A box nobody owns belongs to the main window, which lives to the end: a window that is
    // closing would take the box with it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only a visible main window qualifies; with none, the box has no parent and shows on its own.
    for (QWidget *w : windows)
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

void QtPrompter::enqueue(QObject *owner, Make make, Finish finish)
{
    // owned records whether an owner was given at all, so an owner that has since gone can be told
    // from no owner.
    m_queue.append({owner, owner != nullptr, std::move(make), std::move(finish)});
    showNext();
}

void QtPrompter::showNext()
{
    // At most one box is open; requests whose owner has gone are dropped and the loop tries the
    // next one.
    while (!m_open && !m_queue.isEmpty()) {
        Pending next = m_queue.takeFirst();
        if (next.owned && !next.owner)
            continue; // the window that asked is gone: so is its question
        QDialog *box = next.make(windowFor(next.owner));
        // The box is deleted after it closes, so the finish functions read its result inside
        // finished, while it still exists.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box->setWindowModality(Qt::ApplicationModal);
        m_open = box;
        // m_open is cleared before finish runs, so a box asked from inside an answer shows at
        // once; the showNext after it then finds that box open and does nothing.
        connect(box, &QDialog::finished, this, [this, box, next] {
            m_open = nullptr;
            if (!next.owned || next.owner)
                next.finish(box);
            showNext();
        });
        // Closed with its window before it was answered: the next box may show.
        connect(box, &QObject::destroyed, this, [this] {
            // Deferred to the event loop, so the next box opens after this one's destruction has
            // finished and not from inside it.
            QTimer::singleShot(0, this, &QtPrompter::showNext);
        });
        // show() rather than exec(): the call returns at once and the answer comes only through
        // finished.
        box->show();
        box->raise();
        box->activateWindow();
    }
}

void QtPrompter::message(const QString &text, const QString &title, Icon icon, QObject *owner,
                         std::function<void()> closed)
{
    enqueue(
        owner,
        [=, this](QWidget *parent) {
            auto *box = new QMessageBox(toQt(icon), titleOr(title), displayText(text),
                                        QMessageBox::Ok, parent);
            box->button(QMessageBox::Ok)->setText(u"确定"_s);
            return box;
        },
        [closed = std::move(closed)](QDialog *) {
            // Runs on any finish of the box, whether through OK, Escape or the title bar's close.
            if (closed)
                closed();
        });
}

void QtPrompter::ask(const QString &text, const QString &title, QObject *owner,
                     Answer<bool> answer)
{
    enqueue(
        owner,
        [=, this](QWidget *parent) {
            auto *box = new QMessageBox(QMessageBox::Question, titleOr(title), displayText(text),
                                        QMessageBox::Yes | QMessageBox::No, parent);
            // The boxes speak the program's language: no English "Yes" beside a Chinese question.
            box->button(QMessageBox::Yes)->setText(u"是"_s);
            box->button(QMessageBox::No)->setText(u"否"_s);
            return box;
        },
        [answer = std::move(answer)](QDialog *dialog) {
            auto *box = static_cast<QMessageBox *>(dialog);
            // Escape or the title bar's close leave a clicked button other than Yes, so they count
            // as No.
            const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
            if (answer)
                answer(yes);
        });
}

void QtPrompter::input(const QString &text, const QString &title, const QString &initial,
                       bool password, QObject *owner, Answer<std::optional<QString>> answer)
{
    enqueue(
        owner,
        [=, this](QWidget *parent) {
            auto *dialog = new QInputDialog(parent);
            dialog->setWindowTitle(titleOr(title));
            dialog->setLabelText(displayText(text));
            dialog->setTextValue(initial);
            dialog->setOkButtonText(u"确定"_s);
            dialog->setCancelButtonText(u"取消"_s);
            dialog->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
            return dialog;
        },
        [answer = std::move(answer)](QDialog *dialog) {
            auto *box = static_cast<QInputDialog *>(dialog);
            if (!answer)
                return;
            // Cancel gives no text, which differs from an accepted empty text.
            if (box->result() != QDialog::Accepted)
                answer(std::nullopt);
            else
                answer(box->textValue());
        });
}

void QtPrompter::openFile(const QString &title, const QStringList &filters, int selectedFilter,
                          QObject *owner, Answer<std::optional<QString>> answer)
{
    enqueue(
        owner,
        [=, this](QWidget *parent) {
            auto *dialog = new QFileDialog(parent, titleOr(title));
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            // Qt's own dialog matches the filters without regard to case, as the stored filters
            // ("*.JPG") expect; a desktop's native one may not.
            dialog->setOption(QFileDialog::DontUseNativeDialog, true);
            dialog->setNameFilters(filters);
            // An index outside the list leaves the dialog's own first choice.
            if (selectedFilter >= 0 && selectedFilter < filters.size())
                dialog->selectNameFilter(filters.at(selectedFilter));
            return dialog;
        },
        [answer = std::move(answer)](QDialog *dialog) { answerWithFile(dialog, answer); });
}

void QtPrompter::saveFile(const QString &title, const QString &filter, const QString &suggested,
                          QObject *owner, Answer<std::optional<QString>> answer)
{
    enqueue(
        owner,
        [=, this](QWidget *parent) {
            auto *dialog = new QFileDialog(parent, titleOr(title));
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setOption(QFileDialog::DontUseNativeDialog, true);
            dialog->setNameFilter(filter);
            // A bare name is taken in the dialog's current folder; a path also moves the dialog to
            // its folder.
            dialog->selectFile(suggested);
            return dialog;
        },
        [answer = std::move(answer)](QDialog *dialog) { answerWithFile(dialog, answer); });
}

void QtPrompter::chooseColour(quint32 initial, QObject *owner,
                              Answer<std::optional<quint32>> answer)
{
    enqueue(
        owner,
        [=](QWidget *parent) {
            // QColor::fromRgb(QRgb) ignores the top byte, so initial needs only its 0xRRGGBB part.
            auto *dialog = new QColorDialog(QColor::fromRgb(QRgb(initial)), parent);
            dialog->setWindowTitle(u"颜色"_s);
            return dialog;
        },
        [answer = std::move(answer)](QDialog *dialog) {
            auto *box = static_cast<QColorDialog *>(dialog);
            if (!answer)
                return;
            if (box->result() != QDialog::Accepted)
                answer(std::nullopt);
            else
                answer(quint32(box->selectedColor().rgb() & 0xFFFFFF));
        });
}

void QtPrompter::chooseFont(const QString &initialFamily, QObject *owner,
                            Answer<std::optional<QString>> answer)
{
    // Only the family comes back; the size and style chosen in the dialog are dropped.
    enqueue(
        owner, [=](QWidget *parent) { return new QFontDialog(QFont(initialFamily), parent); },
        [answer = std::move(answer)](QDialog *dialog) {
            auto *box = static_cast<QFontDialog *>(dialog);
            if (!answer)
                return;
            if (box->result() != QDialog::Accepted)
                answer(std::nullopt);
            else
                answer(box->selectedFont().family());
        });
}
