/*
 * Draws the growing-disc knob: a ring at a fixed inset, then a filled disc whose inset shrinks as
 * the position rises. The value text is drawn centred and the title in a band at the bottom.
 * discColour maps the position through a three-stop gradient. It is applied only to varnokSlider
 * knobs; other sliders keep the ring's background colour for the disc.
 */
#include "varnokLNFV3.h"

#include "DrawingHelpers.h"
#include "varnokSlider.h"

juce::Colour varnokLNFV3::discColour (float sliderPos, juce::Colour thumbColour)
{
    // The gradient runs from x 0 to 1, so the slider position is used directly as the gradient
    // position.
    juce::ColourGradient gradient (juce::Colour (0xffffffff), 0.0f, 0.0f, thumbColour, 1.0f, 0.0f, false);
    gradient.addColour (0.5, juce::Colour (0xff555555));
    return gradient.getColourAtPosition ((double) sliderPos);
}

void varnokLNFV3::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float, float, juce::Slider& slider)
{
    const auto radius = 0.5f * (float) juce::jmin (width, height);
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.drawEllipse (DrawingHelpers::inset (fx, fy, fw, fh, 3.0f), 5.0f);

    if (dynamic_cast<varnokSlider*> (&slider) != nullptr)
        g.setColour (discColour (sliderPos, slider.findColour (juce::Slider::thumbColourId)));

    // For radius 50: pos 1 gives an inset of 6, and pos 0.5 gives 31, a disc 38 wide on a 100
    // knob. At pos 0 the inset exceeds the radius, so the clamped rectangle is empty and skipped.
    const auto discInset = 0.12f * radius + (radius - sliderPos * radius);
    const auto disc = DrawingHelpers::inset (fx, fy, fw, fh, discInset);

    if (! disc.isEmpty())
        g.fillEllipse (disc);

    const auto area = juce::Rectangle<float> (fx, fy, fw, fh);
    const auto textHeight = radius / 3.0f;

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    DrawingHelpers::drawText (g, faces->din, textHeight, slider.getHelpText() + slider.getTextValueSuffix(),
                              area, juce::Justification::centred);

    // The band is 1.6 radii high, capped at the knob height: radius 50 and height 100 give 80.
    const auto bandHeight = juce::jmin (height, DrawingHelpers::truncatePixels (1.6 * (double) radius));
    DrawingHelpers::drawText (g, faces->din, textHeight, slider.getTitle(),
                              { fx, (float) (y + height - bandHeight), fw, (float) bandHeight },
                              juce::Justification::centredTop);
}
