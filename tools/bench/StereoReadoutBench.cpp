#include <benchmark/benchmark.h>

#include "engine/feed/StereoReadout.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace
{
    // The readout alone, as the feed calls it once per block: its share of processBlock's cost
    // per frame. Noise on both sides, so every step ends with sound and the figures are derived.
    void readoutBlocks (benchmark::State& state, double rate)
    {
        const auto blockSize = (int) state.range (0);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        juce::Random random (11);

        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = random.nextFloat() - 0.5f;
            right[(size_t) i] = 0.5f * left[(size_t) i] + 0.5f * (random.nextFloat() - 0.5f);
        }

        StereoReadout readout;
        readout.prepare (rate);

        for (auto _ : state)
        {
            readout.process (left.data(), right.data(), blockSize);
            benchmark::ClobberMemory();
        }

        benchmark::DoNotOptimize (readout.read());
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void at48k (benchmark::State& state) { readoutBlocks (state, 48000.0); }
    void at384k (benchmark::State& state) { readoutBlocks (state, 384000.0); }
}

BENCHMARK (at48k)->Name ("stereo readout/48 kHz")->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (at384k)->Name ("stereo readout/384 kHz")->Arg (512);
