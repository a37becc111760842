#include <benchmark/benchmark.h>

#include "components/StereoFrequencyView.h"

#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int pairsPerTick = 1584; // the editor's 33 ms timer at 48 kHz

    // Ten seconds of a mix with a different image in every region: mono bass, a wide middle
    // (part shared, part per side) and a top leaning right.
    struct Mix
    {
        Mix()
            : left ((size_t) length),
              right ((size_t) length)
        {
            juce::Random random (5);
            float low = 0.0f;

            for (size_t i = 0; i < (size_t) length; ++i)
            {
                low += 0.02f * (random.nextFloat() - 0.5f - low);
                const auto shared = random.nextFloat() - 0.5f;
                left[i] = 4.0f * low + 0.3f * shared + 0.2f * (random.nextFloat() - 0.5f);
                right[i] = 4.0f * low + 0.3f * shared + 0.35f * (random.nextFloat() - 0.5f);
            }
        }

        static constexpr int length = 10 * (int) rate;
        std::vector<float> left, right;
    };

    const Mix& mix()
    {
        static const Mix m;
        return m;
    }

    void frequencyViewPaint (benchmark::State& state, float scale)
    {
        SpectrumFeed feed;
        feed.setSampleRate (rate);
        StereoFrequencyView view ({}, &feed);
        view.setBounds (0, 0, 800, 800);
        view.setVisible (true);
        feed.push (mix().left.data(), mix().right.data(), (int) rate);
        view.refresh();

        const auto side = juce::roundToInt (800 * scale);
        juce::Image image (juce::Image::ARGB, side, side, true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            view.paint (g);
            benchmark::ClobberMemory();
        }
    }

    // What each timer tick costs the message thread while music plays: the pairs of 33 ms
    // taken from the feed, their frames analysed and the figures of every band derived.
    void frequencyViewRefresh (benchmark::State& state)
    {
        SpectrumFeed feed;
        feed.setSampleRate (rate);
        StereoFrequencyView view ({}, &feed);
        view.setBounds (0, 0, 800, 800);
        view.setVisible (true);
        int position = 0;

        for (auto _ : state)
        {
            state.PauseTiming();

            if (position + pairsPerTick > Mix::length)
                position = 0;

            feed.push (mix().left.data() + position, mix().right.data() + position, pairsPerTick);
            position += pairsPerTick;
            state.ResumeTiming();

            benchmark::DoNotOptimize (view.refresh());
        }
    }
}

BENCHMARK_CAPTURE (frequencyViewPaint, scale1, 1.0f)->Name ("StereoFrequencyView::paint/800x800/scale 1")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (frequencyViewPaint, scale2, 2.0f)->Name ("StereoFrequencyView::paint/800x800/scale 2")->Unit (benchmark::kMillisecond);
BENCHMARK (frequencyViewRefresh)->Name ("StereoFrequencyView::refresh/33 ms of 48 kHz")->Unit (benchmark::kMicrosecond);
