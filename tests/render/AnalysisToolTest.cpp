/*
 * Tests the tool's analysis mode against an outside reference and against its own density plot.
 * Level figures are checked against the "stat" table of the sox command, which is read through a
 * child process. The PNG plot is sampled along its two diagonals, taking the brightest pixel near
 * each point, so that mono, wide and polarity-flipped inputs can be told apart. Each test first
 * writes its input into a scratch folder, then runs the tool, then inspects the report or the
 * image. The last test checks that bad arguments end with exit code 1 or 2 and leave no new files
 * behind.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "DensityPlot.h"

#include <map>

using namespace AnalysisFixture;

namespace
{
    // sox's own figures of one channel: "stat" prints them on stderr.
    struct SoxStat
    {
        bool ok = false;
        double maximum = 0.0, minimum = 0.0, rms = 0.0, mean = 0.0;
    };

    SoxStat soxStat (const juce::File& file, int channel)
    {
        juce::ChildProcess sox;
        SoxStat stat;

        // "-n" discards the audio output, and "remix" keeps one 1-based channel, so channel 0 is
        // passed as "1". "stat" prints to stderr, which is why both streams are requested. If the
        // process fails to start, the returned stat keeps ok false.
        if (! sox.start (juce::StringArray { "sox", file.getFullPathName(), "-n", "remix", juce::String (channel + 1), "stat" },
                         juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return stat;

        juce::StringArray lines;
        lines.addLines (sox.readAllProcessOutput());
        // The wait is capped at 30 seconds and its result is not checked, so only the parsed
        // figures decide ok.
        sox.waitForProcessToFinish (30000);

        // Returns the number after the first colon on the first line that starts with the label,
        // or NaN when no line matches. The labels keep sox's padding spaces, so "RMS
        // amplitude" must match exactly.
        const auto valueOf = [&lines] (const char* name)
        {
            for (const auto& line : lines)
                if (line.startsWith (name))
                    return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

            return std::nan ("");
        };

        stat.maximum = valueOf ("Maximum amplitude");
        stat.minimum = valueOf ("Minimum amplitude");
        stat.rms = valueOf ("RMS     amplitude");
        stat.mean = valueOf ("Mean    amplitude");
        // ok leaves minimum out of its check; only maximum, rms and mean must parse.
        stat.ok = std::isfinite (stat.maximum) && std::isfinite (stat.rms) && std::isfinite (stat.mean);
        return stat;
    }

    juce::Image loadPng (const juce::File& file)
    {
        return juce::ImageFileFormat::loadFrom (file);
    }

    // The brightest pixel within two of (x, y): a line one pixel wide may fall either side of
    // the exact position.
    float brightnessNear (const juce::Image& plot, int x, int y)
    {
        float brightest = 0.0f;

        // A 5 by 5 window centred on (x, y), keeping the highest brightness in it.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                brightest = juce::jmax (brightest, plot.getPixelAt (x + dx, y + dy).getBrightness());

        return brightest;
    }

    // Along the rising (mono) and falling (polarity) diagonals of the density picture, from 5 %
    // to 35 % of full scale out from the centre on both sides: the mean brightness, and the share
    // of places brighter than the dashed axis lines drawn there, which only pairs can be.
    struct Diagonals
    {
        float risingMean = 0.0f, fallingMean = 0.0f, risingShare = 0.0f, fallingShare = 0.0f;
    };

    Diagonals diagonals (const juce::Image& plot, int row = 0)
    {
        const auto area = densityPictureArea (row);
        const auto centre = area.getCentre();
        Diagonals d;
        int n = 0;

        const auto add = [&plot] (int x, int y, float& mean, float& share)
        {
            const auto b = brightnessNear (plot, x, y);
            mean += b;
            // A place counts toward the share only when its nearby maximum exceeds 0.6 brightness.
            share += b > 0.6f ? 1.0f : 0.0f;
        };

        // With an area 400 wide, i runs from 10 to 69, which is 5 % to 35 % of the 200-pixel half
        // width. That gives 60 steps, each adding two samples per diagonal, so n ends at 120.
        for (int i = area.getWidth() / 40; i < area.getWidth() * 7 / 40; ++i, n += 2)
        {
            // Screen y grows downward, so (x + i, y - i) is up and to the right, on the rising
            // diagonal.
            add (centre.x + i, centre.y - i, d.risingMean, d.risingShare);
            add (centre.x - i, centre.y + i, d.risingMean, d.risingShare);
            add (centre.x + i, centre.y + i, d.fallingMean, d.fallingShare);
            add (centre.x - i, centre.y - i, d.fallingMean, d.fallingShare);
        }

        // n counts the samples of one diagonal, both sides included. Dividing turns each sum into
        // a mean brightness, or into a share between 0 and 1.
        for (auto* v : { &d.risingMean, &d.fallingMean, &d.risingShare, &d.fallingShare })
            *v /= (float) n;

        return d;
    }
}

TEST (AnalysisTool, PeakRmsAndDcAgreeWithSox)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("mix.wav");
    auto signal = midSide (noise (11, 0.3f), sine (440.0, 0.25f), 3.0);

    // Lowering every sample of channel 1 by 0.03 gives R a known mean, which the last check reads
    // back.
    for (int i = 0; i < signal.getNumSamples(); ++i)
        signal.setSample (1, i, signal.getSample (1, i) - 0.03f);    // a DC offset on R

    ASSERT_TRUE (writeAudioFile (file, signal, rate, 24));

    const auto report = analyseWithTool ({ file.getFullPathName() });
    ASSERT_EQ (report.exitCode, 0) << report.text;
    // With only an input path, the report carries no OUT part.
    EXPECT_TRUE (report.out.isVoid());

    const char* names[] = { "L", "R" };

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (names[ch]);
        const auto sox = soxStat (file, ch);
        ASSERT_TRUE (sox.ok);

        // The sample peak is the larger magnitude of maximum and minimum. For example, 0.5 and
        // -0.6 give 0.6, which is about -4.44 dBFS.
        const auto peak = juce::jmax (std::abs (sox.maximum), std::abs (sox.minimum));
        EXPECT_NEAR (signalFigure (report.in, names[ch], "sample_peak_dbfs"), 20.0 * std::log10 (peak), 0.01);
        EXPECT_NEAR (signalFigure (report.in, names[ch], "rms_dbfs"), 20.0 * std::log10 (sox.rms), 0.01);
        EXPECT_NEAR (signalFigure (report.in, names[ch], "dc_offset"), sox.mean, 1.0e-5);
    }

    // Apart from sox, R's offset must come out near the written -0.03. The tolerance of 1e-3
    // leaves room for the small mean of the noise and the sine.
    EXPECT_NEAR (signalFigure (report.in, "R", "dc_offset"), -0.03, 1.0e-3);
}

TEST (AnalysisTool, InAndOutSideBySideAndThePlot)
{
    ScratchFolder scratch;
    const auto in = scratch.file ("in.wav");
    ASSERT_TRUE (writeAudioFile (in, midSide (noise (12, 0.3f), noise (13, 0.1f), 2.0), rate, 24));

    const auto run = runRenderTool ({ "--analyze", in.getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                      "--set", "width=0", "--plot", scratch.file ("plot.png").getFullPathName() }, false);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Both files are named, and each row holds both files' figures.
    EXPECT_TRUE (run.output.contains ("IN  " + in.getFullPathName()));
    EXPECT_TRUE (run.output.contains ("OUT " + scratch.file ("out.wav").getFullPathName()));
    // Takes the rest of the line that starts with "width S/M", up to its line break.
    const auto widthRow = run.output.fromFirstOccurrenceOf ("\nwidth S/M", false, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (widthRow.endsWith ("-inf")) << run.output;     // OUT is mono after width 0

    const auto plot = loadPng (scratch.file ("plot.png"));
    ASSERT_TRUE (plot.isValid());
    // The picture must reach the bottom of the second row's density area, where OUT is drawn.
    EXPECT_GE (plot.getHeight(), densityPictureArea (1).getBottom());

    // OUT (width 0) lies on the rising diagonal only; IN spreads off it.
    const auto before = diagonals (plot, 0);
    const auto after = diagonals (plot, 1);
    EXPECT_GT (after.risingShare, 0.9f);
    EXPECT_LT (after.fallingShare, 0.1f);
    // IN must have clearly more falling-diagonal ink than OUT, by at least 0.1 of share.
    EXPECT_GT (before.fallingShare, after.fallingShare + 0.1f);
}

TEST (AnalysisTool, MonoWideAndPolarityProblemLookDifferent)
{
    ScratchFolder scratch;
    // The three cases are: side silent, both parts noise, and mid silent.
    const std::pair<const char*, juce::AudioBuffer<float>> cases[] = {
        { "mono", midSide (noise (21, 0.4f), silence(), 2.0) },
        { "wide", midSide (noise (22, 0.3f), noise (23, 0.3f), 2.0) },
        { "polarity", midSide (silence(), noise (24, 0.4f), 2.0) },
    };

    std::map<juce::String, Diagonals> seen;

    for (const auto& [name, signal] : cases)
    {
        const auto in = scratch.file (juce::String (name) + ".wav");
        const auto png = scratch.file (juce::String (name) + ".png");
        ASSERT_TRUE (writeAudioFile (in, signal, rate, 24));
        const auto run = runRenderTool ({ "--analyze", in.getFullPathName(), "--plot", png.getFullPathName() }, false);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        seen[name] = diagonals (loadPng (png));
    }

    EXPECT_GT (seen["mono"].risingShare, 0.9f);
    EXPECT_LT (seen["mono"].fallingShare, 0.1f);
    EXPECT_GT (seen["polarity"].fallingShare, 0.9f);
    EXPECT_LT (seen["polarity"].risingShare, 0.1f);
    // The wide mix fills both diagonals alike.
    EXPECT_NEAR (seen["wide"].risingMean / seen["wide"].fallingMean, 1.0f, 0.2f);
}

TEST (AnalysisTool, FailuresExitAsARenderDoes)
{
    ScratchFolder scratch;
    const auto in = scratch.file ("in.wav");
    ASSERT_TRUE (writeAudioFile (in, makeStereoSines (rate, 0.5), rate, 16));

    // Each entry pairs arguments with the expected exit code. A missing input, a plot in an absent
    // folder or a non-PNG plot expect 1; the two runs using --json expect 2.
    expectEachRefusedInOneLine ({
        { { "--analyze", scratch.file ("missing.wav").getFullPathName() }, 1 },
        { { "--analyze", in.getFullPathName(), "--plot", scratch.file ("no/such/folder/p.png").getFullPathName() }, 1 },
        { { "--analyze", in.getFullPathName(), "--plot", scratch.file ("p.jpg").getFullPathName() }, 1 },
        { { "--analyze", in.getFullPathName(), "--json", "--preset", "x.varnokST" }, 2 },
        { { in.getFullPathName(), scratch.file ("o.wav").getFullPathName(), "--json" }, 2 },
    });

    // No refused run may leave a file behind in the scratch folder.
    EXPECT_EQ (scratch.fileNames(), juce::StringArray { "in.wav" });
}
