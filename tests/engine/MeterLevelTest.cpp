/*
 * Tests ScopeFeed's four level meters (left, right, mid, side), read in decibels. They start at a
 * -100 dB floor and rise to a louder block's level at once. After a quieter block sets a lower
 * target, they fall linearly over 0.6 s worth of samples. Test signals are 1 kHz sines, so block
 * rms values are exact. The fixture registers audio formats and prepares the feed before any
 * process call. Further tests check that odd buffers (mono, no channels, NaN, infinity, zero
 * length) give defined readings and that an ordinary signal restores the meters.
 */
#include <gtest/gtest.h>

#include "engine/feed/ScopeFeed.h"

#include <limits>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    // A unit-amplitude sine has rms 1/sqrt(2), and 20*log10(0.7071) = -3.0103 dB.
    constexpr float fullScaleSineDb = -3.0103f;

    // 1 kHz at 48 kHz: every block holds whole periods, so each block's rms is exact.
    float sine (int i, float amplitude)
    {
        // One period is 48 samples, so a 480-sample block holds ten periods.
        return amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) i / 48.0f);
    }

    juce::AudioBuffer<float> makeBlock (float leftAmp, float rightAmp, int numSamples = block)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, sine (i, leftAmp));
            buffer.setSample (1, i, sine (i, rightAmp));
        }

        return buffer;
    }

    struct Levels { float left, right, mid, side; };

    Levels levelsOf (const ScopeFeed& feed)
    {
        return { feed.levelLeft.getCurrentValue(), feed.levelRight.getCurrentValue(),
                 feed.levelMid.getCurrentValue(), feed.levelSide.getCurrentValue() };
    }

    void expectLevels (Levels actual, Levels expected, float tolerance = 0.01f)
    {
        EXPECT_NEAR (actual.left, expected.left, tolerance);
        EXPECT_NEAR (actual.right, expected.right, tolerance);
        EXPECT_NEAR (actual.mid, expected.mid, tolerance);
        EXPECT_NEAR (actual.side, expected.side, tolerance);
    }

    struct Fixture
    {
        // prepare must come before process; here it runs at 48 kHz with 480-sample blocks.
        Fixture()  { formats.registerBasicFormats(); feed.prepare (rate, block); }

        void run (const juce::AudioBuffer<float>& buffer, int times)
        {
            for (int i = 0; i < times; ++i)
                feed.process (buffer);
        }

        juce::AudioFormatManager formats;
        ScopeFeed feed { formats, {} };
    };
}

TEST (MeterLevels, StartAtTheFloorAndRiseWithTheFirstLoudBlock)
{
    Fixture f;
    expectLevels (levelsOf (f.feed), { -100.0f, -100.0f, -100.0f, -100.0f }, 0.0f);

    // Preparing again (a new sample rate) does not lift a meter that has measured nothing.
    f.feed.prepare (96000.0, block);
    expectLevels (levelsOf (f.feed), { -100.0f, -100.0f, -100.0f, -100.0f }, 0.0f);

    f.feed.process (makeBlock (1.0f, 0.0f));
    // With left only, mid and side each read half the left amplitude. Halving the amplitude takes
    // 6.02 dB off, giving about -9.03 dB.
    const auto halfDb = fullScaleSineDb - 6.0206f;
    expectLevels (levelsOf (f.feed), { fullScaleSineDb, -100.0f, halfDb, halfDb });
}

TEST (MeterLevels, SteadySignals)
{
    struct Case { const char* name; float leftAmp, rightAmp; Levels expected; };
    const auto halfDb = fullScaleSineDb - 6.0206f;

    // Identical channels leave side silent; opposite phase leaves mid silent.
    for (const auto& c : { Case { "mono sine", 1.0f, 1.0f, { fullScaleSineDb, fullScaleSineDb, fullScaleSineDb, -100.0f } },
                           Case { "opposite phase", 1.0f, -1.0f, { fullScaleSineDb, fullScaleSineDb, -100.0f, fullScaleSineDb } },
                           Case { "left only", 1.0f, 0.0f, { fullScaleSineDb, -100.0f, halfDb, halfDb } },
                           Case { "silence", 0.0f, 0.0f, { -100.0f, -100.0f, -100.0f, -100.0f } } })
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        f.run (makeBlock (c.leftAmp, c.rightAmp), 100); // 1 s: steady, whatever the first blocks did
        expectLevels (levelsOf (f.feed), c.expected);
    }
}

TEST (MeterLevels, FallLinearlyOverSixTenthsOfASecond)
{
    Fixture f;
    f.run (makeBlock (1.0f, 1.0f), 100);
    const auto silence = makeBlock (0.0f, 0.0f);

    // The block that brings the lower level sets the target; the fall runs from the next
    // block on, reaching the floor 28800 samples (0.6 s) later.
    for (int k = 1; k <= 70; ++k)
    {
        f.feed.process (silence);
        // The first silent block only sets the target, so the fall progress after k blocks is
        // (k-1)*480/28800. For example, k = 31 gives 0.5, about -51.5 dB. Progress reaches 1 at k
        // = 61; the remaining blocks check that the meter stays on the floor.
        const auto progress = juce::jmin (1.0f, (float) (block * (k - 1)) / 28800.0f);
        const auto expected = fullScaleSineDb + (-100.0f - fullScaleSineDb) * progress;
        ASSERT_NEAR (f.feed.levelLeft.getCurrentValue(), expected, 0.01f) << "after " << k << " silent blocks";
        ASSERT_NEAR (f.feed.levelMid.getCurrentValue(), expected, 0.01f) << "after " << k << " silent blocks";
    }

    EXPECT_EQ (f.feed.levelLeft.getCurrentValue(), -100.0f);
    EXPECT_EQ (f.feed.levelSide.getCurrentValue(), -100.0f);
}

TEST (MeterLevels, RiseAtOnceDuringAFall)
{
    Fixture f;
    f.run (makeBlock (1.0f, 1.0f), 100);
    f.run (makeBlock (0.0f, 0.0f), 20);
    // After 20 silent blocks the progress is 19*480/28800 ≈ 0.317, about -33.7 dB.
    ASSERT_LT (f.feed.levelLeft.getCurrentValue(), -30.0f);

    f.feed.process (makeBlock (0.5f, 0.5f));
    // A louder block during a fall sets the new reading immediately, with no ramp: here a
    // 0.5-amplitude sine reads -9.03 dB.
    EXPECT_NEAR (f.feed.levelLeft.getCurrentValue(), fullScaleSineDb - 6.0206f, 0.01f);

    // One period is enough: the rise does not wait for the block size.
    f.feed.process (makeBlock (1.0f, 1.0f, 48));
    EXPECT_NEAR (f.feed.levelLeft.getCurrentValue(), fullScaleSineDb, 0.01f);
}

TEST (MeterLevels, FallTimeFollowsTheSampleRate)
{
    for (auto sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        Fixture f;
        f.feed.prepare (sampleRate, block);
        // 400 blocks is at least 2 s at either rate, so the meter is steady before the fall.
        f.run (makeBlock (1.0f, 1.0f), 400);
        f.feed.process (makeBlock (0.0f, 0.0f));

        // 0.6 s is 26460 samples at 44.1 kHz and 57600 at 96 kHz. One sample short of that leaves
        // the meter above the floor, and the final single sample lands it exactly on -100.
        const auto rampSamples = (int) std::floor (0.6 * sampleRate);
        juce::AudioBuffer<float> rest (2, rampSamples - 1);
        rest.clear();
        f.feed.process (rest);
        EXPECT_GT (f.feed.levelLeft.getCurrentValue(), -100.0f);

        juce::AudioBuffer<float> last (2, 1);
        last.clear();
        f.feed.process (last);
        EXPECT_EQ (f.feed.levelLeft.getCurrentValue(), -100.0f);
    }
}

TEST (MeterLevels, OddBuffers)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        std::function<juce::AudioBuffer<float>()> make;
        Levels expected;
    };

    // NaN in both channels sends every meter to the floor. Infinity in the left channel floors
    // left, mid and side but leaves right reading normally.
    const Case cases[] = {
        { "mono", [] { auto b = makeBlock (1.0f, 1.0f); b.setSize (1, block, true); return b; },
          { fullScaleSineDb, -100.0f, fullScaleSineDb, -100.0f } },
        { "no channels", [] { return juce::AudioBuffer<float> (0, block); }, { -100.0f, -100.0f, -100.0f, -100.0f } },
        { "flagged clear", [] { auto b = makeBlock (1.0f, 1.0f); b.clear(); return b; }, { -100.0f, -100.0f, -100.0f, -100.0f } },
        { "NaN", [nan] { auto b = makeBlock (1.0f, 1.0f); b.setSample (0, 3, nan); b.setSample (1, 5, nan); return b; },
          { -100.0f, -100.0f, -100.0f, -100.0f } },
        { "infinity", [inf] { auto b = makeBlock (1.0f, 1.0f); b.setSample (0, 3, inf); return b; },
          { -100.0f, fullScaleSineDb, -100.0f, -100.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Fixture f;
        const auto buffer = c.make();
        f.run (buffer, 100);
        expectLevels (levelsOf (f.feed), c.expected);

        // Whatever came before, an ordinary signal brings every meter back.
        f.run (makeBlock (1.0f, -1.0f), 100);
        // The opposite-phase signal used for recovery leaves mid at the floor.
        expectLevels (levelsOf (f.feed), { fullScaleSineDb, fullScaleSineDb, -100.0f, fullScaleSineDb });
    }
}

TEST (MeterLevels, EmptyBlocksCountAsSilence)
{
    Fixture f;
    f.run (makeBlock (1.0f, 1.0f), 100);
    // A zero-length block neither lowers the reading nor starts a fall.
    f.feed.process (juce::AudioBuffer<float> (2, 0));
    EXPECT_NEAR (f.feed.levelLeft.getCurrentValue(), fullScaleSineDb, 0.01f);

    // 70 silent blocks cover the target-setting block plus the 60 blocks of a 0.6 s fall at 48
    // kHz.
    f.run (makeBlock (0.0f, 0.0f), 70);
    EXPECT_EQ (f.feed.levelLeft.getCurrentValue(), -100.0f);
}
