#pragma once

#include <QString>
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

    // A colour dialog starting at the initial colour; the chosen colour, or an empty optional
    // when cancelled. Colours are 0xRRGGBB numbers, so that this header needs no GUI types.
    virtual std::optional<quint32> colour(quint32 initialRgb, const QString &title = QString()) = 0;
};
