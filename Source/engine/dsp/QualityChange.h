#pragma once

#include "engine/dsp/SaturationQuality.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Moves the chain from one saturation quality to another while audio runs: the output fades
    out over a few milliseconds, the chain switches at the next block (with the oversampler's
    history cleared, since the new path has none) and the output fades back in. Every factor
    is prepared up front, so a change never allocates.

    The audio thread only.
*/
class QualityChange
{
public:
    /** Takes the fade length from the rate and starts at the given quality without a fade. */
    void prepare (double sampleRate, SaturationQuality initial) noexcept;

    /** The quality this block runs at, given the one asked for. switchedNow () tells whether it
        has just changed, so the chain clears what the old path left behind.
    */
    SaturationQuality beginBlock (SaturationQuality requested) noexcept;

    bool switchedNow() const noexcept { return switched; }

    /** This block's share of a fade, on the first numChannels channels; nothing when steady. */
    void applyFade (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

    SaturationQuality getActive() const noexcept { return active; }

private:
    enum class Phase
    {
        steady,
        fadingOut,
        silent,
        fadingIn
    };

    SaturationQuality active = SaturationQuality::standard;
    Phase phase = Phase::steady;
    int fadeLength = 1, position = 0;
    bool switched = false;
};
