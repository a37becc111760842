/*
 * Draws the icon knob. The title and value text are drawn for every knob, followed by either the
 * spreading circles of the width picture or a stroked path picture built by IconPictures. The kind
 * comes from varnokSlider::displayKind; other sliders get Kind::none, whose paths hold only lone
 * points, so they show text alone. titleDivisor, noteDivisor and toggleDivisor are clamped to at
 * least 1 before text heights are divided by them.
 */
#include "varnokLNFV4.h"

#include "DrawingHelpers.h"
#include "IconPictures.h"
#include "ValueTexts.h"
#include "varnokSlider.h"

juce::String varnokLNFV4::valueText (IconPictures::Kind displayKind, float sliderPos, double value, double minimum, double maximum)
{
    // Width and delay read the slider's value; every other kind shows the percentage of the slider
    // position.
    if (displayKind == IconPictures::Kind::widthCircles)
        return ValueTexts::widthText (value, minimum, maximum);

    if (displayKind == IconPictures::Kind::delayWaves)
        return ValueTexts::delayText (value);

    return ValueTexts::percentText (sliderPos);
}

void varnokLNFV4::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float, float, juce::Slider& slider)
{
    const auto* knob = dynamic_cast<varnokSlider*> (&slider);
    const auto kind = knob != nullptr ? knob->displayKind : IconPictures::Kind::none;
    const auto m = (float) juce::jmin (width, height);
    const auto r = m / 2.0f;
    // Integer halving of the height, so an odd height puts cy half a pixel high.
    const auto cy = (float) (y + height / 2);
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const auto value = slider.getValue();

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    // Title and value share a box inset by 0.15m on each side, 15 pixels for m = 100.
    const auto textBox = DrawingHelpers::inset (fx, fy, fw, fh, 0.15f * m);
    const auto textHeight = r / (float) juce::jmax (1, titleDivisor);
    DrawingHelpers::drawText (g, faces->din, textHeight, slider.getTitle(), textBox, juce::Justification::centredBottom);
    DrawingHelpers::drawText (g, faces->din, textHeight,
                              valueText (kind, sliderPos, value, slider.getMinimum(), slider.getMaximum()),
                              textBox, juce::Justification::centredTop);

    // The note name sits in a box inset by only 0.05m, above the value. It is empty for delays
    // over 30 ms.
    if (kind == IconPictures::Kind::delayWaves)
        DrawingHelpers::drawText (g, faces->din, r / (float) juce::jmax (1, noteDivisor), ValueTexts::delayNoteName (value),
                                  DrawingHelpers::inset (fx, fy, fw, fh, 0.05f * m), juce::Justification::centredTop);

    if (kind == IconPictures::Kind::widthCircles)
    {
        // Circles are drawn at any size: their line scales with the knob rather than in whole pixels.
        const auto diameter = 0.3f * fw;
        // Offsets are in knob widths, so 0.05 moves a circle 0.05fw from the centre.
        const auto centreX = fx + fw * 0.5f;
        const auto centreY = fy + fh * 0.5f;

        g.setColour (slider.findColour (juce::Slider::trackColourId));

        for (auto offset : IconPictures::widthCircleOffsets (sliderPos))
            g.drawEllipse (centreX + offset * fw - diameter / 2.0f, centreY - diameter / 2.0f,
                           diameter, diameter, 0.01f * fw);

        // The width picture ends the drawing here, so it skips the whole-pixel stroke check below.
        return;
    }

    const auto lineWidth = IconPictures::lineWidth (m);

    // Knobs under 50 pixels get a zero stroke width, and their picture is not drawn.
    if (lineWidth <= 0)
        return;

    juce::Path a, b;
    IconPictures::buildPaths (kind, m, cy, sliderPos, a, b);

    const juce::PathStrokeType stroke ((float) lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    // Path B is stroked first so that the main curve lies on top.
    g.strokePath (b, stroke);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (a, stroke);
}

void varnokLNFV4::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto m = juce::jmin (w, h);
    const auto on = button.getToggleState();

    // When on, the outline and label both take the tick-disabled colour.
    g.setColour (button.findColour (on ? juce::ToggleButton::tickDisabledColourId : juce::ToggleButton::tickColourId));
    // Inset 2 pixels on each side, with corner radius m / 5 (integer division) and line width
    // 0.05m.
    g.drawRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 4, 0),
                            (float) (m / 5), 0.05f * (float) m);

    g.setColour (button.findColour (on ? juce::ToggleButton::tickDisabledColourId : juce::ToggleButton::textColourId));
    // Text height is w / toggleDivisor in integer division.
    DrawingHelpers::drawText (g, faces->din, (float) (w / juce::jmax (1, toggleDivisor)), button.getButtonText(),
                              button.getLocalBounds().toFloat(), juce::Justification::centred);
}
