/*
 * Checks the built plug-in from the outside, as a host sees it in both VST3 and LV2. Some tests
 * read the LV2 Turtle files as plain text. The parameterised tests open instances through
 * HostedPluginLoader, which the fixture declares before any instance it creates. The helpers list
 * the plug-in's own parameters in host order without a wrapper's bypass switch, find them by name,
 * and snapshot their normalised values in a map keyed by name for the state round trip. fitTone
 * measures one sine's amplitude and what is left over, so the audio test can show that each
 * channel passes its own tone unchanged at default settings for two rates and block sizes.
 */
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <cmath>
#include <map>

namespace
{
    // The rate and block size used by open() and by prepareToPlay in the state test.
    constexpr double defaultRate = 48000.0;
    constexpr int defaultBlock = 512;

    // What a host must list, in this order: the plug-in's own parameter table, seen from outside.
    const char* const expectedParameterNames[] {
        "Buffer",
        "Colour",
        "Scale",
        "Thickness",
        "Colour Scheme",
        "Line/Ellipse",
        "Glow",
        "Left Filter Q",
        "Right Filter Q",
        "Width",
        "Left Filter",
        "Right Filter",
        "Left Filter LP",
        "Right Filter LP",
        "Left Filter HP",
        "Right Filter HP",
        "Left Filter BP",
        "Right Filter BP",
        "Left Filter Notch",
        "Right Filter Notch",
        "Delay Left",
        "Delay Right",
        "Delay Mix",
        "Pan",
        "Input Gain",
        "Output Gain",
        "Mid Gain",
        "Side Gain",
        "Feedback",
        "Filter Type",
        "Side Saturation",
        "Mid Saturation",
        "Mid Saturation Type",
        "Side Saturation Type",
        "HPFilQ",
        "DSP Button",
        "Mid/Side",
        "Hide",
        "Scope / FX",
        "Passthough",
        "Link Filter",
        "Link Delay",
        "Band Mode",
        "Crossover Low",
        "Crossover Mid",
        "Crossover High",
        "Low Band Width",
        "Low-Mid Band Width",
        "High-Mid Band Width",
        "High Band Width",
    };

    // Derived from the table (fifty names now), so every size check follows an added or removed
    // name.
    constexpr int numOwnParameters = (int) std::size (expectedParameterNames);

    // Our parameters as the host lists them, without the bypass switch a format wrapper may add.
    std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        std::vector<juce::AudioProcessorParameter*> result;

        // A wrapper that adds no bypass parameter returns null here, and then nothing is skipped.
        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter())
                result.push_back (p);

        return result;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // Returns the first parameter in host order whose name matches, or null, so callers must
        // check before using it.
        for (auto* p : ownParameters (instance))
            if (p->getName (1024) == name)
                return p;

        return nullptr;
    }

    std::map<juce::String, float> valuesByName (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, float> values;

        // Parameters with the same name would collapse into one entry; the size check against
        // numOwnParameters in the state test relies on this to show that every name is unique.
        for (auto* p : ownParameters (instance))
            values[p->getName (1024)] = p->getValue();

        return values;
    }

    juce::StringArray namesOf (const std::vector<juce::AudioProcessorParameter*>& params)
    {
        juce::StringArray names;

        for (auto* p : params)
            names.add (p->getName (1024));

        return names;
    }

    // Names of the control inputs an LV2 bundle declares, in port order, without the host's
    // bypass switch.
    juce::StringArray declaredLv2ControlNames (const juce::String& ttl)
    {
        std::map<int, juce::String> byIndex;

        // Using the brackets as break characters splits the Turtle text at each blank node, so
        // every port description becomes its own token; no quote characters are given, so quoted
        // text does not protect brackets.
        for (auto port : juce::StringArray::fromTokens (ttl, "[]", ""))
        {
            // Matches the port type only in exactly this spelling; a port carrying the enabled
            // designation is the host's bypass switch and is dropped.
            if (! port.contains ("lv2:InputPort , lv2:ControlPort") || port.contains ("lv2:designation lv2:enabled"))
                continue;

            // Reads the digits after the index keyword, giving 0 when the keyword is missing. The
            // map sorts by index, so the result follows port order whatever order the file uses,
            // and a repeated index keeps the later name.
            const auto index = port.fromFirstOccurrenceOf ("lv2:index ", false, false).getIntValue();
            // The name is the text between the first quote after the name keyword and the next
            // quote.
            byIndex[index] = port.fromFirstOccurrenceOf ("lv2:name \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        }

        juce::StringArray names;

        for (const auto& [index, name] : byIndex)
            names.add (name);

        return names;
    }

    void processSilence (juce::AudioPluginInstance& instance, int numSamples)
    {
        // Sized to the larger of the input and output totals, so processBlock can read and write
        // every channel it expects.
        juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(),
                                                     instance.getTotalNumOutputChannels()),
                                         numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }

    // Least-squares fit of one sine of known frequency over a whole number of its cycles:
    // the amplitude does not depend on phase, so a phase-shifting all-pass or a one-sample
    // delay in the chain does not matter, while anything that is not that tone ends up in
    // the residual.
    struct ToneFit
    {
        double amplitude = 0.0;
        double residualRms = 0.0;
    };

    ToneFit fitTone (const float* samples, int start, int length, double frequency, double sampleRate)
    {
        // The tone's phase step in radians per sample; for example 440 Hz at 48000 Hz gives about
        // 0.0576.
        const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        double sinSum = 0.0, cosSum = 0.0;

        for (int i = start; i < start + length; ++i)
        {
            sinSum += samples[i] * std::sin (w * i);
            cosSum += samples[i] * std::cos (w * i);
        }

        // Over whole cycles sine and cosine are orthogonal and each has a mean square of one half,
        // so 2/N times each projection gives its coefficient. A pure 0.5·sin tone gives a = 0.5
        // and b = 0.
        const auto a = 2.0 * sinSum / length;
        const auto b = 2.0 * cosSum / length;
        double residual = 0.0;

        for (int i = start; i < start + length; ++i)
        {
            // Whatever the fitted sine does not explain (noise, harmonics, the other channel's
            // tone) adds to the residual.
            const auto e = samples[i] - (a * std::sin (w * i) + b * std::cos (w * i));
            residual += e * e;
        }

        // The magnitude of (a, b) is the amplitude whatever the phase; the residual is returned as
        // an RMS over the window.
        return { std::hypot (a, b), std::sqrt (residual / length) };
    }

    class HostedPluginTest : public ::testing::TestWithParam<HostedFormat>
    {
    protected:
        // Declared first so that it outlives every instance it made.
        HostedPluginLoader loader { GetParam() };

        // EXPECT_NE records a failure but still returns null, so callers assert again before they
        // dereference the result.
        std::unique_ptr<juce::AudioPluginInstance> open (double rate = defaultRate, int block = defaultBlock)
        {
            auto instance = loader.createInstance (rate, block);
            EXPECT_NE (instance, nullptr) << loader.getError();
            return instance;
        }
    };

    std::string formatLabel (const ::testing::TestParamInfo<HostedFormat>& info)
    {
        return formatName (info.param).toStdString();
    }
}

TEST (HostedBundles, Lv2ManifestNamesThePluginByItsAbsoluteUri)
{
    const auto manifest = builtLv2Bundle().getChildFile ("manifest.ttl");
    ASSERT_TRUE (manifest.existsAsFile()) << manifest.getFullPathName();

    const auto text = manifest.loadFileAsString();
    // Checks first that the expected URI is itself absolute, so finding it in angle brackets
    // proves the manifest uses an absolute URI.
    ASSERT_TRUE (expectedLv2Uri().startsWith ("https://") || expectedLv2Uri().startsWith ("http://"));
    EXPECT_TRUE (text.contains ("<" + expectedLv2Uri() + ">")) << text;
    EXPECT_FALSE (text.contains ("<Calvetra>")) << "a relative URI cannot be instantiated by lilv-based hosts";
}

TEST (HostedBundles, HostsSeeTheProjectVersion)
{
    HostedPluginLoader vst3 (HostedFormat::vst3);
    ASSERT_NE (vst3.getDescription(), nullptr) << vst3.getError();
    // The scanned VST3 description must report the build's project version string unchanged.
    EXPECT_EQ (vst3.getDescription()->version, CALVETRA_PROJECT_VERSION);

    // LV2 hosts read the release and the minor and micro version of the description.
    const auto dsp = builtLv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    const auto parts = juce::StringArray::fromTokens (CALVETRA_PROJECT_VERSION, ".", "");
    // The project version must have exactly three dotted parts, which are used as the release,
    // minor and micro numbers below.
    ASSERT_EQ (parts.size(), 3);
    // This relies on adjacent string literals joining at compile time, so the version macro has to
    // be a string literal.
    EXPECT_TRUE (dsp.contains ("doap:revision \"" CALVETRA_PROJECT_VERSION "\""));
    EXPECT_TRUE (dsp.contains ("lv2:minorVersion " + parts[1] + " ;"));
    EXPECT_TRUE (dsp.contains ("lv2:microVersion " + parts[2] + " ;"));
}

TEST_P (HostedPluginTest, ScanAndInstanceIdentifyThePlugin)
{
    const auto* description = loader.getDescription();
    ASSERT_NE (description, nullptr) << loader.getError();
    // Identity is checked twice: in the scan's description, and then in a live instance, which
    // must also be stereo in and out and take no MIDI.
    EXPECT_EQ (description->name, "Calvetra");
    EXPECT_EQ (description->manufacturerName, "Ostrelind");
    EXPECT_FALSE (description->isInstrument);

    auto instance = open();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Calvetra");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
}

TEST_P (HostedPluginTest, HostSeesTheParametersByName)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);

    const auto params = ownParameters (*instance);
    const juce::StringArray expected (expectedParameterNames, numOwnParameters);
    auto names = namesOf (params);

    // Every one of the plug-in's own parameters must be automatable from the host.
    for (auto* p : params)
        EXPECT_TRUE (p->isAutomatable()) << p->getName (1024);

    // StringArray equality compares element by element, so a wrong order, a missing name or an
    // extra name all fail.
    EXPECT_EQ (names, expected);
}

TEST (HostedBundles, Lv2DescriptionDeclaresTheParametersAsControlPortsInOrder)
{
    const auto dsp = builtLv2Bundle().getChildFile ("dsp.ttl");
    ASSERT_TRUE (dsp.existsAsFile()) << dsp.getFullPathName();

    // The LV2 description's control ports are checked against the same table as the host's
    // parameter list, which ties both to one order.
    EXPECT_EQ (declaredLv2ControlNames (dsp.loadFileAsString()),
               juce::StringArray (expectedParameterNames, numOwnParameters));
}

TEST_P (HostedPluginTest, StateSurvivesARoundTripIntoAFreshInstance)
{
    struct Setting
    {
        const char* name;
        float normalised;
    };

    // A mix of plain, skewed and integer parameters, each set away from its default.
    const Setting settings[] {
        { "Width", 0.25f },
        { "Delay Left", 0.5f },
        { "Pan", 0.9f },
        { "Filter Type", 0.75f },
        { "Colour Scheme", 4.0f / 7.0f },
        { "Mid/Side", 1.0f },
        { "HPFilQ", 0.6f },
        // 1000 Hz on the 20..20000 Hz range of skew 0.2: a whole number, so the 1 Hz grid keeps it.
        { "Left Filter LP", (float) std::pow ((1000.0 - 20.0) / 19980.0, 0.2) },
        // The band section: linear phase (its latency comes along), a crossover and a width.
        { "Band Mode", 1.0f },
        { "Crossover Mid", (float) std::pow ((2000.0 - 20.0) / 19980.0, 0.2) },
        { "High Band Width", 0.8f },
    };

    auto source = open();
    auto target = open();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    // Both instances are prepared with the same rate and block size before anything is set, as a
    // host would do while a session is open.
    source->prepareToPlay (defaultRate, defaultBlock);
    target->prepareToPlay (defaultRate, defaultBlock);

    for (const auto& s : settings)
    {
        auto* param = findParameter (*source, s.name);
        ASSERT_NE (param, nullptr) << s.name;
        // setValue takes the normalised 0..1 value, as a host's automation would send it.
        param->setValue (s.normalised);
    }

    // Some formats hand parameter changes to the plug-in with the next block, as in a session
    // where the user turns knobs while the host plays.
    processSilence (*source, defaultBlock);
    processSilence (*source, defaultBlock);

    const auto written = valuesByName (*source);
    // Fifty entries means every own parameter was listed under a distinct name.
    ASSERT_EQ ((int) written.size(), numOwnParameters);

    for (const auto& s : settings)
    {
        auto* param = findParameter (*source, s.name);
        auto* fresh = findParameter (*target, s.name);
        ASSERT_NE (fresh, nullptr) << s.name;
        // The tolerance of 1e-3 allows for stepped and integer parameters snapping the value they
        // were given to their nearest step.
        EXPECT_NEAR (param->getValue(), s.normalised, 1.0e-3f) << s.name;
        EXPECT_GT (std::abs (param->getValue() - fresh->getValue()), 1.0e-3f)
            << s.name << " must differ from a fresh instance, or the round trip proves nothing";
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);
    // An empty state would restore nothing, so the test stops here if the plug-in wrote no state.
    ASSERT_GT (state.getSize(), 0u);

    target->setStateInformation (state.getData(), (int) state.getSize());

    // Compares all fifty values, not only those set above, so a parameter the restore resets also
    // fails the test.
    auto expectSameValues = [&] (const char* when)
    {
        auto restored = valuesByName (*target);
        ASSERT_EQ (restored.size(), written.size());

        for (const auto& [name, value] : written)
            EXPECT_NEAR (restored[name], value, 1.0e-4f) << name << " " << when;
    };

    expectSameValues ("right after the restore");

    // Hosts restore a session and then play: the first blocks must not undo the restore.
    processSilence (*target, defaultBlock);
    processSilence (*target, defaultBlock);
    expectSameValues ("after processing");

    source->releaseResources();
    target->releaseResources();
}

// One sample rate and block size pair for the audio test.
struct StreamCase
{
    double sampleRate;
    int blockSize;
};

// Readable parameters in test names and failure messages.
void PrintTo (HostedFormat format, std::ostream* os)
{
    *os << formatName (format);
}

// Google Test finds these overloads by argument-dependent lookup, so parameters print readably
// instead of as raw bytes.
void PrintTo (const StreamCase& stream, std::ostream* os)
{
    *os << stream.sampleRate << " Hz, blocks of " << stream.blockSize;
}

// The fixture is empty because the format is one element of the tuple, so each test builds its own
// loader.
class HostedAudioTest : public ::testing::TestWithParam<std::tuple<HostedFormat, StreamCase>>
{
};

TEST_P (HostedAudioTest, DefaultSettingsPassEachChannelsSineThrough)
{
    const auto [format, stream] = GetParam();
    HostedPluginLoader loader (format);
    auto instance = loader.createInstance (stream.sampleRate, stream.blockSize);
    ASSERT_NE (instance, nullptr) << loader.getError();
    ASSERT_EQ (instance->getTotalNumInputChannels(), 2);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);

    instance->prepareToPlay (stream.sampleRate, stream.blockSize);

    // Different tones and levels per side, so swapped or mixed channels cannot pass.
    const double frequencies[] { 440.0, 1000.0 };
    const double amplitudes[] { 0.5, 0.25 };

    // One second of audio: 48000 or 44100 samples.
    const int totalSamples = (int) stream.sampleRate;
    juce::AudioBuffer<float> signal (2, totalSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < totalSamples; ++i)
            signal.setSample (ch, i, (float) (amplitudes[ch] * std::sin (juce::MathConstants<double>::twoPi
                                                                         * frequencies[ch] * i / stream.sampleRate)));

    juce::MidiBuffer midi;

    for (int start = 0; start < totalSamples; start += stream.blockSize)
    {
        // The last block can be shorter: 44100 samples in blocks of 67 give 658 full blocks and a
        // final block of 14; 48000 in blocks of 512 end with 384.
        const auto n = juce::jmin (stream.blockSize, totalSamples - start);
        // The block points into the signal's own channels at `start`, so processing happens in
        // place and the signal becomes the output.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, n);
        instance->processBlock (block, midi);
    }

    instance->releaseResources();

    // A NaN or infinity would spoil the fit below, so any non-finite sample stops the test first.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < totalSamples; ++i)
            ASSERT_TRUE (std::isfinite (signal.getSample (ch, i))) << "channel " << ch << " sample " << i;

    // Judge the second half only, after any ramps and filter settling; 0.1 s holds whole cycles of both tones.
    const int window = (int) (stream.sampleRate / 10.0);
    const int start = totalSamples / 2;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto fit = fitTone (signal.getReadPointer (ch), start, window, frequencies[ch], stream.sampleRate);
        // The amplitude may be off by at most 2%, and the residual must stay below 1% of the
        // amplitude.
        EXPECT_NEAR (fit.amplitude, amplitudes[ch], amplitudes[ch] * 0.02) << "channel " << ch;
        EXPECT_LT (fit.residualRms, amplitudes[ch] * 0.01) << "channel " << ch << " carries more than its own tone";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest,
                          ::testing::Values (HostedFormat::vst3, HostedFormat::lv2),
                          formatLabel);

INSTANTIATE_TEST_SUITE_P (Formats, HostedAudioTest,
                          ::testing::Combine (::testing::Values (HostedFormat::vst3, HostedFormat::lv2),
                                              ::testing::Values (StreamCase { 48000.0, 512 },
                                                                 StreamCase { 44100.0, 67 })),
                          [] (const auto& testInfo)
                          {
                              const auto& stream = std::get<1> (testInfo.param);
                              // Produces names such as VST3_44100Hz_67, which contain only
                              // characters Google Test accepts in a test name.
                              return (formatName (std::get<0> (testInfo.param)) + "_"
                                      + juce::String ((int) stream.sampleRate) + "Hz_"
                                      + juce::String (stream.blockSize)).toStdString();
                          });
