/*
 * Checks the editor as it is built: which controls are visible for each state stored before
 * opening, the titles, icons, look-and-feel objects and styles the knobs get, that controls start
 * from the parameter values, that opening renotifies the scheme parameter, and that embedded
 * typefaces are shared by reference count. The last test walks the control table to check that it
 * lists every child once and binds each parameter at most once. Each test stores its parameters
 * through the fixture before openEditor, so the constructor's own work is what gets checked.
 */
#include "EditorFixture.h"

#include "editor/ControlTable.h"

#include <set>

namespace
{
    using E = Varnoktemp24AudioProcessorEditor;

    // Bottom-row controls of the scope page, visible while fxvs is off.
    std::vector<juce::Component*> scopePage (E& e)
    {
        return { &e.buffSlider, &e.colSlider, &e.scaleSlider, &e.thickSlider,
                 &e.resetButton, &e.lineEllipseButton, &e.dspButton, &e.glowButton };
    }

    // Bottom-row controls of the effects page, visible while fxvs is on.
    std::vector<juce::Component*> effectsPage (E& e)
    {
        return { &e.feedbackSlider, &e.filterselSlider, &e.panSlider, &e.inputSlider,
                 &e.outputSlider, &e.passButton, &e.delaymixSlider, &e.midsideButton };
    }

    // Controls that hide removes, except the filter pairs, which filtersel also governs and which
    // are checked separately.
    std::vector<juce::Component*> hideGroupWithoutFilters (E& e)
    {
        return { &e.widthSlider, &e.delaysamSlider, &e.delaysamrSlider,
                 &e.leftMeter, &e.rightMeter, &e.midMeter, &e.sideMeter,
                 &e.satSlider, &e.satmSlider, &e.midselSlider, &e.sidselSlider,
                 &e.lfqSlider, &e.rfqSlider, &e.linkfButton, &e.linkdButton,
                 &e.midvolSlider, &e.sidevolSlider };
    }

    // The knob pair of each filter type, 0 (all pass) to 4 (notch).
    std::vector<std::pair<juce::Component*, juce::Component*>> filterPairs (E& e)
    {
        return { { &e.leftphaseSlider, &e.rightphaseSlider },
                 { &e.leftphaselpSlider, &e.rightphaselpSlider },
                 { &e.leftphasehpSlider, &e.rightphasehpSlider },
                 { &e.leftphasebpSlider, &e.rightphasebpSlider },
                 { &e.leftphasenotSlider, &e.rightphasenotSlider } };
    }

    // Stored parameters before the editor opens, and what must then be visible.
    struct OpeningCase
    {
        const char* name;
        // Plain parameter values written before the editor opens, after fxvs, filtersel and hide
        // have been zeroed.
        std::vector<std::pair<const char*, float>> stored;
        bool effectsPageShown;
        int shownFilterType;      // -1: no filter pair visible
        bool interfaceHidden;
    };

    // With hide set, no filter pair shows whatever filtersel holds, so both hide cases expect -1.
    const OpeningCase openingCases[] {
        { "defaults",        {},                                              false, 0, false },
        { "fxvs 1",          { { ParamID::fxvs, 1.0f } },                     true,  0, false },
        { "filtersel 2",     { { ParamID::filtersel, 2.0f } },                false, 2, false },
        { "filtersel 4",     { { ParamID::filtersel, 4.0f } },                false, 4, false },
        { "hide 1",          { { ParamID::hide, 1.0f } },                     false, -1, true },
        { "hide 1, filtersel 2", { { ParamID::hide, 1.0f }, { ParamID::filtersel, 2.0f } }, false, -1, true },
    };
}

// Each case zeroes the three state parameters first so that one case's values cannot carry into
// the next, and builds a new editor.
TEST_F (EditorTest, VisibilityAfterOpeningFollowsTheStoredState)
{
    for (const auto& c : openingCases)
    {
        for (const auto* id : { ParamID::fxvs, ParamID::filtersel, ParamID::hide })
            setParameter (id, 0.0f);

        for (const auto& [id, value] : c.stored)
            setParameter (id, value);

        auto& e = openEditor();
        runMessageLoop();   // a posted page-switch click (hide with the effects page) lands here

        for (auto* control : scopePage (e))
            EXPECT_EQ (control->isVisible(), ! c.effectsPageShown) << c.name << ": " << control->getComponentID();

        for (auto* control : effectsPage (e))
            EXPECT_EQ (control->isVisible(), c.effectsPageShown) << c.name << ": " << control->getComponentID();

        for (auto* control : hideGroupWithoutFilters (e))
            EXPECT_EQ (control->isVisible(), ! c.interfaceHidden) << c.name << ": " << control->getComponentID();

        const auto pairs = filterPairs (e);

        // A shownFilterType of -1 matches no type, so every pair must be hidden.
        for (int type = 0; type < (int) pairs.size(); ++type)
        {
            EXPECT_EQ (pairs[(size_t) type].first->isVisible(), type == c.shownFilterType) << c.name << ", type " << type;
            EXPECT_EQ (pairs[(size_t) type].second->isVisible(), type == c.shownFilterType) << c.name << ", type " << type;
        }

        // Save, load, fxvs and hide stay visible in every case, hidden or not, and the fxvs toggle
        // matches the stored page.
        EXPECT_TRUE (e.saveButton.isVisible()) << c.name;
        EXPECT_TRUE (e.loadButton.isVisible()) << c.name;
        EXPECT_TRUE (e.fxvsButton.isVisible()) << c.name;
        EXPECT_TRUE (e.hideButton.isVisible()) << c.name;
        EXPECT_EQ (e.fxvsButton.getToggleState(), c.effectsPageShown) << c.name;
    }
}

// Samples one knob of each kind: each row fixes the title, the display icon and the look-and-feel,
// and every sampled knob must be a rotary vertical drag with no text box.
TEST_F (EditorTest, ControlsAreBuiltAsTheTablesSay)
{
    auto& e = openEditor();

    EXPECT_EQ (e.presetName, "1NIT");
    // Child index 0 is the back of the z-order.
    EXPECT_EQ (e.getIndexOfChildComponent (&e.scope), 0) << "the scope lies behind every control";
    EXPECT_FALSE (e.getWantsKeyboardFocus());

    using Icon = IconPictures::Kind;
    const struct
    {
        varnokSlider* knob;
        const char* title;
        Icon displayKind;
        juce::LookAndFeel* look;
    } knobs[] {
        { &e.buffSlider, "PTS", Icon::none, &e.lnfV5 },
        { &e.leftphaseSlider, "All Pass", Icon::allPass, &e.lnfV4 },
        { &e.rightphaselpSlider, "Low Pass", Icon::lowPass, &e.lnfV4 },
        { &e.leftphasehpSlider, "High Pass", Icon::highPass, &e.lnfV4 },
        { &e.rightphasebpSlider, "Band Pass", Icon::bandPass, &e.lnfV4 },
        { &e.leftphasenotSlider, "Notch", Icon::notch, &e.lnfV4 },
        { &e.widthSlider, "Width", Icon::widthCircles, &e.lnfV4 },
        { &e.delaysamrSlider, "Right Delay", Icon::delayWaves, &e.lnfV4 },
        { &e.delaymixSlider, "D Mix", Icon::none, &e.lnfV3 },
        { &e.filterselSlider, "Filter", Icon::none, &e.lnfV2 },
        { &e.sidevolSlider, "Side", Icon::none, &e.lnfV5 },
    };

    for (const auto& k : knobs)
    {
        EXPECT_EQ (k.knob->getTitle(), k.title);
        EXPECT_TRUE (k.knob->displayKind == k.displayKind) << k.title;
        EXPECT_EQ (&k.knob->getLookAndFeel(), k.look) << k.title;
        EXPECT_EQ (k.knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag) << k.title;
        EXPECT_EQ (k.knob->getTextBoxPosition(), juce::Slider::NoTextBox) << k.title;
    }

    EXPECT_EQ (e.midselSlider.getHelpText(), "SOFT");
    EXPECT_EQ (e.filterselSlider.getHelpText(), "ALL PASS");
    EXPECT_EQ (e.lineEllipseButton.getButtonText(), "E");
    EXPECT_EQ (e.hideButton.getButtonText(), "UI");
    EXPECT_EQ (e.hideButton.getHelpText(), "VS");
    EXPECT_EQ (e.fxvsButton.getHelpText(), "FX");
    EXPECT_EQ (e.nextPresetButton.getButtonText(), ">");
    // The next-preset button acts on click only, while mid/side toggles its state when clicked.
    EXPECT_FALSE (e.nextPresetButton.getClickingTogglesState());
    EXPECT_TRUE (e.midsideButton.getClickingTogglesState());
}

// Values stored before opening must appear without a loop turn: a 2000-point ring, scale 0.5,
// thickness 3, line mode on, plain trace off, mid type 4 named CRUSH and side left at SOFT.
TEST_F (EditorTest, ControlsStartFromTheParameters)
{
    setParameter (ParamID::buff, 2000.0f);
    setParameter (ParamID::scale, 0.5f);
    setParameter (ParamID::thick, 3.0f);
    setParameter (ParamID::button, 1.0f);
    setParameter (ParamID::glow, 0.0f);
    setParameter (ParamID::midsel, 4.0f);

    auto& e = openEditor();

    EXPECT_EQ (e.scope.getRingLength(), 2000);
    EXPECT_FLOAT_EQ (e.scope.scale, 0.5f);
    EXPECT_FLOAT_EQ (e.scope.thickness, 3.0f);
    EXPECT_TRUE (e.scope.lineMode);
    EXPECT_FALSE (e.scope.plainTrace);
    EXPECT_EQ (e.midselSlider.getHelpText(), "CRUSH");
    EXPECT_EQ (e.sidselSlider.getHelpText(), "SOFT");
}

// Opening sets the scheme parameter again to its stored value: the listener must see at least one
// call, the last carrying the value from before opening, and the plain value stays 5.
TEST_F (EditorTest, OpeningRenotifiesTheSchemeUnchanged)
{
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { ++calls; last = v; }
        void parameterGestureChanged (int, bool) override {}
        int calls = 0;
        float last = -1.0f;
    } listener;

    setParameter (ParamID::scheme, 5.0f);
    auto* scheme = processor->apvts.getParameter (ParamID::scheme);
    const auto before = scheme->getValue();
    // Attached only around openEditor, so it counts just the notifications sent while the editor
    // is built.
    scheme->addListener (&listener);

    openEditor();
    scheme->removeListener (&listener);

    EXPECT_GE (listener.calls, 1);
    EXPECT_FLOAT_EQ (listener.last, before);
    EXPECT_FLOAT_EQ (parameterValue (ParamID::scheme), 5.0f);
}

// SharedFaces is reference-counted: the test's own copy holds 1, one editor adds 5 for 6, a second
// adds 5 more for 11, and closing both returns to 1 with the same din face, so the editors share
// one set of parsed faces.
TEST_F (EditorTest, EmbeddedFacesAreParsedOnceAndShared)
{
    const EmbeddedFonts::SharedFaces faces;
    const auto* din = faces->din.get();
    ASSERT_EQ (faces.getReferenceCount(), 1);

    auto& e = openEditor();

    // The editor and its four look-and-feel objects hold the one copy this test made.
    EXPECT_EQ (faces.getReferenceCount(), 6);
    EXPECT_EQ (e.statusTypeface.get(), din);
    EXPECT_EQ (e.versionTypeface.get(), faces->smallPixel.get());

    // The second processor also uses the scratch settings folder, so its editor touches no user
    // settings.
    Varnoktemp24AudioProcessor secondProcessor;
    useSettingsFolder (secondProcessor, settingsFolder);
    {
        Varnoktemp24AudioProcessorEditor second (secondProcessor);
        EXPECT_EQ (faces.getReferenceCount(), 11);
        EXPECT_EQ (second.statusTypeface.get(), din);
    }

    // The second editor has already gone out of scope, so closing the first drops the count to the
    // test's own reference.
    editor.reset();
    EXPECT_EQ (faces.getReferenceCount(), 1);
    EXPECT_EQ (faces->din.get(), din);
}

// The control table is the only list of controls: a control missing from it would be neither
// placed nor coloured nor bound, and a parameter bound twice would fight itself.
TEST_F (EditorTest, TheControlTableCoversEveryChildAndParameterOnce)
{
    auto& e = openEditor();

    std::set<juce::Component*> inTable;
    std::set<juce::String> boundIDs;

    // For each row, the control must appear once, be a direct child of the editor and have
    // non-empty bounds; a bound row must name an existing parameter that no other row binds and
    // must carry it as the component ID.
    for (const auto& row : ControlTable::controls())
    {
        auto& control = row.in (e);
        EXPECT_TRUE (inTable.insert (&control).second) << "twice in the table: " << control.getComponentID();
        EXPECT_EQ (control.getParentComponent(), &e);
        EXPECT_FALSE (control.getBounds().isEmpty()) << "not placed: " << control.getComponentID();

        if (row.parameter != nullptr)
        {
            EXPECT_NE (processor->apvts.getParameter (row.parameter), nullptr) << row.parameter;
            EXPECT_TRUE (boundIDs.insert (row.parameter).second) << "bound twice: " << row.parameter;
            EXPECT_EQ (control.getComponentID(), row.parameter);
        }
    }

    // Any child outside the table must be the scope, the frequency view or a resizer corner.
    for (auto* child : e.getChildren())
        EXPECT_TRUE (child == &e.scope || child == &e.frequencyView || inTable.count (child) == 1
                     || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            << "a child outside the table";

    // Forty parameters have a control; the scheme is stepped from the colour knob, the
    // high-pass Q has no control, and the band section is set in the frequency view and the
    // scope area's menu.
    EXPECT_EQ (boundIDs.size(), (size_t) 40);

    // Linear search of ParamID::bandSection by string comparison.
    const auto isBandParameter = [] (const juce::String& id) {
        return std::find_if (std::begin (ParamID::bandSection), std::end (ParamID::bandSection),
                             [&id] (const char* bandID) { return id == bandID; })
               != std::end (ParamID::bandSection);
    };

    // A parameter must be unbound exactly when it is the scheme, the high-pass Q or a band
    // parameter; the check runs both ways, so a band parameter given a control fails as well.
    for (auto* parameter : processor->getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            EXPECT_EQ (boundIDs.count (withID->paramID) == 0,
                       withID->paramID == ParamID::scheme || withID->paramID == ParamID::hpfilq
                           || isBandParameter (withID->paramID))
                << withID->paramID;
}
