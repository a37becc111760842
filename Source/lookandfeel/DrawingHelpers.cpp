#include "DrawingHelpers.h"

namespace DrawingHelpers
{
void drawText (juce::Graphics& g, const juce::Typeface::Ptr& face, float height,
               const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
               float horizontalScale)
{
    // A face that failed to load still leaves the text readable in the framework's font.
    g.setFont ((face != nullptr ? juce::Font (face) : juce::Font()).withHorizontalScale (horizontalScale));
    g.setFont (height);
    g.drawText (text, area, justification, true);
}

int truncatePixels (double value)
{
    return (int) (value + (value >= 0.0 ? 1.0e-4 : -1.0e-4));
}

juce::Rectangle<float> inset (float x, float y, float w, float h, float inset)
{
    return { x + inset, y + inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f) };
}
}
