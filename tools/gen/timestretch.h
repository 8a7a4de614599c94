#pragma once

// Changing the length of a recorded syllable without changing its pitch, by waveform-similarity
// overlap-add (WSOLA, Verhelst & Roelands 1993): short windowed pieces of the input are laid
// down one half-window apart and each is taken from where it best continues the one before, so
// the voice's periods line up at every join.

#include <cstddef>
#include <vector>

namespace TimeStretch {

struct Options
{
    int rate = 22050;
    // Samples at the start that are copied as they are (the consonant and the vowel's onset);
    // only what follows is compressed. Capped at half the target length.
    std::size_t keepHead = 0;
    double frameMs = 20; // window length; at least two periods of the lowest voice
    double maxPeriodMs = 12.5; // how far a piece may move to line up with its neighbour
};

struct Splice
{
    std::size_t at = 0; // output sample in the middle of the cross-fade
    double match = 1; // normalised correlation of the two pieces over the cross-fade, -1 to 1
};

// Returns `in` played in `length` samples at the same pitch. The last piece ends at the end of
// the input, so the whole syllable is heard; the caller adds any fade. Inputs shorter than a
// window, or already of the length, come back unchanged. `splices`, when given, receives every
// join where the input was not simply continued.
std::vector<float> toLength(const std::vector<float> &in, std::size_t length,
                            const Options &options, std::vector<Splice> *splices = nullptr);

} // namespace TimeStretch
