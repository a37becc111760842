#pragma once

#include "components/VectorScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A long exposure of the scope: every pair of a render lands in the real scope's ring, and each
// time the ring has been filled once it is drawn onto the same picture, so the picture shows
// every pair by the scope's own drawing rules (and its fade on silence) without holding the file.
class ScopeExposure
{
public:
    // Takes the scope settings and colours from the parameters as they stand (the defaults
    // unless a preset or --set changed them).
    ScopeExposure (const juce::AudioProcessorValueTreeState& state, int size);

    // One channel is drawn on both axes.
    void addBlock (const juce::AudioBuffer<float>& block, int numSamples);

    // Draws what the last, partly filled ring holds and returns the picture.
    const juce::Image& finish();

private:
    void flush();

    vscope scope;
    juce::Image image;
    std::vector<float> pendingLeft, pendingRight;
    int pending = 0;
    int ringLength = 1;
};

// Writes the picture to `file`; returns an error naming `shownAs` (the destination the file
// will be moved to), or "".
juce::String writePng (const juce::Image& image, const juce::File& file, const juce::File& shownAs);

// Writes the picture aside and moves it over `file` when complete; returns an error or "".
juce::String writePng (const juce::Image& image, const juce::File& file);
