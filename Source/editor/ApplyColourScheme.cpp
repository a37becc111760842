#include "PluginEditor.h"

#include "engine/parameters/ParameterIDs.h"

using Editor = Varnoktemp24AudioProcessorEditor;
using ColourSchemes::KnobColours;
using ColourSchemes::ToggleColours;

namespace
{
    const std::pair<varnokSlider Editor::*, KnobColours> knobColours[] {
        { &Editor::buffSlider, KnobColours::scopeSettings },   { &Editor::scaleSlider, KnobColours::scopeSettings },
        { &Editor::thickSlider, KnobColours::scopeSettings },  { &Editor::colSlider, KnobColours::colour },
        { &Editor::widthSlider, KnobColours::width },
        { &Editor::delaysamSlider, KnobColours::delay },       { &Editor::delaysamrSlider, KnobColours::delay },
        { &Editor::midselSlider, KnobColours::selector },      { &Editor::sidselSlider, KnobColours::selector },
        { &Editor::filterselSlider, KnobColours::selector },
        { &Editor::leftphaseSlider, KnobColours::standard },   { &Editor::rightphaseSlider, KnobColours::standard },
        { &Editor::leftphaselpSlider, KnobColours::standard }, { &Editor::rightphaselpSlider, KnobColours::standard },
        { &Editor::leftphasehpSlider, KnobColours::standard }, { &Editor::rightphasehpSlider, KnobColours::standard },
        { &Editor::leftphasebpSlider, KnobColours::standard }, { &Editor::rightphasebpSlider, KnobColours::standard },
        { &Editor::leftphasenotSlider, KnobColours::standard },{ &Editor::rightphasenotSlider, KnobColours::standard },
        { &Editor::delaymixSlider, KnobColours::standard },    { &Editor::satSlider, KnobColours::standard },
        { &Editor::satmSlider, KnobColours::standard },        { &Editor::panSlider, KnobColours::standard },
        { &Editor::feedbackSlider, KnobColours::standard },    { &Editor::lfqSlider, KnobColours::standard },
        { &Editor::rfqSlider, KnobColours::standard },         { &Editor::inputSlider, KnobColours::standard },
        { &Editor::outputSlider, KnobColours::standard },      { &Editor::midvolSlider, KnobColours::standard },
        { &Editor::sidevolSlider, KnobColours::standard },
    };

    const std::pair<juce::ToggleButton Editor::*, ToggleColours> toggleColours[] {
        { &Editor::lineEllipseButton, ToggleColours::lineEllipse },
        { &Editor::passButton, ToggleColours::highlightText },  { &Editor::glowButton, ToggleColours::highlightText },
        { &Editor::linkfButton, ToggleColours::link },          { &Editor::linkdButton, ToggleColours::link },
        { &Editor::hideButton, ToggleColours::label },          { &Editor::dspButton, ToggleColours::label },
        { &Editor::fxvsButton, ToggleColours::label },          { &Editor::midsideButton, ToggleColours::label },
        { &Editor::nextPresetButton, ToggleColours::presetStep },{ &Editor::prevPresetButton, ToggleColours::presetStep },
    };
}

void Varnoktemp24AudioProcessorEditor::applyColourScheme()
{
    auto* scheme = dynamic_cast<juce::AudioParameterInt*> (audioProcessor.apvts.getParameter (ParamID::scheme));

    if (scheme == nullptr)
        return;

    if (colSlider.rightClickPending)
    {
        colSlider.rightClickPending = false;
        scheme->setValueNotifyingHost (scheme->convertTo0to1 ((float) ColourSchemes::nextScheme (scheme->get())));
    }

    if (thickSlider.rightClickPending)
    {
        thickSlider.rightClickPending = false;
        scope.rainbow = ! scope.rainbow;
        applyColourScheme();
    }

    // Read again, so a step made just above shows at once.
    if (ColourSchemes::fillPalette (palette, scheme->get(), colSlider.getValue()))
        scope.colour = palette.traceColour;

    colourControls();
    tintImageButtons();
    repaint();
}

void Varnoktemp24AudioProcessorEditor::colourControls()
{
    for (const auto& [knob, kind] : knobColours)
        ColourSchemes::applyKnobColours (this->*knob, kind, palette);

    for (const auto& [toggle, kind] : toggleColours)
        ColourSchemes::applyToggleColours (this->*toggle, kind, palette);
}

void Varnoktemp24AudioProcessorEditor::tintImageButtons()
{
    setTintedImages (logoButton, logoImage, palette.primaryColour);
    setTintedImages (resetButton, resetImage, palette.primaryColour);
    setTintedImages (saveButton, saveImage, palette.primaryColour);
    setTintedImages (loadButton, loadImage, palette.primaryColour);
}

void Varnoktemp24AudioProcessorEditor::setTintedImages (juce::ImageButton& button, const juce::Image& image, juce::Colour tint)
{
    // One image for every state, kept in proportion; only its shape shows, in the tint.
    button.setImages (false, true, true,
                      image, 1.0f, tint,
                      image, 1.0f, tint.darker (1.0f),
                      image, 1.0f, tint,
                      0.0f);
}
