/*
 * Checks the style-sheet skins shipped as .she files in the program's pic folder. Each skin must
 * attach without Qt warnings and restyle a button opened before the attach as well as one opened
 * after it, and detaching must bring back the plain paint. Skin files that are absent, empty or
 * over the size cap make attach fail and leave the application with no style sheet, even right
 * after a good skin was attached. The cursor loader is checked for its hot spot and size, and for
 * refusing files that are not cursors. An opt-in case saves one main-window picture per skin.
 */
#include "app/formmain.h"
#include "app/pointerfile.h"
#include "core/runstate.h"
#include "doubles/scriptedprompter.h"
#include "platform/stylesheetskinengine.h"
#include "testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Filled by collectWarnings while a skin is attached, and cleared before each attach so that only
// that skin's messages are checked.
QStringList g_warnings;

// Keeps every message except debug and info, so Qt's style-sheet parse warnings end up in
// g_warnings; the caller installs it and puts the previous handler back.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

QString picFolder()
{
    return QDir(TestPaths::programDir()).filePath(u"pic"_s);
}

QStringList shippedSkins()
{
    // Sorted by name so the data rows come out in a stable order; only files are listed, so a
    // folder named like a skin is not counted.
    return QDir(picFolder()).entryList({u"*.she"_s}, QDir::Files, QDir::Name);
}

// The colour in the middle of a button as it is painted now.
QColor buttonFace(QPushButton &button)
{
    // Grabbed again on every call, so the colour reflects whatever style is applied at that
    // moment.
    const QImage image = button.grab().toImage();
    // Takes the horizontal middle, three pixels below the top edge.
    return image.pixelColor(image.width() / 2, 3);
}

} // namespace

class TestSkins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, failed ones included, and detaches through a new engine so
    // that a skin attached by one test does not carry into the next.
    void cleanup() { StyleSheetSkinEngine().detach(); }

    void shipsTheDefaultAndTwoMore()
    {
        const QStringList skins = shippedSkins();
        QVERIFY2(skins.contains(u"china.she"_s), qPrintable(skins.join(u' ')));
        // At least three files in all: the default plus two more, as the test name says.
        QVERIFY(skins.size() >= 3);
    }

    // Each shipped skin is a sheet Qt parses, and it visibly restyles a window opened before
    // and one opened after it was attached; detaching brings the plain look back.
    void eachSkinRestyles_data()
    {
        QTest::addColumn<QString>("skin");
        // One data row per shipped skin, named after its file, so a broken skin shows up by name.
        for (const QString &skin : shippedSkins())
            QTest::newRow(skin.toUtf8().constData()) << skin;
    }
    void eachSkinRestyles()
    {
        QFETCH(QString, skin);
        QWidget before;
        auto *beforeButton = new QPushButton(u"下一个"_s, &before);
        beforeButton->resize(120, 40);
        before.show();
        // Taken before any engine exists; it is the baseline both for the restyle check and for
        // the check after detach.
        const QColor plain = buttonFace(*beforeButton);

        StyleSheetSkinEngine engine;
        g_warnings.clear();
        // The handler is swapped in only around the attach and the first paints, and it is
        // restored before any QVERIFY, so a failing check cannot leave it installed.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const bool attached = engine.attach(QDir(picFolder()).filePath(skin));
        QWidget after;
        auto *afterButton = new QPushButton(u"上一个"_s, &after);
        afterButton->resize(120, 40);
        after.show();
        // Lets the style change reach both windows before their buttons are grabbed.
        QCoreApplication::processEvents();
        const QColor skinnedBefore = buttonFace(*beforeButton);
        const QColor skinnedAfter = buttonFace(*afterButton);
        qInstallMessageHandler(previous);

        QVERIFY(attached);
        QCOMPARE(engine.attached(), QDir(picFolder()).filePath(skin));
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
        QVERIFY(skinnedBefore != plain);
        // Equal colours show that attaching restyles windows already open just as it styles new
        // ones.
        QCOMPARE(skinnedAfter, skinnedBefore);

        engine.detach();
        QCoreApplication::processEvents();
        QCOMPARE(buttonFace(*beforeButton), plain);
        QCOMPARE(engine.attached(), QString());
    }

    void unusableFilesKeepThePlainLook_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        // One byte over the engine's limit, which tests the size check at its boundary.
        QTest::newRow("oversized") << QByteArray(StyleSheetSkinEngine::kMaxSkinBytes + 1, ' ');
    }
    void unusableFilesKeepThePlainLook()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.she"_s);
        // The missing row writes no file at all.
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        StyleSheetSkinEngine engine;
        // A good skin is attached first, so the failed attach is shown to drop it rather than
        // merely leave nothing attached.
        QVERIFY(engine.attach(QDir(picFolder()).filePath(u"china.she"_s)));
        QVERIFY(!engine.attach(path));
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(engine.attached(), QString());
    }

    // The pointer drawn at build time is a cursor file with its hot spot at the arrow's tip.
    void ownMousePointer()
    {
        const auto pointer = PointerFile::load(QDir(picFolder()).filePath(u"mouse.cur"_s));
        QVERIFY(pointer);
        QCOMPARE(pointer->hotSpot(), QPoint(2, 2));
        QCOMPARE(pointer->pixmap().size(), QSize(32, 32));
        QVERIFY(pointer->pixmap().toImage().pixelColor(8, 16).red() > 150); // the red arrow
        QVERIFY(!PointerFile::load(QDir(picFolder()).filePath(u"missing.cur"_s)));
        // A skin file is not a cursor, so load returns nothing for it, just as for a missing file.
        QVERIFY(!PointerFile::load(QDir(picFolder()).filePath(u"china.she"_s)));
    }

    // Pictures of the main window with each skin, for a person to look at: written into the
    // build tree when MIROKA_SCREENSHOTS names a folder there.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("MIROKA_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set MIROKA_SCREENSHOTS to a folder to get the pictures");
        QDir().mkpath(folder);
        QTemporaryDir dir;
        const QString program = dir.filePath(u"program"_s);
        QDir().mkpath(program + u"/user/乖宝贝"_s);
        RunState state;
        state.users.append({u"乖宝贝"_s, QString()});
        state.userFolder = program + u"/user/乖宝贝"_s;
        // Lets the main window close at the end of the test instead of refusing.
        state.exitAllowed = true;
        ScriptedPrompter prompter;
        Services services;
        services.prompter = &prompter;
        // Program files come from the real program folder, while the user's data lives in the
        // temporary one.
        formmain window(state, services, TestPaths::programDir(), QString());
        window.load();
        window.show();
        StyleSheetSkinEngine engine;
        QStringList skins = shippedSkins();
        // The empty entry comes first and gives a picture with no skin, saved as
        // formmain-plain.png.
        skins.prepend(QString());
        for (const QString &skin : skins) {
            if (skin.isEmpty())
                engine.detach();
            else
                engine.attach(QDir(picFolder()).filePath(skin));
            QCoreApplication::processEvents();
            // Keeps the name up to the first dot, so china.she is saved as formmain-china.png.
            const QString name = skin.isEmpty() ? u"plain"_s : skin.section(u'.', 0, 0);
            QVERIFY(window.grab().save(QDir(folder).filePath(u"formmain-"_s + name + u".png"_s)));
        }
        window.CloseAllWindows();
    }
};

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
