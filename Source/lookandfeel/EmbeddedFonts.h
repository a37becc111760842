#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faces the controls are drawn with, made from font data compiled into the program, so
    nothing depends on the fonts of the user's machine. */
namespace EmbeddedFonts
{
    /** The segment face's glyphs are 0.82 em wide, where the face it stands in for has narrow
        digits of about half an em; drawn squeezed to this, texts keep that face's widths. */
    constexpr float segmentHorizontalScale = 0.6f;

    /** Every embedded face, each parsed once. Hold it as a
        juce::SharedResourcePointer<EmbeddedFonts::Faces>: the editor and its look-and-feel
        objects then share one copy, made when the first of them is built. */
    struct Faces
    {
        Faces();

        /** Segment display face, standing in for "DS-Digital Bold". A fourteen-segment face, as
            the seven-segment ones have no "%" and turn titles such as "Mid" into unreadable shapes. */
        juce::Typeface::Ptr segment;

        /** Condensed DIN-style sans, standing in for "Bahnschrift". */
        juce::Typeface::Ptr din;

        /** Pixel face, standing in for "Pixel Operator". */
        juce::Typeface::Ptr pixel;

        /** Small pixel face for the version text, standing in for "QuinqueFive". */
        juce::Typeface::Ptr smallPixel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faces)
    };

    using SharedFaces = juce::SharedResourcePointer<Faces>;
}
