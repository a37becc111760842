#pragma once

#include <cstddef>
#include <vector>

/** One channel's delay: a circular store with a smoothed delay time and a four-point read.

    The store holds the longest delay (250 ms at 384 kHz, 96000 samples) plus the read's
    margin, and is sized once, so a delay-time change never allocates.
    Everything here runs on the audio thread only.
*/
struct DelayLine
{
    DelayLine();

    /** Records the sample rate and derives the delay-time smoothing (a 90 ms time constant per read).
        The stored samples are kept.
    */
    void prepare (double newSampleRate);

    /** Returns the delayed sample and moves the smoothed delay one step toward the target. */
    float read() noexcept
    {
        currentDelay = nextDelay();
        return readAt (currentDelay);
    }

    /** The two reads the chain takes before each write: the wet sample, then the feedback
        sample, each moving the smoothed delay one step. Once the smoothing can move no further
        (see beginBlock) both are one read at a delay worked out once per block.
    */
    void readTwice (float& wet, float& feedbackSample) noexcept
    {
        if (steady)
        {
            wet = feedbackSample = steadyShort ? samples[(std::size_t) previous (writePosition)]
                                               : interpolate (steadyFirst, steadyT, steadyT2, steadyT3);
            return;
        }

        wet = read();
        feedbackSample = read();
    }

    /** Call once per block after setting targetDelay: finds out whether the smoothing has
        settled, in which case every read of the block gives what the first would. A float
        one-pole that does not move in one step never moves again while its target stays.
    */
    void beginBlock() noexcept;

    /** Sets the delay time without smoothing toward it. */
    void jumpTo (float delay) noexcept
    {
        currentDelay = targetDelay = delay;
    }

    /** Stores one sample and advances the write position. */
    void write (float x) noexcept
    {
        samples[(std::size_t) writePosition] = x;
        writePosition = next (writePosition);
    }

    /** Silences the store; used only to recover from a non-finite value, never in normal running. */
    void clear() noexcept;

    /** 250 ms at 384 kHz, the longest documented delay at the fastest documented rate. */
    static constexpr int maxDelaySamples = 96000;

    /** A whole delay D reads the samples D - 1 to D + 2 behind the write position, so the store
        needs three places past the longest delay for every documented delay to be reachable.
    */
    static constexpr int defaultLength = maxDelaySamples + 3;

    std::vector<float> samples;
    int writePosition = 0;
    int length = defaultLength;
    float currentDelay = 0.0f;
    float targetDelay = 0.0f;
    float smoothing = 0.0f;
    double sampleRate = 44100.0;

private:
    int next (int position) const noexcept { return position + 1 < length ? position + 1 : 0; }
    int previous (int position) const noexcept { return position > 0 ? position - 1 : length - 1; }

    float nextDelay() const noexcept { return smoothing * currentDelay + (1.0f - smoothing) * targetDelay; }

    // (writePosition - k + length - 2) mod length without a division: k >= 2 keeps the sum
    // under twice the length. A delay beyond the store (only above 384 kHz) makes it negative,
    // where the remainder would be negative too; that reads position 0.
    int firstPosition (int k) const noexcept
    {
        auto p0 = writePosition - k + length - 2;

        if (p0 >= length)
            p0 -= length;
        else if (p0 < 0)
            p0 = 0;

        return p0;
    }

    float readAt (float delay) const noexcept
    {
        if (delay < 2.0f)
            return samples[(std::size_t) previous (writePosition)];

        const auto k = (int) delay;
        const auto t = delay - (float) k;
        return interpolate (k, t, t * t, t * t * t);
    }

    // The Catmull-Rom cubic through the four samples from p0, at t between the middle two.
    float interpolate (int k, float t, float t2, float t3) const noexcept
    {
        const auto p0 = firstPosition (k);
        const auto p1 = next (p0);
        const auto p2 = next (p1);
        const auto p3 = next (p2);

        const auto y0 = samples[(std::size_t) p0];
        const auto y1 = samples[(std::size_t) p1];
        const auto y2 = samples[(std::size_t) p2];
        const auto y3 = samples[(std::size_t) p3];

        return y1 + t * (0.5f * y2 - 0.5f * y0)
               + t2 * (y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3)
               + t3 * (-0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3);
    }

    bool steady = false, steadyShort = false;
    int steadyFirst = 0;
    float steadyT = 0.0f, steadyT2 = 0.0f, steadyT3 = 0.0f;
};
