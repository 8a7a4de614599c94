#pragma once

#include "../language/readingfixture.h"
#include "core/runstate.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

// A program folder with small tables and a recording for each reading, and the speech parts
// the activity windows are given: a real speaker and sound store on a recording sound output.
struct ActivityFixture
{
    QTemporaryDir dir;
    PinyinTable table;
    PolyphonicWords words;
    RunState state;
    FakeSoundOutput output;
    SoundStore store {dir.path(), output};
    TableLookup<PinyinTable> lookup {table};
    RunStateSpeech context {state, lookup};
    Speaker speaker {context, table, words, store};
    ScriptedPrompter prompter;
    FakeRandom random;
    QHash<QString, QString> readingOfFile;

    // runs: character and reading; extraPinyin: further "reading:characters" entries.
    bool load(const QList<std::pair<QString, QString>> &runs, const QStringList &extraPinyin = {})
    {
        QStringList readings;
        if (!writeTablesFixture(dir.path(), runs, extraPinyin, &readings))
            return false;
        words.LoadPolyphonicLists(table, dir.path());
        if (!table.LoadPinyinTable(dir.path()))
            return false;
        state.settings = SettingsRecord::defaults();
        state.settings.syllableGap = 0;
        state.users.append({u"乖宝贝"_s, QString()});
        const QString digits = PinyinTable::digitTableText();
        const QStringList digitTokens = digits.split(u',');
        for (int i = 1; i < digitTokens.size(); i += 2)
            readings.append(digitTokens.at(i));
        for (const QString &reading : std::as_const(readings)) {
            const QString path = SoundLibrary::filePath(dir.path(), SoundKey(reading), false);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            readingOfFile.insert(path, reading);
        }
        return true;
    }

    // The readings of the syllables played, in order.
    QStringList heard() const
    {
        QStringList readings;
        for (const auto &call : output.callsOf(u"syllable"_s))
            readings.append(readingOfFile.value(call.path, u"?"_s));
        return readings;
    }
};
