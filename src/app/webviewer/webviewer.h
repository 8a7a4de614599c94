#pragma once

#include <QTimer>
#include <QUrl>
#include <QWidget>

class QWebEngineView;

// The window of the page helper: one page, the caption the program asked for, kept on top.
class WebViewer : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kMapCaption = u"-3D环球城市风景地图【台湾101大楼】";

    // map3d: the map page, which grows to the whole screen one second after the window opens.
    WebViewer(const QUrl &url, const QString &caption, bool map3d, QWidget *parent = nullptr);

    QWebEngineView *view() const { return m_view; }
    bool grown() const { return m_grown; }

    QTimer Timer1;

Q_SIGNALS:
    void loadFinished(bool ok);
    void grewToScreen();

private:
    void growToScreen();

    QWebEngineView *m_view = nullptr;
    bool m_grown = false;
};
