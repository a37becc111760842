#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Small helpers for drawing look-and-feel output into images and measuring what landed where. */
namespace RenderHelpers
{
    inline constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
    inline constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;

    // Distinct, fully opaque colours so every pixel can be traced to the colour slot it came from.
    inline const juce::Colour red { 0xffff0000 };
    inline const juce::Colour green { 0xff00ff00 };
    inline const juce::Colour blue { 0xff0000ff };
    inline const juce::Colour yellow { 0xffffff00 };
    inline const juce::Colour magenta { 0xffff00ff };
    inline const juce::Colour cyan { 0xff00ffff };

    inline juce::Image blankImage (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true);
    }

    inline juce::Image renderKnob (juce::LookAndFeel& lnf, juce::Slider& slider, int width, int height, float pos)
    {
        auto image = blankImage (width, height);
        juce::Graphics g (image);
        lnf.drawRotarySlider (g, 0, 0, width, height, pos, rotaryStart, rotaryEnd, slider);
        return image;
    }

    inline juce::Image renderToggle (juce::LookAndFeel& lnf, juce::ToggleButton& button, int width, int height)
    {
        button.setSize (width, height);
        auto image = blankImage (width, height);
        juce::Graphics g (image);
        lnf.drawToggleButton (g, button, false, false);
        return image;
    }

    /** True when the pixel is mostly covered and its hue is the given colour's (anti-aliased edges
        are premultiplied, so only the colour channels' proportions are compared). */
    inline bool isColour (const juce::Image& image, int x, int y, juce::Colour colour, int minAlpha = 128)
    {
        if (! image.getBounds().contains (x, y))
            return false;

        const auto p = image.getPixelAt (x, y);

        if (p.getAlpha() < minAlpha)
            return false;

        const auto unpremultiplied = p.withAlpha ((juce::uint8) 255);
        return std::abs ((int) unpremultiplied.getRed() - (int) colour.getRed()) < 40
            && std::abs ((int) unpremultiplied.getGreen() - (int) colour.getGreen()) < 40
            && std::abs ((int) unpremultiplied.getBlue() - (int) colour.getBlue()) < 40;
    }

    inline int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int minAlpha = 128)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += isColour (image, x, y, colour, minAlpha) ? 1 : 0;

        return count;
    }

    inline int countPixels (const juce::Image& image, juce::Colour colour, int minAlpha = 128)
    {
        return countPixels (image, colour, image.getBounds(), minAlpha);
    }

    /** Smallest rectangle holding every pixel of the colour; empty when there is none. */
    inline juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Colour colour, int minAlpha = 128)
    {
        juce::Rectangle<int> bounds;
        bool found = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isColour (image, x, y, colour, minAlpha))
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    bounds = found ? bounds.getUnion (pixel) : pixel;
                    found = true;
                }

        return bounds;
    }

    /** Point at a given distance from the centre along a rotary angle (clockwise from 12 o'clock). */
    inline juce::Point<int> pointOnArc (float centreX, float centreY, float radius, float angle)
    {
        return { juce::roundToInt (centreX + radius * std::sin (angle)),
                 juce::roundToInt (centreY - radius * std::cos (angle)) };
    }
}
