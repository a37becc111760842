#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The stereo image of the output in numbers: the correlation of L and R, the balance (level
    of L against R) and the width (level of S against M), measured over a window of 400 ms that
    slides on in steps of 100 ms, the same windows as the offline analysis uses.

    The audio thread adds running sums per block (three products per frame) and, at the end of
    each 100 ms step, derives the figures and publishes them in relaxed atomics; any thread may
    read them. The shown figures are smoothed from step to step for a steady readout; the
    warning uses the correlation of the last window as it is. A window whose louder channel
    stays below -60 dBFS (mean square) is silence and is published as such, not as a number.

    The figures come from different atomics, so a reader may see one step's correlation with the
    next step's balance; for a readout refreshed a few times a second that does not matter.
*/
class StereoReadout
{
public:
    StereoReadout() = default;

    static constexpr double windowSeconds = 0.4;
    static constexpr double stepSeconds = 0.1;
    static constexpr int stepsPerWindow = 4;
    static constexpr double silentMeanSquare = 1.0e-6; // -60 dBFS
    static constexpr float warningCorrelation = -0.3f;

    /** Each step moves the smoothed figures this far towards the latest window's: a time
        constant of about 0.3 s on top of the window. */
    static constexpr double smoothing = 0.28;

    struct Figures
    {
        bool sound = false;             // false: silence, and the numbers below mean nothing
        float correlation = 0.0f;       // smoothed, -1 .. 1; 0 when one channel is silent
        float balanceDb = 0.0f;         // smoothed, positive leans left; +-infinity for one channel alone
        float widthDb = 0.0f;           // smoothed S against M; -infinity for mono, +infinity for S alone
        float windowCorrelation = 0.0f; // the last 400 ms as measured

        bool warns() const noexcept { return sound && windowCorrelation < warningCorrelation; }
    };

    /** Audio thread, outside processing: a step is round (0.1 * sampleRate) frames, so the
        window is 400 ms long at every rate. Starts from silence. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** Audio thread, once per block with the final output. No allocation, no lock. */
    void process (const float* left, const float* right, int numFrames) noexcept;

    /** Any thread. */
    Figures read() const noexcept;

    int getStepFrames() const noexcept { return stepFrames; }

    /** The figures of one window's sums (sum of L*L, R*R and L*R), as the analysis derives them. */
    static float correlationOf (double ll, double rr, double lr) noexcept;
    static float balanceDbOf (double ll, double rr) noexcept;
    static float widthDbOf (double ll, double rr, double lr) noexcept;

private:
    struct Sums
    {
        double ll = 0.0, rr = 0.0, lr = 0.0;
    };

    void accumulate (const float* left, const float* right, int numFrames) noexcept;
    void endStep() noexcept;
    void publish (const Figures& figures) noexcept;

    int stepFrames = 4800;
    int inStep = 0;
    Sums step;
    Sums steps[stepsPerWindow];
    int stepIndex = 0;

    // The window's sums divided by its total power, so a loud passage does not outweigh a quiet
    // one that follows it in the smoothing.
    Sums smoothed;
    bool smoothedValid = false;

    std::atomic<bool> sound { false };
    std::atomic<float> correlation { 0.0f }, balanceDb { 0.0f }, widthDb { 0.0f }, windowCorrelation { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoReadout)
};
