/*
 * Builds the program-wide objects and opens the dictionary inside its asset container. The
 * constructor falls back to an owned silent output when none is given, so the store always has an
 * output. OpenDictionary closes any earlier dictionary before it locates the payload again.
 */
#include "app/programdata.h"

#include "core/runstate.h"
#include "platform/nullsoundoutput.h"
#include "speech/assetcontainer.h"

#include <QDir>

// Members are set up in header order. m_silent comes before m_output, so m_silent.get() is already
// valid here, and store, lookup, speechContext and speaker are built after the members they are
// handed.
ProgramData::ProgramData(RunState &state, const QString &programFolder, SoundOutput *output,
                         QByteArray containerKey)
    : containerKey(std::move(containerKey)), m_programFolder(programFolder),
      m_silent(output ? nullptr : std::make_unique<NullSoundOutput>()),
      m_output(output ? output : m_silent.get()), store(programFolder, *m_output), lookup(pinyin),
      speechContext(state, lookup), speaker(speechContext, pinyin, polyphonic, store)
{
}

bool ProgramData::OpenDictionary()
{
    dictionary.close();
    const QString container = QDir(m_programFolder).filePath(Dictionary::kContainerName.toString());
    const auto span = AssetContainer::locatePayload(container, containerKey);
    return span && dictionary.openInPlace(container, span->start - 1, span->length);
}

ProgramData::~ProgramData()
{
    dictionary.close();
}
