#include "VectorScope.h"

#include <cmath>

vscope::vscope()
    : ownRing (std::make_unique<ScopeRing>()),
      ring (*ownRing),
      level (ring.level),
      repaintPending (ring.repaintPending)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

vscope::vscope (ScopeRing& source)
    : ring (source),
      level (source.level),
      repaintPending (source.repaintPending)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

vscope::~vscope() = default;

int vscope::copyForPaint()
{
    return ring.copyTo (paintPoints);
}

//==============================================================================
void vscope::resized() {}

void vscope::paint (juce::Graphics& g)
{
    const auto t = juce::Time::getMillisecondCounterHiRes();
    const auto activity = level.load (std::memory_order_relaxed);

    if (rainbow)
    {
        const auto h = (std::sin ((float) (0.0009 * t)) + 1.0f) * 0.5f;
        colour = juce::Colour (h, h, 1.0f, activity);
    }

    const auto count = copyForPaint();
    const auto size = juce::Point<int> (getWidth(), getHeight());
    const ScopeRenderer::Style style { lineMode, plainTrace, thickness, colour, activity };
    const ScopeRenderer::Geometry geometry { (float) (getWidth() / 2), (float) (getHeight() / 2),
                                             (float) editorWidth * scale };
    const auto current = ScopeRenderer::figureBounds (size, paintPoints.data(), count, style, geometry);

    // A repaint of a control or meter away from the figure need not draw it.
    if (g.clipRegionIntersects (current))
        renderer.render (g, size, paintPoints.data(), count, style, geometry, t);

    // What may now hold figure pixels: inside the clip, this frame's figure; outside it,
    // whatever was there. The clip covers everything before it when it holds the whole
    // component or the area repaintFigure asked for, which it always holds in full.
    const auto clip = g.getClipBounds();

    if (clip.contains (getLocalBounds()) || (! requestedArea.isEmpty() && clip.contains (requestedArea)))
        paintedArea = current;
    else
        paintedArea = paintedArea.getUnion (current);

    requestedArea = {};
}

void vscope::repaintFigure()
{
    const auto count = copyForPaint();
    const ScopeRenderer::Style style { lineMode, plainTrace, thickness, colour, level.load (std::memory_order_relaxed) };
    const ScopeRenderer::Geometry geometry { (float) (getWidth() / 2), (float) (getHeight() / 2),
                                             (float) editorWidth * scale };
    const auto coming = ScopeRenderer::figureBounds ({ getWidth(), getHeight() }, paintPoints.data(), count, style, geometry);
    const auto area = paintedArea.getUnion (coming);

    if (area.isEmpty())
        return;

    requestedArea = requestedArea.getUnion (area);
    repaint (area);
}
