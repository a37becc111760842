#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "helpers/ScopeTestEditor.h"

#include <numeric>
#include <thread>

namespace
{
    constexpr int preparedBlock = 256;

    // Sizes as hosts send them, one larger than prepared so the feed has to work in chunks.
    const int blockSizes[] = { 256, 64, 1000, 17, 1, 256 };

    struct Host
    {
        Host()
        {
            processor.prepareToPlay (48000.0, preparedBlock);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < storage.getNumSamples(); ++i)
                    storage.setSample (ch, i, 0.3f * std::sin (0.01f * (float) (i * (ch + 1))));

            // One block of every size first: whatever the first use of a size costs is paid here.
            run (1);
        }

        std::size_t countAllocations (int rounds)
        {
            AllocationCounter counter;
            run (rounds);
            return counter.count();
        }

        void run (int rounds)
        {
            for (int r = 0; r < rounds; ++r)
            {
                for (auto size : blockSizes)
                {
                    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, size);
                    processor.processBlock (block, midi);
                }
            }
        }

        Varnoktemp24AudioProcessor processor;
        juce::AudioBuffer<float> storage { 2, 1024 };
        juce::MidiBuffer midi;
    };
}

TEST (RealtimeSafety, ScopeFeedNeverAllocates)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    Host host;
    auto& feed = host.processor.scopeFeed;
    ASSERT_TRUE (feed.isDemoPlaying());

    EXPECT_EQ (host.countAllocations (20), 0u) << "demo playing, no editor";

    auto editor = std::make_unique<ScopeTestEditor> (host.processor);
    EXPECT_EQ (host.countAllocations (20), 0u) << "demo playing, editor open";
    EXPECT_GT (editor->scope.getPointCount(), 0);
    ASSERT_TRUE (feed.isDemoPlaying());

    // Let the clip run out; its end is an event, not the steady state, so it is not counted.
    for (int i = 0; i < 2000 && feed.isDemoPlaying(); ++i)
        host.run (1);

    ASSERT_FALSE (feed.isDemoPlaying());
    host.run (1);

    EXPECT_EQ (host.countAllocations (20), 0u) << "demo ended, editor open";
    editor.reset();
    EXPECT_EQ (host.countAllocations (20), 0u) << "demo ended, no editor";

    feed.restartDemo();
    ASSERT_TRUE (feed.isDemoPlaying());
    editor = std::make_unique<ScopeTestEditor> (host.processor);
    EXPECT_EQ (host.countAllocations (20), 0u) << "demo restarted, editor open";
}

TEST (RealtimeSafety, SpectrumFeedNeverAllocatesOrWaitsWhenFull)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    Host host;
    auto& spectrum = host.processor.scopeFeed.spectrum;
    spectrum.open();
    EXPECT_EQ (host.countAllocations (20), 0u) << "open, being read";

    // Nobody reads: the queue fills and the audio thread drops pairs instead of waiting.
    const auto blockPairs = std::accumulate (std::begin (blockSizes), std::end (blockSizes), 0);
    const auto roundsToFill = SpectrumFeed::capacity / blockPairs + 2;
    EXPECT_EQ (host.countAllocations (roundsToFill), 0u) << "open, full";
    EXPECT_GT (spectrum.getDroppedPairs(), 0);

    spectrum.close();
}

TEST (RealtimeSafety, AudioThreadRunsOnWhileTheScopeIsHeldMidRead)
{
    Varnoktemp24AudioProcessor processor;
    processor.prepareToPlay (48000.0, preparedBlock);
    ScopeTestEditor editor (processor);
    auto& scope = editor.scope;

    constexpr int blocksWhileHeld = 200;
    juce::WaitableEvent readerHeld, audioDone;
    std::atomic<int> blocksDone { 0 };

    // The message thread stops in the middle of copying the ring, as if pre-empted there,
    // and stays stopped until the audio thread has finished its blocks (or gives up).
    bool finishedWhileHeld = false;
    scope.getRing().whileCopyingForTest = [&]
    {
        readerHeld.signal();
        finishedWhileHeld = audioDone.wait (10000);
    };

    std::thread audio ([&]
    {
        readerHeld.wait (10000);
        juce::AudioBuffer<float> block (2, preparedBlock);
        juce::MidiBuffer midi;

        for (int n = 0; n < blocksWhileHeld; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < preparedBlock; ++i)
                    block.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (n * preparedBlock + i) * (float) (ch + 1)));

            processor.processBlock (block, midi);
            ++blocksDone;
        }

        audioDone.signal();
    });

    // Something to copy first, so the read really has a middle.
    {
        juce::AudioBuffer<float> block (2, preparedBlock);
        juce::MidiBuffer midi;
        block.clear();
        block.setSample (0, 0, 0.5f);
        processor.processBlock (block, midi);
    }

    juce::Image image (juce::Image::ARGB, 400, 400, true);
    {
        juce::Graphics g (image);
        scope.paint (g);
    }

    audio.join();
    scope.getRing().whileCopyingForTest = nullptr;

    EXPECT_TRUE (finishedWhileHeld) << "the audio thread waited for the reader: " << blocksDone.load()
                                    << " of " << blocksWhileHeld << " blocks done";
    EXPECT_EQ (blocksDone.load(), blocksWhileHeld);
    EXPECT_EQ (scope.getPointCount(), scope.getRingLength()) << "the pairs kept coming while the reader was held";
}
