#pragma once

#include <QDialog>
#include <QPoint>
#include <QTimer>

class QLabel;
class SoundOutput;

// The reminder window: slides up at the bottom right, refuses to close while it slides in,
// and on a close request slides down while it fades out. Its closing ends the alarm sound.
class D_bao_shi : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 120;
    static constexpr int kStep = 6; // pixels per tick, up and down
    static constexpr int kFadeStep = 5; // of 255, per tick of Timer2

    // Where the window starts, just below the bottom right corner of the screen's available
    // area (in the window system's own units, which the mode recorded at login is not, under
    // scaling); the full-screen desk counts as an 800 × 600 screen.
    static QPoint startPosition(bool fullScreen, const QRect &available);

    D_bao_shi(const QString &text, const QString &caption, QPoint start, SoundOutput *sound,
              QWidget *parent = nullptr);

    QLabel *nei_rong = nullptr;
    QTimer Timer1; // slide in, every 10 ms
    QTimer Timer2; // slide down and fade, every 100 ms

    int startTop() const { return m_start.y(); }
    int opacitySteps() const { return m_opacity; } // 255 fully opaque

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void reject() override;

private:
    void slideIn();
    void fadeOut();
    void requestClose();

    QPoint m_start;
    SoundOutput *m_sound;
    int m_opacity = 255;
    bool m_closing = false;
};
