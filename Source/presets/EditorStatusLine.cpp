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

    // Knobs are drawn from cached pictures, so a caption the look-and-feel may show is
    // followed by a repaint of its knob when, and only when, it changes.
    void setSuffix (juce::Slider& knob, const juce::String& suffix)
    {
        if (knob.getTextValueSuffix() != suffix)
        {
            knob.setTextValueSuffix (suffix);
            knob.repaint();
        }
    }

    void setHelp (juce::Component& control, const juce::String& text)
    {
        if (control.getHelpText() != text)
        {
            control.setHelpText (text);
            control.repaint();
        }
    }

    void retitle (juce::Component& control, const juce::String& title)
    {
        if (control.getTitle() != title)
        {
            control.setTitle (title);
            control.repaint();
        }
    }

    void refreshCaptions (Editor& e)
    {
        setSuffix (e.buffSlider, StatusText::integerText (e.buffSlider.getValue()));
        setSuffix (e.colSlider, StatusText::colourSuffix (e.colSlider.getValue()));
        setSuffix (e.scaleSlider, StatusText::integerText (e.scaleSlider.getValue()));
        setSuffix (e.thickSlider, StatusText::integerText (e.thickSlider.getValue()));

        for (auto* knob : { &e.leftphaseSlider, &e.rightphaseSlider, &e.leftphasehpSlider, &e.rightphasehpSlider })
            setSuffix (*knob, StatusText::frequencySuffix);

        // The frequency hints read the knobs' help texts.
        for (auto* knob : { &e.leftphaseSlider, &e.rightphaseSlider, &e.leftphaselpSlider, &e.rightphaselpSlider,
                            &e.leftphasehpSlider, &e.rightphasehpSlider, &e.leftphasebpSlider, &e.rightphasebpSlider,
                            &e.leftphasenotSlider, &e.rightphasenotSlider })
            setHelp (*knob, StatusText::integerText (knob->getValue()));

        e.lineEllipseButton.setButtonText (StatusText::lineEllipseButtonText (e.lineEllipseButton.getToggleState()));
    }
}

bool Varnoktemp24AudioProcessorEditor::refreshStatusLine()
{
    refreshCaptions (*this);

    const StatusText::EditorView view { midsideButton.getToggleState(), hideButton.getToggleState(), presetName };

    if (! view.hidden)
    {
        retitle (delaysamSlider, StatusText::delayKnobTitle (view.midSide, false));
        retitle (delaysamrSlider, StatusText::delayKnobTitle (view.midSide, true));
    }

    std::vector<StatusHint> hints;

    for (auto control : StatusText::drawOrder)
    {
        auto& component = componentFor (*this, control);

        if (! component.isMouseOverOrDragging (false))
            continue;

        if (auto text = StatusText::hintFor (control, StatusText::stateOf (component), view))
            hints.push_back ({ *text, StatusText::usesVersionFont (control) });
    }

    if (hints == statusHints)
        return false;

    statusHints = std::move (hints);
    repaint (statusLineArea());
    return true;
}

juce::Rectangle<int> Varnoktemp24AudioProcessorEditor::statusLineArea() const
{
    // The text sits on the bottom of the text area, one status-font line high (the version
    // font is smaller); a margin for glyphs that overshoot and for anti-aliasing.
    const auto layout = StatusText::layoutFor (getWidth(), getHeight());
    const auto lineHeight = juce::jmax (layout.statusFontHeight, layout.versionFontHeight);
    return layout.textArea.withTop (layout.textArea.getBottom() - lineHeight - lineHeight / 4).expanded (0, 2)
                          .getIntersection (getLocalBounds());
}

void Varnoktemp24AudioProcessorEditor::drawStatusLine (juce::Graphics& g)
{
    const auto layout = StatusText::layoutFor (getWidth(), getHeight());

    for (const auto& hint : statusHints)
    {
        g.setColour (hint.versionFont ? palette.versionColour : palette.highlightColour);
        g.setFont (juce::Font (hint.versionFont ? versionTypeface : statusTypeface)
                       .withHeight ((float) (hint.versionFont ? layout.versionFontHeight : layout.statusFontHeight)));
        g.drawText (hint.text, layout.textArea, juce::Justification::centredBottom, true);
    }
}
