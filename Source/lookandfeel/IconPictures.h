#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small pictures varnokLNFV4 draws in place of a dial, as paths, so their shapes can be
    checked without rendering. */
namespace IconPictures
{
    /** The picture a knob shows; each icon knob of the editor names its kind. */
    enum class Kind
    {
        none,        // no picture, the value as a percentage
        sine,        // a sine whose frequency rises with the knob
        clippedSine, // a sine clipped softly, more with the knob
        lowPass,
        highPass,
        widthCircles, // overlapping circles that spread with the stereo width
        delayWaves,   // two waves whose phase offset follows the delay
        bandPass,
        notch,
        allPass
    };

    /** Curve centre of the low- and high-pass pictures, in pixels from the left of an m-wide knob. */
    float shelfCentre (float m, float pos);

    /** Peak, dip or step centre of the band-pass, notch and all-pass pictures. */
    float peakCentre (float m, float pos);

    /** Builds path A (the main curve) and path B (the delayed wave, delayWaves only) for a knob whose
        shorter side is m and whose vertical centre is cy. Both start with a lone point that strokes
        to nothing; kinds without a curve (widthCircles, none) leave them so. */
    void buildPaths (Kind kind, float m, float cy, float pos, juce::Path& a, juce::Path& b);

    /** Stroke width of the pictures: whole pixels, zero for knobs under 50 pixels. */
    int lineWidth (float m);

    /** Horizontal offsets (in units of the knob width) of the circles of the width picture, the
        middle circle first; offsets other than 0 come in +/- pairs. */
    juce::Array<float> widthCircleOffsets (float pos);
}
