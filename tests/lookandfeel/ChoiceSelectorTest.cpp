/*
 * Renders the version-2 look-and-feel's choice selector (a varnokSlider) and its two-label toggle
 * into images, then checks where each colour lands. Each test gives its own colour to each colour
 * id, renders through RenderHelpers, and finds or counts the pixels of one colour to show which id
 * drew which part. A colour that must not appear shows that a part is left out. The toggle fixture
 * sets the texts and the three toggle colours once, so its tests differ only in size and toggle
 * state.
 */
#include <gtest/gtest.h>

#include "RenderHelpers.h"
#include "lookandfeel/varnokLNFV2.h"
#include "lookandfeel/varnokSlider.h"

namespace
{
using namespace RenderHelpers;

TEST (ChoiceSelector, DrawsTitleOnTopAndTheChoiceInTheMiddleWithoutADial)
{
    varnokLNFV2 lnf;
    varnokSlider selector;
    selector.setColour (juce::Slider::textBoxTextColourId, green);
    selector.setColour (juce::Slider::textBoxOutlineColourId, blue);
    selector.setColour (juce::Slider::textBoxHighlightColourId, magenta);
    // Background, thumb and track all share red, so a single zero count of red is enough to show
    // that no arc, track or pointer is drawn.
    selector.setColour (juce::Slider::backgroundColourId, red);
    selector.setColour (juce::Slider::thumbColourId, red);
    selector.setColour (juce::Slider::trackColourId, red);
    selector.setTitle ("Mid");
    selector.setHelpText ("SOFT");

    // The position 0.6 makes no difference here, because the selector has no dial that could move.
    const auto image = renderKnob (lnf, selector, 100, 100, 0.6f);

    EXPECT_EQ (countPixels (image, red, 1), 0) << "no arc, track or pointer";
    EXPECT_EQ (countPixels (image, magenta, 1), 0);

    // Title at height r / 1.2 (about 41.7) from the top; choice at r / 2 = 25 around the centre.
    const auto title = boundsOf (image, blue);
    ASSERT_FALSE (title.isEmpty());
    // The radius of the 100-pixel knob is 50. The title must start in the top eighth of the image,
    // and its bottom may pass the 41.7-pixel text height only by the width of the anti-aliased
    // edge.
    EXPECT_LT (title.getY(), 12);
    EXPECT_LE (title.getBottom(), 44);

    const auto choice = boundsOf (image, green);
    ASSERT_FALSE (choice.isEmpty());
    EXPECT_NEAR (choice.getCentreY(), 50, 4);
    EXPECT_NEAR (choice.getCentreX(), 50, 4);
    // r / 2 = 25 is the text height, so the glyphs of "SOFT" cannot be taller than that.
    EXPECT_LE (choice.getHeight(), 25);
}

// The text is taken from the help text on each paint. "I" against "ALL PASS" gives a width ratio
// well above three, so a fixed-width label would fail this test.
TEST (ChoiceSelector, TheChoiceTextChangesWithTheHelpText)
{
    varnokLNFV2 lnf;
    varnokSlider selector;
    selector.setColour (juce::Slider::textBoxTextColourId, green);
    selector.setHelpText ("I");
    const auto narrow = boundsOf (renderKnob (lnf, selector, 100, 100, 0.0f), green);
    selector.setHelpText ("ALL PASS");
    const auto wide = boundsOf (renderKnob (lnf, selector, 100, 100, 0.0f), green);

    EXPECT_GT (wide.getWidth(), 3 * narrow.getWidth());
}

struct TwoLabelToggle : public ::testing::Test
{
    TwoLabelToggle()
    {
        toggle.setButtonText ("I");
        toggle.setHelpText ("O");
        toggle.setColour (juce::ToggleButton::textColourId, green);
        toggle.setColour (juce::ToggleButton::tickColourId, blue);
        // Red goes into the tick-disabled slot so that a later test can check this slot is never
        // painted.
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, red);
    }

    varnokLNFV2 lnf;
    juce::ToggleButton toggle;
};

// The two dividers are two pixels wide each, at columns 28–29 and 32–33, with a two-pixel gap at
// 30–31. Every one of the 30 rows must be fully blue in the bar columns and free of blue in the
// columns beside them.
TEST_F (TwoLabelToggle, DividerBarsAtTwentyEightAndThirtyTwo)
{
    const auto image = renderToggle (lnf, toggle, 60, 30);

    for (int y = 0; y < 30; ++y)
    {
        for (int x : { 28, 29, 32, 33 })
            EXPECT_TRUE (isColour (image, x, y, blue, 255)) << x << "," << y;

        for (int x : { 27, 30, 31, 34 })
            EXPECT_FALSE (isColour (image, x, y, blue, 1)) << x << "," << y;
    }
}

TEST_F (TwoLabelToggle, LabelsSwapColoursWithTheState)
{
    // Each rectangle covers one half of the 60-pixel toggle and leaves out the divider columns
    // 26–35, so the bars do not add to the blue counts.
    const juce::Rectangle<int> left (0, 0, 26, 30), right (36, 0, 24, 30);

    const auto off = renderToggle (lnf, toggle, 60, 30);
    EXPECT_GT (countPixels (off, green, left), 5);
    EXPECT_EQ (countPixels (off, blue, left, 1), 0);
    EXPECT_GT (countPixels (off, blue, right), 5);
    EXPECT_EQ (countPixels (off, green, right, 1), 0);

    // Turning the toggle on must swap the two label colours: left becomes blue and right becomes
    // green.
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = renderToggle (lnf, toggle, 60, 30);
    EXPECT_GT (countPixels (on, blue, left), 5);
    EXPECT_EQ (countPixels (on, green, left, 1), 0);
    EXPECT_GT (countPixels (on, green, right), 5);
    EXPECT_EQ (countPixels (on, blue, right, 1), 0);

    EXPECT_EQ (countPixels (on, red, 1), 0) << "the on colour slot is not used by this toggle";
}

TEST_F (TwoLabelToggle, LabelsAreCentredInTheirHalvesAtFourTenthsOfTheHeight)
{
    const auto image = renderToggle (lnf, toggle, 60, 30);
    // A threshold of 64 ignores faint anti-aliased edge pixels. Only the green label is measured,
    // which is "I" in the left half while the toggle is off.
    const auto label = boundsOf (image, green, 64);

    ASSERT_FALSE (label.isEmpty());
    // The left half runs from 0 to 30, so its centre is at x = 15. Four tenths of the 30-pixel
    // height is a 12-pixel font, which sets the upper limit on the glyph height.
    EXPECT_NEAR (label.getCentreX(), 15, 2);
    EXPECT_NEAR (label.getCentreY(), 15, 2);
    EXPECT_LE (label.getHeight(), 12);
    EXPECT_GE (label.getHeight(), 6);
}
}
