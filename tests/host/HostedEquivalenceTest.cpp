// One output, whichever way the plug-in is hosted: the same controls set before the host
// prepares, the same changes while it runs and the same input give the same samples from the
// first one on through the processor itself, the VST3 and the LV2 (through the framework's
// hosting classes), and through lilv's lv2apply and calvetra-render. Nothing is allowed to
// settle first: a start that glides from the defaults shows in the first milliseconds.
#include <gtest/gtest.h>

#include "HostedFiles.h"
#include "HostedPlugin.h"
#include "helpers/UniqueTempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <vector>

namespace
{
    struct Control
    {
        const char* id;
        float value;
    };

    struct Change
    {
        double seconds; // taken at the first block that starts at or after this time
        Control control;
    };

    struct EquivalenceRow
    {
        const char* name;
        std::vector<Control> start;
        std::vector<Change> changes;
    };

    // Values whose normalised form is exact in every host's arithmetic (the LV2 host normalises
    // linearly over the port's range, the others over the parameter's skewed one; the skewed
    // ones snap to their grid), so any difference is the plug-in's, not the host's rounding.
    const EquivalenceRow rows[] {
        { "PanWithProcessingOff", { { "dspbutton", 1.0f }, { "pan", -1.0f } }, { { 0.1, { "pan", 0.5f } } } },
        { "Delay", { { "delaysam", 20.0f }, { "delaymix", 0.5f } }, { { 0.1, { "delaysam", 35.0f } } } },
        { "LowPassAt1kHz",
          { { "filtersel", 1.0f }, { "leftphaselp", 1000.0f }, { "rightphaselp", 1000.0f } },
          { { 0.1, { "leftphaselp", 3000.0f } } } },
        // The right-hand settings must follow the host's left ones, not the left-hand defaults,
        // and a right-hand value the host moves while linked is overruled as in the processor.
        { "LinksOverRightHandValues",
          { { "filtersel", 1.0f }, { "leftphaselp", 800.0f }, { "rightphaselp", 5000.0f }, { "delaysam", 12.0f }, { "delaysamr", 3.0f }, { "delaymix", 0.5f }, { "linkf", 1.0f }, { "linkd", 1.0f } },
          { { 0.1, { "rightphaselp", 9000.0f } }, { 0.15, { "leftphaselp", 1500.0f } } } },
        { "Width", { { "width", 0.5f } }, { { 0.1, { "width", 1.5f } } } },
        { "Saturation",
          { { "satm", 5.0f }, { "midsel", 2.0f }, { "sat", 2.5f }, { "sidsel", 4.0f }, { "input", 1.5f } },
          { { 0.1, { "sat", 7.5f } } } },
        // Width by frequency: the widths glide sample by sample in both modes; the crossovers
        // are set before the start (a crossover moved while running in linear phase swaps its
        // kernel when a worker has built it, so only the start is the same in every host).
        { "BandsZeroLatency",
          { { "bandmode", 1.0f }, { "xover1", 200.0f }, { "bandw1", 0.0f }, { "bandw4", 1.5f } },
          { { 0.1, { "bandw2", 0.5f } }, { 0.15, { "xover3", 5000.0f } } } },
        { "BandsLinearPhase",
          { { "bandmode", 2.0f }, { "xover1", 200.0f }, { "bandw1", 0.0f }, { "bandw3", 1.5f } },
          { { 0.1, { "bandw4", 0.5f } } } },
    };

    juce::AudioBuffer<float> withoutFirst (const juce::AudioBuffer<float>& audio, int frames)
    {
        if (frames <= 0 || audio.getNumSamples() <= frames)
            return audio;

        juce::AudioBuffer<float> shorter (audio.getNumChannels(), audio.getNumSamples() - frames);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            shorter.copyFrom (ch, 0, audio, ch, frames, shorter.getNumSamples());

        return shorter;
    }

    juce::AudioBuffer<float> firstFrames (const juce::AudioBuffer<float>& audio, int frames)
    {
        juce::AudioBuffer<float> shorter (audio.getNumChannels(), juce::jmin (frames, audio.getNumSamples()));

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            shorter.copyFrom (ch, 0, audio, ch, 0, shorter.getNumSamples());

        return shorter;
    }

    struct Stream
    {
        double rate;
        int block;
    };

    // One sample at a time, an odd size and the largest block hosts commonly use.
    const Stream streams[] { { 44100.0, 1 }, { 48000.0, 67 }, { 96000.0, 4096 } };

    // lilv's tool runs one frame per call; the renderer is asked for the same.
    const double lilvRates[] { 44100.0, 96000.0 };

    constexpr double signalSeconds = 0.25;

    // Tones and seeded noise, different on each side, so mid, side, filters and delays all
    // have something to act on.
    juce::AudioBuffer<float> makeSignal (double rate)
    {
        const auto length = (int) (signalSeconds * rate);
        juce::AudioBuffer<float> signal (2, length);
        juce::Random random (29);
        const double frequencies[] { 440.0, 1320.0 };

        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                signal.setSample (ch, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * frequencies[ch] * i / rate) + 0.2 * (2.0 * random.nextDouble() - 1.0)));

        return signal;
    }


    // The controls as the bundle's description declares them: the name hosts show, the range
    // the framework's LV2 host normalises over.
    struct PortInfo
    {
        juce::String name;
        float minimum = 0.0f, maximum = 1.0f;
    };

    std::map<juce::String, PortInfo> readPorts()
    {
        const auto ttl = builtLv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
        std::map<juce::String, PortInfo> ports;
        const auto field = [] (const juce::String& block, const char* key) {
            return block.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf (";", false, false).trim();
        };

        for (const auto& block : juce::StringArray::fromTokens (ttl, "[]", ""))
        {
            if (! block.contains ("lv2:ControlPort") || ! block.contains ("lv2:minimum "))
                continue;

            PortInfo port;
            port.name = field (block, "lv2:name ").unquoted();
            port.minimum = field (block, "lv2:minimum ").getFloatValue();
            port.maximum = field (block, "lv2:maximum ").getFloatValue();
            ports[field (block, "lv2:symbol ").unquoted()] = port;
        }

        return ports;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter() && p->getName (1024) == name)
                return p;

        return nullptr;
    }

    // A control set in its own units, as a host's automation would: the VST3 normalises through
    // the plug-in's own text parsing, the framework's LV2 host linearly over the port's range.
    ::testing::AssertionResult setControl (juce::AudioPluginInstance& instance, HostedFormat format,
                                           const std::map<juce::String, PortInfo>& ports, const Control& control)
    {
        const auto port = ports.find (control.id);

        if (port == ports.end())
            return ::testing::AssertionFailure() << "the bundle declares no control " << control.id;

        auto* parameter = findParameter (instance, port->second.name);

        if (parameter == nullptr)
            return ::testing::AssertionFailure() << "the host lists no parameter " << port->second.name;

        const auto& p = port->second;
        parameter->setValue (format == HostedFormat::vst3 ? parameter->getValueForText (juce::String (control.value))
                                                          : (control.value - p.minimum) / (p.maximum - p.minimum));
        return ::testing::AssertionSuccess();
    }

    int frameOf (double seconds, double rate) { return (int) std::lround (seconds * rate); }

    // How far apart two renders are, where a start that glides would show.
    struct Comparison
    {
        int firstDifference = -1; // -1: the same, sample for sample
        float atFirstSample = 0.0f, inFirst20ms = 0.0f, from20To50ms = 0.0f, from50ms = 0.0f;
        juce::String problem;

        bool same() const { return problem.isEmpty() && firstDifference < 0; }
    };

    std::ostream& operator<< (std::ostream& os, const Comparison& c)
    {
        if (c.problem.isNotEmpty())
            return os << c.problem;

        return os << "first difference at sample " << c.firstDifference << "; largest difference: at the first sample "
                  << c.atFirstSample << ", in the first 20 ms " << c.inFirst20ms << ", from 20 to 50 ms "
                  << c.from20To50ms << ", from 50 ms on " << c.from50ms;
    }

    Comparison compare (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, double rate)
    {
        Comparison c;

        if (a.getNumChannels() != 2 || b.getNumChannels() != 2 || a.getNumSamples() != b.getNumSamples()
            || a.getNumSamples() == 0)
        {
            c.problem = "renders of different shapes: " + juce::String (a.getNumChannels()) + " x " + juce::String (a.getNumSamples())
                        + " against " + juce::String (b.getNumChannels()) + " x " + juce::String (b.getNumSamples());
            return c;
        }

        const auto ms20 = frameOf (0.02, rate), ms50 = frameOf (0.05, rate);

        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto d = std::abs (a.getSample (ch, i) - b.getSample (ch, i));

                if (d == 0.0f)
                    continue;

                if (c.firstDifference < 0)
                    c.firstDifference = i;

                auto& range = i == 0 ? c.atFirstSample : i < ms20 ? c.inFirst20ms
                                                     : i < ms50   ? c.from20To50ms
                                                                  : c.from50ms;
                range = std::max (range, d);
            }
        }

        return c;
    }

    juce::String runTool (const juce::StringArray& command)
    {
        juce::ChildProcess tool;

        if (! tool.start (command))
            return "cannot start " + command[0];

        const auto output = tool.readAllProcessOutput();
        return tool.getExitCode() == 0 ? juce::String() : command[0] + " failed: " + output;
    }

    juce::File inProcessRenderer() { return juce::File (CALVETRA_INPROCESS_RENDER); }
    juce::File renderTool() { return juce::File (CALVETRA_RENDER_TOOL); }

    class HostedEquivalence : public ::testing::TestWithParam<EquivalenceRow>
    {
    protected:
        test::UniqueTempFolder folder { "calvetra-host-equivalence" };
        const std::map<juce::String, PortInfo> ports = readPorts();

        juce::File writeSignal (double rate)
        {
            const auto file = folder / ("in-" + juce::String ((int) rate) + ".wav");

            if (! file.existsAsFile())
            {
                EXPECT_TRUE (writeFloatWav (file, makeSignal (rate), rate)) << file.getFullPathName();
            }

            return file;
        }

        // The processor with no format in between: the reference.
        juce::AudioBuffer<float> renderInProcess (const EquivalenceRow& row, Stream stream, juce::String& error)
        {
            const auto out = folder / "in-process.wav";
            juce::StringArray command { inProcessRenderer().getFullPathName(), writeSignal (stream.rate).getFullPathName(),
                                        out.getFullPathName(), juce::String (stream.block) };

            for (const auto& c : row.start)
                command.add (juce::String (c.id) + "=" + juce::String (c.value));

            for (const auto& change : row.changes)
                command.add (juce::String (frameOf (change.seconds, stream.rate)) + "@" + change.control.id + "="
                             + juce::String (change.control.value));

            error = runTool (command);
            return error.isEmpty() ? readWav (out) : juce::AudioBuffer<float>();
        }

        // Through the framework's hosting classes, in blocks, changes before the block they fall in.
        // The framework's LV2 host loses whatever is set before its prepareToPlay, for any plug-in
        // with control ports (FrameworkLv2Host below), so there the start values follow it.
        juce::AudioBuffer<float> renderHosted (HostedFormat format, const EquivalenceRow& row, Stream stream)
        {
            HostedPluginLoader loader (format);
            auto instance = loader.createInstance (stream.rate, stream.block);

            if (instance == nullptr)
            {
                ADD_FAILURE() << loader.getError();
                return {};
            }

            const auto setStart = [&] {
                for (const auto& c : row.start)
                    EXPECT_TRUE (setControl (*instance, format, ports, c));
            };

            if (format == HostedFormat::vst3)
                setStart();

            instance->prepareToPlay (stream.rate, stream.block);

            if (format == HostedFormat::lv2)
                setStart();

            auto audio = makeSignal (stream.rate);
            const auto length = audio.getNumSamples();
            juce::MidiBuffer midi;

            for (int start = 0; start < length; start += stream.block)
            {
                for (const auto& change : row.changes)
                {
                    if (const auto frame = frameOf (change.seconds, stream.rate); frame <= start && frame > start - stream.block)
                    {
                        EXPECT_TRUE (setControl (*instance, format, ports, change.control));
                    }
                }

                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (stream.block, length - start));
                instance->processBlock (block, midi);
                midi.clear();
            }

            instance->releaseResources();
            return audio;
        }

        // lv2apply hears the latency of linear phase and says nothing of it; the renderer takes
        // it out: 1024 samples at 48 kHz, the same time at every rate.
        static int rowLatency (const EquivalenceRow& row, double rate)
        {
            for (const auto& c : row.start)
                if (juce::String (c.id) == "bandmode" && (int) c.value == 2)
                    return (int) std::lround (1024.0 * rate / 48000.0);

            return 0;
        }

        juce::AudioBuffer<float> renderWithLv2Apply (const EquivalenceRow& row, double rate, juce::String& error)
        {
            const auto out = folder / "lv2apply.wav";
            // The built bundle alone on the search path, and no display: lv2apply opens no window.
            juce::StringArray command { "env", "LV2_PATH=" + builtLv2Bundle().getParentDirectory().getFullPathName(),
                                        "DISPLAY=none", "lv2apply", "-i", writeSignal (rate).getFullPathName(),
                                        "-o", out.getFullPathName() };

            for (const auto& c : row.start)
                command.addArray ({ "-c", c.id, juce::String (c.value) });

            command.add (expectedLv2Uri());
            error = runTool (command);
            return error.isEmpty() ? readWav (out) : juce::AudioBuffer<float>();
        }

        juce::AudioBuffer<float> renderWithRenderTool (const EquivalenceRow& row, double rate, juce::String& error)
        {
            const auto out = folder / "render.wav";
            juce::StringArray command { renderTool().getFullPathName(), writeSignal (rate).getFullPathName(),
                                        out.getFullPathName(), "--block", "1" };

            for (const auto& c : row.start)
                command.addArray ({ "--set", juce::String (c.id) + "=" + juce::String (c.value) });

            error = runTool (command);
            return error.isEmpty() ? readWav (out) : juce::AudioBuffer<float>();
        }
    };

    std::string rowName (const ::testing::TestParamInfo<EquivalenceRow>& info)
    {
        return info.param.name;
    }

    void PrintTo (const EquivalenceRow& row, std::ostream* os)
    {
        *os << row.name;
    }
}

TEST_P (HostedEquivalence, ProcessorVst3AndLv2GiveTheSameSamplesFromTheFirstOn)
{
    const auto& row = GetParam();

    for (const auto& stream : streams)
    {
        SCOPED_TRACE (juce::String (stream.rate) + " Hz, blocks of " + juce::String (stream.block));

        juce::String error;
        const auto reference = renderInProcess (row, stream, error);
        ASSERT_TRUE (error.isEmpty()) << error;

        for (const auto format : { HostedFormat::vst3, HostedFormat::lv2 })
        {
            const auto c = compare (renderHosted (format, row, stream), reference, stream.rate);
            EXPECT_TRUE (c.same()) << formatName (format) << " against the processor: " << c;
        }
    }
}

TEST_P (HostedEquivalence, Lv2ApplyGivesWhatTheRendererGivesFromTheFirstSample)
{
    const auto& row = GetParam();

    for (const auto rate : lilvRates)
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");

        juce::String error;
        const auto lilv = renderWithLv2Apply (row, rate, error);
        ASSERT_TRUE (error.isEmpty()) << error;
        const auto rendered = renderWithRenderTool (row, rate, error);
        ASSERT_TRUE (error.isEmpty()) << error;

        const auto latency = rowLatency (row, rate);
        const auto late = withoutFirst (lilv, latency);
        const auto c = compare (late, firstFrames (rendered, late.getNumSamples()), rate);

        // The renderer's second of silence before the file moves the linear-phase convolution's
        // partitions against the signal: the same sums in another order, a rounding apart.
        if (latency > 0)
            EXPECT_TRUE (c.problem.isEmpty() && juce::jmax (c.atFirstSample, c.inFirst20ms, c.from20To50ms, c.from50ms) < 1.0e-6f)
                << "lv2apply against calvetra-render: " << c;
        else
            EXPECT_TRUE (c.same()) << "lv2apply against calvetra-render: " << c;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, HostedEquivalence, ::testing::ValuesIn (rows), rowName);

// The framework's LV2 host keeps a value set on a hosted parameter in its own cache until the
// next block writes it to the port; its prepareToPlay saves the plug-in's state (with the ports
// as they are), makes a new instance and restores that state over the cache. So a value set
// before preparing is lost for any plug-in with control ports, whatever the plug-in stores:
// shown here with Calf's Stereo Tools.
TEST (FrameworkLv2Host, DropsValuesSetBeforePreparingForAnyPluginWithControlPorts)
{
    const juce::String calfUri ("http://calf.sourceforge.net/plugins/StereoTools");
    // The host finds it in the system's LV2 folder, which it searches from the start.
    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, calfUri);
    ASSERT_FALSE (found.isEmpty()) << "Calf Stereo Tools (Debian's calf-plugins) is not installed";

    constexpr double rate = 48000.0;
    constexpr int block = 512;

    struct Outcome
    {
        float hostValue = -1.0f, heardGain = -1.0f, setValue = -1.0f, defaultValue = -1.0f;
    };

    // Output Gain 0.25, set before or after preparing; then what the host holds and what a
    // steady input comes out at.
    const auto run = [&] (bool setBeforePreparing) {
        Outcome outcome;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found.getFirst(), rate, block, error);
        auto* gain = instance != nullptr ? findParameter (*instance, "Output Gain") : nullptr;

        if (gain == nullptr)
        {
            ADD_FAILURE() << "no Calf Stereo Tools with an Output Gain: " << error;
            return outcome;
        }

        outcome.setValue = gain->getValueForText ("0.25");
        outcome.defaultValue = gain->getDefaultValue();

        if (setBeforePreparing)
            gain->setValue (outcome.setValue);

        instance->prepareToPlay (rate, block);

        if (! setBeforePreparing)
            gain->setValue (outcome.setValue);

        juce::AudioBuffer<float> audio (2, block);
        juce::MidiBuffer midi;

        for (int i = 0; i < 40; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.5f, block);

            instance->processBlock (audio, midi);
        }

        outcome.hostValue = gain->getValue();
        outcome.heardGain = audio.getMagnitude (0, 0, block) / 0.5f;
        instance->releaseResources();
        return outcome;
    };

    const auto after = run (false);
    EXPECT_FLOAT_EQ (after.hostValue, after.setValue) << "set after preparing, the host keeps the value";
    EXPECT_NEAR (after.heardGain, 0.25f, 0.01f) << "and the plug-in hears it";

    const auto before = run (true);
    EXPECT_FLOAT_EQ (before.hostValue, before.defaultValue) << "set before preparing, the host is back at the default";
    EXPECT_NEAR (before.heardGain, 1.0f, 0.01f) << "and the plug-in never heard the value";
}
