#include "engine/dsp/BandSplitter.h"

namespace
{
    // Short enough to follow a knob, long enough that a jump in a block's target is a glide.
    constexpr double glideSeconds = 0.03;
}

void BandSplitter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    for (auto& f : frequencies)
        f.reset (sampleRate, glideSeconds);

    setFrequencies ({ 120.0f, 1500.0f, 7000.0f }, true);
    reset();
}

void BandSplitter::reset() noexcept
{
    for (auto* allPasses : { &midAllPass, &sideAllPass })
        for (auto& a : *allPasses)
            a.reset();

    for (auto* split : { &middleSplit, &lowSplit, &highSplit })
        split->reset();

    lowBranchCompensation.reset();
    highBranchCompensation.reset();
}

void BandSplitter::setFrequencies (const std::array<float, numCrossovers>& targets, bool jump) noexcept
{
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        if (jump)
            frequencies[i].setCurrentAndTargetValue ((double) targets[i]);
        else
            frequencies[i].setTargetValue ((double) targets[i]);
    }

    if (jump)
        updateCoefficients();
}

void BandSplitter::updateCoefficients() noexcept
{
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = SvfCoefficients::forFrequency (frequencies[i].getCurrentValue(), sampleRate);
}

void BandSplitter::process (float* mid, const float* side, float* sideAllPassed, float* const* bands, int numSamples) noexcept
{
    const auto& [c1, c2, c3] = coefficients;

    for (int i = 0; i < numSamples; ++i)
    {
        if (frequencies[0].isSmoothing() || frequencies[1].isSmoothing() || frequencies[2].isSmoothing())
        {
            for (auto& f : frequencies)
                f.getNextValue();

            updateCoefficients();
        }

        // The same cascade, in the same order, for both signals: equal inputs give equal outputs.
        auto m = (double) mid[i];
        auto s = (double) side[i];

        for (size_t x = 0; x < coefficients.size(); ++x)
        {
            m = midAllPass[x].process (coefficients[x], m);
            s = sideAllPass[x].process (coefficients[x], s);
        }

        mid[i] = (float) m;
        sideAllPassed[i] = (float) s;

        double low, high, b1, b2, b3, b4;
        middleSplit.split (c2, (double) side[i], low, high);
        lowSplit.split (c1, lowBranchCompensation.process (c3, low), b1, b2);
        highSplit.split (c3, highBranchCompensation.process (c1, high), b3, b4);

        bands[0][i] = (float) b1;
        bands[1][i] = (float) b2;
        bands[2][i] = (float) b3;
        bands[3][i] = (float) b4;
    }
}
