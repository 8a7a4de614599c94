#include "platform/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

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
    return QMessageBox::NoIcon;
}

void keepOnTop(QWidget &box)
{
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

QtPrompter::QtPrompter(QString programTitle) : m_programTitle(std::move(programTitle))
{
}

QString QtPrompter::titleOr(const QString &title) const
{
    return title.isEmpty() ? m_programTitle : title;
}

QString QtPrompter::displayText(const QString &text)
{
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    return shown;
}

void QtPrompter::message(const QString &text, const QString &title, Icon icon)
{
    QMessageBox box(toQt(icon), titleOr(title), displayText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    keepOnTop(box);
    box.exec();
}

bool QtPrompter::ask(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    keepOnTop(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPrompter::input(const QString &text, const QString &title,
                                         const QString &initial, bool password)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(displayText(text));
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<quint32> QtPrompter::colour(quint32 initialRgb, const QString &title)
{
    QColorDialog dialog(QColor::fromRgb(initialRgb), QApplication::activeWindow());
    dialog.setWindowTitle(titleOr(title));
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return quint32(dialog.selectedColor().rgb() & 0xFFFFFF);
}
