#include "engine/dsp/SignalGuard.h"

#include <cstdint>
#include <cstring>

namespace
{
    // A float is NaN or infinite exactly when its exponent bits are all set. An integer maximum
    // over the magnitudes vectorises, where a floating-point test per sample would not.
    bool allFinite (const float* data, int numSamples) noexcept
    {
        std::uint32_t largest = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            largest = juce::jmax (largest, bits & 0x7fffffffu);
        }

        return largest < 0x7f800000u;
    }
}

void SignalGuard::silenceNonFinite (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    const auto n = buffer.getNumSamples();

    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
    {
        // Reading through the const pointer first keeps a clean buffer's "is clear" flag.
        if (allFinite (buffer.getReadPointer (ch), n))
            continue;

        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
            if (! std::isfinite (data[i]))
                data[i] = 0.0f;
    }
}

bool SignalGuard::isFinite (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
        if (! allFinite (buffer.getReadPointer (ch), buffer.getNumSamples()))
            return false;

    return true;
}
