#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "engine/state/BandSectionState.h"

#include "helpers/AliasingMeasure.h"
#include "helpers/AudioHelpers.h"

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    void apply (Varnoktemp24AudioProcessor& p, const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            test::setParameter (p, id, value);
    }

    bool makeMono (Varnoktemp24AudioProcessor& p)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return p.setBusesLayout (layout);
    }

    // Different material on each side, so mid and side both carry signal.
    juce::AudioBuffer<float> stereoMaterial (int numChannels, int numSamples)
    {
        auto buffer = test::makeNoise (numChannels, numSamples, 20261213, 0.4f);
        auto sine = test::makeSine (1, numSamples, 330.0, 48000.0, 0.5f);
        buffer.addFrom (0, 0, sine, 0, 0, numSamples);
        return buffer;
    }

    // FNV-1a over the bit patterns of every sample: any change in any bit shows.
    juce::uint64 fingerprint (const juce::AudioBuffer<float>& buffer)
    {
        juce::uint64 hash = 14695981039346656037ull;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                juce::uint32 bits;
                const auto sample = buffer.getSample (ch, i);
                std::memcpy (&bits, &sample, sizeof (bits));

                for (int b = 0; b < 4; ++b)
                    hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
            }
        }

        return hash;
    }

    const Settings everyStage {
        { ParamID::filtersel, 1.0f },
        { ParamID::leftphaselp, 5000.0f },
        { ParamID::rightphaselp, 3000.0f },
        { ParamID::lfq, 0.707f },
        { ParamID::rfq, 2.0f },
        { ParamID::delaysam, 12.5f },
        { ParamID::delaysamr, 20.0f },
        { ParamID::feedback, 0.5f },
        { ParamID::delaymix, 0.5f },
        { ParamID::midside, 1.0f },
        { ParamID::midsel, 0.0f },
        { ParamID::satm, 5.0f },
        { ParamID::sidsel, 4.0f },
        { ParamID::sat, 5.0f },
        { ParamID::width, 1.5f },
        { ParamID::midvol, 0.9f },
        { ParamID::sidevol, 1.2f },
        { ParamID::pan, 0.25f },
        { ParamID::input, 0.8f },
        { ParamID::output, 1.1f },
    };
}

// The standard quality must leave the chain exactly as it was before the quality existed. The
// fingerprints were taken from the chain before the change, on this platform's maths library
// (the tanh and exp curves go through it), over every curve, both routings, processing
// switched off and a mono bus. They were taken again when the first block after preparing began
// to start at the values set before it instead of gliding there (only "processing off", which
// has no glide to lose, kept its fingerprint).
TEST (SaturationQuality, StandardIsBitIdenticalToTheChainBeforeIt)
{
    struct Case
    {
        const char* name;
        Settings settings;
        bool mono;
        juce::uint64 expected;
    };

    const Case cases[] {
        { "defaults", {}, false, 17413545448451876682ull },
        { "every stage", everyStage, false, 13673515648777088240ull },
        { "tanh 7 / fold-back 3, left/right, filter after delay", { { ParamID::midsel, 0.0f }, { ParamID::satm, 7.0f }, { ParamID::sidsel, 1.0f }, { ParamID::sat, 3.0f }, { ParamID::pass, 0.0f }, { ParamID::delaymix, 0.3f } }, false, 6203024214071622574ull },
        { "fold-back 5 / rectifier 6", { { ParamID::midsel, 1.0f }, { ParamID::satm, 5.0f }, { ParamID::sidsel, 2.0f }, { ParamID::sat, 6.0f } }, false, 13297415730406936763ull },
        { "rectifier 10 / cubic 4, mid/side", { { ParamID::midsel, 2.0f }, { ParamID::satm, 10.0f }, { ParamID::sidsel, 3.0f }, { ParamID::sat, 4.0f }, { ParamID::midside, 1.0f } }, false, 5059276510080351151ull },
        { "cubic 10 / bit reduction 8", { { ParamID::midsel, 3.0f }, { ParamID::satm, 10.0f }, { ParamID::sidsel, 4.0f }, { ParamID::sat, 8.0f } }, false, 11691648157827360564ull },
        { "bit reduction 9 / sigmoid 10", { { ParamID::midsel, 4.0f }, { ParamID::satm, 9.0f }, { ParamID::sidsel, 5.0f }, { ParamID::sat, 10.0f } }, false, 3406844973279132260ull },
        { "sigmoid 6 / tanh 10", { { ParamID::midsel, 5.0f }, { ParamID::satm, 6.0f }, { ParamID::sidsel, 0.0f }, { ParamID::sat, 10.0f } }, false, 18299257638080637378ull },
        { "processing off", { { ParamID::dspbutton, 1.0f }, { ParamID::satm, 10.0f } }, false, 4776313125601447488ull },
        { "mono bus, tanh 8", { { ParamID::satm, 8.0f }, { ParamID::delaysam, 5.0f } }, true, 13842591438340978786ull },
    };

    for (const auto& c : cases)
    {
        Varnoktemp24AudioProcessor p;

        if (c.mono)
            ASSERT_TRUE (makeMono (p));

        test::prepare (p, 48000.0, 256);
        apply (p, c.settings);

        auto buffer = stereoMaterial (c.mono ? 1 : 2, 16384);
        test::processInBlocks (p, buffer, 256);

        EXPECT_EQ (fingerprint (buffer), c.expected) << c.name;
    }
}

namespace
{
    struct LatencyRun
    {
        int measuredDelay = -1;
        double match = 0.0; // normalised correlation at that delay
    };

    // The delay that best lines the oversampled output up with the standard output of the same
    // settings and input: the chain around the curves is the same, so whatever the all-pass
    // filters, delays and curves do to the signal, only the oversampler's delay separates them.
    LatencyRun measureDelay (const Settings& settings, double rate, int blockSize, int numChannels,
                             SaturationQuality quality, const juce::AudioBuffer<float>& input, int& reported)
    {
        juce::AudioBuffer<float> outputs[2];
        const SaturationQuality qualities[] { SaturationQuality::standard, quality };

        for (int run = 0; run < 2; ++run)
        {
            Varnoktemp24AudioProcessor p;

            if (numChannels == 1)
                EXPECT_TRUE (makeMono (p));

            p.setSaturationQuality (qualities[run]);
            test::prepare (p, rate, blockSize);
            apply (p, settings);
            test::processSilence (p, numChannels, blockSize, 40);

            outputs[run].makeCopyOf (input);
            test::processInBlocks (p, outputs[run], blockSize);

            if (run == 1)
                reported = p.getLatencySamples();
        }

        LatencyRun best;
        const auto* a = outputs[0].getReadPointer (0);
        const auto* b = outputs[1].getReadPointer (0);
        const auto n = input.getNumSamples();

        for (int lag = 0; lag < 200; ++lag)
        {
            double ab = 0.0, aa = 0.0, bb = 0.0;

            for (int i = 0; i + lag < n; ++i)
            {
                ab += (double) a[i] * b[i + lag];
                aa += (double) a[i] * a[i];
                bb += (double) b[i + lag] * b[i + lag];
            }

            const auto match = aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;

            if (match > best.match)
                best = { lag, match };
        }

        return best;
    }
}

TEST (SaturationQuality, ImpulseDelayEqualsTheReportedLatency)
{
    struct Case
    {
        const char* name;
        Settings settings;
        double rate;
        int blockSize;
        int numChannels;
    };

    const Case cases[] {
        { "defaults, 48 kHz, blocks of 512", {}, 48000.0, 512, 2 },
        { "tanh 10 on the mid, 44.1 kHz, blocks of 67", { { ParamID::satm, 10.0f } }, 44100.0, 67, 2 },
        { "fold-back 5 and cubic 10, mid/side, 96 kHz, blocks of 1000", { { ParamID::midsel, 1.0f }, { ParamID::satm, 5.0f }, { ParamID::sidsel, 3.0f }, { ParamID::sat, 10.0f }, { ParamID::midside, 1.0f } }, 96000.0, 1000, 2 },
        { "every stage, 48 kHz, blocks of 32", everyStage, 48000.0, 32, 2 },
        { "processing off, 44.1 kHz, blocks of 512", { { ParamID::dspbutton, 1.0f }, { ParamID::satm, 10.0f } }, 44100.0, 512, 2 },
        { "mono bus, sigmoid 10, 48 kHz, blocks of 300", { { ParamID::midsel, 5.0f }, { ParamID::satm, 10.0f } }, 48000.0, 300, 1 },
    };

    for (const auto quality : { SaturationQuality::twice, SaturationQuality::fourTimes, SaturationQuality::eightTimes })
    {
        for (const auto& c : cases)
        {
            // An impulse, then a short burst of noise: both must arrive equally late.
            auto input = test::makeImpulse (c.numChannels, 4096, 100, 0.5f);
            auto burst = test::makeNoise (c.numChannels, 512, 7, 0.3f);

            for (int ch = 0; ch < c.numChannels; ++ch)
                input.addFrom (ch, 2000, burst, ch, 0, 512);

            int reported = -1;
            const auto run = measureDelay (c.settings, c.rate, c.blockSize, c.numChannels, quality, input, reported);
            const auto label = std::string (saturationQualityName (quality)) + ", " + c.name;

            EXPECT_EQ (reported, saturationQualityLatency (quality)) << label;
            EXPECT_EQ (run.measuredDelay, reported) << label;
            EXPECT_GT (run.match, 0.9) << label << ": the outputs should differ by little more than the delay";
        }
    }
}

TEST (SaturationQuality, LatencyDependsOnTheQualityAlone)
{
    Varnoktemp24AudioProcessor p;
    test::prepare (p, 48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);

    int previous = 0;

    for (const auto quality : { SaturationQuality::twice, SaturationQuality::fourTimes, SaturationQuality::eightTimes })
    {
        p.setSaturationQuality (quality);
        const auto latency = p.getLatencySamples();
        EXPECT_GT (latency, previous) << saturationQualityName (quality);
        previous = latency;

        // Automation of every curve and amount, and a new rate, leave the figure alone.
        for (int curve = 0; curve < numSaturationCurves; ++curve)
        {
            apply (p, { { ParamID::midsel, (float) curve }, { ParamID::satm, (float) curve * 2.0f }, { ParamID::sidsel, (float) (5 - curve) } });
            test::processSilence (p, 2, 512, 1);
            EXPECT_EQ (p.getLatencySamples(), latency);
        }

        test::prepare (p, 192000.0, 64);
        EXPECT_EQ (p.getLatencySamples(), latency);
    }

    p.setSaturationQuality (SaturationQuality::standard);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (SaturationQuality, AliasingFallsAtLeastThirtyDecibelsAtFourTimes)
{
    const AliasingMeasure::Case standard { SaturationCurve::tanhBlend, 10.0f, 5000.0, 44100.0, SaturationQuality::standard };
    auto fourTimes = standard;
    fourTimes.quality = SaturationQuality::fourTimes;

    const auto before = AliasingMeasure::measureDb (standard);
    const auto after = AliasingMeasure::measureDb (fourTimes);

    // Today's figure for this case is about -14 dB: a measurement far from it measures something else.
    EXPECT_NEAR (before, -14.0, 2.0);
    EXPECT_LE (after, before - 30.0) << "standard " << before << " dB, 4x " << after << " dB";
}

#include "engine/state/SaturationQualityState.h"
#include "engine/state/StateBlockValidator.h"

namespace
{
    juce::MemoryBlock stateOf (Varnoktemp24AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock blockOf (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
        stream.flush();
        return block;
    }
}

TEST (SaturationQuality, SavedStateKeepsTheQualityAndTheStandardStateItsBytes)
{
    Varnoktemp24AudioProcessor fresh, changed;
    test::setParameter (changed, ParamID::width, 1.5f);

    // The parameters as they were written before any quality existed (the band section,
    // untouched, is left out of every state).
    const auto parametersOf = [] (Varnoktemp24AudioProcessor& p)
    {
        auto tree = p.apvts.copyState();
        BandSectionState::leaveOutWhenUnused (tree, p.apvts);
        return blockOf (tree);
    };

    const auto parametersOnly = parametersOf (changed);

    // Standard writes nothing new: the default state, and any standard state, as before.
    EXPECT_EQ (stateOf (fresh), parametersOf (fresh));
    changed.setSaturationQuality (SaturationQuality::eightTimes);
    changed.setSaturationQuality (SaturationQuality::standard);
    EXPECT_EQ (stateOf (changed), parametersOnly);

    // Each quality survives a round trip into a fresh instance, which reports its latency, and
    // the parameters come along as before.
    for (const auto quality : allSaturationQualities)
    {
        changed.setSaturationQuality (quality);
        const auto saved = stateOf (changed);
        EXPECT_EQ (checkStateBlock (saved.getData(), saved.getSize()), StateBlockVerdict::loadable);

        Varnoktemp24AudioProcessor restored;
        restored.setSaturationQuality (SaturationQuality::twice);
        restored.setStateInformation (saved.getData(), (int) saved.getSize());

        EXPECT_EQ (restored.getSaturationQuality(), quality) << saturationQualityName (quality);
        EXPECT_EQ (restored.getLatencySamples(), saturationQualityLatency (quality));
        EXPECT_FLOAT_EQ (test::parameterValue (restored, ParamID::width), 1.5f);
    }

    // A block the check refuses leaves the quality as it was.
    Varnoktemp24AudioProcessor kept;
    kept.setSaturationQuality (SaturationQuality::fourTimes);
    const char damaged[] = "not a state";
    kept.setStateInformation (damaged, (int) sizeof (damaged));
    EXPECT_EQ (kept.getSaturationQuality(), SaturationQuality::fourTimes);
}

TEST (SaturationQuality, OnlyAWholeFactorInTheStateSetsAQuality)
{
    struct Case
    {
        const char* name;
        juce::var value;
        SaturationQuality expected;
    };

    const Case cases[] {
        { "2", 2, SaturationQuality::twice },
        { "8 as a 64-bit number", (juce::int64) 8, SaturationQuality::eightTimes },
        { "1", 1, SaturationQuality::standard },
        { "3, not a factor", 3, SaturationQuality::standard },
        { "16, beyond the factors", 16, SaturationQuality::standard },
        { "-4", -4, SaturationQuality::standard },
        { "a huge number whose low bits say 4", (juce::int64) 0x100000004ll, SaturationQuality::standard },
        { "4.0, a fraction", 4.0, SaturationQuality::standard },
        { "\"4\", text", "4", SaturationQuality::standard },
        { "empty", juce::var(), SaturationQuality::standard },
    };

    for (const auto& c : cases)
    {
        Varnoktemp24AudioProcessor source;
        auto tree = source.apvts.copyState();
        tree.setProperty (SaturationQualityState::property, c.value, nullptr);
        const auto block = blockOf (tree);

        // The block is a sound state whatever the entry holds: the parameters load.
        ASSERT_EQ (checkStateBlock (block.getData(), block.getSize()), StateBlockVerdict::loadable) << c.name;

        Varnoktemp24AudioProcessor target;
        target.setSaturationQuality (SaturationQuality::fourTimes);
        target.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (target.getSaturationQuality(), c.expected) << c.name;
    }
}

TEST (SaturationQuality, ChangingQualityWhileRunningFadesWithoutAJump)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    Varnoktemp24AudioProcessor p;
    test::prepare (p, rate, blockSize);
    apply (p, { { ParamID::satm, 3.0f }, { ParamID::delaymix, 0.0f } });
    test::processSilence (p, 2, blockSize, 40);

    // A 200 Hz tone moves at most about 0.013 per sample; a path switched without a fade jumps
    // by up to the tone's whole height.
    const auto tone = test::makeSine (2, (int) rate, 200.0, rate, 0.5f);
    const SaturationQuality order[] { SaturationQuality::eightTimes, SaturationQuality::standard, SaturationQuality::twice,
                                      SaturationQuality::fourTimes, SaturationQuality::standard };

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    float previous = 0.0f, largestStep = 0.0f;
    int position = 0;

    for (const auto quality : order)
    {
        p.setSaturationQuality (quality);

        // 40 ms per quality: the fade out and in (a few milliseconds each), then steady sound.
        for (int b = 0; b < (int) (0.04 * rate) / blockSize; ++b, position += blockSize)
        {
            block.copyFrom (0, 0, tone, 0, position, blockSize);
            block.copyFrom (1, 0, tone, 1, position, blockSize);
            p.processBlock (block, midi);

            for (int i = 0; i < blockSize; ++i)
            {
                largestStep = juce::jmax (largestStep, std::abs (block.getSample (0, i) - previous));
                previous = block.getSample (0, i);
            }
        }

        // By the end of its 40 ms the tone is back at full level.
        EXPECT_GT (test::rms (block, 0, 0, blockSize), 0.25) << saturationQualityName (quality);
    }

    EXPECT_LT (largestStep, 0.05f);
}

TEST (SaturationQuality, HostBypassLeavesTheInputAsLateAsTheReportedLatency)
{
    constexpr int blockSize = 256;

    for (const auto quality : { SaturationQuality::standard, SaturationQuality::twice, SaturationQuality::fourTimes,
                                SaturationQuality::eightTimes })
    {
        Varnoktemp24AudioProcessor p;
        p.setSaturationQuality (quality);
        test::prepare (p, 48000.0, blockSize);
        const auto latency = p.getLatencySamples();
        const auto label = saturationQualityName (quality);

        // The host plays, then bypasses mid-stream: the bypassed blocks go on from the input
        // the processed ones had, with no gap and no repeat.
        const auto input = test::makeNoise (2, 16 * blockSize, 11, 0.5f);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < 16; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);

            if (b < 8)
            {
                p.processBlock (block, midi);
                continue;
            }

            p.processBlockBypassed (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, b * blockSize + i - latency))
                        << label << ", channel " << ch << ", sample " << b * blockSize + i;
        }
    }
}
