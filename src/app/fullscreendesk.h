#pragma once

#include "app/deskareas.h"
#include "app/deskmachine.h"

#include <QImage>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// The full-screen desk of the main window: an 800 × 600 picture with seven swaying picture
// buttons, the desk the child reaches by a click, and the closing screen that types out the
// program's introduction. The main window switches the mode; this widget draws and decides.
class FullScreenDesk : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize {800, 600};
    static constexpr QPoint kLearningAreaPlace {168, 133};
    static constexpr auto kExitLabel = u"退出全屏";
    static constexpr QColor kTextColour {0xFF, 0xF3, 0x09};
    static constexpr int kTypewriterColumns = 16;
    static constexpr QPoint kTypewriterOrigin {500, 150};
    static constexpr int kTypewriterPitch = 15;

    // The introduction typed on the closing screen.
    static QString introduction();

    // What the desk asks of the main window.
    struct Hooks
    {
        std::function<void(const QString &)> speak;
        std::function<void(int area)> openArea; // opens the area's window as a dialog
        std::function<void()> verifyParent;
        std::function<bool()> parentVerified;
        std::function<void(const QString &path)> playMedia;
        std::function<void()> stopMedia;
        std::function<void()> stopAutoPlay;
        std::function<void(int ms)> setPickupInterval;
        std::function<int()> pickupIntervalMs; // the settings' interval
        std::function<void(bool shown)> showLearningArea; // Picture0 (and, hidden, Frame_ci)
        std::function<void()> exitPictureClicked; // the lock first, then startClosing
        std::function<void()> closingEnded; // the main window leaves full-screen mode
    };

    explicit FullScreenDesk(QString programFolder, QWidget *parent = nullptr);

    Hooks hooks;
    // The busy pause after each line of a sweep, in microseconds (tests make it 0).
    int sweepPauseUs = 1200;

    // The home picture: pictures loaded, areas home, music, sway on.
    void enter();
    // Back to the normal window: the sway stops, the state is desk.
    void leave();
    // Img_OUT, after the lock was offered: the closing screen when the exit is allowed.
    void startClosing(bool exitAllowed);

    const DeskAreas &areas() const { return m_areas; }
    DeskMachine::State state() const { return m_machine.state(); }
    // What the window shows now, buttons included.
    const QImage &canvas() const { return m_canvas; }
    int typedCharacters() const { return m_typed; }

    QTimer Timer0; // the sway, every 100 ms
    QTimer Timer9; // the typewriter, every 100 ms
    QLabel *Img_OUT = nullptr;

    // The pictures, as the program folder supplies them.
    QImage Picture4; // home background
    QImage Picture5; // button sheet: cells 0 to 6, mask at x 840
    QImage Picture2; // desk background
    QImage Picture3; // closing picture

Q_SIGNALS:
    // The child is on the desk, or back in the normal window.
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPictures();
    void swayTick();
    void drawAreas();
    void deskTransition();
    void runClosing();
    void endClosing();
    void typeNext();
    // Twenty interleaved passes of one-pixel lines of the picture; rows too for the closing.
    void sweepIn(const QImage &picture, bool rows);
    void setBackground(const QImage &picture);
    void hovered(int area);

    QString m_programFolder;
    DeskAreas m_areas;
    DeskMachine m_machine;
    QImage m_background; // the window's picture: the sway takes its background from here
    QImage m_canvas;
    int m_spokenArea = -1;
    int m_typed = 0;
};
