#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// How many sample pairs fell on each cell of a square grid: left across (-1 at the left edge,
// +1 at the right), right upwards, as the scope draws them. Pairs beyond full scale are
// counted on the edge, so clipping shows as a bright border. Fixed size whatever the length.
class StereoHistogram
{
public:
    explicit StereoHistogram (int gridSize = 512);

    void add (float left, float right);

    int size() const { return grid; }
    juce::uint32 count (int column, int row) const { return cells[(size_t) (row * grid + column)]; }
    juce::uint32 highest() const { return maxCount; }

private:
    int cellFor (float value) const;

    int grid;
    std::vector<juce::uint32> cells;
    juce::uint32 maxCount = 0;
};
