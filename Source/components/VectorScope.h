#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "components/ScopeRenderer.h"

#include <atomic>
#include <vector>

/** X/Y scope: every stereo pair becomes a point, left to the right, right upwards.

    Threads: the audio thread calls pushPoint/pushPoints; everything else runs on the
    message thread. The ring (points, ringLength, writeIndex, pointCount) is guarded by
    one spin lock that is only ever held for constant or ring-sized copying work, so a
    push never waits long: pushPoints takes it once for a whole run of pairs, setRingLength
    takes it only to swap in storage built beforehand, and paint only to copy the used
    part of the ring. level and repaintPending are atomics read without the lock.

    The scope does not keep itself alive for the audio thread: whoever feeds it (the
    processor's ScopeFeed) must be told before it is destroyed; see ScopeFeed::detachScope.
*/
class vscope : public juce::Component
{
public:
    using Pair = ScopeRenderer::Pair;

    vscope();
    ~vscope() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** Audio thread: stores one pair. Never allocates. */
    void pushPoint (float left, float right) noexcept;

    /** Audio thread: stores numPairs pairs in order under a single lock. */
    void pushPoints (const float* left, const float* right, int numPairs) noexcept;

    /** Message thread. Lengths below 1, or equal to the current one, are ignored; any other
        length keeps the pairs that still fit and restarts the figure from slot 0. */
    void setRingLength (int newLength);

    /** Message thread: asks for a repaint of what the last frame drew and what the current
        pairs will cover, rather than of the whole component. */
    void repaintFigure();

    //==============================================================================
    // Consistent reads of the ring, for the message thread.
    int getRingLength() const noexcept;
    int getWriteIndex() const noexcept;
    int getPointCount() const noexcept;
    Pair getPoint (int slot) const noexcept;

    //==============================================================================
    // Plain settings assigned by the editor; assigning them does not repaint.
    float scale = 0.16f;
    bool lineMode = true;
    bool plainTrace = true;
    bool rainbow = false;
    float thickness = 1.0f;
    juce::Colour colour { (juce::uint32) 0 };
    int editorWidth = 0;

    /** Activity 0..1, written by pushes only. */
    std::atomic<float> level { 0.0f };

    /** Set by pushes; the editor's timer repaints the scope and clears it. */
    std::atomic<bool> repaintPending { false };

private:
    void storePair (float left, float right) noexcept;
    int copyForPaint();


    mutable juce::SpinLock ringLock;
    int ringLength = 4096;
    std::vector<Pair> points;
    int writeIndex = 0;
    int pointCount = 0;

    // Message-thread copy of the ring taken at the start of each paint.
    std::vector<Pair> paintPoints;
    ScopeRenderer renderer;
    juce::Rectangle<int> paintedArea;     // what may hold figure pixels now
    juce::Rectangle<int> requestedArea;   // asked for by repaintFigure, not yet painted

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (vscope)
};
