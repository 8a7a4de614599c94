#include "clock/d_bao_shi.h"

#include "platform/soundoutput.h"
#include "widgets/windowhelpers.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QPoint D_bao_shi::startPosition(bool fullScreen, const QRect &available)
{
    const QRect area = fullScreen ? QRect(0, 0, 800, 600) : available;
    return QPoint(area.right() - kWidth, area.bottom() + 1);
}

D_bao_shi::D_bao_shi(const QString &text, const QString &caption, QPoint start, SoundOutput *sound,
                     QWidget *parent)
    : QDialog(parent), m_start(start), m_sound(sound)
{
    setObjectName(u"D_bao_shi"_s);
    // A fixed frame with only the close box, and no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    KeepOnTop(this);
    setWindowTitle(caption);
    setFixedSize(kWidth, kHeight);

    nei_rong = new QLabel(text, this);
    nei_rong->setObjectName(u"nei_rong"_s);
    nei_rong->setAlignment(Qt::AlignCenter);
    nei_rong->setWordWrap(true);
    QFont font(u"宋体"_s);
    font.setPointSizeF(15.75);
    font.setBold(true);
    nei_rong->setFont(font);
    nei_rong->setStyleSheet(u"color: #FF0000; background: transparent;"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(nei_rong);

    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &D_bao_shi::slideIn);
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, &D_bao_shi::fadeOut);
    move(m_start);
}

void D_bao_shi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    move(m_start);
    if (!Timer1.isActive() && !Timer2.isActive() && !m_closing)
        Timer1.start();
}

void D_bao_shi::slideIn()
{
    // The frame (title and borders) is part of what must come into view.
    const QSize frame = frameGeometry().size();
    const int target = m_start.y() - frame.height();
    const int top = y() - kStep;
    if (top <= target) {
        move(m_start.x() - (frame.width() - width()), target);
        Timer1.stop();
        return;
    }
    move(m_start.x() - (frame.width() - width()), top);
}

void D_bao_shi::fadeOut()
{
    // Down to where it started, and no further: the frame may not be a whole number of steps.
    const int top = std::min(y() + kStep, m_start.y());
    move(x(), top);
    if (top >= m_start.y() || m_opacity - kFadeStep <= 0) {
        Timer2.stop();
        m_closing = true;
        done(QDialog::Accepted);
        if (m_sound)
            m_sound->stopMedia();
        return;
    }
    m_opacity -= kFadeStep;
    setWindowOpacity(m_opacity / 255.0);
}

void D_bao_shi::requestClose()
{
    // While it slides in nothing happens; once it is there, it leaves by sliding down.
    if (!Timer1.isActive() && !Timer2.isActive())
        Timer2.start();
}

void D_bao_shi::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    requestClose();
}

void D_bao_shi::reject()
{
    if (m_closing) {
        QDialog::reject();
        return;
    }
    requestClose();
}

void D_bao_shi::paintEvent(QPaintEvent *)
{
    // The background picture, drawn rather than shipped: a soft sky over a meadow.
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(0xFF, 0xF8, 0xDC));
    sky.setColorAt(0.7, QColor(0xFF, 0xE4, 0xB5));
    sky.setColorAt(1.0, QColor(0xB5, 0xE6, 0x8C));
    p.fillRect(rect(), sky);
    p.setPen(QPen(QColor(0xFF, 0xA5, 0x00), 3));
    p.drawRoundedRect(rect().adjusted(2, 2, -3, -3), 10, 10);
}
