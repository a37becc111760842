// Audio files that lie in their headers, through the built renderer: each is rendered and analysed
// for the audio it really holds, with one line of warning, or refused with one line and exit 1.
// Runs happen under a small address-space limit, and the length of what comes out is checked
// against what the file holds, so neither memory nor time can follow what a header claims.

#include <gtest/gtest.h>

#include "RenderTestUtils.h"
#include "helpers/HostileAudio.h"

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

    void expectFrames (const test::HostileAudio& row, juce::int64 frames)
    {
        if (row.exactFrames)
            EXPECT_EQ (frames, row.frames);
        else
            EXPECT_LE (frames, row.frames);

        EXPECT_GT (frames, 0);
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

    for (const auto& row : test::hostileAudioFiles())
    {
        SCOPED_TRACE (row.what);
        const auto in = scratch.file (juce::String ("in") + row.extension);
        const auto out = scratch.file ("out.wav");
        const auto bytes = row.make();
        ASSERT_TRUE (in.replaceWithData (bytes.getData(), bytes.getSize()));
        out.deleteFile();

        const auto run = runRenderToolWithMemoryLimit ({ in.getFullPathName(), out.getFullPathName() }, memoryLimitKiB);
        expectMessages (row, run, in);

        if (row.outcome == test::AudioOutcome::refused)
        {
            EXPECT_FALSE (out.exists());
            continue;
        }

        // OUT has IN's rate, so its length is the frames read.
        DecodedAudio decoded;
        ASSERT_TRUE (readAudioFile (out, decoded));
        EXPECT_EQ (decoded.sampleRate, test::hostileAudioRate);
        expectFrames (row, decoded.samples.getNumSamples());
    }
}

TEST (HostileAudio, AnalysisReadsOnlyWhatTheFileHolds)
{
    ScratchFolder scratch;

    for (const auto& row : test::hostileAudioFiles())
    {
        SCOPED_TRACE (row.what);
        const auto in = scratch.file (juce::String ("in") + row.extension);
        const auto bytes = row.make();
        ASSERT_TRUE (in.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto run = runRenderToolWithMemoryLimit ({ "--analyze", "--json", in.getFullPathName() }, memoryLimitKiB);
        expectMessages (row, run, in);

        if (row.outcome == test::AudioOutcome::refused)
        {
            EXPECT_TRUE (split (run.output).rest.trim().isEmpty()) << run.output;
            continue;
        }

        const auto report = juce::JSON::parse (split (run.output).rest);
        ASSERT_TRUE (report.isObject()) << run.output;
        expectFrames (row, (juce::int64) report["in"]["frames"]);
    }
}
