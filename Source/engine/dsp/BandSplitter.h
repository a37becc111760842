#pragma once

#include "engine/dsp/SvfCoefficients.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Splits the side signal into four bands with zero latency, weights each band by its width
    and passes the mid through the very same phase.

    A tree of Linkwitz-Riley crossovers: the middle one first, then the lowest on the low
    branch and the highest on the high branch. Each branch also passes the all-pass of the
    crossover it did not go through, so the four bands add up to AP1 * AP2 * AP3, the cascade
    the mid goes through: with every width at unity the side leaves all-passed alike the mid,
    so the phase between left and right is kept at every frequency.

    The mid's cascade and the side's tree run side by side as pairs of doubles, one filter
    section of each per step, so the two signals share the machine's vector lanes.

    prepare on the message thread; the rest on the audio thread, without allocating.
*/
class BandSplitter
{
public:
    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;

    BandSplitter() = default;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Crossover frequencies to glide to (in Hz, already laid out); with jump, go there at once. */
    void setFrequencies (const std::array<float, numCrossovers>& frequencies, bool jump) noexcept;

    /** Replaces mid with its all-passed self and side with the sum of its bands, band b
        scaled by widths[b].
    */
    void process (float* mid, float* side, const std::array<float, numBands>& widths, int numSamples) noexcept;

    /** The same with a width per sample: band b of sample i is scaled by widths[b][i]. */
    void process (float* mid, float* side, const float* const* widths, int numSamples) noexcept;

private:
    void updateCoefficients() noexcept;

    template <typename WidthsAt>
    void run (float* mid, float* side, int numSamples, WidthsAt widthsAt) noexcept;

    // The integrator memories of one step: two sections, one per lane.
    struct PairState
    {
        std::array<double, 2> ic1 {}, ic2 {};
    };

    double sampleRate = 48000.0;
    std::array<juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative>, numCrossovers> frequencies;
    std::array<SvfCoefficients, numCrossovers> coefficients;

    static constexpr int numPairSteps = 5;
    std::array<PairState, numPairSteps> pairStates;
    std::array<double, 2> highCompensationState {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandSplitter)
};
