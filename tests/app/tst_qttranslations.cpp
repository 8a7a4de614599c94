/*
 * Checks QtTranslations::install. Installed from its default location, it makes Qt's own colour,
 * file and font dialogs show Chinese texts in place of the English ones. Installed from an empty
 * folder, it fails and leaves no translator behind. cleanup removes and deletes every translator
 * parented to the application, so each test and each data row installs from scratch.
 */
#include "app/qttranslations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Every text a dialog shows on its labels and buttons.
QStringList shownTexts(const QWidget &dialog)
{
    // Only labels and buttons are collected, which is where the rows' texts appear.
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts << button->text();
    return texts;
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

    static void removeTranslators()
    {
        // Each translator is removed from the application before it is deleted, so the application
        // never holds a deleted translator.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

private Q_SLOTS:
    void cleanup() { removeTranslators(); }

    // Qt's own dialogs, as the prompter opens them (never the desktop's own), speak Chinese.
    void dialogsSpeakChinese_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("colour: its palette") << u"colour"_s << u"&Basic colors"_s << u"基本颜色"_s;
        QTest::newRow("colour: its button") << u"colour"_s << u"OK"_s << u"确定"_s;
        QTest::newRow("file: where it looks") << u"file"_s << u"Look in:"_s << u"查找范围"_s;
        QTest::newRow("font: the size") << u"font"_s << u"&Size"_s << u"大小"_s;
        QTest::newRow("font: its button") << u"font"_s << u"Cancel"_s << u"取消"_s;
    }
    void dialogsSpeakChinese()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // install runs for every row because cleanup removed the translators of the previous row.
        QVERIFY(QtTranslations::install(*qApp));
        std::unique_ptr<QDialog> shown;
        if (dialog == u"colour") {
            auto *colour = new QColorDialog(Qt::red);
            // The non-native option makes Qt build its own widget dialog, whose child labels and
            // buttons shownTexts can search.
            colour->setOption(QColorDialog::DontUseNativeDialog);
            shown.reset(colour);
        } else if (dialog == u"file") {
            auto *file = new QFileDialog;
            file->setOption(QFileDialog::DontUseNativeDialog);
            shown.reset(file);
        } else {
            auto *font = new QFontDialog;
            font->setOption(QFontDialog::DontUseNativeDialog);
            shown.reset(font);
        }
        shown->show();
        const QStringList texts = shownTexts(*shown);
        // The English text must be absent as a whole text, while the Chinese only has to appear
        // inside some text. A translation with extra marks around its words therefore still
        // passes. On failure, every shown text is printed.
        QVERIFY2(!texts.contains(english), qPrintable(texts.join(u" | ")));
        QVERIFY2(std::any_of(texts.begin(), texts.end(),
                             [&](const QString &text) { return text.contains(chinese); }),
                 qPrintable(texts.join(u" | ")));
    }

    // Without the catalogue (the translations package not installed) the program still starts,
    // with Qt's dialogs in English.
    void missingCatalogueKeepsEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(!QtTranslations::install(*qApp, empty.path()));
        // A failed install must leave no translator attached to the application.
        QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
        // With no translator, translate returns its source text unchanged.
        QCOMPARE(QCoreApplication::translate("QColorDialog", "&Basic colors"), u"&Basic colors"_s);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
