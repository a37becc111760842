/*
 * Turns each finished output block into what the editor reads: pairs in the scope ring, four
 * smoothed meter levels, the stereo readout and, while a view holds it open, the spectrum stream.
 * process runs on the audio thread and calls feedDemo first, so demo pairs reach the ring before
 * the block's own output. openScope and closeScope meet process only through an atomic count that
 * process reads once per block.
 */
#include "engine/feed/ScopeFeed.h"

namespace
{
    float channelDb (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return MeterLevel::rmsToDb ((double) buffer.getRMSLevel (channel, 0, buffer.getNumSamples()));
    }

    // Mid and side straight from the two channels: no temporary buffer on the audio thread.
    std::pair<float, float> midSideDb (const juce::AudioBuffer<float>& buffer)
    {
        const auto n = buffer.getNumSamples();
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        double midSum = 0.0, sideSum = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto mid = (left[i] + right[i]) * 0.5f;
            const auto side = (left[i] - right[i]) * 0.5f;
            midSum += (double) mid * (double) mid;
            sideSum += (double) side * (double) side;
        }

        // n is above zero here because updateMeters calls this only for blocks that are not
        // silent; each root passes through float, as channelDb's value from getRMSLevel does.
        return { MeterLevel::rmsToDb ((double) (float) std::sqrt (midSum / n)),
                 MeterLevel::rmsToDb ((double) (float) std::sqrt (sideSum / n)) };
    }
}

ScopeFeed::ScopeFeed (juce::AudioFormatManager& formats, DemoClip::Bytes demoClip)
    : demo (formats, demoClip)
{
}

void ScopeFeed::prepare (double sampleRate, int samplesPerBlock)
{
    // Every level restarts its fall timing at the new rate, so 0.6 s stays 0.6 s at 44.1 or 96
    // kHz.
    for (auto* level : { &levelLeft, &levelRight, &levelMid, &levelSide })
        level->prepare (sampleRate);

    stereoReadout.prepare (sampleRate);
    spectrum.setSampleRate (sampleRate);
    demo.prepare (sampleRate, samplesPerBlock);
}

void ScopeFeed::release()
{
    demo.release();
}

ScopeRing& ScopeFeed::openScope() noexcept
{
    // Emptied before the count rises, so a new scope does not show pairs left from an earlier one.
    ring.clear();
    openScopes.fetch_add (1);
    return ring;
}

void ScopeFeed::closeScope() noexcept
{
    // Decrements only while above zero, so a close with no matching open leaves the count at 0.
    for (auto open = openScopes.load(); open > 0;)
        if (openScopes.compare_exchange_weak (open, open - 1))
            break;
}

void ScopeFeed::process (const juce::AudioBuffer<float>& output) noexcept
{
    const auto numSamples = output.getNumSamples();
    // Read once, so the demo and output pushes of this block agree on whether a scope is open.
    const auto scopeOpen = openScopes.load (std::memory_order_relaxed) > 0;

    feedDemo (scopeOpen, numSamples);

    if (scopeOpen && output.getNumChannels() >= 2 && numSamples > 0)
        ring.push (output.getReadPointer (0), output.getReadPointer (1), numSamples);

    updateMeters (output);
    updateReadout (output);

    if (spectrum.isOpen())
        feedSpectrum (output);
}

void ScopeFeed::feedSpectrum (const juce::AudioBuffer<float>& output) noexcept
{
    if (output.getNumChannels() <= 0 || output.getNumSamples() <= 0)
        return;

    // A mono output counts as the same signal on both sides, as for the readout.
    spectrum.push (output.getReadPointer (0), output.getReadPointer (juce::jmin (1, output.getNumChannels() - 1)),
                   output.getNumSamples());
}

void ScopeFeed::feedDemo (bool scopeOpen, int numSamples) noexcept
{
    if (! demo.isPlaying())
        return;

    // Unseen, the clip only moves on, so a scope opened later shows the rest of it.
    if (! scopeOpen)
    {
        demo.skip (numSamples);
        return;
    }

    // A fixed 256-pair stack buffer lets any block size work without allocating: a 600-sample
    // block renders chunks of 256, 256 and 88.
    constexpr int chunk = 256;
    float left[chunk], right[chunk];

    for (int done = 0; done < numSamples;)
    {
        const auto count = demo.render (left, right, juce::jmin (chunk, numSamples - done));

        // The clip has ended part-way through the block; the remaining samples get no demo pairs.
        if (count <= 0)
            break;

        ring.push (left, right, count);
        done += count;
    }
}

void ScopeFeed::updateMeters (const juce::AudioBuffer<float>& output) noexcept
{
    const auto n = output.getNumSamples();
    const auto channels = output.getNumChannels();
    // hasBeenCleared lets a block known to be silent skip the RMS passes; the levels still receive
    // n so their fall keeps time.
    const auto silent = n <= 0 || output.hasBeenCleared();

    auto left = MeterLevel::floorDb, right = MeterLevel::floorDb;
    auto mid = MeterLevel::floorDb, side = MeterLevel::floorDb;

    if (! silent && channels >= 2)
    {
        left = channelDb (output, 0);
        right = channelDb (output, 1);
        std::tie (mid, side) = midSideDb (output);
    }
    else if (! silent && channels == 1)
    {
        // A mono signal is all mid: no right channel to read and no side.
        left = channelDb (output, 0);
        mid = left;
    }

    // All four levels are updated every block, at the floor if need be, so meters keep falling
    // while the output is silent or has no channels.
    levelLeft.update (left, n);
    levelRight.update (right, n);
    levelMid.update (mid, n);
    levelSide.update (side, n);
}

void ScopeFeed::updateReadout (const juce::AudioBuffer<float>& output) noexcept
{
    if (output.getNumChannels() <= 0 || output.getNumSamples() <= 0)
        return;

    // A mono output counts as the same signal on both sides.
    const auto* left = output.getReadPointer (0);
    const auto* right = output.getReadPointer (juce::jmin (1, output.getNumChannels() - 1));
    stereoReadout.process (left, right, output.getNumSamples());
}
