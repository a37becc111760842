#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small pictures varnokLNFV4 draws in place of a dial, as paths, so their shapes can be
    checked without rendering. */
namespace IconPictures
{
    enum Kind
    {
        sine = 1,
        clippedSine = 2,
        lowPass = 3,
        highPass = 4,
        widthCircles = 5,
        delayWaves = 6,
        bandPass = 7,
        notch = 8,
        allPass = 9
    };

    /** Curve centre of the low- and high-pass pictures, in pixels from the left of an m-wide knob. */
    float shelfCentre (float m, float pos);

    /** Peak, dip or step centre of the band-pass, notch and all-pass pictures. */
    float peakCentre (float m, float pos);

    /** Builds path A (the main curve) and path B (the delayed wave, kind 6 only) for a knob whose
        shorter side is m and whose vertical centre is cy. Both start with a lone point that strokes
        to nothing; kinds without a curve (5 and unknown ones) leave them so. */
    void buildPaths (int kind, float m, float cy, float pos, juce::Path& a, juce::Path& b);

    /** Stroke width of the pictures: whole pixels, zero for knobs under 50 pixels. */
    int lineWidth (float m);

    /** Horizontal offsets (in units of the knob width) of the circles of the width picture, the
        middle circle first; offsets other than 0 come in +/- pairs. */
    juce::Array<float> widthCircleOffsets (float pos);
}
