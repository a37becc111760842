#include "editor/PluginEditor.h"

#include "StatusText.h"

using Editor = Varnoktemp24AudioProcessorEditor;
using StatusText::Control;

namespace
{
    juce::Component& componentFor (Editor& e, Control control)
    {
        switch (control)
        {
            case Control::feedback:      return e.feedbackSlider;
            case Control::input:         return e.inputSlider;
            case Control::output:        return e.outputSlider;
            case Control::midvol:        return e.midvolSlider;
            case Control::sidevol:       return e.sidevolSlider;
            case Control::delaymix:      return e.delaymixSlider;
            case Control::buff:          return e.buffSlider;
            case Control::scale:         return e.scaleSlider;
            case Control::col:           return e.colSlider;
            case Control::thick:         return e.thickSlider;
            case Control::hide:          return e.hideButton;
            case Control::reset:         return e.resetButton;
            case Control::save:          return e.saveButton;
            case Control::load:          return e.loadButton;
            case Control::dsp:           return e.dspButton;
            case Control::midside:       return e.midsideButton;
            case Control::lineEllipse:   return e.lineEllipseButton;
            case Control::glow:          return e.glowButton;
            case Control::pass:          return e.passButton;
            case Control::fxvs:          return e.fxvsButton;
            case Control::nextPreset:    return e.nextPresetButton;
            case Control::prevPreset:    return e.prevPresetButton;
            case Control::pan:           return e.panSlider;
            case Control::logo:          return e.logoButton;
            case Control::width:         return e.widthSlider;
            case Control::leftphase:     return e.leftphaseSlider;
            case Control::rightphase:    return e.rightphaseSlider;
            case Control::leftphaselp:   return e.leftphaselpSlider;
            case Control::rightphaselp:  return e.rightphaselpSlider;
            case Control::leftphasehp:   return e.leftphasehpSlider;
            case Control::rightphasehp:  return e.rightphasehpSlider;
            case Control::leftphasebp:   return e.leftphasebpSlider;
            case Control::leftphasenot:  return e.leftphasenotSlider;
            case Control::rightphasebp:  return e.rightphasebpSlider;
            case Control::rightphasenot: return e.rightphasenotSlider;
            case Control::delaysam:      return e.delaysamSlider;
            case Control::delaysamr:     return e.delaysamrSlider;
            case Control::lfq:           return e.lfqSlider;
            case Control::rfq:           return e.rfqSlider;
            case Control::satm:          return e.satmSlider;
            case Control::sat:           return e.satSlider;
            case Control::filtersel:     return e.filterselSlider;
            case Control::midsel:        return e.midselSlider;
            case Control::sidsel:        return e.sidselSlider;
            case Control::linkf:         return e.linkfButton;
            case Control::linkd:         return e.linkdButton;
        }

        return e.scope;
    }

    void refreshCaptions (Editor& e)
    {
        e.buffSlider.setTextValueSuffix (StatusText::integerText (e.buffSlider.getValue()));
        e.colSlider.setTextValueSuffix (StatusText::colourSuffix (e.colSlider.getValue()));
        e.scaleSlider.setTextValueSuffix (StatusText::integerText (e.scaleSlider.getValue()));
        e.thickSlider.setTextValueSuffix (StatusText::integerText (e.thickSlider.getValue()));

        for (auto* knob : { &e.leftphaseSlider, &e.rightphaseSlider, &e.leftphasehpSlider, &e.rightphasehpSlider })
            knob->setTextValueSuffix (StatusText::frequencySuffix);

        // The frequency hints read the knobs' help texts.
        for (auto* knob : { &e.leftphaseSlider, &e.rightphaseSlider, &e.leftphaselpSlider, &e.rightphaselpSlider,
                            &e.leftphasehpSlider, &e.rightphasehpSlider, &e.leftphasebpSlider, &e.rightphasebpSlider,
                            &e.leftphasenotSlider, &e.rightphasenotSlider })
            knob->setHelpText (StatusText::integerText (knob->getValue()));

        e.lineEllipseButton.setButtonText (StatusText::lineEllipseButtonText (e.lineEllipseButton.getToggleState()));
    }
}

void Varnoktemp24AudioProcessorEditor::drawStatusLine (juce::Graphics& g)
{
    refreshCaptions (*this);

    const StatusText::EditorView view { midsideButton.getToggleState(), hideButton.getToggleState(), presetName };

    if (! view.hidden)
    {
        delaysamSlider.setTitle (StatusText::delayKnobTitle (view.midSide, false));
        delaysamrSlider.setTitle (StatusText::delayKnobTitle (view.midSide, true));
    }

    const auto layout = StatusText::layoutFor (getWidth(), getHeight());

    for (auto control : StatusText::drawOrder)
    {
        auto& component = componentFor (*this, control);

        if (! component.isMouseOverOrDragging (false))
            continue;

        const auto text = StatusText::hintFor (control, StatusText::stateOf (component), view);

        if (! text.has_value())
            continue;

        const auto version = StatusText::usesVersionFont (control);
        g.setColour (version ? palette.versionColour : palette.highlightColour);
        g.setFont (juce::Font (version ? versionTypeface : statusTypeface)
                       .withHeight ((float) (version ? layout.versionFontHeight : layout.statusFontHeight)));
        g.drawText (*text, layout.textArea, juce::Justification::centredBottom, true);

        // Keep repainting while the pointer stays, so the shown value follows the control.
        repaint();
    }
}
