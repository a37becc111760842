#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/** A continuous stream of output pairs for the stereo-by-frequency analysis: one writer (the
    audio thread) and one reader (the message thread), with no lock either side can wait on.

    Unlike the scope's ring, which keeps only the latest pairs, an FFT needs every pair in
    order, so this is a first-in first-out queue of about a second at 192 kHz, allocated once
    at construction. A full queue drops the newest pairs rather than make the writer wait; the
    reader sees a gap, which the analysis averages over.

    The writer only pushes while a reader has it open; closed, it costs the writer one relaxed
    load. Opening discards what an earlier reader left behind, from the reader's side, so the
    writer never needs to know. Readers all run on one thread (the message thread): when a host
    opens a new editor before closing the old one, the two views share the pairs for a moment.
*/
class SpectrumFeed
{
public:
    static constexpr int capacity = 1 << 18; // 262144 pairs: 1.36 s at 192 kHz

    SpectrumFeed();

    //==============================================================================
    /** Writer: true while a reader is open. */
    bool isOpen() const noexcept { return opened.load (std::memory_order_relaxed) > 0; }

    /** Writer: appends as many pairs as fit and returns how many; never allocates or waits. */
    int push (const float* left, const float* right, int numPairs) noexcept;

    /** Writer, outside processing: the rate of the pairs that follow. */
    void setSampleRate (double newRate) noexcept { rate.store (newRate); }

    //==============================================================================
    /** Reader: starts a fresh stream (each open needs one close). */
    void open() noexcept;
    void close() noexcept;

    /** Reader: moves up to maxPairs of the oldest pairs out and returns how many. */
    int pop (float* left, float* right, int maxPairs) noexcept;

    /** Reader: pairs waiting. */
    int getNumReady() const noexcept { return fifo.getNumReady(); }

    /** Any thread: the rate the writer last announced; 0 before it was prepared. */
    double getSampleRate() const noexcept { return rate.load(); }

    /** Pairs the writer had to drop because the queue was full, since construction. */
    juce::int64 getDroppedPairs() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo { capacity };
    std::vector<float> lefts, rights;
    std::atomic<int> opened { 0 };
    std::atomic<double> rate { 0.0 };
    std::atomic<juce::int64> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumFeed)
};
