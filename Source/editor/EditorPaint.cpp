#include "PluginEditor.h"

#include "engine/parameters/ParameterIDs.h"

namespace
{
    bool samePalette (const ColourSchemes::Palette& a, const ColourSchemes::Palette& b)
    {
        using P = ColourSchemes::Palette;

        for (auto entry : { &P::backgroundColour, &P::primaryColour, &P::trackColour, &P::tickColour,
                            &P::toggleOffColour, &P::valueTextColour, &P::scopeKnobColour, &P::knobColour,
                            &P::delayOutlineColour, &P::highlightColour, &P::labelColour, &P::titleColour,
                            &P::traceColour, &P::versionColour })
            if (a.*entry != b.*entry)
                return false;

        return true;
    }
}

void Varnoktemp24AudioProcessorEditor::paint (juce::Graphics& g)
{
    paintBackground (g);
    drawStatusLine (g);
}

void Varnoktemp24AudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    const auto drawInto = [this] (juce::Graphics& target)
    {
        target.fillAll (palette.backgroundColour);
        target.setColour (palette.titleColour);

        // Only the overlay's alpha shows, filled with the title colour.
        if (! hideButton.getToggleState())
            target.drawImage (titleImage, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight()),
                              juce::RectanglePlacement::xLeft, true);
    };

    // A scaled context (a high-density display) would blur a cache made at logical size.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawInto (g);
        return;
    }

    // The title overlay is resampled from a large image: done once per size and colours.
    const BackgroundKey key { getWidth(), getHeight(), palette.backgroundColour.getARGB(),
                              palette.titleColour.getARGB(), hideButton.getToggleState() };

    if (! (key == backgroundKey) || ! backgroundCache.isValid())
    {
        backgroundKey = key;
        backgroundCache = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), false);
        juce::Graphics cache (backgroundCache);
        drawInto (cache);
    }

    g.drawImageAt (backgroundCache, 0, 0);
}

void Varnoktemp24AudioProcessorEditor::bufferControlPictures()
{
    // The scope repaints the whole window behind the controls many times a second; each
    // control redraws its picture only when it changes itself (value, colours, size, pointer).
    for (auto* child : getChildren())
        if (child != &scope && dynamic_cast<meters*> (child) == nullptr)
            child->setBufferedToImage (true);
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
        scope.repaintFigure();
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

    followColourKnob();
    result.statusLine = refreshStatusLine();
    return result;
}

void Varnoktemp24AudioProcessorEditor::followColourKnob()
{
    // While the colour knob is under the pointer the trace colour follows it; this is also
    // where the right-click latches of COL and THK are consumed. Recolouring repaints the
    // whole window, so it is done only when something would change.
    if (! (colSlider.isMouseOverOrDragging() || thickSlider.isMouseButtonDown()))
        return;

    auto* scheme = dynamic_cast<juce::AudioParameterInt*> (audioProcessor.apvts.getParameter (ParamID::scheme));

    if (scheme == nullptr)
        return;

    auto wanted = palette;
    ColourSchemes::fillPalette (wanted, scheme->get(), colSlider.getValue());

    if (! samePalette (wanted, palette) || colSlider.rightClickPending || thickSlider.rightClickPending)
        applyColourScheme();
}
