#pragma once

#include "language/hintcolours.h"

#include <QColor>
#include <QDialog>
#include <QTimer>

class LessonTable;
class Prompter;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The lesson editor ("字库"). It edits the run's lesson table in place, so that other windows
// see an edit at once, and writes the user's hanzi.txt only on "保 存".
class Di_ziku : public QDialog
{
    Q_OBJECT

public:
    // The button the editor suggests next by blinking it.
    enum class Hint { Add, DeleteOrEdit, Save };

    Di_ziku(LessonTable &table, Prompter &prompter, const QString &userFolder,
            const QString &saveErrorMessage, bool fullScreen, QWidget *parent = nullptr);

    Hint hint() const { return m_hint; }
    bool changed() const { return m_changed; }
    int selectedEntry() const;
    // The colour a button shows now (invalid while it has never blinked).
    QColor buttonColour(const QPushButton *button) const { return m_hintColours.colourOf(button); }

Q_SIGNALS:
    // After a save: the titles written, in file order, for the main window's lesson list.
    void lessonsSaved(const QStringList &titles);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeEntry(int index);
    void showEntry(int index);
    void selectEntry(int index);
    void addEntry();
    void editEntry();
    void deleteEntry();
    void save();
    void setHint(Hint hint);
    void blink();

    LessonTable &m_table;
    Prompter &m_prompter;
    QString m_userFolder;
    QString m_saveErrorMessage;
    bool m_changed = false;
    Hint m_hint = Hint::Add;
    HintColours m_hintColours;

    QListWidget *List1;
    QLineEdit *Text0;
    QPlainTextEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QTimer Timer1 {this};
};
