#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// Every message, question and input box of the program goes through here, so that window and
// logic tests can answer from a script and see exactly what the user would have been asked.
// Header-only on purpose: logic libraries use it without linking any widgets.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompter() = default;

    // A box with an OK button. An empty title means the program title; texts may hold CR or
    // CR LF line breaks as the stored messages do.
    virtual void message(const QString &text, const QString &title = QString(),
                         Icon icon = Icon::None)
        = 0;

    // A question box with Yes and No; true for Yes.
    virtual bool ask(const QString &text, const QString &title = QString()) = 0;

    // An input box; empty optional when cancelled. A password box shows stars.
    virtual std::optional<QString> input(const QString &text, const QString &title = QString(),
                                         const QString &initial = QString(), bool password = false)
        = 0;

    // A file-open dialog. Filters in Qt's form ("BMP Files (*.BMP)"), matched without regard to
    // case; selectedFilter is the index of the one chosen at first. Empty optional when cancelled.
    virtual std::optional<QString> openFile(const QString &title, const QStringList &filters,
                                            int selectedFilter)
        = 0;

    // A colour dialog; colours as 0xRRGGBB. Empty optional when cancelled.
    virtual std::optional<quint32> chooseColour(quint32 initial) = 0;

    // A font dialog over the screen and printer fonts; the family chosen, empty optional when
    // cancelled.
    virtual std::optional<QString> chooseFont(const QString &initialFamily) = 0;
};
