/*
 * Tests a section that leaves the mid only all-passed or delayed and scales the side in four
 * bands, split at three crossovers, by per-band widths, in zero-latency, linear-phase and off
 * modes. The helpers at the top make seeded test signals and drive a BandWidthSection block by
 * block through run. They also measure the results: responseAt evaluates an impulse response at
 * one frequency, referenceAllPass is an independent double-precision model of the zero-latency
 * path, and residualDb compares two signals. Every section comes from makeSection, which prepares
 * it and starts it at its settings before any block. A second group of helpers detects clicks
 * during crossover sweeps by comparing what width 0 removes from the side against a unity run.
 */
#include <gtest/gtest.h>

#include "engine/dsp/BandWidthSection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace
{
    using Signal = std::vector<float>;

    // Only 44.1 kHz is not a power-of-two multiple of 48 kHz, so it alone exercises a latency that
    // has to be rounded.
    const double sampleRates[] { 44100.0, 48000.0, 96000.0, 192000.0 };
    // A block of 1 puts a block edge at every sample, and 37 puts edges at irregular positions, so
    // any per-block state carried wrongly shows up.
    const int blockSizes[] { 1, 37, 256 };

    double decibels (double gain) { return 20.0 * std::log10 (gain); }

    // Uniform noise in [-amplitude, amplitude), seeded so that each run and each comparison gets
    // identical samples.
    Signal noise (int numSamples, juce::int64 seed, float amplitude = 0.5f)
    {
        juce::Random random (seed);
        Signal s ((size_t) numSamples);

        for (auto& x : s)
            x = amplitude * (2.0f * random.nextFloat() - 1.0f);

        return s;
    }

    // Paul Kellet's economy filter: -3 dB per octave within a fraction of a dB.
    Signal pinkNoise (int numSamples, juce::int64 seed)
    {
        // Filters the white noise in place, so the vector returned is the pink signal and white is
        // not kept.
        auto white = noise (numSamples, seed, 1.0f);
        double b0 = 0, b1 = 0, b2 = 0;

        for (auto& x : white)
        {
            b0 = 0.99765 * b0 + x * 0.0990460;
            b1 = 0.96300 * b1 + x * 0.2965164;
            b2 = 0.57000 * b2 + x * 1.0526913;
            x = (float) (0.05 * (b0 + b1 + b2 + x * 0.1848));
        }

        return white;
    }

    // A unit impulse, so whatever comes out of the section is its impulse response; numSamples
    // must be at least 1 for s[0].
    Signal impulse (int numSamples)
    {
        Signal s ((size_t) numSamples, 0.0f);
        s[0] = 1.0f;
        return s;
    }

    // The default crossovers match the "defaults" case of the layout test, and unity widths leave
    // the side's level unchanged.
    BandSettings settings (BandMode mode, std::array<float, 3> crossovers = { 120.0f, 1500.0f, 7000.0f },
                           std::array<float, 4> widths = { 1.0f, 1.0f, 1.0f, 1.0f })
    {
        BandSettings s;
        s.mode = mode;
        s.crossovers = crossovers;
        s.widths = widths;
        return s;
    }

    /** Runs mid and side through the section in place, blockSize at a time, setting the same
        targets before every block as the chain would. */
    void run (BandWidthSection& section, Signal& mid, Signal& side, int blockSize, const BandSettings& s)
    {
        for (size_t start = 0; start < mid.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, mid.size() - start);
            section.setTargets (s);
            section.process (mid.data() + start, side.data() + start, n);
        }
    }

    /** A section started at the settings, with the linear-phase kernels for them in place. */
    std::unique_ptr<BandWidthSection> makeSection (double rate, const BandSettings& s)
    {
        auto section = std::make_unique<BandWidthSection>();
        section->prepare (rate);
        section->startAt (s);
        return section;
    }

    // Evaluates the discrete-time Fourier transform of h at one frequency; subtracting delay from
    // n removes the linear phase of a pure delay, so a linear-phase response centred on its
    // latency comes out with near-zero phase.
    std::complex<double> responseAt (const Signal& h, double frequency, double rate, int delay = 0)
    {
        std::complex<double> sum;
        const auto w = juce::MathConstants<double>::twoPi * frequency / rate;

        for (size_t n = 0; n < h.size(); ++n)
            sum += (double) h[n] * std::polar (1.0, -w * ((double) n - delay));

        return sum;
    }

    // Sixth-octave steps from 20 Hz, ending at the last step not above 20 kHz; the loop runs about
    // ten octaves, so roughly sixty frequencies.
    std::vector<double> checkFrequencies()
    {
        std::vector<double> f;

        for (double x = 20.0; x <= 20000.0; x *= std::pow (2.0, 1.0 / 6.0))
            f.push_back (x);

        return f;
    }

    /** An independent model of the zero-latency all-pass: each crossover's second-order
        all-pass as a direct-form biquad from the bilinear transform, in double. */
    Signal referenceAllPass (const Signal& input, const std::array<float, 3>& crossovers, double rate)
    {
        std::vector<double> x (input.begin(), input.end());

        for (const auto f : crossovers)
        {
            // The tangent prewarps the crossover so the bilinear transform places it at exactly f;
            // r = sqrt(2)·t gives a Butterworth damping.
            const auto t = std::tan (juce::MathConstants<double>::pi * f / rate);
            const auto r = std::sqrt (2.0) * t;
            const auto a0 = 1.0 + r + t * t;
            // The numerator is the denominator's coefficients in reverse order (b0 = a2, b1 = a1,
            // b2 = 1), which is what gives unit magnitude at every frequency.
            const double b[] { (1.0 - r + t * t) / a0, (2.0 * t * t - 2.0) / a0, 1.0 };
            const double a[] { (2.0 * t * t - 2.0) / a0, (1.0 - r + t * t) / a0 };
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

            for (auto& v : x)
            {
                const auto y = b[0] * v + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = y;
                v = y;
            }
        }

        return Signal (x.begin(), x.end());
    }

    /** Residual of a against b, relative to b's RMS, in dB (skipping the first `from` samples). */
    double residualDb (const Signal& a, const Signal& b, size_t from = 0)
    {
        double err = 0, ref = 0;

        for (size_t i = from; i < a.size(); ++i)
        {
            err += juce::square ((double) a[i] - (double) b[i]);
            ref += juce::square ((double) b[i]);
        }

        // An exact match returns -400 dB instead of taking the logarithm of zero.
        return err == 0.0 ? -400.0 : 10.0 * std::log10 (err / ref);
    }

    // The first delay samples are zero, and the tail of s beyond size minus delay is dropped, so
    // the length is unchanged.
    Signal delayed (const Signal& s, int delay)
    {
        Signal d (s.size(), 0.0f);

        for (size_t i = (size_t) delay; i < s.size(); ++i)
            d[i] = s[i - (size_t) delay];

        return d;
    }

    // Impulse length of at least 0.4 s rounded up to a power of two: 19200 samples at 48 kHz
    // become 32768, and 76800 at 192 kHz become 131072.
    int responseLength (double rate) { return juce::nextPowerOfTwo ((int) (rate * 0.4)); }
}

TEST (BandLayout, LatencyIsTheSameTimeAtEveryRate)
{
    const struct
    {
        double rate;
        int latency;
    } cases[] {
        { 44100.0, 941 },
        { 48000.0, 1024 },
        { 88200.0, 1882 },
        { 96000.0, 2048 },
        { 192000.0, 4096 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BandWidthSection::latencyOf (BandMode::linearPhase, c.rate), c.latency) << c.rate;
        EXPECT_EQ (BandWidthSection::latencyOf (BandMode::zeroLatency, c.rate), 0);
        EXPECT_EQ (BandWidthSection::latencyOf (BandMode::off, c.rate), 0);
    }
}

TEST (BandLayout, CrossoversAreOrderedSpacedAndBelowNyquist)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        double rate;
        std::array<float, 3> in, out;
    } cases[] {
        { "defaults", 48000.0, { 120, 1500, 7000 }, { 120, 1500, 7000 } },
        { "exactly half an octave", 48000.0, { 1000, 1414.2136f, 2000 }, { 1000, 1414.2136f, 2000 } },
        { "middle too close: pushed up", 48000.0, { 1000, 1100, 7000 }, { 1000, 1414.2136f, 7000 } },
        { "push carries on upwards", 48000.0, { 1000, 1100, 1200 }, { 1000, 1414.2136f, 2000 } },
        { "upper below lower: pushed above it", 48000.0, { 5000, 300, 7000 }, { 5000, 7071.0679f, 10000 } },
        { "below 20 Hz", 48000.0, { 5, 10, 15 }, { 20, 28.284271f, 40 } },
        { "above 20 kHz", 192000.0, { 30000, 40000, 50000 }, { 10000, 14142.136f, 20000 } },
        { "under Nyquist at 44.1 kHz", 44100.0, { 100, 1000, 21000 }, { 100, 1000, 19845 } },
        { "lowest leaves room for the others", 44100.0, { 19000, 19500, 19800 }, { 9922.5f, 14032.49f, 19845 } },
        { "not finite: defaults", 48000.0, { nan, inf, -inf }, { 120, 1500, 7000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BandSettings s;
        s.crossovers = c.in;
        const auto out = BandWidthSection::clampedToLayout (s, c.rate);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR (out.crossovers[i], c.out[i], c.out[i] * 1.0e-5f) << i;

        for (size_t i = 1; i < 3; ++i)
            EXPECT_GE (out.crossovers[i], out.crossovers[i - 1] * std::sqrt (2.0f) * 0.99999f);

        EXPECT_LT (out.crossovers[2], c.rate / 2);
    }
}

TEST (BandLayout, WidthsAreKeptInZeroToTwo)
{
    BandSettings s;
    // A negative width is raised to 0 and an overly large one lowered to 2, while NaN falls back
    // to unity.
    s.widths = { -1.0f, 0.5f, 7.0f, std::numeric_limits<float>::quiet_NaN() };
    const auto out = BandWidthSection::clampedToLayout (s, 48000.0);
    EXPECT_EQ (out.widths, (std::array<float, 4> { 0.0f, 0.5f, 2.0f, 1.0f }));
}

TEST (BandZeroLatency, AtUnityFlatPhaseKeptAndEqualToTheAllPassModel)
{
    const auto frequencies = checkFrequencies();

    for (const auto rate : sampleRates)
    {
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
            const auto s = settings (BandMode::zeroLatency, { 80.0f, 900.0f, 9000.0f });
            auto section = makeSection (rate, s);

            // Mid and side start as the same impulse, so the ratio hs / hm compares the two paths
            // directly at every frequency.
            auto mid = impulse (responseLength (rate));
            auto side = mid;
            run (*section, mid, side, blockSize, s);

            double worstMagnitude = 0, worstPhase = 0;

            for (const auto f : frequencies)
            {
                const auto hm = responseAt (mid, f, rate), hs = responseAt (side, f, rate);
                worstMagnitude = std::max ({ worstMagnitude, std::abs (decibels (std::abs (hs))), std::abs (decibels (std::abs (hm))) });
                // The phase of the side relative to the mid must stay within 0.1°, so a width
                // change never moves one against the other.
                worstPhase = std::max (worstPhase, std::abs (std::arg (hs / hm)) * 180.0 / juce::MathConstants<double>::pi);
            }

            EXPECT_LE (worstMagnitude, 0.01);
            EXPECT_LE (worstPhase, 0.1);

            // startAt resets the section before the noise run, so its result does not depend on
            // the impulse run.
            section->startAt (s);
            const auto input = noise ((int) rate / 4, 7);
            // The mid gets different noise (seed 8) from the side (seed 7), so a match with the
            // reference shows that the side's path does not draw on the mid.
            auto m = noise ((int) rate / 4, 8), sd = input;
            run (*section, m, sd, blockSize, s);
            EXPECT_LE (residualDb (sd, referenceAllPass (input, s.crossovers, rate)), -120.0);
        }
    }
}

TEST (BandLinearPhase, AtUnityTheOutputIsTheInputDelayedByTheReportedLatency)
{
    for (const auto rate : sampleRates)
    {
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
            const auto s = settings (BandMode::linearPhase);
            const auto latency = BandWidthSection::latencyOf (BandMode::linearPhase, rate);
            auto section = makeSection (rate, s);

            // Three latencies long, so the delayed impulse and any pre- or post-ringing around it
            // fit in the buffer.
            auto side = impulse (latency * 3);
            auto mid = side;
            run (*section, mid, side, blockSize, s);

            const auto peak = std::max_element (side.begin(), side.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_EQ ((int) (peak - side.begin()), latency);
            // At unity widths the side must be identical to the mid, sample for sample.
            EXPECT_EQ (mid, side);

            const auto input = noise ((int) rate / 4, 11);
            auto m = input, sd = input;
            run (*section, m, sd, blockSize, s);
            EXPECT_LE (residualDb (sd, delayed (input, latency)), -120.0);
        }
    }

    // The 48 kHz latency of 1024 samples is the upper bound.
    EXPECT_LE (BandWidthSection::latencyOf (BandMode::linearPhase, 48000.0), 1024);
}

TEST (BandSection, MidIsOnlyAllPassedOrDelayedWhateverTheWidths)
{
    const struct
    {
        std::array<float, 3> crossovers;
        std::array<float, 4> widths;
    } cases[] {
        { { 120, 1500, 7000 }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { { 120, 1500, 7000 }, { 2.0f, 2.0f, 2.0f, 2.0f } },
        { { 60, 400, 3000 }, { 0.0f, 1.3f, 2.0f, 0.7f } },
        { { 2000, 2829, 4001 }, { 1.9f, 0.1f, 1.0f, 0.4f } },
    };

    // Each case at a different block size, so that every size meets every rate and mode.
    size_t caseIndex = 0;

    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        for (const auto rate : sampleRates)
        {
            for (const auto& c : cases)
            {
                const auto blockSize = blockSizes[caseIndex++ % std::size (blockSizes)];
                SCOPED_TRACE (juce::String ((int) mode) + " at " + juce::String (rate) + " Hz, low crossover "
                              + juce::String (c.crossovers[0]) + ", blocks of " + juce::String (blockSize));
                const auto s = settings (mode, c.crossovers, c.widths);
                auto section = makeSection (rate, s);
                const auto input = noise ((int) rate / 4, 3);
                auto mid = input, side = noise ((int) rate / 4, 4);
                run (*section, mid, side, blockSize, s);

                // The reference uses the clamped crossovers because the mid's all-pass follows the
                // layout the section actually uses, not the values requested.
                const auto clamped = BandWidthSection::clampedToLayout (s, rate);
                // In linear-phase mode the mid must be a pure delay by the reported latency, and
                // in zero-latency mode the cascaded all-passes.
                const auto expected = mode == BandMode::zeroLatency ? referenceAllPass (input, clamped.crossovers, rate)
                                                                    : delayed (input, BandWidthSection::latencyOf (mode, rate));
                EXPECT_LE (residualDb (mid, expected), -120.0);
            }
        }
    }
}

TEST (BandSection, LowBandAtWidthZeroRemovesOnlyTheLows)
{
    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        for (const auto rate : sampleRates)
        {
            SCOPED_TRACE (juce::String ((int) mode) + " at " + juce::String (rate) + " Hz");
            const auto s = settings (mode, { 120.0f, 1500.0f, 7000.0f }, { 0.0f, 1.0f, 1.0f, 1.0f });
            auto section = makeSection (rate, s);
            auto side = impulse (responseLength (rate));
            auto mid = side;
            run (*section, mid, side, 256, s);

            const auto delay = BandWidthSection::latencyOf (mode, rate);
            // The delay argument removes the linear-phase latency so that the magnitude is read at
            // the right phase; at 30 Hz, two octaves below the 120 Hz crossover, the low band must
            // be at least 48 dB down.
            EXPECT_LE (decibels (std::abs (responseAt (side, 30.0, rate, delay))), -48.0);
            EXPECT_NEAR (decibels (std::abs (responseAt (side, 1000.0, rate, delay))), 0.0, 0.1);
        }
    }
}

TEST (BandSection, EqualWidthsAtTheClosestSpacingGiveAFlatSide)
{
    const auto frequencies = checkFrequencies();

    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        for (const auto width : { 1.0f, 0.5f, 1.5f })
        {
            for (const auto rate : { 44100.0, 192000.0 })
            {
                SCOPED_TRACE (juce::String ((int) mode) + " width " + juce::String (width) + " at " + juce::String (rate) + " Hz");
                // Three equal crossovers are pushed to 1000, 1414 and 2000 Hz, the tightest layout
                // the clamp allows, where band overlaps matter most.
                const auto s = settings (mode, { 1000.0f, 1000.0f, 1000.0f }, { width, width, width, width });
                const auto clamped = BandWidthSection::clampedToLayout (s, rate);
                ASSERT_NEAR (clamped.crossovers[2], 2000.0f, 0.01f);

                auto section = makeSection (rate, s);
                auto side = impulse (responseLength (rate));
                auto mid = side;
                run (*section, mid, side, 37, s);

                double worst = 0;

                for (const auto f : frequencies)
                    worst = std::max (worst, std::abs (decibels (std::abs (responseAt (side, f, rate))) - decibels (width)));

                EXPECT_LE (worst, 0.1);
            }
        }
    }
}

namespace
{
    /** What the section took away from the side, high-passed (third difference): a smooth
        glide takes away only the band's own low frequencies, a click or zipper leaves broadband
        energy. The loudest 2 ms of it, in dB against the input's average at those frequencies. */
    double removedHighFrequencies (const Signal& input, const Signal& unity, const Signal& output, int delay)
    {
        // The third difference is zero on any quadratic, so slow low-frequency changes vanish
        // while steps and clicks keep broadband energy.
        const auto third = [] (const Signal& s, size_t i) {
            return (double) s[i] - 3.0 * s[i - 1] + 3.0 * s[i - 2] - s[i - 3];
        };

        double inputEnergy = 0;

        for (size_t i = 3; i < input.size(); ++i)
            inputEnergy += juce::square (third (input, i));

        // 96 samples is 2 ms at 48 kHz; windows advance by 48, half overlapping, so a click cannot
        // fall between two windows.
        const auto window = (size_t) 96;
        // The input's mean third-difference energy per sample times the window length, so the
        // result is relative to an ordinary window of input.
        const auto inputPerWindow = inputEnergy / (double) (input.size() - 3) * (double) window;
        double worst = 0;

        // Starting at delay + 3 skips the samples before the latency and the three samples the
        // third difference needs.
        for (size_t start = (size_t) delay + 3; start + window <= output.size(); start += window / 2)
        {
            double removed = 0;

            for (size_t i = start; i < start + window; ++i)
                removed += juce::square (third (output, i) - third (unity, i));

            worst = std::max (worst, removed);
        }

        // The 1.0e-30 keeps the logarithm finite when nothing is removed.
        return 10.0 * std::log10 (worst / inputPerWindow + 1.0e-30);
    }

    /** Pink noise through the section while the lowest crossover sweeps from 60 Hz to `top`
        in one second (the others pushed up by the layout as it passes), targets set every 256
        samples. */
    Signal sweepOutput (BandMode mode, double rate, const Signal& input, double top, float lowWidth)
    {
        const auto start = settings (mode, { 60.0f, 1500.0f, 7000.0f }, { lowWidth, 1.0f, 1.0f, 1.0f });
        auto section = makeSection (rate, start);
        auto side = input, mid = input;
        const int block = 256;

        for (size_t i = 0; i < side.size(); i += block)
        {
            auto s = start;
            // An exponential glide reaching top after one second and then holding: at half a
            // second with top 8000 it is 60 · sqrt(8000 / 60), about 693 Hz; the input is 1.2 s,
            // so the last 0.2 s stays at top.
            s.crossovers[0] = (float) (60.0 * std::pow (top / 60.0, std::min (1.0, (double) i / rate)));
            section->setTargets (s);
            section->process (mid.data() + i, side.data() + i, (int) std::min ((size_t) block, side.size() - i));

            // The worker gets the time a real audio callback would leave it.
            if (mode == BandMode::linearPhase)
                std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        return side;
    }

    /** The section standing still with the low crossover at `frequency`; unity or low band out. */
    Signal staticOutput (BandMode mode, double rate, const Signal& input, float frequency, float lowWidth)
    {
        // The mid is processed as well but discarded; only the side carries the width change.
        const auto s = settings (mode, { frequency, 1500.0f, 7000.0f }, { lowWidth, 1.0f, 1.0f, 1.0f });
        auto section = makeSection (rate, s);
        auto side = input, mid = input;
        run (*section, mid, side, 256, s);
        return side;
    }

    /** The removed highs standing still at the top of a sweep: the most a click-free sweep gives. */
    double removedHighFrequenciesAt (BandMode mode, double rate, const Signal& input, float frequency)
    {
        // Unity and width-0 outputs at one fixed crossover give the removed energy with no
        // movement, the floor a sweep is compared against.
        return removedHighFrequencies (input, staticOutput (mode, rate, input, frequency, 1.0f),
                                       staticOutput (mode, rate, input, frequency, 0.0f), BandWidthSection::latencyOf (mode, rate));
    }
}

TEST (BandSection, ACrossoverSweepOnPinkNoiseAddsNoClicks)
{
    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        for (const auto rate : { 44100.0, 96000.0 })
        {
            for (const auto top : { 8000.0, 1000.0 })
            {
                SCOPED_TRACE (juce::String ((int) mode) + " at " + juce::String (rate) + " Hz, up to " + juce::String (top));
                // 1.2 s of pink noise covers the one-second sweep plus time held at the top.
                const auto input = pinkNoise ((int) (rate * 1.2), 5);
                const auto output = sweepOutput (mode, rate, input, top, 0.0f);

                for (const auto x : output)
                    ASSERT_TRUE (std::isfinite (x));

                // The same sweep at unity has the same all-pass (or delay): the difference is the low band.
                const auto unity = sweepOutput (mode, rate, input, top, 1.0f);
                // Both sweeps share the same crossover path, so their difference contains only the
                // low band and any click the motion adds.
                const auto measured = removedHighFrequencies (input, unity, output, BandWidthSection::latencyOf (mode, rate));
                // The sweep may remove at most 1 dB more than standing still at its top does.
                EXPECT_LE (measured, removedHighFrequenciesAt (mode, rate, input, (float) top) + 1.0);
            }
        }
    }
}

TEST (BandSection, TheClickMeasureSeesACrossoverThatJumps)
{
    // The measure above must be able to fail: the two ends of the short sweep, switched in one sample.
    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        SCOPED_TRACE ((int) mode);
        const auto rate = 48000.0;
        const auto input = pinkNoise ((int) rate, 6);
        // At 48 kHz the splice falls at sample 24000, well after the linear-phase latency.
        const auto half = input.size() / 2;

        auto jumped = staticOutput (mode, rate, input, 60.0f, 0.0f);
        auto unity = staticOutput (mode, rate, input, 60.0f, 1.0f);
        const auto jumpedEnd = staticOutput (mode, rate, input, 1000.0f, 0.0f), unityEnd = staticOutput (mode, rate, input, 1000.0f, 1.0f);
        std::copy (jumpedEnd.begin() + (long) half, jumpedEnd.end(), jumped.begin() + (long) half);
        std::copy (unityEnd.begin() + (long) half, unityEnd.end(), unity.begin() + (long) half);

        const auto measured = removedHighFrequencies (input, unity, jumped, BandWidthSection::latencyOf (mode, rate));
        // The splice must show at least 10 dB more than the static top, so the sweep test's 1 dB
        // margin would catch such a jump.
        EXPECT_GT (measured, removedHighFrequenciesAt (mode, rate, input, 1000.0f) + 10.0);
    }
}

TEST (BandSection, ModeChangesFadeAndLandOnTheNewModesLatency)
{
    const auto rate = 48000.0;
    // 5 ms at 48 kHz is 240 samples.
    const auto fade = (int) (rate * 0.005);
    auto section = makeSection (rate, settings (BandMode::off));
    EXPECT_FALSE (section->isActive());

    // Ends where it starts, so every step of every round is a change.
    const BandMode route[] { BandMode::zeroLatency, BandMode::linearPhase, BandMode::off, BandMode::linearPhase, BandMode::zeroLatency, BandMode::off };

    for (const auto blockSize : { 1, 37, 256 })
    {
        for (const auto mode : route)
        {
            SCOPED_TRACE (juce::String ((int) mode) + " in blocks of " + juce::String (blockSize));
            const auto previous = section->getActiveMode();
            // The test expects zero-latency and off to report 0 and linear-phase to report 1024
            // here, so buffers are sized per target mode.
            const auto latency = BandWidthSection::latencyOf (mode, rate);
            const auto s = settings (mode, { 200.0f, 2000.0f, 8000.0f }, { 0.5f, 1.0f, 1.5f, 1.0f });
            section->setTargets (s);
            // The section reports active right after setTargets even when the target is off,
            // because it still has to fade out from the previous mode.
            EXPECT_TRUE (section->isActive());

            // A constant input: the fade shows as the envelope, without the filters' ringing.
            Signal mid ((size_t) (latency + 6 * fade + 1024), 0.25f), side (mid.size(), 0.25f);
            run (*section, mid, side, blockSize, s);

            EXPECT_EQ (section->getActiveMode(), mode);

            float largestStep = 0.0f;
            bool reachedSilence = false;

            for (size_t i = 1; i < mid.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (mid[i]) && std::isfinite (side[i]));
                largestStep = std::max (largestStep, std::abs (mid[i] - mid[i - 1]));
                // An exact zero somewhere shows that the change went through silence, out and back
                // in, rather than crossfading.
                reachedSilence = reachedSilence || mid[i] == 0.0f;
            }

            EXPECT_TRUE (reachedSilence);
            // Switched without a fade, the level would jump by all of 0.25 in one sample.
            EXPECT_LE (largestStep, 0.25f * 0.05f) << "from mode " << (int) previous;
            // After the fade the constant must come back at its full level.
            EXPECT_NEAR (mid.back(), 0.25f, 1.0e-4f);
            EXPECT_EQ (section->isActive(), mode != BandMode::off);

            // Settled, an impulse on the mid comes out after exactly the new mode's latency.
            Signal silence ((size_t) latency + 8192, 0.0f), silentSide (silence);
            run (*section, silence, silentSide, blockSize, s);
            Signal pulse ((size_t) latency + 64, 0.0f), pulseSide (pulse);
            pulse[0] = 1.0f;
            run (*section, pulse, pulseSide, blockSize, s);
            const auto arrival = std::find_if (pulse.begin(), pulse.end(), [] (float v) { return std::abs (v) > 1.0e-4f; }) - pulse.begin();
            EXPECT_EQ ((int) arrival, latency);

            // Back to the steady constant, for the next change to fade.
            Signal steady ((size_t) latency + 8192, 0.25f), steadySide (steady);
            // A new steady run leaves the constant in every delay line, so the next mode change
            // starts from level 0.25 and its fade is visible.
            run (*section, steady, steadySide, blockSize, s);
        }
    }
}

TEST (BandSection, OffLeavesEverySampleAsItWas)
{
    const auto rate = 48000.0;
    // Extreme widths and crossovers are used so that any processing in off mode would change the
    // samples.
    const auto s = settings (BandMode::off, { 200.0f, 2000.0f, 8000.0f }, { 0.0f, 2.0f, 0.0f, 2.0f });
    auto section = makeSection (rate, s);
    const auto mid = noise (4096, 1), side = noise (4096, 2);
    auto m = mid, sd = side;
    run (*section, m, sd, 256, s);
    EXPECT_EQ (m, mid);
    EXPECT_EQ (sd, side);
}

TEST (BandSection, AnOverflowIsSilencedAndForgotten)
{
    for (const auto mode : { BandMode::zeroLatency, BandMode::linearPhase })
    {
        SCOPED_TRACE ((int) mode);
        const auto rate = 48000.0;
        const auto s = settings (mode, { 120.0f, 1500.0f, 7000.0f }, { 2.0f, 2.0f, 2.0f, 2.0f });
        auto section = makeSection (rate, s);

        // 3e38 is near the float limit, so width 2 and filter gains can overflow; the sign flip at
        // sample 1 adds a full-scale step.
        Signal huge (256, 3.0e38f), hugeSide (256, 3.0e38f);
        huge[1] = hugeSide[1] = -3.0e38f;
        run (*section, huge, hugeSide, 256, s);

        const auto latency = BandWidthSection::latencyOf (mode, rate);
        // latency + 8192 samples let the overflow leave any linear-phase delay before the outputs
        // are checked.
        auto mid = noise (latency + 8192, 12), side = noise (latency + 8192, 13);
        run (*section, mid, side, 256, s);

        for (size_t i = 0; i < mid.size(); ++i)
            ASSERT_TRUE (std::isfinite (mid[i]) && std::isfinite (side[i])) << i;

        // A non-zero last side sample shows that the section passes audio again after the overflow
        // instead of staying silent.
        EXPECT_GT (std::abs (side.back()), 0.0f);
    }
}
