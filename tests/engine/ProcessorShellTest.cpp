/*
 * Checks the processor's host-facing behaviour: its name and MIDI flags, a single program that
 * changes nothing, and which bus layouts it accepts. It also covers state save and restore through
 * a binary value tree, tolerance of bad state and odd block sizes, re-preparing at a new sample
 * rate, and where the settings file lives. The helpers set parameters in plain units, read raw
 * plain values, and snapshot every normalised value so before-and-after states can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"
#include "helpers/AudioHelpers.h"

namespace
{
    void setValue (Varnoktemp24AudioProcessor& p, const char* id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        // Plain values are converted to 0..1 before being set.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    float valueOf (Varnoktemp24AudioProcessor& p, const char* id)
    {
        return p.apvts.getRawParameterValue (id)->load();
    }

    std::vector<float> allValues (Varnoktemp24AudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* param : p.getParameters())
            values.push_back (param->getValue());
        return values;
    }
}

TEST (ProcessorShell, IdentityAndPrograms)
{
    Varnoktemp24AudioProcessor p;
    EXPECT_EQ (p.getName(), "Calvetra");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    setValue (p, "width", 0.5f);
    const auto before = allValues (p);
    // With one program, selecting program 3 or renaming program 0 must leave the current program
    // at 0, the name empty and every value unchanged.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "renamed");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (allValues (p), before);
}

TEST (ProcessorShell, BusesAreStereoInAndOut)
{
    Varnoktemp24AudioProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabled());
}

TEST (ProcessorShell, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    // Only matching mono-to-mono or stereo-to-stereo layouts are accepted.
    const struct { Set in, out; bool accepted; } cases[] {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    Varnoktemp24AudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (ProcessorShell, StateRoundTripsIntoAFreshInstance)
{
    Varnoktemp24AudioProcessor source;
    int step = 0;
    for (auto* param : source.getParameters())
        param->setValueNotifyingHost (std::fmod (0.137f * (float) ++step, 1.0f));

    juce::MemoryBlock block;
    source.getStateInformation (block);

    Varnoktemp24AudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    const auto params = source.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        SCOPED_TRACE (ranged->getParameterID().toStdString());
        // Compared as raw plain values, after any snapping the parameters apply.
        EXPECT_FLOAT_EQ (valueOf (restored, ranged->getParameterID().toRawUTF8()),
                         valueOf (source, ranged->getParameterID().toRawUTF8()));
    }
}

TEST (ProcessorShell, FilterTypeAndUnusedQSurviveTheState)
{
    // Every filter type from 0 to 4 must restore along with the hpfilq value that was set.
    for (int type = 0; type <= 4; ++type)
    {
        Varnoktemp24AudioProcessor source;
        setValue (source, "filtersel", (float) type);
        setValue (source, "hpfilq", 7.5f);
        juce::MemoryBlock block;
        source.getStateInformation (block);

        Varnoktemp24AudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ ((int) valueOf (restored, "filtersel"), type);
        EXPECT_FLOAT_EQ (valueOf (restored, "hpfilq"), 7.5f);
    }
}

TEST (ProcessorShell, StateIsTheParamTreeInBinaryForm)
{
    Varnoktemp24AudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "Param");
    // The first child is a PARAM node for buff, the first parameter in table order.
    EXPECT_EQ (tree.getNumChildren(), 42);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "PARAM");
    EXPECT_EQ (tree.getChild (0)["id"].toString(), "buff");
}

TEST (ProcessorShell, EmptyOrInvalidStateChangesNothing)
{
    Varnoktemp24AudioProcessor p;
    setValue (p, "width", 1.5f);
    setValue (p, "scheme", 4.0f);
    const auto before = allValues (p);

    const char garbage[] = "definitely not a value tree";
    // A null pointer, zero or negative size, and bytes that don't form a value tree must each
    // leave every value as it was.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (garbage, 0);
    p.setStateInformation (garbage, -5);
    p.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_EQ (allValues (p), before);
}

TEST (ProcessorShell, EmptyAndOddBlocksAreHarmless)
{
    Varnoktemp24AudioProcessor p;
    p.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    // Zero samples, zero channels and a single sample must all process without fault; the
    // single-sample output must stay finite.
    p.processBlock (empty, midi);

    juce::AudioBuffer<float> noChannels (0, 64);
    p.processBlock (noChannels, midi);

    juce::AudioBuffer<float> single (2, 1);
    single.setSample (0, 0, 0.25f);
    single.setSample (1, 0, -0.25f);
    p.processBlock (single, midi);
    EXPECT_TRUE (std::isfinite (single.getSample (0, 0)));
    EXPECT_TRUE (std::isfinite (single.getSample (1, 0)));
}

TEST (ProcessorShell, PrepareTwiceTakesTheNewerRate)
{
    // A 1 kHz Butterworth low-pass built for 44.1 kHz would sit near 2.2 kHz at 96 kHz; built
    // for the newer rate it is 3 dB down at 1 kHz.
    Varnoktemp24AudioProcessor p;
    // filtersel 1 selects the low-pass; leftphaselp and lfq make it 1 kHz with Q 0.7071.
    test::setParameter (p, ParamID::filtersel, 1.0f);
    test::setParameter (p, ParamID::leftphaselp, 1000.0f);
    test::setParameter (p, ParamID::lfq, 0.7071f);
    test::setParameter (p, ParamID::delaymix, 0.0f);
    test::prepare (p, 44100.0, 256);
    test::processSilence (p, 2, 256, 20);
    test::prepare (p, 96000.0, 1024);
    test::processSilence (p, 2, 1024, 20);

    auto sine = test::makeSine (2, 96000, 1000.0, 96000.0, 0.5f);
    test::processInBlocks (p, sine, 1024);
    // The level is measured against a 0.5-amplitude sine's rms of 0.5/sqrt(2) ≈ 0.354, so a -3.01
    // dB result means the cutoff sits at 1 kHz for 96 kHz.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (test::rms (sine, 0, 48000, 48000) / (0.5 / std::sqrt (2.0))), -3.01, 0.05);
}

TEST (ProcessorShell, SettingsFileOptions)
{
    Varnoktemp24AudioProcessor p;
    auto* settings = p.properties.getUserSettings();
    ASSERT_NE (settings, nullptr);
    const auto file = settings->getFile();
    // The settings file name and folder come from the processor's properties, not from the host.
    EXPECT_EQ (file.getFileName(), "Calvetra.settings");
    EXPECT_TRUE (file.getFullPathName().contains ("Varnok/Calvetra"));
}
