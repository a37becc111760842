#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/DelayLine.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "helpers/AudioHelpers.h"

namespace
{
    // Drives a line the way the chain does: read, then write. Without prepare the smoothing
    // coefficient is 0, so the delay sits on its target from the first read.
    std::vector<float> runLine (DelayLine& line, const std::vector<float>& input)
    {
        std::vector<float> out;

        for (auto x : input)
        {
            out.push_back (line.read());
            line.write (x);
        }

        return out;
    }

    std::vector<float> ramp (int n)
    {
        std::vector<float> v;
        for (int i = 0; i < n; ++i)
            v.push_back ((float) i);
        return v;
    }

    int peakIndex (const std::vector<float>& v)
    {
        return (int) std::distance (v.begin(), std::max_element (v.begin(), v.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    }

}

TEST (DelayLine, WholeSampleDelays)
{
    const struct { float delay; int expected; } cases[] {
        { 0.0f, 1 }, { 1.0f, 1 }, { 1.99f, 1 },   // under 2: the most recent sample
        { 2.0f, 3 }, { 3.0f, 4 }, { 10.0f, 11 }, { 480.0f, 481 }, { 12000.0f, 12001 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        DelayLine line;
        line.targetDelay = c.delay;
        std::vector<float> impulse (13000, 0.0f);
        impulse[5] = 1.0f;

        const auto out = runLine (line, impulse);
        EXPECT_EQ (peakIndex (out), 5 + c.expected);
        EXPECT_EQ (out[(size_t) (5 + c.expected)], 1.0f);
    }
}

TEST (DelayLine, FractionalReadMovesTowardTheNewerSample)
{
    // Catmull-Rom reproduces a straight line, so a ramp shows the exact delay.
    const struct { float delay; float lag; } cases[] {
        { 2.25f, 2.75f }, { 2.5f, 2.5f }, { 10.25f, 10.75f }, { 10.75f, 10.25f }, { 100.5f, 100.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        DelayLine line;
        line.targetDelay = c.delay;
        const auto out = runLine (line, ramp (400));

        for (int n = 200; n < 400; n += 37)
            EXPECT_NEAR (out[(size_t) n], (float) n - c.lag, 1.0e-3f) << n;
    }
}

TEST (DelayLine, FractionalReadIsTheFourPointCubic)
{
    DelayLine line;
    line.targetDelay = 7.3f;
    juce::Random random (3);
    std::vector<float> input;
    for (int i = 0; i < 100; ++i)
        input.push_back (random.nextFloat() * 2.0f - 1.0f);

    const auto out = runLine (line, input);
    const auto t = 7.3f - 7.0f;

    for (int n = 20; n < 100; ++n)
    {
        // y1 is k + 1 behind the sample about to be written, y2 k behind.
        const auto y0 = input[(size_t) (n - 9)], y1 = input[(size_t) (n - 8)];
        const auto y2 = input[(size_t) (n - 7)], y3 = input[(size_t) (n - 6)];
        const auto expected = y1 + t * (0.5f * y2 - 0.5f * y0)
                                 + t * t * (y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3)
                                 + t * t * t * (-0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3);
        EXPECT_NEAR (out[(size_t) n], expected, 1.0e-5f) << n;
    }
}

TEST (DelayLine, WrapsAroundTheStore)
{
    DelayLine line;
    line.targetDelay = 100.0f;
    std::vector<float> input (DelayLine::defaultLength + 500, 0.0f);
    input[(size_t) DelayLine::defaultLength - 50] = 1.0f;   // written just before the write position wraps

    const auto out = runLine (line, input);
    EXPECT_EQ (peakIndex (out), DelayLine::defaultLength - 50 + 101);

    // A delay longer than the store (possible only above 384 kHz) still reads inside it.
    DelayLine longLine;
    longLine.targetDelay = (float) DelayLine::defaultLength * 1.5f;
    for (auto v : runLine (longLine, ramp (1000)))
        EXPECT_TRUE (std::isfinite (v));
}

TEST (DelayLine, TheLongestDelayIsReachableAtEveryRate)
{
    // 250 ms is the longest documented delay; set directly (the glide stops a little short of
    // a far target), each whole delay D reads D + 1 samples late, also at 384 kHz.
    for (const double fs : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        for (const double ms : { 1.0, 125.0, 250.0 })
        {
            SCOPED_TRACE (std::to_string (fs) + " Hz, " + std::to_string (ms) + " ms");
            const auto delay = (float) std::floor (ms / 1000.0 * fs);

            DelayLine line;
            line.prepare (fs);
            line.targetDelay = line.currentDelay = delay;
            std::vector<float> impulse ((size_t) delay + 10, 0.0f);
            impulse[3] = 1.0f;

            std::vector<float> out;
            for (auto x : impulse)
            {
                float wet, fed;
                line.readTwice (wet, fed);
                EXPECT_EQ (wet, fed);
                out.push_back (wet);
                line.write (x);
            }

            EXPECT_EQ (peakIndex (out), 3 + (int) delay + 1);
            EXPECT_EQ (out[(size_t) (3 + (int) delay + 1)], 1.0f);
        }
    }
}

TEST (DelayLine, ReadingTwiceMovesTheSmoothingTwiceUntilItSettles)
{
    DelayLine gliding, stepwise;
    for (auto* line : { &gliding, &stepwise })
    {
        line->prepare (48000.0);
        line->targetDelay = 300.0f;
    }

    juce::Random random (5);
    for (int block = 0; block < 400; ++block)
    {
        gliding.beginBlock();

        for (int i = 0; i < 64; ++i)
        {
            float wet, fed;
            gliding.readTwice (wet, fed);
            const auto first = stepwise.read();
            const auto second = stepwise.read();
            ASSERT_EQ (wet, first) << block << " " << i;
            ASSERT_EQ (fed, second) << block << " " << i;

            const auto x = random.nextFloat() - 0.5f;
            gliding.write (x);
            stepwise.write (x);
        }
    }

    EXPECT_EQ (gliding.currentDelay, stepwise.currentDelay);
}

TEST (DelayLine, SmoothingAndPrepare)
{
    DelayLine line;
    line.prepare (48000.0);
    EXPECT_FLOAT_EQ (line.smoothing, (float) std::exp (-1.0 / (0.09 * 48000.0)));
    EXPECT_EQ (line.sampleRate, 48000.0);

    // Each read moves the delay one one-pole step toward the target.
    line.targetDelay = 100.0f;
    line.read();
    EXPECT_NEAR (line.currentDelay, (1.0f - line.smoothing) * 100.0f, 1.0e-4f);
    const auto before = line.currentDelay;
    line.read();
    EXPECT_NEAR (line.currentDelay, line.smoothing * before + (1.0f - line.smoothing) * 100.0f, 1.0e-4f);

    // prepare keeps the stored samples.
    line.write (0.5f);
    line.prepare (96000.0);
    EXPECT_EQ (line.samples[0], 0.5f);
}

TEST (DelayChain, LinkMakesTheRightTimeFollowFromTheNextBlock)
{
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> changed;
    };

    Varnoktemp24AudioProcessor p;
    test::prepare (p, 48000.0, 256);
    test::processSilence (p, 2, 256, 2);
    test::setParameter (p, ParamID::delaysam, 20.0f);
    test::setParameter (p, ParamID::delaysamr, 5.0f);
    test::setParameter (p, ParamID::linkd, 1.0f);

    Recorder host;
    p.addListener (&host);
    test::processSilence (p, 2, 256, 1);

    // The parameter follows at once, and the host hears of the right-hand one only.
    EXPECT_NEAR (test::parameterValue (p, ParamID::delaysamr), 20.0f, 1.0e-3f);
    EXPECT_NEAR (test::parameterValue (p, ParamID::delaysam), 20.0f, 1.0e-3f);

    const auto rightIndex = p.apvts.getParameter (ParamID::delaysamr)->getParameterIndex();
    EXPECT_EQ (host.changed, std::vector<int> { rightIndex });
    p.removeListener (&host);
}
