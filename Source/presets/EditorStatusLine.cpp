#include "editor/PluginEditor.h"

#include "StatusText.h"
#include "editor/ControlTable.h"

using Editor = Varnoktemp24AudioProcessorEditor;
using ControlTable::Caption;

namespace
{
    // Controls are drawn from cached pictures, so a caption the look-and-feel may show is
    // followed by a repaint of its control when, and only when, it changes.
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

    juce::Colour lookColour (StatusHint::Look look, const ColourSchemes::Palette& palette)
    {
        switch (look)
        {
            case StatusHint::Look::version: return palette.versionColour;
            // The label colour (orange in every scheme) is the one meant to catch the eye.
            case StatusHint::Look::warning: return palette.labelColour;
            case StatusHint::Look::status: break;
        }

        return palette.highlightColour;
    }

    void refreshCaption (juce::Component& control, Caption caption)
    {
        auto* knob = dynamic_cast<juce::Slider*> (&control);
        auto* button = dynamic_cast<juce::Button*> (&control);

        switch (caption)
        {
            case Caption::none:
                break;
            case Caption::integerSuffix:
                setSuffix (*knob, StatusText::integerText (knob->getValue()));
                break;
            case Caption::decimalSuffix:
                setSuffix (*knob, StatusText::colourSuffix (knob->getValue()));
                break;
            case Caption::frequencyWithUnit:
                setSuffix (*knob, StatusText::frequencySuffix);
                [[fallthrough]];
            case Caption::frequency:
                // The frequency hints read the knobs' help texts.
                setHelp (*knob, StatusText::integerText (knob->getValue()));
                break;
            case Caption::lineOrEllipse:
                button->setButtonText (StatusText::lineEllipseButtonText (button->getToggleState()));
                break;
        }
    }
}

bool Varnoktemp24AudioProcessorEditor::refreshStatusLine()
{
    for (const auto& row : ControlTable::controls())
        refreshCaption (row.in (*this), row.caption);

    const StatusText::EditorView view { midsideButton.getToggleState(), hideButton.getToggleState(), presetName };

    if (! view.hidden)
    {
        retitle (delaysamSlider, StatusText::delayKnobTitle (view.midSide, false));
        retitle (delaysamrSlider, StatusText::delayKnobTitle (view.midSide, true));
    }

    std::vector<ShownHint> hints;
    bool overAControl = false;

    for (const auto& row : ControlTable::controls())
    {
        auto& component = row.in (*this);

        if (! component.isMouseOverOrDragging (false))
            continue;

        overAControl = true;

        if (row.hint.kind == StatusHint::Kind::none)
            continue;

        if (auto text = StatusText::hintFor (row.hint, StatusText::stateOf (component), view))
            hints.push_back ({ *text, StatusText::lookOf (row.hint) });
    }

    // Over the frequency view the line reads the view where the pointer is.
    if (! overAControl)
    {
        if (auto viewHint = frequencyViewHint())
        {
            hints.push_back (*viewHint);
            overAControl = true;
        }
    }

    // Over a control the line is its hint, or nothing where it has none, as without the readout.
    if (! overAControl)
        if (auto readout = stereoReadoutLine (juce::Time::getMillisecondCounter()))
            hints.push_back (*readout);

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
    const auto square = editorArea();
    const auto layout = StatusText::layoutFor (square.getWidth(), square.getHeight());
    const auto lineHeight = juce::jmax (layout.statusFontHeight, layout.versionFontHeight);
    const auto text = layout.textArea + square.getPosition();
    return text.withTop (text.getBottom() - lineHeight - lineHeight / 4).expanded (0, 2).getIntersection (square);
}

void Varnoktemp24AudioProcessorEditor::drawStatusLine (juce::Graphics& g)
{
    const auto square = editorArea();
    const auto layout = StatusText::layoutFor (square.getWidth(), square.getHeight());
    const auto textArea = layout.textArea + square.getPosition();

    for (const auto& hint : statusHints)
    {
        const auto version = hint.look == StatusHint::Look::version;
        g.setColour (lookColour (hint.look, palette));
        g.setFont (juce::Font (version ? versionTypeface : statusTypeface)
                       .withHeight ((float) (version ? layout.versionFontHeight : layout.statusFontHeight)));
        g.drawText (hint.text, textArea, juce::Justification::centredBottom, true);
    }
}

std::optional<Varnoktemp24AudioProcessorEditor::ShownHint> Varnoktemp24AudioProcessorEditor::frequencyViewHint() const
{
    if (! frequencyView.isVisible() || ! frequencyView.isMouseOverOrDragging (false))
        return {};

    const auto info = frequencyView.getHoverInfo();

    if (! info.has_value())
        return {};

    return ShownHint { StatusText::frequencyViewText (*info), StatusHint::Look::status };
}
