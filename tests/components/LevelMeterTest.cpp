/*
 * Checks the level meter by painting it into a cleared offscreen image and reading pixels back.
 * The cases pin barHeight as a straight line in dB, 0 at -60 and the full height at +6, left
 * unclamped outside that range, while only 0 to height rows are ever painted. The bar's colour is
 * picked from the height it had before the paint, so after a change it lags one paint. That colour
 * runs from green at the bottom through light green at 0.6 and green-yellow at 0.7 of the height
 * to red at the top.
 */
#include <gtest/gtest.h>

#include "components/LevelMeter.h"

namespace
{
    constexpr int width = 12;
    constexpr int height = 132;

    const juce::Colour green (0xff008000);
    const juce::Colour lightGreen (0xff90ee90);
    const juce::Colour greenYellow (0xffadff2f);
    const juce::Colour red (0xffff0000);

    // Calls paint directly on a transparent image, so every pixel the meter leaves untouched keeps
    // alpha 0.
    juce::Image draw (meters& meter)
    {
        juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    }

    void expectColour (juce::Colour actual, juce::Colour expected, int tolerance = 1)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance);
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance);
    }

    // 50% grey at alpha 0x33; storing it premultiplied costs a few steps of precision.
    bool isGrey (juce::Colour c)
    {
        return c.getAlpha() == 0x33 && std::abs (c.getRed() - 0x80) <= 5 && c.getRed() == c.getGreen()
            && c.getGreen() == c.getBlue();
    }

    // Rows from the top that show the bar (opaque) rather than the grey background.
    int barRows (const juce::Image& image)
    {
        int rows = 0;

        // Only the middle column is sampled; the grey background has alpha 0x33, so only bar
        // pixels count.
        for (int y = 0; y < image.getHeight(); ++y)
            rows += image.getPixelAt (width / 2, y).getAlpha() == 255 ? 1 : 0;

        return rows;
    }
}

TEST (LevelMeter, StartsAtMinus60WithNoBar)
{
    meters meter;
    EXPECT_EQ (meter.levelDb, -60.0f);
    EXPECT_EQ (meter.barHeight, 0.0f);
}

TEST (LevelMeter, BarHeightFollowsTheLevel)
{
    struct Case { float db; float barHeight; int rows; };

    // Worked case: -27 dB is 33 of the 66 dB span, so half of 132 px, 66 rows; +10 dB gives 140,
    // which is painted as all 132 rows.
    for (const auto c : { Case { -60.0f, 0.0f, 0 }, Case { -27.0f, 66.0f, 66 }, Case { 6.0f, 132.0f, 132 },
                          Case { 10.0f, 140.0f, 132 }, Case { -100.0f, -80.0f, 0 }, Case { -43.5f, 33.0f, 33 } })
    {
        SCOPED_TRACE (c.db);
        meters meter;
        meter.setSize (width, height);
        meter.levelDb = c.db;
        const auto image = draw (meter);

        EXPECT_FLOAT_EQ (meter.barHeight, c.barHeight);
        EXPECT_EQ (barRows (image), c.rows);

        // The bar grows from the bottom edge; everything above it is the faint grey.
        if (c.rows > 0)
        {
            EXPECT_EQ (image.getPixelAt (0, height - 1).getAlpha(), 255);
        }

        if (c.rows < height)
        {
            SCOPED_TRACE (image.getPixelAt (0, 0).toDisplayString (true));
            EXPECT_TRUE (isGrey (image.getPixelAt (0, 0)));
            // The row just above the bar's top, at the right edge, must already be background.
            EXPECT_TRUE (isGrey (image.getPixelAt (width - 1, height - c.rows - 1)));
        }
    }
}

TEST (LevelMeter, BarColourLagsOnePaintBehindItsHeight)
{
    meters meter;
    meter.setSize (width, height);
    // A first paint at the initial level, so the next paint has a known previous height of 0.
    draw (meter);

    meter.levelDb = 6.0f;
    expectColour (draw (meter).getPixelAt (width / 2, height / 2), green);
    expectColour (draw (meter).getPixelAt (width / 2, height / 2), red);

    // Falling back, the bar keeps the red of the full height for one paint.
    meter.levelDb = -27.0f;
    expectColour (draw (meter).getPixelAt (width / 2, height - 1), red);
    const auto settled = draw (meter).getPixelAt (width / 2, height - 1);
    // -27 dB fills half the height, and 0.5 lies 0.5 / 0.6 of the way along the green to
    // light-green stop, which gives this blend.
    expectColour (settled, green.interpolatedWith (lightGreen, 0.5f / 0.6f));
}

TEST (LevelMeter, ColourStops)
{
    struct Case { float fraction; juce::Colour expected; };

    for (const auto c : { Case { 0.65f, lightGreen.interpolatedWith (greenYellow, 0.5f) },
                          Case { 0.6f, lightGreen }, Case { 0.7f, greenYellow }, Case { 0.3f, green.interpolatedWith (lightGreen, 0.5f) },
                          Case { 0.85f, greenYellow.interpolatedWith (red, 0.5f) }, Case { 1.0f, red } })
    {
        SCOPED_TRACE (c.fraction);
        meters meter;
        meter.setSize (width, height);
        // The height is set directly and the level only afterwards; because the colour follows the
        // height from before the paint, this single draw shows the colour of the given fraction.
        meter.barHeight = c.fraction * (float) height;
        meter.levelDb = 6.0f;
        expectColour (draw (meter).getPixelAt (width / 2, height - 1), c.expected);
    }
}
