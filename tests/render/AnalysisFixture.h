#pragma once

#include "RenderTestUtils.h"

#include <functional>

// Stereo test signals built from a mid and a side part, written as 32-bit float WAV files,
// and runs of the built tool's --analyze --json on them.
namespace AnalysisFixture
{
    constexpr double rate = 48000.0;

    using Part = std::function<float (int sampleIndex)>;

    Part silence();
    Part sine (double frequency, float peak);
    Part noise (juce::int64 seed, float peak);

    // L = mid + side, R = mid - side.
    juce::AudioBuffer<float> midSide (const Part& mid, const Part& side, double seconds);

    struct Report
    {
        int exitCode = -1;
        juce::var in, out;
        juce::String text;      // the tool's stdout
    };

    // Runs `calvetra-render --analyze --json` with the arguments and parses what it prints.
    Report analyseWithTool (const juce::StringArray& args);

    // A figure of one signal ("L", "R", "M", "S") of one file's report.
    double signalFigure (const juce::var& file, const char* signal, const char* key);
}
