#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "components/ScopeRenderer.h"
#include "engine/feed/ScopeRing.h"

#include <atomic>
#include <memory>
#include <vector>

/** X/Y scope: every stereo pair becomes a point, left to the right, right upwards.

    The pairs come from a ScopeRing: the processor's (the editor passes its feed's ring) or,
    for a scope on its own, one of its own. Its writer is whoever feeds that ring (the audio
    thread); everything here runs on the message thread, and paint works on a copy of the
    ring taken at its start, so nothing the scope does can hold up the writer.
*/
class vscope : public juce::Component
{
public:
    using Pair = ScopeRing::Pair;

    /** A scope with a ring of its own. */
    vscope();

    /** A scope showing a ring owned elsewhere, which must outlive it. */
    explicit vscope (ScopeRing& source);
    ~vscope() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** The ring's writer side, for whoever feeds it (one thread at a time). */
    void pushPoint (float left, float right) noexcept                             { ring.push (left, right); }
    void pushPoints (const float* left, const float* right, int numPairs) noexcept { ring.push (left, right, numPairs); }

    /** Message thread. Lengths below 1, or equal to the current one, are ignored; any other
        length (up to ScopeRing::capacity) keeps the pairs that still fit and restarts the
        figure from slot 0. */
    void setRingLength (int newLength) noexcept   { ring.setRingLength (newLength); }

    /** Message thread: asks for a repaint of what the last frame drew and what the current
        pairs will cover, rather than of the whole component. */
    void repaintFigure();

    //==============================================================================
    // Reads of the ring, for the message thread.
    int getRingLength() const noexcept            { return ring.getRingLength(); }
    int getWriteIndex() const noexcept            { return ring.getWriteIndex(); }
    int getPointCount() const noexcept            { return ring.getPointCount(); }
    Pair getPoint (int slot) const noexcept       { return ring.getPoint (slot); }
    ScopeRing& getRing() noexcept                 { return ring; }

    /** What the last paint of the whole component drew on: the figure's bounds, halo included. */
    juce::Rectangle<int> getPaintedArea() const noexcept { return paintedArea; }

    //==============================================================================
    // Plain settings assigned by the editor; assigning them does not repaint.
    float scale = 0.16f;
    bool lineMode = true;
    bool plainTrace = true;
    bool rainbow = false;
    float thickness = 1.0f;
    juce::Colour colour { (juce::uint32) 0 };
    int editorWidth = 0;

private:
    std::unique_ptr<ScopeRing> ownRing;
    ScopeRing& ring;

public:
    /** The ring's activity 0..1, written by pushes (paint tests may set it). */
    std::atomic<float>& level;

    /** The ring's flag, set by pushes; the editor's timer repaints the scope and clears it. */
    std::atomic<bool>& repaintPending;

private:
    int copyForPaint();

    // Message-thread copy of the ring taken at the start of each paint.
    std::vector<Pair> paintPoints;
    ScopeRenderer renderer;
    juce::Rectangle<int> paintedArea;     // what may hold figure pixels now
    juce::Rectangle<int> requestedArea;   // asked for by repaintFigure, not yet painted

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (vscope)
};
