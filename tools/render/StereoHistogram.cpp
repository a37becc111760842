/*
 * Counts sample pairs per grid cell, holding each count at the uint32 maximum and tracking the
 * highest count.
 */
#include "StereoHistogram.h"

#include <cmath>

StereoHistogram::StereoHistogram (int gridSize)
    : grid (juce::jmax (2, gridSize)), cells ((size_t) (grid * grid), 0u)
{
}

int StereoHistogram::cellFor (float value) const
{
    if (! std::isfinite (value))
        return value > 0.0f ? grid - 1 : 0;

    // With grid 512, 0.0 lands in cell 256, and 1.0 gives 512, which is clamped to 511.
    const auto cell = (int) std::floor ((value + 1.0f) * 0.5f * (float) grid);
    return juce::jlimit (0, grid - 1, cell);
}

void StereoHistogram::add (float left, float right)
{
    const auto column = cellFor (left);
    const auto row = grid - 1 - cellFor (right);
    auto& cell = cells[(size_t) (row * grid + column)];

    if (cell < std::numeric_limits<juce::uint32>::max())
        ++cell;

    maxCount = juce::jmax (maxCount, cell);
}
