/*
 * Drives the lesson library editor through its buttons, list and boxes, checking both the
 * LessonTable its edits reach and the GBK library file it writes only on a successful save. Each
 * test starts from an empty table, a fresh ScriptedPrompter and no library file, fills the table
 * it needs, then builds the editor with open(); cleanup destroys the editor so the next test gets
 * a new one. The prompter records every message box and answers questions from its queued answers,
 * which is how the tests read error texts and confirm deletions. Controls are found by object
 * name, and a missing one stops the run.
 */
#include "core/lessontable.h"
#include "doubles/scriptedprompter.h"
#include "language/di_ziku.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QByteArray gbk(const QString &text)
{
    // Uses Qt's GBK encoder so the expected bytes of the library file can be compared byte for
    // byte with what the editor wrote.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// Types text as a keyboard would, character by character (keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Only the space gets a real key code; every other character is sent as text with an
        // unknown key, which the line and plain-text edits still insert.
        const Qt::Key key = c == u' ' ? Qt::Key_Space : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so comparing it with expected bytes fails
    // rather than stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets Lesson be a data column in editTrimsSpacesOnly_data.
Q_DECLARE_METATYPE(Lesson)

class TestDi_ziku : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The editor's edits show up in this table directly, as the tests check after each button,
    // even when nothing is saved.
    LessonTable m_table;
    ScriptedPrompter m_prompter;
    // Held by pointer so each test can build the editor after filling the table, and a test or
    // cleanup can destroy it early.
    std::unique_ptr<Di_ziku> m_editor;

    QString library() const { return m_dir.filePath(kLessonFileName.toString()); }

    template<class T> T *child(const char *name) const
    {
        // Stops the run rather than failing the test, because every caller uses the returned
        // pointer at once.
        T *w = m_editor->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QListWidget *list() const { return child<QListWidget>("List1"); }
    QLineEdit *title() const { return child<QLineEdit>("Text0"); }
    QPlainTextEdit *content() const { return child<QPlainTextEdit>("Text1"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out.append(list()->item(i)->text());
        return out;
    }

    // Builds the editor on the current table, with the text that the save error message starts
    // with, then shows it and waits until it is the active window so focus checks behave as they
    // do for a user.
    void open(bool fullScreen = false)
    {
        m_editor
            = std::make_unique<Di_ziku>(m_table, m_prompter, m_dir.path(), u"存不了"_s, fullScreen);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void clickTitle(int row)
    {
        QListWidgetItem *item = list()->item(row);
        // Clicks the centre of the row's rectangle in the viewport, as a user would, so the
        // editor's click handling runs and not just a change of selection.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
    }
    // Fills rows 0 to 2 and leaves row 3 onward empty, which is where Add puts its new lesson.
    void fillThree()
    {
        m_table[0] = {u"一"_s, u"人口"_s};
        m_table[1] = {u"二"_s, u"天地"_s};
        m_table[2] = {u"三"_s, u"手足"_s};
    }

private Q_SLOTS:
    void init()
    {
        // Clears the table, replaces the prompter so no boxes or answers carry over, and removes
        // any library an earlier save wrote.
        m_table.clear();
        m_prompter = ScriptedPrompter();
        QFile::remove(library());
    }
    // Destroys the editor so no window from one test is left for the next.
    void cleanup() { m_editor.reset(); }

    void addEditDeleteSave()
    {
        // One session runs through add, a refused save, typing, edit, delete and a successful
        // save, each step depending on the state the step before left.
        fillThree();
        open();
        QCOMPARE(m_editor->windowTitle(), u"字库"_s);
        QVERIFY(m_editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(listed(), (QStringList {u"一"_s, u"二"_s, u"三"_s}));
        QCOMPARE(m_editor->selectedEntry(), 0);
        QCOMPARE(title()->text(), u"一"_s);
        QCOMPARE(content()->toPlainText(), u"人口"_s);
        QCOMPARE(m_editor->hint(), Di_ziku::Hint::Add);

        // Add: numbered after the titles listed, selected, its title ready to be typed over.
        click("Command1");
        // The new title is numbered one more than the three titles listed: 3 + 1 gives 4.
        QCOMPARE(listed().last(), u"新建字库-4"_s);
        QCOMPARE(m_editor->selectedEntry(), 3);
        QCOMPARE(m_table[3], (Lesson {u"新建字库-4"_s, QString()}));
        QCOMPARE(QApplication::focusWidget(), title());
        QCOMPARE(title()->selectedText(), u"新建字库-4"_s);
        QVERIFY(m_editor->changed());

        // Saving stops at the entry without content, with its number, and writes nothing.
        click("OKButton");
        QCOMPARE(m_prompter.texts(), QStringList {u"数据为空，禁止储存!---出错地址第4行"_s});
        QVERIFY(m_editor->isVisible());
        QVERIFY(!QFile::exists(library()));
        QCOMPARE(m_editor->selectedEntry(), 3);

        // Type a title with spaces and two lines of content; leaving the content box stores it.
        title()->setFocus();
        title()->selectAll();
        typeText(title(), u" 新 课"_s);
        content()->setFocus();
        typeText(content(), u"上 下"_s);
        QTest::keyClick(content(), Qt::Key_Return);
        typeText(content(), u"左右"_s);
        // Moving focus off the content box stores the boxes into the selected entry; the list
        // shows the title only trimmed, while the table keeps it with its inner spaces removed as
        // well.
        list()->setFocus();
        QCOMPARE(listed().last(), u"新 课"_s);
        QCOMPARE(m_table[3], (Lesson {u"新课"_s, u"上下\n左右"_s}));
        QVERIFY(title()->text().isEmpty());
        QVERIFY(content()->toPlainText().isEmpty());
        QCOMPARE(m_editor->hint(), Di_ziku::Hint::Save);

        // "修改" stores the boxes into the selected entry.
        clickTitle(0);
        QCOMPARE(m_editor->hint(), Di_ziku::Hint::DeleteOrEdit);
        title()->setText(u"一 "_s);
        content()->setPlainText(u"人口手"_s);
        click("Command2");
        QCOMPARE(m_table[0], (Lesson {u"一"_s, u"人口手"_s}));

        // Delete the second of four after the question; the last title is selected.
        clickTitle(1);
        QCOMPARE(m_editor->selectedEntry(), 1);
        // The one queued answer says yes to the delete question.
        m_prompter.answers = {true};
        click("Command3");
        QCOMPARE(m_prompter.boxes.last().text, u"你真的要删除"_s);
        QCOMPARE(m_prompter.boxes.last().title, u"删除"_s);
        // Deleting row 1 moves the later rows up one, so row 3 is empty again and the selection
        // falls on the last title, now at row 2.
        QCOMPARE(listed(), (QStringList {u"一"_s, u"三"_s, u"新 课"_s}));
        QCOMPARE(m_table.listedTitles(), (QStringList {u"一"_s, u"三"_s, u"新课"_s}));
        QCOMPARE(m_table[3], Lesson());
        QCOMPARE(m_editor->selectedEntry(), 2);
        QCOMPARE(title()->text(), u"新课"_s);

        QSignalSpy saved(m_editor.get(), &Di_ziku::lessonsSaved);
        click("OKButton");
        QCOMPARE(m_prompter.boxes.last().text, u"OK!"_s);
        // Each lesson is written as its title, a dollar sign and its content, ended by CR LF, all
        // in GBK; the line feed inside the content stays a lone LF.
        QCOMPARE(bytesOf(library()), gbk(u"一$人口手\r\n三$手足\r\n新课$上下\n左右\r\n"_s));
        QCOMPARE(saved.size(), 1);
        // The signal's first argument is the list of saved titles.
        QCOMPARE(saved.first().first().toStringList(), (QStringList {u"一"_s, u"三"_s, u"新课"_s}));
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QVERIFY(!m_editor->changed());

        // What was saved reads back as the editor left it.
        LessonTable back;
        // Loads into a fresh table so the comparison tests the file rather than the editor's
        // table; rows 0 to 3 are compared, including the empty row 3.
        LoadLessons(back, m_dir.path());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(back[i], m_table[i]);
    }

    // "修改" trims the boxes of spaces only, then strips the spaces and carriage returns inside:
    // line feeds and ideographic spaces at the ends stay the parent's.
    void editTrimsSpacesOnly_data()
    {
        QTest::addColumn<QString>("typedTitle");
        QTest::addColumn<QString>("typedContent");
        QTest::addColumn<QString>("listedTitle");
        QTest::addColumn<Lesson>("stored");
        QTest::newRow("spaces around and inside")
            << u"  新 课 "_s << u" 上 下 "_s << u"新 课"_s << Lesson {u"新课"_s, u"上下"_s};
        QTest::newRow("line feeds around the content")
            << u"诗"_s << u"\n床前\n明月\n"_s << u"诗"_s << Lesson {u"诗"_s, u"\n床前\n明月\n"_s};
        QTest::newRow("ideographic spaces stay")
            << u"\u3000春\u3000"_s << u"\u3000春眠 "_s << u"\u3000春\u3000"_s
            << Lesson {u"\u3000春\u3000"_s, u"\u3000春眠"_s};
    }
    void editTrimsSpacesOnly()
    {
        QFETCH(QString, typedTitle);
        QFETCH(QString, typedContent);
        QFETCH(QString, listedTitle);
        QFETCH(Lesson, stored);
        fillThree();
        open();
        clickTitle(1);
        title()->setText(typedTitle);
        content()->setPlainText(typedContent);
        click("Command2");
        // The list shows the title only trimmed, while the table holds it with its inner spaces
        // removed too.
        QCOMPARE(listed().at(1), listedTitle);
        QCOMPARE(m_table[1], stored);
    }

    void hintBlinksThroughItsColours_data()
    {
        // Each row names the button the hint should point at and the three colours it cycles
        // through: with three lessons the hint is Add, with none it is Save.
        QTest::addColumn<int>("lessons");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("add") << 3 << u"Command1"_s
                             << QStringList {u"#00c000"_s, u"#ff0000"_s, u"#ffff00"_s};
        QTest::newRow("save when the list is empty")
            << 0 << u"OKButton"_s << QStringList {u"#ff0000"_s, u"#ffff00"_s, u"#80ff80"_s};
    }
    void hintBlinksThroughItsColours()
    {
        QFETCH(int, lessons);
        QFETCH(QString, button);
        QFETCH(QStringList, cycle);
        if (lessons > 0)
            fillThree();
        open();
        QPushButton *suggested = child<QPushButton>(button.toLatin1().constData());
        QStringList seen;
        auto *timer = m_editor->findChild<QTimer *>(u"Timer1"_s);
        QVERIFY(timer);
        // The blink timer ticks every 100 ms; a handler connected after the editor's own records
        // the suggested button's colour at each tick.
        QCOMPARE(timer->interval(), 100);
        connect(timer, &QTimer::timeout, this,
                [&] { seen.append(m_editor->buttonColour(suggested).name()); });
        QTRY_VERIFY(seen.size() >= 4);
        // The fourth colour seen must equal the first, so the cycle is three long; the last colour
        // seen must also appear in the button's style sheet, so the colour is really applied.
        QCOMPARE(seen.mid(0, 4), (QStringList {cycle[0], cycle[1], cycle[2], cycle[0]}));
        QVERIFY(suggested->styleSheet().contains(seen.last()));
    }

    void deleteAndEditSuggestedTogetherThenKeepTheirColour()
    {
        // Selecting a title makes edit and delete blink in step; waiting for two ticks lets the
        // blinking start before the colours are read.
        fillThree();
        open();
        clickTitle(1);
        auto *timer = m_editor->findChild<QTimer *>(u"Timer1"_s);
        int ticks = 0;
        connect(timer, &QTimer::timeout, this, [&] { ++ticks; });
        QTRY_VERIFY(ticks >= 2);
        const QColor edit = m_editor->buttonColour(button("Command2"));
        QVERIFY(edit.isValid());
        QCOMPARE(m_editor->buttonColour(button("Command3")), edit);
        // Suggesting save leaves "修改" and "删除" as they were.
        click("Command2");
        QCOMPARE(m_editor->hint(), Di_ziku::Hint::Save);
        const QColor frozen = m_editor->buttonColour(button("Command2"));
        ticks = 0;
        // Three more ticks pass with Save suggested, and both buttons keep the colour they had
        // when the hint moved away.
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(m_editor->buttonColour(button("Command2")), frozen);
        QCOMPARE(m_editor->buttonColour(button("Command3")), frozen);
    }

    void deletingNeedsASelectionAndAYes()
    {
        // With nothing selected, delete shows an error box and puts focus back on the list; with a
        // selection, a no keeps everything, and a yes removes it and disables delete because the
        // list is then empty.
        open();
        QCOMPARE(m_editor->hint(), Di_ziku::Hint::Save);
        click("Command3");
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].text, u"请选择要删除的字库名称"_s);
        QCOMPARE(m_prompter.boxes[0].title, u"删除出错"_s);
        QCOMPARE(m_prompter.boxes[0].icon, Prompter::Icon::Error);
        QCOMPARE(QApplication::focusWidget(), list());
        // A new editor is needed for the one-lesson table, because open() builds the editor from
        // the table as it stands.
        m_editor.reset();

        m_table[0] = {u"一"_s, u"人"_s};
        open();
        m_prompter.answers = {false};
        click("Command3");
        QCOMPARE(listed(), QStringList {u"一"_s});
        QVERIFY(!m_editor->changed());
        m_prompter.answers = {true};
        click("Command3");
        QVERIFY(listed().isEmpty());
        QCOMPARE(m_table[0], Lesson());
        QVERIFY(!button("Command3")->isEnabled());
    }

    void closingKeepsTheEditsInTheTableOnly()
    {
        // Cancel closes without writing: the library bytes still match those saved before the
        // editor opened, although the edit stays in the table.
        fillThree();
        QVERIFY(SaveLessons(m_table, m_dir.path()));
        const QByteArray before = bytesOf(library());
        open();
        title()->setText(u"改"_s);
        content()->setPlainText(u"改过"_s);
        click("Command2");
        click("CancelButton");
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_table[0], (Lesson {u"改"_s, u"改过"_s}));
        QCOMPARE(bytesOf(library()), before);
        QVERIFY(m_prompter.boxes.isEmpty());
    }

    void savingWithoutChangesJustCloses()
    {
        // With nothing changed, save closes without writing a file or showing any box.
        fillThree();
        open();
        click("OKButton");
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!QFile::exists(library()));
        QVERIFY(m_prompter.boxes.isEmpty());
    }

    void unwritableLibraryIsReportedAndTheEditsStay()
    {
        fillThree();
        // A folder with the library's name makes the save fail. The error text starts with the
        // text given to open() and the box title ends with the library path; the dialog still
        // closes, lessonsSaved is not emitted, and the new lesson stays in the table.
        QVERIFY(QDir(m_dir.path()).mkdir(kLessonFileName.toString()));
        open();
        click("Command1");
        content()->setPlainText(u"新"_s);
        click("Command2");
        QSignalSpy saved(m_editor.get(), &Di_ziku::lessonsSaved);
        click("OKButton");
        QCOMPARE(m_prompter.boxes.size(), 1);
        QCOMPARE(m_prompter.boxes[0].text,
                 u"存不了\r\n保存文件出错！如果下面方法解决不了，那就是取消文件夹的可读属性"_s);
        QCOMPARE(m_prompter.boxes[0].title, u"保存文件出错！"_s + library());
        QCOMPARE(m_prompter.boxes[0].icon, Prompter::Icon::Error);
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(m_table[3], (Lesson {u"新建字库-4"_s, u"新"_s}));
        // Removes the folder so that later tests can write the library file.
        QVERIFY(QDir(m_dir.path()).rmdir(kLessonFileName.toString()));
    }

    void hundredLessonsLeaveNoRoomToAdd()
    {
        // Fills all kSize rows, which the count check below expects to be 100; Add then adds no
        // row and does not mark the editor changed.
        for (int i = 0; i < LessonTable::kSize; ++i)
            m_table[i] = {QString::number(i), u"人"_s};
        open();
        click("Command1");
        QCOMPARE(list()->count(), 100);
        QVERIFY(!m_editor->changed());
    }

    void fullScreenFillsTheScreenWithoutFrame()
    {
        fillThree();
        open(true);
        QVERIFY(m_editor->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_editor->geometry(), QGuiApplication::primaryScreen()->geometry());
        // A second, windowed editor on the same table gives the content box width to compare with;
        // it is destroyed when the lambda returns.
        const int windowedWidth = [&] {
            Di_ziku windowed(m_table, m_prompter, m_dir.path(), QString(), false);
            windowed.show();
            return windowed.findChild<QPlainTextEdit *>(u"Text1"_s)->width();
        }();
        QVERIFY(content()->width() > windowedWidth);
    }
};

QTEST_MAIN(TestDi_ziku)
#include "tst_di_ziku.moc"
