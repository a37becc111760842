#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The chain's input, remembered for as long as the oversampled saturation delays the
    chain, so that with processing switched off the dry signal leaves exactly as late as the
    processed one and the latency the host compensates stays true.

    prepare allocates; the rest runs on the audio thread without allocating.
*/
class LatencyDelay
{
public:
    void prepare (int maxDelay);
    void reset() noexcept;

    /** Records the first numChannels (at most two) channels; with replace, gives each sample
        back delayed by delay samples (at most maxDelay) in its place.
    */
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int delay, bool replace) noexcept;

private:
    std::array<std::vector<float>, 2> rings;
    int mask = 0, writePosition = 0;
};
