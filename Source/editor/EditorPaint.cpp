#include "PluginEditor.h"

#include "ControlTable.h"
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
        // The whole window, so a host's shape around the square shows the background colour.
        target.fillAll (palette.backgroundColour);
        target.setColour (palette.titleColour);

        // Only the overlay's alpha shows, filled with the title colour.
        if (! hideButton.getToggleState())
            target.drawImage (titleImage, editorArea().toFloat(), juce::RectanglePlacement::xLeft, true);
    };

    // The title overlay is resampled from a large image: done once per size, scale and
    // colours, in device pixels, so a high-density display gets it as sharp as a direct drawing.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const BackgroundKey key { getWidth(), getHeight(), scale, palette.backgroundColour.getARGB(),
                              palette.titleColour.getARGB(), hideButton.getToggleState() };

    if (! (key == backgroundKey) || ! backgroundCache.isValid())
    {
        backgroundKey = key;
        const auto device = (getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        backgroundCache = juce::Image (juce::Image::ARGB, juce::jmax (1, device.getWidth()),
                                       juce::jmax (1, device.getHeight()), false);
        juce::Graphics cache (backgroundCache);
        cache.addTransform (juce::AffineTransform::scale ((float) backgroundCache.getWidth() / (float) juce::jmax (1, getWidth()),
                                                          (float) backgroundCache.getHeight() / (float) juce::jmax (1, getHeight())));
        drawInto (cache);
    }

    // Back to logical pixels: with the context's own scale this is a plain copy, no resampling.
    g.drawImageTransformed (backgroundCache,
                            juce::AffineTransform::scale ((float) juce::jmax (1, getWidth()) / (float) backgroundCache.getWidth(),
                                                          (float) juce::jmax (1, getHeight()) / (float) backgroundCache.getHeight()));
}

void Varnoktemp24AudioProcessorEditor::bufferControlPictures()
{
    // The scope repaints the whole window behind the controls many times a second; each
    // control redraws its picture only when it changes itself (value, colours, size, pointer).
    for (auto* child : getChildren())
        if (child != &scope && child != &frequencyView && dynamic_cast<meters*> (child) == nullptr)
            child->setBufferedToImage (true);
}

void Varnoktemp24AudioProcessorEditor::refreshWhenDue()
{
    // The display's vertical blank already wakes the message thread 60 times a second or so
    // (the framework paints on it); a timer of our own would wake it and the framework's timer
    // thread 30 more times, which in silence costs more than the tick's work. Every other
    // blank, or every third at 100 Hz, is close enough to the 33 ms the refresh wants.
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now - lastRefreshMs < refreshIntervalMs)
        return;

    lastRefreshMs = now;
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

    // Hidden, the view keeps its feed closed and costs nothing. Its figures are averaged over
    // 300 ms, so every other tick shows all they have to show, at half the painting; under the
    // pointer it follows every tick, so a drag never lags.
    if (frequencyView.isVisible()
        && ((++frequencyViewTicks & 1) == 0 || frequencyView.isMouseOverOrDragging (false)))
        result.frequencyView = frequencyView.refresh();

    followColourKnob();
    // Both run every tick: each keeps its own record of what it last saw.
    const auto controlsMoved = statusLineInputsChanged();
    const auto readoutMoved = stereoReadoutChanged (juce::Time::getMillisecondCounter());

    // The view's line follows the pointer and the figures under it, and gives way to the
    // readout once more when the pointer leaves.
    const auto viewHovered = frequencyView.isVisible() && frequencyView.isMouseOverOrDragging (false);
    const auto wasHovered = std::exchange (frequencyViewHovered, viewHovered);
    const auto viewLine = viewHovered || wasHovered;

    result.statusLine = (controlsMoved || readoutMoved || viewLine) && refreshStatusLine();
    return result;
}

bool Varnoktemp24AudioProcessorEditor::statusLineInputsChanged()
{
    // The captions and hints are made from the controls' values and states and from which
    // control is under the pointer. While one is, its hint may follow more than that (the
    // preset name), so every tick refreshes; otherwise only a change of a value or state, or
    // the pointer leaving, does, and an idle editor builds no strings at all. (A hint that
    // changes with nothing of the controls changing, like the stereo readout, is counted
    // beside this.)
    statusInputs.clear();
    auto pointerOnControl = false;

    for (const auto& row : ControlTable::controls())
    {
        if (row.knob != nullptr)
            statusInputs.push_back ((this->*row.knob).getValue());
        else if (row.toggle != nullptr)
            statusInputs.push_back ((this->*row.toggle).getToggleState() ? 1.0 : 0.0);

        if (row.hint.kind != StatusHint::Kind::none && row.in (*this).isMouseOverOrDragging (false))
            pointerOnControl = true;
    }

    statusInputs.push_back (pointerOnControl ? 1.0 : 0.0);

    if (! pointerOnControl && statusInputs == lastStatusInputs)
        return false;

    std::swap (statusInputs, lastStatusInputs);
    return true;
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
