#pragma once

#include "PendingOutputs.h"
#include "RenderOptions.h"

#include <functional>

struct RenderSummary
{
    juce::String error;                 // empty on success; one line otherwise
    juce::String inputWarning;          // what IN's header got wrong and was read around; one line or empty
    juce::int64 framesWritten = 0;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::File writtenTo;               // where OUT's audio is until it is moved into place

    bool ok() const { return error.isEmpty(); }
};

// Called after every block with the fraction done and the length of the whole output.
using RenderProgress = std::function<void (double fraction, double totalSeconds)>;

// Reads IN (or the demo clip), runs it through a fresh processor block by block and writes OUT (and the
// --scope picture) aside before moving them into place, so a failure never leaves a partial OUT behind.
// Given `keepPending`, the outputs join it instead and are moved when the caller commits it, after
// its own outputs are complete.
RenderSummary renderFile (const RenderOptions& options, const RenderProgress& progress,
                          PendingOutputs* keepPending = nullptr);
