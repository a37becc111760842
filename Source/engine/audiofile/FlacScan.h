#pragma once

#include <juce_core/juce_core.h>

/** What a FLAC stream really holds, found by decoding it once (no samples are kept). Frames whose
    channel count or sample size differ from the stream's STREAMINFO make the file unreadable:
    the framework's reader trusts STREAMINFO for both. */
struct FlacScan
{
    juce::int64 claimedFrames = 0; // STREAMINFO's total; 0 means unknown
    juce::int64 frames = 0;        // frames the decoder produced
    int numChannels = 0, bitsPerSample = 0;
    double sampleRate = 0.0;
    juce::String error;
};

FlacScan scanFlac (juce::InputStream& stream);
