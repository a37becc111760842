/*
 * Tests StatusText, which turns a control's StatusHint from ControlTable, together with the
 * control's current state and the editor's view, into the text of the status line. The helpers
 * build ControlState and EditorView values directly, so hints are checked without a running
 * editor. hintOf finds a control's hint by the editor member pointer it is listed under. hintText
 * calls StatusText::hintFor and turns an empty result into a fixed text, so the case tables can
 * expect the absence of a hint as a string. Further tests pin the version text, the number of
 * hints, the number formats, captions and type names, the text layout for each editor size, and
 * reading state from real JUCE controls.
 */
#include "editor/ControlTable.h"
#include "editor/PluginEditor.h"
#include "presets/StatusText.h"

#include <gtest/gtest.h>

using E = Varnoktemp24AudioProcessorEditor;

namespace
{
    // An aggregate, so cases can write { value, minimum, maximum }, with the help text optional
    // and empty by default.
    struct Knob
    {
        double value, minimum, maximum;
        // Frequency and type knobs carry their shown text here, since their hints read the help
        // text.
        const char* help = "";
    };

    // Copies the knob into a ControlState; on keeps ControlState's default.
    StatusText::ControlState knob (Knob k)
    {
        StatusText::ControlState state;
        state.value = k.value;
        state.minimum = k.minimum;
        state.maximum = k.maximum;
        state.helpText = k.help;
        return state;
    }

    // Sets only on; value, range and help text keep ControlState's defaults.
    StatusText::ControlState toggle (bool on)
    {
        StatusText::ControlState state;
        state.on = on;
        return state;
    }

    // The three arguments fill EditorView's first three members in declaration order: mid/side
    // mode, hidden interface, then shown preset name.
    StatusText::EditorView view (bool midSide, bool hidden = false, const char* presetName = "1NIT")
    {
        return { midSide, hidden, presetName };
    }

    // hintText returns this when hintFor gives no value, so expected columns can name the absence
    // of a hint.
    constexpr const char* none = "(no hint)";

    /** The status-line entry of a control in the editor's control table. */
    template <typename Member>
    StatusHint hintOf (Member member)
    {
        // Returns the hint of the first row whose refersTo matches the member pointer.
        for (const auto& row : ControlTable::controls())
            if (row.refersTo (member))
                return row.hint;

        // ADD_FAILURE fails the test but lets it go on, so a control missing from the table yields
        // a default StatusHint.
        ADD_FAILURE() << "control not in the table";
        return {};
    }

    juce::String hintText (const StatusHint& hint, const StatusText::ControlState& state, const StatusText::EditorView& v)
    {
        const auto text = StatusText::hintFor (hint, state, v);
        return text.has_value() ? *text : juce::String (none);
    }
}

TEST (StatusText, HintsForControlsInAGivenState)
{
    // Each case pairs a hint taken from the control table with a state and a view; the expected
    // text is compared as a string, including the no-hint text.
    struct Case
    {
        StatusHint hint;
        StatusText::ControlState state;
        StatusText::EditorView view;
        juce::String expected;
    };

    // With the interface shown, mid/side mode renames the Left and Right hints to Mid and Side, as
    // in the filter Q, filter and delay cases.
    const auto lr = view (false);
    // Preset buttons put > or < before the view's preset name and still show it with the interface
    // hidden; frequency and type knobs print their help text after the title.
    const auto ms = view (true);

    // Percent hints truncate: 5.2 in 0.3..10 is 50.5% and shows 50%, and a buffer of 511.9 shows
    // 511 pts. Pan shows Center only at exactly 0; 0.0005 and -0.001 give no hint, while 0.0015
    // shows 0% Right. Width maps 1.0 to 0%, 2.0 to 100%, 0.5 to -50% and 0.0 to MONO. With the
    // interface hidden, the input, pan and hide hints still show, and the other controls checked
    // give no hint.
    const Case cases[] {
        // percent of range
        { hintOf (&E::inputSlider), knob ({ 1.0, 0.0, 2.0 }), lr, "Input Volume 50%" },
        { hintOf (&E::outputSlider), knob ({ 2.0, 0.0, 2.0 }), lr, "Output Volume 100%" },
        { hintOf (&E::feedbackSlider), knob ({ 0.333, 0.0, 1.0 }), lr, "Feedback 33%" },
        { hintOf (&E::midvolSlider), knob ({ 0.0, 0.0, 2.0 }), lr, "Mid Volume 0%" },
        { hintOf (&E::sidevolSlider), knob ({ 1.5, 0.0, 2.0 }), lr, "Side Volume 75%" },
        { hintOf (&E::delaymixSlider), knob ({ 1.0, 0.0, 1.0 }), lr, "Delay Mix 100%" },
        { hintOf (&E::lfqSlider), knob ({ 0.3, 0.3, 10.0 }), lr, "Left Filter Q 0%" },
        { hintOf (&E::rfqSlider), knob ({ 10.0, 0.3, 10.0 }), lr, "Right Filter Q 100%" },
        { hintOf (&E::lfqSlider), knob ({ 5.2, 0.3, 10.0 }), ms, "Mid Filter Q 50%" },
        { hintOf (&E::rfqSlider), knob ({ 0.3, 0.3, 10.0 }), ms, "Side Filter Q 0%" },
        { hintOf (&E::satmSlider), knob ({ 2.5, 0.0, 10.0 }), lr, "Mid Saturation / Distortion 25%" },
        { hintOf (&E::satSlider), knob ({ 10.0, 0.0, 10.0 }), lr, "Side Saturation / Distortion 100%" },

        // scope knobs and fixed texts
        { hintOf (&E::buffSlider), knob ({ 1024.0, 0.0, 4096.0 }), lr, "Buffer Size 1024 pts" },
        { hintOf (&E::buffSlider), knob ({ 511.9, 0.0, 4096.0 }), lr, "Buffer Size 511 pts" },
        { hintOf (&E::scaleSlider), knob ({ 0.16, 0.01, 1.0 }), lr, "Scope Size" },
        { hintOf (&E::colSlider), knob ({ 0.25, 0.0, 1.0 }), lr, "Scope Colour (RMB Colour Scheme)" },
        { hintOf (&E::thickSlider), knob ({ 2.0, 1.0, 5.0 }), lr, "Scope Thickness (RMB Rainbow Scope)" },
        { hintOf (&E::hideButton), toggle (false), lr, "Hide UI" },
        { hintOf (&E::resetButton), toggle (false), lr, "Reset State" },
        { hintOf (&E::saveButton), toggle (false), lr, "Save Preset" },
        { hintOf (&E::loadButton), toggle (false), lr, "Load Preset" },
        { hintOf (&E::fxvsButton), toggle (true), lr, "Toggle Scope Controls" },

        // on/off
        { hintOf (&E::dspButton), toggle (true), lr, "DSP OFF" },
        { hintOf (&E::dspButton), toggle (false), lr, "DSP ON" },
        { hintOf (&E::midsideButton), toggle (true), lr, "Mid/Side" },
        { hintOf (&E::midsideButton), toggle (false), lr, "Left/Right" },
        { hintOf (&E::lineEllipseButton), toggle (true), lr, "Scope Line Mode" },
        { hintOf (&E::lineEllipseButton), toggle (false), lr, "Scope Ellipse Mode" },
        { hintOf (&E::glowButton), toggle (true), lr, "Glow Off" },
        { hintOf (&E::glowButton), toggle (false), lr, "Glow On" },
        { hintOf (&E::passButton), toggle (true), lr, "Signal Pass Through OFF" },
        { hintOf (&E::passButton), toggle (false), lr, "Signal Pass Through ON" },
        { hintOf (&E::linkfButton), toggle (true), lr, "Link Filters = ON" },
        { hintOf (&E::linkfButton), toggle (false), lr, "Link Filters = OFF" },
        { hintOf (&E::linkdButton), toggle (true), lr, "Link Delay = ON" },
        { hintOf (&E::linkdButton), toggle (false), lr, "Link Delay = OFF" },

        // presets
        { hintOf (&E::nextPresetButton), toggle (false), view (false, false, "1NIT"), "> Preset: 1NIT" },
        { hintOf (&E::prevPresetButton), toggle (false), view (false, false, "Wide"), "< Preset: Wide" },
        { hintOf (&E::nextPresetButton), toggle (false), view (false, true, "INIT"), "> Preset: INIT" },

        // pan
        { hintOf (&E::panSlider), knob ({ 0.0, -1.0, 1.0 }), lr, "Pan = Center" },
        { hintOf (&E::panSlider), knob ({ 0.5, -1.0, 1.0 }), lr, "Pan = 50% Right" },
        { hintOf (&E::panSlider), knob ({ -0.25, -1.0, 1.0 }), lr, "Pan = 25% Left" },
        { hintOf (&E::panSlider), knob ({ 1.0, -1.0, 1.0 }), lr, "Pan = 100% Right" },
        { hintOf (&E::panSlider), knob ({ 0.0005, -1.0, 1.0 }), lr, none },
        { hintOf (&E::panSlider), knob ({ -0.001, -1.0, 1.0 }), lr, none },
        { hintOf (&E::panSlider), knob ({ 0.0015, -1.0, 1.0 }), lr, "Pan = 0% Right" },

        // width
        { hintOf (&E::widthSlider), knob ({ 0.0, 0.0, 2.0 }), lr, "Stereo Width MONO" },
        { hintOf (&E::widthSlider), knob ({ 1.0, 0.0, 2.0 }), lr, "Stereo Width 0%" },
        { hintOf (&E::widthSlider), knob ({ 2.0, 0.0, 2.0 }), lr, "Stereo Width 100%" },
        { hintOf (&E::widthSlider), knob ({ 0.5, 0.0, 2.0 }), lr, "Stereo Width -50%" },

        // delay times
        { hintOf (&E::delaysamSlider), knob ({ 12.5, 0.0, 250.0 }), ms, "Mid Delay Time 12.5 ms" },
        { hintOf (&E::delaysamrSlider), knob ({ 250.0, 0.0, 250.0 }), ms, "Side Delay Time 250 ms" },
        { hintOf (&E::delaysamSlider), knob ({ 0.0, 0.0, 250.0 }), lr, "Left Delay Time 0 ms" },
        { hintOf (&E::delaysamrSlider), knob ({ 3.27, 0.0, 250.0 }), lr, "Right Delay Time 3.27 ms" },

        // frequency knobs read their help text, which holds the integer frequency
        { hintOf (&E::leftphaseSlider), knob ({ 20000.0, 20.0, 20000.0, "20000" }), lr, "Left Filter 20000 hz" },
        { hintOf (&E::rightphaseSlider), knob ({ 440.0, 20.0, 20000.0, "440" }), lr, "Right Filter 440 hz" },
        { hintOf (&E::leftphaseSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), ms, "Mid Filter 700 hz" },
        { hintOf (&E::rightphaseSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), ms, "Side Filter 700 hz" },
        { hintOf (&E::leftphasehpSlider), knob ({ 20.0, 20.0, 20000.0, "20" }), ms, "Mid Filter 20 hz" },
        { hintOf (&E::rightphasehpSlider), knob ({ 20.0, 20.0, 20000.0, "20" }), lr, "Right Filter 20 hz" },
        { hintOf (&E::leftphaselpSlider), knob ({ 900.0, 20.0, 20000.0, "900" }), lr, "Left Filter 900 hz" },
        { hintOf (&E::rightphaselpSlider), knob ({ 900.0, 20.0, 20000.0, "900" }), lr, "Right Filter 900 hz" },
        { hintOf (&E::leftphasebpSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), lr, "Left Filter 700 hz" },
        { hintOf (&E::rightphasenotSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), lr, "Right Filter 700 hz" },
        // the choice for mid/side mode: these read like the all-pass and high-pass knobs
        { hintOf (&E::leftphaselpSlider), knob ({ 900.0, 20.0, 20000.0, "900" }), ms, "Mid Filter 900 hz" },
        { hintOf (&E::rightphaselpSlider), knob ({ 900.0, 20.0, 20000.0, "900" }), ms, "Side Filter 900 hz" },
        { hintOf (&E::leftphasenotSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), ms, "Mid Filter 700 hz" },
        { hintOf (&E::rightphasebpSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), ms, "Side Filter 700 hz" },

        // type knobs read their help text, which holds the type name
        { hintOf (&E::filterselSlider), knob ({ 3.0, 0.0, 4.0, "BAND PASS" }), lr, "Filter Type = BAND PASS" },
        { hintOf (&E::midselSlider), knob ({ 4.0, 0.0, 5.0, "CRUSH" }), lr, "Mid Distortion Type = CRUSH" },
        { hintOf (&E::sidselSlider), knob ({ 0.0, 0.0, 5.0, "SOFT" }), ms, "Side Distortion Type = SOFT" },

        // hidden interface: the first table still shows, the rest does not
        { hintOf (&E::inputSlider), knob ({ 1.0, 0.0, 2.0 }), view (false, true), "Input Volume 50%" },
        { hintOf (&E::panSlider), knob ({ 0.5, -1.0, 1.0 }), view (false, true), "Pan = 50% Right" },
        { hintOf (&E::hideButton), toggle (true), view (false, true), "Hide UI" },
        { hintOf (&E::widthSlider), knob ({ 1.0, 0.0, 2.0 }), view (false, true), none },
        { hintOf (&E::delaysamSlider), knob ({ 12.5, 0.0, 250.0 }), view (true, true), none },
        { hintOf (&E::leftphaseSlider), knob ({ 700.0, 20.0, 20000.0, "700" }), view (false, true), none },
        { hintOf (&E::lfqSlider), knob ({ 0.3, 0.3, 10.0 }), view (false, true), none },
        { hintOf (&E::filterselSlider), knob ({ 3.0, 0.0, 4.0, "BAND PASS" }), view (false, true), none },
        { hintOf (&E::linkdButton), toggle (true), view (false, true), none },
    };

    // The cases have no names, so a failure prints the hint text and the state's value to find the
    // row.
    for (const auto& c : cases)
        EXPECT_EQ (hintText (c.hint, c.state, c.view), c.expected)
            << "hint \"" << c.hint.text << "\", value " << c.state.value;
}

TEST (StatusText, VersionHintUsesTheBuildDate)
{
    // versionText joins v, CALVETRA_VERSION, -BUILT- and the date it is given; without an argument
    // it must equal the text for __DATE__, and the logo hint shows it even with the interface
    // hidden.
    EXPECT_EQ (StatusText::versionText ("Apr 18 2025"), "v" CALVETRA_VERSION " -BUILT- Apr 18 2025");
    EXPECT_EQ (StatusText::versionText(), StatusText::versionText (__DATE__));
    EXPECT_EQ (hintText (hintOf (&E::logoButton), {}, view (false, true)), StatusText::versionText());

    // Of the two hints checked, only the logo's is drawn in the version font.
    EXPECT_TRUE (StatusText::usesVersionFont (hintOf (&E::logoButton)));
    EXPECT_FALSE (StatusText::usesVersionFont (hintOf (&E::panSlider)));
}

TEST (StatusText, EveryControlHasOneHintAndTheFirstTableIsNeverHidden)
{
    // Rows whose hint kind is none have no status text and are not counted.
    int hints = 0;

    for (const auto& row : ControlTable::controls())
        if (row.hint.kind != StatusHint::Kind::none)
            ++hints;

    // The expected total is split, as the message says, into 31 knobs, 11 toggles and 4 image
    // buttons.
    EXPECT_EQ (hints, 31 + 11 + 4) << "every knob, toggle and image button";

    // These hints belong to the first table and must stay visible when the interface is hidden.
    for (const auto& hint : { hintOf (&E::feedbackSlider), hintOf (&E::buffSlider), hintOf (&E::hideButton),
                              hintOf (&E::nextPresetButton), hintOf (&E::panSlider), hintOf (&E::logoButton),
                              hintOf (&E::midvolSlider), hintOf (&E::resetButton) })
        EXPECT_FALSE (hint.hiddenWithInterface) << hint.text;

    // These hints are flagged to disappear with the interface, which matches the no-hint results
    // in the hidden-view cases.
    for (const auto& hint : { hintOf (&E::widthSlider), hintOf (&E::leftphaseSlider), hintOf (&E::rightphasenotSlider),
                              hintOf (&E::delaysamrSlider), hintOf (&E::rfqSlider), hintOf (&E::satmSlider),
                              hintOf (&E::sidselSlider), hintOf (&E::filterselSlider), hintOf (&E::linkdButton) })
        EXPECT_TRUE (hint.hiddenWithInterface) << hint.text;
}

TEST (StatusText, NumberFormats)
{
    struct Percent { double value, minimum, maximum; int expected; };
    // percentOfRange truncates (value - minimum) / (maximum - minimum) * 100: 0.16 in 0.01..1 is
    // 15.15 and gives 15, and -0.5 in -1..1 gives 25. A range of zero width and a NaN value both
    // give 0.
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
    // integerText truncates toward zero and clamps at the largest int, so 1.0e12 prints int's
    // maximum. delayTimeText rounds to at most three decimals and drops trailing zeros: 123.456789
    // gives 123.457 and 250.0 gives 250. colourSuffix always prints six decimals, and widthText
    // gives MONO below the range as well.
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
    // The first argument picks Mid/Side or Left/Right naming; the second picks the second knob of
    // the pair.
    EXPECT_EQ (StatusText::delayKnobTitle (true, false), "Mid Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (true, true), "Side Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (false, false), "Left Delay");
    EXPECT_EQ (StatusText::delayKnobTitle (false, true), "Right Delay");
    EXPECT_STREQ (StatusText::frequencySuffix, "hz");

    const char* saturation[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };
    const char* filters[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };

    // Each name is asked for at t + 0.7, so a fractional value maps down to the type index below
    // it.
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ (StatusText::saturationTypeName (t + 0.7).value_or ("?"), saturation[t]);

    for (int t = 0; t < 5; ++t)
        EXPECT_EQ (StatusText::filterTypeName (t).value_or ("?"), filters[t]);

    // Values below 0 or at or above the six types give no name, however large.
    for (double outside : { -1.0, 6.0, 1.0e12 })
        EXPECT_FALSE (StatusText::saturationTypeName (outside).has_value()) << outside;

    // The same holds for the five filter types, with -1.5, 5 and 99 refused.
    for (double outside : { -1.5, 5.0, 99.0 })
        EXPECT_FALSE (StatusText::filterTypeName (outside).has_value()) << outside;
}

TEST (StatusText, AreaAndFontHeights)
{
    struct Case { int w, h, areaHeight, status, version; };
    // The text area keeps the full width and the top-left origin. For example, 600x500 gives a
    // 492-high area with fonts of 19 and 11, 300x200 keeps the full 200 height, and 0x0 gives zero
    // for every value.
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
    // A real slider with range -1..1, set to 0.5 without notification and carrying help text 700.
    juce::Slider slider;
    slider.setRange (-1.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setHelpText ("700");

    // stateOf copies the slider's value, range and help text into a ControlState.
    const auto knobState = StatusText::stateOf (slider);
    EXPECT_DOUBLE_EQ (knobState.value, 0.5);
    EXPECT_DOUBLE_EQ (knobState.minimum, -1.0);
    EXPECT_DOUBLE_EQ (knobState.maximum, 1.0);
    EXPECT_EQ (knobState.helpText, "700");
    // The pan hint appends the slider's help text right after its own text, giving 50% Right
    // followed directly by 700.
    EXPECT_EQ (hintText (hintOf (&E::panSlider), knobState, view (false)), "Pan = 50% Right700");

    juce::ToggleButton button;
    button.setToggleState (true, juce::dontSendNotification);
    // stateOf of a toggle button reads its toggle state into on.
    EXPECT_TRUE (StatusText::stateOf (button).on);
    EXPECT_EQ (hintText (hintOf (&E::linkfButton), StatusText::stateOf (button), view (false)), "Link Filters = ON");
}
