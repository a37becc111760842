#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "engine/PluginProcessor.h"
#include "presets/StatusText.h"

#include <cmath>
#include <limits>

using namespace AnalysisFixture;

// The status line's live figures against the offline analysis: a file played through the
// processor as a host would, block by block, and the tool's --analyze of what came out.
namespace
{
    struct Played
    {
        juce::AudioBuffer<float> output;
        StereoReadout::Figures last;
        bool everWarned = false;
    };

    // Plays the file through a processor with the given settings; the readout is read after
    // every block, as the editor's timer would.
    Played play (const juce::File& file, const std::vector<std::pair<const char*, float>>& settings)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        Played played;

        if (reader == nullptr)
            return played;

        constexpr int blockSize = 512;
        Varnoktemp24AudioProcessor processor;

        for (const auto& [id, value] : settings)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        processor.setRateAndBufferSizeDetails (reader->sampleRate, blockSize);
        processor.prepareToPlay (reader->sampleRate, blockSize);

        const auto length = (int) reader->lengthInSamples;
        played.output.setSize (2, length);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < length; done += blockSize)
        {
            const auto n = juce::jmin (blockSize, length - done);
            block.setSize (2, n, false, false, true);
            reader->read (&block, 0, n, done, true, true);
            processor.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                played.output.copyFrom (ch, done, block, ch, 0, n);

            played.everWarned = played.everWarned || processor.scopeFeed.stereoReadout.read().warns();
        }

        played.last = processor.scopeFeed.stereoReadout.read();
        return played;
    }

    void expectClose (double live, double analysed, double tolerance, const char* what)
    {
        if (std::isinf (analysed))
            EXPECT_EQ (live, analysed) << what;
        else
            EXPECT_NEAR (live, analysed, tolerance) << what;
    }
}

TEST (StereoReadoutAnalysis, LiveFiguresAgreeWithTheAnalysisOfTheRenderedOutput)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> input;
        std::vector<std::pair<const char*, float>> settings;
        bool warns;
    };

    // Mid and side on different pitches, whole periods in every 100 ms: the last 400 ms have
    // the same image as the whole file, so the final live figures and the file's must agree.
    const auto seconds = 3.0;
    Case cases[] {
        { "mono", midSide (sine (440.0, 0.5f), silence(), seconds), {}, false },
        { "wide", midSide (sine (200.0, 0.4f), sine (300.0, 0.2f), seconds), { { "width", 1.5f } }, false },
        { "one-sided", midSide (sine (200.0, 0.35f), sine (200.0, 0.15f), seconds), {}, false },
        { "polarity inverted", midSide (sine (300.0, 0.2f), sine (200.0, 0.4f), seconds), {}, true },
    };

    ScratchFolder folder;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto in = folder.file ("in.wav"), out = folder.file ("out.wav");
        ASSERT_TRUE (writeAudioFile (in, c.input, rate, 32));

        const auto played = play (in, c.settings);
        ASSERT_EQ (played.output.getNumSamples(), c.input.getNumSamples());
        ASSERT_TRUE (writeAudioFile (out, played.output, rate, 32));

        const auto report = analyseWithTool ({ out.getFullPathName() });
        ASSERT_EQ (report.exitCode, 0) << report.text;

        const auto figure = [&report] (const char* key) {
            const auto value = report.in[key];
            return value.isVoid() ? std::numeric_limits<double>::quiet_NaN() : (double) value;
        };

        // The tool writes an infinite level ratio as null; the signal tells which way it went.
        auto widthDb = figure ("width_db");

        if (std::isnan (widthDb))
            widthDb = signalFigure (report.in, "S", "rms_dbfs") < signalFigure (report.in, "M", "rms_dbfs")
                          ? -INFINITY
                          : INFINITY;

        ASSERT_TRUE (played.last.sound);
        expectClose (played.last.correlation, figure ("correlation"), 0.02, "correlation");
        expectClose (played.last.balanceDb, figure ("balance_db"), 0.1, "balance");
        expectClose (played.last.widthDb, widthDb, 0.1, "width");

        // The warning comes for the inverted signal, and never, not for one block, for the others.
        EXPECT_EQ (played.last.warns(), c.warns);
        EXPECT_EQ (played.everWarned, c.warns);

        const auto line = StatusText::stereoReadoutLine (played.last);
        ASSERT_TRUE (line.has_value());
        EXPECT_EQ (line->look == StatusHint::Look::warning, c.warns) << line->text;
        EXPECT_EQ (line->text.startsWith ("Phase: correlation -"), c.warns) << line->text;
    }
}
