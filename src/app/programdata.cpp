#include "app/programdata.h"

#include "core/runstate.h"
#include "platform/soundoutput.h"

namespace {

// Stands in when the program runs without a sound output (some tests): every call is silent.
class SilentOutput : public SoundOutput
{
public:
    void playSyllable(const QString &) override { }
    bool syllablePlaying() const override { return false; }
    void playMedia(const QString &) override { }
    void stopMedia() override { }
    bool mediaPlaying() const override { return false; }
    void playTone(int, int) override { }
    void setVolume(int, int) override { }
};

} // namespace

ProgramData::ProgramData(RunState &state, const QString &programFolder, SoundOutput *output)
    : m_silent(output ? nullptr : std::make_unique<SilentOutput>()),
      m_output(output ? output : m_silent.get()), store(programFolder, *m_output), lookup(pinyin),
      speechContext(state, lookup), speaker(speechContext, pinyin, polyphonic, store)
{
}

ProgramData::~ProgramData()
{
    dictionary.close();
}
