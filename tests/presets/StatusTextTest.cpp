#include "presets/StatusText.h"

#include <gtest/gtest.h>

using StatusText::Control;

namespace
{
    struct Knob
    {
        double value, minimum, maximum;
        const char* help = "";
    };

    StatusText::ControlState knob (Knob k)
    {
        StatusText::ControlState state;
        state.value = k.value;
        state.minimum = k.minimum;
        state.maximum = k.maximum;
        state.helpText = k.help;
        return state;
    }

    StatusText::ControlState toggle (bool on)
    {
        StatusText::ControlState state;
        state.on = on;
        return state;
    }

    StatusText::EditorView view (bool midSide, bool hidden = false, const char* presetName = "1NIT")
    {
        return { midSide, hidden, presetName };
    }

    constexpr const char* none = "(no hint)";

    juce::String hintText (Control control, const StatusText::ControlState& state, const StatusText::EditorView& v)
    {
        const auto hint = StatusText::hintFor (control, state, v);
        return hint.has_value() ? *hint : juce::String (none);
    }
}

TEST (StatusText, HintsForControlsInAGivenState)
{
    struct Case
    {
        Control control;
        StatusText::ControlState state;
        StatusText::EditorView view;
        juce::String expected;
    };

    const auto lr = view (false);
    const auto ms = view (true);

    const Case cases[] {
        // percent of range
        { Control::input,     knob ({ 1.0, 0.0, 2.0 }),   lr, "Input Volume 50%" },
        { Control::output,    knob ({ 2.0, 0.0, 2.0 }),   lr, "Output Volume 100%" },
        { Control::feedback,  knob ({ 0.333, 0.0, 1.0 }), lr, "Feedback 33%" },
        { Control::midvol,    knob ({ 0.0, 0.0, 2.0 }),   lr, "Mid Volume 0%" },
        { Control::sidevol,   knob ({ 1.5, 0.0, 2.0 }),   lr, "Side Volume 75%" },
        { Control::delaymix,  knob ({ 1.0, 0.0, 1.0 }),   lr, "Delay Mix 100%" },
        { Control::lfq,       knob ({ 0.3, 0.3, 10.0 }),  lr, "Left Filter Q 0%" },
        { Control::rfq,       knob ({ 10.0, 0.3, 10.0 }), lr, "Right Filter Q 100%" },
        { Control::lfq,       knob ({ 5.2, 0.3, 10.0 }), ms, "Mid Filter Q 50%" },
        { Control::rfq,       knob ({ 0.3, 0.3, 10.0 }),  ms, "Side Filter Q 0%" },
        { Control::satm,      knob ({ 2.5, 0.0, 10.0 }),  lr, "Mid Saturation / Distortion 25%" },
        { Control::sat,       knob ({ 10.0, 0.0, 10.0 }), lr, "Side Saturation / Distortion 100%" },

        // scope knobs and fixed texts
        { Control::buff,      knob ({ 1024.0, 0.0, 4096.0 }), lr, "Buffer Size 1024 pts" },
        { Control::buff,      knob ({ 511.9, 0.0, 4096.0 }),  lr, "Buffer Size 511 pts" },
        { Control::scale,     knob ({ 0.16, 0.01, 1.0 }),     lr, "Scope Size" },
        { Control::col,       knob ({ 0.25, 0.0, 1.0 }),      lr, "Scope Colour (RMB Colour Scheme)" },
        { Control::thick,     knob ({ 2.0, 1.0, 5.0 }),       lr, "Scope Thickness (RMB Rainbow Scope)" },
        { Control::hide,      toggle (false), lr, "Hide UI" },
        { Control::reset,     toggle (false), lr, "Reset State" },
        { Control::save,      toggle (false), lr, "Save Preset" },
        { Control::load,      toggle (false), lr, "Load Preset" },
        { Control::fxvs,      toggle (true),  lr, "Toggle Scope Controls" },

        // on/off
        { Control::dsp,         toggle (true),  lr, "DSP OFF" },
        { Control::dsp,         toggle (false), lr, "DSP ON" },
        { Control::midside,     toggle (true),  lr, "Mid/Side" },
        { Control::midside,     toggle (false), lr, "Left/Right" },
        { Control::lineEllipse, toggle (true),  lr, "Scope Line Mode" },
        { Control::lineEllipse, toggle (false), lr, "Scope Ellipse Mode" },
        { Control::glow,        toggle (true),  lr, "Glow Off" },
        { Control::glow,        toggle (false), lr, "Glow On" },
        { Control::pass,        toggle (true),  lr, "Signal Pass Through OFF" },
        { Control::pass,        toggle (false), lr, "Signal Pass Through ON" },
        { Control::linkf,       toggle (true),  lr, "Link Filters = ON" },
        { Control::linkf,       toggle (false), lr, "Link Filters = OFF" },
        { Control::linkd,       toggle (true),  lr, "Link Delay = ON" },
        { Control::linkd,       toggle (false), lr, "Link Delay = OFF" },

        // presets
        { Control::nextPreset, toggle (false), view (false, false, "1NIT"), "> Preset: 1NIT" },
        { Control::prevPreset, toggle (false), view (false, false, "Wide"), "< Preset: Wide" },
        { Control::nextPreset, toggle (false), view (false, true, "INIT"),  "> Preset: INIT" },

        // pan
        { Control::pan, knob ({ 0.0, -1.0, 1.0 }),     lr, "Pan = Center" },
        { Control::pan, knob ({ 0.5, -1.0, 1.0 }),     lr, "Pan = 50% Right" },
        { Control::pan, knob ({ -0.25, -1.0, 1.0 }),   lr, "Pan = 25% Left" },
        { Control::pan, knob ({ 1.0, -1.0, 1.0 }),     lr, "Pan = 100% Right" },
        { Control::pan, knob ({ 0.0005, -1.0, 1.0 }),  lr, none },
        { Control::pan, knob ({ -0.001, -1.0, 1.0 }),  lr, none },
        { Control::pan, knob ({ 0.0015, -1.0, 1.0 }),  lr, "Pan = 0% Right" },

        // width
        { Control::width, knob ({ 0.0, 0.0, 2.0 }), lr, "Stereo Width MONO" },
        { Control::width, knob ({ 1.0, 0.0, 2.0 }), lr, "Stereo Width 0%" },
        { Control::width, knob ({ 2.0, 0.0, 2.0 }), lr, "Stereo Width 100%" },
        { Control::width, knob ({ 0.5, 0.0, 2.0 }), lr, "Stereo Width -50%" },

        // delay times
        { Control::delaysam,  knob ({ 12.5, 0.0, 250.0 }),  ms, "Mid Delay Time 12.5 ms" },
        { Control::delaysamr, knob ({ 250.0, 0.0, 250.0 }), ms, "Side Delay Time 250 ms" },
        { Control::delaysam,  knob ({ 0.0, 0.0, 250.0 }),   lr, "Left Delay Time 0 ms" },
        { Control::delaysamr, knob ({ 3.27, 0.0, 250.0 }),  lr, "Right Delay Time 3.27 ms" },

        // frequency knobs read their help text, which holds the integer frequency
        { Control::leftphase,     knob ({ 20000.0, 20.0, 20000.0, "20000" }), lr, "Left Filter 20000 hz" },
        { Control::rightphase,    knob ({ 440.0, 20.0, 20000.0, "440" }),     lr, "Right Filter 440 hz" },
        { Control::leftphase,     knob ({ 700.0, 20.0, 20000.0, "700" }),     ms, "Mid Filter 700 hz" },
        { Control::rightphase,    knob ({ 700.0, 20.0, 20000.0, "700" }),     ms, "Side Filter 700 hz" },
        { Control::leftphasehp,   knob ({ 20.0, 20.0, 20000.0, "20" }),       ms, "Mid Filter 20 hz" },
        { Control::rightphasehp,  knob ({ 20.0, 20.0, 20000.0, "20" }),       lr, "Right Filter 20 hz" },
        { Control::leftphaselp,   knob ({ 900.0, 20.0, 20000.0, "900" }),     lr, "Left Filter 900 hz" },
        { Control::rightphaselp,  knob ({ 900.0, 20.0, 20000.0, "900" }),     lr, "Right Filter 900 hz" },
        { Control::leftphasebp,   knob ({ 700.0, 20.0, 20000.0, "700" }),     lr, "Left Filter 700 hz" },
        { Control::rightphasenot, knob ({ 700.0, 20.0, 20000.0, "700" }),     lr, "Right Filter 700 hz" },
        // the choice for mid/side mode: these read like the all-pass and high-pass knobs
        { Control::leftphaselp,   knob ({ 900.0, 20.0, 20000.0, "900" }),     ms, "Mid Filter 900 hz" },
        { Control::rightphaselp,  knob ({ 900.0, 20.0, 20000.0, "900" }),     ms, "Side Filter 900 hz" },
        { Control::leftphasenot,  knob ({ 700.0, 20.0, 20000.0, "700" }),     ms, "Mid Filter 700 hz" },
        { Control::rightphasebp,  knob ({ 700.0, 20.0, 20000.0, "700" }),     ms, "Side Filter 700 hz" },

        // type knobs read their help text, which holds the type name
        { Control::filtersel, knob ({ 3.0, 0.0, 4.0, "BAND PASS" }), lr, "Filter Type = BAND PASS" },
        { Control::midsel,    knob ({ 4.0, 0.0, 5.0, "CRUSH" }),     lr, "Mid Distortion Type = CRUSH" },
        { Control::sidsel,    knob ({ 0.0, 0.0, 5.0, "SOFT" }),      ms, "Side Distortion Type = SOFT" },

        // hidden interface: the first table still shows, the rest does not
        { Control::input,     knob ({ 1.0, 0.0, 2.0 }),  view (false, true), "Input Volume 50%" },
        { Control::pan,       knob ({ 0.5, -1.0, 1.0 }), view (false, true), "Pan = 50% Right" },
        { Control::hide,      toggle (true),             view (false, true), "Hide UI" },
        { Control::width,     knob ({ 1.0, 0.0, 2.0 }),  view (false, true), none },
        { Control::delaysam,  knob ({ 12.5, 0.0, 250.0 }), view (true, true), none },
        { Control::leftphase, knob ({ 700.0, 20.0, 20000.0, "700" }), view (false, true), none },
        { Control::lfq,       knob ({ 0.3, 0.3, 10.0 }), view (false, true), none },
        { Control::filtersel, knob ({ 3.0, 0.0, 4.0, "BAND PASS" }), view (false, true), none },
        { Control::linkd,     toggle (true),             view (false, true), none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hintText (c.control, c.state, c.view), c.expected)
            << "control " << (int) c.control << ", value " << c.state.value;
}

TEST (StatusText, VersionHintUsesTheBuildDate)
{
    EXPECT_EQ (StatusText::versionText ("Apr 18 2025"), "v1.0 -BUILT- Apr 18 2025");
    EXPECT_EQ (StatusText::versionText(), StatusText::versionText (__DATE__));
    EXPECT_EQ (hintText (Control::logo, {}, view (false, true)), StatusText::versionText());

    EXPECT_TRUE (StatusText::usesVersionFont (Control::logo));
    EXPECT_FALSE (StatusText::usesVersionFont (Control::pan));
}

TEST (StatusText, EveryControlInTheDrawOrderOnceAndTheFirstTableNeverHidden)
{
    std::set<Control> seen;

    for (auto control : StatusText::drawOrder)
        EXPECT_TRUE (seen.insert (control).second) << (int) control;

    EXPECT_EQ (seen.size(), (size_t) Control::linkd + 1);

    for (auto control : { Control::feedback, Control::buff, Control::hide, Control::nextPreset,
                          Control::pan, Control::logo })
        EXPECT_FALSE (StatusText::isHiddenWithInterface (control)) << (int) control;

    for (auto control : { Control::width, Control::leftphase, Control::delaysamr, Control::rfq,
                          Control::satm, Control::sidsel, Control::linkd })
        EXPECT_TRUE (StatusText::isHiddenWithInterface (control)) << (int) control;
}

TEST (StatusText, NumberFormats)
{
    struct Percent { double value, minimum, maximum; int expected; };
    const Percent percents[] {
        { 1.0, 0.0, 2.0, 50 }, { 0.3, 0.3, 10.0, 0 }, { 10.0, 0.3, 10.0, 100 },
        { 0.16, 0.01, 1.0, 15 }, { -0.5, -1.0, 1.0, 25 }, { 1.0, 1.0, 1.0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, 0 },
    };

    for (const auto& p : percents)
        EXPECT_EQ (StatusText::percentOfRange (p.value, p.minimum, p.maximum), p.expected)
            << p.value << " in " << p.minimum << ".." << p.maximum;

    EXPECT_EQ (StatusText::percentText (1.0, 0.0, 2.0), "50%");

    struct Formatted { juce::String actual, expected; };
    const Formatted texts[] {
        { StatusText::integerText (1024.0), "1024" },
        { StatusText::integerText (2.99), "2" },
        { StatusText::integerText (-2.99), "-2" },
        { StatusText::integerText (1.0e12), juce::String (std::numeric_limits<int>::max()) },
        { StatusText::delayTimeText (12.5), "12.5" },
        { StatusText::delayTimeText (250.0), "250" },
        { StatusText::delayTimeText (0.01), "0.01" },
        { StatusText::delayTimeText (123.456789), "123.457" },
        { StatusText::colourSuffix (0.25), "0.250000" },
        { StatusText::widthText (2.0, 0.0, 2.0), "Stereo Width 100%" },
        { StatusText::widthText (-0.1, 0.0, 2.0), "Stereo Width MONO" },
    };

    for (const auto& t : texts)
        EXPECT_EQ (t.actual, t.expected);
}

TEST (StatusText, CaptionsAndTypeNames)
{
    EXPECT_EQ (StatusText::lineEllipseButtonText (true), "L");
    EXPECT_EQ (StatusText::lineEllipseButtonText (false), "E");
    EXPECT_EQ (StatusText::delayKnobTitle (true, false), "Mid Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (true, true), "Side Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (false, false), "Left Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (false, true), "Right Delay");
    EXPECT_STREQ (StatusText::frequencySuffix, "hz");

    const char* saturation[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };
    const char* filters[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };

    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (StatusText::saturationTypeName (t + 0.7).value_or ("?"), saturation[t]);

    for (int t = 0; t < 5; ++t)
        EXPECT_EQ (StatusText::filterTypeName (t).value_or ("?"), filters[t]);

    for (double outside : { -1.0, 6.0, 1.0e12 })
        EXPECT_FALSE (StatusText::saturationTypeName (outside).has_value()) << outside;

    for (double outside : { -1.5, 5.0, 99.0 })
        EXPECT_FALSE (StatusText::filterTypeName (outside).has_value()) << outside;
}

TEST (StatusText, AreaAndFontHeights)
{
    struct Case { int w, h, areaHeight, status, version; };
    const Case cases[] {
        { 600, 500, 492, 19, 11 },
        { 400, 400, 328, 15, 9 },
        { 1000, 1000, 820, 38, 22 },
        { 300, 200, 200, 7, 4 },
        { 0, 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto layout = StatusText::layoutFor (c.w, c.h);
        EXPECT_EQ (layout.textArea, juce::Rectangle<int> (0, 0, c.w, c.areaHeight)) << c.w << "x" << c.h;
        EXPECT_EQ (layout.statusFontHeight, c.status) << c.w << "x" << c.h;
        EXPECT_EQ (layout.versionFontHeight, c.version) << c.w << "x" << c.h;
    }
}

TEST (StatusText, StateIsReadFromRealControls)
{
    juce::Slider slider;
    slider.setRange (-1.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setHelpText ("700");

    const auto knobState = StatusText::stateOf (slider);
    EXPECT_DOUBLE_EQ (knobState.value, 0.5);
    EXPECT_DOUBLE_EQ (knobState.minimum, -1.0);
    EXPECT_DOUBLE_EQ (knobState.maximum, 1.0);
    EXPECT_EQ (knobState.helpText, "700");
    EXPECT_EQ (hintText (Control::pan, knobState, view (false)), "Pan = 50% Right700");

    juce::ToggleButton button;
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (StatusText::stateOf (button).on);
    EXPECT_EQ (hintText (Control::linkf, StatusText::stateOf (button), view (false)), "Link Filters = ON");
}
