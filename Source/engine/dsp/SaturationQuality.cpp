/*
 * Converts saturation qualities to and from factors and menu names. The latency comes from the
 * oversampler, so the reported value and the real delay share one calculation.
 */
#include "engine/dsp/SaturationQuality.h"
#include "engine/dsp/SaturationOversampler.h"

std::optional<SaturationQuality> saturationQualityFromFactor (int factor) noexcept
{
    for (const auto q : allSaturationQualities)
        if (oversamplingFactor (q) == factor)
            return q;

    return std::nullopt;
}

const char* saturationQualityName (SaturationQuality quality) noexcept
{
    switch (quality)
    {
        case SaturationQuality::standard: return "Standard";
        case SaturationQuality::twice: return "2x";
        case SaturationQuality::fourTimes: return "4x";
        case SaturationQuality::eightTimes: return "8x";
    }

    // A value outside the four named qualities is shown as the standard one.
    return "Standard";
}

int saturationQualityLatency (SaturationQuality quality) noexcept
{
    return SaturationOversampler::latencyOf (quality);
}
