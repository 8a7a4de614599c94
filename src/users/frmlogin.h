#pragma once

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Prompter;
struct RunState;

// The login window: the first window of every start. After its start-up overlay a child picks
// or types a user name and one of the two modes; the finished login sets the run state and is
// handed on through loggedIn().
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOverlayMs = 10000;

    // overlayMs shortens the start-up overlay for tests; the program always uses kOverlayMs.
    frmLogin(RunState &state, Prompter &prompter, QString programFolder, int overlayMs = kOverlayMs,
             QWidget *parent = nullptr);

    // The load steps: top, centre, caption and icon, user/ folder, user list, overlay and Timer1.
    void load();

    // LogIn with the mode: false for "拾字模式", true for "全屏模式".
    void LogIn(bool fullScreen);

    bool overlayShown() const;

    // Closes the window once CompleteLogin has opened the main window (also after an automatic
    // login, which does not pass through LogIn).
    void closeAfterLogin();

    // Controls, by their given names, for the program and for tests.
    QLabel *lblLabels[2] = {};
    QLineEdit *txt_user = nullptr;
    QLineEdit *txt_Pass = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *xs_msg = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Ti = nullptr;
    QTimer Timer1;

Q_SIGNALS:
    // The overlay went: the start-up completion (automatic logins) runs now.
    void overlayFinished();
    // The run state holds the user, folder and mode: CompleteLogin runs now.
    void loggedIn();
    // The 21st user was refused, or the window was closed: the program ends.
    void programEndRequested();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadUserList();
    void setPasswordEnabled(bool enabled);
    void chooseFromList(int row);
    void endOverlay();

    RunState &m_state;
    Prompter &m_prompter;
    QString m_programFolder;
    QWidget *m_content = nullptr;
    bool m_loggedIn = false;
};
