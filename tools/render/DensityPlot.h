#pragma once

#include "StereoHistogram.h"
#include "WindowSeries.h"

#include "editor/ColourSchemes.h"

// What one row of the picture shows: a file's stereo image and its 400 ms windows.
struct PlotRow
{
    juce::String title;                 // e.g. "IN  mix.wav"
    const StereoHistogram* histogram = nullptr;
    const WindowSeries* series = nullptr;
    double hopSeconds = 0.1;
    double windowSeconds = 0.4;
    bool stereo = true;
};

// One row per file: on the left the density picture of the stereo image (brightness by the
// logarithm of the number of pairs per pixel, L across and R upwards as on the scope, with the
// L, R, M and S axes marked), beside it the correlation strip (-1 to +1) and the balance strip
// (+-12 dB) over time, both with labelled axes. Drawn in the scheme's colours.
juce::Image drawAnalysisPlot (const std::vector<PlotRow>& rows, const ColourSchemes::Palette& palette);

// The square side of the density picture, and so the histogram grid that fills it 1:1.
constexpr int densityPictureSize = 400;

// Where the density picture of a row lies in the plot.
juce::Rectangle<int> densityPictureArea (int row);
