#pragma once

#include "platform/prompter.h"

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

// The real boxes: Qt message, input, file, colour and font dialogs, kept above other windows like
// every window of the program. Each box is modal for the whole program while it shows and opens
// without waiting (no event loop of its own): its answer reaches the asker when it closes. A box
// asked for while another shows waits its turn.
class QtPrompter : public QObject, public Prompter
{
    Q_OBJECT
public:
    explicit QtPrompter(QString programTitle, QObject *parent = nullptr);
    ~QtPrompter() override;

    void message(const QString &text, const QString &title, Icon icon, QObject *owner,
                 std::function<void()> closed) override;
    void ask(const QString &text, const QString &title, QObject *owner,
             Answer<bool> answer) override;
    void input(const QString &text, const QString &title, const QString &initial, bool password,
               QObject *owner, Answer<std::optional<QString>> answer) override;
    void openFile(const QString &title, const QStringList &filters, int selectedFilter,
                  QObject *owner, Answer<std::optional<QString>> answer) override;
    void saveFile(const QString &title, const QString &filter, const QString &suggested,
                  QObject *owner, Answer<std::optional<QString>> answer) override;
    void chooseColour(quint32 initial, QObject *owner,
                      Answer<std::optional<quint32>> answer) override;
    void chooseFont(const QString &initialFamily, QObject *owner,
                    Answer<std::optional<QString>> answer) override;

    // The box on screen, if any (for tests and for the accessibility of the program's windows).
    QDialog *openBox() const { return m_open; }

    // The stored messages break lines with a bare CR, which Qt's labels do not show as a break.
    static QString displayText(const QString &text);

    // The window a box of this owner shows over: the owner's own window, else the main window.
    static QWidget *windowFor(QObject *owner);

private:
    // Makes the box over its parent window; the box is deleted when it closes.
    using Make = std::function<QDialog *(QWidget *parent)>;
    // Reads the answer off the closed box and hands it on.
    using Finish = std::function<void(QDialog *box)>;
    struct Pending
    {
        QPointer<QObject> owner;
        bool owned = false;
        Make make;
        Finish finish;
    };

    void enqueue(QObject *owner, Make make, Finish finish);
    void showNext();
    QString titleOr(const QString &title) const;

    QString m_programTitle;
    QList<Pending> m_queue;
    QPointer<QDialog> m_open;
};
