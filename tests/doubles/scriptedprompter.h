#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>
#include <functional>

using namespace Qt::StringLiterals;

// A prompter that answers from a script and records every box it was asked to show.
class ScriptedPrompter : public Prompter
{
public:
    struct Box
    {
        QString kind; // "message", "ask", "input", "file", "colour", "font"
        QString text;
        QString title;
        Icon icon = Icon::None;
        QString initial; // what an input box started with
    };

    QList<Box> boxes;
    QList<bool> answers; // for ask(), in order; No when it runs out
    QList<std::optional<QString>> inputs; // for input(), in order; cancelled when it runs out
    QList<std::optional<QString>> files; // for openFile(), in order; cancelled when it runs out
    QList<std::optional<quint32>> colours; // for chooseColour() (0xRRGGBB)
    QList<std::optional<QString>> fonts; // for chooseFont()
    int lastSelectedFilter = -1;
    QStringList lastFilters;
    std::function<void(const Box &)> onBox; // runs when a box "shows", e.g. to act mid-dialog

    void message(const QString &text, const QString &title, Icon icon) override
    {
        record({u"message"_s, text, title, icon, QString()});
    }
    bool ask(const QString &text, const QString &title) override
    {
        record({u"ask"_s, text, title, Icon::Question, QString()});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    std::optional<QString> input(const QString &text, const QString &title,
                                 const QString &initial, bool) override
    {
        record({u"input"_s, text, title, Icon::None, initial});
        return inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
    }

    std::optional<QString> openFile(const QString &title, const QStringList &filters,
                                    int selectedFilter) override
    {
        lastFilters = filters;
        lastSelectedFilter = selectedFilter;
        record({u"file"_s, filters.join(u";;"_s), title, Icon::None, QString()});
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }
    std::optional<quint32> chooseColour(quint32 initial) override
    {
        record({u"colour"_s, QString::number(initial, 16), QString(), Icon::None, QString()});
        return colours.isEmpty() ? std::nullopt : colours.takeFirst();
    }
    std::optional<QString> chooseFont(const QString &initialFamily) override
    {
        record({u"font"_s, initialFamily, QString(), Icon::None, QString()});
        return fonts.isEmpty() ? std::nullopt : fonts.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Box &box : boxes)
            out.append(box.text);
        return out;
    }

private:
    void record(const Box &box)
    {
        boxes.append(box);
        if (onBox)
            onBox(box);
    }
};
