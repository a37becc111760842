#include "editor/PluginEditor.h"
#include "engine/parameters/ParameterIDs.h"

#include "StatusText.h"
#include "editor/ControlTable.h"

using Editor = Varnoktemp24AudioProcessorEditor;

namespace
{
    using ControlTable::Group;

    template <typename Fn>
    void forEachInGroup (Editor& e, Group group, Fn&& fn)
    {
        for (const auto& row : ControlTable::controls())
            if (row.group == group)
                fn (row.in (e));
    }

    // The frequency knobs: each filter type's pair shares one place and one pair is shown at a time.
    template <typename Fn>
    void forEachFilterKnob (Editor& e, Fn&& fn)
    {
        for (const auto& row : ControlTable::controls())
            if (row.filterType >= 0)
                fn (row.in (e), row.filterType);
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

    forEachFilterKnob (*this, [type] (juce::Component& knob, int pairType) { knob.setVisible (pairType == type); });
}

void Varnoktemp24AudioProcessorEditor::showPage (bool effects)
{
    forEachInGroup (*this, Group::scopePage, [effects] (juce::Component& c) { c.setVisible (! effects); });
    forEachInGroup (*this, Group::effectsPage, [effects] (juce::Component& c) { c.setVisible (effects); });
}

void Varnoktemp24AudioProcessorEditor::setInterfaceHidden (bool hidden)
{
    placeFrequencyView();

    if (! hidden)
    {
        // The frequency knobs come back by filter type, below.
        for (const auto& row : ControlTable::controls())
            if (row.group == Group::hiddenWithInterface && row.filterType < 0)
                row.in (*this).setVisible (true);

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

    forEachInGroup (*this, Group::hiddenWithInterface, [] (juce::Component& c) { c.setVisible (false); });
}

void Varnoktemp24AudioProcessorEditor::resetToDefaults()
{
    const auto defaultOf = [this] (const char* id)
    {
        auto* parameter = audioProcessor.apvts.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
    };

    // The attachments, the ring length and the type names follow the knobs asynchronously,
    // so the toggles' effects come first whatever the order.
    const auto rows = ControlTable::controls();

    for (const auto& row : rows)
        if (row.knob != nullptr)
            (this->*row.knob).setValue (defaultOf (row.parameter), juce::sendNotificationAsync);

    for (const auto& row : rows)
        if (row.toggle != nullptr && row.parameter != nullptr && ! row.keptByReset)
            (this->*row.toggle).setToggleState (defaultOf (row.parameter) >= 0.5f, juce::sendNotification);

    // The band section has no knob; its parameters go back to their defaults (off) with the rest.
    for (auto* id : ParamID::bandSection)
    {
        if (auto* parameter = audioProcessor.apvts.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
        }
    }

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
