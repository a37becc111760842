/*
 * Ramps the output down and back up around a quality switch: beginBlock, called before applyFade
 * each block, starts fadingOut on a new request and swaps the quality once silent; applyFade
 * advances position and ends each fade at fadeLength.
 */
#include "engine/dsp/QualityChange.h"

void QualityChange::prepare (double sampleRate, SaturationQuality initial) noexcept
{
    // Five milliseconds, e.g. 240 samples at 48 kHz; at least one, so the ramp never divides by
    // zero.
    fadeLength = juce::jmax (1, juce::roundToInt (sampleRate * 0.005));
    active = initial;
    phase = Phase::steady;
    position = 0;
    switched = false;
}

SaturationQuality QualityChange::beginBlock (SaturationQuality requested) noexcept
{
    switched = false;

    if (phase == Phase::silent)
    {
        // False when the request went back to the old quality during the fade-out.
        switched = active != requested;
        active = requested;
        phase = Phase::fadingIn;

        // The new path gives silence for its latency and then the signal at full height: the
        // fade in starts only then, so the signal never starts with a step.
        position = -saturationQualityLatency (active);
    }
    else if (phase == Phase::steady && requested != active)
    {
        phase = Phase::fadingOut;
        position = 0;
    }

    return active;
}

void QualityChange::applyFade (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    if (phase == Phase::steady)
        return;

    numChannels = juce::jmin (numChannels, buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto start = position;
    int end = start;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        auto p = start;

        for (int i = 0; i < numSamples; ++i, ++p)
        {
            const auto ramp = juce::jlimit (0.0f, 1.0f, (float) p / (float) fadeLength);
            // Silent blocks are multiplied by zero.
            samples[i] *= phase == Phase::fadingIn ? ramp : (phase == Phase::fadingOut ? 1.0f - ramp : 0.0f);
        }

        end = p;
    }

    // With no channels the fade still advances.
    if (numChannels == 0)
        end = start + numSamples;

    position = end;

    // A fade-in that starts negative takes the latency plus fadeLength samples to reach steady.
    if (position >= fadeLength)
    {
        if (phase == Phase::fadingOut)
            phase = Phase::silent;
        else if (phase == Phase::fadingIn)
            phase = Phase::steady;
    }
}
