/*
 * Draws the choice selector and the two-label toggle. drawRotarySlider ignores the rotary angles
 * and draws only text: the current choice (help text plus suffix) in the pixel face, with the
 * title above it in the segment face. drawToggleButton draws two thin vertical bars around the
 * middle and one label on each half. It swaps the label colours with the toggle state so the
 * active side stands out.
 */
#include "varnokLNFV2.h"

#include "DrawingHelpers.h"

void varnokLNFV2::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                    float, float, juce::Slider& slider)
{
    const auto radius = 0.5f * (float) juce::jmin (width, height);
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();

    // The choice text takes the highlight colour while hovered or dragged.
    g.setColour (slider.findColour (slider.isMouseOverOrDragging() ? juce::Slider::textBoxHighlightColourId
                                                                   : juce::Slider::textBoxTextColourId));
    // Text height is half the radius; a 80 x 60 knob has radius 30, so 15.
    DrawingHelpers::drawText (g, faces->pixel, radius / 2.0f, slider.getHelpText() + slider.getTextValueSuffix(),
                              area, juce::Justification::centred);

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
    // The title is larger (radius / 1.2, 25 for radius 30), squeezed horizontally by the segment
    // scale.
    DrawingHelpers::drawText (g, faces->segment, radius / 1.2f, slider.getTitle(), area, juce::Justification::centredTop,
                              EmbeddedFonts::segmentHorizontalScale);
}

void varnokLNFV2::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto m = (double) juce::jmin (w, h);
    const auto textHeight = (float) (0.4 * m);
    // d is m / 15, so m = 60 gives bars 4 pixels wide, at 4 pixels either side of the middle.
    const auto d = 0.4 * m / 6.0;
    // Integer division comes first: w = 101 gives 50.
    const auto halfWidth = (double) (w / 2);

    g.setColour (button.findColour (button.isMouseOverOrDragging() ? juce::ToggleButton::textColourId
                                                                   : juce::ToggleButton::tickColourId));
    const auto barWidth = DrawingHelpers::truncatePixels (d);
    g.fillRect (DrawingHelpers::truncatePixels (halfWidth - d), 0, barWidth, h);
    g.fillRect (DrawingHelpers::truncatePixels (halfWidth + d), 0, barWidth, h);

    const auto on = button.getToggleState();
    const auto textColour = button.findColour (juce::ToggleButton::textColourId);
    const auto tickColour = button.findColour (juce::ToggleButton::tickColourId);
    const auto half = 0.5f * (float) w;

    // When on, the left label takes the tick colour and the right one the text colour; when off
    // they swap.
    g.setColour (on ? tickColour : textColour);
    DrawingHelpers::drawText (g, faces->din, textHeight, button.getButtonText(),
                              { 0.0f, 0.0f, half, (float) h }, juce::Justification::centred);

    g.setColour (on ? textColour : tickColour);
    DrawingHelpers::drawText (g, faces->din, textHeight, button.getHelpText(),
                              { half, 0.0f, half, (float) h }, juce::Justification::centred);
}
