/*
 * Pixel checks for the look-and-feel's rotary knob and its text toggle. Each test renders through
 * RenderHelpers and then tests the colour at chosen points, counts pixels of a colour in a region,
 * or takes the bounds of a colour. The fixture gives the track, value arc, text and highlight each
 * a distinct colour, so every part of the drawing can be told apart in the image.
 */
#include <gtest/gtest.h>

#include "RenderHelpers.h"
#include "lookandfeel/varnokLNFV5.h"
#include "lookandfeel/varnokSlider.h"

namespace
{
using namespace RenderHelpers;

struct ArcKnob : public ::testing::Test
{
    ArcKnob()
    {
        knob.setColour (juce::Slider::backgroundColourId, blue);
        knob.setColour (juce::Slider::thumbColourId, red);
        knob.setColour (juce::Slider::textBoxTextColourId, green);
        knob.setColour (juce::Slider::textBoxHighlightColourId, magenta);
        knob.setTitle ("PTS");
    }

    // Along the 100-pixel knob's arc: centre (50, 50), radius 42.5, line 8.5 wide.
    juce::Point<int> onArc (float angle) const { return pointOnArc (50.0f, 50.0f, 42.5f, angle); }

    varnokLNFV5 lnf;
    varnokSlider knob;
    // The track's ends lie 0.2 radians inside the rotary range; a0 and a1 mark them.
    const float a0 = rotaryStart + 0.2f;
    const float a1 = rotaryEnd - 0.2f;
};

TEST_F (ArcKnob, TrackSpansTheRangeLessPointTwoRadiansAtEachEnd)
{
    const auto image = renderKnob (lnf, knob, 100, 100, 0.0f);

    // Sample points 0.05 inside each end and at twoPi, the top of the arc.
    for (float angle : { a0 + 0.05f, juce::MathConstants<float>::twoPi, a1 - 0.05f })
    {
        const auto p = onArc (angle);
        EXPECT_TRUE (isColour (image, p.x, p.y, blue)) << "track missing at angle " << angle;
    }

    // Points 0.1 outside each end and at pi, inside the gap at the bottom, where no track may be
    // drawn.
    for (float angle : { a0 - 0.1f, a1 + 0.1f, juce::MathConstants<float>::pi })
    {
        const auto p = onArc (angle);
        EXPECT_FALSE (isColour (image, p.x, p.y, blue, 1)) << "track drawn in the gap at angle " << angle;
    }
}

TEST_F (ArcKnob, TrackHasTheRadiusAndWidthOfAHundredPixelKnob)
{
    const auto image = renderKnob (lnf, knob, 100, 100, 0.0f);

    // At 12 o'clock the arc covers y = 50 - 42.5 -/+ 4.25, i.e. 3.25 .. 11.75.
    for (int y = 4; y <= 11; ++y)
        EXPECT_TRUE (isColour (image, 50, y, blue)) << y;

    // Rows 2 and 13 lie just outside the 3.25 to 11.75 band.
    EXPECT_FALSE (isColour (image, 50, 2, blue, 1));
    EXPECT_FALSE (isColour (image, 50, 13, blue, 1));
}

TEST_F (ArcKnob, ValueArcIsEmptyAtZeroAndCoversTheTrackAtOne)
{
    EXPECT_EQ (countPixels (renderKnob (lnf, knob, 100, 100, 0.0f), red, 1), 0);

    const auto full = renderKnob (lnf, knob, 100, 100, 1.0f);
    // At value 1 no track colour is left anywhere in the image.
    EXPECT_EQ (countPixels (full, blue), 0) << "value arc should hide the whole track";

    for (float angle : { a0 + 0.05f, juce::MathConstants<float>::twoPi, a1 - 0.05f })
    {
        const auto p = onArc (angle);
        EXPECT_TRUE (isColour (full, p.x, p.y, red)) << angle;
    }
}

TEST_F (ArcKnob, HalfwayValueArcEndsAtTwelveOClock)
{
    const auto image = renderKnob (lnf, knob, 100, 100, 0.5f);
    const auto valueBounds = boundsOf (image, red);

    ASSERT_FALSE (valueBounds.isEmpty());
    // The red arc's right edge stays within column 51, just past the centre, so it stops at twelve
    // o'clock; more than 200 blue pixels in x 55 to 100 show the right half still shows track.
    EXPECT_LE (valueBounds.getRight(), 51);
    EXPECT_GT (countPixels (image, blue, { 55, 0, 45, 100 }), 200);
}

TEST_F (ArcKnob, ValueAndTitleTextsAreCentredAndAtTheBottom)
{
    const auto image = renderKnob (lnf, knob, 100, 100, 0.0f);
    const auto text = boundsOf (image, green);

    ASSERT_FALSE (text.isEmpty());
    // The value text (height about 23.6) sits around the centre, the title (21.25) at the bottom.
    EXPECT_GT (countPixels (image, green, { 20, 38, 60, 24 }), 20);
    EXPECT_GT (countPixels (image, green, { 20, 82, 60, 18 }), 20);
    // No text may appear in the top 30 rows.
    EXPECT_EQ (countPixels (image, green, { 0, 0, 100, 30 }, 1), 0);
    EXPECT_EQ (countPixels (image, magenta, 1), 0) << "highlight only while the mouse is over the knob";
}

TEST_F (ArcKnob, DrawsThroughTheComponent)
{
    // Unlike the other tests, this one paints the whole component, so the look-and-feel is reached
    // through the slider's own paint path.
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setValue (1.0);
    knob.setLookAndFeel (&lnf);
    knob.setBounds (0, 0, 100, 100);

    auto image = blankImage (100, 100);
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);
    // Cleared so the knob keeps no pointer to lnf after painting.
    knob.setLookAndFeel (nullptr);

    // At value 1 the value arc covers the track, so many red pixels are expected.
    EXPECT_GT (countPixels (image, red), 500);
}

TEST (TextToggle, HeightIsAQuarterOfTheWidthAndColourFollowsTheState)
{
    varnokLNFV5 lnf;
    juce::ToggleButton toggle ("Link");
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, red);
    toggle.setColour (juce::ToggleButton::textColourId, green);
    toggle.setColour (juce::ToggleButton::tickColourId, blue);

    const auto off = renderToggle (lnf, toggle, 50, 30);
    EXPECT_EQ (countPixels (off, red, 1), 0);
    EXPECT_EQ (countPixels (off, blue, 1), 0) << "no tick or frame";
    const auto offText = boundsOf (off, green, 64);
    ASSERT_FALSE (offText.isEmpty());

    // Font height 12: the letters fit inside it and are centred.
    EXPECT_LE (offText.getHeight(), 12);
    EXPECT_GE (offText.getHeight(), 6);
    EXPECT_NEAR (offText.getCentreY(), 15, 3);
    EXPECT_NEAR (offText.getCentreX(), 25, 3);

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = renderToggle (lnf, toggle, 50, 30);
    EXPECT_EQ (countPixels (on, green, 1), 0);
    // When on, the text is drawn in the colour set for tickDisabledColourId instead of
    // textColourId, with exactly the same bounds.
    EXPECT_EQ (boundsOf (on, red, 64), offText);

    // Twice the width, twice the text.
    toggle.setToggleState (false, juce::dontSendNotification);
    const auto wide = boundsOf (renderToggle (lnf, toggle, 100, 60), green, 64);
    // Doubling the size should double the text height, within a tolerance of 0.35 on the ratio.
    EXPECT_NEAR ((double) wide.getHeight() / offText.getHeight(), 2.0, 0.35);
}
}
