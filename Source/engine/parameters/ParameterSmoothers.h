#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/parameters/EngineParameters.h"

/** This block's smoothed values, taken once per block by the chain. */
struct BlockValues
{
    float delayLeft = 0.0f, delayRight = 0.0f;   // samples
    float width = 0.0f, delayMix = 0.0f;
    float inputGain = 0.0f, outputGain = 0.0f;
    float feedback = 0.0f, pan = 0.0f;
    float midGain = 0.0f, sideGain = 0.0f;
};

/** The twenty block-rate smoothers: one step per audio block, not per sample, so a change
    reaches its target after floor (0.0002 x sample rate) blocks.
*/
class ParameterSmoothers
{
public:
    ParameterSmoothers() = default;

    /** Sets every ramp length for the rate; each value jumps to its current target. */
    void reset (double sampleRate) noexcept;

    /** Aims every smoother at this block's parameter copies; the delay times are converted to
        samples with the given rate.
    */
    void setTargets (const ParameterValues& values, double hostSampleRate) noexcept;

    /** Puts every value at its target at once, with no ramp. */
    void jumpToTargets() noexcept;

    /** Advances the ten chain values one step and returns them. */
    BlockValues advanceBlock() noexcept;

    /** Advances all ten frequency smoothers one step, whatever the filter type, and returns
        them [type][side].
    */
    std::array<std::array<float, 2>, numFilterTypes> advanceFrequencies() noexcept;

    static constexpr double rampSeconds = 0.0002;

    juce::SmoothedValue<float> delayLeft, delayRight, width, delayMix, inputGain, outputGain,
                               feedback, pan, midGain, sideGain;
    std::array<std::array<juce::SmoothedValue<float>, 2>, numFilterTypes> frequency;

private:
    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto* s : { &delayLeft, &delayRight, &width, &delayMix, &inputGain, &outputGain,
                         &feedback, &pan, &midGain, &sideGain })
            f (*s);

        for (auto& pair : frequency)
            for (auto& s : pair)
                f (s);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSmoothers)
};
