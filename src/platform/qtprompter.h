#pragma once

#include "platform/prompter.h"

// The real boxes: Qt message and input dialogs, kept above other windows like every window of
// the program, parented to the active window.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QString programTitle);

    void message(const QString &text, const QString &title, Icon icon) override;
    bool ask(const QString &text, const QString &title) override;
    std::optional<QString> input(const QString &text, const QString &title, const QString &initial,
                                 bool password) override;
    std::optional<quint32> colour(quint32 initialRgb, const QString &title) override;

    // The stored messages break lines with a bare CR, which Qt's labels do not show as a break.
    static QString displayText(const QString &text);

private:
    QString titleOr(const QString &title) const;

    QString m_programTitle;
};
