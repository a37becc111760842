/*
 * Checks the ColourSchemes table: the trace colour for each scheme and colour-knob value, how a
 * palette is filled for each scheme, how scheme numbers outside the table are rejected, the
 * starting palette, right-click stepping, and how knob and toggle roles map palette fields onto
 * JUCE colour ids. Tests that need a filled palette assert the result of fillPalette first,
 * because a false result leaves the palette as it was.
 */
#include <gtest/gtest.h>

#include "editor/ColourSchemes.h"

namespace
{
using ColourSchemes::Palette;

// Compares colours as 32-bit ARGB integers, so a failure message prints two numbers that can be
// told apart.
juce::uint32 argb (juce::Colour c) { return c.getARGB(); }

TEST (ColourSchemes, TraceColourFollowsTheColourKnobPerScheme)
{
    // Each case gives a scheme, the colour-knob value and the exact ARGB the trace must have. The
    // last case shows that a knob value of 1 gives the same hue as 0 in scheme 8.
    struct Case { int scheme; double col; juce::uint32 expected; };
    const Case cases[] = {
        { 1, 0.0, 0xffffffff },   // saturation 0: white
        { 1, 0.5, 0xff80ffff },   // hue one half, saturation one half
        { 2, 0.0, 0xff000000 },   // brightness 0: black
        { 3, 1.0, 0xffff0000 },   // hue 0, saturation 1: red
        { 3, 0.0, 0xffffffff },
        { 4, 0.5, 0xff80ffff },
        { 8, 1.0, 0xffff0000 },   // hue 1 wraps to 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (argb (ColourSchemes::traceColour (c.scheme, c.col)), c.expected)
            << "scheme " << c.scheme << " col " << c.col;
}

TEST (ColourSchemes, FillingTakesTheSchemeColumn)
{
    Palette p;
    // Scheme 4 is chosen with colour 0. Only the trace depends on the colour value, so these fixed
    // fields come straight from the scheme's column.
    ASSERT_TRUE (ColourSchemes::fillPalette (p, 4, 0.0));

    EXPECT_EQ (argb (p.backgroundColour), 0xff483d8bu);
    EXPECT_EQ (argb (p.primaryColour), 0xffe0ffffu);
    EXPECT_EQ (argb (p.scopeKnobColour), 0xffff8c00u);
    EXPECT_EQ (argb (p.knobColour), 0xffff1493u);
    EXPECT_EQ (argb (p.highlightColour), 0xffffffe0u);
    EXPECT_EQ (argb (p.titleColour), 0xfff08080u);

    // Filling the same palette again with scheme 2 must overwrite the earlier fields, not just the
    // ones that were still unset.
    ASSERT_TRUE (ColourSchemes::fillPalette (p, 2, 0.0));
    EXPECT_EQ (argb (p.backgroundColour), 0xfff5f5f5u);
    EXPECT_EQ (argb (p.toggleOffColour), 0xff00008bu);
    EXPECT_EQ (argb (p.versionColour), 0xffff69b4u);
    EXPECT_EQ (argb (p.delayOutlineColour), 0xffb22222u);
}

TEST (ColourSchemes, DarkGreyIsBlackBrightenedAndLabelsAreAlwaysOrange)
{
    // Builds the expected dark grey the same way, so the comparison stays exact and does not
    // depend on a hex value worked out by hand.
    const auto darkGrey = juce::Colours::black.brighter (0.14f);

    // Runs over every scheme in the table: each must be accepted, keep the same label colour,
    // store the same trace colour that traceColour gives for the knob value 0.25, and have opaque
    // background, primary and version colours.
    for (int scheme = ColourSchemes::firstScheme; scheme <= ColourSchemes::lastScheme; ++scheme)
    {
        Palette p;
        ASSERT_TRUE (ColourSchemes::fillPalette (p, scheme, 0.25));
        EXPECT_EQ (argb (p.labelColour), 0xffffa500u) << scheme;
        EXPECT_EQ (p.traceColour, ColourSchemes::traceColour (scheme, 0.25)) << scheme;
        EXPECT_TRUE (p.backgroundColour.isOpaque() && p.primaryColour.isOpaque() && p.versionColour.isOpaque());
    }

    Palette p;
    // The result is not checked here, because the loop above has already asserted that schemes 1
    // and 5 fill.
    ColourSchemes::fillPalette (p, 1, 0.0);
    EXPECT_EQ (p.backgroundColour, darkGrey);
    ColourSchemes::fillPalette (p, 5, 0.0);
    EXPECT_EQ (p.primaryColour, darkGrey);
    EXPECT_EQ (p.delayOutlineColour, darkGrey);
}

TEST (ColourSchemes, SchemeNumbersOutsideTheTableLeaveThePaletteAlone)
{
    // A copy of the starting palette serves as the reference. Each rejected number must return
    // false and leave the sampled fields exactly as they were, even with a non-zero colour value.
    auto p = ColourSchemes::startPalette();
    const auto before = p;

    for (int bad : { 0, 9, -1, 100 })
    {
        EXPECT_FALSE (ColourSchemes::fillPalette (p, bad, 0.7));
        EXPECT_EQ (p.backgroundColour, before.backgroundColour);
        EXPECT_EQ (p.traceColour, before.traceColour);
        EXPECT_EQ (p.versionColour, before.versionColour);
    }
}

TEST (ColourSchemes, StartPaletteIsSchemeOneWithWhiteTrace)
{
    const auto p = ColourSchemes::startPalette();
    // This matches the trace for scheme 1 at colour 0 in the first test, which ties the starting
    // palette to scheme 1.
    EXPECT_EQ (argb (p.traceColour), 0xffffffffu);
    EXPECT_EQ (argb (p.delayOutlineColour), 0xff9acd32u);
    EXPECT_EQ (argb (p.highlightColour), 0xff6495edu);
}

TEST (ColourSchemes, RightClickSteppingWrapsAfterEight)
{
    // Each pair maps a scheme to the one after it. Only the last scheme wraps back to the first.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 3, 4 }, { 7, 8 }, { 8, 1 } };

    for (const auto& [from, to] : cases)
        EXPECT_EQ (ColourSchemes::nextScheme (from), to);
}

TEST (ColourSchemes, KnobsGetTheirRolesColours)
{
    Palette p;
    // One palette serves all knob roles, so any difference between cases comes from the role
    // alone.
    ColourSchemes::fillPalette (p, 6, 0.3);

    // The background, thumb and highlight fields differ by role. Every role shares the track
    // colour and the value-text colour, which are checked below for each case.
    struct Case { ColourSchemes::KnobColours kind; juce::Colour background, thumb, highlight; };
    const Case cases[] = {
        { ColourSchemes::KnobColours::scopeSettings, p.primaryColour, p.scopeKnobColour, p.highlightColour },
        { ColourSchemes::KnobColours::colour,        p.primaryColour, p.traceColour,     p.traceColour },
        { ColourSchemes::KnobColours::width,         p.trackColour,   p.knobColour,      p.highlightColour },
        { ColourSchemes::KnobColours::delay,         p.primaryColour, p.knobColour,      p.highlightColour },
        { ColourSchemes::KnobColours::standard,      p.primaryColour, p.knobColour,      p.highlightColour },
    };

    for (const auto& c : cases)
    {
        juce::Slider knob;
        ColourSchemes::applyKnobColours (knob, c.kind, p);
        EXPECT_EQ (knob.findColour (juce::Slider::backgroundColourId), c.background);
        EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), c.thumb);
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxHighlightColourId), c.highlight);
        EXPECT_EQ (knob.findColour (juce::Slider::trackColourId), p.trackColour);
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), p.valueTextColour);
    }

    // These three roles set extra ids. Delay adds the rotary outline, standard must leave it
    // alone, and selector recolours the text box.
    juce::Slider delay, standard, selector;
    ColourSchemes::applyKnobColours (delay, ColourSchemes::KnobColours::delay, p);
    ColourSchemes::applyKnobColours (standard, ColourSchemes::KnobColours::standard, p);
    ColourSchemes::applyKnobColours (selector, ColourSchemes::KnobColours::selector, p);
    EXPECT_EQ (delay.findColour (juce::Slider::rotarySliderOutlineColourId), p.delayOutlineColour);
    // isColourSpecified shows that nothing was set. findColour cannot tell that apart, because it
    // would just return the default colour.
    EXPECT_FALSE (standard.isColourSpecified (juce::Slider::rotarySliderOutlineColourId));
    EXPECT_EQ (selector.findColour (juce::Slider::textBoxTextColourId), p.primaryColour);
    EXPECT_EQ (selector.findColour (juce::Slider::textBoxOutlineColourId), p.primaryColour);
    EXPECT_EQ (selector.findColour (juce::Slider::textBoxHighlightColourId), p.highlightColour);
}

TEST (ColourSchemes, TogglesGetTheirRolesColours)
{
    Palette p;
    ColourSchemes::fillPalette (p, 3, 0.0);

    // The link role swaps slots: the highlight goes into tick-disabled and toggle-off goes into
    // the text. Preset step puts the tick colour into all three slots.
    struct Case { ColourSchemes::ToggleColours kind; juce::Colour tickDisabled, tick, text; };
    const Case cases[] = {
        { ColourSchemes::ToggleColours::lineEllipse,   p.toggleOffColour, p.tickColour, p.valueTextColour },
        { ColourSchemes::ToggleColours::highlightText, p.toggleOffColour, p.tickColour, p.highlightColour },
        { ColourSchemes::ToggleColours::link,          p.highlightColour, p.tickColour, p.toggleOffColour },
        { ColourSchemes::ToggleColours::label,         p.toggleOffColour, p.tickColour, p.labelColour },
        { ColourSchemes::ToggleColours::presetStep,    p.tickColour,      p.tickColour, p.tickColour },
    };

    for (const auto& c : cases)
    {
        juce::ToggleButton toggle;
        ColourSchemes::applyToggleColours (toggle, c.kind, p);
        EXPECT_EQ (toggle.findColour (juce::ToggleButton::tickDisabledColourId), c.tickDisabled);
        EXPECT_EQ (toggle.findColour (juce::ToggleButton::tickColourId), c.tick);
        EXPECT_EQ (toggle.findColour (juce::ToggleButton::textColourId), c.text);
    }
}
}
