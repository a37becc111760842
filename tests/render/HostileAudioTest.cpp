// Audio files that lie in their headers, through the built renderer: each is rendered and analysed
// for the audio it really holds, with one line of warning, or refused with one line and exit 1.
// Runs happen under a small address-space limit, and the length of what comes out is checked
// against what the file holds, so neither memory nor time can follow what a header claims.

#include <gtest/gtest.h>

#include "RenderTestUtils.h"
#include "helpers/HostileAudioWalk.h"

namespace
{
    // Ample for the tool (it needs about 100 MiB), far below any length the rows claim.
    constexpr int memoryLimitKiB = 256 * 1024;

    struct Output
    {
        juce::StringArray messages; // our lines, from stderr
        juce::String rest;          // everything else, from stdout
    };

    Output split (const juce::String& output)
    {
        Output result;
        juce::StringArray lines;
        lines.addLines (output);

        for (const auto& line : lines)
        {
            if (line.startsWith ("calvetra-render: "))
                result.messages.add (line);
            else
                result.rest << line << "\n";
        }

        return result;
    }

    // The row's bytes as the input file, named with the row's extension.
    juce::File writeInput (const ScratchFolder& scratch, const test::HostileAudio& row, const juce::MemoryBlock& bytes)
    {
        const auto in = scratch.file (juce::String ("in") + row.extension);
        EXPECT_TRUE (in.replaceWithData (bytes.getData(), bytes.getSize()));
        return in;
    }

    void expectMessages (const test::HostileAudio& row, const ToolRun& run, const juce::File& in)
    {
        const auto messages = split (run.output).messages;
        const auto inPrefix = "input '" + in.getFullPathName() + "': ";
        EXPECT_TRUE (run.output.endsWith ("\n") || run.output.isEmpty());

        switch (row.outcome)
        {
            case test::AudioOutcome::clean:
                EXPECT_EQ (run.exitCode, 0);
                EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
                break;

            case test::AudioOutcome::warned:
                EXPECT_EQ (run.exitCode, 0);
                ASSERT_EQ (messages.size(), 1) << run.output;
                EXPECT_TRUE (messages[0].startsWith ("calvetra-render: warning: " + inPrefix)) << messages[0];
                EXPECT_TRUE (messages[0].contains (row.messagePart)) << messages[0];
                EXPECT_TRUE (messages[0].endsWith ("; reading what is there")) << messages[0];
                break;

            case test::AudioOutcome::refused:
                EXPECT_EQ (run.exitCode, 1);
                ASSERT_EQ (messages.size(), 1) << run.output;
                EXPECT_TRUE (messages[0].startsWith ("calvetra-render: cannot read " + inPrefix)) << messages[0];
                EXPECT_TRUE (messages[0].contains (row.messagePart)) << messages[0];
                break;
        }
    }
}

TEST (HostileAudio, RenderingReadsOnlyWhatTheFileHolds)
{
    ScratchFolder scratch;

    test::forEachHostileAudioFile ([&] (const test::HostileAudio& row, const juce::MemoryBlock& bytes) {
        const auto in = writeInput (scratch, row, bytes);
        const auto out = scratch.file ("out.wav");
        out.deleteFile();

        const auto run = runRenderToolWithMemoryLimit ({ in.getFullPathName(), out.getFullPathName() }, memoryLimitKiB);
        expectMessages (row, run, in);

        if (row.outcome == test::AudioOutcome::refused)
        {
            EXPECT_FALSE (out.exists());
            return;
        }

        // OUT has IN's rate, so its length is the frames read.
        DecodedAudio decoded;
        ASSERT_TRUE (readAudioFile (out, decoded));
        EXPECT_EQ (decoded.sampleRate, test::hostileAudioRate);
        test::expectFramesOfRow (row, decoded.samples.getNumSamples());
    });
}

TEST (HostileAudio, AnalysisReadsOnlyWhatTheFileHolds)
{
    ScratchFolder scratch;

    test::forEachHostileAudioFile ([&] (const test::HostileAudio& row, const juce::MemoryBlock& bytes) {
        const auto in = writeInput (scratch, row, bytes);
        const auto run = runRenderToolWithMemoryLimit ({ "--analyze", "--json", in.getFullPathName() }, memoryLimitKiB);
        expectMessages (row, run, in);

        if (row.outcome == test::AudioOutcome::refused)
        {
            EXPECT_TRUE (split (run.output).rest.trim().isEmpty()) << run.output;
            return;
        }

        const auto report = juce::JSON::parse (split (run.output).rest);
        ASSERT_TRUE (report.isObject()) << run.output;
        test::expectFramesOfRow (row, (juce::int64) report["in"]["frames"]);
    });
}
