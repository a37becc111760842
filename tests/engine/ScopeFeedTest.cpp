/*
 * Drives a ScopeFeed through its public calls and checks what reaches its ScopeRing. Output pairs
 * are pushed only while at least one scope is open. Demo clip pairs land before the block's own
 * output pairs. The clip's length is counted in 48 kHz samples whatever the device rate, and clip
 * bytes that do not decode leave the demo off. Each test builds a Feed, calls prepare before
 * process, and reads the ring back through history, which unrolls the circular storage into push
 * order. The last test goes through the processor and an editor to check that the clip reaches the
 * scope but never the audio output.
 */
#include <gtest/gtest.h>

#include "engine/feed/ScopeFeed.h"
#include "helpers/ScopeTestEditor.h"
#include "helpers/TestClip.h"

namespace
{
    // At 48000 the clip-length formula in DemoPlaysOnceAndRestarts gives clipSamples itself, so
    // clip samples and device samples match one to one here.
    constexpr double rate = 48000.0;

    // Left rises by 0.001 per sample from start, and right is its negative, so a pair's position
    // can be read off its value. For example, rampBlock (100, 0.2f) ends at left 0.299, right
    // -0.299, which is what the first test checks at pairs[99].
    juce::AudioBuffer<float> rampBlock (int numSamples, float start)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, start + 0.001f * (float) i);
            buffer.setSample (1, i, -start - 0.001f * (float) i);
        }

        return buffer;
    }

    // clear() makes every sample exactly 0.0f, so output pairs from this block can be told apart
    // from demo pairs by equality, as DemoPairsComeBeforeOutputPairs and the leak check rely on.
    juce::AudioBuffer<float> silentBlock (int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        buffer.clear();
        return buffer;
    }

    // formats is declared before feed, so it is built, with its formats registered, before
    // ScopeFeed's constructor receives it; swapping the two members would hand the feed an unbuilt
    // manager.
    struct Feed
    {
        // A null clip gives empty Bytes and so a feed without a demo; otherwise the feed is given
        // the caller's MemoryBlock data pointer and size.
        explicit Feed (const juce::MemoryBlock* clip = nullptr)
            : feed (formats, clip != nullptr ? DemoClip::Bytes { clip->getData(), clip->getSize() } : DemoClip::Bytes {})
        {
        }

        // Registered before the feed decodes anything: the feed only keeps a reference.
        struct Formats : juce::AudioFormatManager { Formats() { registerBasicFormats(); } } formats;
        ScopeFeed feed;
    };

    // Pairs in the order they were pushed, oldest first.
    std::vector<ScopeRing::Pair> history (const ScopeRing& scope)
    {
        std::vector<ScopeRing::Pair> pairs;
        const auto length = scope.getRingLength();
        const auto count = scope.getPointCount();
        // Before the ring has filled, pairs sit from index 0. After that, this reads from
        // getWriteIndex as the oldest pair and wraps with the modulo. For example, length 8, count
        // 8 and write index 3 read slots 3,4,5,6,7,0,1,2.
        const auto first = count < length ? 0 : scope.getWriteIndex();

        for (int i = 0; i < count; ++i)
            pairs.push_back (scope.getPoint ((first + i) % length));

        return pairs;
    }
}

TEST (ScopeFeed, PushesOutputPairsInOrderOnlyWhileAScopeIsOpen)
{
    Feed f;
    f.feed.prepare (rate, 256);

    const auto& scope = f.feed.getRing();
    // This block is processed with no scope open, so it must not reach the ring.
    f.feed.process (rampBlock (100, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 0);

    f.feed.openScope();
    f.feed.process (rampBlock (100, 0.2f));
    f.feed.process (rampBlock (50, 0.5f));

    const auto pairs = history (scope);
    ASSERT_EQ (pairs.size(), 150u);
    EXPECT_FLOAT_EQ (pairs[0].left, 0.2f);
    EXPECT_FLOAT_EQ (pairs[99].right, -0.299f);
    // pairs[100] is the first sample of the second open block, so consecutive blocks are appended
    // back to back with nothing lost between them.
    EXPECT_FLOAT_EQ (pairs[100].left, 0.5f);
    EXPECT_FLOAT_EQ (pairs[149].left, 0.549f);

    // Closing keeps what the ring holds: the 150 pairs are still counted after more processing.
    f.feed.closeScope();
    f.feed.process (rampBlock (100, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 150);

    // A scope opened again starts from an empty ring.
    f.feed.openScope();
    EXPECT_EQ (scope.getPointCount(), 0);
    f.feed.process (rampBlock (10, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 10);
}

TEST (ScopeFeed, PairsFlowWhileAnyOpenedScopeIsStillOpen)
{
    Feed f;
    f.feed.prepare (rate, 256);
    const auto& scope = f.feed.getRing();

    // An old editor closing after a new one opened (hosts do this) must not stop the new one.
    f.feed.openScope();
    f.feed.openScope();
    f.feed.closeScope();
    f.feed.process (rampBlock (10, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 10);

    // A close too many is ignored, so the next open still counts.
    f.feed.closeScope();
    f.feed.closeScope();
    f.feed.process (rampBlock (10, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 10);

    // Reopening clears the ring, so only the 5 new pairs are counted.
    f.feed.openScope();
    f.feed.process (rampBlock (5, 0.1f));
    EXPECT_EQ (scope.getPointCount(), 5);
}

TEST (ScopeFeed, MonoOutputPushesNothing)
{
    Feed f;
    f.feed.prepare (rate, 256);
    const auto& scope = f.feed.openScope();

    auto mono = rampBlock (64, 0.1f);
    // Keeping existing content while shrinking to one channel drops the right channel and leaves
    // the left ramp.
    mono.setSize (1, 64, true);
    f.feed.process (mono);
    EXPECT_EQ (scope.getPointCount(), 0);
}

TEST (ScopeFeed, DemoPairsComeBeforeOutputPairs)
{
    const auto clip = makeTestClip (48000);
    Feed f (&clip);
    f.feed.prepare (rate, 256);
    ASSERT_TRUE (f.feed.isDemoPlaying());

    const auto& scope = f.feed.openScope();
    // One 256-sample block with the demo playing yields 512 pairs: 256 from the clip first, then
    // the block's 256 zero output pairs.
    f.feed.process (silentBlock (256));

    const auto pairs = history (scope);
    ASSERT_EQ (pairs.size(), 512u);

    // The clip's left channel never drops below 0.1 (allow for the resampler settling in).
    for (size_t i = 16; i < 256; ++i)
        ASSERT_GT (pairs[i].left, 0.05f) << i;

    // The output half must be exact zeros, since silentBlock was cleared.
    for (size_t i = 256; i < 512; ++i)
        ASSERT_EQ (pairs[i].left, 0.0f) << i;
}

TEST (ScopeFeed, BlocksLargerThanPreparedAreFedInFull)
{
    const auto clip = makeTestClip (48000);

    // Prepared sizes smaller than, equal to and at 1 are each given a 1000-sample block. The clip
    // must still supply 1000 pairs ahead of the 1000 output pairs, so there are 2000 in all, and
    // pairs[1000] is the ramp's first sample, 0.1.
    for (auto prepared : { 64, 1, 1000 })
    {
        SCOPED_TRACE (prepared);
        Feed f (&clip);
        f.feed.prepare (rate, prepared);
        const auto& scope = f.feed.openScope();

        f.feed.process (rampBlock (1000, 0.1f));
        EXPECT_EQ (scope.getPointCount(), 2000);

        const auto pairs = history (scope);
        EXPECT_GT (pairs[999].left, 0.1f);
        EXPECT_FLOAT_EQ (pairs[1000].left, 0.1f);
    }
}

TEST (ScopeFeed, DemoPlaysOnceAndRestarts)
{
    struct Case { double deviceRate; int clipSamples; };

    for (const auto c : { Case { 48000.0, 4800 }, Case { 44100.0, 4800 }, Case { 96000.0, 2400 },
                          Case { 384000.0, 2400 } })
    {
        SCOPED_TRACE (c.deviceRate);
        const auto clip = makeTestClip (c.clipSamples);
        Feed f (&clip);
        f.feed.prepare (c.deviceRate, 128);

        // The clip lasts clipSamples at 48 kHz, whatever the device rate.
        const auto expectedLength = (int) std::round (c.clipSamples * c.deviceRate / 48000.0);
        int played = 0;

        // The ten-times cap makes a demo that never ends fail the check instead of looping
        // forever. played grows by whole blocks, so the check allows two blocks either side of the
        // clip's end.
        while (f.feed.isDemoPlaying() && played < 10 * expectedLength)
        {
            f.feed.process (silentBlock (128));
            played += 128;
        }

        EXPECT_NEAR (played, expectedLength, 2 * 128);

        // One more block after the end must not start the demo again.
        f.feed.process (silentBlock (128));
        EXPECT_FALSE (f.feed.isDemoPlaying());

        f.feed.restartDemo();
        EXPECT_TRUE (f.feed.isDemoPlaying());

        // A restart while it plays changes nothing; a new prepare starts it from the top.
        const auto& scope = f.feed.openScope();
        f.feed.process (silentBlock (128));
        f.feed.restartDemo();
        f.feed.prepare (c.deviceRate, 128);
        f.feed.process (silentBlock (128));

        const auto pairs = history (scope);
        // The first block after openScope gives 128 demo and 128 output pairs. The restartDemo
        // between is ignored, and the block after the new prepare gives 256 more, so pairs[256 +
        // 100] and pairs[100] are both demo sample 100 from the top.
        ASSERT_EQ (pairs.size(), 512u);
        EXPECT_NEAR (pairs[256 + 100].left, pairs[100].left, 0.002f);
        // clipPosition is the clip sample that device sample 100 falls on. At 96000 it is 50, so
        // the expected left is 0.1 + 0.8 * 50 / 2400, about 0.1167.
        const auto clipPosition = 100.0 * 48000.0 / c.deviceRate;
        EXPECT_NEAR (pairs[100].left, 0.1 + 0.8 * clipPosition / c.clipSamples, 0.003);

        // The right channel is a 441 Hz sine in the clip, so it is one at the device rate too.
        for (size_t k = 0; k < 128; ++k)
            ASSERT_NEAR (pairs[k].right, 0.5 * std::sin (juce::MathConstants<double>::twoPi * 441.0 * (double) k / c.deviceRate), 0.002) << k;
        f.feed.closeScope();
    }
}

// The clip keeps advancing while no scope is open, so a reopened scope sees a later part of it,
// not the part where the last scope left off.
TEST (ScopeFeed, AReopenedScopeSeesTheRestOfTheClip)
{
    const auto clip = makeTestClip (48000);
    Feed f (&clip);
    f.feed.prepare (rate, 512);

    const auto& scope = f.feed.openScope();
    f.feed.process (silentBlock (512));
    const auto lastSeen = history (scope)[511].left;
    const auto pairsSeen = scope.getPointCount();
    f.feed.closeScope();

    for (int i = 0; i < 20; ++i)
        f.feed.process (silentBlock (512));

    EXPECT_EQ (scope.getPointCount(), pairsSeen) << "nothing is pushed while no scope is open";

    f.feed.openScope();
    f.feed.process (silentBlock (512));

    // Left rises by 0.8 over the clip's 48000 samples; the new scope starts 21 blocks in.
    const auto samplesBetween = 21.0f * 512.0f - 511.0f;
    EXPECT_NEAR (history (scope)[0].left - lastSeen, 0.8f * samplesBetween / 48000.0f, 0.002f);
}

TEST (ScopeFeed, ClipBytesThatDoNotDecodeLeaveItSilent)
{
    juce::MemoryBlock garbage (5000);

    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) (i * 37);

    // The second case is a real clip cut to its first 30 bytes.
    auto truncated = makeTestClip (4800);
    truncated.setSize (30);

    // Both byte blocks must leave the demo off, even after restartDemo, while output pairs still
    // flow: exactly 256, none of them from a clip.
    for (const auto* bytes : { &garbage, &truncated })
    {
        Feed f (bytes);
        f.feed.prepare (rate, 256);
        EXPECT_FALSE (f.feed.isDemoPlaying());
        f.feed.restartDemo();
        EXPECT_FALSE (f.feed.isDemoPlaying());

        const auto& scope = f.feed.openScope();
        f.feed.process (rampBlock (256, 0.1f));
        EXPECT_EQ (scope.getPointCount(), 256);
        f.feed.closeScope();
    }
}

TEST (ScopeFeed, ProcessorPlaysTheEmbeddedClipOnTheScopeOnly)
{
    ASSERT_GT (DemoClip::embedded().size, 0u);

    Varnoktemp24AudioProcessor processor;
    // prepareToPlay starts the embedded clip, and the ScopeTestEditor's scope ring is read after
    // every block.
    processor.prepareToPlay (rate, 512);
    ASSERT_TRUE (processor.scopeFeed.isDemoPlaying());

    auto editor = std::make_unique<ScopeTestEditor> (processor);
    juce::MidiBuffer midi;
    float loudest = 0.0f;

    for (int i = 0; i < 20; ++i)
    {
        auto buffer = silentBlock (512);
        processor.processBlock (buffer, midi);
        // The output must stay exactly silent while the clip plays on the scope.
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << "the clip leaked into the output";

        for (const auto& pair : history (editor->scope.getRing()))
            loudest = juce::jmax (loudest, std::abs (pair.left), std::abs (pair.right));
    }

    EXPECT_GT (loudest, 0.01f);
    EXPECT_GT (editor->scope.level.load(), 0.0f);

    // The levels describe the output, not the clip.
    EXPECT_LT (processor.scopeFeed.levelLeft.getCurrentValue(), -20.0f);
    // Destroying the editor and then processing another block checks that processBlock goes on
    // with the editor gone.
    editor.reset();

    auto buffer = silentBlock (512);
    processor.processBlock (buffer, midi);
}
