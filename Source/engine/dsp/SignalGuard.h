#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Keeps non-finite values out of the chain's memory. A NaN or infinity that reached a filter
    or a delay line with feedback would stay there for good, so such input samples are
    replaced by silence before the chain sees them.
*/
namespace SignalGuard
{
    /** Replaces every NaN or infinite sample in the first numChannels channels with 0. */
    void silenceNonFinite (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

    /** True when the first numChannels channels hold only finite samples. */
    bool isFinite (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
}
