#include "VectorScope.h"

#include <cmath>

namespace
{
    constexpr float jumpFraction = 0.8f;

    // Keeps dot coordinates inside what the rasteriser can turn into integers.
    constexpr float coordinateLimit = 1073741824.0f;

    float sinOf (double argument) noexcept
    {
        return std::sin ((float) argument);
    }

    bool isFinite (juce::Point<float> p) noexcept
    {
        return std::isfinite (p.x) && std::isfinite (p.y);
    }

    void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
    }
}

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
    const auto activity = level.load (std::memory_order_relaxed);

    if (rainbow)
    {
        const auto t = juce::Time::getMillisecondCounterHiRes();
        const auto h = (sinOf (0.0009 * t) + 1.0f) * 0.5f;
        colour = juce::Colour (h, h, 1.0f, activity);
    }

    g.setColour (colour);

    const auto count = copyForPaint();
    const auto cx = (float) (getWidth() / 2);
    const auto cy = (float) (getHeight() / 2);
    const auto s = (float) editorWidth * scale;

    if (lineMode)
        paintTrace (g, count, cx, cy, s, activity);
    else
        paintDots (g, count, cx, cy, s, activity);
}

void vscope::paintTrace (juce::Graphics& g, int count, float cx, float cy, float s, float activity)
{
    if (count < 2)
        return;

    juce::Path path;
    path.preallocateSpace (count * 3);

    const auto maxStep = jumpFraction * s;
    juce::Point<float> previous;
    auto joined = false;

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> p { cx + s * paintPoints[(size_t) i].left,
                                     cy - s * paintPoints[(size_t) i].right };

        // A non-finite sample has no place on screen; it breaks the trace instead.
        if (! isFinite (p))
        {
            joined = false;
            continue;
        }

        if (joined && std::abs (p.x - previous.x) <= maxStep && std::abs (p.y - previous.y) <= maxStep)
            path.lineTo (p);
        else
            path.startNewSubPath (p);

        previous = p;
        joined = true;
    }

    if (plainTrace)
    {
        g.strokePath (path, juce::PathStrokeType (thickness));
        return;
    }

    const auto pulse = 5.0f + 0.3f * sinOf (0.05 * juce::Time::getMillisecondCounterHiRes());
    const auto curved = juce::PathStrokeType::curved;
    const auto butt = juce::PathStrokeType::butt;

    g.setColour (colour.withAlpha (activity * 0.03f));
    g.strokePath (path, juce::PathStrokeType (2.0f * thickness * pulse, curved, butt));

    g.setColour (colour.brighter (0.4f).withAlpha (activity * 0.05f));
    g.strokePath (path, juce::PathStrokeType (1.5f * thickness * pulse, curved, butt));

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, curved, butt));
}

void vscope::paintDots (juce::Graphics& g, int count, float cx, float cy, float s, float activity)
{
    const auto halo = colour.brighter (0.4f);
    const auto outerHalo = halo.withAlpha (activity * 0.01f);
    const auto innerHalo = halo.withAlpha (activity * 0.04f);
    const auto dot = colour.withAlpha (activity);

    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> raw { cx + s * paintPoints[(size_t) i].left,
                                       cy - s * paintPoints[(size_t) i].right };

        if (! isFinite (raw))
            continue;

        const juce::Point<float> p { juce::jlimit (-coordinateLimit, coordinateLimit, raw.x),
                                     juce::jlimit (-coordinateLimit, coordinateLimit, raw.y) };

        if (! plainTrace)
        {
            const auto pulse = 3.0f + 0.1f * sinOf (0.05 * juce::Time::getMillisecondCounterHiRes());

            g.setColour (outerHalo);
            fillCircle (g, p, 2.0f * thickness * pulse);
            g.setColour (innerHalo);
            fillCircle (g, p, 1.5f * thickness * pulse);
        }

        g.setColour (dot);
        fillCircle (g, p, thickness);
    }
}
