// miroka-gen template PROGRAM_FOLDER: writes the template lesson library xuehanzi.jpg that every
// new user's hanzi.txt starts from. First come a few lessons of basic characters written here,
// then short Tang poems a small child learns by heart, then the openings of the four primers.
// The poems and primers come from the chinese-poetry package, which writes them in traditional
// characters; opencc turns them into simplified ones.

#include "../common/commandregistry.h"
#include "../common/npmcache.h"
#include "core/lessontable.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct BasicLesson
{
    QStringView title;
    QStringView content;
};

// Plain character lists a preschool child meets first: few strokes, everyday meaning.
constexpr BasicLesson kBasics[] = {
    {u"数字", u"一二三四五六七八九十"},     {u"大小多少", u"大小多少上下左右中"},
    {u"身体", u"人口耳目手足头牙舌心"},     {u"家人", u"爸妈爷奶哥姐弟妹我你他"},
    {u"自然", u"天地日月星山水火土石田"},   {u"天气", u"风云雨雪电雷冷热春夏秋冬"},
    {u"动物", u"马牛羊鸡狗猫鱼鸟虫兔猪鸭"}, {u"植物", u"花草树木竹禾米瓜果叶"},
};

struct Poem
{
    QStringView title; // simplified, as the lesson title shows it
    QStringView author; // simplified
    QStringView opening; // the first words as the package writes them, to find the poem
};

// Roughly from the shortest and most familiar to the longer ones.
constexpr Poem kPoems[] = {
    {u"咏鹅", u"骆宾王", u"鵝，鵝，鵝"},
    {u"静夜思", u"李白", u"床前明月光"},
    {u"春晓", u"孟浩然", u"春眠不覺曉"},
    {u"悯农", u"李绅", u"鋤禾日當午"},
    {u"登鹳雀楼", u"王之涣", u"白日依山盡"},
    {u"江雪", u"柳宗元", u"千山鳥飛絕"},
    {u"风", u"李峤", u"解落三秋葉"},
    {u"相思", u"王维", u"紅豆生南國"},
    {u"鹿柴", u"王维", u"空山不見人"},
    {u"寻隐者不遇", u"贾岛", u"松下問童子"},
    {u"登乐游原", u"李商隐", u"向晚意不適"},
    {u"咏柳", u"贺知章", u"碧玉妝成一樹高"},
    {u"绝句", u"杜甫", u"兩個黃鸝鳴翠柳"},
    {u"赠汪伦", u"李白", u"李白乘舟將欲行"},
    {u"望庐山瀑布", u"李白", u"日照香爐生紫煙"},
    {u"早发白帝城", u"李白", u"朝辭白帝彩雲間"},
    {u"回乡偶书", u"贺知章", u"少小離家老大回"},
    {u"山行", u"杜牧", u"遠上寒山石徑斜"},
    {u"枫桥夜泊", u"张继", u"月落烏啼霜滿天"},
    {u"游子吟", u"孟郊", u"慈母手中線"},
    {u"春夜喜雨", u"杜甫", u"好雨知時節"},
    {u"赋得古原草送别", u"白居易", u"離離原上草"},
};

// Where a poem is looked for, in this order: the anthologies for children keep the versions
// children learn (床前明月光, not the older 床前看月光), the complete Tang poems the rest.
const QStringList kPoemFiles = {u"mengxue/tangshisanbaishou.json"_s, u"mengxue/qianjiashi.json"_s};

struct Primer
{
    QStringView title;
    QStringView file;
    int pieces; // lessons taken from the opening
    int paragraphsPerPiece; // the package's paragraphs that make one lesson
};

constexpr Primer kPrimers[] = {
    {u"三字经", u"mengxue/sanzijing-traditional.json", 6, 2},
    {u"弟子规", u"mengxue/dizigui.json", 5, 2},
    {u"千字文", u"mengxue/qianziwen.json", 4, 8},
    {u"百家姓", u"mengxue/baijiaxing.json", 4, 3},
};

// Variant forms the package keeps where children's books print the common character.
constexpr std::pair<char16_t, char16_t> kCommonForms[] = {{u'茍', u'苟'}, {u'崐', u'昆'}};

constexpr QStringView kNumerals[]
    = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};

QString packageFolder()
{
    return npmPackageFolder(u"chinese-poetry-2.0.1/dist"_s);
}

std::optional<QJsonDocument> readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

// Every list of text paragraphs in a document, in document order, whatever its nesting.
void collectParagraphs(const QJsonValue &value, QList<QStringList> &out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue paragraphs = object.value(u"paragraphs");
        if (paragraphs.isArray()) {
            QStringList texts;
            for (const QJsonValue &p : paragraphs.toArray()) {
                if (p.isString())
                    texts.append(p.toString());
            }
            if (!texts.isEmpty())
                out.append(texts);
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() != u"paragraphs")
                collectParagraphs(it.value(), out);
        }
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectParagraphs(v, out);
    }
}

QList<QStringList> paragraphsOf(const QString &path)
{
    QList<QStringList> out;
    if (auto doc = readJson(path))
        collectParagraphs(doc->isArray() ? QJsonValue(doc->array()) : QJsonValue(doc->object()),
                          out);
    return out;
}

// Finds each poem by its opening; the complete Tang poems are read only when the anthologies
// lack one, and then file by file until all are found.
std::optional<QStringList> findPoems(const QString &root, QTextStream &err)
{
    QStringList found(std::size(kPoems));
    int missing = int(std::size(kPoems));
    auto search = [&](const QString &path) {
        for (const QStringList &paragraphs : paragraphsOf(path)) {
            const QString text = paragraphs.join(QString());
            for (size_t i = 0; i < std::size(kPoems); ++i) {
                if (found[i].isEmpty() && text.startsWith(kPoems[i].opening)) {
                    found[i] = text;
                    --missing;
                }
            }
        }
    };
    for (const QString &file : kPoemFiles)
        search(QDir(root).filePath(file));
    if (missing > 0) {
        const QDir tang(QDir(root).filePath(u"quantangshi"_s));
        const QStringList files = tang.entryList({u"poet.tang.*.json"_s}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            if (missing == 0)
                break;
            search(tang.filePath(file));
        }
    }
    bool ok = true;
    for (size_t i = 0; i < std::size(kPoems); ++i) {
        if (found[i].isEmpty()) {
            err << "template: poem not found: " << kPoems[i].title.toString() << '\n';
            ok = false;
        }
    }
    if (!ok)
        return std::nullopt;
    return found;
}

// One primer's opening in lesson-sized pieces. The primers written in groups of three characters
// separated by spaces get commas instead, since the editor would strip the spaces anyway.
std::optional<QStringList> primerPieces(const QString &root, const Primer &primer, QTextStream &err)
{
    QStringList paragraphs;
    for (const QStringList &list : paragraphsOf(QDir(root).filePath(primer.file.toString())))
        paragraphs += list;
    const int wanted = primer.pieces * primer.paragraphsPerPiece;
    if (paragraphs.size() < wanted) {
        err << "template: too little text in " << primer.file.toString() << '\n';
        return std::nullopt;
    }
    QStringList pieces;
    for (int piece = 0; piece < primer.pieces; ++piece) {
        QString text;
        for (int k = 0; k < primer.paragraphsPerPiece; ++k) {
            QString p = paragraphs[piece * primer.paragraphsPerPiece + k].trimmed();
            if (p.contains(u' '))
                p = p.split(u' ', Qt::SkipEmptyParts).join(u'，') + u'。';
            else if (!p.endsWith(u'。') && !p.endsWith(u'？') && !p.endsWith(u'！'))
                p += (k % 2 == 0 && primer.paragraphsPerPiece > 1) ? u'，' : u'。';
            text += p;
        }
        pieces.append(text);
    }
    return pieces;
}

// opencc's traditional-to-simplified conversion of each text (one text per line).
std::optional<QStringList> toSimplified(const QStringList &texts, QTextStream &err)
{
    QProcess opencc;
    opencc.start(u"opencc"_s, {u"-c"_s, u"t2s.json"_s});
    if (!opencc.waitForStarted()) {
        err << "template: opencc cannot be started (Debian package opencc)\n";
        return std::nullopt;
    }
    opencc.write((texts.join(u'\n') + u'\n').toUtf8());
    opencc.closeWriteChannel();
    if (!opencc.waitForFinished(120000) || opencc.exitStatus() != QProcess::NormalExit
        || opencc.exitCode() != 0) {
        err << "template: opencc failed: " << QString::fromLocal8Bit(opencc.readAllStandardError())
            << '\n';
        return std::nullopt;
    }
    QStringList out = QString::fromUtf8(opencc.readAllStandardOutput()).split(u'\n');
    if (out.size() == texts.size() + 1 && out.last().isEmpty())
        out.removeLast();
    if (out.size() != texts.size()) {
        err << "template: opencc returned " << out.size() << " texts for " << texts.size() << '\n';
        return std::nullopt;
    }
    for (QString &text : out) {
        for (const auto &[variant, common] : kCommonForms)
            text.replace(QChar(variant), QChar(common));
    }
    return out;
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: template PROGRAM_FOLDER\n";
        return 2;
    }
    const QString root = packageFolder();
    if (!QDir(root).exists()) {
        err << "template: " << root << " is missing: run scripts/deps.sh\n";
        return 1;
    }

    QStringList traditional;
    const auto poems = findPoems(root, err);
    if (!poems)
        return 1;
    traditional += *poems;
    QStringList primerTitles;
    for (const Primer &primer : kPrimers) {
        const auto pieces = primerPieces(root, primer, err);
        if (!pieces)
            return 1;
        for (qsizetype i = 0; i < pieces->size(); ++i)
            primerTitles.append(primer.title.toString() + u'（' + kNumerals[i].toString() + u'）');
        traditional += *pieces;
    }
    const auto simplified = toSimplified(traditional, err);
    if (!simplified)
        return 1;

    QList<Lesson> lessons;
    for (const BasicLesson &basic : kBasics)
        lessons.append({basic.title.toString(), basic.content.toString()});
    for (size_t i = 0; i < std::size(kPoems); ++i)
        lessons.append({kPoems[i].title.toString() + u'-' + kPoems[i].author.toString(),
                        simplified->at(qsizetype(i))});
    for (qsizetype i = 0; i < primerTitles.size(); ++i)
        lessons.append({primerTitles[i], simplified->at(qsizetype(std::size(kPoems)) + i)});

    if (lessons.size() > 99) {
        err << "template: " << lessons.size() << " lessons, at most 99 fit\n";
        return 1;
    }
    LessonTable table;
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        Lesson lesson = lessons[i];
        // What the editor would store, so that an untouched save rewrites the same bytes.
        lesson.title = StripBlanks(lesson.title);
        lesson.content = StripBlanks(lesson.content);
        const QString line = lesson.title + lesson.content;
        if (lesson.title.isEmpty() || lesson.content.isEmpty() || line.contains(u'$')
            || line.contains(u'\n') || !Gbk::canEncode(line)) {
            err << "template: unusable lesson " << lesson.title << ": " << lesson.content << '\n';
            return 1;
        }
        table[int(i)] = lesson;
    }

    const QString path = QDir(args[0]).filePath(kTemplateFileName.toString());
    if (!writeLessonFile(table, path)) {
        err << "template: cannot write " << path << '\n';
        return 1;
    }
    out << "template: " << lessons.size() << " lessons in " << path << '\n';
    return 0;
}

const CommandRegistry::Add kTemplate({u"template"_s, u"PROGRAM_FOLDER"_s, run});

} // namespace
