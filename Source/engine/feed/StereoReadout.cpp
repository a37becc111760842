/*
 * Turns stereo sample blocks into correlation, balance and width figures that other threads can
 * read. process cuts each block at step boundaries, accumulate adds the step's sums of L*L, R*R
 * and L*R, and endStep files the finished step into a ring of stepsPerWindow steps. endStep then
 * sums the ring into a window, smooths its power-normalised sums and publishes the figures through
 * atomics that read collects. prepare must run before process so that stepFrames matches the rate,
 * and reset, which prepare calls, clears every sum and publishes silence.
 */
#include "engine/feed/StereoReadout.h"

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

#include <cmath>
#include <limits>

namespace
{
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // Gives the ratio of two powers in decibels, testing a zero numerator before a zero
    // denominator, so two silent inputs give -infinity; 4.0 over 1.0 gives about 6.02 dB.
    float powerRatioDb (double numerator, double denominator) noexcept
    {
        if (numerator <= 0.0)
            return -infinity;

        if (denominator <= 0.0)
            return infinity;

        return (float) (10.0 * std::log10 (numerator / denominator));
    }
}

void StereoReadout::prepare (double sampleRate)
{
    // At 44100 Hz a step is 4410 frames; the floor of 1 keeps the loop in process from taking
    // zero-length slices for ever when the rate is tiny or zero.
    stepFrames = juce::jmax (1, (int) std::lround (sampleRate * stepSeconds));
    reset();
}

void StereoReadout::reset() noexcept
{
    inStep = 0;
    step = {};

    for (auto& s : steps)
        s = {};

    stepIndex = 0;
    smoothed = {};
    smoothedValid = false;
    // Empty figures carry sound false, so readers see silence until a step ends with enough level.
    publish ({});
}

void StereoReadout::process (const float* left, const float* right, int numFrames) noexcept
{
    for (int done = 0; done < numFrames;)
    {
        // Slices end at the step boundary: a 1000-frame block with 300 frames left in the step is
        // handled as 300 frames, then endStep, then 700.
        const auto count = juce::jmin (numFrames - done, stepFrames - inStep);
        accumulate (left + done, right + done, count);
        done += count;
        inStep += count;

        if (inStep >= stepFrames)
            endStep();
    }
}

void StereoReadout::accumulate (const float* left, const float* right, int numFrames) noexcept
{
    // Partial sums in single precision over short runs, eight frames at a time in independent
    // lanes (a compiler may not reorder one running sum into vector registers by itself); each
    // run is then added to the step's sums in double.
    constexpr int run = 256;

    for (int start = 0; start < numFrames; start += run)
    {
        const auto count = juce::jmin (run, numFrames - start);
        const auto* l = left + start;
        const auto* r = right + start;
        // Zeroed so the tail loop and the plain path can add into them; lane 0 also collects the
        // tail.
        float ll[8] {}, rr[8] {}, lr[8] {};
        int i = 0;

#if JUCE_USE_SSE_INTRINSICS
        auto ll0 = _mm_setzero_ps(), ll1 = _mm_setzero_ps(), rr0 = _mm_setzero_ps(), rr1 = _mm_setzero_ps();
        auto lr0 = _mm_setzero_ps(), lr1 = _mm_setzero_ps();

        // Each pass takes eight frames as two four-wide registers per channel; a full 256-frame
        // run is 32 passes with no tail.
        for (; i + 8 <= count; i += 8)
        {
            const auto a0 = _mm_loadu_ps (l + i), a1 = _mm_loadu_ps (l + i + 4);
            const auto b0 = _mm_loadu_ps (r + i), b1 = _mm_loadu_ps (r + i + 4);
            ll0 = _mm_add_ps (ll0, _mm_mul_ps (a0, a0));
            ll1 = _mm_add_ps (ll1, _mm_mul_ps (a1, a1));
            rr0 = _mm_add_ps (rr0, _mm_mul_ps (b0, b0));
            rr1 = _mm_add_ps (rr1, _mm_mul_ps (b1, b1));
            lr0 = _mm_add_ps (lr0, _mm_mul_ps (a0, b0));
            lr1 = _mm_add_ps (lr1, _mm_mul_ps (a1, b1));
        }

        _mm_storeu_ps (ll, ll0);
        _mm_storeu_ps (ll + 4, ll1);
        _mm_storeu_ps (rr, rr0);
        _mm_storeu_ps (rr + 4, rr1);
        _mm_storeu_ps (lr, lr0);
        _mm_storeu_ps (lr + 4, lr1);
#else
        for (; i + 8 <= count; i += 8)
            for (int k = 0; k < 8; ++k)
            {
                ll[k] += l[i + k] * l[i + k];
                rr[k] += r[i + k] * r[i + k];
                lr[k] += l[i + k] * r[i + k];
            }
#endif

        // Frames after the last whole group of eight, such as 5 of a 13-frame run, go into lane 0
        // only.
        for (; i < count; ++i)
        {
            ll[0] += l[i] * l[i];
            rr[0] += r[i] * r[i];
            lr[0] += l[i] * r[i];
        }

        // Folding the lanes into double after each run of at most 256 frames keeps float rounding
        // to short partial sums.
        for (int k = 0; k < 8; ++k)
        {
            step.ll += (double) ll[k];
            step.rr += (double) rr[k];
            step.lr += (double) lr[k];
        }
    }
}

void StereoReadout::endStep() noexcept
{
    // A non-finite sample (which the chain should never let out) spoils one step, not the
    // readout for good.
    if (! (std::isfinite (step.ll) && std::isfinite (step.rr) && std::isfinite (step.lr)))
        step = {};

    // stepIndex points at the oldest entry of the ring, which this overwrites, so the ring holds
    // the last four steps, zero for steps not yet run.
    steps[stepIndex] = step;
    stepIndex = (stepIndex + 1) % stepsPerWindow;
    step = {};
    inStep = 0;

    // The window is summed again from the stored steps each time, so no rounding builds up from
    // adding and removing steps.
    Sums window;

    for (const auto& s : steps)
    {
        window.ll += s.ll;
        window.rr += s.rr;
        window.lr += s.lr;
    }

    const auto windowFrames = (double) stepFrames * stepsPerWindow;

    // The louder channel decides: with windowFrames 19200, a window.ll of 0.01 gives about 5.2e-7,
    // below 1e-6, so the window is silence and the smoothing restarts on the next sound.
    if (juce::jmax (window.ll, window.rr) / windowFrames < silentMeanSquare)
    {
        smoothedValid = false;
        publish ({});
        return;
    }

    const auto total = window.ll + window.rr;
    // total is positive here because the silence test passed; ll 3, rr 1, lr 1 becomes 0.75, 0.25,
    // 0.25, whatever the level.
    const Sums normalised { window.ll / total, window.rr / total, window.lr / total };

    // A window with one side silent, or no side or no mid signal at all, is shown as that at
    // once ("L only", "mono"): smoothing would keep a trace of earlier windows for ever.
    const auto exact = window.ll <= 0.0 || window.rr <= 0.0 || window.ll - 2.0 * window.lr + window.rr <= 0.0
                       || window.ll + 2.0 * window.lr + window.rr <= 0.0;

    // The first window after silence or reset replaces the smoothed sums, as does any exact
    // window.
    if (! smoothedValid || exact)
    {
        smoothed = normalised;
        smoothedValid = true;
    }
    else
    {
        // Each step closes 0.28 of the gap: from 0.5 towards 0.9 gives 0.612.
        smoothed.ll += smoothing * (normalised.ll - smoothed.ll);
        smoothed.rr += smoothing * (normalised.rr - smoothed.rr);
        smoothed.lr += smoothing * (normalised.lr - smoothed.lr);
    }

    Figures figures;
    figures.sound = true;
    figures.correlation = correlationOf (smoothed.ll, smoothed.rr, smoothed.lr);
    figures.balanceDb = balanceDbOf (smoothed.ll, smoothed.rr);
    figures.widthDb = widthDbOf (smoothed.ll, smoothed.rr, smoothed.lr);
    // Taken from the raw window, not the smoothed sums, so Figures::warns follows the latest
    // window alone.
    figures.windowCorrelation = correlationOf (window.ll, window.rr, window.lr);
    publish (figures);
}

// sound is stored last with release and read first with acquire, so a reader that sees a step's
// sound value also sees that step's figures or later ones.
void StereoReadout::publish (const Figures& figures) noexcept
{
    correlation.store (figures.correlation, std::memory_order_relaxed);
    balanceDb.store (figures.balanceDb, std::memory_order_relaxed);
    widthDb.store (figures.widthDb, std::memory_order_relaxed);
    windowCorrelation.store (figures.windowCorrelation, std::memory_order_relaxed);
    sound.store (figures.sound, std::memory_order_release);
}

StereoReadout::Figures StereoReadout::read() const noexcept
{
    Figures figures;
    figures.sound = sound.load (std::memory_order_acquire);
    figures.correlation = correlation.load (std::memory_order_relaxed);
    figures.balanceDb = balanceDb.load (std::memory_order_relaxed);
    figures.widthDb = widthDb.load (std::memory_order_relaxed);
    figures.windowCorrelation = windowCorrelation.load (std::memory_order_relaxed);
    return figures;
}

// Clamped against rounding; ll 1, rr 4, lr -2 gives -2 / 2 = -1.
float StereoReadout::correlationOf (double ll, double rr, double lr) noexcept
{
    if (ll <= 0.0 || rr <= 0.0)
        return 0.0f;

    return (float) juce::jlimit (-1.0, 1.0, lr / std::sqrt (ll * rr));
}

float StereoReadout::balanceDbOf (double ll, double rr) noexcept
{
    return powerRatioDb (ll, rr);
}

// Clamping at zero absorbs rounding below zero; a mono pair, where ll = rr = lr, gives zero side
// power and so -infinity.
float StereoReadout::widthDbOf (double ll, double rr, double lr) noexcept
{
    // S*S = (LL - 2LR + RR) / 4 and M*M = (LL + 2LR + RR) / 4: no sums of their own needed.
    return powerRatioDb (juce::jmax (0.0, ll - 2.0 * lr + rr), juce::jmax (0.0, ll + 2.0 * lr + rr));
}
