#include "platform/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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
    box.button(QMessageBox::Ok)->setText(u"确定"_s);
    keepOnTop(box);
    box.exec();
}

bool QtPrompter::ask(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // The boxes speak the program's language: no English "Yes" beside a Chinese question.
    box.button(QMessageBox::Yes)->setText(u"是"_s);
    box.button(QMessageBox::No)->setText(u"否"_s);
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
    dialog.setOkButtonText(u"确定"_s);
    dialog.setCancelButtonText(u"取消"_s);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompter::openFile(const QString &title, const QStringList &filters,
                                            int selectedFilter)
{
    QFileDialog dialog(QApplication::activeWindow(), titleOr(title));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog matches the filters without regard to case, as the stored filters
    // ("*.JPG") expect; a desktop's native one may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    if (selectedFilter >= 0 && selectedFilter < filters.size())
        dialog.selectNameFilter(filters.at(selectedFilter));
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<quint32> QtPrompter::chooseColour(quint32 initial)
{
    QColorDialog dialog(QColor::fromRgb(QRgb(initial)), QApplication::activeWindow());
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return quint32(dialog.selectedColor().rgb() & 0xFFFFFF);
}

std::optional<QString> QtPrompter::chooseFont(const QString &initialFamily)
{
    QFontDialog dialog(QFont(initialFamily), QApplication::activeWindow());
    keepOnTop(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont().family();
}
