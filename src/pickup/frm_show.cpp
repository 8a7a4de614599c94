/*
 * A small fixed-size tool popup kept on top and deleted when closed, built from labels over a
 * painted background. Hovering over zi or clicking ci emits speakRequested with that label's text;
 * clicking ju, Label1 or the background closes it, and losing activation closes it too unless a
 * Prompter box is showing. Label2 asks through the Prompter whether to switch the popup off; on
 * yes it emits popupSwitchedOff and shows a message. m_asking stays set while either box is up,
 * which keeps the popup from closing under them.
 */
#include "pickup/frm_show.h"

#include "pickup/pickuplayout.h"
#include "platform/prompter.h"
#include "widgets/windowhelpers.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The background picture: a soft green wash drawn here, stretched over the window.
QPixmap backgroundPicture()
{
    // Drawn at the popup's own size; Image1 still stretches it with setScaledContents.
    QPixmap picture(PickupLayout::kPopupSize);
    QPainter painter(&picture);
    QLinearGradient wash(0, 0, 0, picture.height());
    wash.setColorAt(0, QColor(0x2E, 0x8B, 0x57));
    wash.setColorAt(1, QColor(0x00, 0x80, 0x00));
    painter.fillRect(picture.rect(), wash);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF, 0x60));
    // Inset by a few pixels so the faint frame lies wholly inside the window edge.
    painter.drawRoundedRect(picture.rect().adjusted(2, 2, -3, -3), 6, 6);
    return picture;
}

// Point size and boldness are set on the label's inherited font, keeping its family.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &style,
                  double points, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setStyleSheet(style);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

frm_show::frm_show(Prompter *prompter, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint), m_prompter(prompter)
{
    setObjectName(u"frm_show"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(u"#frm_show { background: #00FF00; }"_s);
    KeepOnTop(this);
    setFixedSize(PickupLayout::kPopupSize);

    // Made first so every later label stacks above it; it covers the whole window and catches
    // clicks between the labels.
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(backgroundPicture());

    const QString plain = u"background: transparent;"_s;
    zi = makeLabel(this, u"zi"_s, QRect(6, 6, 70, 70),
                   u"color: #FF0000; background: rgba(255, 255, 255, 40);"_s, 36, true);
    zi->setAlignment(Qt::AlignCenter);
    // Tracking makes MouseMove arrive with no button pressed, so zi speaks on hover, and again on
    // every further move.
    zi->setMouseTracking(true);
    py = makeLabel(this, u"py"_s, QRect(84, 4, 168, 22), u"color: #FFFF00;"_s + plain, 10.5, true);
    Label2 = makeLabel(this, u"Label2"_s, QRect(256, 4, 62, 20), u"color: #FF0000;"_s + plain, 9,
                       true);
    Label2->setText(kLabel2.toString());
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ci = makeLabel(this, u"ci"_s, QRect(84, 28, 234, 46), u"color: #FFFFFF;"_s + plain, 10.5,
                   false);
    ci->setWordWrap(true);
    ci->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ci->setToolTip(kCiTip.toString());
    ju = makeLabel(this, u"ju"_s, QRect(6, 78, 252, 20), u"color: #FFFFFF;"_s + plain, 9, false);
    ju->setToolTip(kJuTip.toString());
    Label1 = makeLabel(this, u"Label1"_s, QRect(262, 78, 56, 20), u"color: #0000FF;"_s + plain, 9,
                       true);
    Label1->setText(kLabel1.toString());
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The popup handles its labels' mouse events itself through eventFilter.
    for (QLabel *label : {zi, ci, ju, Label1, Label2, Image1})
        label->installEventFilter(this);
}

bool frm_show::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched == zi) {
        if (!zi->text().trimmed().isEmpty())
            Q_EMIT speakRequested(zi->text());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ci) {
            if (!ci->text().trimmed().isEmpty())
                Q_EMIT speakRequested(ci->text());
        } else if (watched == ju || watched == Label1 || watched == Image1) {
            close();
            // The release stops here once the popup is closing.
            return true;
        } else if (watched == Label2) {
            Label2Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frm_show::event(QEvent *event)
{
    // Clicking elsewhere closes the popup, except while m_asking: the Prompter's boxes take
    // activation from it.
    if (event->type() == QEvent::WindowDeactivate && !m_asking) {
        close();
        return true;
    }
    return QWidget::event(event);
}

void frm_show::Label2Click()
{
    if (!m_prompter)
        return;
    // Further clicks while a box is up are ignored.
    if (m_asking)
        return;
    // The popup stays while its boxes show: they take the focus from it.
    m_asking = true;
    // m_asking is cleared at once on no; on yes only when the message is dismissed, so the popup
    // outlives both boxes.
    m_prompter->ask(kAskText.toString(), kAskTitle.toString(), this, [this](bool yes) {
        if (!yes) {
            m_asking = false;
            return;
        }
        Q_EMIT popupSwitchedOff();
        m_prompter->message(kToldText.toString(), kToldTitle.toString(),
                            Prompter::Icon::Information, this, [this] { m_asking = false; });
    });
}
