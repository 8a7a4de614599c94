#pragma once

#include "language/dictionary.h"

#include <QByteArrayView>
#include <QColor>
#include <QPointer>
#include <QWidget>

class PrivateTempFolder;
class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The dictionary window ("词典"): a word input, the display count, the list of words that contain
// the character with their count, the explanation of the selected word and "自动播放词语". Opened
// beside the main window while "汉语词典" is ticked (outside full-screen mode) and kept docked to
// it. Speaking goes through speakRequested, which the main window hands to its speaker.
class frm_cidian : public QWidget
{
    Q_OBJECT
public:
    static constexpr QStringView kTitle = u"词典";
    static constexpr QStringView kCaptionSuffix = u"-汉语词典";
    static constexpr QStringView kInputLabel = u"请输入汉字:";
    static constexpr QStringView kCountLabel = u"显示数量:";
    static constexpr QStringView kExplanationLabel = u"词语解释：";
    static constexpr QStringView kAutoPlay = u"自动播放词语";

    explicit frm_cidian(const Dictionary &dictionary, QWidget *parent = nullptr);

    WordView &view() { return m_view; }

    // Places the window beside the main window, shows it (a failed show is tried once more) with
    // the caption programTitle + "-汉语词典", and, while dock is true, keeps it docked there:
    // every move and resize of the main window moves it along.
    void openBeside(QWidget *mainWindow, const QString &programTitle, bool dock = true);
    bool isDocked() const { return m_docked; }

    // The placement rule: at the main window's top, to its right when the space between its right
    // edge and the screen's right edge is larger than the window's width, else to its left. A
    // screen too small for both windows side by side (800 x 600) gets the window pushed back
    // inside its edges, over the main window, so that all of it can be seen.
    static QPoint dockPosition(const QRect &mainFrame, const QRect &screen, QSize size);

    // The full-screen layout of "汉语词典": Picture0 and the panel Frame_ci side by side, centred
    // in a width of 800, or Picture0 alone centred. Returns the left of Picture0; the panel starts
    // at its right edge.
    static int pictureLeft(int pictureWidth, int panelWidth, bool panelShown);
    // The background of "汉语词典": cyan while ticked, white while cleared.
    static QColor switchColour(bool ticked);

    // Controls, by their given names.
    QListWidget *List1 = nullptr;
    QLabel *ciyu = nullptr;
    QPlainTextEdit *Text2 = nullptr; // explanation
    QLineEdit *Text1 = nullptr; // input
    QLineEdit *Text3 = nullptr; // display count
    QCheckBox *zidong_ci = nullptr;

Q_SIGNALS:
    void speakRequested(const QString &text);
    // The window was closed by itself (not by clearing "汉语词典"): the switch is to be cleared.
    void closedByUser();

public Q_SLOTS:
    // Closes the window because "汉语词典" was cleared; closedByUser is not sent.
    void closeFromSwitch();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString initialCountText();
    void refresh();
    void keepDocked();
    void onInputChanged(const QString &text);

    const Dictionary &m_dictionary;
    WordView m_view;
    void followMainWindow(bool on);

    QPointer<QWidget> m_mainWindow;
    bool m_docked = false;
    bool m_closingFromSwitch = false;
};
