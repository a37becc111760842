#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

#include <thread>

// The saturation quality changes on the message thread (the window's menu, a host restoring a
// state) while the audio thread runs blocks: the audio thread must never see a half-made
// change, and the latency the host reads must always be the new quality's.
TEST (QualityStress, QualityChangesWhileAudioRuns)
{
    Varnoktemp24AudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    for (const auto& [id, value] : { std::pair { "satm", 6.0f }, { "sat", 4.0f }, { "sidsel", 1.0f } })
        processor.apvts.getParameter (id)->setValueNotifyingHost (processor.apvts.getParameter (id)->convertTo0to1 (value));

    // States that carry each quality, taken before the audio starts.
    std::vector<juce::MemoryBlock> states;

    for (const auto quality : allSaturationQualities)
    {
        processor.setSaturationQuality (quality);
        states.emplace_back();
        processor.getStateInformation (states.back());
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, nonFinite { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> storage (2, 1024);
        juce::MidiBuffer midi;
        const int sizes[] = { 256, 64, 1000, 17, 256, 1, 512 };
        double phase = 0.0;

        for (int n = 0; running.load(); ++n)
        {
            const auto size = sizes[n % (int) std::size (sizes)];
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, size);

            for (int i = 0; i < size; ++i, phase += 0.07)
            {
                block.setSample (0, i, 0.6f * (float) std::sin (phase));
                block.setSample (1, i, 0.3f * (float) std::sin (phase * 1.3));
            }

            processor.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        ++nonFinite;

            ++blocks;
        }
    });

    const auto rounds = 400;

    for (int round = 0; round < rounds; ++round)
    {
        const auto index = (size_t) (round * 7 + round / 4) % std::size (allSaturationQualities);
        const auto quality = allSaturationQualities[index];

        if (round % 3 == 0)
            processor.setStateInformation (states[index].getData(), (int) states[index].getSize());
        else
            processor.setSaturationQuality (quality);

        EXPECT_EQ (processor.getSaturationQuality(), quality);
        EXPECT_EQ (processor.getLatencySamples(), saturationQualityLatency (quality));

        // Some changes land mid-fade, some only after the audio thread has run two more blocks
        // (however slowly it runs, as under a sanitizer).
        if (round % 2 == 0)
        {
            const auto seen = blocks.load();

            while (blocks.load() < seen + 2)
                std::this_thread::yield();
        }
        else
        {
            std::this_thread::yield();
        }
    }

    running = false;
    audio.join();

    EXPECT_GE (blocks.load(), rounds);
    EXPECT_EQ (nonFinite.load(), 0);
}
