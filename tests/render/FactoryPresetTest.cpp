/*
 * Checks the factory presets: the folder must hold eight to twelve files, and each must read back
 * through PresetStore with the expected number of parameters, the same XML header the plug-in
 * writes, and at least one promise in the table. The promises table pairs a preset name with a
 * named test signal and a check lambda. The second test writes that signal, renders it through the
 * tool with the preset, and passes the IN and OUT analysis objects to the lambda. The helpers sig
 * and num read figures out of those objects.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"

#include "engine/PluginProcessor.h"
#include "engine/parameters/ParameterIDs.h"
#include "presets/PresetStore.h"

using namespace AnalysisFixture;

namespace
{
    juce::File factoryPresets() { return juce::File (CALVETRA_FACTORY_PRESETS); }

    double sig (const juce::var& file, const char* signal, const char* key = "rms_dbfs")
    {
        return signalFigure (file, signal, key);
    }

    // A void value maps to minus infinity instead of being cast to a number.
    double num (const juce::var& value) { return value.isVoid() ? -INFINITY : (double) value; }

    // The input signals the presets are proven on, all four seconds long.
    juce::AudioBuffer<float> signalNamed (const juce::String& name)
    {
        // Each signal uses its own noise seed, so no two inputs share the same noise.
        if (name == "mix")          return midSide (noise (1, 0.3f), noise (2, 0.15f), 4.0);
        if (name == "mono noise")   return midSide (noise (3, 0.4f), silence(), 4.0);
        if (name == "side 50 Hz")   return midSide (noise (4, 0.2f), sine (50.0, 0.2f), 4.0);
        if (name == "side 2 kHz")   return midSide (noise (5, 0.2f), sine (2000.0, 0.2f), 4.0);
        if (name == "side 500 Hz")  return midSide (noise (6, 0.2f), sine (500.0, 0.2f), 4.0);
        if (name == "side 12 kHz")  return midSide (noise (7, 0.2f), sine (12000.0, 0.2f), 4.0);
        if (name == "hot mix")      return midSide (sine (220.0, 0.7f), sine (330.0, 0.2f), 4.0);
        // An unknown name gives an empty buffer.
        return {};
    }

    using Check = std::function<void (const juce::var& in, const juce::var& out)>;

    // What each preset promises in docs/presets.md, checked on the analysis of IN and OUT.
    struct Promise
    {
        const char* preset;
        const char* signal;
        Check check;
    };

    // The expected steps of 1.94, 3.52 and -6.02 dB equal 20·log10 of 1.25, 1.5 and 0.5. The mono
    // fold-down loudness must stay within 1 dB while the width changes.
    void widensBy (const juce::var& in, const juce::var& out, double dB)
    {
        EXPECT_NEAR (num (out["width_db"]) - num (in["width_db"]), dB, 0.1);
        EXPECT_NEAR (num (out["mono_fold_down_lufs"]), num (in["mono_fold_down_lufs"]), 1.0);
    }

    void midUnchanged (const juce::var& in, const juce::var& out)
    {
        EXPECT_NEAR (sig (out, "M"), sig (in, "M"), 1.0);
    }

    // The table is built once, on the first call, as a function-local static. A preset listed
    // twice is checked on one signal inside the band it acts on and on one outside it.
    const std::vector<Promise>& promises()
    {
        static const std::vector<Promise> table {
            { "Gentle Widener", "mix", [] (auto& in, auto& out) { widensBy (in, out, 1.94); } },
            { "Wide Master", "mix", [] (auto& in, auto& out) { widensBy (in, out, 3.52); } },
            { "Narrow Half Width", "mix", [] (auto& in, auto& out) { widensBy (in, out, -6.02); } },
            { "Mono Check", "mix", [] (auto&, auto& out)
              {
                  // Full correlation and a side below -100 dB mean OUT holds no side content.
                  EXPECT_GE (num (out["correlation"]), 0.9999);
                  EXPECT_LT (sig (out, "S"), -100.0);
              } },
            { "Side Solo", "mix", [] (auto& in, auto& out)
              {
                  EXPECT_LT (sig (out, "M"), -100.0);
                  // Only side is left, so L and R are exact opposites, and correlation must reach
                  // -1.
                  EXPECT_LE (num (out["correlation"]), -0.9999);
                  EXPECT_NEAR (sig (out, "S"), sig (in, "S"), 0.1);
              } },
            { "Mono Bass", "side 50 Hz", [] (auto& in, auto& out)
              {
                  EXPECT_LE (sig (out, "S") - sig (in, "S"), -20.0);
                  midUnchanged (in, out);
              } },
            { "Mono Bass", "side 2 kHz", [] (auto& in, auto& out)
              {
                  EXPECT_NEAR (sig (out, "S"), sig (in, "S"), 1.0);
                  midUnchanged (in, out);
              } },
            { "Dark Sides", "side 12 kHz", [] (auto& in, auto& out)
              {
                  EXPECT_LE (sig (out, "S") - sig (in, "S"), -12.0);
                  midUnchanged (in, out);
              } },
            { "Dark Sides", "side 500 Hz", [] (auto& in, auto& out)
              {
                  EXPECT_NEAR (sig (out, "S"), sig (in, "S"), 0.5);
                  midUnchanged (in, out);
              } },
            { "Haas Widener 12 ms", "mono noise", [] (auto& in, auto& out)
              {
                  EXPECT_GE (num (in["correlation"]), 0.9999);
                  EXPECT_LT (num (out["correlation"]), 0.3);
                  EXPECT_NEAR (sig (out, "L"), sig (in, "L"), 0.1);
                  EXPECT_NEAR (sig (out, "R"), sig (in, "R"), 1.0);
                  // Delaying one side of mono noise lowers the mono fold-down by about 3 dB,
                  // within 1.
                  EXPECT_NEAR (num (out["mono_fold_down_lufs"]), num (in["mono_fold_down_lufs"]) - 3.0, 1.0);
              } },
            { "Lean Left 3 dB", "mix", [] (auto& in, auto& out)
              {
                  // The balance must move by 3.1 ± 0.1 dB while L stays within 0.05 dB.
                  EXPECT_NEAR (num (out["balance_db"]) - num (in["balance_db"]), 3.1, 0.1);
                  EXPECT_NEAR (sig (out, "L"), sig (in, "L"), 0.05);
              } },
            { "Bands Mono Bass Open Air", "side 50 Hz", [] (auto& in, auto& out)
              {
                  EXPECT_LE (sig (out, "S") - sig (in, "S"), -25.0);
                  midUnchanged (in, out);
              } },
            { "Bands Mono Bass Open Air", "side 12 kHz", [] (auto& in, auto& out)
              {
                  // 20·log10 (1.3) is about 2.28 dB of side gain at 12 kHz.
                  EXPECT_NEAR (sig (out, "S") - sig (in, "S"), 20.0 * std::log10 (1.3), 0.2);
                  midUnchanged (in, out);
              } },
            { "Bands Linear Phase Mono Bass", "side 50 Hz", [] (auto& in, auto& out)
              {
                  EXPECT_LE (sig (out, "S") - sig (in, "S"), -25.0);
                  midUnchanged (in, out);
              } },
            { "Bands Linear Phase Mono Bass", "side 2 kHz", [] (auto& in, auto& out)
              {
                  EXPECT_NEAR (sig (out, "S"), sig (in, "S"), 0.1);
                  midUnchanged (in, out);
              } },
            { "Warm MS Saturation", "hot mix", [] (auto& in, auto& out)
              {
                  // Crest is M's true peak minus M's RMS. It must drop by at least 0.5 dB while
                  // integrated loudness stays within 1 LU.
                  const auto crest = [] (const juce::var& f) { return sig (f, "M", "true_peak_dbtp") - sig (f, "M"); };
                  EXPECT_LE (crest (out), crest (in) - 0.5);
                  EXPECT_NEAR (num (out["loudness"]["integrated_lufs"]), num (in["loudness"]["integrated_lufs"]), 1.0);
              } },
        };

        return table;
    }
}

TEST (FactoryPresets, EightToTwelveCompletePresetsTheProjectReaderTakes)
{
    // The search is not recursive and only takes names matching PresetStore's pattern.
    const auto files = factoryPresets().findChildFiles (juce::File::findFiles, false, PresetStore::filePattern);
    EXPECT_GE (files.size(), 8);
    EXPECT_LE (files.size(), 12);

    // The processor supplies the parameter count and the state type that the reader expects.
    Varnoktemp24AudioProcessor processor;
    const auto parameterCount = processor.getParameters().size();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto read = PresetStore::readPresetFile (file, processor.apvts.state.getType());
        ASSERT_TRUE (read.ok()) << read.refusal;
        // Those that leave the band section off are written as before it existed.
        const auto usesBands = read.tree.getChildWithProperty ("id", ParamID::bandmode).isValid();
        // A preset that has a bandmode child must hold every parameter; any other must hold
        // exactly numBeforeBandSection.
        EXPECT_EQ (read.tree.getNumChildren(), usesBands ? parameterCount : ParamID::numBeforeBandSection);

        // Written as the plug-in writes its own presets.
        const auto bytes = file.loadFileAsString();
        // The header is followed by CRLF and a blank line before the root element.
        EXPECT_TRUE (bytes.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Param>"));

        const auto name = file.getFileNameWithoutExtension();
        // Counts the promises naming this preset; zero fails, so every shipped preset has a check.
        const auto proven = std::count_if (promises().begin(), promises().end(),
                                           [&name] (const Promise& p) { return name == p.preset; });
        EXPECT_GT (proven, 0) << "no check proves what this preset does";
    }
}

TEST (FactoryPresets, EachDoesWhatItsLineSays)
{
    ScratchFolder scratch;

    for (const auto& promise : promises())
    {
        SCOPED_TRACE (juce::String (promise.preset) + " on " + promise.signal);
        // The preset file name is the promise's preset name plus PresetStore's extension.
        const auto preset = factoryPresets().getChildFile (juce::String (promise.preset) + PresetStore::fileExtension);
        ASSERT_TRUE (preset.existsAsFile());

        const auto in = scratch.file ("in.wav");
        // Every promise overwrites the same in.wav with its signal as 32-bit audio.
        ASSERT_TRUE (writeAudioFile (in, signalNamed (promise.signal), rate, 32));

        const auto report = analyseWithTool ({ in.getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                               "--preset", preset.getFullPathName() });
        ASSERT_EQ (report.exitCode, 0) << report.text;
        // OUT must be an object, or the checks would read void figures as minus infinity.
        ASSERT_TRUE (report.out.isObject()) << report.text;
        promise.check (report.in, report.out);
    }
}
