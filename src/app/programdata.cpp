#include "app/programdata.h"

#include "core/runstate.h"
#include "platform/nullsoundoutput.h"
#include "speech/assetcontainer.h"

#include <QDir>

ProgramData::ProgramData(RunState &state, const QString &programFolder, SoundOutput *output)
    : m_programFolder(programFolder),
      m_silent(output ? nullptr : std::make_unique<NullSoundOutput>()),
      m_output(output ? output : m_silent.get()), store(programFolder, *m_output), lookup(pinyin),
      speechContext(state, lookup), speaker(speechContext, pinyin, polyphonic, store)
{
}

bool ProgramData::OpenDictionary(QByteArrayView containerKey)
{
    dictionary.close();
    const QString workingCopy = Dictionary::kWorkingCopyName.toString();
    const QString container = QDir(m_programFolder).filePath(Dictionary::kContainerName.toString());
    return tempFolder.isValid()
        && AssetContainer::ExtractContainer(container, tempFolder.path(), workingCopy, containerKey)
        && dictionary.open(tempFolder.filePath(workingCopy));
}

ProgramData::~ProgramData()
{
    dictionary.close();
}
