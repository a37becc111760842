#pragma once

#include "Analysis.h"

// One analysed file and what the report calls it ("IN", "OUT").
struct LabelledAnalysis
{
    juce::String label;
    StereoAnalysis analysis;
};

// An aligned table for people: the files side by side, one column per signal (L R M S) in
// the level rows and one per file in the rest, then the warnings, one line each.
juce::String formatAnalysisText (const std::vector<LabelledAnalysis>& files);

// The same figures for scripts, keyed by the label in lower case; the keys are listed in
// the help text. A figure that is -infinity or does not apply is null.
juce::String formatAnalysisJson (const std::vector<LabelledAnalysis>& files);
