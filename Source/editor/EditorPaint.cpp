#include "PluginEditor.h"

void Varnoktemp24AudioProcessorEditor::paint (juce::Graphics& g)
{
    // While the colour knob is under the mouse the trace colour follows it, paint by paint;
    // this is also where the right-click latches of COL and THK are consumed.
    if (colSlider.isMouseOverOrDragging() || thickSlider.isMouseButtonDown())
        applyColourScheme();

    g.fillAll (palette.backgroundColour);
    g.setColour (palette.titleColour);

    // Only the overlay's alpha shows, filled with the title colour.
    if (! hideButton.getToggleState())
        g.drawImage (titleImage, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight()),
                     juce::RectanglePlacement::xLeft, true);

    drawStatusLine (g);
}

void Varnoktemp24AudioProcessorEditor::timerCallback()
{
    refreshFromProcessor();
}

Varnoktemp24AudioProcessorEditor::RefreshResult Varnoktemp24AudioProcessorEditor::refreshFromProcessor()
{
    RefreshResult result;

    // A pair pushed between the test and the clear sets the flag again at the next push.
    if (scope.repaintPending.load (std::memory_order_relaxed))
    {
        scope.repaint();
        scope.repaintPending.store (false, std::memory_order_relaxed);
        result.scope = true;
    }

    auto& feed = audioProcessor.scopeFeed;
    const std::pair<meters*, const MeterLevel*> pairs[] {
        { &leftMeter, &feed.levelLeft }, { &rightMeter, &feed.levelRight },
        { &midMeter, &feed.levelMid },   { &sideMeter, &feed.levelSide },
    };

    for (size_t i = 0; i < std::size (pairs); ++i)
    {
        auto& [meter, level] = pairs[i];
        const auto v = level->getCurrentValue();

        // Small drifts are not worth a repaint: an idle editor draws nothing.
        if (std::abs (v - meter->levelDb) > 0.001f)
        {
            meter->levelDb = v;
            meter->repaint();
            result.meters[i] = true;
        }
    }

    return result;
}
