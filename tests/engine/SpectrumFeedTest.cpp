/*
 * Checks the SpectrumFeed queue that ScopeFeed fills. While the queue is open, every output pair
 * reaches it in order. A full queue refuses the newest pairs and counts them, and open and close
 * are counted per reader. Mono output is copied to both sides, and demo clip pairs never enter the
 * queue. The Feed helper prepares at 48 kHz without a clip, and drain pops in pieces of 100 until
 * pop returns 0, as a periodic reader would.
 */
#include <gtest/gtest.h>

#include "engine/feed/ScopeFeed.h"
#include "helpers/TestClip.h"

namespace
{
    struct Feed
    {
        Feed()
            : feed (formats, {})
        {
            feed.prepare (48000.0, 256);
        }

        struct Formats : juce::AudioFormatManager
        {
            Formats() { registerBasicFormats(); }
        } formats;
        ScopeFeed feed;
    };

    // Left counts up from `start`, right is its negative.
    juce::AudioBuffer<float> countingBlock (int numSamples, int start, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);

        // Whole-number values let equality checks find any pair that is lost, repeated or swapped
        // between sides.
        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < channels; ++ch)
                buffer.setSample (ch, i, ch == 0 ? (float) (start + i) : -(float) (start + i));

        return buffer;
    }

    std::vector<std::pair<float, float>> drain (SpectrumFeed& spectrum)
    {
        std::vector<std::pair<float, float>> pairs;
        float left[100], right[100];

        // pop returns how many pairs it wrote, at most 100, and the loop stops at the first call
        // that returns 0.
        for (int n; (n = spectrum.pop (left, right, 100)) > 0;)
            for (int i = 0; i < n; ++i)
                pairs.emplace_back (left[i], right[i]);

        return pairs;
    }
}

TEST (SpectrumFeed, CarriesEveryOutputPairInOrderOnlyWhileOpen)
{
    Feed f;
    auto& spectrum = f.feed.spectrum;
    EXPECT_EQ (spectrum.getSampleRate(), 48000.0);

    // Processed before open, so nothing may be queued.
    f.feed.process (countingBlock (100, 0));
    EXPECT_EQ (spectrum.getNumReady(), 0);

    spectrum.open();
    int next = 0;

    // Several times round the queue, read in pieces as a timer would.
    for (int round = 0; round < 3 * SpectrumFeed::capacity / 5000; ++round)
    {
        f.feed.process (countingBlock (5000, next));
        const auto pairs = drain (spectrum);
        ASSERT_EQ (pairs.size(), 5000u);

        for (const auto& [left, right] : pairs)
        {
            ASSERT_EQ (left, (float) next);
            ASSERT_EQ (right, -(float) next);
            ++next;
        }
    }

    spectrum.close();
    f.feed.process (countingBlock (100, 0));
    EXPECT_EQ (spectrum.getNumReady(), 0);
}

TEST (SpectrumFeed, AFullQueueDropsTheNewestPairs)
{
    Feed f;
    auto& spectrum = f.feed.spectrum;
    spectrum.open();

    // The queue holds capacity - 1 pairs. Sending room - 10 and then 50 fills the last 10 places
    // and refuses 40. The last pair kept is room - 1, so it is the newest pairs that are dropped,
    // not the oldest.
    const auto room = SpectrumFeed::capacity - 1;
    f.feed.process (countingBlock (room - 10, 0));
    f.feed.process (countingBlock (50, room - 10));
    EXPECT_EQ (spectrum.getNumReady(), room);
    EXPECT_EQ (spectrum.getDroppedPairs(), 40);

    const auto pairs = drain (spectrum);
    ASSERT_EQ ((int) pairs.size(), room);
    EXPECT_EQ (pairs.back().first, (float) (room - 1));
}

TEST (SpectrumFeed, OpeningStartsAFreshStreamAndClosesCount)
{
    Feed f;
    auto& spectrum = f.feed.spectrum;

    spectrum.open();
    f.feed.process (countingBlock (100, 0));
    spectrum.close();

    // What an earlier reader left is not the new reader's.
    spectrum.open();
    EXPECT_EQ (spectrum.getNumReady(), 0);

    // Two readers: pairs flow until both have closed; a close too many is ignored.
    spectrum.open();
    spectrum.close();
    f.feed.process (countingBlock (10, 0));
    EXPECT_EQ (spectrum.getNumReady(), 10);
    spectrum.close();
    spectrum.close();
    f.feed.process (countingBlock (10, 0));
    EXPECT_EQ (spectrum.getNumReady(), 10);
    // The count of 10 shows that reopening cleared the 10 pairs left from before and that the
    // extra close did not stop the flow.
    spectrum.open();
    f.feed.process (countingBlock (10, 0));
    EXPECT_EQ (spectrum.getNumReady(), 10);
}

TEST (SpectrumFeed, MonoOutputIsTheSameOnBothSidesAndDemoPairsStayOut)
{
    const auto clip = makeTestClip (48000);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    ScopeFeed feed (formats, { clip.getData(), clip.getSize() });
    feed.prepare (48000.0, 256);
    // The demo is playing, yet only the 64 output pairs may be queued. A one-channel block
    // counting from 1 must give the same value on both sides.
    ASSERT_TRUE (feed.isDemoPlaying());
    feed.spectrum.open();

    feed.process (countingBlock (64, 1, 1));
    const auto pairs = drain (feed.spectrum);
    ASSERT_EQ (pairs.size(), 64u);

    for (size_t i = 0; i < pairs.size(); ++i)
    {
        EXPECT_EQ (pairs[i].first, (float) (i + 1));
        EXPECT_EQ (pairs[i].second, (float) (i + 1));
    }
}

TEST (SpectrumFeed, AnOpenFeedLeavesTheOtherOutputsAsTheyWere)
{
    // Both feeds get the same blocks, and both open a scope so both rings fill; only one opens the
    // spectrum. Ring count, left level and correlation must match exactly, so filling the queue
    // leaves the other outputs untouched.
    Feed closed, open;
    open.feed.spectrum.open();
    const auto& ring = open.feed.openScope();
    closed.feed.openScope();

    for (int b = 0; b < 20; ++b)
    {
        const auto block = countingBlock (256, b * 256);
        closed.feed.process (block);
        open.feed.process (block);
    }

    EXPECT_EQ (ring.getPointCount(), closed.feed.getRing().getPointCount());
    EXPECT_EQ (open.feed.levelLeft.getCurrentValue(), closed.feed.levelLeft.getCurrentValue());
    EXPECT_EQ (open.feed.stereoReadout.read().correlation, closed.feed.stereoReadout.read().correlation);
}
