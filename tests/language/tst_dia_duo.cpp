/*
 * Tests the polyphonic-word editor, where a parent types a character, a pinyin reading and example
 * words, builds reading groups into an entry box with cmd_py, and adds, edits or deletes entries
 * in a list saved to the user file. initTestCase writes the tables fixture into a temporary
 * program folder and loads its reading and pinyin tables into the PinyinTable every dialog is
 * built on. init removes the user file, so a test starts with no entries unless it writes the file
 * itself. Each test builds an Editor, which owns its prompter and dialog and shows the dialog, and
 * waits for it to be active before typing, so that focus moves as it does for a user. The user
 * file holds all entries on one line, joined by dollar signs.
 */
#include "doubles/scriptedprompter.h"
#include "language/dia_duo.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "readingfixture.h"
#include "text/textfile.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Passed to every dialog as the text its save error messages start with.
const QString kSaveError = u"保存出错"_s;

// Types text key by key; QTest's own typing knows only ASCII keys.
void typeInto(QWidget *widget, const QString &text)
{
    // ASCII goes through keyClick and a newline becomes Return; any other character is sent as a
    // press and release that carry only its text, which the edit boxes still insert.
    for (QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

class TestDiaDuo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Loaded once in initTestCase and shared by every Editor the tests build.
    PinyinTable m_table;

    // An editor on the screen, active, so that focus moves as it does for a user.
    struct Editor
    {
        // The dialog is built with prompter, which is declared before it and so constructed first;
        // the two members below must keep that order.
        Editor(TestDiaDuo &t) : dialog(t.m_table, prompter, t.m_dir.path(), kSaveError)
        {
            dialog.show();
            dialog.activateWindow();
        }
        template<class T> T *child(const char *name)
        {
            // Returns null for a missing control, and every caller uses the pointer at once.
            return dialog.findChild<T *>(QString::fromLatin1(name));
        }
        QLineEdit *zi() { return child<QLineEdit>("duo_zi"); }
        QLineEdit *py() { return child<QLineEdit>("duo_py"); }
        QPlainTextEdit *ci() { return child<QPlainTextEdit>("duo_ci"); }
        QLineEdit *wan() { return child<QLineEdit>("duo_wan"); }
        QListWidget *list() { return child<QListWidget>("List1"); }
        QPushButton *button(const char *name) { return child<QPushButton>(name); }
        void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
        // Types a character, a reading and words the way a parent does.
        void type(const QString &character, const QString &reading, const QString &words)
        {
            // Focus is set before each box is typed into, because the dialog moves focus by itself
            // after a character or a tone and would otherwise send the next text elsewhere.
            zi()->setFocus();
            typeInto(zi(), character);
            py()->setFocus();
            typeInto(py(), reading);
            ci()->setFocus();
            typeInto(ci(), words);
        }

        ScriptedPrompter prompter;
        Dia_duo dialog;
    };

    // The user's entry file in the temporary program folder.
    QString userFile() const { return PolyphonicWords::userFilePath(m_dir.path()); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void readingBox_data();
    void readingBox();
    void typingInTheReadingBox();
    void characterBoxTakesOnlyChineseCharacters();
    void addReadingJoinsTheWords_data();
    void addReadingJoinsTheWords();
    void readingThatIsNoSyllable();
    void addStoresAnEntryThatWinsAtTheNextStart();
    void clickSelectsAndClearEmpties();
    void editReplacesTheEntry();
    void saveAfterDeleteWritesTheRest();
    void saveWithAnUnaddedEntryWritesNothing();
    void cancelWritesNothing();
    void hintBlinks();
    void screenshot();
};

void TestDiaDuo::initTestCase()
{
    // Writes the fixture's tables/ and loads the reading and pinyin tables from it; any failure
    // here stops every test.
    QVERIFY(m_dir.isValid());
    QVERIFY(writeReadingFixture(m_dir.path()));
    QVERIFY(m_table.LoadReadingTable(m_dir.path()));
    QVERIFY(m_table.LoadPinyinTable(m_dir.path()));
}

void TestDiaDuo::init()
{
    QFile::remove(userFile());
}

void TestDiaDuo::readingBox_data()
{
    // Each row gives what was typed, what ReadingAfterTyping returns and whether a tone was
    // applied. Digits 1 to 4 mark the vowel and 0 removes the mark. A 5, a capital or a Chinese
    // character is dropped, and v becomes ü. A digit with nothing before it is dropped, but after
    // letters with no vowel it is kept, as in ng3.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("toneSet");
    QTest::newRow("hao3") << u"hao3"_s << u"hǎo"_s << true;
    QTest::newRow("then 4") << u"hǎo4"_s << u"hào"_s << true;
    QTest::newRow("then 0") << u"hǎo0"_s << u"hao"_s << true;
    QTest::newRow("a before o") << u"guo2"_s << u"guó"_s << true;
    QTest::newRow("i before u") << u"liu4"_s << u"lìu"_s << true;
    QTest::newRow("ü takes a tone") << u"lü4"_s << u"lǜ"_s << true;
    QTest::newRow("v is ü") << u"lv"_s << u"lü"_s << false;
    QTest::newRow("lone digit") << u"3"_s << QString() << false;
    QTest::newRow("digit 5") << u"ha5"_s << u"ha"_s << false;
    QTest::newRow("capital") << u"haA"_s << u"ha"_s << false;
    QTest::newRow("Chinese character") << u"ha好"_s << u"ha"_s << false;
    QTest::newRow("no vowel keeps the digit") << u"ng3"_s << u"ng3"_s << false;
    QTest::newRow("marked vowel typed") << u"hǎ"_s << u"hǎ"_s << false;
}

void TestDiaDuo::readingBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, toneSet);
    // Starts the flag at the opposite of the expected value, so the check proves the function
    // wrote it.
    bool set = !toneSet;
    QCOMPARE(PolyphonicWords::ReadingAfterTyping(typed, &set), shown);
    QCOMPARE(set, toneSet);
}

void TestDiaDuo::typingInTheReadingBox()
{
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.zi()->setFocus();
    typeInto(e.zi(), u"好"_s);
    QVERIFY(e.py()->hasFocus()); // the character moves the focus on
    typeInto(e.py(), u"hao"_s);
    QCOMPARE(e.py()->text(), u"hao"_s);
    typeInto(e.py(), u"3"_s);
    QCOMPARE(e.py()->text(), u"hǎo"_s);
    QVERIFY(e.ci()->hasFocus()); // a tone sends the parent on to the words
    e.py()->setFocus();
    typeInto(e.py(), u"4"_s);
    QCOMPARE(e.py()->text(), u"hào"_s);
    e.py()->setFocus();
    // The 5 is dropped and the v is added as ü after the marked syllable, with the cursor kept at
    // the end.
    typeInto(e.py(), u"5v"_s);
    QCOMPARE(e.py()->text(), u"hàoü"_s);
    QCOMPARE(e.py()->cursorPosition(), e.py()->text().size());
}

void TestDiaDuo::characterBoxTakesOnlyChineseCharacters()
{
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.zi()->setFocus();
    typeInto(e.zi(), u"a"_s);
    QCOMPARE(e.zi()->text(), QString());
    // The reading box sends an empty character box's parent back to it.
    e.py()->setFocus();
    QVERIFY(e.zi()->hasFocus());
}

void TestDiaDuo::addReadingJoinsTheWords_data()
{
    // Rows give the words typed after 长 and chang2, the entry box expected after cmd_py, and the
    // error expected instead. On success the reading and words boxes are emptied; on error the
    // words are cleared and the reading keeps its tone.
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("entryBox");
    QTest::addColumn<QString>("error");
    // Each reading group is a comma, the reading, then every word after a slash; runs of spaces
    // and line feeds between words count as one separator.
    QTest::newRow("two words") << u"长江 长度"_s << u",cháng/长江/长度"_s << QString();
    QTest::newRow("spaces and lines")
        << u"  长江   长度\n长沙 "_s << u",cháng/长江/长度/长沙"_s << QString();
    QTest::newRow("measure word") << u"*长"_s << u",cháng/*长"_s << QString();
    QTest::newRow("word without the character")
        << u"长江 河流"_s << QString() << u"你输入词语有错误！请检查……"_s;
    // Commas and dollar signs are refused in words, since the entries use them to separate reading
    // groups and entries.
    QTest::newRow("comma") << u"长江,长度"_s << QString() << u"你输入词语有错误！请检查……16=x"_s;
    QTest::newRow("dollar") << u"长江$"_s << QString() << u"你输入词语有错误！请检查……16=x"_s;
}

void TestDiaDuo::addReadingJoinsTheWords()
{
    QFETCH(QString, words);
    QFETCH(QString, entryBox);
    QFETCH(QString, error);
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.type(u"长"_s, u"chang2"_s, words);
    e.click("cmd_py");
    QCOMPARE(e.wan()->text(), entryBox);
    if (error.isEmpty()) {
        QVERIFY(e.prompter.boxes.isEmpty());
        QCOMPARE(e.ci()->toPlainText(), QString());
        QCOMPARE(e.py()->text(), QString());
        QCOMPARE(e.dialog.hint(), Dia_duo::Hint::Add);
    } else {
        QCOMPARE(e.prompter.texts(), QStringList {error});
        QCOMPARE(e.prompter.boxes.first().title, u"词语错误"_s);
        QCOMPARE(e.ci()->toPlainText(), QString());
        QCOMPARE(e.py()->text(), u"cháng"_s);
    }
}

void TestDiaDuo::readingThatIsNoSyllable()
{
    // An unknown syllable is reported when focus leaves the reading box; the box is then cleared
    // and gets focus back.
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.zi()->setFocus();
    typeInto(e.zi(), u"长"_s);
    typeInto(e.py(), u"chx"_s);
    e.ci()->setFocus();
    QCOMPARE(e.prompter.texts(), QStringList {u"很抱歉！【chx】不是中国汉字的拼音！"_s});
    QCOMPARE(e.prompter.boxes.first().title, u"拼音输入错误："_s);
    QCOMPARE(e.py()->text(), QString());
    QVERIFY(e.py()->hasFocus());
}

void TestDiaDuo::addStoresAnEntryThatWinsAtTheNextStart()
{
    {
        // Scoped so the dialog is destroyed after its save and before the file is read back.
        Editor e(*this);
        QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
        e.type(u"行"_s, u"xing2"_s, u"银行 行人"_s);
        e.click("cmd_add");
        QCOMPARE(e.dialog.entries(), QStringList {u"行,xíng/银行/行人"_s});
        QVERIFY(e.dialog.changed());
        QCOMPARE(e.dialog.hint(), Dia_duo::Hint::Save);
        QCOMPARE(e.wan()->text(), QString());
        QVERIFY(e.zi()->hasFocus());
        e.click("OKButton");
        QCOMPARE(e.prompter.texts(), QStringList {u"OK!"_s});
        QCOMPARE(e.dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(TextFile::readFirstLine(userFile()).value_or(QString()), u"行,xíng/银行/行人"_s);
    QFile raw(userFile());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The saved line ends with CR LF.
    QVERIFY(raw.readAll().endsWith("\r\n"));

    // The next start reads it before the built-in list, which says háng for 银行.
    QFile builtin(PolyphonicWords::builtinFilePath(m_dir.path()));
    QVERIFY(builtin.open(QIODevice::WriteOnly));
    builtin.write((builtinFixture().join(u'\n') + u'\n').toUtf8());
    builtin.close();
    // A fresh table and word list, so nothing the dialog loaded carries over into the lookup.
    PinyinTable table;
    PolyphonicWords words;
    QVERIFY(words.LoadPolyphonicLists(table, m_dir.path()));
    QCOMPARE(words.ContextReading(u"行", PolyphonicWords::ContextWindow(u"银行", 2)), u"xíng"_s);
    QFile::remove(builtin.fileName());

    // Opening again lists it.
    Editor again(*this);
    QCOMPARE(again.dialog.entries(), QStringList {u"行,xíng/银行/行人"_s});
}

void TestDiaDuo::clickSelectsAndClearEmpties()
{
    // Two entries on one line, joined by a dollar sign, as the save writes them.
    QVERIFY(TextFile::writeLines(userFile(), {u"长,cháng/长江$行,háng/银行"_s}));
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    QCOMPARE(e.dialog.entries().size(), 2);
    QListWidget *list = e.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(e.dialog.selectedEntry(), 1);
    QCOMPARE(e.wan()->text(), u"行,háng/银行"_s);
    QCOMPARE(e.zi()->text(), u"行"_s);
    // While an entry is selected, the add button becomes a clear button; clicking it deselects the
    // entry, empties the boxes, restores the add label and suggests Save.
    QCOMPARE(e.button("cmd_add")->text(), u"清 空"_s);
    e.click("cmd_add");
    QCOMPARE(e.dialog.selectedEntry(), -1);
    QCOMPARE(e.wan()->text(), QString());
    QCOMPARE(e.zi()->text(), QString());
    QCOMPARE(e.button("cmd_add")->text(), u"增 加"_s);
    QCOMPARE(e.dialog.hint(), Dia_duo::Hint::Save);

    // The reading box finds the character's entry by itself.
    e.zi()->setFocus();
    // Typing a character that already has an entry selects that entry and suggests edit.
    typeInto(e.zi(), u"长"_s);
    QCOMPARE(e.dialog.selectedEntry(), 0);
    QCOMPARE(e.dialog.hint(), Dia_duo::Hint::Edit);
    QCOMPARE(e.wan()->text(), u"长,cháng/长江"_s);
}

void TestDiaDuo::editReplacesTheEntry()
{
    QVERIFY(TextFile::writeLines(userFile(), {u"长,cháng/长江$行,háng/银行"_s}));
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.zi()->setFocus();
    typeInto(e.zi(), u"长"_s);
    QCOMPARE(e.dialog.selectedEntry(), 0);
    // A further reading goes onto the entry, which 修 改 then stores.
    typeInto(e.py(), u"zhang3"_s);
    typeInto(e.ci(), u"长大"_s);
    e.click("cmd_py");
    QCOMPARE(e.wan()->text(), u"长,cháng/长江,zhǎng/长大"_s);
    e.click("cmd_xg");
    // Edit replaces the selected entry in place, keeps the list order and clears the selection.
    QCOMPARE(e.dialog.entries(), (QStringList {u"长,cháng/长江,zhǎng/长大"_s, u"行,háng/银行"_s}));
    QCOMPARE(e.dialog.selectedEntry(), -1);
    QVERIFY(e.dialog.changed());
    e.click("OKButton");
    QCOMPARE(TextFile::readFirstLine(userFile()).value_or(QString()),
             u"长,cháng/长江,zhǎng/长大$行,háng/银行"_s);
}

void TestDiaDuo::saveAfterDeleteWritesTheRest()
{
    QVERIFY(TextFile::writeLines(userFile(), {u"长,cháng/长江$行,háng/银行"_s}));
    QFile::setPermissions(userFile(), QFile::ReadOwner); // the save clears read-only first
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    QListWidget *list = e.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // Delete removes the clicked entry and empties the entry box; the save that follows writes
    // only what remains.
    e.click("cmd_del");
    QCOMPARE(e.dialog.entries(), QStringList {u"行,háng/银行"_s});
    QCOMPARE(e.wan()->text(), QString());
    e.zi()->clear();
    e.click("OKButton");
    QCOMPARE(e.prompter.texts(), QStringList {u"OK!"_s});
    QCOMPARE(TextFile::readFirstLine(userFile()).value_or(QString()), u"行,háng/银行"_s);
}

void TestDiaDuo::saveWithAnUnaddedEntryWritesNothing()
{
    // An entry built with cmd_py but never added blocks the save: the dialog stays open, Add is
    // suggested and no file is written.
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.type(u"长"_s, u"chang2"_s, u"长江"_s);
    e.click("cmd_py");
    QCOMPARE(e.wan()->text(), u",cháng/长江"_s);
    e.click("OKButton");
    QCOMPARE(e.prompter.texts(), QStringList {u"数据未增加到列表，请先点【增加】在【保存】"_s});
    QCOMPARE(e.prompter.boxes.first().title, u"数据未增加到列表！"_s);
    QCOMPARE(e.dialog.hint(), Dia_duo::Hint::Add);
    QVERIFY(e.dialog.isVisible());
    QVERIFY(!QFile::exists(userFile()));
}

void TestDiaDuo::cancelWritesNothing()
{
    // Cancel after an add changes only the dialog's list; the user file is never created.
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowActive(&e.dialog));
    e.type(u"长"_s, u"chang2"_s, u"长江"_s);
    e.click("cmd_add");
    QCOMPARE(e.dialog.entries().size(), 1);
    e.click("CancelButton");
    QCOMPARE(e.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(userFile()));
}

void TestDiaDuo::hintBlinks()
{
    // With nothing typed, cmd_py blinks through green, red and yellow in turn, each awaited with
    // QTRY_COMPARE, while the save button has no colour.
    Editor e(*this);
    QPushButton *addReading = e.button("cmd_py");
    QTRY_COMPARE(e.dialog.buttonColour(addReading), QColor(0x00C000));
    QTRY_COMPARE(e.dialog.buttonColour(addReading), QColor(0xFF0000));
    QTRY_COMPARE(e.dialog.buttonColour(addReading), QColor(0xFFFF00));
    QVERIFY(!e.dialog.buttonColour(e.button("OKButton")).isValid());
}

void TestDiaDuo::screenshot()
{
    // For looking at the window: MIROKA_SCREENSHOT=file.png, best under Xvfb with xcb.
    const QString path = qEnvironmentVariable("MIROKA_SCREENSHOT");
    // Skipped unless the environment variable names an output file. Otherwise it writes one stored
    // entry, types an unfinished one, waits 400 ms and saves the dialog's own rendering.
    if (path.isEmpty())
        QSKIP("MIROKA_SCREENSHOT not set");
    QVERIFY(TextFile::writeLines(userFile(), {u"长,cháng/长江/长度,zhǎng/长大$行,háng/银行"_s}));
    Editor e(*this);
    QVERIFY(QTest::qWaitForWindowExposed(&e.dialog));
    e.type(u"只"_s, u"zhi1"_s, u"*只 船只"_s);
    QTest::qWait(400);
    QVERIFY(e.dialog.grab().save(path));
}

QTEST_MAIN(TestDiaDuo)
#include "tst_dia_duo.moc"
