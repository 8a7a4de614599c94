#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program title with its version, and a button that closes it.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // "Miroka2.1.652": title and version without spaces, as caption and title label show it.
    static QString titleAndVersion();

    QLabel *lblTitle = nullptr;
    QPushButton *Command1 = nullptr;
};
