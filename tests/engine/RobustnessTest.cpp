/*
 * Checks that the processor recovers from non-finite input and never turns finite input into
 * non-finite output. It tries each of the `demanding` parameter sets, and randomised sets at
 * several sample rates and block sizes. The `ready` helper prepares a processor, applies a set and
 * runs silence through it before the measured signal goes in. `finiteFrom` turns an output buffer
 * into the point after which every sample stays finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "helpers/AudioHelpers.h"

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    // Six parameter sets shared by the first two tests. The empty first entry keeps the defaults,
    // and the other five each set several parameters together to high values, for example feedback
    // at 1.0.
    const Settings demanding[] {
        {},
        { { ParamID::feedback, 1.0f }, { ParamID::delaysam, 250.0f }, { ParamID::delaysamr, 0.0f }, { ParamID::delaymix, 0.5f } },
        { { ParamID::filtersel, 1.0f }, { ParamID::leftphaselp, 3000.0f }, { ParamID::lfq, 10.0f }, { ParamID::rfq, 10.0f } },
        { { ParamID::filtersel, 3.0f }, { ParamID::pass, 0.0f }, { ParamID::feedback, 0.9f }, { ParamID::delaysam, 40.0f } },
        { { ParamID::midside, 1.0f }, { ParamID::filtersel, 4.0f }, { ParamID::satm, 10.0f }, { ParamID::midsel, 3.0f },
          { ParamID::sat, 10.0f }, { ParamID::sidsel, 5.0f }, { ParamID::width, 2.0f } },
        { { ParamID::input, 2.0f }, { ParamID::output, 2.0f }, { ParamID::midvol, 2.0f }, { ParamID::sidevol, 2.0f },
          { ParamID::midsel, 4.0f }, { ParamID::satm, 10.0f }, { ParamID::filtersel, 2.0f }, { ParamID::feedback, 1.0f } },
    };

    void ready (Varnoktemp24AudioProcessor& p, double fs, int blockSize, const Settings& settings)
    {
        test::prepare (p, fs, blockSize);
        for (const auto& [id, value] : settings)
            test::setParameter (p, id, value);
        // Silence goes through after the settings are applied, so the measured signal meets the
        // chain with those settings already in effect.
        test::processSilence (p, 2, blockSize, 40);
    }

    // Index of the first sample from which every later sample of every channel is finite.
    int finiteFrom (const juce::AudioBuffer<float>& buffer)
    {
        // Stays 0 when every sample is finite. It becomes getNumSamples() when the last sample of
        // any channel is non-finite.
        int from = 0;
        // Every channel is scanned and the latest bad index wins. For example, a NaN at 4000 on
        // channel 0 and an inf at 19000 on channel 1 give 19001.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    from = juce::jmax (from, i + 1);
        return from;
    }
}

TEST (Robustness, NonFiniteInputRecoversWithinThreeHundredMilliseconds)
{
    const double fs = 48000.0;
    // Quiet NaN and both infinities, each tried separately under every settings set and in both
    // mono and stereo.
    const float poisons[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

    for (size_t s = 0; s < std::size (demanding); ++s)
    {
        for (const auto poison : poisons)
        {
            for (const bool mono : { false, true })
            {
                SCOPED_TRACE ("settings " + std::to_string (s) + ", poison " + std::to_string (poison) + (mono ? ", mono" : ", stereo"));
                Varnoktemp24AudioProcessor p;
                // A fresh processor for each combination, so a poison from one case cannot carry
                // into the next.
                ready (p, fs, 512, demanding[s]);

                // One second of noise (fs samples) at amplitude 0.5, with one channel when mono
                // and two otherwise.
                auto signal = test::makeNoise (mono ? 1 : 2, (int) fs, 12, 0.5f);
                const int lastBad = 5000;
                // Poison goes only into channel 0, but in stereo both channels must come back
                // finite. 5000 is the last poisoned index.
                for (const int at : { 4000, 4001, 4700, lastBad })
                    signal.setSample (0, at, poison);

                test::processInBlocks (p, signal, 512);

                // At 48 kHz the bound is 5000 + 14400 = 19400, so every sample from index 19400 on
                // must be finite.
                EXPECT_LE (finiteFrom (signal), lastBad + (int) (0.3 * fs));
                // The chain still works afterwards: it did not just fall silent.
                EXPECT_GT (test::rms (signal, 0, (int) fs / 2, (int) fs / 2), 1.0e-3);
            }
        }
    }
}

TEST (Robustness, FiniteInputNeverGivesNonFiniteOutput)
{
    const double fs = 44100.0;
    // Finite but huge levels, down to 1e6, pushed through the same six sets.
    const float extremes[] { std::numeric_limits<float>::max(), 1.0e30f, 1.0e12f, 1.0e6f };

    for (size_t s = 0; s < std::size (demanding); ++s)
    {
        for (const auto big : extremes)
        {
            SCOPED_TRACE ("settings " + std::to_string (s) + ", level " + std::to_string (big));
            Varnoktemp24AudioProcessor p;
            ready (p, fs, 256, demanding[s]);

            auto signal = test::makeNoise (2, (int) fs / 2, 13, 0.5f);
            // Samples 1000 to 1399 alternate between channels (i % 2). Every third one is
            // negative, so each channel gets a run of large spikes of both signs.
            for (int i = 1000; i < 1400; ++i)
                signal.setSample (i % 2, i, (i % 3 == 0 ? -big : big));

            test::processInBlocks (p, signal, 256);

            ASSERT_TRUE (test::allFinite (signal));
            // The last sixth of the half-second buffer (7350 samples from 14700 at 44.1 kHz) must
            // still carry signal.
            EXPECT_GT (test::rms (signal, 0, (int) fs / 3, (int) fs / 6), 1.0e-3);
        }
    }
}

TEST (Robustness, RandomSettingsStayFinite)
{
    // Every parameter at a random point of its range, rates and block sizes varied, loud noise in.
    juce::Random random (2024);
    // Rates and block sizes are picked independently per round. A block size of 1 and the odd size
    // 17 are among the choices.
    const double rates[] { 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 };
    const int blockSizes[] { 1, 17, 64, 512, 1024 };

    // The fixed seed 2024 makes all 60 rounds repeat exactly. The round number also seeds the
    // noise.
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE (round);
        Varnoktemp24AudioProcessor p;
        const auto fs = rates[random.nextInt ((int) std::size (rates))];
        const auto blockSize = blockSizes[random.nextInt ((int) std::size (blockSizes))];
        test::prepare (p, fs, blockSize);

        // nextFloat() lies in [0, 1), which is the normalised range setValueNotifyingHost takes,
        // so every parameter lands somewhere in its range.
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (random.nextFloat());

        // Amplitude 1.0, twice the level used in the other tests.
        auto signal = test::makeNoise (2, 8192, round, 1.0f);
        test::processInBlocks (p, signal, blockSize);
        ASSERT_TRUE (test::allFinite (signal));
    }
}
