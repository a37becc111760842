/*
 * Draws a vertical level bar. Its colour comes from a gradient that runs from green at the bottom
 * to red at the top, passing light green at 0.6 and yellow-green at 0.7. The filled part rises
 * from the bottom, and the empty part above it is tinted translucent grey.
 */
#include "LevelMeter.h"

meters::meters()
    : gradient (juce::Colour (0xff008000), 0.0f, 0.0f, juce::Colour (0xffff0000), 0.0f, 1.0f, false)
{
    gradient.addColour (0.6, juce::Colour (0xff90ee90));
    gradient.addColour (0.7, juce::Colour (0xffadff2f));
    setInterceptsMouseClicks (false, false);
}

void meters::resized() {}

void meters::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    const auto barColour = height > 0.0f ? gradient.getColourAtPosition ((double) (barHeight / height))
                                         : gradient.getColourAtPosition (0.0);

    // With a height of 132, a level of 0 dB gives (0 + 60) * 132 / 66 = 120 pixels. The value is
    // kept so that the next paint takes its colour from it.
    barHeight = (levelDb - floorDb) * height / rangeDb;

    // Below -60 dB the bar is simply empty; a non-finite level shows the same way.
    const auto filled = std::isfinite (barHeight) ? juce::jlimit (0.0f, height, barHeight) : 0.0f;
    const auto top = height - filled;

    g.setColour (barColour);
    g.fillRect (juce::Rectangle<float> (0.0f, top, width, filled));

    g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) 0x33));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, top));
}
