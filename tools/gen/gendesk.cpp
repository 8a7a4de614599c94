// miroka-gen desk PROGRAM_FOLDER: the pictures and tunes of the full-screen desk, made from the
// hand-drawn vector sources in data/desk and from melodies written down here.
//   pic/home.png, pic/desk.png, pic/bye.png  the home, desk and closing pictures (800 × 600)
//   pic/buttons.png  seven 120 × 60 button pictures side by side and, at x 840, their common
//                    mask: black where a button is, white around it (drawn with AND, then the
//                    picture with OR, so each picture is black outside the button)
//   pic/out.png      the exit picture
//   pic/2.mid        "Twinkle, Twinkle, Little Star" for the home picture
//   pic/3.mid        "Frère Jacques" (两只老虎) for the closing screen

#include "../common/commandregistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

QString sourceDir()
{
    return QStringLiteral(MIROKA_SOURCE_DIR "/data/desk");
}

QImage render(const QString &name, QSize size, QTextStream &err)
{
    QSvgRenderer svg(QDir(sourceDir()).filePath(name));
    if (!svg.isValid()) {
        err << "cannot read " << name << '\n';
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

// Premultiplied colour over black is what OR needs; the mask takes every pixel more than half
// covered by any button, and the pictures are cut to it so nothing lightens the background.
QImage buttonSheet(const QImage &buttons)
{
    constexpr int kCell = 120;
    constexpr int kCells = 7;
    QImage sheet(kCell * (kCells + 1), 60, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int y = 0; y < 60; ++y) {
        auto *out = reinterpret_cast<QRgb *>(sheet.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(buttons.constScanLine(y));
        for (int x = 0; x < kCell; ++x) {
            int alpha = 0;
            for (int c = 0; c < kCells; ++c)
                alpha = std::max(alpha, qAlpha(in[c * kCell + x]));
            const bool inside = alpha >= 128;
            out[kCells * kCell + x] = inside ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int c = 0; c < kCells; ++c) {
                const QRgb p = in[c * kCell + x];
                out[c * kCell + x] = inside ? qRgb(qRed(p), qGreen(p), qBlue(p)) : qRgb(0, 0, 0);
            }
        }
    }
    return sheet;
}

// --- Standard MIDI files -------------------------------------------------------------------

struct Note
{
    int pitch; // MIDI note number, 0 for a rest
    int beats; // in eighth notes
};

void putVariable(QByteArray &out, quint32 value)
{
    QByteArray bytes;
    bytes.prepend(char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7F) | 0x80));
    out += bytes;
}

void putBig(QByteArray &out, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

QByteArray message(int status, int data1, int data2)
{
    QByteArray bytes;
    bytes += char(status);
    bytes += char(data1);
    bytes += char(data2);
    return bytes;
}

struct Event
{
    quint32 tick;
    QByteArray bytes;
};

// One track of format 0: the melody on channel 0, a soft bass on channel 1, played once.
QByteArray midiFile(const QList<Note> &melody, const QList<Note> &bass, int beatsPerMinute,
                    int melodyProgram, int bassProgram)
{
    constexpr int kEighth = 240; // ticks; a quarter note is 480
    QList<Event> events;
    const auto addVoice = [&](const QList<Note> &notes, int channel, int velocity) {
        quint32 tick = 0;
        for (const Note &n : notes) {
            const quint32 length = quint32(n.beats * kEighth);
            if (n.pitch > 0) {
                events.append({tick, message(0x90 | channel, n.pitch, velocity)});
                events.append({tick + length - 20, message(0x80 | channel, n.pitch, 0)});
            }
            tick += length;
        }
    };
    addVoice(melody, 0, 96);
    addVoice(bass, 1, 60);
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.tick < b.tick; });

    QByteArray track;
    putVariable(track, 0);
    track += QByteArray("\xFF\x51\x03", 3);
    putBig(track, quint32(60'000'000 / beatsPerMinute), 3);
    putVariable(track, 0);
    track += char(0xC0);
    track += char(melodyProgram);
    putVariable(track, 0);
    track += char(0xC1);
    track += char(bassProgram);
    quint32 now = 0;
    for (const Event &e : std::as_const(events)) {
        putVariable(track, e.tick - now);
        track += e.bytes;
        now = e.tick;
    }
    putVariable(track, 480);
    track += QByteArray("\xFF\x2F\x00", 3);

    QByteArray file("MThd");
    putBig(file, 6, 4);
    putBig(file, 0, 2); // format 0
    putBig(file, 1, 2);
    putBig(file, 480, 2);
    file += "MTrk";
    putBig(file, quint32(track.size()), 4);
    file += track;
    return file;
}

// Note numbers around middle C.
enum : int {
    G3 = 55,
    A3 = 57,
    C4 = 60,
    D4 = 62,
    E4 = 64,
    F4 = 65,
    G4 = 67,
    A4 = 69,
    C3 = 48,
    F3 = 53,
    G2 = 43,
    C5 = 72
};

// Twinkle, twinkle, little star (a traditional tune), in C.
QByteArray twinkle()
{
    const QList<Note> a = {{C4, 2}, {C4, 2}, {G4, 2}, {G4, 2}, {A4, 2}, {A4, 2}, {G4, 4},
                           {F4, 2}, {F4, 2}, {E4, 2}, {E4, 2}, {D4, 2}, {D4, 2}, {C4, 4}};
    const QList<Note> b = {{G4, 2}, {G4, 2}, {F4, 2}, {F4, 2}, {E4, 2}, {E4, 2}, {D4, 4}};
    const QList<Note> melody = a + b + b + a;
    // One bass note a bar: C C F C | F C G C, then G C G C (twice), then the first line again.
    const QList<Note> lineA = {{C3, 8}, {F3, 4}, {C3, 4}, {F3, 4}, {C3, 4}, {G2, 4}, {C3, 4}};
    const QList<Note> lineB = {{C3, 4}, {F3, 4}, {C3, 4}, {G2, 4}};
    const QList<Note> bass = lineA + lineB + lineB + lineA;
    return midiFile(melody, bass, 96, 10 /* music box */, 32 /* acoustic bass */);
}

// Frère Jacques (a traditional round; Chinese children sing it as 两只老虎), in C.
QByteArray frereJacques()
{
    const QList<Note> one = {{C4, 2}, {D4, 2}, {E4, 2}, {C4, 2}};
    const QList<Note> two = {{E4, 2}, {F4, 2}, {G4, 4}};
    const QList<Note> three = {{G4, 1}, {A4, 1}, {G4, 1}, {F4, 1}, {E4, 2}, {C4, 2}};
    const QList<Note> four = {{C4, 2}, {G3, 2}, {C4, 4}};
    const QList<Note> melody = one + one + two + two + three + three + four + four;
    QList<Note> bass;
    for (int bar = 0; bar < 8; ++bar)
        bass += QList<Note> {{C3, 4}, {G2, 4}};
    return midiFile(melody, bass, 112, 8 /* celesta */, 32);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: desk PROGRAM_FOLDER\n";
        return 2;
    }
    const QDir pic(QDir(args.at(0)).filePath(u"pic"_s));
    QDir().mkpath(pic.path());
    struct Picture
    {
        QString source;
        QString target;
        QSize size;
    };
    const Picture pictures[] = {
        {u"home.svg"_s, u"home.png"_s, {800, 600}},
        {u"desk.svg"_s, u"desk.png"_s, {800, 600}},
        {u"bye.svg"_s, u"bye.png"_s, {800, 600}},
        {u"out.svg"_s, u"out.png"_s, {120, 60}},
    };
    for (const Picture &p : pictures) {
        QImage image = render(p.source, p.size, err);
        if (image.isNull())
            return 1;
        if (p.size.width() == 800)
            image = image.convertToFormat(QImage::Format_RGB32);
        if (!image.save(pic.filePath(p.target))) {
            err << "cannot write " << p.target << '\n';
            return 1;
        }
    }
    const QImage buttons = render(u"buttons.svg"_s, {840, 60}, err);
    if (buttons.isNull() || !buttonSheet(buttons).save(pic.filePath(u"buttons.png"_s)))
        return 1;
    if (!writeFile(pic.filePath(u"2.mid"_s), twinkle())
        || !writeFile(pic.filePath(u"3.mid"_s), frereJacques()))
        return 1;
    out << "desk pictures and tunes written to " << pic.path() << '\n';
    return 0;
}

const CommandRegistry::Add kDesk({u"desk"_s, u"PROGRAM_FOLDER"_s, run});

} // namespace
