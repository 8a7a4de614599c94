#pragma once

#include <QTimer>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QWebEngineView;

// The window of the page helper: one page, the caption the program asked for, kept on top.
class WebViewer : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kMapCaption = u"-3D环球城市风景地图【台湾101大楼】";
    static constexpr auto kCloseText = u"关 闭";
    // Shown in place of the engine's own (English) error page when a page cannot be loaded.
    static constexpr auto kLoadFailed = u"网页打不开。请检查网络，然后关闭这个窗口再试一次。";

    // map3d: the map page, which grows to the whole screen one second after the window opens.
    WebViewer(const QUrl &url, const QString &caption, bool map3d, QWidget *parent = nullptr);

    QWebEngineView *view() const { return m_view; }
    // The way out of every page, full-screen map included: this button and the Esc key.
    QPushButton *closeButton() const { return m_close; }
    bool grown() const { return m_grown; }

    QTimer Timer1;

Q_SIGNALS:
    void loadFinished(bool ok);
    void grewToScreen();

private:
    void growToScreen();

    QWebEngineView *m_view = nullptr;
    QPushButton *m_close = nullptr;
    bool m_grown = false;
    bool m_failed = false;
};
