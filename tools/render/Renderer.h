#pragma once

#include "RenderOptions.h"

#include <functional>

struct RenderSummary
{
    juce::String error;                 // empty on success; one line otherwise
    juce::int64 framesWritten = 0;
    double sampleRate = 0.0;
    int numChannels = 0;

    bool ok() const { return error.isEmpty(); }
};

// Called after every block with the fraction done and the length of the whole output.
using RenderProgress = std::function<void (double fraction, double totalSeconds)>;

// Reads IN (or the demo clip), runs it through a fresh processor block by block and writes OUT aside before
// moving it into place, so a failure never leaves a partial OUT behind.
RenderSummary renderFile (const RenderOptions& options, const RenderProgress& progress);
