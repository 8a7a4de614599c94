#pragma once

#include <QDialog>
#include <QTimer>
#include <QUrl>

class QWebEngineView;

// The program's own browser window. While the lock is closed the program guard ends outside
// browsers, so pages the program opens itself are shown in here. Without an embedded engine in
// the build, the page goes to the default browser and the window closes at once.
class web1 : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto kMapCaption = u"-3D环球城市风景地图【台湾101大楼】";

    // map3d: the map page, which grows to the whole screen one second after it loads.
    web1(const QUrl &url, const QString &caption, bool map3d, QWidget *parent = nullptr);
    ~web1() override;

    // Whether this build shows pages inside the program.
    static bool embedded();

    QUrl url() const { return m_url; }
#ifdef MIROKA_HAS_WEBENGINE
    QWebEngineView *view() const { return m_view; }
#endif

    QTimer Timer1;

Q_SIGNALS:
    void loadFinished(bool ok);

private:
    void growToScreen();

    QUrl m_url;
    QWebEngineView *m_view = nullptr;
};
