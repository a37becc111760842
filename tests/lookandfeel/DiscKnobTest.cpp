/*
 * Checks the version-3 rotary slider: a ring in the background colour, a centred disc whose size
 * and colour follow the slider position, and the centre text and title in the text colour. The
 * fixture colours a varnokSlider and a plain juce::Slider the same way, so the tests that use the
 * plain slider see only the change of class. Tests call varnokLNFV3::discColour directly to get
 * the exact colour the disc should have at a given position.
 */
#include <gtest/gtest.h>

#include "RenderHelpers.h"
#include "lookandfeel/varnokLNFV3.h"
#include "lookandfeel/varnokSlider.h"

namespace
{
using namespace RenderHelpers;

struct DiscKnob : public ::testing::Test
{
    DiscKnob()
    {
        // The cast gives both elements the type juce::Slider*. Without it the initializer list
        // could not deduce one element type from a varnokSlider* and a juce::Slider*.
        for (auto* s : { static_cast<juce::Slider*> (&knob), &plainSlider })
        {
            s->setColour (juce::Slider::backgroundColourId, blue);
            s->setColour (juce::Slider::thumbColourId, red);
            s->setColour (juce::Slider::textBoxTextColourId, green);
        }
    }

    // Counts the matching pixels in one full-width row, which measures a horizontal chord of the
    // disc.
    int discPixelsInRow (const juce::Image& image, int y, juce::Colour colour) const
    {
        return countPixels (image, colour, { 0, y, image.getWidth(), 1 });
    }

    varnokLNFV3 lnf;
    varnokSlider knob;
    juce::Slider plainSlider;
};

TEST_F (DiscKnob, NoDiscAtOrBelowTwelvePercent)
{
    // The 80-pixel inner square leaves out the ring, so any pixel of the disc colour in it would
    // mean a disc was drawn at 12 % or below.
    for (float pos : { 0.0f, 0.05f, 0.12f })
    {
        const auto image = renderKnob (lnf, knob, 100, 100, pos);
        const auto disc = varnokLNFV3::discColour (pos, red);
        EXPECT_EQ (countPixels (image, disc, { 10, 10, 80, 80 }, 1), 0) << pos;
    }
}

TEST_F (DiscKnob, FullDiscIsEightyEightPixelsAcrossAndCentred)
{
    const auto image = renderKnob (lnf, knob, 100, 100, 1.0f);
    // A threshold of 128 keeps only pixels at least half covered, which matches the edge of the
    // ellipse.
    const auto bounds = boundsOf (image, red, 128);

    // Ellipse (6, 6, 88, 88): anti-aliased edges can land either side of the half-coverage line.
    EXPECT_NEAR (bounds.getX(), 6, 1);
    EXPECT_NEAR (bounds.getY(), 6, 1);
    EXPECT_NEAR (bounds.getWidth(), 88, 1);
    EXPECT_NEAR (bounds.getHeight(), 88, 1);
    EXPECT_NEAR (discPixelsInRow (image, 50, red), 88, 1);
}

TEST_F (DiscKnob, DiscGrowsWithThePosition)
{
    struct Case { float pos; double diameter; };
    // The cases fit a diameter of 100 × (pos − 0.12) pixels in this 100-pixel area: 0.25 gives 13,
    // 0.75 gives 63, and 1.0 gives the 88 of the full disc.
    const Case cases[] = { { 0.25f, 13.0 }, { 0.5f, 38.0 }, { 0.75f, 63.0 } };

    for (const auto& c : cases)
    {
        const auto image = renderKnob (lnf, knob, 100, 100, c.pos);
        EXPECT_NEAR (discPixelsInRow (image, 50, varnokLNFV3::discColour (c.pos, red)), c.diameter, 1.5) << c.pos;
    }
}

TEST_F (DiscKnob, DiscColourRunsFromWhiteThroughGreyToTheThumb)
{
    EXPECT_EQ (varnokLNFV3::discColour (0.0f, red), juce::Colour (0xffffffff));
    EXPECT_EQ (varnokLNFV3::discColour (0.5f, red), juce::Colour (0xff555555));
    EXPECT_EQ (varnokLNFV3::discColour (1.0f, red), red);

    const auto quarter = varnokLNFV3::discColour (0.25f, red);
    // The quarter-way red lies halfway between 255 and 0x55, so the colour moves in a straight
    // line from white to the grey over the first half.
    EXPECT_NEAR (quarter.getRed(), (255 + 0x55) / 2, 1);

    const auto image = renderKnob (lnf, knob, 100, 100, 0.5f);
    // At 0.5 the centre pixel must be the grey itself, so the drawn disc uses exactly the colour
    // that discColour returns.
    EXPECT_TRUE (isColour (image, 50, 50, juce::Colour (0xff555555)));
}

TEST_F (DiscKnob, RingIsFiveWideInsetByThree)
{
    // At position 0 no disc is drawn, so every blue pixel belongs to the ring.
    const auto image = renderKnob (lnf, knob, 100, 100, 0.0f);

    // Ellipse (3, 3, 94, 94) stroked 5 wide: at the top it covers y = 0.5 .. 5.5.
    for (int y = 1; y <= 4; ++y)
        EXPECT_TRUE (isColour (image, 50, y, blue)) << y;

    // The stroke ends at y = 5.5, so y = 7 must be clear. At the sides, x = 2 and x = 97 fall
    // inside the spans 0.5–5.5 and 94.5–99.5.
    EXPECT_FALSE (isColour (image, 50, 7, blue, 1));
    EXPECT_TRUE (isColour (image, 2, 50, blue));
    EXPECT_TRUE (isColour (image, 97, 50, blue));
}

TEST_F (DiscKnob, OtherSliderClassesPaintTheDiscInTheRingColour)
{
    const auto image = renderKnob (lnf, plainSlider, 100, 100, 1.0f);
    EXPECT_EQ (countPixels (image, red, 1), 0);
    // At position 1.0 the plain slider's disc and ring touch. Row 50 is then blue across almost
    // all of its 100 pixels and has no red at all.
    EXPECT_NEAR (discPixelsInRow (image, 50, blue), 100 - 2, 3) << "disc and ring both in the ring colour";
}

TEST_F (DiscKnob, CentreTextAndTitleInTheTextColour)
{
    // The centre text is made from the help text and the suffix, and the title is drawn
    // separately. Both must fall inside their own bands, with no green at the top edge or below y
    // = 62.
    knob.setHelpText ("HELP");
    knob.setTextValueSuffix ("%");
    knob.setTitle ("D Mix");
    const auto image = renderKnob (lnf, knob, 100, 100, 0.0f);

    // Both at height r / 3: the centre text around y = 50, the title at the top of the band that
    // starts at y = 100 - 80.
    EXPECT_GT (countPixels (image, green, { 10, 42, 80, 17 }), 10);
    EXPECT_GT (countPixels (image, green, { 10, 20, 80, 17 }), 10);
    EXPECT_EQ (countPixels (image, green, { 0, 0, 100, 18 }, 1), 0);
    EXPECT_EQ (countPixels (image, green, { 0, 62, 100, 38 }, 1), 0);
}

TEST_F (DiscKnob, TinyAndFlatAreasDrawNothingOutsideThemselves)
{
    // Calls drawRotarySlider directly on a 120-pixel image with areas of 4×4, 100×10 and 0×0. No
    // red may appear more than three pixels below the given height.
    for (auto [w, h] : { std::pair { 4, 4 }, std::pair { 100, 10 }, std::pair { 0, 0 } })
    {
        auto image = blankImage (120, 120);
        juce::Graphics g (image);
        lnf.drawRotarySlider (g, 0, 0, w, h, 1.0f, rotaryStart, rotaryEnd, knob);
        EXPECT_EQ (countPixels (image, red, { 0, h + 3, 120, 120 }, 1), 0) << w << "x" << h;
    }
}
}
