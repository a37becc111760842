#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/dsp/BandWidthSection.h"
#include "engine/dsp/LinearPhaseBands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

TEST (RealtimeSafety, BandSectionNeverAllocatesWhileCrossoversMoveAndModesChange)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    const auto rate = 48000.0;
    BandWidthSection section;
    section.prepare (rate);

    BandSettings settings;
    settings.mode = BandMode::linearPhase;
    settings.widths = { 0.0f, 1.5f, 0.5f, 2.0f };
    section.startAt (settings);

    std::vector<float> mid (256), side (256);
    juce::Random random (9);
    std::size_t allocations = 0;
    float previous = 0.0f, largestStep = 0.0f;

    // Two seconds of audio; the low crossover walks up and down every block, so the worker
    // hands over new kernels many times, and the mode goes round once.
    for (int block = 0; block < 375; ++block)
    {
        for (size_t i = 0; i < mid.size(); ++i)
        {
            mid[i] = 0.1f * std::sin ((float) (block * 256 + (int) i) * 0.01f);
            side[i] = mid[i] * 0.5f;
        }

        settings.crossovers[0] = 100.0f + 300.0f * (float) (block % 50) / 50.0f;
        settings.mode = block < 250 ? BandMode::linearPhase : (block < 300 ? BandMode::zeroLatency : BandMode::off);

        {
            AllocationCounter counter;
            section.setTargets (settings);
            section.process (mid.data(), side.data(), (int) mid.size());
            section.process (mid.data(), side.data(), 0);
            allocations += counter.count();
        }

        for (const auto x : side)
        {
            ASSERT_TRUE (std::isfinite (x));
            largestStep = std::max (largestStep, std::abs (x - previous));
            previous = x;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    EXPECT_EQ (allocations, 0u);
    // A slow sine of 0.05 moves about 0.0005 a sample; a click from a kernel swap would be far more.
    EXPECT_LT (largestStep, 0.005f);
}

TEST (RealtimeSafety, LinearPhaseKernelsArriveWithoutAllocatingOrClicking)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    LinearPhaseBands bands;
    bands.prepare (48000.0);

    const int block = 37;
    std::vector<float> mid ((size_t) block), side ((size_t) block), sideDelayed ((size_t) block);
    std::array<std::vector<float>, 4> out;

    for (auto& o : out)
        o.resize ((size_t) block);

    float* outs[] { out[0].data(), out[1].data(), out[2].data(), out[3].data() };
    std::size_t allocations = 0;
    int t = 0;
    float previous = 0.0f, largestStep = 0.0f;

    // Each new low crossover must reach the audio thread (a kernel hand-over with its cross-fade)
    // before the next is asked for.
    for (int step = 0; step < 20; ++step)
    {
        bands.requestCrossovers ({ 100.0f + 40.0f * (float) step, 1500.0f, 7000.0f });
        int waited = 0;

        for (; waited < 10000 && ! bands.isSettled(); ++waited)
        {
            for (int i = 0; i < block; ++i, ++t)
                mid[(size_t) i] = side[(size_t) i] = 0.1f * std::sin ((float) t * 0.04f);

            {
                AllocationCounter counter;
                bands.process (mid.data(), side.data(), sideDelayed.data(), outs, block);
                allocations += counter.count();
            }

            for (const auto x : out[0])
            {
                ASSERT_TRUE (std::isfinite (x));
                largestStep = std::max (largestStep, std::abs (x - previous));
                previous = x;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        ASSERT_TRUE (bands.isSettled()) << "step " << step;
    }

    EXPECT_EQ (allocations, 0u);
    // A 306 Hz sine of 0.1 moves at most 0.004 a sample; the crossover passes across it, so a
    // hand-over without its cross-fade would jump by up to the sine's whole height.
    EXPECT_LT (largestStep, 0.006f);
}
