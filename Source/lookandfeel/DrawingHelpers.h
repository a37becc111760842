#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace DrawingHelpers
{
    /** Draws one line of text in the given face and height, with an ellipsis when it overflows. */
    void drawText (juce::Graphics& g, const juce::Typeface::Ptr& face, float height,
                   const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                   float horizontalScale = 1.0f);

    /** Truncation towards zero that forgives float rounding just below a whole number, so that
        a size computed as 27.9999 from an exact 28 stays 28. */
    int truncatePixels (double value);

    /** (x + inset, y + inset, w - 2 inset, h - 2 inset), never narrower or lower than zero. */
    juce::Rectangle<float> inset (float x, float y, float w, float h, float inset);
}
