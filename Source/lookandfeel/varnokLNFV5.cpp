/*
 * Draws a knob as two arcs stroked with the same pen: the full track in the background colour,
 * then the covered part in the thumb colour. The knob's proportional position is printed as a
 * percentage in the segment face at the centre, and its title in the din face at the bottom.
 * Toggles are drawn as centred text with no box. All colours come from the component's own colour
 * ids.
 */
#include "varnokLNFV5.h"

#include "DrawingHelpers.h"
#include "ValueTexts.h"

void varnokLNFV5::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The knob spans 85% of the smaller side, and the pen is 10% of that. For a 100 by 80 area:
    // diameter 80, size 68, radius 34, pen 6.8, so the arc's outer edge sits 37.4 from the centre,
    // inside the 40 available.
    const auto diameter = (float) juce::jmin (width, height);
    const auto size = diameter - 0.15f * diameter;
    const auto radius = size / 2.0f;
    const auto centreX = (float) (x + width / 2);
    const auto centreY = (float) (y + height / 2);
    // Taking 0.2 radians off each end shortens the sweep that both arcs and the position map onto.
    const auto startAngle = rotaryStartAngle + 0.2f;
    const auto endAngle = rotaryEndAngle - 0.2f;
    const juce::PathStrokeType stroke (0.1f * size, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centreX, centreY, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (track, stroke);

    // sliderPos is the 0..1 proportion, so 0 lands on startAngle and 1 on endAngle.
    const auto valueAngle = startAngle + (endAngle - startAngle) * sliderPos;

    // At the minimum the value arc would have no length, so it is skipped and only the track
    // shows.
    if (valueAngle != startAngle)
    {
        juce::Path value;
        value.addCentredArc (centreX, centreY, radius, radius, 0.0f, startAngle, valueAngle, true);
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.strokePath (value, stroke);
    }

    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    // The text height follows the knob: a radius of 34 gives about 18.9. The percentage comes from
    // the position, not from the slider's value, so a skewed range still reads 0 to 100.
    DrawingHelpers::drawText (g, faces->segment, radius / 1.8f, ValueTexts::percentText (sliderPos),
                              area, juce::Justification::centred, EmbeddedFonts::segmentHorizontalScale);

    // The title takes the highlight colour while the mouse is over the knob or dragging it.
    g.setColour (slider.findColour (slider.isMouseOverOrDragging() ? juce::Slider::textBoxHighlightColourId
                                                                   : juce::Slider::textBoxTextColourId));
    DrawingHelpers::drawText (g, faces->din, radius * 0.5f, slider.getTitle(), area, juce::Justification::centredBottom);
}

void varnokLNFV5::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // When the toggle is on, its text is drawn in the tick-disabled colour; when off, in the text
    // colour.
    g.setColour (button.findColour (button.getToggleState() ? juce::ToggleButton::tickDisabledColourId
                                                            : juce::ToggleButton::textColourId));
    // The integer division sets the text height to a whole quarter of the width: a 50-wide button
    // gets 12.
    DrawingHelpers::drawText (g, faces->din, (float) (button.getWidth() / 4), button.getButtonText(),
                              button.getLocalBounds().toFloat(), juce::Justification::centred);
}
