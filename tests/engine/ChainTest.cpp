#include <gtest/gtest.h>

#include <cmath>

#include "engine/parameters/ParameterIDs.h"
#include "engine/parameters/ParameterSmoothers.h"
#include "engine/PluginProcessor.h"
#include "helpers/AudioHelpers.h"

namespace
{
    using Setting = std::pair<const char*, float>;

    using Settings = std::vector<Setting>;

    void apply (Varnoktemp24AudioProcessor& p, const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            test::setParameter (p, id, value);
    }

    // Prepared, parameters set, and enough silent blocks for every smoother to arrive.
    void ready (Varnoktemp24AudioProcessor& p, double fs, int blockSize, const Settings& settings)
    {
        test::prepare (p, fs, blockSize);
        apply (p, settings);
        test::processSilence (p, 2, blockSize, 40);
    }

    bool makeMono (Varnoktemp24AudioProcessor& p)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return p.setBusesLayout (layout);
    }

    juce::AudioBuffer<float> stereoNoise (int numSamples, juce::int64 seed)
    {
        // Different material on each side, so mid and side are both present.
        auto buffer = test::makeNoise (2, numSamples, seed, 0.4f);
        auto sine = test::makeSine (1, numSamples, 330.0, 48000.0, 0.3f);
        buffer.addFrom (0, 0, sine, 0, 0, numSamples);
        return buffer;
    }
}

TEST (Smoothing, ChangesArriveAfterTheRampInEqualBlockSteps)
{
    const struct { double fs; int steps; } cases[] {
        { 44100.0, 8 }, { 48000.0, 9 }, { 96000.0, 19 }, { 22050.0, 4 }, { 384000.0, 76 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        ParameterSmoothers smoothers;
        ParameterValues values;
        values.input = 1.0f;
        smoothers.setTargets (values, c.fs);
        smoothers.reset (c.fs);

        values.input = 2.0f;
        smoothers.setTargets (values, c.fs);

        for (int k = 1; k <= c.steps + 2; ++k)
        {
            const auto gain = smoothers.advanceBlock().inputGain;
            EXPECT_NEAR (gain, 1.0f + (float) juce::jmin (k, c.steps) / (float) c.steps, 1.0e-5f) << "block " << k;

            if (k < c.steps)
            {
                EXPECT_LT (gain, 2.0f);
            }
            else
            {
                EXPECT_EQ (gain, 2.0f);
            }
        }
    }
}

TEST (Smoothing, DelayTimesInSamplesAtTheHostRate)
{
    const struct { double fs; float ms; float samples; } cases[] {
        { 48000.0, 10.0f, 480.0f }, { 44100.0, 250.0f, 11025.0f }, { 96000.0, 0.5f, 48.0f },
        { 384000.0, 250.0f, 96000.0f }, { 48000.0, 0.0f, 0.0f },
        { 0.0, 100.0f, 0.0f },   // before the first block the host rate is not yet known
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ms);
        ParameterSmoothers smoothers;
        smoothers.reset (48000.0);
        ParameterValues values;
        values.delaysam = c.ms;
        values.delaysamr = c.ms * 0.5f;
        smoothers.setTargets (values, c.fs);
        EXPECT_NEAR (smoothers.delayLeft.getTargetValue(), c.samples, 1.0e-3f);
        EXPECT_NEAR (smoothers.delayRight.getTargetValue(), c.samples * 0.5f, 1.0e-3f);
    }
}

TEST (Smoothing, FirstBlocksAfterPreparingRampFromTheStartValues)
{
    // Every block-rate value starts at 0, so the first block of a fresh processor is one
    // eighth of the way to each parameter at 44.1 kHz.
    ParameterSmoothers smoothers;
    smoothers.reset (44100.0);
    ParameterValues values;
    values.input = 1.0f;
    values.frequency[0][0] = 20000.0f;
    smoothers.setTargets (values, 44100.0);
    EXPECT_FLOAT_EQ (smoothers.advanceBlock().inputGain, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ (smoothers.advanceFrequencies()[0][0], 20000.0f / 8.0f);

    // A second reset jumps every value to its target: no new ramp.
    smoothers.reset (48000.0);
    EXPECT_FLOAT_EQ (smoothers.advanceBlock().inputGain, 1.0f);
    EXPECT_FLOAT_EQ (smoothers.advanceFrequencies()[0][0], 20000.0f);
}

TEST (Start, TheFirstBlockStartsWhereTheHostSetTheParameters)
{
    // Values set before preparing (or handed over with the first block, as the plug-in
    // wrappers do) are where the processor starts: the same samples, from the first one on, as
    // a processor that first ran long enough for every glide to end. Later changes glide.
    const Settings rows[] {
        { { ParamID::dspbutton, 1.0f }, { ParamID::pan, -1.0f } },
        { { ParamID::delaysam, 20.0f }, { ParamID::delaymix, 0.5f } },
        { { ParamID::filtersel, 1.0f }, { ParamID::leftphaselp, 1000.0f }, { ParamID::rightphaselp, 1000.0f } },
        // Linked: the right-hand settings start at the left ones, not at their own.
        { { ParamID::filtersel, 1.0f }, { ParamID::leftphaselp, 800.0f }, { ParamID::rightphaselp, 5000.0f }, { ParamID::delaysam, 12.0f }, { ParamID::delaysamr, 3.0f }, { ParamID::delaymix, 0.5f }, { ParamID::linkf, 1.0f }, { ParamID::linkd, 1.0f } },
        { { ParamID::width, 0.5f }, { ParamID::input, 1.5f }, { ParamID::midvol, 0.5f }, { ParamID::feedback, 0.5f } },
        { { ParamID::satm, 5.0f }, { ParamID::midsel, 2.0f }, { ParamID::sat, 2.5f }, { ParamID::sidsel, 4.0f } },
    };

    const struct
    {
        double fs;
        int blockSize;
    } streams[] { { 44100.0, 1 }, { 48000.0, 67 }, { 96000.0, 4096 } };

    for (size_t row = 0; row < std::size (rows); ++row)
    {
        for (const auto& stream : streams)
        {
            SCOPED_TRACE (juce::String ("row ") + juce::String ((int) row) + ", " + juce::String (stream.fs)
                          + " Hz, blocks of " + juce::String (stream.blockSize));

            Varnoktemp24AudioProcessor started, settled;
            apply (started, rows[row]);
            test::prepare (started, stream.fs, stream.blockSize);

            // The renderer's way to a settled start: a second of silence first.
            apply (settled, rows[row]);
            test::prepare (settled, stream.fs, stream.blockSize);
            test::processSilence (settled, 2, stream.blockSize,
                                  juce::jmax (40, (int) std::ceil (stream.fs / stream.blockSize)));

            auto fromStart = stereoNoise ((int) (stream.fs / 10), 29);
            auto afterSettling = fromStart;
            test::processInBlocks (started, fromStart, stream.blockSize);
            test::processInBlocks (settled, afterSettling, stream.blockSize);

            int firstDifference = -1;

            for (int i = 0; i < fromStart.getNumSamples() && firstDifference < 0; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    if (fromStart.getSample (ch, i) != afterSettling.getSample (ch, i))
                        firstDifference = i;

            EXPECT_EQ (firstDifference, -1) << "largest difference " << test::maxDifference (fromStart, afterSettling);
        }
    }

    // After the first block a change glides again: one block after width 0 was set, the side
    // is still there (one ninth of the way at 48 kHz).
    Varnoktemp24AudioProcessor p;
    test::prepare (p, 48000.0, 64);
    test::processSilence (p, 2, 64, 1);
    test::setParameter (p, ParamID::width, 0.0f);
    auto block = stereoNoise (64, 3);
    test::processInBlocks (p, block, 64);
    EXPECT_GT (std::abs (block.getSample (0, 10) - block.getSample (1, 10)), 0.01f) << "mono at once";
}

TEST (FilterLink, RightSettingsFollowTheLeftAsAListenerSeesThem)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { seen.push_back ({ index, value }); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<std::pair<int, float>> seen;
    };

    Varnoktemp24AudioProcessor p;
    ready (p, 48000.0, 128, {
        { ParamID::lfq, 5.0f }, { ParamID::rfq, 1.0f },
        { ParamID::leftphase, 300.0f }, { ParamID::rightphase, 9000.0f },
        { ParamID::leftphaselp, 1200.0f }, { ParamID::leftphasehp, 80.0f },
        { ParamID::leftphasebp, 2500.0f }, { ParamID::leftphasenot, 60.0f },
    });

    Recorder recorder;
    for (auto* param : p.getParameters())
        param->addListener (&recorder);

    test::setParameter (p, ParamID::linkf, 1.0f);
    recorder.seen.clear();
    test::processSilence (p, 2, 128, 1);

    // The parameters follow at once, each right-hand one notified once, the left ones not at all.
    const std::pair<const char*, const char*> pairs[] {
        { ParamID::leftphase, ParamID::rightphase },   { ParamID::leftphaselp, ParamID::rightphaselp },
        { ParamID::leftphasehp, ParamID::rightphasehp }, { ParamID::leftphasebp, ParamID::rightphasebp },
        { ParamID::leftphasenot, ParamID::rightphasenot }, { ParamID::lfq, ParamID::rfq },
    };

    std::vector<std::pair<int, float>> expected;
    for (const auto& [left, right] : pairs)
    {
        EXPECT_EQ (test::parameterValue (p, right), test::parameterValue (p, left)) << right;
        auto* rightParam = p.apvts.getParameter (right);
        expected.push_back ({ rightParam->getParameterIndex(), rightParam->getValue() });
    }

    // Every right-hand value differed from its left here, so each is written exactly once.
    std::sort (expected.begin(), expected.end());
    auto seen = recorder.seen;
    std::sort (seen.begin(), seen.end());
    EXPECT_EQ (seen, expected);

    // A later move of a right-hand control is overwritten on the next block.
    recorder.seen.clear();
    test::setParameter (p, ParamID::rfq, 2.0f);
    test::processSilence (p, 2, 128, 1);
    EXPECT_EQ (test::parameterValue (p, ParamID::rfq), 5.0f);

    // Nothing to follow once they agree: the host is not flooded every block.
    recorder.seen.clear();
    test::processSilence (p, 2, 128, 5);
    EXPECT_TRUE (recorder.seen.empty());

    // From the next blocks on the right filter glides to the left settings: the same input
    // on both sides comes out the same on both.
    test::processSilence (p, 2, 128, 20);
    auto same = test::makeNoise (1, 2048, 4, 0.5f);
    juce::AudioBuffer<float> both (2, 2048);
    both.copyFrom (0, 0, same, 0, 0, 2048);
    both.copyFrom (1, 0, same, 0, 0, 2048);
    test::processInBlocks (p, both, 128);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (both.getSample (0, i), both.getSample (1, i)) << i;

    for (auto* param : p.getParameters())
        param->removeListener (&recorder);
}

TEST (ChainEdges, DspButtonLeavesTheBufferAndTheDelayLinesAlone)
{
    // Two processors with the same history, except that one is switched off for a while and
    // fed loud noise meanwhile: switched back on, both ring on with the same tail, so the
    // noise never reached the delay lines and their write positions did not move.
    const Settings busy { { ParamID::delaysam, 30.0f }, { ParamID::feedback, 0.6f }, { ParamID::satm, 7.0f },
                          { ParamID::width, 1.7f }, { ParamID::filtersel, 1.0f } };
    Varnoktemp24AudioProcessor p, reference;

    for (auto* processor : { &p, &reference })
    {
        ready (*processor, 48000.0, 256, busy);
        auto warm = stereoNoise (48000 / 4, 1);
        test::processInBlocks (*processor, warm, 256);
    }

    test::setParameter (p, ParamID::dspbutton, 1.0f);
    auto input = stereoNoise (4096, 2);
    auto output = input;
    test::processInBlocks (p, output, 256);
    EXPECT_EQ (test::maxDifference (input, output), 0.0f);

    test::setParameter (p, ParamID::dspbutton, 0.0f);
    auto tail = test::makeImpulse (2, 4096, 0, 0.0f);
    auto referenceTail = tail;
    test::processInBlocks (p, tail, 256);
    test::processInBlocks (reference, referenceTail, 256);
    EXPECT_GT (test::rms (tail, 0, 0, 4096), 1.0e-3);
    EXPECT_EQ (test::maxDifference (tail, referenceTail), 0.0f);
}

TEST (ChainEdges, InputZeroSilencesTheInputButTheTailsRingOn)
{
    Varnoktemp24AudioProcessor p;
    ready (p, 48000.0, 256, { { ParamID::delaysam, 20.0f }, { ParamID::delaysamr, 20.0f }, { ParamID::feedback, 0.5f } });
    auto warm = stereoNoise (48000 / 4, 3);
    test::processInBlocks (p, warm, 256);

    test::setParameter (p, ParamID::input, 0.0f);
    auto input = stereoNoise (48000, 4);
    test::processInBlocks (p, input, 256);

    // After the gain's ramp the input no longer reaches the chain; the echoes still sound,
    // halving every 20 ms, until nothing is left.
    const auto early = test::rms (input, 0, 2400, 960);
    const auto later = test::rms (input, 0, 2400 + 960 * 4, 960);
    EXPECT_GT (early, 1.0e-3);
    EXPECT_NEAR (later / early, std::pow (0.5, 4.0), 0.02);
    EXPECT_LT (test::rms (input, 0, 36000, 12000), 1.0e-9);
}

TEST (ChainEdges, WidthZeroGivesTheSaturatedMidOnBothSides)
{
    const Settings modes[] {
        { { ParamID::midside, 0.0f } },
        { { ParamID::midside, 1.0f } },
        { { ParamID::midside, 0.0f }, { ParamID::pass, 0.0f }, { ParamID::delaymix, 0.5f } },
        { { ParamID::midside, 1.0f }, { ParamID::pass, 0.0f }, { ParamID::delaymix, 0.5f } },
    };

    int index = 0;
    for (const auto& mode : modes)
    {
        SCOPED_TRACE (index++);
        Varnoktemp24AudioProcessor p;
        ready (p, 48000.0, 256, { { ParamID::width, 0.0f }, { ParamID::midsel, 0.0f }, { ParamID::satm, 6.0f },
                                  { ParamID::sidsel, 3.0f }, { ParamID::sat, 10.0f } });
        apply (p, mode);
        test::processSilence (p, 2, 256, 20);

        auto buffer = stereoNoise (8192, 5);
        test::processInBlocks (p, buffer, 256);

        EXPECT_GT (test::rms (buffer, 0, 0, 8192), 1.0e-3);
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
    }
}

TEST (ChainEdges, MidTwoSideZeroGivesLeftPlusRightOnBothSides)
{
    // With mix 0 the filters alone act; a reference run with unit gains gives their outputs.
    const Settings base { { ParamID::delaymix, 0.0f }, { ParamID::filtersel, 3.0f },
                                                { ParamID::leftphasebp, 900.0f }, { ParamID::rightphasebp, 3000.0f } };
    Varnoktemp24AudioProcessor reference, p;
    ready (reference, 48000.0, 256, base);
    ready (p, 48000.0, 256, base);
    apply (p, { { ParamID::midvol, 2.0f }, { ParamID::sidevol, 0.0f } });
    test::processSilence (p, 2, 256, 20);

    auto filtered = stereoNoise (8192, 6);
    auto output = filtered;
    test::processInBlocks (reference, filtered, 256);
    test::processInBlocks (p, output, 256);

    for (int i = 0; i < 8192; ++i)
    {
        const auto sum = filtered.getSample (0, i) + filtered.getSample (1, i);
        ASSERT_NEAR (output.getSample (0, i), sum, 1.0e-5f) << i;
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;
    }
}

TEST (ChainEdges, PanLeftRampsTheRightChannelToSilenceOverFiftyMilliseconds)
{
    const double fs = 48000.0;
    const int blockSize = 32;
    Varnoktemp24AudioProcessor p;
    ready (p, fs, blockSize, { { ParamID::dspbutton, 1.0f } });
    test::setParameter (p, ParamID::pan, -1.0f);

    juce::AudioBuffer<float> dc (2, (int) fs / 10);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 0.5f, dc.getNumSamples());
    test::processInBlocks (p, dc, blockSize);

    // The pan value reaches -1 after nine 32-sample blocks; the balance then ramps 50 ms.
    const auto ms = [fs] (double t) { return (int) (t * fs / 1000.0); };
    for (int i = 0; i < dc.getNumSamples(); ++i)
        ASSERT_EQ (dc.getSample (0, i), 0.5f) << i;

    for (int i = 1; i < dc.getNumSamples(); ++i)
        ASSERT_LE (dc.getSample (1, i), dc.getSample (1, i - 1)) << i;

    EXPECT_GT (dc.getSample (1, ms (20.0)), 0.15f);
    EXPECT_GT (dc.getSample (1, ms (45.0)), 0.0f);
    EXPECT_EQ (dc.getSample (1, ms (50.0) + 9 * blockSize), 0.0f);
    EXPECT_EQ (dc.getSample (1, dc.getNumSamples() - 1), 0.0f);
}

TEST (ChainEdges, RoutingPlacesTheDelaysOnTheRightSignals)
{
    // 10 ms and 5 ms at 48 kHz read 481 and 241 samples late.
    const struct { bool midSide, pass; float left0, right0; float left241, right241, left481, right481; } cases[] {
        // Left/right: the left impulse comes out on the left only, 481 samples late.
        { false, true,  0.0f, 0.0f,   0.0f, 0.0f,  1.0f, 0.0f },
        // Filter after the delay: the dry impulse passes at once, plus the wet one.
        { false, false, 1.0f, 0.0f,   0.0f, 0.0f,  1.0f, 0.0f },
        // Mid/side: mid (0.5) is delayed 481, side (0.5) 241.
        { true,  true,  0.0f, 0.0f,   0.5f, -0.5f, 0.5f, 0.5f },
        { true,  false, 1.0f, 0.0f,   0.5f, -0.5f, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.midSide ? "mid/side" : "left/right") + (c.pass ? " filter first" : " delay first"));
        Varnoktemp24AudioProcessor p;
        ready (p, 48000.0, 256, { { ParamID::delaysam, 10.0f }, { ParamID::delaysamr, 5.0f },
                                  { ParamID::midside, c.midSide ? 1.0f : 0.0f }, { ParamID::pass, c.pass ? 1.0f : 0.0f },
                                  { ParamID::filtersel, 1.0f }, { ParamID::lfq, 0.5f }, { ParamID::rfq, 0.5f } });
        test::processSilence (p, 2, 256, 200);

        auto signal = juce::AudioBuffer<float> (2, 1024);
        signal.clear();
        signal.setSample (0, 0, 1.0f);
        test::processInBlocks (p, signal, 256);

        // Sum each window: the 20 kHz low-pass smears an impulse over a few samples but keeps its area.
        const auto area = [&signal] (int ch, int at)
        {
            float sum = 0.0f;
            for (int i = juce::jmax (0, at - 3); i < at + 12; ++i)
                sum += signal.getSample (ch, i);
            return sum;
        };

        EXPECT_NEAR (area (0, 0), c.left0, 0.02f);
        EXPECT_NEAR (area (1, 0), c.right0, 0.02f);
        EXPECT_NEAR (area (0, 241), c.left241, 0.02f);
        EXPECT_NEAR (area (1, 241), c.right241, 0.02f);
        EXPECT_NEAR (area (0, 481), c.left481, 0.02f);
        EXPECT_NEAR (area (1, 481), c.right481, 0.02f);
    }
}

TEST (MonoBus, RunsTheChainWithTheChannelOnBothSidesAndKeepsTheMid)
{
    const Settings settings[] {
        {},
        { { ParamID::delaysam, 12.5f }, { ParamID::delaysamr, 3.0f }, { ParamID::feedback, 0.5f }, { ParamID::delaymix, 0.5f } },
        { { ParamID::midside, 1.0f }, { ParamID::satm, 5.0f }, { ParamID::midsel, 4.0f }, { ParamID::pan, -1.0f } },
        { { ParamID::pass, 0.0f }, { ParamID::filtersel, 1.0f }, { ParamID::leftphaselp, 800.0f }, { ParamID::width, 2.0f },
          { ParamID::sat, 8.0f }, { ParamID::sidsel, 1.0f } },
    };

    int index = 0;
    for (const auto& s : settings)
    {
        SCOPED_TRACE (index++);
        Varnoktemp24AudioProcessor mono, stereo;
        ASSERT_TRUE (makeMono (mono));
        ASSERT_EQ (mono.getTotalNumInputChannels(), 1);
        // The same history for both (the delay times glide); the stereo run keeps its balance centred.
        auto centred = s;
        centred.push_back ({ ParamID::pan, 0.0f });
        ready (mono, 48000.0, 256, s);
        ready (stereo, 48000.0, 256, centred);

        auto signal = test::makeNoise (1, 8192, 9, 0.5f);
        juce::AudioBuffer<float> both (2, 8192);
        both.copyFrom (0, 0, signal, 0, 0, 8192);
        both.copyFrom (1, 0, signal, 0, 0, 8192);

        test::processInBlocks (mono, signal, 256);
        test::processInBlocks (stereo, both, 256);

        EXPECT_GT (test::rms (signal, 0, 0, 8192), 1.0e-3);
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (signal.getSample (0, i), (both.getSample (0, i) + both.getSample (1, i)) * 0.5f) << i;
    }
}

TEST (MonoBus, AOneChannelBufferOnAStereoLayoutIsProcessedAsMono)
{
    // Hosts should not do this, but the chain must never reach for a channel that is not there.
    Varnoktemp24AudioProcessor p;
    ready (p, 48000.0, 256, { { ParamID::pan, 1.0f }, { ParamID::delaysam, 5.0f } });
    auto signal = test::makeSine (1, 4096, 440.0, 48000.0);
    test::processInBlocks (p, signal, 256);
    EXPECT_TRUE (test::allFinite (signal));
    EXPECT_GT (test::rms (signal, 0, 2048, 2048), 0.1);
}

TEST (ChainEdges, OutputsWithoutAnInputAreCleared)
{
    // A host may hand more channels than the input bus has.
    Varnoktemp24AudioProcessor p;
    ASSERT_TRUE (makeMono (p));
    ready (p, 48000.0, 256, {});
    auto buffer = test::makeNoise (3, 1024, 10, 0.5f);
    test::processInBlocks (p, buffer, 256);
    EXPECT_EQ (test::rms (buffer, 1, 0, 1024), 0.0);
    EXPECT_EQ (test::rms (buffer, 2, 0, 1024), 0.0);
    EXPECT_GT (test::rms (buffer, 0, 0, 1024), 0.1);
}
