#include "app/programdata.h"

#include "core/runstate.h"
#include "platform/nullsoundoutput.h"

ProgramData::ProgramData(RunState &state, const QString &programFolder, SoundOutput *output)
    : m_silent(output ? nullptr : std::make_unique<NullSoundOutput>()),
      m_output(output ? output : m_silent.get()), store(programFolder, *m_output), lookup(pinyin),
      speechContext(state, lookup), speaker(speechContext, pinyin, polyphonic, store)
{
}

ProgramData::~ProgramData()
{
    dictionary.close();
}
