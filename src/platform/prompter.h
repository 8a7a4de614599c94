#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class QObject;

// Every message, question and input box of the program goes through here, so that window and
// logic tests can answer from a script and see exactly what the user would have been asked.
// Header-only on purpose: logic libraries use it without linking any widgets.
//
// Every box opens and returns at once; its answer arrives later, in the function handed in, once
// the box is closed. A box belongs to its owner (the window that asks, or an object inside it):
// it shows over that window and goes with it, and then its answer never arrives. Without an
// owner it shows over the active window. Boxes show one at a time, in the order they were asked.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    template<typename T>
    using Answer = std::function<void(T)>;

    virtual ~Prompter() = default;

    // A box with an OK button. An empty title means the program title; texts may hold CR or
    // CR LF line breaks as the stored messages do. closed runs when OK is pressed.
    virtual void message(const QString &text, const QString &title = QString(),
                         Icon icon = Icon::None, QObject *owner = nullptr,
                         std::function<void()> closed = {})
        = 0;

    // A question box with Yes and No; true for Yes (closing the box is No).
    virtual void ask(const QString &text, const QString &title, QObject *owner,
                     Answer<bool> answer)
        = 0;

    // An input box; empty optional when cancelled. A password box shows stars.
    virtual void input(const QString &text, const QString &title, const QString &initial,
                       bool password, QObject *owner, Answer<std::optional<QString>> answer)
        = 0;

    // A file-open dialog. Filters in Qt's form ("BMP Files (*.BMP)"), matched without regard to
    // case; selectedFilter is the index of the one chosen at first. Empty optional when cancelled.
    virtual void openFile(const QString &title, const QStringList &filters, int selectedFilter,
                          QObject *owner, Answer<std::optional<QString>> answer)
        = 0;

    // A file-save dialog starting at suggested (a path or a bare name); the path chosen, empty
    // optional when cancelled.
    virtual void saveFile(const QString &title, const QString &filter, const QString &suggested,
                          QObject *owner, Answer<std::optional<QString>> answer)
        = 0;

    // A colour dialog; colours as 0xRRGGBB. Empty optional when cancelled.
    virtual void chooseColour(quint32 initial, QObject *owner,
                              Answer<std::optional<quint32>> answer)
        = 0;

    // A font dialog over the screen and printer fonts; the family chosen, empty optional when
    // cancelled.
    virtual void chooseFont(const QString &initialFamily, QObject *owner,
                            Answer<std::optional<QString>> answer)
        = 0;
};
