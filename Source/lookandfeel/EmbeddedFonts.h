#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faces the controls are drawn with, made from font data compiled into the program, so
    nothing depends on the fonts of the user's machine. Each call makes a new typeface: callers
    make theirs once and keep them. */
namespace EmbeddedFonts
{
    /** Seven-segment display face, standing in for "DS-Digital Bold". */
    juce::Typeface::Ptr makeSegmentTypeface();

    /** Condensed DIN-style sans, standing in for "Bahnschrift". */
    juce::Typeface::Ptr makeDinTypeface();

    /** Pixel face, standing in for "Pixel Operator". */
    juce::Typeface::Ptr makePixelTypeface();

    /** Small pixel face for the version text, standing in for "QuinqueFive". */
    juce::Typeface::Ptr makeSmallPixelTypeface();
}
