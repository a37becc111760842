#pragma once

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/dsp/FilterCoefficients.h"

/** This block's copy of every parameter the chain uses, read once at the start of the block. */
struct ParameterValues
{
    enum Side { left = 0, right = 1 };

    float lfq = 0.0f, rfq = 0.0f;
    float width = 0.0f;
    std::array<std::array<float, 2>, numFilterTypes> frequency {};   // [type][side], Hz
    float delaysam = 0.0f, delaysamr = 0.0f, delaymix = 0.0f;
    float pan = 0.0f, input = 0.0f, output = 0.0f;
    float midvol = 0.0f, sidevol = 0.0f, feedback = 0.0f;
    float sat = 0.0f, satm = 0.0f;

    int filtersel = 0, midsel = 0, sidsel = 0;
    int dspbutton = 0, midside = 0, pass = 0, linkf = 0, linkd = 0;

    int bandmode = 0;
    float xover1 = 0.0f, xover2 = 0.0f, xover3 = 0.0f;          // Hz, low to high
    float bandw1 = 0.0f, bandw2 = 0.0f, bandw3 = 0.0f, bandw4 = 0.0f;
};

/** The chain's door to the parameters: raw-value pointers and parameter objects, all resolved
    once at construction so the audio thread never looks a parameter up by its ID.
*/
class EngineParameters
{
public:
    explicit EngineParameters (juce::AudioProcessorValueTreeState& state);

    /** Copies every raw value the chain uses; integer parameters are truncated. */
    void read (ParameterValues& values) const noexcept;

    /** Makes the right filter settings follow the left ones, in the copies and in the parameters. */
    void linkFilters (ParameterValues& values) noexcept;

    /** Makes the right delay time follow the left one, in the copy and in the parameter. */
    void linkDelays (ParameterValues& values) noexcept;

    /** The parameter IDs of the filter frequencies, [type][side]. */
    static const std::array<std::array<const char*, 2>, numFilterTypes> frequencyIDs;

private:
    struct FloatSource { const std::atomic<float>* raw; float ParameterValues::* field; };
    struct IntSource   { const std::atomic<float>* raw; int ParameterValues::* field; };

    std::vector<FloatSource> floats;
    std::vector<IntSource> ints;
    std::array<std::array<const std::atomic<float>*, 2>, numFilterTypes> frequencies {};

    std::array<juce::RangedAudioParameter*, numFilterTypes> rightFrequencyParameters {};
    juce::RangedAudioParameter* rightQ = nullptr;
    juce::RangedAudioParameter* rightDelay = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineParameters)
};
