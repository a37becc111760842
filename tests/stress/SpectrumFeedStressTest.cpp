/*
 * Stresses SpectrumFeed with a writer thread that pushes numbered pairs, left n and right -n, in
 * changing block sizes while the test thread pops. Each left value written is one more than the
 * one before, so a value that fails to rise shows reordering, a repeat or old data, and a right
 * value other than minus the left shows a torn pair. The first test also balances the counts: what
 * arrived equals what push accepted, and that plus the feed's dropped count equals the total. The
 * second test closes and reopens the feed every twenty rounds.
 */
#include <gtest/gtest.h>

#include "engine/feed/SpectrumFeed.h"

#include <atomic>
#include <thread>

namespace
{
    // The audio thread's side: counting pairs (left n, right -n) in blocks of changing sizes,
    // pushed only while a reader holds the feed open, as the output feed does.
    struct Writer
    {
        explicit Writer (SpectrumFeed& f, int total)
            : feed (f),
              thread ([this, total] { run (total); })
        {
        }

        ~Writer() { join(); }

        // The test joins explicitly, and the destructor then finds the thread no longer joinable
        // and does nothing.
        void join()
        {
            if (thread.joinable())
                thread.join();
        }

        void run (int total)
        {
            const int sizes[] = { 256, 64, 1000, 17, 1, 512, 4096 };
            std::vector<float> left (4096), right (4096);
            int next = 1;

            for (int n = 0; next <= total; ++n)
            {
                // The last block is cut to what remains: with 5 pairs left and a size of 1000, it
                // carries 5.
                const auto size = juce::jmin (sizes[n % (int) std::size (sizes)], total - next + 1);

                for (int i = 0; i < size; ++i)
                {
                    left[(size_t) i] = (float) (next + i);
                    right[(size_t) i] = -(float) (next + i);
                }

                if (feed.isOpen())
                    pushed += feed.push (left.data(), right.data(), size);
                else
                    skipped += size;

                next += size;

                // About the pace of audio blocks against a reader's timer: both sides meet often.
                if (n % 8 == 0)
                    std::this_thread::yield();
            }

            done = true;
        }

        SpectrumFeed& feed;
        std::atomic<bool> done { false };
        std::atomic<juce::int64> pushed { 0 }, skipped { 0 };
        std::thread thread;
    };
}

TEST (SpectrumFeedStress, EveryPairArrivesWholeAndInOrderOrIsCountedAsDropped)
{
    // Below 2^24, so every count up to the total is an exact float and the comparisons below are
    // exact.
    constexpr int total = 3'000'000; // exact as floats
    SpectrumFeed feed;
    feed.open();

    std::vector<float> left (700), right (700);
    juce::int64 received = 0;
    float last = 0.0f;
    bool ordered = true, whole = true;

    {
        Writer writer (feed, total);

        for (int round = 0;; ++round)
        {
            // Read before popping: if the writer was already done and this pop still finds
            // nothing, nothing more can come; reading it afterwards could miss pairs pushed in
            // between.
            const auto finished = writer.done.load();
            const auto n = feed.pop (left.data(), right.data(), (int) left.size());

            for (int i = 0; i < n; ++i)
            {
                ordered = ordered && left[(size_t) i] > last;
                whole = whole && right[(size_t) i] == -left[(size_t) i];
                last = left[(size_t) i];
            }

            received += n;

            // Now and then the reader dawdles, so the queue fills and the writer must drop.
            if (round % 50 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));

            if (finished && n == 0)
                break;
        }

        writer.join();
        EXPECT_GT (received, 0);
        EXPECT_EQ (received, writer.pushed.load());
        EXPECT_EQ (writer.pushed.load() + feed.getDroppedPairs(), (juce::int64) total);
    }

    EXPECT_TRUE (ordered);
    EXPECT_TRUE (whole);
}

TEST (SpectrumFeedStress, ReopeningWhileTheWriterRunsNeverShowsOldOrTornPairs)
{
    constexpr int total = 2'000'000;
    SpectrumFeed feed;
    feed.open();
    std::vector<float> left (1000), right (1000);
    bool whole = true, ordered = true;
    float last = 0.0f;

    Writer writer (feed, total);

    // Goes on until the writer has finished and nothing is left to read.
    for (int round = 0; ! writer.done.load() || feed.getNumReady() > 0; ++round)
    {
        if (round % 20 == 0)
        {
            // The writer skips pairs while the feed is closed; a pair from before the reopen
            // showing up again would break the rising order.
            feed.close();
            feed.open();
        }

        const auto n = feed.pop (left.data(), right.data(), (int) left.size());

        for (int i = 0; i < n; ++i)
        {
            ordered = ordered && left[(size_t) i] > last;
            whole = whole && right[(size_t) i] == -left[(size_t) i];
            last = left[(size_t) i];
        }
    }

    writer.join();
    EXPECT_TRUE (ordered);
    EXPECT_TRUE (whole);
}
