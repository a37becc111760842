/*
 * Checks that the editor's colour scheme reaches the palette, the scope and the controls, using
 * the EditorFixture helpers that set parameters and open an editor. applyColourScheme is where the
 * palette is rebuilt and where the right-click latches on the colour and thickness knobs are
 * consumed: one advances the scheme, the other toggles the scope's rainbow mode. Host changes to
 * the scheme parameter show only after the next applyColourScheme call, while a latch-driven step
 * shows in the same call.
 */
#include "EditorFixture.h"

namespace
{
    // One scheme number and colour-knob position paired with the trace colour they should produce,
    // as ARGB.
    struct TraceCase
    {
        int scheme;
        float col;
        juce::uint32 expectedTrace;
    };

    const TraceCase traceCases[] {
        { 1, 0.0f, 0xffffffff },   // saturation 0: white
        { 1, 0.5f, 0xff80ffff },   // hue one half, saturation one half
        { 2, 0.0f, 0xff000000 },   // brightness 0: black
        { 3, 1.0f, 0xffff0000 },   // hue 0, saturation 1: red
    };
}

TEST_F (EditorTest, TraceColourFollowsSchemeAndColourKnob)
{
    for (const auto& c : traceCases)
    {
        setParameter (ParamID::scheme, (float) c.scheme);
        setParameter (ParamID::col, c.col);
        // The editor is opened after both parameters are set, so its palette starts from them.
        auto& e = openEditor();
        const auto label = "scheme " + juce::String (c.scheme) + ", col " + juce::String (c.col);

        EXPECT_EQ (e.palette.traceColour.getARGB(), c.expectedTrace) << label;
        // The trace colour has to match in the palette, the scope and both colour slots of the
        // colour knob.
        EXPECT_EQ (e.scope.colour.getARGB(), c.expectedTrace) << label;
        EXPECT_EQ (e.colSlider.findColour (juce::Slider::thumbColourId).getARGB(), c.expectedTrace) << label;
        EXPECT_EQ (e.colSlider.findColour (juce::Slider::textBoxHighlightColourId).getARGB(), c.expectedTrace) << label;
    }
}

TEST_F (EditorTest, PaletteReachesTheControls)
{
    setParameter (ParamID::scheme, 4.0f);
    auto& e = openEditor();
    const auto& p = e.palette;

    EXPECT_EQ (p.backgroundColour.getARGB(), 0xff483d8bu);
    EXPECT_EQ (p.knobColour.getARGB(), 0xffff1493u);
    EXPECT_EQ (p.labelColour.getARGB(), 0xffffa500u);

    // One sample colour slot from each kind of control, each paired with the palette entry it
    // should show.
    const struct { juce::Component* control; int colourId; juce::Colour expected; const char* what; } rows[] {
        { &e.widthSlider,     juce::Slider::backgroundColourId,           p.trackColour,        "width background" },
        { &e.buffSlider,      juce::Slider::thumbColourId,                p.scopeKnobColour,    "PTS thumb" },
        { &e.panSlider,       juce::Slider::thumbColourId,                p.knobColour,         "pan thumb" },
        { &e.delaysamSlider,  juce::Slider::rotarySliderOutlineColourId,  p.delayOutlineColour, "delay outline" },
        { &e.filterselSlider, juce::Slider::textBoxOutlineColourId,       p.primaryColour,      "selector title" },
        { &e.linkfButton,     juce::ToggleButton::tickDisabledColourId,   p.highlightColour,    "link on colour" },
        { &e.hideButton,      juce::ToggleButton::textColourId,           p.labelColour,        "hide text" },
        { &e.nextPresetButton,juce::ToggleButton::textColourId,           p.tickColour,         "> text" },
    };

    for (const auto& r : rows)
        EXPECT_EQ (r.control->findColour (r.colourId), r.expected) << r.what;
}

TEST_F (EditorTest, SchemeOutsideItsRangeLeavesThePalette)
{
    auto& e = openEditor();
    const auto before = e.palette.backgroundColour;

    // The parameter itself cannot leave 1..8; the palette rule is checked where it lives.
    ColourSchemes::Palette untouched = e.palette;
    // fillPalette rejects scheme 9 by returning false and leaves the palette it was given
    // unchanged.
    EXPECT_FALSE (ColourSchemes::fillPalette (untouched, 9, 0.5));
    EXPECT_EQ (untouched.backgroundColour, before);
}

TEST_F (EditorTest, RightClickOnColourKnobAdvancesTheScheme)
{
    // Stepping from 8 wraps to 1; the other steps advance by one.
    const std::pair<int, int> steps[] { { 8, 1 }, { 3, 4 }, { 1, 2 } };

    for (auto [from, to] : steps)
    {
        setParameter (ParamID::scheme, (float) from);
        auto& e = openEditor();

        // Simulates a right-click by setting the latch directly; applyColourScheme consumes it.
        e.colSlider.rightClickPending = true;
        e.applyColourScheme();

        EXPECT_FALSE (e.colSlider.rightClickPending) << from;
        EXPECT_FLOAT_EQ (parameterValue (ParamID::scheme), (float) to) << from;

        // The new scheme shows at once, not at the next call.
        ColourSchemes::Palette expected;
        // The palette expected for the new scheme at the knob's current position, built the same
        // way the editor builds it.
        ColourSchemes::fillPalette (expected, to, e.colSlider.getValue());
        EXPECT_EQ (e.palette.backgroundColour, expected.backgroundColour) << from;

        e.applyColourScheme();
        EXPECT_FLOAT_EQ (parameterValue (ParamID::scheme), (float) to) << "a consumed latch does not step again";
    }
}

TEST_F (EditorTest, RightClickOnThicknessKnobTogglesRainbow)
{
    auto& e = openEditor();
    ASSERT_FALSE (e.scope.rainbow);

    for (bool expected : { true, false, true })
    {
        e.thickSlider.rightClickPending = true;
        e.applyColourScheme();
        // Each consumed latch flips rainbow once: on, off, then on again.
        EXPECT_EQ (e.scope.rainbow, expected);
        EXPECT_FALSE (e.thickSlider.rightClickPending);
    }

    e.applyColourScheme();
    EXPECT_TRUE (e.scope.rainbow) << "no latch, no change";
}

TEST_F (EditorTest, HostSchemeChangeWaitsForTheNextRecolour)
{
    auto& e = openEditor();
    const auto before = e.palette.backgroundColour;

    setParameter (ParamID::scheme, 2.0f);
    // Changing the parameter alone leaves the palette as it was.
    EXPECT_EQ (e.palette.backgroundColour, before);

    e.applyColourScheme();
    EXPECT_EQ (e.palette.backgroundColour.getARGB(), 0xfff5f5f5u);
}

TEST_F (EditorTest, SnapshotShowsBackgroundAndTitleOverlay)
{
    setParameter (ParamID::scheme, 1.0f);
    auto& e = openEditor();

    // The lettering sits in the top-centre band; count pixels that are not background there.
    const auto titleBand = juce::Rectangle<int> (110, 10, 180, 28);
    const auto countTitlePixels = [&]
    {
        const auto image = e.createComponentSnapshot (e.getLocalBounds());
        int count = 0;

        for (int y = titleBand.getY(); y < titleBand.getBottom(); ++y)
            for (int x = titleBand.getX(); x < titleBand.getRight(); ++x)
                if (image.getPixelAt (x, y).getARGB() != e.palette.backgroundColour.getARGB())
                    ++count;

        // Also returns the centre pixel, which lies in the scope area.
        return std::make_pair (count, image.getPixelAt (200, 200));
    };

    const auto [withTitle, centre] = countTitlePixels();
    EXPECT_GT (withTitle, 100);
    EXPECT_EQ (centre, e.palette.backgroundColour) << "an empty scope shows the background";

    // Sending the notification lets the button's handler run, and with it the title is no longer
    // drawn.
    e.hideButton.setToggleState (true, juce::sendNotification);
    const auto [hiddenTitle, ignored] = countTitlePixels();
    EXPECT_EQ (hiddenTitle, 0);
}
