#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/dsp/BandWidthSection.h"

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
