/*
 * Builds the about box, a fixed-size dialog whose caption and bold 18-point centred label both
 * show the program title joined directly to its version, above one centred button that accepts the
 * dialog.
 */
#include "app/frmabout.h"

#include "core/runstate.h"
#include "widgets/windowhelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString frmAbout::titleAndVersion()
{
    return RunState::programTitle() + RunState::version();
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"关于 "_s + titleAndVersion());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    lblTitle = new QLabel(titleAndVersion(), this);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    layout->addWidget(lblTitle);
    Command1 = new QPushButton(u"关 闭"_s, this);
    Command1->setObjectName(u"Command1"_s);
    layout->addWidget(Command1, 0, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // The size follows the layout's hint but never goes below 300 × 140, and is then fixed so the
    // box cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(300, 140)));
    KeepOnTop(this);
    SetProgramIcon(this);
    CentreOnScreen(this);
}
