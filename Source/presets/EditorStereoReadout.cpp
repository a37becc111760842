#include "editor/PluginEditor.h"

#include "StatusText.h"
#include "editor/ReadoutSetting.h"

std::optional<Varnoktemp24AudioProcessorEditor::ShownHint>
Varnoktemp24AudioProcessorEditor::stereoReadoutLine (juce::uint32 nowMs)
{
    if (! stereoReadoutShown)
        return {};

    // The figures change every 100 ms at most; reading them more often would only repaint
    // the same text.
    if (readoutEverRead && nowMs - readoutReadAtMs < readoutIntervalMs)
        return readoutHint;

    readoutEverRead = true;
    readoutReadAtMs = nowMs;
    readoutHint.reset();

    if (auto line = StatusText::stereoReadoutLine (audioProcessor.scopeFeed.stereoReadout.read()))
        readoutHint = ShownHint { line->text, line->look };

    return readoutHint;
}

bool Varnoktemp24AudioProcessorEditor::stereoReadoutChanged (juce::uint32 nowMs)
{
    // Only the rounded text counts, so a steady or silent signal never repaints the line.
    const auto before = readoutHint;
    return ! (stereoReadoutLine (nowMs) == before);
}

void Varnoktemp24AudioProcessorEditor::setStereoReadoutShown (bool shouldShow)
{
    stereoReadoutShown = shouldShow;
    readoutEverRead = false;
    readoutHint.reset();
    ReadoutSetting::store (audioProcessor.properties.getUserSettings(), shouldShow);
    refreshStatusLine();
}

void Varnoktemp24AudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    // Controls take their own clicks, so one that reaches the editor fell where no control is.
    if (e.mouseWasClicked() && statusLineArea().contains (e.getPosition()))
        setStereoReadoutShown (! stereoReadoutShown);
}
