#pragma once

#include <optional>

/** How the two saturation curves run: at the host's rate (standard) or oversampled by 2, 4 or
    8. A per-instance setting kept in the saved state, not a host parameter; the value is the
    factor.
*/
enum class SaturationQuality
{
    standard = 1,
    twice = 2,
    fourTimes = 4,
    eightTimes = 8
};

inline constexpr SaturationQuality allSaturationQualities[] { SaturationQuality::standard, SaturationQuality::twice,
                                                              SaturationQuality::fourTimes, SaturationQuality::eightTimes };

inline constexpr int oversamplingFactor (SaturationQuality quality) noexcept { return (int) quality; }

/** The quality of a factor (1, 2, 4 or 8); nothing for any other number. */
std::optional<SaturationQuality> saturationQualityFromFactor (int factor) noexcept;

/** "Standard", "2x", "4x", "8x": the menu's and the renderer's words. */
const char* saturationQualityName (SaturationQuality) noexcept;

/** The whole-sample delay the quality adds to the chain; the same at every sample rate. */
int saturationQualityLatency (SaturationQuality) noexcept;
