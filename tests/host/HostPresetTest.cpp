#include <gtest/gtest.h>

#include <iostream>

#include "HostedFiles.h"
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

// This host is built without modal loops; the framework's own step of the message loop (declared
// as its message manager declares it) delivers what the plug-in posted to the host.
namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// The factory presets as hosts get them: an LV2 host's preset menu (the bundle's presets, which
// JUCE's LV2 host offers as programs) and VST3 .vstpreset files read through
// ExtensionsVisitor::VST3::setPreset. A render of a fixed signal after loading the host preset
// must equal calvetra-render --preset with the .varnokST file of the same name, sample for
// sample: both run the same processor code from the same state.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;   // calvetra-render's default block
    constexpr int numFrames = 72000; // 1.5 s: filters, delays and feedback all reach the output

    const char* const factoryPresetNames[] {
        "Bands Linear Phase Mono Bass",
        "Bands Mono Bass Open Air",
        "Dark Sides",
        "Gentle Widener",
        "Haas Widener 12 ms",
        "Lean Left 3 dB",
        "Mono Bass",
        "Mono Check",
        "Narrow Half Width",
        "Side Solo",
        "Warm MS Saturation",
        "Wide Master",
    };

    // A folder of this test's own, made atomically under TMPDIR and removed afterwards.
    struct TempFolder
    {
        TempFolder()
        {
            const char* tmp = std::getenv ("TMPDIR");
            auto pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/calvetra-host-preset.XXXXXX";
            std::vector<char> path (pattern.begin(), pattern.end());
            path.push_back (0);

            if (mkdtemp (path.data()) != nullptr)
                folder = juce::File (juce::String (path.data()));
        }

        ~TempFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    // Different tones and seeded noise on each side, so the mid, the side, the filters and the
    // delays all have something to act on.
    juce::AudioBuffer<float> fixedSignal()
    {
        juce::AudioBuffer<float> signal (2, numFrames);
        juce::Random random (20261213);
        const double frequencies[] { 220.0, 330.0 };
        const double amplitudes[] { 0.5, 0.4 };

        for (int i = 0; i < numFrames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                signal.setSample (ch, i, (float) (amplitudes[ch] * std::sin (juce::MathConstants<double>::twoPi * frequencies[ch] * i / rate) + 0.1 * (random.nextFloat() * 2.0f - 1.0f)));

        return signal;
    }


    // The build's renderer, or an installed one named by the environment.
    juce::File renderTool()
    {
        if (const char* installed = std::getenv ("CALVETRA_HOST_RENDER_TOOL"); installed != nullptr && *installed != 0)
            return juce::File (juce::String (installed));

        return juce::File (CALVETRA_RENDER_TOOL);
    }

    juce::File factoryPreset (const juce::String& name)
    {
        return juce::File (CALVETRA_FACTORY_PRESETS).getChildFile (name + ".varnokST");
    }

    // Where the .vstpreset files are: the build's, or an installed tree named by the environment.
    juce::File vst3PresetFolder()
    {
        if (const char* installed = std::getenv ("CALVETRA_HOST_VST3_PRESETS"); installed != nullptr && *installed != 0)
            return juce::File (juce::String (installed));

        return juce::File (CALVETRA_VST3_PRESETS);
    }

    // What calvetra-render makes of the fixed signal with a preset file; empty on failure.
    juce::AudioBuffer<float> renderedByTool (const juce::File& preset, juce::String& log)
    {
        TempFolder temp;
        const auto in = temp.folder.getChildFile ("in.wav");
        const auto out = temp.folder.getChildFile ("out.wav");

        if (! writeFloatWav (in, fixedSignal(), rate))
        {
            log = "cannot write " + in.getFullPathName();
            return {};
        }

        juce::ChildProcess tool;
        const juce::StringArray command { renderTool().getFullPathName(), in.getFullPathName(), out.getFullPathName(),
                                          "--preset", preset.getFullPathName() };

        if (! tool.start (command))
        {
            log = "cannot start " + renderTool().getFullPathName();
            return {};
        }

        log = tool.readAllProcessOutput();

        if (tool.getExitCode() != 0)
            return {};

        return readWav (out);
    }

    // The hosted instance after the host preset: prepared as a host would, then the renderer's
    // pre-roll of silence (whole blocks covering a second), then the signal in blocks.
    // The host's output with the latency it reports taken out, as the renderer takes it out:
    // the signal, then as many frames of silence as the latency, and the first that many dropped.
    juce::AudioBuffer<float> renderedByHost (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (rate, blockSize);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> silence (2, blockSize);

        for (int i = 0; i < (int) std::ceil (rate / blockSize); ++i)
        {
            silence.clear();
            instance.processBlock (silence, midi);
        }

        const auto latency = juce::jmax (0, instance.getLatencySamples());
        const auto signal = fixedSignal();
        juce::AudioBuffer<float> padded (2, numFrames + latency);
        padded.clear();

        for (int ch = 0; ch < 2; ++ch)
            padded.copyFrom (ch, 0, signal, ch, 0, numFrames);

        for (int start = 0; start < padded.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (padded.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, padded.getNumSamples() - start));
            instance.processBlock (block, midi);
        }

        instance.releaseResources();

        juce::AudioBuffer<float> output (2, numFrames);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, 0, padded, ch, latency, numFrames);

        return output;
    }

    void expectSameSamples (const juce::AudioBuffer<float>& host, const juce::AudioBuffer<float>& tool)
    {
        ASSERT_EQ (tool.getNumChannels(), 2);
        ASSERT_EQ (tool.getNumSamples(), numFrames);

        for (int ch = 0; ch < 2; ++ch)
        {
            int differing = 0, first = -1;
            float largest = 0.0f;

            for (int i = 0; i < numFrames; ++i)
            {
                const auto d = std::abs (host.getSample (ch, i) - tool.getSample (ch, i));

                if (d != 0.0f && differing++ == 0)
                    first = i;

                largest = std::max (largest, d);
            }

            EXPECT_EQ (differing, 0) << "channel " << ch << ": " << differing << " samples differ, the first at "
                                     << first << ", by up to " << largest;
        }
    }

    // The program index JUCE's LV2 host gives the preset of this name, or -1.
    int lv2ProgramNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (int i = 0; i < instance.getNumPrograms(); ++i)
            if (instance.getProgramName (i) == name)
                return i;

        return -1;
    }

}

TEST (HostPresets, Lv2HostListsEveryFactoryPresetByName)
{
    HostedPluginLoader loader (HostedFormat::lv2);
    auto instance = loader.createInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr) << loader.getError();

    juce::StringArray names;

    for (int i = 0; i < instance->getNumPrograms(); ++i)
        names.add (instance->getProgramName (i));

    for (const auto* name : factoryPresetNames)
        EXPECT_TRUE (names.contains (name)) << name << " is missing from " << names.joinIntoString (", ").toStdString();

    // "Default" (every control at its default) stays beside them.
    EXPECT_TRUE (names.contains ("Default"));
    EXPECT_EQ (names.size(), (int) std::size (factoryPresetNames) + 1);
}

TEST (HostPresets, Vst3PresetFileForEveryFactoryPreset)
{
    for (const auto* name : factoryPresetNames)
        EXPECT_TRUE (vst3PresetFolder().getChildFile (juce::String (name) + ".vstpreset").existsAsFile())
            << name << " in " << vst3PresetFolder().getFullPathName();
}

struct PresetCase
{
    HostedFormat format;
    const char* name;
};

void PrintTo (const PresetCase& c, std::ostream* os)
{
    *os << formatName (c.format) << " " << c.name;
}

class HostPresetRender : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P (HostPresetRender, HostPresetSoundsLikeTheRendererWithThePresetFile)
{
    const auto [format, name] = GetParam();

    juce::String log;
    const auto expected = renderedByTool (factoryPreset (name), log);
    ASSERT_GT (expected.getNumSamples(), 0) << "calvetra-render failed: " << log;

    HostedPluginLoader loader (format);
    auto instance = loader.createInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr) << loader.getError();

    if (format == HostedFormat::lv2)
    {
        const auto program = lv2ProgramNamed (*instance, name);
        ASSERT_GE (program, 0) << name;
        instance->setCurrentProgram (program);
    }
    else
    {
        const auto file = vst3PresetFolder().getChildFile (juce::String (name) + ".vstpreset");
        ASSERT_TRUE (applyVst3Preset (*instance, file)) << file.getFullPathName();
    }

    expectSameSamples (renderedByHost (*instance), expected);
}

TEST (HostPresets, PresetsDifferFromTheDefaults)
{
    // Guards the comparison above: a host that ignored the preset would sound different.
    juce::String log;
    const auto withPreset = renderedByTool (factoryPreset ("Wide Master"), log);
    ASSERT_GT (withPreset.getNumSamples(), 0) << log;

    HostedPluginLoader loader (HostedFormat::vst3);
    auto instance = loader.createInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr) << loader.getError();
    const auto plain = renderedByHost (*instance);

    float largest = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numFrames; ++i)
            largest = std::max (largest, std::abs (plain.getSample (ch, i) - withPreset.getSample (ch, i)));

    EXPECT_GT (largest, 0.01f);
}

// A VST3 host learns that a preset changed the values from the plug-in's restart request, which
// comes a message after the load (a host that locks around a state load must not wait for
// itself); when it comes, the host's parameters must read the preset's values. The request runs
// on the plug-in's own message thread while no editor is open, and on the host's run loop
// (this thread) while one is.
TEST (HostPresets, Vst3PresetValuesReachTheHostsParameters)
{
    struct Case
    {
        const char* preset;
        const char* parameter;
        float normalised; // on the parameter's 0..2 range; every default is 1, 0.5 here
    };

    const Case cases[] {
        { "Side Solo", "Mid Gain", 0.0f },
        { "Wide Master", "Width", 0.75f },
        { "Warm MS Saturation", "Output Gain", 0.375f },
    };

    const auto dispatchUntil = [] (auto condition, juce::uint32 milliseconds) {
        const auto deadline = juce::Time::getMillisecondCounter() + milliseconds;

        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }

            juce::Thread::sleep (2);
        }
    };

    HostedPluginLoader loader (HostedFormat::vst3);
    const WindowManagerNames windowManagerNames;

    for (const bool withEditor : { false, true })
    {
        // make test runs this under Xvfb; a run with no X connection still checks the half
        // that needs none, and says what it left out.
        if (withEditor && ! windowManagerNames.isValid())
        {
            std::cout << "note: no X connection, so the editor-open half was not run\n";
            continue;
        }

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.preset) + (withEditor ? ", editor open" : ", no editor"));

            auto instance = loader.createInstance (rate, blockSize);
            ASSERT_NE (instance, nullptr) << loader.getError();

            juce::AudioProcessorParameter* param = nullptr;

            for (auto* p : instance->getParameters())
                if (p->getName (1024) == c.parameter)
                    param = p;

            ASSERT_NE (param, nullptr) << c.parameter;
            EXPECT_NEAR (param->getValue(), 0.5f, 1.0e-4f) << c.parameter << " before the preset";

            std::unique_ptr<juce::AudioProcessorEditor> editor;

            if (withEditor)
            {
                editor.reset (instance->createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                editor->addToDesktop (0);
                editor->setVisible (true);
                dispatchUntil ([] { return false; }, 500); // the window appears, the plug-in attaches
            }

            const auto file = vst3PresetFolder().getChildFile (juce::String (c.preset) + ".vstpreset");
            ASSERT_TRUE (applyVst3Preset (*instance, file)) << file.getFullPathName();

            dispatchUntil ([&] { return std::abs (param->getValue() - c.normalised) <= 1.0e-4f; }, 5000);
            EXPECT_NEAR (param->getValue(), c.normalised, 1.0e-4f) << c.parameter << " after the preset";
        }
    }
}

// Two presets per format, chosen so that together they move the width, the mid/side filters
// and the delays.
INSTANTIATE_TEST_SUITE_P (FactoryPresets, HostPresetRender,
                          ::testing::Values (PresetCase { HostedFormat::lv2, "Wide Master" },
                                             PresetCase { HostedFormat::lv2, "Dark Sides" },
                                             PresetCase { HostedFormat::vst3, "Mono Bass" },
                                             PresetCase { HostedFormat::vst3, "Haas Widener 12 ms" },
                                             PresetCase { HostedFormat::lv2, "Bands Linear Phase Mono Bass" },
                                             PresetCase { HostedFormat::vst3, "Bands Mono Bass Open Air" }),
                          [] (const auto& info) {
                              return (formatName (info.param.format) + "_"
                                      + juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
                                  .toStdString();
                          });
