#include "VectorScope.h"

#include <cmath>

namespace
{
    constexpr float silenceThreshold = 0.0001f;
    constexpr float fadeStep = 0.001f;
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
    const auto t = juce::Time::getMillisecondCounterHiRes();
    const auto activity = level.load (std::memory_order_relaxed);

    if (rainbow)
    {
        const auto h = (std::sin ((float) (0.0009 * t)) + 1.0f) * 0.5f;
        colour = juce::Colour (h, h, 1.0f, activity);
    }

    const auto count = copyForPaint();
    const ScopeRenderer::Style style { lineMode, plainTrace, thickness, colour, activity };
    const ScopeRenderer::Geometry geometry { (float) (getWidth() / 2), (float) (getHeight() / 2),
                                             (float) editorWidth * scale };

    const auto current = ScopeRenderer::figureBounds ({ getWidth(), getHeight() }, paintPoints.data(), count, style, geometry);

    // A repaint of a control or meter away from the figure need not draw it.
    if (g.clipRegionIntersects (current))
        renderer.render (g, { getWidth(), getHeight() }, paintPoints.data(), count, style, geometry, t);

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
