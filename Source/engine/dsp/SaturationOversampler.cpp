/*
 * Runs one signal's curve at 2, 4 or 8 times the host rate, one piece of at most maxBlock host
 * samples at a time. Each piece goes up through stages 0 to K-1, each doubling the rate into
 * rates[k], is shaped at the top rate, is held back by the padding, then comes down through the
 * same stages in reverse into the host buffer. prepare must run before process, which does nothing
 * while maxBlock is zero. The padding array carries held-back samples from one piece to the next.
 */
#include "engine/dsp/SaturationOversampler.h"

#include <algorithm>
#include <cstring>

SaturationOversampler::SaturationOversampler()
    : stages { HalfBandStage (stageDesigns[0]), HalfBandStage (stageDesigns[1]), HalfBandStage (stageDesigns[2]) }
{
}

void SaturationOversampler::prepare (int maxBlockLength)
{
    // At least one, so the slicing loop in process always advances.
    maxBlock = std::max (1, maxBlockLength);

    for (int k = 0; k < maxStages; ++k)
    {
        // Stage k takes samples at 2^k times the host rate and writes twice as many into rates[k].
        stages[(size_t) k].prepare (maxBlock << k);
        rates[(size_t) k].assign ((size_t) (maxBlock << (k + 1)), 0.0f);
    }

    reset();
}

void SaturationOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    padding.fill (0.0f);
}

int SaturationOversampler::numStagesOf (SaturationQuality quality) noexcept
{
    switch (quality)
    {
        case SaturationQuality::standard: return 0;
        case SaturationQuality::twice: return 1;
        case SaturationQuality::fourTimes: return 2;
        case SaturationQuality::eightTimes: return 3;
    }

    return 0;
}

// The round trip through stages 1 .. K in samples of the highest rate, 2^K times the host's:
// each stage delays twice (up and down) by its own delay, at a rate 2^(K - k) times slower.
int SaturationOversampler::paddingOf (SaturationQuality quality) noexcept
{
    const auto numStages = numStagesOf (quality);
    int delay = 0;

    for (int k = 1; k <= numStages; ++k)
        delay += 2 * HalfBandStage::delayOfOneDirection (stageDesigns[(size_t) k - 1]) << (numStages - k);

    const auto factor = 1 << numStages;
    // Rounds the summed delay up to a multiple of the factor, for example a delay of 13 at factor
    // 4 gives 13 % 4 = 1 and a padding of 3.
    return (factor - delay % factor) % factor;
}

int SaturationOversampler::latencyOf (SaturationQuality quality) noexcept
{
    const auto numStages = numStagesOf (quality);
    int delay = paddingOf (quality);

    for (int k = 1; k <= numStages; ++k)
        delay += 2 * HalfBandStage::delayOfOneDirection (stageDesigns[(size_t) k - 1]) << (numStages - k);

    // Padding plus stage delays is a multiple of 2^K, so the shift divides exactly.
    return delay >> numStages;
}

void SaturationOversampler::pad (float* samples, int n, int length) noexcept
{
    if (length <= 0 || n <= 0)
        return;

    // The block moves later by length samples: the last ones wait for the next block, the ones
    // that waited from the last block come first.
    std::array<float, 8> waiting {};
    // When the block is shorter than the padding, for example length 3 and n 2, both block samples
    // and the oldest unreleased padding sample wait, and the block takes padding[0] and
    // padding[1].
    const auto kept = std::min (length, n);
    std::copy (samples + n - kept, samples + n, waiting.begin() + (length - kept));
    std::copy (padding.begin() + kept, padding.begin() + length, waiting.begin());
    std::memmove (samples + kept, samples, (size_t) (n - kept) * sizeof (float));
    std::copy (padding.begin(), padding.begin() + kept, samples);
    padding = waiting;
}

void SaturationOversampler::process (float* samples, int n, SaturationQuality quality,
                                     const Saturator& curve, bool shape) noexcept
{
    const auto numStages = numStagesOf (quality);

    // The standard quality, and any call before prepare, leave the samples untouched.
    if (numStages == 0 || maxBlock == 0)
        return;

    for (int start = 0; start < n; start += maxBlock)
    {
        auto* host = samples + start;
        const auto length = std::min (maxBlock, n - start);

        for (int k = 0; k < numStages; ++k)
            stages[(size_t) k].upsample (k == 0 ? host : rates[(size_t) k - 1].data(), length << k, rates[(size_t) k].data());

        auto* top = rates[(size_t) numStages - 1].data();
        const auto topLength = length << numStages;

        if (shape)
            curve.process (top, topLength);

        // The padding is at most 7 samples at 8 times, which fits the 8-entry arrays.
        pad (top, topLength, paddingOf (quality));

        for (int k = numStages - 1; k >= 0; --k)
            stages[(size_t) k].downsample (rates[(size_t) k].data(), length << k, k == 0 ? host : rates[(size_t) k - 1].data());
    }
}
