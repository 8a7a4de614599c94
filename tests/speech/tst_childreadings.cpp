// The children's check set (tests/language/data/childreadings.txt): every marked reading, read as
// the program reads it, on the data scripts/data.sh generated (skipped where it is not generated).
// Read twice: by the companion's context-readings as it ships, and by the speaker over lists loaded
// in the main window's order. The places still misread are listed in childreadings-open.txt; any
// other misreading fails, and so does a listed place that has come right.

#include "doubles/fakesoundoutput.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "language/tablebuilder.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "text/gbk.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One line of the set: its plain text, and the reading wanted at each marked character.
struct Sentence
{
    QString text;
    QList<std::pair<int, QString>> wanted; // character index, reading as the tables spell it
};

// "长(cháng)江" → 长江 with cháng wanted at 0; false for a bracket that closes nothing.
bool parseSentence(const QString &line, Sentence *sentence)
{
    int chars = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'(') {
            const qsizetype close = line.indexOf(u')', i);
            if (close < 0 || chars == 0)
                return false;
            sentence->wanted.append(
                {chars - 1, TableBuilder::normalizedReading(line.mid(i + 1, close - i - 1))});
            i = close;
            continue;
        }
        sentence->text += line[i];
        if (!line[i].isHighSurrogate())
            ++chars;
    }
    return true;
}

QList<Sentence> readSet()
{
    QFile file(QDir(TestPaths::sourceDir())
                   .filePath(u"tests/language/data/childreadings.txt"_s));
    QList<Sentence> set;
    if (!file.open(QIODevice::ReadOnly))
        return set;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        Sentence s;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!parseSentence(line, &s))
            return {};
        set.append(s);
    }
    return set;
}

class QuietContext : public SpeechContext
{
public:
    bool shuttingDown() const override { return false; }
    SoundOwner soundOwner() const override { return SoundOwner::None; }
    bool speechBusy() const override { return m_busy; }
    void setSpeechBusy(bool busy) override { m_busy = busy; }
    bool femaleVoice() const override { return false; }
    double syllableGap() const override { return 0; }
    void classifyCharacter(QStringView) override { }

private:
    bool m_busy = false;
};

// The places still misread, as childreadings-open.txt lists them: "sentence<TAB>position".
QSet<QString> openPlaces()
{
    QFile file(QDir(TestPaths::sourceDir())
                   .filePath(u"tests/language/data/childreadings-open.txt"_s));
    QSet<QString> open;
    if (!file.open(QIODevice::ReadOnly))
        return open;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        if (!line.startsWith(u'#') && f.size() == 4)
            open.insert(f[0] + u'\t' + f[1]);
    }
    return open;
}

// The places read otherwise than wanted and not listed as open, one "sentence 字 got ≠ wanted"
// each, and the listed ones that now read right.
QStringList misreadings(const QList<Sentence> &set, const QList<QStringList> &readings)
{
    const QSet<QString> open = openPlaces();
    QStringList wrong;
    for (qsizetype s = 0; s < set.size(); ++s) {
        const QList<QStringView> chars = Gbk::characters(set[s].text);
        for (const auto &[at, reading] : set[s].wanted) {
            const QString got = readings.value(s).value(at);
            const bool listed = open.contains(set[s].text + u'\t' + QString::number(at + 1));
            if (got != reading && !listed)
                wrong.append(set[s].text + u' ' + chars.value(at) + u' ' + got + u" ≠ "_s
                             + reading);
            else if (got == reading && listed)
                wrong.append(set[s].text + u' ' + chars.value(at) + u" now right: unlist it"_s);
        }
    }
    return wrong;
}

} // namespace

class TestChildReadings : public QObject
{
    Q_OBJECT
    const QString m_program = TestPaths::programDir();
    QList<Sentence> m_set;

private Q_SLOTS:
    void initTestCase()
    {
        m_set = readSet();
        qsizetype places = 0;
        for (const Sentence &s : std::as_const(m_set))
            places += s.wanted.size();
        QVERIFY2(places >= 300, qPrintable(QString::number(places)));
        if (!QFile::exists(QDir(PinyinTable::tablesFolder(m_program)).filePath(u"words.txt"_s)))
            QSKIP("the data is not generated (scripts/data.sh)");
    }

    // A marked reading the tables do not give its character could never be said.
    void everyReadingIsTheCharacters()
    {
        PinyinTable table;
        QVERIFY(table.LoadReadingTable(m_program) && table.LoadPinyinTable(m_program));
        QStringList missing;
        for (const Sentence &s : std::as_const(m_set)) {
            const QList<QStringView> chars = Gbk::characters(s.text);
            for (const auto &[at, reading] : s.wanted)
                if (!table.AllReadings(chars.value(at)).contains(reading))
                    missing.append(chars.value(at) + u' ' + reading);
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
    }

    void companion()
    {
        const QString tool = QDir(m_program).filePath(u"miroka-tool"_s);
        if (!QFile::exists(tool))
            QSKIP("miroka-tool is not built");
        QProcess p;
        p.start(tool, {u"context-readings"_s});
        QStringList lines;
        for (const Sentence &s : std::as_const(m_set))
            lines.append(s.text);
        p.write((lines.join(u'\n') + u'\n').toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // One "character<TAB>reading" line for every character, the sentences one after another.
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        QList<QStringList> readings;
        qsizetype line = 0;
        for (const Sentence &s : std::as_const(m_set)) {
            QStringList r;
            for (qsizetype i = 0; i < Gbk::characters(s.text).size(); ++i)
                r.append(out.value(line++).section(u'\t', 1));
            readings.append(r);
        }
        const QStringList wrong = misreadings(m_set, readings);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QString::number(wrong.size()) + u" wrong: "_s + wrong.join(u"; "_s)));
    }

    void speakerAsTheMainWindowLoads()
    {
        PinyinTable table;
        PolyphonicWords words;
        QVERIFY(words.LoadPolyphonicLists(table, m_program));
        QVERIFY(table.LoadPinyinTable(m_program));
        words.DropUnknownReadings(table);
        QuietContext context;
        FakeSoundOutput output;
        SoundStore store(m_program, output);
        const Speaker speaker(context, table, words, store);
        QList<QStringList> readings;
        for (const Sentence &s : std::as_const(m_set))
            readings.append(speaker.Readings(s.text));
        const QStringList wrong = misreadings(m_set, readings);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QString::number(wrong.size()) + u" wrong: "_s + wrong.join(u"; "_s)));
    }
};

QTEST_GUILESS_MAIN(TestChildReadings)
#include "tst_childreadings.moc"
