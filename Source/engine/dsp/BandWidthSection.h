#pragma once

#include "engine/dsp/BandSplitter.h"
#include "engine/dsp/LinearPhaseBands.h"

#include <array>

enum class BandMode
{
    off = 0,
    zeroLatency = 1,
    linearPhase = 2
};

/** The mode a parameter's whole number names; anything outside 0..2 is off. */
inline BandMode bandModeFromIndex (int index) noexcept
{
    return index == 1 ? BandMode::zeroLatency : index == 2 ? BandMode::linearPhase
                                                           : BandMode::off;
}

struct BandSettings
{
    BandMode mode = BandMode::off;
    std::array<float, 3> crossovers { 120.0f, 1500.0f, 7000.0f };
    std::array<float, 4> widths { 1.0f, 1.0f, 1.0f, 1.0f };
};

/** Width by frequency: scales the side signal in four bands and passes the mid through the
    same phase, so left + right never depends on the widths.

    Zero latency: side out = sum over bands of width * band, the bands adding up to the mid's
    all-pass. Linear phase: side out = delayed side + sum over bands of (width - 1) * band. So
    with every width at one the side takes the mid's path. Widths glide per sample; crossovers glide
    per sample (zero latency) or cross-fade to new kernels (linear phase). A change of mode fades
    the output out, switches with the new path's history cleared, and fades back in.

    prepare on the message thread (it allocates for both modes); the rest on the audio thread,
    without allocating or locking. While off and not fading, isActive is false and process need
    not be called: mid and side are then left as they are.
*/
class BandWidthSection
{
public:
    static constexpr int maxBlockSize = 256;

    BandWidthSection() = default;

    void prepare (double sampleRate);
    void reset() noexcept;

    /** The first block after prepare: go to these settings at once, no glide and no fade. */
    void startAt (const BandSettings&) noexcept;

    /** Once per block. */
    void setTargets (const BandSettings&) noexcept;

    /** In place; any number of samples (they are taken maxBlockSize at a time). */
    void process (float* mid, float* side, int numSamples) noexcept;

    bool isActive() const noexcept;
    BandMode getActiveMode() const noexcept { return active; }

    /** 0 for off and zero latency; for linear phase 1024 samples at 48 kHz, the same time at any rate. */
    static int latencyOf (BandMode, double sampleRate) noexcept;

    /** Widths into 0..2; crossovers into 20 Hz .. min (20 kHz, 0.45 * rate), in order, each at
        least half an octave above the one below. Ties go to the lower crossover: a crossover
        that comes too close to the one below it is pushed up, never the lower one down. Values
        that are not finite take their defaults.
    */
    static BandSettings clampedToLayout (BandSettings, double sampleRate) noexcept;

private:
    enum class Phase
    {
        steady,
        fadingOut,
        silent,
        fadingIn
    };

    void processSlice (float* mid, float* side, int numSamples) noexcept;
    void processZeroLatency (float* mid, float* side, int numSamples) noexcept;
    void beginSlice() noexcept;
    void applyFade (float* mid, float* side, int numSamples) noexcept;
    void silenceIfOverflowed (float* mid, float* side, int numSamples) noexcept;

    double sampleRate = 48000.0;
    BandSplitter splitter;
    LinearPhaseBands linearPhase;
    std::array<juce::SmoothedValue<float>, 4> widths;
    std::array<float, 3> crossovers { 120.0f, 1500.0f, 7000.0f };

    BandMode requested = BandMode::off, active = BandMode::off;
    Phase phase = Phase::steady;
    int fadeLength = 1, fadePosition = 0;

    float sideAll[maxBlockSize] {};
    float bandBuffers[4][maxBlockSize] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandWidthSection)
};
