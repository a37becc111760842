/*
 * Applies a width to each band of the side signal through either the zero-latency crossover tree
 * or the linear-phase bands, and changes mode without clicks. Settings are clamped, then either
 * jumped to with startAt or glided to with setTargets. Each slice runs beginSlice, which advances
 * the mode-change states, then filters, fades and checks for overflow. A mode change fades out,
 * goes silent, switches the active mode and resets the filters, then fades in once the new path's
 * latency has passed.
 */
#include "engine/dsp/BandWidthSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr float minimumFrequency = 20.0f, maximumFrequency = 20000.0f;
    constexpr double widthGlideSeconds = 0.02, fadeSeconds = 0.005;
    // A frequency ratio of the square root of two, the least spacing between neighbouring
    // crossovers.
    const float halfOctave = std::sqrt (2.0f);

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Tested on the bits (an exponent of all ones carries into the top bit), which the compiler
    // can vectorise, unlike a sum in a chain of dependent additions.
    bool allFinite (const float* x, int numSamples) noexcept
    {
        uint32_t carries = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, x + i, sizeof (bits));
            // Adding one exponent step to a finite float's exponent stays below the sign bit. An
            // exponent of all ones (infinity or NaN) carries into it, so a single OR over the run
            // catches any of them.
            carries |= (bits & 0x7f800000u) + 0x00800000u;
        }

        return (carries & 0x80000000u) == 0;
    }
}

int BandWidthSection::latencyOf (BandMode mode, double sampleRate) noexcept
{
    return mode == BandMode::linearPhase ? LinearPhaseBands::latencyFor (sampleRate) : 0;
}

BandSettings BandWidthSection::clampedToLayout (BandSettings s, double sampleRate) noexcept
{
    const BandSettings defaults;

    // Unknown modes become off, non-finite values fall back to the defaults, and widths are held
    // to 0..2.
    if (s.mode != BandMode::off && s.mode != BandMode::zeroLatency && s.mode != BandMode::linearPhase)
        s.mode = BandMode::off;

    for (size_t b = 0; b < s.widths.size(); ++b)
        s.widths[b] = juce::jlimit (0.0f, 2.0f, finiteOr (s.widths[b], defaults.widths[b]));

    // Room for all three below the top: the lowest may go no higher than a full octave under it.
    const auto top = juce::jmax (minimumFrequency * 2.0f, juce::jmin (maximumFrequency, (float) (0.45 * sampleRate)));
    const auto numCrossovers = (int) s.crossovers.size();

    // Crossover i stays at least sqrt2^i above 20 Hz and sqrt2^(n-1-i) below the top, then at
    // least sqrt2 above its neighbour. Each upper bound is the next one's divided by sqrt2, so
    // that push never passes the top. At 48 kHz the top is 20000 Hz and the upper bounds are
    // 10000, about 14142 and 20000 Hz.
    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto room = std::pow (halfOctave, (float) (numCrossovers - 1 - i));
        const auto lowest = minimumFrequency * std::pow (halfOctave, (float) i);
        auto f = juce::jlimit (lowest, top / room, finiteOr (s.crossovers[(size_t) i], defaults.crossovers[(size_t) i]));

        if (i > 0)
            f = juce::jmax (f, s.crossovers[(size_t) i - 1] * halfOctave);

        s.crossovers[(size_t) i] = f;
    }

    return s;
}

void BandWidthSection::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    splitter.prepare (sampleRate);
    linearPhase.prepare (sampleRate);
    // At 48 kHz this is 240 samples; the minimum of one keeps the ramp from dividing by zero.
    fadeLength = juce::jmax (1, juce::roundToInt (sampleRate * fadeSeconds));

    for (auto& w : widths)
        w.reset (sampleRate, widthGlideSeconds);

    startAt ({});
}

void BandWidthSection::reset() noexcept
{
    splitter.reset();
    linearPhase.reset();
}

void BandWidthSection::startAt (const BandSettings& settings) noexcept
{
    const auto s = clampedToLayout (settings, sampleRate);

    requested = active = s.mode;
    phase = Phase::steady;
    fadePosition = 0;
    crossovers = s.crossovers;

    for (size_t b = 0; b < widths.size(); ++b)
        widths[b].setCurrentAndTargetValue (s.widths[b]);

    splitter.setFrequencies (crossovers, true);
    linearPhase.jumpToCrossovers (crossovers);
    reset();
}

void BandWidthSection::setTargets (const BandSettings& settings) noexcept
{
    const auto s = clampedToLayout (settings, sampleRate);

    // Only the request changes here; the active mode switches in beginSlice after a fade-out.
    requested = s.mode;
    crossovers = s.crossovers;

    for (size_t b = 0; b < widths.size(); ++b)
        widths[b].setTargetValue (s.widths[b]);

    splitter.setFrequencies (crossovers, false);
    linearPhase.requestCrossovers (crossovers);
}

bool BandWidthSection::isActive() const noexcept
{
    // Stays true while off is requested but a fade or switch is pending, so processing goes on
    // until the fade-out ends.
    return active != BandMode::off || requested != active || phase != Phase::steady;
}

void BandWidthSection::process (float* mid, float* side, int numSamples) noexcept
{
    // Each slice fills sideAll and the band buffers sample by sample, so no slice is longer than
    // maxBlockSize.
    for (int start = 0; start < numSamples; start += maxBlockSize)
        processSlice (mid + start, side + start, juce::jmin (maxBlockSize, numSamples - start));
}

void BandWidthSection::beginSlice() noexcept
{
    if (phase == Phase::silent)
    {
        active = requested;
        phase = Phase::fadingIn;

        // The new path starts from silence: no history from before, no glide from old settings.
        splitter.setFrequencies (crossovers, true);
        reset();

        // A delaying path gives silence for its latency first; the fade starts with the signal.
        fadePosition = -latencyOf (active, sampleRate);
    }
    else if (phase == Phase::steady && requested != active)
    {
        // Only a steady state starts a fade-out. A request made during a fade-in waits for it to
        // finish.
        phase = Phase::fadingOut;
        fadePosition = 0;
    }
}

void BandWidthSection::processSlice (float* mid, float* side, int numSamples) noexcept
{
    beginSlice();

    if (active == BandMode::zeroLatency)
    {
        processZeroLatency (mid, side, numSamples);
    }
    else if (active != BandMode::off)
    {
        float* bands[] { bandBuffers[0], bandBuffers[1], bandBuffers[2], bandBuffers[3] };
        linearPhase.process (mid, side, sideAll, bands, numSamples);

        // When every width is steady at unity, the corrections below are all zero, so the all-band
        // side is copied as it is.
        const auto steadyAtUnity = [this] {
            for (auto& w : widths)
                if (w.isSmoothing() || w.getTargetValue() != 1.0f)
                    return false;

            return true;
        }();

        if (steadyAtUnity)
        {
            std::copy (sideAll, sideAll + numSamples, side);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                auto s = sideAll[i];

                // Each band adds (width - 1) times itself: widths 1, 1, 0, 1 remove the third
                // band, and a width of 2 doubles it.
                for (size_t b = 0; b < widths.size(); ++b)
                    s += (widths[b].getNextValue() - 1.0f) * bands[b][i];

                side[i] = s;
            }
        }
    }
    else
    {
        // When off, the signals pass unchanged, but the glides still advance so their timing stays
        // in step.
        for (auto& w : widths)
            w.skip (numSamples);
    }

    applyFade (mid, side, numSamples);
    silenceIfOverflowed (mid, side, numSamples);
}

void BandWidthSection::processZeroLatency (float* mid, float* side, int numSamples) noexcept
{
    const auto gliding = std::any_of (widths.begin(), widths.end(), [] (const auto& w) { return w.isSmoothing(); });

    if (! gliding)
    {
        splitter.process (mid, side, { widths[0].getTargetValue(), widths[1].getTargetValue(),
                                       widths[2].getTargetValue(), widths[3].getTargetValue() }, numSamples);
        return;
    }

    // The band buffers are free in this mode: they carry the widths' glides instead.
    const float* ramps[] { bandBuffers[0], bandBuffers[1], bandBuffers[2], bandBuffers[3] };

    for (size_t b = 0; b < widths.size(); ++b)
        for (int i = 0; i < numSamples; ++i)
            bandBuffers[b][i] = widths[b].getNextValue();

    splitter.process (mid, side, ramps, numSamples);
}

void BandWidthSection::silenceIfOverflowed (float* mid, float* side, int numSamples) noexcept
{
    // The input is finite, but near the top of the float range a width of two can overflow; an
    // infinity left in the filters' memory would stay there for good.
    if (allFinite (mid, numSamples) && allFinite (side, numSamples))
        return;

    reset();
    std::fill (mid, mid + numSamples, 0.0f);
    std::fill (side, side + numSamples, 0.0f);
}

void BandWidthSection::applyFade (float* mid, float* side, int numSamples) noexcept
{
    if (phase == Phase::steady)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        // The gain moves linearly over fadeLength samples, and a negative fadePosition holds it at
        // 0. With a latency of 100 and fadeLength 240, the gain stays 0 for 100 samples and
        // reaches 1 at sample 340.
        const auto ramp = juce::jlimit (0.0f, 1.0f, (float) (fadePosition + i) / (float) fadeLength);
        const auto gain = phase == Phase::fadingIn ? ramp : (phase == Phase::fadingOut ? 1.0f - ramp : 0.0f);
        mid[i] *= gain;
        side[i] *= gain;
    }

    fadePosition += numSamples;

    // The phase changes only at the end of a slice, so the mode switch waits for the next
    // beginSlice.
    if (fadePosition >= fadeLength)
    {
        if (phase == Phase::fadingOut)
            phase = Phase::silent;
        else if (phase == Phase::fadingIn)
            phase = Phase::steady;
    }
}
