/*
 * Runs a processor's blocks on a second thread while the test thread keeps creating a
 * ScopeTestEditor, changing its scope's ring length, painting it, resizing it, restarting the demo
 * and destroying it again. Now and then the audio thread also prepares the processor afresh, at
 * alternating rates. At the end the test expects the audio to have outrun the rounds, the demo to
 * have played in some blocks, both levels to have stayed finite and more than half the editors to
 * have seen points.
 */
#include <gtest/gtest.h>

#include "helpers/ScopeTestEditor.h"

#include <thread>

namespace
{
    int roundsToRun()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("CALVETRA_STRESS_ROUNDS", {});
        // A value that does not parse reads as 0 and is raised to 1; with the variable unset, 300
        // rounds run.
        return fromEnvironment.isNotEmpty() ? juce::jmax (1, fromEnvironment.getIntValue()) : 300;
    }

    /** Plays the host: blocks of changing sizes (some larger than prepared) of a sine, and
        now and then a fresh prepare, which restarts the demo clip. */
    class AudioThread
    {
    public:
        explicit AudioThread (Varnoktemp24AudioProcessor& p)
            : processor (p), thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            // Stops the loop and joins before any member is destroyed, since the thread uses them
            // until join returns.
            running = false;
            thread.join();
        }

        std::atomic<int> blocks { 0 }, blocksWithDemo { 0 };

    private:
        void run()
        {
            juce::AudioBuffer<float> storage (2, 1024);
            juce::MidiBuffer midi;
            const int sizes[] = { 256, 64, 1000, 17, 256, 512, 1 };
            double phase = 0.0;

            // n starts at 1, so the first prepare comes at block 500 at 44100 Hz, the next at
            // block 1000 at 48000 Hz, alternating from then on.
            for (int n = 1; running.load(); ++n)
            {
                if (n % 500 == 0)
                    processor.prepareToPlay ((n / 500) % 2 == 0 ? 48000.0 : 44100.0, 256);

                const auto size = sizes[n % (int) std::size (sizes)];
                // Wraps storage without allocating per block; its 1024 frames hold the largest
                // size, 1000, which exceeds the 256 prepared.
                juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, size);

                for (int i = 0; i < size; ++i)
                {
                    const auto value = 0.5f * (float) std::sin (phase);
                    block.setSample (0, i, value);
                    // Every third block the right channel is silent; otherwise it is the left
                    // inverted.
                    block.setSample (1, i, n % 3 == 0 ? 0.0f : -value);
                    phase += 0.05;
                }

                processor.processBlock (block, midi);
                ++blocks;

                if (processor.scopeFeed.isDemoPlaying())
                    ++blocksWithDemo;
            }
        }

        Varnoktemp24AudioProcessor& processor;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    void drawScope (vscope& scope, int round)
    {
        scope.lineMode = round % 2 == 0;
        scope.plainTrace = (round / 2) % 2 == 0;
        scope.rainbow = round % 5 == 0;
        scope.colour = juce::Colours::orange;

        juce::Image image (juce::Image::ARGB, 160, 160, true);
        juce::Graphics g (image);
        scope.paint (g);
    }

    bool waitForPairs (const vscope& scope)
    {
        // Polls up to 200 times with 100 µs sleeps, so it waits at least about 20 ms before giving
        // up.
        for (int i = 0; i < 200; ++i)
        {
            if (scope.getPointCount() > 0)
                return true;

            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        return false;
    }
}

TEST (ScopeStress, EditorsOpenAndCloseWhileAudioAndTheDemoRun)
{
    Varnoktemp24AudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Checked right after prepareToPlay, before the audio thread starts.
    ASSERT_TRUE (processor.scopeFeed.isDemoPlaying());

    const int lengths[] = { 4096, 1, 17, 512, 4096, 1000, 3 };
    const auto rounds = roundsToRun();
    int roundsWithPairs = 0;

    {
        AudioThread audio (processor);

        for (int round = 0; round < rounds; ++round)
        {
            auto editor = std::make_unique<ScopeTestEditor> (processor);
            auto& scope = editor->scope;
            scope.setRingLength (lengths[round % (int) std::size (lengths)]);

            if (waitForPairs (scope))
                ++roundsWithPairs;

            // What the editor's timer and paint do, racing the pushes.
            if (scope.repaintPending.exchange (false))
                drawScope (scope, round);

            // A second ring length, three entries further on, so each round changes the length
            // while pushes may be under way.
            scope.setRingLength (lengths[(round + 3) % (int) std::size (lengths)]);
            editor->setSize (200 + round % 300, 200 + round % 300);
            drawScope (scope, round + 1);

            for (const auto* level : { &processor.scopeFeed.levelLeft, &processor.scopeFeed.levelSide })
                EXPECT_TRUE (std::isfinite (level->getCurrentValue()));

            if (round % 40 == 0)
                processor.scopeFeed.restartDemo();

            // Half the editors go at once, half after the audio thread has had another go.
            if (round % 2 == 1)
                std::this_thread::yield();

            editor.reset();
        }

        EXPECT_GT (audio.blocks.load(), rounds);
        EXPECT_GT (audio.blocksWithDemo.load(), 0);
    }

    // Checked after the audio thread has been joined at the end of the block above.
    EXPECT_GT (roundsWithPairs, rounds / 2);
}
