#include "EditorFixture.h"

namespace
{
    using E = Varnoktemp24AudioProcessorEditor;

    std::vector<juce::Component*> scopePage (E& e)
    {
        return { &e.buffSlider, &e.colSlider, &e.scaleSlider, &e.thickSlider,
                 &e.resetButton, &e.lineEllipseButton, &e.dspButton, &e.glowButton };
    }

    std::vector<juce::Component*> effectsPage (E& e)
    {
        return { &e.feedbackSlider, &e.filterselSlider, &e.panSlider, &e.inputSlider,
                 &e.outputSlider, &e.passButton, &e.delaymixSlider, &e.midsideButton };
    }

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
        std::vector<std::pair<const char*, float>> stored;
        bool effectsPageShown;
        int shownFilterType;      // -1: no filter pair visible
        bool interfaceHidden;
    };

    const OpeningCase openingCases[] {
        { "defaults",        {},                                              false, 0, false },
        { "fxvs 1",          { { ParamID::fxvs, 1.0f } },                     true,  0, false },
        { "filtersel 2",     { { ParamID::filtersel, 2.0f } },                false, 2, false },
        { "filtersel 4",     { { ParamID::filtersel, 4.0f } },                false, 4, false },
        { "hide 1",          { { ParamID::hide, 1.0f } },                     false, -1, true },
        { "hide 1, filtersel 2", { { ParamID::hide, 1.0f }, { ParamID::filtersel, 2.0f } }, false, -1, true },
    };
}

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

        for (int type = 0; type < (int) pairs.size(); ++type)
        {
            EXPECT_EQ (pairs[(size_t) type].first->isVisible(), type == c.shownFilterType) << c.name << ", type " << type;
            EXPECT_EQ (pairs[(size_t) type].second->isVisible(), type == c.shownFilterType) << c.name << ", type " << type;
        }

        EXPECT_TRUE (e.saveButton.isVisible()) << c.name;
        EXPECT_TRUE (e.loadButton.isVisible()) << c.name;
        EXPECT_TRUE (e.fxvsButton.isVisible()) << c.name;
        EXPECT_TRUE (e.hideButton.isVisible()) << c.name;
        EXPECT_EQ (e.fxvsButton.getToggleState(), c.effectsPageShown) << c.name;
    }
}

TEST_F (EditorTest, ControlsAreBuiltAsTheTablesSay)
{
    auto& e = openEditor();

    EXPECT_EQ (e.presetName, "1NIT");
    EXPECT_EQ (e.getIndexOfChildComponent (&e.scope), 0) << "the scope lies behind every control";
    EXPECT_FALSE (e.getWantsKeyboardFocus());

    const struct { varnokSlider* knob; const char* title; int displayKind; juce::LookAndFeel* look; } knobs[] {
        { &e.buffSlider, "PTS", 0, &e.lnfV5 },
        { &e.leftphaseSlider, "All Pass", 9, &e.lnfV4 },
        { &e.rightphaselpSlider, "Low Pass", 3, &e.lnfV4 },
        { &e.leftphasehpSlider, "High Pass", 4, &e.lnfV4 },
        { &e.rightphasebpSlider, "Band Pass", 7, &e.lnfV4 },
        { &e.leftphasenotSlider, "Notch", 8, &e.lnfV4 },
        { &e.widthSlider, "Width", 5, &e.lnfV4 },
        { &e.delaysamrSlider, "Right Delay", 6, &e.lnfV4 },
        { &e.delaymixSlider, "D Mix", 0, &e.lnfV3 },
        { &e.filterselSlider, "Filter", 0, &e.lnfV2 },
        { &e.sidevolSlider, "Side", 0, &e.lnfV5 },
    };

    for (const auto& k : knobs)
    {
        EXPECT_EQ (k.knob->getTitle(), k.title);
        EXPECT_EQ (k.knob->displayKind, k.displayKind) << k.title;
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
    EXPECT_FALSE (e.nextPresetButton.getClickingTogglesState());
    EXPECT_TRUE (e.midsideButton.getClickingTogglesState());
}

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
    scheme->addListener (&listener);

    openEditor();
    scheme->removeListener (&listener);

    EXPECT_GE (listener.calls, 1);
    EXPECT_FLOAT_EQ (listener.last, before);
    EXPECT_FLOAT_EQ (parameterValue (ParamID::scheme), 5.0f);
}
