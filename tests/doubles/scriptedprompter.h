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
        QString kind; // "message", "ask", "input", "file", "save", "colour", "font"
        QString text;
        QString title;
        Icon icon = Icon::None;
        QString initial; // what an input box started with
        QObject *owner = nullptr; // the window (or object in it) that asked
    };

    QList<Box> boxes;
    QList<bool> answers; // for ask(), in order; No when it runs out
    QList<std::optional<QString>> inputs; // for input(), in order; cancelled when it runs out
    // For openFile() and saveFile(), in order; cancelled when it runs out.
    QList<std::optional<QString>> files;
    QList<std::optional<quint32>> colours; // for chooseColour() (0xRRGGBB)
    QList<std::optional<QString>> fonts; // for chooseFont()
    int lastSelectedFilter = -1;
    QStringList lastFilters;
    std::function<void(const Box &)> onBox; // runs when a box "shows", e.g. to act mid-dialog

    void message(const QString &text, const QString &title, Icon icon, QObject *owner,
                 std::function<void()> closed) override
    {
        record({u"message"_s, text, title, icon, QString(), owner});
        answer([closed = std::move(closed)] {
            if (closed)
                closed();
        });
    }
    void ask(const QString &text, const QString &title, QObject *owner,
             Answer<bool> reply) override
    {
        record({u"ask"_s, text, title, Icon::Question, QString(), owner});
        const bool yes = answers.isEmpty() ? false : answers.takeFirst();
        answer([reply = std::move(reply), yes] { reply(yes); });
    }
    void input(const QString &text, const QString &title, const QString &initial, bool,
               QObject *owner, Answer<std::optional<QString>> reply) override
    {
        record({u"input"_s, text, title, Icon::None, initial, owner});
        const auto typed = inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
        answer([reply = std::move(reply), typed] { reply(typed); });
    }
    void openFile(const QString &title, const QStringList &filters, int selectedFilter,
                  QObject *owner, Answer<std::optional<QString>> reply) override
    {
        lastFilters = filters;
        lastSelectedFilter = selectedFilter;
        record({u"file"_s, filters.join(u";;"_s), title, Icon::None, QString(), owner});
        const auto chosen = files.isEmpty() ? std::nullopt : files.takeFirst();
        answer([reply = std::move(reply), chosen] { reply(chosen); });
    }
    void saveFile(const QString &title, const QString &filter, const QString &suggested,
                  QObject *owner, Answer<std::optional<QString>> reply) override
    {
        record({u"save"_s, filter, title, Icon::None, suggested, owner});
        const auto chosen = files.isEmpty() ? std::nullopt : files.takeFirst();
        answer([reply = std::move(reply), chosen] { reply(chosen); });
    }
    void chooseColour(quint32 initial, QObject *owner,
                      Answer<std::optional<quint32>> reply) override
    {
        record({u"colour"_s, QString::number(initial, 16), QString(), Icon::None, QString(), owner});
        const auto chosen = colours.isEmpty() ? std::nullopt : colours.takeFirst();
        answer([reply = std::move(reply), chosen] { reply(chosen); });
    }
    void chooseFont(const QString &initialFamily, QObject *owner,
                    Answer<std::optional<QString>> reply) override
    {
        record({u"font"_s, initialFamily, QString(), Icon::None, QString(), owner});
        const auto chosen = fonts.isEmpty() ? std::nullopt : fonts.takeFirst();
        answer([reply = std::move(reply), chosen] { reply(chosen); });
    }

    // With later set, the boxes stay open until answerNext(): the answers arrive from the event
    // loop, after the asking code has returned, as the real boxes' do.
    bool later = false;
    int open() const { return int(m_later.size()); }
    void answerNext()
    {
        if (!m_later.isEmpty())
            m_later.takeFirst()();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Box &box : boxes)
            out.append(box.text);
        return out;
    }

private:
    void answer(std::function<void()> reply)
    {
        if (later)
            m_later.append(std::move(reply));
        else
            reply();
    }
    QList<std::function<void()>> m_later;

    void record(const Box &box)
    {
        boxes.append(box);
        if (onBox)
            onBox(box);
    }
};
