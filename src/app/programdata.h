#pragma once

#include "core/characterrecords.h"
#include "core/runstate.h"
#include "language/dictionary.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/privatetempfolder.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class SoundOutput;

// The program-wide objects the main window loads and every window reads: the pinyin and reading
// tables, the polyphonic lists, the dictionary, the private folder of the working copies, the
// sound store and the speaker. The main window owns the one instance.
class ProgramData
{
public:
    // output: the sound output; null gives a silent one.
    ProgramData(RunState &state, const QString &programFolder, SoundOutput *output);
    ~ProgramData();
    ProgramData(const ProgramData &) = delete;
    ProgramData &operator=(const ProgramData &) = delete;

    SoundOutput &output() { return *m_output; }

    // OpenDictionary: extracts the container "ciyu" of the program folder into the private
    // temporary folder and opens the copy. False when the container is missing or damaged or the
    // copy does not open: the dictionary stays closed (every lookup finds nothing) and the caller
    // shows Dictionary::kMissingMessage.
    bool OpenDictionary(QByteArrayView containerKey);

    PinyinTable pinyin;
    PolyphonicWords polyphonic;
    Dictionary dictionary;
    PrivateTempFolder tempFolder;

private:
    QString m_programFolder;
    std::unique_ptr<SoundOutput> m_silent;
    SoundOutput *m_output;

public:
    SoundStore store;
    TableLookup<PinyinTable> lookup;
    RunStateSpeech<RunState, TableLookup<PinyinTable>> speechContext;
    Speaker speaker;
};
