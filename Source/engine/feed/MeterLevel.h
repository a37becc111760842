#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** One output level in dB as the meters show it: it jumps up at once and falls linearly
    over 0.6 s, never below -100 dB. It starts at the floor, so a meter reads silence until
    something has been measured (no audio device, or a host that does not process while
    stopped).

    The audio thread owns the smoothing; after every update the current value is published
    in one relaxed atomic, so getCurrentValue may be called from any thread.
*/
class MeterLevel
{
public:
    MeterLevel() = default;

    static constexpr float floorDb = -100.0f;
    static constexpr double fallSeconds = 0.6;

    /** Audio thread, outside processing: the fall takes floor (0.6 * sampleRate) samples. */
    void prepare (double sampleRate);

    /** Audio thread: moves the level on by numSamples, then towards the block's level. */
    void update (float blockDb, int numSamples) noexcept;

    /** Any thread. */
    float getCurrentValue() const noexcept { return published.load (std::memory_order_relaxed); }

    /** 20 log10 (rms) with a floor of -100 dB. Silence, NaN and infinity all give the floor,
        so one broken block cannot leave a meter stuck on a non-finite value. */
    static float rmsToDb (double rms) noexcept;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoothed { floorDb };
    std::atomic<float> published { floorDb };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterLevel)
};
