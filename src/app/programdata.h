#pragma once

#include "core/characterrecords.h"
#include "core/runstate.h"
#include "language/dictionary.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/privatetempfolder.h"
#include "speech/assetcontainer.h"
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
    // output: the sound output; null gives a silent one. containerKey: the key of the asset
    // containers (the machine setting ContainerKey).
    ProgramData(RunState &state, const QString &programFolder, SoundOutput *output,
                QByteArray containerKey = AssetContainer::kDefaultKey.toByteArray());
    ~ProgramData();
    ProgramData(const ProgramData &) = delete;
    ProgramData &operator=(const ProgramData &) = delete;

    SoundOutput &output() { return *m_output; }

    // OpenDictionary: opens the database where it lies inside the container "ciyu" of the
    // program folder, read-only: a login writes no copy of it. False when the container is
    // missing or damaged or its payload is no database: the dictionary stays closed (every
    // lookup finds nothing) and the caller shows Dictionary::kMissingMessage.
    bool OpenDictionary();

    const QByteArray containerKey;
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
    RunStateSpeech speechContext;
    Speaker speaker;
};
