#pragma once

#include "components/VectorScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A long exposure of the scope: every pair of a render lands in the real scope's ring, and each
// time the ring has been filled once it is drawn by the scope's own rules (and its fade on
// silence) and added to a running sum, so the file is never held. Each ring weighs one share of
// all rings drawn: a figure shows as bright as the share of the time it sounds, whether the
// file lasts seconds or hours, and only what is drawn nearly all the time comes out at full
// strength rather than the whole area the sound ever covered.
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

    // How the share of rings a pixel is drawn in becomes its strength: 1 - exp (-gain * share),
    // so a figure drawn in a fifth of the rings shows at a little over half strength.
    static constexpr double exposureGain = 4.0;

private:
    void flush();
    void develop();

    vscope scope;
    juce::Colour background;
    juce::Image layer, image;
    std::vector<double> sums; // premultiplied red, green, blue and alpha per pixel, summed over rings
    std::vector<float> pendingLeft, pendingRight;
    int pending = 0;
    int ringLength = 1;
    int rings = 0;
};

// Writes the picture to `file`; returns an error naming `shownAs` (the destination the file
// will be moved to), or "".
juce::String writePng (const juce::Image& image, const juce::File& file, const juce::File& shownAs);

// Writes the picture aside and moves it over `file` when complete; returns an error or "".
juce::String writePng (const juce::Image& image, const juce::File& file);
