/*
 * Checks the version-4 rotary slider. It draws a small picture chosen by the slider's displayKind,
 * together with value, title and note texts. The same file checks its framed toggle. The IconKnob
 * fixture paints the first curve red through the track id, the second blue through the outline id,
 * and the texts green. Background and thumb are magenta, a colour that must never appear. Several
 * tests call IconPictures and varnokLNFV4::valueText directly and compare the numbers they return
 * with where pixels land. FramedToggle draws frame and text in the tick colour when off, and the
 * frame in the tick-disabled colour when on.
 */
#include <gtest/gtest.h>

#include "RenderHelpers.h"
#include "lookandfeel/IconPictures.h"
#include "lookandfeel/varnokLNFV4.h"
#include "lookandfeel/varnokSlider.h"

namespace
{
using namespace RenderHelpers;
using IconPictures::Kind;

// Every kind, and one value outside them.
const Kind everyKind[] { Kind::none, Kind::sine, Kind::clippedSine, Kind::lowPass, Kind::highPass,
                         Kind::widthCircles, Kind::delayWaves, Kind::bandPass, Kind::notch, Kind::allPass,
                         static_cast<Kind> (42) };

struct IconKnob : public ::testing::Test
{
    IconKnob()
    {
        knob.setColour (juce::Slider::trackColourId, red);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, blue);
        knob.setColour (juce::Slider::textBoxTextColourId, green);
        knob.setColour (juce::Slider::backgroundColourId, magenta);
        knob.setColour (juce::Slider::thumbColourId, magenta);
        knob.setRange (0.0, 1.0);
    }

    // Sets the kind on the shared knob before each render, so one fixture can draw every kind at
    // any square size.
    juce::Image render (Kind kind, float pos, int size = 100)
    {
        knob.displayKind = kind;
        return renderKnob (lnf, knob, size, size, pos);
    }

    /** First column, left to right, where the drawn curve is nearer the upper than the lower half. */
    static int firstColumnAbove (const juce::Image& image, juce::Colour colour, float cy)
    {
        // For each column it averages the rows of the matching pixels. It returns the first column
        // whose average lies above cy, or -1 if no column does.
        for (int x = 0; x < image.getWidth(); ++x)
        {
            double sum = 0.0;
            int count = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                if (isColour (image, x, y, colour))
                {
                    sum += y;
                    ++count;
                }

            if (count > 0 && sum / count < cy)
                return x;
        }

        return -1;
    }

    varnokLNFV4 lnf;
    varnokSlider knob;
};

// Positions 0 and 1 put the shelf centre at 15 and 90. The crossing is the first column whose
// lowest red pixel lies below row 50, and it must be about 2 pixels right of that centre.
TEST_F (IconKnob, LowPassStepFollowsTheKnobTwoPixelsRightOfItsCentre)
{
    // The curve falls from high to low at xc; find where it stops being high.
    for (auto [pos, centre] : { std::pair { 0.0f, 15.0f }, std::pair { 1.0f, 90.0f } })
    {
        const auto image = render (Kind::lowPass, pos);
        int crossing = -1;

        for (int x = 0; x < 100 && crossing < 0; ++x)
        {
            int lowest = -1;

            for (int y = 0; y < 100; ++y)
                if (isColour (image, x, y, red))
                    lowest = y;

            if (lowest > 50)
                crossing = x;
        }

        EXPECT_NEAR (crossing, centre + 2.0f, 2.0f) << "pos " << pos;
    }
}

TEST_F (IconKnob, HighPassRisesWhereLowPassFalls)
{
    const auto image = render (Kind::highPass, 0.5f);
    // At 0.5 the high-pass curve must first rise above the middle at the same shelf centre, plus
    // 2, where the low-pass curve drops.
    const auto xc = IconPictures::shelfCentre (100.0f, 0.5f) + 2.0f;
    EXPECT_NEAR (firstColumnAbove (image, red, 50.0f), xc, 2.0f);
}

TEST_F (IconKnob, CurveCentresRunAcrossTheKnob)
{
    // The shelf centre runs from 15 to 90 across a 100-pixel knob, and the peak centre from 15 to
    // about 81.67.
    EXPECT_FLOAT_EQ (IconPictures::shelfCentre (100.0f, 0.0f), 15.0f);
    EXPECT_FLOAT_EQ (IconPictures::shelfCentre (100.0f, 1.0f), 90.0f);
    EXPECT_NEAR (IconPictures::peakCentre (100.0f, 0.0f), 15.0f, 1.0e-4);
    EXPECT_NEAR (IconPictures::peakCentre (100.0f, 1.0f), 81.67f, 0.01);
}

TEST_F (IconKnob, BandPassPeakAndNotchDipSitAtTheirCentre)
{
    for (float pos : { 0.0f, 0.5f, 1.0f })
    {
        const auto xc = IconPictures::peakCentre (100.0f, pos);

        const auto peak = boundsOf (render (Kind::bandPass, pos), red);
        const auto dip = boundsOf (render (Kind::notch, pos), red);

        // Peak of 0.3 m above a base 0.15 m below the centre line: top near y = 35.
        EXPECT_NEAR (peak.getY(), 35, 2) << pos;
        EXPECT_NEAR (dip.getBottom(), 67, 2) << pos;

        const auto image = render (Kind::bandPass, pos);
        // Scans the topmost row of the peak for the first clearly red pixel, which must lie within
        // 3 pixels of peakCentre.
        int topX = -1;

        for (int x = 0; x < 100 && topX < 0; ++x)
            if (isColour (image, x, peak.getY(), red, 64))
                topX = x;

        EXPECT_NEAR (topX, xc, 3.0f) << pos;
    }
}

TEST_F (IconKnob, AllPassJumpsUpAtItsCentre)
{
    juce::Path a, b;
    // Builds both paths directly, without rendering. The all-pass path spans about 13 either side
    // of 50, and the second path stays empty.
    IconPictures::buildPaths (Kind::allPass, 100.0f, 50.0f, 0.5f, a, b);
    const auto bounds = a.getBounds();

    EXPECT_NEAR (bounds.getY(), 50.0f - 13.0f, 1.0f);
    EXPECT_NEAR (bounds.getBottom(), 50.0f + 13.0f, 1.0f);
    EXPECT_TRUE (b.getBounds().isEmpty());
}

TEST_F (IconKnob, OnlyTheDelayWavesShowTheSecondCurve)
{
    // everyKind also holds the value 42, which is none of the named kinds.
    for (auto kind : everyKind)
    {
        const auto image = render (kind, 0.5f);
        const auto secondCurve = countPixels (image, blue, 1);
        const auto label = (int) kind;

        if (kind == Kind::delayWaves)
            EXPECT_GT (secondCurve, 50) << label;
        else
            EXPECT_EQ (secondCurve, 0) << label;

        // Neither none nor 42 draws a picture. Every named kind does, in red.
        const bool hasPicture = kind != Kind::none && (int) kind != 42;
        EXPECT_EQ (countPixels (image, red) > 0, hasPicture) << label;
        EXPECT_EQ (countPixels (image, magenta, 1), 0) << label;
    }
}

TEST_F (IconKnob, DelayWavesSeparateWithThePosition)
{
    const auto together = render (Kind::delayWaves, 0.0f);
    // At position 0 both waves lie on the same line, and the red first wave covers almost all of
    // the blue.
    EXPECT_LT (countPixels (together, blue), 10) << "first wave drawn over the second";

    const auto apart = render (Kind::delayWaves, 1.0f);
    EXPECT_GT (countPixels (apart, blue), 100);
}

TEST_F (IconKnob, NoPathPictureBelowFiftyPixels)
{
    for (auto kind : { Kind::sine, Kind::clippedSine, Kind::lowPass, Kind::highPass, Kind::delayWaves,
                       Kind::bandPass, Kind::notch, Kind::allPass })
    {
        // 49 pixels is just below the limit, where lineWidth is 0 and no red appears. 50 pixels
        // must already draw.
        EXPECT_EQ (countPixels (render (kind, 0.5f, 49), red, 1), 0) << (int) kind;
        EXPECT_GT (countPixels (render (kind, 0.5f, 50), red), 0) << (int) kind;
    }

    EXPECT_EQ (IconPictures::lineWidth (49.0f), 0);
    EXPECT_EQ (IconPictures::lineWidth (100.0f), 2);

    // Circles are drawn at any size.
    knob.setRange (0.0, 2.0);
    knob.setValue (1.0, juce::dontSendNotification);
    EXPECT_GT (countPixels (render (Kind::widthCircles, 0.5f, 40), red, 1), 0);
}

TEST_F (IconKnob, WidthCirclesSpreadWithTheWidth)
{
    knob.setRange (0.0, 2.0);

    struct Case { double value; int spread; int circles; };
    // Spread: circles 0.3 w wide, offset by up to 0.05 w k on either side; k = 0 adds two more
    // circles on the middle one.
    const Case cases[] = { { 0.0, 30, 1 }, { 1.0, 60, 9 }, { 2.0, 90, 15 } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        // Turns the value into the proportion that render expects, in the same way the slider maps
        // its range.
        const auto pos = (float) knob.valueToProportionOfLength (c.value);
        const auto bounds = boundsOf (render (Kind::widthCircles, pos), red, 64);

        EXPECT_NEAR (bounds.getWidth(), c.spread, 2) << c.value;
        EXPECT_NEAR (bounds.getCentreX(), 50, 1) << c.value;
        EXPECT_NEAR (bounds.getHeight(), 30, 2) << c.value;
        // widthCircleOffsets must return 1, 9 and 15 offsets for the three widths.
        EXPECT_EQ (IconPictures::widthCircleOffsets (pos).size(), c.circles) << c.value;
    }
}

TEST_F (IconKnob, ValueTextsPerKind)
{
    struct Case
    {
        Kind kind;
        float pos;
        double value, min, max;
        const char* text;
    };
    // The width cases fit (value − 1) × 100 %, with 0 shown as Mono. A delay of 2.27 ms is shown
    // as about 440 hz, and 12.5 ms as milliseconds. 0.999 becomes 99%, not 100%. Kinds without a
    // rule show 30% for the proportion 0.3.
    const Case cases[] = {
        { Kind::widthCircles, 0.0f, 0.0, 0.0, 2.0, "Mono" },
        { Kind::widthCircles, 0.25f, 0.5, 0.0, 2.0, "-50 %" },
        { Kind::widthCircles, 1.0f, 2.0, 0.0, 2.0, "100 %" },
        { Kind::delayWaves, 0.1f, 2.27, 0.0, 50.0, "440 hz" },
        { Kind::delayWaves, 0.2f, 12.5, 0.0, 50.0, "12.5 ms" },
        { Kind::lowPass, 0.999f, 0.999, 0.0, 1.0, "99%" },
        { Kind::none, 0.3f, 300.0, 0.0, 1000.0, "30%" },
        { static_cast<Kind> (42), 0.3f, 300.0, 0.0, 1000.0, "30%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (varnokLNFV4::valueText (c.kind, c.pos, c.value, c.min, c.max), c.text) << (int) c.kind;
}

TEST_F (IconKnob, TitleAtTheBottomValueAtTheTopNoteAboveIt)
{
    knob.setRange (0.0, 50.0);
    // 2.27 ms shows "440 hz" with the note A4 above it. A 31 ms delay shows neither.
    knob.setValue (2.27, juce::dontSendNotification);
    knob.setTitle ("Left Delay");
    const auto image = render (Kind::delayWaves, 0.05f);

    // Texts at m / 8 = 12.5 inside the box inset by 15; the note at m / 12 inset by 5.
    EXPECT_GT (countPixels (image, green, { 0, 73, 100, 13 }), 10);   // title
    EXPECT_GT (countPixels (image, green, { 0, 15, 100, 13 }), 10);   // "440 hz"
    EXPECT_GT (countPixels (image, green, { 0, 5, 100, 9 }), 5);      // "A4"
    EXPECT_EQ (countPixels (image, green, { 0, 0, 100, 4 }, 1), 0);
    EXPECT_EQ (countPixels (image, green, { 0, 88, 100, 12 }, 1), 0);

    // Longer delays have no note.
    knob.setValue (31.0, juce::dontSendNotification);
    const auto noNote = render (Kind::delayWaves, 0.62f);
    EXPECT_EQ (countPixels (noNote, green, { 0, 0, 100, 14 }, 1), 0);
}

TEST_F (IconKnob, SlidersOfOtherClassesGetTheTextsButNoPicture)
{
    // A plain juce::Slider uses the same texts but has no displayKind, so no red picture is drawn.
    juce::Slider plain;
    plain.setColour (juce::Slider::trackColourId, red);
    plain.setColour (juce::Slider::textBoxTextColourId, green);
    const auto image = renderKnob (lnf, plain, 100, 100, 0.5f);
    EXPECT_EQ (countPixels (image, red, 1), 0);
    EXPECT_GT (countPixels (image, green), 10);
}

struct FramedToggle : public ::testing::Test
{
    FramedToggle()
    {
        toggle.setButtonText ("E");
        // Red, blue and green go to tick-disabled, tick and text, so each state shows which slot
        // it uses.
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, red);
        toggle.setColour (juce::ToggleButton::tickColourId, blue);
        toggle.setColour (juce::ToggleButton::textColourId, green);
    }

    varnokLNFV4 lnf;
    juce::ToggleButton toggle;
};

TEST_F (FramedToggle, FrameIsTheRoundedRectangleInsetByTwo)
{
    const auto image = renderToggle (lnf, toggle, 40, 20);

    // A one-pixel line centred on (2, 2, 36, 16) half covers the pixels either side of it.
    EXPECT_EQ (boundsOf (image, blue, 64), juce::Rectangle<int> (1, 1, 38, 18));
    EXPECT_TRUE (isColour (image, 20, 1, blue, 64));
    EXPECT_TRUE (isColour (image, 20, 2, blue, 64));
    EXPECT_FALSE (isColour (image, 20, 4, blue, 1));

    // Corner size 4 rounds the corners off.
    EXPECT_FALSE (isColour (image, 1, 1, blue, 64));
    EXPECT_FALSE (isColour (image, 2, 2, blue, 64));
}

TEST_F (FramedToggle, TextIsAFifthOfTheWidthAndCentred)
{
    // A fifth of the 40-pixel width is 8, which is the upper limit on the height of "E".
    const auto text = boundsOf (renderToggle (lnf, toggle, 40, 20), green, 64);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_LE (text.getHeight(), 8);
    EXPECT_GE (text.getHeight(), 4);
    EXPECT_NEAR (text.getCentreX(), 20, 2);
    EXPECT_NEAR (text.getCentreY(), 10, 2);
}

TEST_F (FramedToggle, OnStateDrawsFrameAndTextInTheOnColour)
{
    // When on, neither blue nor green may appear. The frame must take the same rounded rectangle
    // in red.
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto image = renderToggle (lnf, toggle, 40, 20);
    EXPECT_EQ (countPixels (image, blue, 1), 0);
    EXPECT_EQ (countPixels (image, green, 1), 0);
    EXPECT_EQ (boundsOf (image, red, 64), juce::Rectangle<int> (1, 1, 38, 18));
}
}
