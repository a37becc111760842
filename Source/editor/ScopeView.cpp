#include "PluginEditor.h"

#include "ScopeViewMenu.h"
#include "engine/parameters/ParameterIDs.h"

using View = ScopeViewSetting::View;

void Varnoktemp24AudioProcessorEditor::showScopeView (View view)
{
    scopeView = view;
    const auto byFrequency = view == View::byFrequency;

    // The view holds its feed open only while it is visible, so the vector scope alone costs
    // the audio thread what it always did.
    scope.setVisible (! byFrequency);
    frequencyView.setVisible (byFrequency);
    placeFrequencyView();
    ScopeViewSetting::store (audioProcessor.properties.getUserSettings(), view);
    repaint();
}

void Varnoktemp24AudioProcessorEditor::placeFrequencyView()
{
    // With the interface shown the view stops above the status line, which the window paints
    // beneath its children; hidden, it fills the window as the vector scope does.
    auto area = scope.getBounds();

    if (! hideButton.getToggleState())
        area = area.withBottom (juce::jmin (area.getBottom(), statusLineArea().getY()));

    frequencyView.setBounds (area);
}

void Varnoktemp24AudioProcessorEditor::colourFrequencyView()
{
    using V = StereoFrequencyView;

    const std::pair<int, juce::Colour> colours[] {
        { V::backgroundColourId, palette.backgroundColour },
        { V::gridColourId, palette.trackColour },
        { V::textColourId, palette.valueTextColour },
        { V::levelColourId, palette.primaryColour },
        { V::correlationColourId, palette.traceColour },
        { V::balanceColourId, palette.highlightColour },
        { V::crossoverColourId, palette.tickColour },
        { V::widthHandleColourId, palette.knobColour },
        { V::warningColourId, palette.labelColour },
    };

    for (const auto& [id, colour] : colours)
        if (frequencyView.findColour (id) != colour)
            frequencyView.setColour (id, colour);
}

juce::PopupMenu Varnoktemp24AudioProcessorEditor::makeScopeViewMenu()
{
    auto* mode = audioProcessor.apvts.getParameter (ParamID::bandmode);
    const auto currentMode = mode != nullptr ? (int) mode->convertFrom0to1 (mode->getValue()) : 0;

    ScopeViewMenu::Actions actions;
    actions.showView = [safe = juce::Component::SafePointer<Varnoktemp24AudioProcessorEditor> (this)] (View view) {
        if (safe != nullptr)
            safe->showScopeView (view);
    };

    // The processor outlives every editor and so every menu an editor opened.
    actions.setBandMode = [mode] (int value) {
        if (mode == nullptr)
            return;

        mode->beginChangeGesture();
        mode->setValueNotifyingHost (mode->convertTo0to1 ((float) value));
        mode->endChangeGesture();
    };

    return ScopeViewMenu::makeMenu (scopeView, currentMode, std::move (actions));
}

void Varnoktemp24AudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Controls take their own clicks: one that reaches here fell on the scope area or the view.
    if (! e.mods.isPopupMenu() || (e.eventComponent != this && e.eventComponent != &frequencyView))
        return;

    makeScopeViewMenu().showMenuAsync (juce::PopupMenu::Options()
                                           .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 })
                                           .withParentComponent (this));
}
