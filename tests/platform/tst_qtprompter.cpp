#include "platform/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The real file, colour and font dialogs, answered the way a user would.
class TestQtPrompter : public QObject
{
    Q_OBJECT

    // Runs once the dialog of type D is open (it opens inside the prompter's call).
    template<typename D> static void whenOpen(std::function<void(D &)> act)
    {
        QTimer::singleShot(0, [act] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<D *>(top); dialog && dialog->isVisible()) {
                    act(*dialog);
                    return;
                }
        });
    }

private Q_SLOTS:
    void openFileStartsOnTheChosenFilter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"photo.jpg"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtPrompter prompter(u"Miroka"_s);
        const QStringList filters {u"All Files (*.*)"_s, u"JPGE Files(*.JPG)"_s};
        QString shownFilter;
        whenOpen<QFileDialog>([&](QFileDialog &dialog) {
            shownFilter = dialog.selectedNameFilter();
            dialog.selectFile(path);
            static_cast<QDialog &>(dialog).accept(); // as the open button does
        });
        QCOMPARE(prompter.openFile(QString(), filters, 1), std::optional(path));
        QCOMPARE(shownFilter, u"JPGE Files(*.JPG)"_s);

        whenOpen<QFileDialog>([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(prompter.openFile(QString(), filters, 1), std::nullopt);
    }

    // Every box's buttons are captioned in Chinese, like the questions they answer.
    void buttonsSpeakChinese()
    {
        QtPrompter prompter(u"Miroka"_s);
        QStringList captions;
        const auto captionsOf = [&](QDialog &dialog) {
            for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
                if (b->isVisible() && !b->text().isEmpty())
                    captions << b->text();
            captions.sort();
        };
        whenOpen<QMessageBox>([&](QMessageBox &box) {
            captionsOf(box);
            box.button(QMessageBox::Yes)->click();
        });
        QVERIFY(prompter.ask(u"您真的要退出吗？"_s, QString()));
        QCOMPARE(captions, (QStringList {u"否"_s, u"是"_s}));

        captions.clear();
        whenOpen<QMessageBox>([&](QMessageBox &box) {
            captionsOf(box);
            box.accept();
        });
        prompter.message(u"OK!保存完毕"_s, QString(), Prompter::Icon::None);
        QCOMPARE(captions, QStringList {u"确定"_s});

        captions.clear();
        whenOpen<QInputDialog>([&](QInputDialog &dialog) {
            captionsOf(dialog);
            dialog.reject();
        });
        QCOMPARE(prompter.input(u"请输入解锁码"_s, QString(), QString(), true), std::nullopt);
        QCOMPARE(captions, (QStringList {u"取消"_s, u"确定"_s}));
    }

    void colourAndFont()
    {
        QtPrompter prompter(u"Miroka"_s);
        QColor shown;
        whenOpen<QColorDialog>([&](QColorDialog &dialog) {
            shown = dialog.currentColor();
            dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
            dialog.accept();
        });
        QCOMPARE(prompter.chooseColour(0xFF3399), std::optional<quint32>(0x123456));
        QCOMPARE(shown, QColor(0xFF, 0x33, 0x99));
        whenOpen<QColorDialog>([](QColorDialog &dialog) { dialog.reject(); });
        QCOMPARE(prompter.chooseColour(0), std::nullopt);

        whenOpen<QFontDialog>([](QFontDialog &dialog) {
            dialog.setCurrentFont(QFont(u"Liberation Sans"_s));
            dialog.accept();
        });
        const auto family = prompter.chooseFont(u"宋体"_s);
        QVERIFY(family && !family->isEmpty());
        whenOpen<QFontDialog>([](QFontDialog &dialog) { dialog.reject(); });
        QCOMPARE(prompter.chooseFont(u"宋体"_s), std::nullopt);
    }
};

QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
