/*
 * Drives the open editor through parameter changes and simulated clicks, then checks what it
 * shows: the visible filter knob pair for each filter type and hide state, the names the type
 * knobs display, the scope settings, the two bottom-row pages, the posted return to the scope page
 * after hiding, the reset button and the logo restarting the demo clip. Parameters are set through
 * the fixture, which notifies the host value, and the tests read visibility, help text and scope
 * fields directly. Some effects land only after runMessageLoop, so several tests check the state
 * both before and after a loop turn.
 */
#include "EditorFixture.h"

namespace
{
    using E = Varnoktemp24AudioProcessorEditor;

    // Lists the ten filter knobs as left/right pairs in filter-type order (all pass, low, high,
    // band, notch), so the knob at index i belongs to type i / 2; typeOfFilterKnob depends on this
    // order.
    std::vector<varnokSlider*> filterKnobs (E& e)
    {
        return { &e.leftphaseSlider, &e.rightphaseSlider, &e.leftphaselpSlider, &e.rightphaselpSlider,
                 &e.leftphasehpSlider, &e.rightphasehpSlider, &e.leftphasebpSlider, &e.rightphasebpSlider,
                 &e.leftphasenotSlider, &e.rightphasenotSlider };
    }

    // Index of the filter type whose pair a knob of filterKnobs belongs to.
    int typeOfFilterKnob (size_t index) { return (int) index / 2; }

    // Stands in for a mouse click without a mouse event: a toggling button flips its state with a
    // synchronous notification so its listeners see the change at once, and any other button runs
    // its onClick directly.
    void click (juce::Button& b)
    {
        // What a mouse click does: toggle when the button toggles, then the click action.
        if (b.getClickingTogglesState())
            b.setToggleState (! b.getToggleState(), juce::sendNotificationSync);
        else if (b.onClick != nullptr)
            b.onClick();
    }
}

// For both hide states and each filter type, checks the filter knob's name and that only the
// selected type's pair is visible, with no pair visible while the interface is hidden.
TEST_F (EditorTest, FilterTypeShowsOnlyItsPairUnlessHidden)
{
    // Indexed by filter type, 0 to 4.
    const char* const names[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };

    for (bool hidden : { false, true })
    {
        // Stored before the editor opens, so each pass builds a fresh editor from that state; the
        // loop turn lets any work posted while opening land first.
        setParameter (ParamID::hide, hidden ? 1.0f : 0.0f);
        setParameter (ParamID::filtersel, 0.0f);
        auto& e = openEditor();
        runMessageLoop();

        // The shuffled order makes each step leave a different previous type, so a pair that an
        // earlier type left visible would be caught.
        for (int type : { 2, 3, 1, 4, 0 })
        {
            setParameter (ParamID::filtersel, (float) type);
            EXPECT_EQ (e.filterselSlider.getHelpText(), names[type]) << "type " << type << ", hidden " << hidden;

            const auto knobs = filterKnobs (e);

            // Example: type 3 (band pass) must show indices 6 and 7, since 6 / 2 = 7 / 2 = 3; with
            // hide set, every index must be invisible.
            for (size_t i = 0; i < knobs.size(); ++i)
                EXPECT_EQ (knobs[i]->isVisible(), ! hidden && typeOfFilterKnob (i) == type)
                    << knobs[i]->getComponentID() << ", type " << type << ", hidden " << hidden;
        }
    }
}

// Steps both saturation-type knobs through all six types in opposite directions, so both names
// change on every step; type 5 gives SHAPER on mid and SOFT on side.
TEST_F (EditorTest, TypeKnobsNameTheirChoice)
{
    auto& e = openEditor();
    const char* const saturationNames[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };

    for (int type = 5; type >= 0; --type)
    {
        setParameter (ParamID::midsel, (float) type);
        setParameter (ParamID::sidsel, (float) (5 - type));
        EXPECT_EQ (e.midselSlider.getHelpText(), saturationNames[type]);
        EXPECT_EQ (e.sidselSlider.getHelpText(), saturationNames[5 - type]);
    }

    // A value outside the names leaves the last name in place (the parameter cannot go
    // there, so a knob of its own stands in).
    varnokSlider wide;
    wide.setRange (0.0, 10.0, 1.0);
    wide.setHelpText ("POLY");
    // 7 lies past the six names (0 to 5), so showSaturationTypeName must leave the existing help
    // text POLY as it was.
    wide.setValue (7.0, juce::dontSendNotification);
    e.showSaturationTypeName (wide);
    EXPECT_EQ (wide.getHelpText(), "POLY");
}

// The scope's fields are read right after each setParameter with no loop turn, so these parameter
// changes must reach the scope synchronously.
TEST_F (EditorTest, ScopeKnobsAndTogglesSetTheScope)
{
    auto& e = openEditor();

    setParameter (ParamID::buff, 300.0f);
    EXPECT_EQ (e.scope.getRingLength(), 300);
    // A buff of 0 does not empty the ring; its length stays at the last value, 300.
    setParameter (ParamID::buff, 0.0f);
    EXPECT_EQ (e.scope.getRingLength(), 300) << "a ring never becomes empty";

    setParameter (ParamID::scale, 0.75f);
    EXPECT_FLOAT_EQ (e.scope.scale, 0.75f);
    setParameter (ParamID::thick, 4.5f);
    EXPECT_FLOAT_EQ (e.scope.thickness, 4.5f);

    // Each toggle is checked on and then off, so a listener that only sets and never clears fails;
    // button drives lineMode and glow drives plainTrace.
    for (bool on : { true, false })
    {
        setParameter (ParamID::button, on ? 1.0f : 0.0f);
        EXPECT_EQ (e.scope.lineMode, on);
        setParameter (ParamID::glow, on ? 1.0f : 0.0f);
        EXPECT_EQ (e.scope.plainTrace, on);
    }
}

// The fxvs button swaps the scope page for the effects page and writes the fxvs parameter;
// controls outside both pages stay visible.
TEST_F (EditorTest, PageSwitchSwapsTheBottomRow)
{
    auto& e = openEditor();
    ASSERT_FALSE (e.fxvsButton.getToggleState());

    // Starting from off, as asserted above, the first click sets fxvs to 1 and the second sets it
    // back to 0.
    click (e.fxvsButton);
    EXPECT_FLOAT_EQ (parameterValue (ParamID::fxvs), 1.0f);
    EXPECT_TRUE (e.feedbackSlider.isVisible());
    EXPECT_TRUE (e.midsideButton.isVisible());
    EXPECT_FALSE (e.buffSlider.isVisible());
    EXPECT_FALSE (e.resetButton.isVisible());

    click (e.fxvsButton);
    EXPECT_FLOAT_EQ (parameterValue (ParamID::fxvs), 0.0f);
    EXPECT_FALSE (e.feedbackSlider.isVisible());
    EXPECT_TRUE (e.glowButton.isVisible());

    // Nothing outside the two pages changes.
    EXPECT_TRUE (e.widthSlider.isVisible());
    EXPECT_TRUE (e.saveButton.isVisible());
}

// Hiding on the effects page hides the main group at once but only posts the switch back to the
// scope page, so the state is checked before and after a loop turn.
TEST_F (EditorTest, HidingFromTheEffectsPageReturnsToTheScopePageLater)
{
    // Band pass is selected so that its pair is the one expected to reappear after unhiding.
    setParameter (ParamID::filtersel, 3.0f);
    auto& e = openEditor();
    click (e.fxvsButton);
    ASSERT_TRUE (e.inputSlider.isVisible());

    // Save and load stay visible while the rest of the group is hidden.
    click (e.hideButton);
    EXPECT_TRUE (e.fxvsButton.getToggleState()) << "the way back is posted, not taken at once";
    EXPECT_FALSE (e.widthSlider.isVisible());
    EXPECT_FALSE (e.leftMeter.isVisible());
    EXPECT_FALSE (e.leftphasebpSlider.isVisible());
    EXPECT_TRUE (e.saveButton.isVisible());
    EXPECT_TRUE (e.loadButton.isVisible());

    // After the posted switch, the button and the fxvs parameter both read off and the scope page
    // is back.
    runMessageLoop();
    EXPECT_FALSE (e.fxvsButton.getToggleState());
    EXPECT_FLOAT_EQ (parameterValue (ParamID::fxvs), 0.0f);
    EXPECT_FALSE (e.inputSlider.isVisible());
    EXPECT_TRUE (e.buffSlider.isVisible());

    // Unhiding restores the main group and only the selected band-pass pair; the all-pass pair
    // stays hidden.
    click (e.hideButton);
    EXPECT_TRUE (e.widthSlider.isVisible());
    EXPECT_TRUE (e.sideMeter.isVisible());
    EXPECT_TRUE (e.leftphasebpSlider.isVisible());
    EXPECT_TRUE (e.rightphasebpSlider.isVisible());
    EXPECT_FALSE (e.leftphaseSlider.isVisible());
}

TEST_F (EditorTest, PostedPageSwitchDoesNotTurnTheEffectsPageBackOn)
{
    // A preset that hides the interface on the scope page, loaded while the effects page is
    // shown: "hide" arrives before "fxvs", so the way back is posted while the page is still on.
    auto& e = openEditor();
    click (e.fxvsButton);

    setParameter (ParamID::hide, 1.0f);
    setParameter (ParamID::fxvs, 0.0f);
    // After the loop, the posted switch and the stored fxvs of 0 agree; the posted click must not
    // flip the page back on.
    runMessageLoop();

    EXPECT_FALSE (e.fxvsButton.getToggleState());
    EXPECT_FLOAT_EQ (parameterValue (ParamID::fxvs), 0.0f);
    EXPECT_TRUE (e.buffSlider.isVisible());
    EXPECT_FALSE (e.inputSlider.isVisible());
}

// Reset returns every parameter to its default except scheme, hide, fxvs and hpfilq, and also
// resets the preset name and the scope's rainbow flag.
TEST_F (EditorTest, ResetRestoresDefaultsExceptSchemeHidePageAndHiddenQ)
{
    auto& e = openEditor();

    // Move every parameter off its default.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Sends each parameter to the normalised end farther from its default (a default below 0.5
        // goes to 1, any other to 0), so every value differs from its default afterwards.
        const auto target = ranged->getDefaultValue() < 0.5f ? 1.0f : 0.0f;
        ranged->setValueNotifyingHost (target);
    }

    runMessageLoop();
    e.scope.rainbow = true;
    e.presetName = "Wide";
    const auto keptScheme = parameterValue (ParamID::scheme);

    e.resetButton.onClick();

    // Toggles follow at once, knobs one message-loop turn later.
    EXPECT_FLOAT_EQ (parameterValue (ParamID::pass), 1.0f);
    // pass and glow default to on and dspbutton to off, so each of these values differs from what
    // the sweep left.
    EXPECT_FLOAT_EQ (parameterValue (ParamID::glow), 1.0f);
    EXPECT_FLOAT_EQ (parameterValue (ParamID::dspbutton), 0.0f);
    EXPECT_EQ (e.presetName, "INIT");
    EXPECT_FALSE (e.scope.rainbow);

    runMessageLoop();

    const juce::StringArray kept { ParamID::scheme, ParamID::hide, ParamID::fxvs, ParamID::hpfilq };

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto id = ranged->getParameterID();

        // The kept four must still differ from their defaults, as the sweep left them; every other
        // parameter must match its default within rounding.
        if (kept.contains (id))
            EXPECT_NE (ranged->getValue(), ranged->getDefaultValue()) << id << " is not reset";
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f) << id;
    }

    EXPECT_FLOAT_EQ (parameterValue (ParamID::scheme), keptScheme);
    // A 1024-point ring and the default type names show that the restored knob values reached the
    // scope and the help texts.
    EXPECT_EQ (e.scope.getRingLength(), 1024);
    EXPECT_EQ (e.midselSlider.getHelpText(), "SOFT");
    EXPECT_EQ (e.filterselSlider.getHelpText(), "ALL PASS");
}

// Runs the processor until its demo clip ends, checks that the clip reached the open editor's
// scope, then expects the logo click to start it again; skipped when a logo URL is compiled in.
TEST_F (EditorTest, LogoRestartsTheDemoClipOnceItHasEnded)
{
    if (juce::String (CALVETRA_LOGO_URL).isNotEmpty())
        GTEST_SKIP() << "this build's logo opens a web browser";

    processor->prepareToPlay (48000.0, 512);
    auto& e = openEditor();
    ASSERT_TRUE (processor->scopeFeed.isDemoPlaying());

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Silent 512-sample blocks at 48 kHz; the 2000-block cap is about 21 seconds, so the loop
    // stops when the clip ends or at the cap.
    for (int block = 0; block < 2000 && processor->scopeFeed.isDemoPlaying(); ++block)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    ASSERT_FALSE (processor->scopeFeed.isDemoPlaying()) << "the clip lasts about five seconds";
    EXPECT_GT (e.scope.getPointCount(), 0) << "the clip reached the open editor's scope";

    e.logoButton.onClick();
    EXPECT_TRUE (processor->scopeFeed.isDemoPlaying());
}
