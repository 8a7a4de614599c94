/*
 * Tests QtPrompter against real Qt dialogs. Each request (openFile, ask, message, input,
 * chooseColour, chooseFont) takes a parent widget and a callback and returns at once. The test
 * reaches the open dialog through openBox() and answers it with its own methods or buttons, then
 * expects the callback to have run as soon as that returns. Requests wait in a queue and show one
 * at a time, so openBox is read again after each answer to reach the next one.
 */
#include "platform/qtprompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// The real boxes and dialogs, answered the way a user would. Every call returns before the box
// is answered: the answer comes from the application's own event loop.
class TestQtPrompter : public QObject
{
    Q_OBJECT

    template<typename D> static D *shown(QtPrompter &prompter)
    {
        // qobject_cast returns null when no box is open or the box is of another type, so one
        // check catches both.
        return qobject_cast<D *>(prompter.openBox());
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
        // The outer optional records whether an answer came at all; the inner one holds the chosen
        // path or nothing.
        std::optional<std::optional<QString>> answer;
        prompter.openFile(QString(), filters, 1, nullptr,
                          [&](const std::optional<QString> &chosen) { answer = chosen; });
        QVERIFY(!answer); // nothing waited inside the call
        QFileDialog *dialog = shown<QFileDialog>(prompter);
        QVERIFY(dialog);
        // Index 1 selects the second filter in the list as the one the dialog starts on.
        QCOMPARE(dialog->selectedNameFilter(), u"JPGE Files(*.JPG)"_s);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // as the open button does
        QCOMPARE(answer, std::make_optional(std::optional(path)));

        answer.reset();
        prompter.openFile(QString(), filters, 1, nullptr,
                          [&](const std::optional<QString> &chosen) { answer = chosen; });
        // Rejecting still answers, with an empty inner optional, which is distinct from no answer
        // at all.
        shown<QFileDialog>(prompter)->reject();
        QVERIFY(answer.has_value()); // answered: with nothing chosen
        QCOMPARE(*answer, std::optional<QString>());
    }

    // Every box's buttons are captioned in Chinese, like the questions they answer.
    void buttonsSpeakChinese()
    {
        QtPrompter prompter(u"Miroka"_s);
        const auto captionsOf = [](QDialog *dialog) {
            QStringList captions;
            // Only visible, captioned buttons count, and sorting makes the check independent of
            // button order.
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
                if (!b->text().isEmpty() && b->isVisibleTo(dialog))
                    captions << b->text();
            captions.sort();
            return captions;
        };
        std::optional<bool> yes;
        prompter.ask(u"您真的要退出吗？"_s, QString(), nullptr, [&](bool answer) { yes = answer; });
        auto *question = shown<QMessageBox>(prompter);
        QVERIFY(question);
        QCOMPARE(captionsOf(question), (QStringList {u"否"_s, u"是"_s}));
        question->button(QMessageBox::Yes)->click();
        QCOMPARE(yes, std::optional(true));

        bool closed = false;
        prompter.message(u"OK!保存完毕"_s, QString(), Prompter::Icon::None, nullptr,
                         [&] { closed = true; });
        auto *box = shown<QMessageBox>(prompter);
        QCOMPARE(captionsOf(box), QStringList {u"确定"_s});
        box->button(QMessageBox::Ok)->click();
        QVERIFY(closed);

        std::optional<std::optional<QString>> typed;
        prompter.input(u"请输入解锁码"_s, QString(), QString(), true, nullptr,
                       [&](const std::optional<QString> &text) { typed = text; });
        auto *input = shown<QInputDialog>(prompter);
        QCOMPARE(captionsOf(input), (QStringList {u"取消"_s, u"确定"_s}));
        // Passing true makes the input dialog hide what is typed.
        QCOMPARE(input->textEchoMode(), QLineEdit::Password);
        input->reject();
        // A cancelled input answers with nothing, just as a rejected file dialog does.
        QCOMPARE(typed, std::make_optional(std::optional<QString>()));
    }

    void colourAndFont()
    {
        QtPrompter prompter(u"Miroka"_s);
        std::optional<std::optional<quint32>> colour;
        // The colour is read as 0xRRGGBB: 0xFF3399 opens as red 0xFF, green 0x33, blue 0x99.
        prompter.chooseColour(0xFF3399, nullptr,
                              [&](std::optional<quint32> chosen) { colour = chosen; });
        QColorDialog *colours = shown<QColorDialog>(prompter);
        QCOMPARE(colours->windowTitle(), u"颜色"_s);
        QCOMPARE(colours->currentColor(), QColor(0xFF, 0x33, 0x99));
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        colours->accept();
        // The chosen colour comes back in the same layout: red 0x12, green 0x34, blue 0x56 become
        // 0x123456.
        QCOMPARE(colour, std::make_optional(std::optional<quint32>(0x123456)));

        std::optional<std::optional<QString>> family;
        prompter.chooseFont(u"宋体"_s, nullptr,
                            [&](const std::optional<QString> &chosen) { family = chosen; });
        QFontDialog *fonts = shown<QFontDialog>(prompter);
        fonts->setCurrentFont(QFont(u"Liberation Sans"_s));
        fonts->accept();
        // Only a non-empty family is required, because the fonts installed differ from machine to
        // machine.
        QVERIFY(family && *family && !(*family)->isEmpty());
    }

    // Boxes show one at a time, in the order asked; a box belongs to the window that asks (it
    // shows over it and is its child), and the question of a window that is gone never comes.
    void oneBoxAtATimeOverItsWindow()
    {
        QtPrompter prompter(u"Miroka"_s);
        QWidget asker;
        asker.show();
        auto *child = new QWidget(&asker);
        // QPointer becomes null when the widget is deleted.
        QPointer<QWidget> goner = new QWidget;
        goner->show();
        QStringList answered;
        // Three requests are queued; only the first is shown until it is answered.
        prompter.message(u"一"_s, QString(), Prompter::Icon::None, child,
                         [&] { answered << u"一"_s; });
        prompter.ask(u"二"_s, QString(), goner, [&](bool) { answered << u"二"_s; });
        prompter.message(u"三"_s, QString(), Prompter::Icon::None, nullptr,
                         [&] { answered << u"三"_s; });
        auto *first = shown<QMessageBox>(prompter);
        QCOMPARE(first->text(), u"一"_s);
        // The box's parent is the asking widget's window, not the child widget that made the
        // request.
        QCOMPARE(first->parentWidget(), &asker);
        QVERIFY(first->isModal());
        // This window's question is still waiting in the queue, so it must be skipped and never
        // answered.
        delete goner;
        first->button(QMessageBox::Ok)->click();
        auto *third = shown<QMessageBox>(prompter);
        QVERIFY(third);
        QCOMPARE(third->text(), u"三"_s);
        third->button(QMessageBox::Ok)->click();
        QCOMPARE(answered, (QStringList {u"一"_s, u"三"_s}));
    }

    // A window closed while its box is open takes the box along; the answer never comes, and
    // the next box shows.
    void boxGoesWithItsWindow()
    {
        QtPrompter prompter(u"Miroka"_s);
        auto *asker = new QWidget;
        asker->show();
        bool answered = false;
        prompter.ask(u"真的吗？"_s, QString(), asker, [&](bool) { answered = true; });
        // QPointer shows whether the box is destroyed along with its window.
        QPointer<QDialog> box = prompter.openBox();
        QVERIFY(box);
        prompter.message(u"下一个"_s, QString(), Prompter::Icon::None, nullptr, {});
        // Deleting the window deletes the box, since it is the window's child, and its callback
        // never runs.
        delete asker;
        QVERIFY(!box);
        // The next box may only appear after the event loop has run, hence QTRY.
        QTRY_VERIFY(shown<QMessageBox>(prompter));
        QCOMPARE(shown<QMessageBox>(prompter)->text(), u"下一个"_s);
        QVERIFY(!answered);
    }
};

// QTEST_MAIN creates a full QApplication, which dialogs require.
QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
