#pragma once

#include <QDialog>
#include <QProcess>
#include <QUrl>

// The program's own browser window. While the lock is closed the program guard ends outside
// browsers, so pages the program opens itself are shown by the helper miroka-web from the
// program folder. This dialog stands for the helper's window inside the program: it is never
// drawn, but it is open (and modal, when shown as a dialog) exactly as long as the helper runs.
// Without the helper the page goes to the default browser instead.
class web1 : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto kMapCaption = u"-3D环球城市风景地图【台湾101大楼】";

    // map3d: the map page, which grows to the whole screen one second after it opens.
    web1(const QUrl &url, const QString &caption, bool map3d, const QString &programFolder,
         QWidget *parent = nullptr);
    ~web1() override;

    static QString helperPath(const QString &programFolder);
    // Whether pages can be shown inside the program: the helper is in the program folder.
    static bool embedded(const QString &programFolder);
    // The addresses the helper is given: web pages and local files only.
    static bool acceptable(const QUrl &url);

    QUrl url() const { return m_url; }
    QString caption() const { return m_caption; }
    bool helperRunning() const { return m_helper.state() != QProcess::NotRunning; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startHelper();
    void helperEnded();

    QUrl m_url;
    QString m_caption;
    bool m_map3d;
    QString m_programFolder;
    QProcess m_helper;
};
