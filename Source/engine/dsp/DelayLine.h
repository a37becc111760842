#pragma once

#include <cstddef>
#include <vector>

/** One channel's delay: a circular store with a smoothed delay time and a four-point read.

    The store is sized once for 250 ms at 384 kHz, so a delay-time change never allocates.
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
        currentDelay = smoothing * currentDelay + (1.0f - smoothing) * targetDelay;

        if (currentDelay < 2.0f)
            return samples[(std::size_t) (writePosition > 0 ? writePosition - 1 : length - 1)];

        const auto k = (int) currentDelay;
        const auto t = currentDelay - (float) k;

        // (writePosition - k + length - 2) mod length without a division: k >= 2 keeps the sum
        // under twice the length. A delay beyond the store (only above 384 kHz) makes it negative,
        // where the remainder would be negative too; that reads position 0.
        auto p0 = writePosition - k + length - 2;

        if (p0 >= length)
            p0 -= length;
        else if (p0 < 0)
            p0 = 0;

        const auto p1 = next (p0);
        const auto p2 = next (p1);
        const auto p3 = next (p2);

        const auto y0 = samples[(std::size_t) p0];
        const auto y1 = samples[(std::size_t) p1];
        const auto y2 = samples[(std::size_t) p2];
        const auto y3 = samples[(std::size_t) p3];

        return y1 + t * (0.5f * y2 - 0.5f * y0)
                  + t * t * (y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3)
                  + t * t * t * (-0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3);
    }

    /** Stores one sample and advances the write position. */
    void write (float x) noexcept
    {
        samples[(std::size_t) writePosition] = x;
        writePosition = next (writePosition);
    }

    /** Silences the store; used only to recover from a non-finite value, never in normal running. */
    void clear() noexcept;

    static constexpr int defaultLength = 96000;

    std::vector<float> samples;
    int writePosition = 0;
    int length = defaultLength;
    float currentDelay = 0.0f;
    float targetDelay = 0.0f;
    float smoothing = 0.0f;
    double sampleRate = 44100.0;
    float feedback = 0.0f;

private:
    int next (int position) const noexcept    { return position + 1 < length ? position + 1 : 0; }
};
