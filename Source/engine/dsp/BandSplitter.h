#pragma once

#include "engine/dsp/LinkwitzRileyCrossover.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Splits the side signal into four bands with zero latency and passes the mid through the
    very same phase.

    A tree of Linkwitz-Riley crossovers: the middle one first, then the lowest on the low
    branch and the highest on the high branch. Each branch also passes the all-pass of the
    crossover it did not go through, so the four bands add up to AP1 * AP2 * AP3. The mid and
    a copy of the side go through that all-pass as a plain cascade, computed alike for both:
    with every width at unity the side leaves exactly as the mid would, so the phase between
    left and right is kept at every frequency.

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

    /** Replaces mid with its all-passed self, writes the all-passed side to sideAllPassed and
        the four bands of the side to bands[0..3].
    */
    void process (float* mid, const float* side, float* sideAllPassed, float* const* bands, int numSamples) noexcept;

private:
    void updateCoefficients() noexcept;

    double sampleRate = 48000.0;
    std::array<juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative>, numCrossovers> frequencies;
    std::array<SvfCoefficients, numCrossovers> coefficients;

    std::array<CrossoverAllPass, numCrossovers> midAllPass, sideAllPass;
    LinkwitzRileyCrossover middleSplit, lowSplit, highSplit;
    CrossoverAllPass lowBranchCompensation, highBranchCompensation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandSplitter)
};
