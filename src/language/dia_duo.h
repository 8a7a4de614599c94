#pragma once

#include "language/hintcolours.h"

#include <QColor>
#include <QDialog>
#include <QTimer>

class PinyinTable;
class Prompter;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The polyphonic word editor ("多音字管理"): parents add, change and delete the entries of the
// user list, one character with its readings and the words that call for each, and save them
// to 多音字.txt in the program folder. The lists in use change at the next start.
class Dia_duo : public QDialog
{
    Q_OBJECT

public:
    // The button the editor suggests next by blinking it.
    enum class Hint { AddReading, Add, Edit, Save };

    Dia_duo(const PinyinTable &table, Prompter &prompter, const QString &programDir,
            const QString &saveErrorMessage, QWidget *parent = nullptr);

    Hint hint() const { return m_hint; }
    bool changed() const { return m_changed; }
    // The selected entry of the list, or -1.
    int selectedEntry() const { return m_selected; }
    QStringList entries() const;
    // The colour a button shows now (invalid while it has never blinked).
    QColor buttonColour(const QPushButton *button) const { return m_hintColours.colourOf(button); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void characterChanged(const QString &text);
    void readingFocused();
    void readingChanged();
    void wordsFocused();
    void addReading();
    // Checks the words box and appends ",reading/words" to the entry box; false after an error
    // box (the words box is then cleared).
    bool appendReading();
    void addOrClear();
    void selectEntry(int row);
    void clearSelection();
    void editEntry();
    void deleteEntry();
    void save();
    void setHint(Hint hint) { m_hint = hint; }
    void blink();

    const PinyinTable &m_table;
    Prompter &m_prompter;
    QString m_programDir;
    QString m_saveErrorMessage;
    int m_selected = -1;
    bool m_changed = false;
    bool m_readingGuard = false;
    Hint m_hint = Hint::AddReading;
    HintColours m_hintColours;

    QListWidget *List1;
    QLineEdit *duo_wan;
    QLineEdit *duo_zi;
    QLineEdit *duo_py;
    QPlainTextEdit *duo_ci;
    QPushButton *cmd_del;
    QPushButton *cmd_xg;
    QPushButton *cmd_add;
    QPushButton *cmd_py;
    QPushButton *OKButton;
    QPushButton *CancelButton;
    QTimer Timer1 {this};
};
