/*
 * Checks that the processor announces parameter values to its listeners the way an LV2 host needs.
 * Under the LV2 wrapper, every parameter is announced once prepareToPlay runs, and again after a
 * state restore or a preset file load. Other wrapper types announce only the values that really
 * changed. Each test builds a processor with its wrapper type set just for that construction,
 * attaches a recording listener, and compares what was heard with the parameter list. The restored
 * state comes from a separate processor whose width is set to 0 and output to 0.5 in plain units.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/PluginProcessor.h"
#include "presets/PresetStore.h"
#include "helpers/UniqueTempFolder.h"

namespace
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    // Listens the way JUCE's LV2 wrapper does; the wrapper turns each call into a patch:Set.
    struct HeardByHost : juce::AudioProcessorListener
    {
        // Keyed by parameter index, so a repeated announcement overwrites the earlier one. size()
        // therefore counts distinct parameters heard, not calls.
        std::map<int, float> values;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            // Listener values are normalised 0..1, not plain units.
            values[index] = value;
        }

        // Structural changes are ignored; only value announcements are counted.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    std::unique_ptr<Varnoktemp24AudioProcessor> makeProcessor (Wrapper wrapper)
    {
        // The AudioProcessor constructor reads this setting, so it must be set before make_unique.
        // Resetting it to Undefined afterwards keeps the type from reaching processors built
        // later, such as narrowQuietProcessor's source.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = std::make_unique<Varnoktemp24AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    std::unique_ptr<Varnoktemp24AudioProcessor> narrowQuietProcessor()
    {
        auto source = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);
        for (auto [id, plain] : { std::pair { "width", 0.0f }, std::pair { "output", 0.5f } })
        {
            auto* param = source->apvts.getParameter (id);
            // Plain values are normalised before setting: width 0 in 0..2 gives 0, and output 0.5
            // in 0..2 gives 0.25, the values the restore tests expect to hear.
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
        }
        return source;
    }

    juce::MemoryBlock narrowQuietState()
    {
        juce::MemoryBlock block;
        // The temporary processor is destroyed after serialising; only the state block is kept.
        narrowQuietProcessor()->getStateInformation (block);
        return block;
    }

    int indexOf (Varnoktemp24AudioProcessor& p, const char* id)
    {
        // This is the index the listener callback receives, so it keys the map lookups.
        return p.apvts.getParameter (id)->getParameterIndex();
    }
}

TEST (HostValues, AnLv2HostHearsEveryDefaultOnceThePluginIsPrepared)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    HeardByHost host;
    p->addListener (&host);

    // For an LV2-wrapped processor, preparing alone must produce one announcement per parameter,
    // each at its normalised default.
    p->prepareToPlay (48000.0, 512);

    ASSERT_EQ (host.values.size(), (size_t) p->getParameters().size());
    for (auto* param : p->getParameters())
        EXPECT_FLOAT_EQ (host.values[param->getParameterIndex()], param->getDefaultValue())
            << param->getName (64);

    p->removeListener (&host);
}

TEST (HostValues, AnLv2HostHearsEveryValueAfterAStateRestore)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    // Prepared before the listener is attached, so the defaults announced by prepareToPlay are not
    // in the map. Everything heard comes from setStateInformation.
    p->prepareToPlay (48000.0, 512);
    HeardByHost host;
    p->addListener (&host);

    const auto block = narrowQuietState();
    p->setStateInformation (block.getData(), (int) block.getSize());

    // Every value, not only the two that changed: the host may have missed the earlier ones.
    ASSERT_EQ (host.values.size(), (size_t) p->getParameters().size());
    EXPECT_FLOAT_EQ (host.values[indexOf (*p, "width")], 0.0f);
    EXPECT_FLOAT_EQ (host.values[indexOf (*p, "output")], 0.25f);
    // scheme is unchanged by the state, yet it must still be announced at its default.
    EXPECT_FLOAT_EQ (host.values[indexOf (*p, "scheme")], p->apvts.getParameter ("scheme")->getDefaultValue());

    p->removeListener (&host);
}

TEST (HostValues, AnLv2HostHearsEveryValueAfterAPresetFileIsLoaded)
{
    test::UniqueTempFolder scratch;
    const auto preset = scratch / (juce::String ("narrow") + PresetStore::fileExtension);
    // The preset file holds the same narrow, quiet state that narrowQuietState serialises.
    ASSERT_TRUE (PresetStore::writePresetFile (narrowQuietProcessor()->apvts.copyState(), preset));

    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    p->prepareToPlay (48000.0, 512);
    HeardByHost host;
    p->addListener (&host);

    // Loading a preset file must announce every value, as a state restore does.
    p->loadPresetFile (preset);

    ASSERT_EQ (host.values.size(), (size_t) p->getParameters().size());
    EXPECT_FLOAT_EQ (host.values[indexOf (*p, "width")], 0.0f);
    EXPECT_FLOAT_EQ (host.values[indexOf (*p, "output")], 0.25f);

    p->removeListener (&host);
}

TEST (HostValues, OtherWrappersHearOnlyRealChanges)
{
    // VST3 hosts and the stand-alone app ask for values themselves; announcing them there would
    // mark a host's project as edited for nothing.
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3,
                          juce::AudioProcessor::wrapperType_Standalone,
                          juce::AudioProcessor::wrapperType_Undefined })
    {
        auto p = makeProcessor (wrapper);
        HeardByHost host;
        p->addListener (&host);

        p->prepareToPlay (48000.0, 512);
        // These wrappers announce nothing on prepare.
        EXPECT_TRUE (host.values.empty()) << wrapper;

        const auto block = narrowQuietState();
        p->setStateInformation (block.getData(), (int) block.getSize());
        // Only width and output differ from their defaults, so exactly two entries are expected.
        EXPECT_EQ (host.values.size(), 2u) << wrapper;

        p->removeListener (&host);
    }
}
