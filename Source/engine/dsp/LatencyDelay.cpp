/*
 * Keeps up to two channels of input in power-of-two rings that share one write position, so a
 * delay up to the prepared maximum is read back by masking instead of division.
 */
#include "engine/dsp/LatencyDelay.h"

void LatencyDelay::prepare (int maxDelay)
{
    // A delay equal to the ring size would read the sample just written, hence the extra place:
    // maxDelay 1024 gives 2048.
    const auto size = juce::nextPowerOfTwo (juce::jmax (2, maxDelay + 1));

    for (auto& ring : rings)
        ring.assign ((size_t) size, 0.0f);

    mask = size - 1;
    writePosition = 0;
}

void LatencyDelay::reset() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);

    writePosition = 0;
}

void LatencyDelay::process (juce::AudioBuffer<float>& buffer, int numChannels, int delay, bool replace) noexcept
{
    // Before prepare the rings are empty, so nothing is recorded.
    if (mask == 0)
        return;

    numChannels = juce::jmin (numChannels, buffer.getNumChannels(), (int) rings.size());
    delay = juce::jlimit (0, mask, delay);
    const auto numSamples = buffer.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* ring = rings[(size_t) ch].data();
        auto* samples = buffer.getWritePointer (ch);
        auto position = writePosition;

        for (int i = 0; i < numSamples; ++i)
        {
            ring[position] = samples[i];

            if (replace)
                samples[i] = ring[(position - delay) & mask];

            position = (position + 1) & mask;
        }
    }

    writePosition = (writePosition + numSamples) & mask;
}
