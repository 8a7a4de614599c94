#pragma once

#include "app/services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class formmain;
class frmLogin;
struct RunState;

// The start of the program: the login window first, the automatic logins of "/h" and "-k"
// after its overlay, and CompleteLogin, which opens the main window.
class Startup : public QObject
{
    Q_OBJECT
public:
    enum class Switch { None, Hidden, AutoLogin }; // none, "/h", "-k"

    // The whole argument string, compared exactly: case and spaces matter.
    static Switch switchOf(const QString &argument);
    // The arguments after the program name, joined by single spaces.
    static QString argumentString(const QStringList &arguments);

    Startup(RunState &state, Services services, QString programFolder, QString argument,
            int overlayMs = -1, QObject *parent = nullptr);
    ~Startup() override;

    // Loads the login window, shown unless a switch hides it.
    void begin();

    void CompleteLogin();

    // Ends the run from outside (a logout, a kill): the main window's shutdown when it is open,
    // lock or not, else the plain end of the login.
    void EndRun();

    frmLogin *loginWindow() const;
    formmain *mainWindow() const;

Q_SIGNALS:
    // The login window has been drawn on the screen (or, hidden by a switch, has loaded): the
    // moment for the start-up work the first window need not wait for, such as the sound.
    void loginShown();
    // The program ends without a main window (the login window was closed, or the 21st user).
    void endRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void completeStartup();
    bool logInFirstUser(bool createDefault);

    RunState &m_state;
    Services m_services;
    QString m_programFolder;
    QString m_argument;
    int m_overlayMs;
    QPointer<frmLogin> m_login;
    QPointer<formmain> m_main;
};
