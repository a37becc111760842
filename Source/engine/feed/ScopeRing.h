#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** The most recent stereo pairs for the scope: one writer (the audio thread) and readers on
    the message thread, with no lock either side can wait on.

    The storage is allocated once at full capacity and never moves, so a reader can never
    index freed memory. Each slot is one 64-bit atomic holding both samples of a pair, so a
    pair is never torn. After each run of pairs the writer publishes the ring length, write
    index and pair count together in one atomic word; a reader loads that word and copies the
    slots it names. Pairs written while a reader copies may show up in the copy (a frame may
    include pairs from during its paint); that is all a reader can see of a writer.

    A new length (or an emptied ring) is requested by the message thread and applied by the
    writer before its next pair; until then readers already see the requested, empty ring.
*/
class ScopeRing
{
public:
    struct Pair
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    /** The largest ring: the points control ends here; longer requests are held to it. */
    static constexpr int capacity = 4096;
    static constexpr int initialLength = 4096;

    ScopeRing();

    //==============================================================================
    /** Writer: stores pairs in order. Constant time per pair; never allocates or waits. */
    void push (float left, float right) noexcept;
    void push (const float* left, const float* right, int numPairs) noexcept;

    //==============================================================================
    /** Message thread. Lengths below 1, or equal to the current one, are ignored; any other
        length keeps the stored pairs that still fit and restarts the figure from slot 0. */
    void setRingLength (int newLength) noexcept;

    /** Message thread: restarts the figure from slot 0 at the current length. */
    void clear() noexcept;

    int getRingLength() const noexcept { return view().length; }
    int getWriteIndex() const noexcept { return view().writeIndex; }
    int getPointCount() const noexcept { return view().pointCount; }

    /** The pair stored in a slot; outside the ring, (0, 0). */
    Pair getPoint (int slot) const noexcept;

    /** Copies the used slots, 0 to pointCount - 1, in storage order, and returns how many.
        Allocates only when destination is shorter than capacity. */
    int copyTo (std::vector<Pair>& destination) const;

    //==============================================================================
    /** Activity 0..1: 1 after a pair above the silence threshold, falling by 0.001 per
        silent pair. Written by the writer; others may set it for drawing. */
    std::atomic<float> level { 0.0f };

    /** Set by the writer whenever a pair should show; the editor's timer clears it. */
    std::atomic<bool> repaintPending { false };

    /** Tests only: called by copyTo half-way through its copy, on the reading thread. */
    std::function<void()> whileCopyingForTest;

private:
    struct View
    {
        int length = 0, writeIndex = 0, pointCount = 0;
    };

    View view() const noexcept;
    void applyRequest() noexcept;
    void request (int length) noexcept;
    void store (float left, float right) noexcept;
    void publish() noexcept;

    std::array<std::atomic<juce::uint64>, capacity> slots;

    // Writer-only copies of the published state.
    int length = initialLength, writeIndex = 0, pointCount = 0;
    juce::uint32 appliedRequest = 0;

    // Length, write index, pair count and the request they answer, in one word.
    std::atomic<juce::uint64> published;

    // The latest request: its number and the length it asks for.
    std::atomic<juce::uint64> requested;
    juce::uint32 lastRequest = 0; // message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeRing)
};
