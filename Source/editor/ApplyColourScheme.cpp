/*
 * Pulls the scheme parameter and the colour knob into the editor's palette, then pushes it to
 * every control in the table, to the frequency view and to the editor. Right-clicks noted on the
 * colour and thickness knobs are consumed here first.
 */
#include "PluginEditor.h"

#include "ControlTable.h"
#include "engine/parameters/ParameterIDs.h"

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

    // The flag is cleared before the nested call so that call does not flip rainbow back; the
    // nested call applies the palette, then this one applies it again.
    if (thickSlider.rightClickPending)
    {
        thickSlider.rightClickPending = false;
        scope.rainbow = ! scope.rainbow;
        applyColourScheme();
    }

    // Read again, so a step made just above shows at once.
    if (ColourSchemes::fillPalette (palette, scheme->get(), colSlider.getValue()))
        scope.colour = palette.traceColour;

    for (const auto& row : ControlTable::controls())
    {
        if (row.knob != nullptr)
            ColourSchemes::applyKnobColours (this->*row.knob, row.knobColours, palette);
        else if (row.toggle != nullptr)
            ColourSchemes::applyToggleColours (this->*row.toggle, row.toggleColours, palette);
        else if (row.imageButton != nullptr)
            ColourSchemes::tintImageButton (this->*row.imageButton, this->*row.image, palette.primaryColour);
    }

    colourFrequencyView();
    repaint();
}
