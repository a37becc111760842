#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/PluginProcessor.h"
#include "helpers/AudioHelpers.h"

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    // Every stage doing work: each filter type, delays with feedback, both links, saturation
    // on both signals, mid/side and left/right, both routings, balance away from the centre.
    const Settings busySettings[] {
        { { ParamID::filtersel, 0.0f }, { ParamID::leftphase, 500.0f }, { ParamID::lfq, 4.0f } },
        { { ParamID::filtersel, 1.0f }, { ParamID::leftphaselp, 1000.0f }, { ParamID::midside, 1.0f } },
        { { ParamID::filtersel, 2.0f }, { ParamID::leftphasehp, 300.0f }, { ParamID::pass, 0.0f } },
        { { ParamID::filtersel, 3.0f }, { ParamID::leftphasebp, 2000.0f }, { ParamID::midside, 1.0f }, { ParamID::pass, 0.0f } },
        { { ParamID::filtersel, 4.0f }, { ParamID::leftphasenot, 60.0f }, { ParamID::midside, 0.0f }, { ParamID::pass, 1.0f } },
        // Width by frequency: switched on, across, and off again (each a fade and a switch on the
        // audio thread), crossovers moved in both modes (in linear phase a worker builds the new
        // kernel and the audio thread cross-fades to it).
        { { ParamID::bandmode, 1.0f }, { ParamID::xover1, 80.0f }, { ParamID::bandw1, 0.0f }, { ParamID::bandw4, 1.6f } },
        { { ParamID::bandmode, 2.0f }, { ParamID::xover1, 250.0f }, { ParamID::xover3, 9000.0f }, { ParamID::bandw2, 0.4f } },
        { { ParamID::bandmode, 2.0f }, { ParamID::xover2, 700.0f }, { ParamID::bandw3, 2.0f } },
        { { ParamID::bandmode, 0.0f }, { ParamID::xover2, 3000.0f } },
    };

    const Settings everyStage {
        { ParamID::delaysam, 12.5f }, { ParamID::delaysamr, 20.0f }, { ParamID::feedback, 0.7f }, { ParamID::delaymix, 0.5f },
        { ParamID::linkf, 1.0f }, { ParamID::linkd, 1.0f }, { ParamID::satm, 5.0f }, { ParamID::sat, 5.0f },
        { ParamID::midsel, 0.0f }, { ParamID::sidsel, 4.0f }, { ParamID::pan, -0.4f }, { ParamID::width, 1.5f },
        { ParamID::input, 1.2f }, { ParamID::output, 0.8f }, { ParamID::midvol, 1.1f }, { ParamID::sidevol, 0.9f },
    };

    void set (Varnoktemp24AudioProcessor& p, const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            test::setParameter (p, id, value);
    }
}

TEST (RealtimeSafety, ProcessBlockNeverAllocatesAfterTheFirstBlock)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels == 2 ? "stereo" : "mono");
        Varnoktemp24AudioProcessor p;

        if (numChannels == 1)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (p.setBusesLayout (layout));
        }

        const int blockSize = 256;
        test::prepare (p, 48000.0, blockSize);
        set (p, everyStage);

        auto input = test::makeNoise (numChannels, blockSize, 1, 0.5f);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        buffer.makeCopyOf (input, true);
        p.processBlock (buffer, midi);

        std::size_t allocations = 0;
        int blocks = 0;

        for (int round = 0; round < 4; ++round)
        {
            for (const auto& settings : busySettings)
            {
                // Parameter changes come from the test thread, outside the counted scope.
                set (p, settings);
                test::setParameter (p, ParamID::delaysam, 5.0f + 40.0f * (float) round);
                test::setParameter (p, ParamID::lfq, 0.5f + (float) round);

                AllocationCounter counter;

                for (int b = 0; b < 200; ++b, ++blocks)
                {
                    buffer.makeCopyOf (input, true);
                    p.processBlock (buffer, midi);
                }

                allocations += counter.count();
            }
        }

        EXPECT_GE (blocks, 4000);
        EXPECT_EQ (allocations, 0u);
        EXPECT_TRUE (test::allFinite (buffer));
        EXPECT_GT (test::rms (buffer, 0, 0, blockSize), 1.0e-3);
    }
}

// Every factor is prepared up front: changing the quality while blocks run (the fade out, the
// switch and the fade in all happen on the audio thread) allocates nothing.
TEST (RealtimeSafety, SaturationQualityChangesNeverAllocateOnTheAudioThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    Varnoktemp24AudioProcessor p;
    const int blockSize = 256;
    test::prepare (p, 44100.0, blockSize);
    set (p, everyStage);

    auto input = test::makeNoise (2, blockSize, 3, 0.5f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    const SaturationQuality order[] { SaturationQuality::eightTimes, SaturationQuality::twice, SaturationQuality::standard,
                                      SaturationQuality::fourTimes, SaturationQuality::eightTimes, SaturationQuality::standard };

    for (const auto quality : order)
    {
        // The change comes from the test thread, outside the counted scope, as a window's would.
        p.setSaturationQuality (quality);
        AllocationCounter counter;

        for (int b = 0; b < 20; ++b)
        {
            buffer.makeCopyOf (input, true);
            p.processBlock (buffer, midi);
        }

        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (test::allFinite (buffer));
}

namespace
{
    // Keeps the compiler from dropping an allocation whose result it can see is unused.
    void* volatile sink = nullptr;
}

TEST (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    using Kind = std::pair<const char*, void (*)()>;
    const Kind kinds[] {
        { "operator new",   [] { auto* p = new int (3); sink = p; delete p; } },
        { "operator new[]", [] { auto* p = new float[100]; sink = p; delete[] p; } },
        { "aligned new",    [] { struct alignas (64) Wide { float v[16]; }; auto* p = new Wide(); sink = p; delete p; } },
        { "std::vector",    [] { std::vector<float> v (100); sink = v.data(); } },
        { "HeapBlock",      [] { juce::HeapBlock<float> h ((size_t) 64); sink = h.get(); } },
        { "AudioBuffer",    [] { juce::AudioBuffer<float> b (2, 32); sink = b.getWritePointer (0); } },
        { "String",         [] { juce::String s ("a string too long for any small-string store"); sink = (void*) s.toRawUTF8(); } },
    };

    for (const auto& [name, allocate] : kinds)
    {
        AllocationCounter counter;
        allocate();
        EXPECT_GE (counter.count(), 1u) << name;
    }

    AllocationCounter quiet;
    float onStack[16] {};
    sink = onStack;
    EXPECT_EQ (quiet.count(), 0u);
}
