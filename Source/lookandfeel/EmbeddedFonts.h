#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faces the controls are drawn with, made from font data compiled into the program, so
    nothing depends on the fonts of the user's machine. Each call makes a new typeface: callers
    make theirs once and keep them. */
namespace EmbeddedFonts
{
    /** Segment display face, standing in for "DS-Digital Bold". A fourteen-segment face, as the
        seven-segment ones have no "%" and turn titles such as "Mid" into unreadable shapes. */
    juce::Typeface::Ptr makeSegmentTypeface();

    /** The segment face's glyphs are 0.82 em wide, where the face it stands in for has narrow
        digits of about half an em; drawn squeezed to this, texts keep that face's widths. */
    constexpr float segmentHorizontalScale = 0.6f;

    /** Condensed DIN-style sans, standing in for "Bahnschrift". */
    juce::Typeface::Ptr makeDinTypeface();

    /** Pixel face, standing in for "Pixel Operator". */
    juce::Typeface::Ptr makePixelTypeface();

    /** Small pixel face for the version text, standing in for "QuinqueFive". */
    juce::Typeface::Ptr makeSmallPixelTypeface();
}
