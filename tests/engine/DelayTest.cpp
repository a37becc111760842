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

    void settle (Varnoktemp24AudioProcessor& p, int blockSize, double seconds)
    {
        test::processSilence (p, 2, blockSize, (int) (seconds * p.getSampleRate() / blockSize) + 1);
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

TEST (DelayChain, TargetIsTheTimeInSamplesAtTheHostRate)
{
    const struct { double fs; float ms; float samples; } cases[] {
        { 48000.0, 10.0f, 480.0f }, { 44100.0, 250.0f, 11025.0f }, { 96000.0, 0.5f, 48.0f }, { 48000.0, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ms);
        Varnoktemp24AudioProcessor p;
        test::prepare (p, c.fs, 256);
        test::setParameter (p, ParamID::delaysam, c.ms);
        test::setParameter (p, ParamID::delaysamr, c.ms * 0.5f);
        test::processSilence (p, 2, 256, 30);
        EXPECT_NEAR (p.delayLeft.targetDelay, c.samples, 1.0e-3f);
        EXPECT_NEAR (p.delayRight.targetDelay, c.samples * 0.5f, 1.0e-3f);
    }
}

TEST (DelayChain, FirstBlockTargetsAreZeroBecauseTheHostRateIsNotYetKnown)
{
    Varnoktemp24AudioProcessor p;
    test::prepare (p, 48000.0, 256);
    test::setParameter (p, ParamID::delaysam, 100.0f);
    test::processSilence (p, 2, 256, 1);
    EXPECT_EQ (p.smoothers.delayLeft.getTargetValue(), 0.0f);
    test::processSilence (p, 2, 256, 1);
    EXPECT_NEAR (p.smoothers.delayLeft.getTargetValue(), 4800.0f, 1.0e-2f);
}

TEST (DelayChain, JumpGlidesInEqualStepsAndTheReadFollows)
{
    const double fs = 48000.0;
    const int steps = 9;
    Varnoktemp24AudioProcessor p;
    test::prepare (p, fs, 64);
    settle (p, 64, 0.05);

    test::setParameter (p, ParamID::delaysam, 250.0f);
    float previousCurrent = p.delayLeft.currentDelay;

    for (int k = 1; k <= steps + 2; ++k)
    {
        test::processSilence (p, 2, 64, 1);
        SCOPED_TRACE (k);
        EXPECT_NEAR (p.delayLeft.targetDelay, 12000.0f * (float) juce::jmin (k, steps) / (float) steps, 0.01f);
        EXPECT_GT (p.delayLeft.currentDelay, previousCurrent);
        EXPECT_LT (p.delayLeft.currentDelay, p.delayLeft.targetDelay);
        previousCurrent = p.delayLeft.currentDelay;
    }

    // A float one-pole stops moving once a step is under half a unit in the last place:
    // around 12000 samples that leaves it within about two samples of the target.
    settle (p, 64, 1.0);
    EXPECT_NEAR (p.delayLeft.currentDelay, 12000.0f, 2.5f);
}

TEST (DelayChain, FeedbackIsClampedAndEachRepeatScalesByIt)
{
    const struct { float feedback; float ratio; } cases[] {
        { 0.5f, 0.5f }, { 0.9f, 0.9f }, { 0.98f, 0.98f }, { 1.0f, 0.98f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        const double fs = 48000.0;
        const int period = 481;   // 10 ms at 48 kHz is 480 samples, read one later
        Varnoktemp24AudioProcessor p;
        test::prepare (p, fs, 256);
        test::setParameter (p, ParamID::delaysam, 10.0f);
        test::setParameter (p, ParamID::delaysamr, 10.0f);
        test::setParameter (p, ParamID::feedback, c.feedback);
        settle (p, 256, 1.0);
        EXPECT_FLOAT_EQ (p.delayLeft.feedback, c.ratio);
        EXPECT_FLOAT_EQ (p.delayRight.feedback, c.ratio);

        auto signal = test::makeImpulse (2, period * 8, 0, 1.0f);
        test::processInBlocks (p, signal, 256);

        // The area of each echo: the all-pass and the interpolation smear an echo a little
        // more on every pass, but both keep its sum, so the sums fall by exactly the feedback.
        auto echoArea = [&] (int k)
        {
            double area = 0.0;
            for (int i = k * period - 40; i < k * period + 40; ++i)
                area += signal.getSample (0, i);
            return area;
        };

        EXPECT_NEAR (echoArea (1), 1.0, 0.01);
        for (int k = 2; k < 7; ++k)
            EXPECT_NEAR (echoArea (k) / echoArea (k - 1), c.ratio, 1.0e-3) << "repeat " << k;
    }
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

    // This block's target was set before the link step ran; the parameter follows at once.
    EXPECT_NEAR (p.smoothers.delayRight.getTargetValue(), 240.0f, 1.0e-3f);
    EXPECT_NEAR (test::parameterValue (p, ParamID::delaysamr), 20.0f, 1.0e-3f);
    EXPECT_NEAR (test::parameterValue (p, ParamID::delaysam), 20.0f, 1.0e-3f);

    const auto rightIndex = p.apvts.getParameter (ParamID::delaysamr)->getParameterIndex();
    EXPECT_EQ (host.changed, std::vector<int> { rightIndex });

    test::processSilence (p, 2, 256, 1);
    EXPECT_NEAR (p.smoothers.delayRight.getTargetValue(), 960.0f, 1.0e-2f);
    p.removeListener (&host);
}
