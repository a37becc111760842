#include "VectorScope.h"

#include <cmath>

namespace
{
    constexpr float silenceThreshold = 0.0001f;
    constexpr float fadeStep = 0.001f;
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
    : points ((size_t) ringLength)
{
    paintPoints.reserve ((size_t) ringLength);
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

vscope::~vscope() = default;

//==============================================================================
void vscope::storePair (float left, float right) noexcept
{
    if (points.empty())
        return;

    points[(size_t) writeIndex] = { left, right };
    writeIndex = (writeIndex + 1) % ringLength;

    if (pointCount < ringLength)
        ++pointCount;

    if (std::abs (left) < silenceThreshold && std::abs (right) < silenceThreshold)
    {
        // Single precision on purpose: 1.0f reaches exactly 0 on the 1001st step.
        const auto faded = juce::jmax (level.load (std::memory_order_relaxed) - fadeStep, 0.0f);
        level.store (faded, std::memory_order_relaxed);

        if (faded > 0.0f)
            repaintPending.store (true, std::memory_order_relaxed);
    }
    else
    {
        level.store (1.0f, std::memory_order_relaxed);
        repaintPending.store (true, std::memory_order_relaxed);
    }
}

void vscope::pushPoint (float left, float right) noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);
    storePair (left, right);
}

void vscope::pushPoints (const float* left, const float* right, int numPairs) noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);

    for (int i = 0; i < numPairs; ++i)
        storePair (left[i], right[i]);
}

void vscope::setRingLength (int newLength)
{
    if (newLength < 1 || newLength == ringLength)
        return;

    // Allocate and free outside the lock so the audio thread only ever waits for a copy.
    std::vector<Pair> fresh ((size_t) newLength);
    paintPoints.reserve ((size_t) newLength);

    {
        const juce::SpinLock::ScopedLockType lock (ringLock);
        std::copy_n (points.begin(), juce::jmin (points.size(), fresh.size()), fresh.begin());
        points.swap (fresh);
        ringLength = newLength;
        writeIndex = 0;
        pointCount = 0;
    }
}

int vscope::getRingLength() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);
    return ringLength;
}

int vscope::getWriteIndex() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);
    return writeIndex;
}

int vscope::getPointCount() const noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);
    return pointCount;
}

vscope::Pair vscope::getPoint (int slot) const noexcept
{
    const juce::SpinLock::ScopedLockType lock (ringLock);
    return juce::isPositiveAndBelow (slot, (int) points.size()) ? points[(size_t) slot] : Pair {};
}

int vscope::copyForPaint()
{
    // Capacity was reserved in setRingLength, so this copy does not allocate under the lock.
    const juce::SpinLock::ScopedLockType lock (ringLock);
    paintPoints.assign (points.begin(), points.begin() + pointCount);
    return pointCount;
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
