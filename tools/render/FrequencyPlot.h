#pragma once

#include "components/StereoFrequencyView.h"
#include "editor/ColourSchemes.h"

// What one row of the frequency picture shows: a file's whole-length analysis by frequency.
struct FrequencyRow
{
    juce::String title;                               // e.g. "IN  mix.wav"
    const StereoSpectrumAnalyser* analyser = nullptr; // null or mono: the row says so instead
    bool stereo = true;
};

// The size of the window's view drawn in each row, below the row's title.
constexpr int frequencyViewWidth = 800;
constexpr int frequencyViewHeight = 560;
constexpr int frequencyTitleHeight = 30;

// One row per file: the window's stereo-by-frequency view, drawn by the view itself from the
// file's figures, with the crossovers and widths of `parameters`, in the scheme's colours.
juce::Image drawFrequencyPicture (const std::vector<FrequencyRow>& rows, const ColourSchemes::Palette& palette,
                                  StereoFrequencyView::Parameters parameters);

// The view's colours for a scheme's palette, as the renderer's pictures use them.
void applyFrequencyViewColours (StereoFrequencyView& view, const ColourSchemes::Palette& palette);
