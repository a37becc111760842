#include "editor/PluginEditor.h"

#include "StatusText.h"

#include <array>
#include <utility>

using Editor = Varnoktemp24AudioProcessorEditor;

namespace
{
    // The knob pair of each filter type; the pairs share one place and one is shown at a time.
    const std::pair<varnokSlider Editor::*, varnokSlider Editor::*> filterPairs[] {
        { &Editor::leftphaseSlider,    &Editor::rightphaseSlider },
        { &Editor::leftphaselpSlider,  &Editor::rightphaselpSlider },
        { &Editor::leftphasehpSlider,  &Editor::rightphasehpSlider },
        { &Editor::leftphasebpSlider,  &Editor::rightphasebpSlider },
        { &Editor::leftphasenotSlider, &Editor::rightphasenotSlider },
    };

    template <typename Fn>
    void forEachFilterKnob (Editor& e, Fn&& fn)
    {
        for (size_t type = 0; type < std::size (filterPairs); ++type)
        {
            fn (e.*filterPairs[type].first, (int) type);
            fn (e.*filterPairs[type].second, (int) type);
        }
    }

    std::array<juce::Component*, 8> scopePage (Editor& e)
    {
        return { &e.buffSlider, &e.colSlider, &e.scaleSlider, &e.thickSlider,
                 &e.resetButton, &e.lineEllipseButton, &e.dspButton, &e.glowButton };
    }

    std::array<juce::Component*, 8> effectsPage (Editor& e)
    {
        return { &e.feedbackSlider, &e.filterselSlider, &e.panSlider, &e.inputSlider,
                 &e.outputSlider, &e.passButton, &e.delaymixSlider, &e.midsideButton };
    }

    // What the hide toggle hides, apart from the ten filter knobs.
    std::array<juce::Component*, 17> hideGroup (Editor& e)
    {
        return { &e.widthSlider, &e.delaysamSlider, &e.delaysamrSlider,
                 &e.leftMeter, &e.rightMeter, &e.midMeter, &e.sideMeter,
                 &e.satSlider, &e.satmSlider, &e.midselSlider, &e.sidselSlider,
                 &e.lfqSlider, &e.rfqSlider, &e.linkfButton, &e.linkdButton,
                 &e.midvolSlider, &e.sidevolSlider };
    }

    // Every knob and the value it is reset to, in the order the reset sets them.
    template <typename Fn>
    void forEachKnobInResetOrder (Editor& e, bool firstPart, Fn&& fn)
    {
        static varnokSlider Editor::* const first[] {
            &Editor::buffSlider, &Editor::colSlider, &Editor::scaleSlider, &Editor::thickSlider,
            &Editor::leftphaseSlider, &Editor::rightphaseSlider,
            &Editor::leftphaselpSlider, &Editor::rightphaselpSlider, &Editor::leftphasehpSlider,
            &Editor::rightphasehpSlider, &Editor::leftphasebpSlider, &Editor::rightphasebpSlider,
            &Editor::leftphasenotSlider, &Editor::rightphasenotSlider, &Editor::widthSlider,
        };
        static varnokSlider Editor::* const second[] {
            &Editor::delaysamSlider, &Editor::delaysamrSlider, &Editor::delaymixSlider,
            &Editor::satSlider, &Editor::satmSlider, &Editor::midselSlider, &Editor::sidselSlider,
            &Editor::panSlider, &Editor::feedbackSlider, &Editor::lfqSlider, &Editor::rfqSlider,
            &Editor::inputSlider, &Editor::outputSlider, &Editor::midvolSlider, &Editor::sidevolSlider,
            &Editor::filterselSlider,
        };

        if (firstPart)
            for (auto knob : first)
                fn (e.*knob);
        else
            for (auto knob : second)
                fn (e.*knob);
    }

}

//==============================================================================
void Varnoktemp24AudioProcessorEditor::showSaturationTypeName (varnokSlider& selector)
{
    if (const auto name = StatusText::saturationTypeName (selector.getValue()))
        selector.setHelpText (*name);
}

void Varnoktemp24AudioProcessorEditor::applyFilterType()
{
    const auto name = StatusText::filterTypeName (filterselSlider.getValue());

    if (! name.has_value())
        return;

    filterselSlider.setHelpText (*name);
    const auto type = (int) filterselSlider.getValue();

    if (hideButton.getToggleState())
        return;

    forEachFilterKnob (*this, [type] (varnokSlider& knob, int pairType) { knob.setVisible (pairType == type); });
}

void Varnoktemp24AudioProcessorEditor::showPage (bool effects)
{
    for (auto* c : scopePage (*this))
        c->setVisible (! effects);

    for (auto* c : effectsPage (*this))
        c->setVisible (effects);
}

void Varnoktemp24AudioProcessorEditor::setInterfaceHidden (bool hidden)
{
    if (! hidden)
    {
        for (auto* c : hideGroup (*this))
            c->setVisible (true);

        saveButton.setVisible (true);
        loadButton.setVisible (true);
        applyFilterType();
        return;
    }

    // The way back to the scope page is posted and runs through the page switch's own click
    // action. It is only taken if the effects page is still shown when it arrives: a preset
    // or the opening editor may set "fxvs" to 0 meanwhile, and a blind click would then turn
    // the effects page back on and write 1 into "fxvs".
    if (fxvsButton.getToggleState())
        juce::MessageManager::callAsync ([page = juce::Component::SafePointer<juce::ToggleButton> (&fxvsButton)]
        {
            if (page != nullptr && page->getToggleState())
                page->setToggleState (false, juce::sendNotificationSync);
        });

    for (auto* c : hideGroup (*this))
        c->setVisible (false);

    forEachFilterKnob (*this, [] (varnokSlider& knob, int) { knob.setVisible (false); });
}

void Varnoktemp24AudioProcessorEditor::resetToDefaults()
{
    const auto defaultOf = [this] (const char* id)
    {
        auto* parameter = audioProcessor.apvts.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
    };

    // Each bound control carries its parameter ID as its component ID. The attachments, the
    // ring length and the type names follow these knobs asynchronously.
    const auto resetKnob = [&] (varnokSlider& knob)
    {
        knob.setValue (defaultOf (knob.getComponentID().toRawUTF8()), juce::sendNotificationAsync);
    };

    forEachKnobInResetOrder (*this, true, resetKnob);

    for (auto* toggle : { &lineEllipseButton, &glowButton, &dspButton, &passButton,
                          &linkfButton, &linkdButton, &midsideButton })
        toggle->setToggleState (defaultOf (toggle->getComponentID().toRawUTF8()) >= 0.5f, juce::sendNotification);

    forEachKnobInResetOrder (*this, false, resetKnob);

    presetName = "INIT";
    scope.rainbow = false;
    applyColourScheme();
}

void Varnoktemp24AudioProcessorEditor::logoClicked()
{
    if (const juce::String address (CALVETRA_LOGO_URL); address.isNotEmpty())
        juce::URL (address).launchInDefaultBrowser();

    audioProcessor.scopeFeed.restartDemo();
}
