#include "editor/PluginEditor.h"

#include "StatusText.h"
#include "editor/ControlTable.h"

using Editor = Varnoktemp24AudioProcessorEditor;
using ControlTable::Caption;

namespace
{
    void refreshCaption (juce::Component& control, Caption caption)
    {
        auto* knob = dynamic_cast<juce::Slider*> (&control);
        auto* button = dynamic_cast<juce::Button*> (&control);

        switch (caption)
        {
            case Caption::none:
                break;
            case Caption::integerSuffix:
                knob->setTextValueSuffix (StatusText::integerText (knob->getValue()));
                break;
            case Caption::decimalSuffix:
                knob->setTextValueSuffix (StatusText::colourSuffix (knob->getValue()));
                break;
            case Caption::frequencyWithUnit:
                knob->setTextValueSuffix (StatusText::frequencySuffix);
                [[fallthrough]];
            case Caption::frequency:
                // The frequency hints read the knobs' help texts.
                knob->setHelpText (StatusText::integerText (knob->getValue()));
                break;
            case Caption::lineOrEllipse:
                button->setButtonText (StatusText::lineEllipseButtonText (button->getToggleState()));
                break;
        }
    }
}

void Varnoktemp24AudioProcessorEditor::drawStatusLine (juce::Graphics& g)
{
    for (const auto& row : ControlTable::controls())
        refreshCaption (row.in (*this), row.caption);

    const StatusText::EditorView view { midsideButton.getToggleState(), hideButton.getToggleState(), presetName };

    if (! view.hidden)
    {
        delaysamSlider.setTitle (StatusText::delayKnobTitle (view.midSide, false));
        delaysamrSlider.setTitle (StatusText::delayKnobTitle (view.midSide, true));
    }

    const auto layout = StatusText::layoutFor (getWidth(), getHeight());

    for (const auto& row : ControlTable::controls())
    {
        auto& component = row.in (*this);

        if (row.hint.kind == StatusHint::Kind::none || ! component.isMouseOverOrDragging (false))
            continue;

        const auto text = StatusText::hintFor (row.hint, StatusText::stateOf (component), view);

        if (! text.has_value())
            continue;

        const auto version = StatusText::usesVersionFont (row.hint);
        g.setColour (version ? palette.versionColour : palette.highlightColour);
        g.setFont (juce::Font (version ? versionTypeface : statusTypeface)
                       .withHeight ((float) (version ? layout.versionFontHeight : layout.statusFontHeight)));
        g.drawText (*text, layout.textArea, juce::Justification::centredBottom, true);

        // Keep repainting while the pointer stays, so the shown value follows the control.
        repaint();
    }
}
