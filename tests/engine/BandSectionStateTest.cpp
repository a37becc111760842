/*
 * Checks how the eight band-section parameters are written to and read from saved states and
 * preset files. Helpers read a state back as a tree and list each child's id, which shows what was
 * written. fingerprint pins exact bytes. Tests cover leaving the section out at defaults, and
 * byte-identical output against recorded sizes and hashes. They also cover whole-section round
 * trips, resetting the section when loading data written without it, factory presets that use it,
 * and the latency the host sees for each band mode.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"
#include "engine/state/StateBlockValidator.h"
#include "helpers/AudioHelpers.h"
#include "helpers/UniqueTempFolder.h"
#include "presets/PresetStore.h"

// The band section lives in saved states and presets without disturbing the ones written
// before it: untouched, it is left out of what is written, and whatever was written without it
// loads with the section off, whatever the instance held before.
namespace
{
    juce::MemoryBlock stateOf (Varnoktemp24AudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::StringArray idsIn (const juce::MemoryBlock& block)
    {
        juce::StringArray ids;

        // Each child of the state tree is one written parameter with its id in the id property, so
        // the list shows exactly which parameters were saved.
        for (const auto& child : juce::ValueTree::readFromData (block.getData(), block.getSize()))
            ids.add (child[StateTreeNames::idProperty].toString());

        return ids;
    }

    bool holdsAnyBandNode (const juce::StringArray& ids)
    {
        for (auto* id : ParamID::bandSection)
            if (ids.contains (id))
                return true;

        return false;
    }

    // An instance with every part of the section moved away from its default.
    void switchBandsOn (Varnoktemp24AudioProcessor& p)
    {
        // bandmode 2 selects linear phase, as the latency test below shows.
        test::setParameter (p, ParamID::bandmode, 2.0f);
        test::setParameter (p, ParamID::xover1, 200.0f);
        test::setParameter (p, ParamID::xover2, 1000.0f);
        test::setParameter (p, ParamID::xover3, 9000.0f);
        test::setParameter (p, ParamID::bandw1, 0.0f);
        test::setParameter (p, ParamID::bandw2, 0.5f);
        test::setParameter (p, ParamID::bandw3, 1.5f);
        test::setParameter (p, ParamID::bandw4, 2.0f);
    }

    // FNV-1a over the bytes: any change in any byte shows.
    juce::uint64 fingerprint (const juce::MemoryBlock& bytes)
    {
        // These are the 64-bit FNV offset basis and prime. Each byte is cast to unsigned first, so
        // bytes above 127 are not sign-extended into the upper bits.
        juce::uint64 hash = 14695981039346656037ull;

        for (size_t i = 0; i < bytes.getSize(); ++i)
            hash = (hash ^ (juce::uint8) bytes[i]) * 1099511628211ull;

        return hash;
    }

    void expectBandsAtDefaults (Varnoktemp24AudioProcessor& p)
    {
        for (auto* id : ParamID::bandSection)
        {
            auto* parameter = p.apvts.getParameter (id);
            // getDefaultValue is normalised, so it is converted into the parameter's own range
            // before being compared with the plain value.
            EXPECT_FLOAT_EQ (test::parameterValue (p, id), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
        }
    }
}

TEST (BandSectionState, UntouchedSectionIsLeftOut)
{
    Varnoktemp24AudioProcessor p;
    const auto ids = idsIn (stateOf (p));

    // Only the parameters before the section are written. The loop checks that they are exactly
    // the first numBeforeBandSection in processor order.
    ASSERT_EQ (ids.size(), ParamID::numBeforeBandSection);
    EXPECT_FALSE (holdsAnyBandNode (ids));

    for (int i = 0; i < ParamID::numBeforeBandSection; ++i)
        EXPECT_TRUE (ids.contains (dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[i])->getParameterID()));

    // Moved and moved back: the bytes are those of an instance that never had it on.
    Varnoktemp24AudioProcessor moved;
    switchBandsOn (moved);

    for (auto* id : ParamID::bandSection)
    {
        auto* parameter = moved.apvts.getParameter (id);
        test::setParameter (moved, id, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }

    // What is left out depends on the current values alone, not on whether the section was ever
    // touched.
    EXPECT_EQ (stateOf (moved), stateOf (p));
}

// The fingerprints were taken from the build before the band section existed: with it off, a
// saved state and a saved preset are those bytes exactly.
TEST (BandSectionState, OffWritesTheBytesOfTheBuildBeforeIt)
{
    struct Case
    {
        const char* name;
        std::function<void (Varnoktemp24AudioProcessor&)> set;
        size_t stateSize;
        juce::uint64 state;
        size_t presetSize;
        juce::uint64 preset;
    };

    // These are recorded sizes and hashes. Any change to how the earlier parameters are written,
    // or to their order or defaults, changes them and fails the test.
    const Case cases[] {
        { "defaults", [] (auto&) {}, 1684, 7024621244797216266ull, 1696, 14528105121182181232ull },
        { "width, filter, delay and quality moved",
          [] (auto& p) {
              test::setParameter (p, ParamID::width, 0.5f);
              test::setParameter (p, ParamID::filtersel, 2.0f);
              test::setParameter (p, ParamID::delaysam, 12.5f);
              p.setSaturationQuality (SaturationQuality::fourTimes);
          },
          1710, 18305151649537788193ull, 1697, 13650681906636792012ull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Varnoktemp24AudioProcessor p;
        c.set (p);

        const auto state = stateOf (p);
        EXPECT_EQ (state.getSize(), c.stateSize);
        EXPECT_EQ (fingerprint (state), c.state);

        test::UniqueTempFolder folder ("band-bytes");
        const auto file = folder / "Preset.varnokST";
        ASSERT_TRUE (PresetStore::savePreset (p.apvts, file));
        juce::MemoryBlock preset;
        ASSERT_TRUE (file.loadFileAsData (preset));
        EXPECT_EQ (preset.getSize(), c.presetSize);
        EXPECT_EQ (fingerprint (preset), c.preset);
    }
}

TEST (BandSectionState, UsedSectionIsWrittenWholeAndRoundTrips)
{
    Varnoktemp24AudioProcessor source;
    test::setParameter (source, ParamID::bandw4, 1.25f); // one value is enough to keep all eight
    const auto partly = idsIn (stateOf (source));

    for (auto* id : ParamID::bandSection)
        EXPECT_TRUE (partly.contains (id)) << id;

    switchBandsOn (source);
    test::setParameter (source, ParamID::width, 0.5f);
    // Width is moved too, so a value outside the section is checked in the round trip along with
    // it.
    const auto block = stateOf (source);

    Varnoktemp24AudioProcessor copy;
    copy.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (test::parameterValues (copy), test::parameterValues (source));
    // Saving the copy again must give the same bytes, so loading adds nothing and drops nothing.
    EXPECT_EQ (stateOf (copy), block);
}

TEST (BandSectionState, StatesAndPresetsWithoutTheSectionLoadWithItOff)
{
    // What every earlier version wrote: the first 42 only, here with a narrower width.
    Varnoktemp24AudioProcessor older;
    test::setParameter (older, ParamID::width, 0.25f);
    const auto oldState = stateOf (older);
    ASSERT_FALSE (holdsAnyBandNode (idsIn (oldState)));

    test::UniqueTempFolder folder ("band-state");
    const auto oldPreset = folder / "Old.varnokST";
    ASSERT_TRUE (PresetStore::savePreset (older.apvts, oldPreset));
    ASSERT_FALSE (oldPreset.loadFileAsString().contains ("bandmode"));

    struct Case
    {
        const char* what;
        std::function<void (Varnoktemp24AudioProcessor&)> load;
    };

    const Case cases[] {
        { "state", [&] (auto& p) { p.setStateInformation (oldState.getData(), (int) oldState.getSize()); } },
        { "preset", [&] (auto& p) { p.loadPresetFile (oldPreset); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Varnoktemp24AudioProcessor p;
        // The section is switched on before loading, so the test proves that loading resets it
        // rather than keeping the earlier values.
        switchBandsOn (p);
        c.load (p);

        expectBandsAtDefaults (p);
        EXPECT_FLOAT_EQ (test::parameterValue (p, ParamID::width), 0.25f);
    }
}

TEST (BandSectionState, FactoryPresetsWithBandsLoadThem)
{
    const auto folder = juce::File (CALVETRA_FACTORY_PRESETS_FOR_ENGINE);
    const auto presets = folder.findChildFiles (juce::File::findFiles, false, "Bands *.varnokST");
    // Matches factory presets whose names start with "Bands". At least two must exist, so that the
    // loop checks something.
    ASSERT_GE (presets.size(), 2);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.getFileName());
        Varnoktemp24AudioProcessor p;
        p.loadPresetFile (preset);

        // Any mode of 1 or above means the section is on.
        EXPECT_GE (test::parameterValue (p, ParamID::bandmode), 1.0f);
        EXPECT_FLOAT_EQ (test::parameterValue (p, ParamID::bandw1), 0.0f); // each keeps the bass mono
    }
}

TEST (BandSectionState, TheHostHearsTheLatencyOfTheModeAskedFor)
{
    constexpr double rate = 48000.0;
    Varnoktemp24AudioProcessor p;
    test::prepare (p, rate, 512);
    // With the section off and standard quality, there is no latency.
    EXPECT_EQ (p.getLatencySamples(), 0);

    // A latency change from a parameter reaches the host through the message thread. This polls
    // for at most 50 rounds of 20 ms and returns the last value seen.
    const auto waitForLatency = [&p] (int expected) {
        for (int i = 0; i < 50 && p.getLatencySamples() != expected; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return p.getLatencySamples();
    };

    const auto linear = StereoChain::latencyOf (SaturationQuality::standard, BandMode::linearPhase, rate);
    ASSERT_GT (linear, 0);

    test::setParameter (p, ParamID::bandmode, 2.0f);
    EXPECT_EQ (waitForLatency (linear), linear);

    // Added to the oversampled saturation's, from one place.
    p.setSaturationQuality (SaturationQuality::fourTimes);
    // The quality change is checked at once, with no waiting, because it updates the latency
    // directly.
    EXPECT_EQ (p.getLatencySamples(), StereoChain::latencyOf (SaturationQuality::fourTimes, BandMode::linearPhase, rate));

    test::setParameter (p, ParamID::bandmode, 1.0f);
    const auto zero = StereoChain::latencyOf (SaturationQuality::fourTimes, BandMode::zeroLatency, rate);
    EXPECT_EQ (waitForLatency (zero), zero);

    // A prepare takes the mode as it stands.
    Varnoktemp24AudioProcessor fresh;
    test::setParameter (fresh, ParamID::bandmode, 2.0f);
    // The mode is set before prepare and at a new rate, so prepare must read the current mode and
    // compute the latency for 96 kHz.
    test::prepare (fresh, 96000.0, 256);
    EXPECT_EQ (fresh.getLatencySamples(), StereoChain::latencyOf (SaturationQuality::standard, BandMode::linearPhase, 96000.0));
}
