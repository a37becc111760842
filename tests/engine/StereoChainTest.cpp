#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/StereoChain.h"
#include "helpers/AudioHelpers.h"

namespace
{
    // A chain prepared for the rate; its filters stay the pass-throughs they start as until
    // setFilters is called, so the delays and the arithmetic show alone.
    struct PreparedChain
    {
        PreparedChain (double fs, int blockSize) { chain.prepare ({ fs, (juce::uint32) blockSize, 2 }); }

        void run (juce::AudioBuffer<float>& buffer, int blockSize, const StereoChain::Settings& settings)
        {
            for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
            {
                const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
                chain.process (block, buffer.getNumChannels(), settings);
            }
        }

        StereoChain chain;
    };

    StereoChain::Settings echoes (float delaySamples, float feedback, float mix)
    {
        StereoChain::Settings s;
        s.delayLeft = s.delayRight = delaySamples;
        s.feedback = feedback;
        s.mix = mix;
        return s;
    }
}

TEST (StereoChain, SampleRatesAndBlockSizesGiveTheSameSoundWithTheLongestDelayAndFeedback)
{
    // Every documented rate, each with block sizes from one sample to more than the chain's
    // slice; the delay at its maximum (250 ms) with feedback 0.98 in mid/side and left/right.
    const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 };
    const int blockSizes[] { 1, 64, 257, 512, 4096 };

    for (const auto fs : rates)
    {
        for (const bool midSide : { false, true })
        {
            SCOPED_TRACE (std::to_string (fs) + (midSide ? " mid/side" : " left/right"));
            auto settings = echoes ((float) (0.25 * fs), 0.98f, 0.5f);
            settings.midSide = midSide;
            settings.midCurve = SaturationCurve::tanhBlend;
            settings.midAmount = 3.0f;

            // Half a second of noise, then silence while the echoes ring for two repeats.
            const auto length = (int) (fs * 1.0);
            auto input = test::makeNoise (2, length, 12, 0.5f);
            input.clear (0, length / 2, length - length / 2);
            input.clear (1, length / 2, length - length / 2);

            juce::AudioBuffer<float> reference;

            for (const auto blockSize : blockSizes)
            {
                SCOPED_TRACE (blockSize);
                PreparedChain c (fs, blockSize);
                auto buffer = input;
                c.run (buffer, blockSize, settings);

                ASSERT_TRUE (test::allFinite (buffer));
                EXPECT_LT (buffer.getMagnitude (0, length), 20.0f);

                // The echoes of the noise still sound after the input has stopped.
                EXPECT_GT (test::rms (buffer, 0, length * 3 / 4, length / 4), 1.0e-3);

                if (reference.getNumSamples() == 0)
                    reference = buffer;
                else
                    ASSERT_EQ (test::maxDifference (buffer, reference), 0.0f);
            }
        }
    }
}

TEST (StereoChain, EveryRepeatScalesByTheClampedFeedback)
{
    const struct
    {
        float feedback, ratio;
    } cases[] { { 0.5f, 0.5f }, { 0.98f, 0.98f }, { 1.0f, 0.98f }, { -0.3f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        const int period = 481; // 480 samples read one later
        StereoChain chain;      // not prepared: the delay sits on its target from the first read
        auto settings = echoes (480.0f, c.feedback, 1.0f);
        auto signal = test::makeImpulse (2, period * 8, 0, 1.0f);
        chain.process (signal, 2, settings);
        EXPECT_FLOAT_EQ (chain.getFeedback(), c.ratio);

        EXPECT_FLOAT_EQ (signal.getSample (0, period), 1.0f);
        for (int k = 2; k < 7; ++k)
            EXPECT_NEAR (signal.getSample (0, k * period), std::pow (c.ratio, (float) (k - 1)), 1.0e-5f) << "repeat " << k;
    }
}

TEST (StereoChain, NeutralSettingsLeaveOnlyTheFilters)
{
    // Gains 1, width 1, mix 0, clean curves: left is the left filter of l and right the right
    // filter of r, in left/right mode; in mid/side mode the filters act on mid and side.
    for (const bool midSide : { false, true })
    {
        SCOPED_TRACE (midSide ? "mid/side" : "left/right");
        StereoChain chain;
        chain.prepare ({ 48000.0, 256, 2 });
        chain.setFilters (FilterType::bandPass, 500.0f, 2.0f, 4000.0f, 0.3f);

        juce::dsp::IIR::Filter<float> left (new juce::dsp::IIR::Coefficients<float> (chain.getFilterCoefficients (StereoChain::left)));
        juce::dsp::IIR::Filter<float> right (new juce::dsp::IIR::Coefficients<float> (chain.getFilterCoefficients (StereoChain::right)));

        auto settings = echoes (0.0f, 0.0f, 0.0f);
        settings.midSide = midSide;

        auto buffer = test::makeNoise (2, 4096, 8, 0.4f);
        const auto input = buffer;
        chain.process (buffer, 2, settings);

        for (int i = 0; i < 4096; ++i)
        {
            auto a = input.getSample (0, i), b = input.getSample (1, i);

            if (midSide)
            {
                const auto m = left.processSample ((a + b) * 0.5f);
                const auto s = right.processSample ((a - b) * 0.5f);
                a = m + s;
                b = m - s;
            }
            else
            {
                a = left.processSample (a);
                b = right.processSample (b);
            }

            ASSERT_NEAR (buffer.getSample (0, i), a, 1.0e-5f) << i;
            ASSERT_NEAR (buffer.getSample (1, i), b, 1.0e-5f) << i;
        }
    }
}

TEST (StereoChain, DelayGlidesTowardEachNewTargetAndSettlesNearIt)
{
    const double fs = 48000.0;
    StereoChain chain;
    chain.prepare ({ fs, 64, 2 });
    auto settings = echoes (0.0f, 0.0f, 1.0f);
    juce::AudioBuffer<float> silence (2, 64);

    // Targets rising in equal block steps, as the block-rate smoothing hands them over.
    float previous = 0.0f;
    for (int k = 1; k <= 9; ++k)
    {
        settings.delayLeft = 12000.0f * (float) k / 9.0f;
        silence.clear();
        chain.process (silence, 2, settings);
        const auto& line = chain.getDelayLine (StereoChain::left);
        EXPECT_GT (line.currentDelay, previous) << k;
        EXPECT_LT (line.currentDelay, line.targetDelay) << k;
        previous = line.currentDelay;
    }

    // A float one-pole stops once a step is under half a unit in the last place: around
    // 12000 samples that is within about two samples of the target.
    for (int i = 0; i < (int) fs / 64; ++i)
    {
        silence.clear();
        chain.process (silence, 2, settings);
    }

    EXPECT_NEAR (chain.getDelayLine (StereoChain::left).currentDelay, 12000.0f, 2.5f);
}

TEST (StereoChain, ResetSilencesFiltersAndDelayLines)
{
    StereoChain chain;
    chain.prepare ({ 48000.0, 256, 2 });
    chain.setFilters (FilterType::lowPass, 300.0f, 10.0f, 300.0f, 10.0f);
    auto settings = echoes (100.0f, 0.9f, 0.5f);

    auto noise = test::makeNoise (2, 2048, 3, 0.8f);
    chain.process (noise, 2, settings);
    chain.reset();

    juce::AudioBuffer<float> silence (2, 2048);
    silence.clear();
    chain.process (silence, 2, settings);
    EXPECT_EQ (silence.getMagnitude (0, 2048), 0.0f);
}
