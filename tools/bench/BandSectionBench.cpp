#include <benchmark/benchmark.h>

#include "engine/dsp/BandWidthSection.h"

namespace
{
    constexpr int blockSize = 512;

    // The section alone, as the chain will call it: mid and side of one 512-frame block at
    // 48 kHz, widths away from unity so every band is weighted.
    void bandSection (benchmark::State& state, BandMode mode)
    {
        BandWidthSection section;
        section.prepare (48000.0);

        BandSettings settings;
        settings.mode = mode;
        settings.widths = { 0.0f, 0.8f, 1.3f, 1.6f };
        section.startAt (settings);

        std::vector<float> midIn (blockSize), sideIn (blockSize), mid (blockSize), side (blockSize);
        juce::Random random (3);

        for (auto* input : { &midIn, &sideIn })
            for (auto& x : *input)
                x = 0.2f * (random.nextFloat() - 0.5f);

        for (auto _ : state)
        {
            // Fresh input every block: in place, the widths would otherwise compound to infinity.
            std::copy (midIn.begin(), midIn.end(), mid.begin());
            std::copy (sideIn.begin(), sideIn.end(), side.begin());
            section.setTargets (settings);
            section.process (mid.data(), side.data(), blockSize);
            benchmark::DoNotOptimize (side.data());
            benchmark::ClobberMemory();
        }
    }

    // The framework's FFT as the linear-phase bands use it at 48 kHz: one real forward and one
    // real inverse transform of 512 points.
    void realTransformPair (benchmark::State& state)
    {
        juce::dsp::FFT fft (9);
        std::vector<float> data (1024);
        juce::Random random (5);

        for (auto _ : state)
        {
            for (int i = 0; i < 512; ++i)
                data[(size_t) i] = random.nextFloat();

            fft.performRealOnlyForwardTransform (data.data(), true);
            fft.performRealOnlyInverseTransform (data.data());
            benchmark::DoNotOptimize (data.data());
        }
    }
}

BENCHMARK_CAPTURE (bandSection, zeroLatency, BandMode::zeroLatency)->Name ("band section/512 @ 48 kHz/zero latency");
BENCHMARK_CAPTURE (bandSection, linearPhase, BandMode::linearPhase)->Name ("band section/512 @ 48 kHz/linear phase");
BENCHMARK (realTransformPair)->Name ("band section/FFT 512 real forward + inverse");
