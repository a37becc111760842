/*
 * Checks that the tool's per-octave stereo figures for a file match their closed-form values and
 * also match what the window's analyser computes on the same audio. The test audio sums six sines,
 * one per octave centre, each with its own levels and phase between channels. It is analysed once
 * by the tool over the whole file, and once by pushing 512-sample blocks through a ScopeFeed into
 * a StereoSpectrumAnalyser. Further tests check that a mono file gives an empty octave list, and
 * that the bands PNG has the view's size, one row per file and a red warning line for anti-phase
 * bass. They also check that bad --bands arguments are refused and that crossover lines appear
 * where the view's geometry puts their frequencies.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "FrequencyPlot.h"
#include "engine/feed/ScopeFeed.h"
#include "helpers/StereoSignals.h"

#include <cmath>

using namespace AnalysisFixture;

// The renderer's image by frequency against the window's: the same file measured by the tool
// over its whole length, and played block by block through the output feed into the
// analyser the window's view runs.
namespace
{
    // One sine's levels and phase, with the figures expected for its octave. At 2000 Hz, R is half
    // of L and in phase, so M is 0.75 and S is 0.25 of L. The width then fits S²/(M²+S²) =
    // 0.0625/0.625 = 0.1, and the balance fits (R²−L²)/(R²+L²) = −0.6.
    struct Image
    {
        double hz;
        float left, right;
        double rightPhaseDegrees;
        int octave; // index in the octave bands
        float correlation, width, balance;
    };

    // One sine per octave centre, each with its own image; equal sines phi apart have
    // correlation cos (phi) and width (1 - cos (phi)) / 2.
    const Image images[] = {
        { 125.0, 0.15f, 0.15f, 0.0, 2, 1.0f, 0.0f, 0.0f },
        { 250.0, 0.15f, 0.15f, 180.0, 3, -1.0f, 1.0f, 0.0f },
        { 500.0, 0.15f, 0.15f, 90.0, 4, 0.0f, 0.5f, 0.0f },
        { 1000.0, 0.15f, 0.0f, 0.0, 5, 0.0f, 0.5f, -1.0f },
        { 2000.0, 0.15f, 0.075f, 0.0, 6, 1.0f, 0.1f, -0.6f },
        { 4000.0, 0.15f, 0.15f, 60.0, 7, 0.5f, 0.25f, 0.0f },
    };

    juce::AudioBuffer<float> octaveImages (double seconds)
    {
        // The length is rate × seconds samples, and the buffer is cleared so the sines add from
        // silence.
        juce::AudioBuffer<float> mix (2, (int) (rate * seconds));
        mix.clear();

        for (const auto& image : images)
        {
            const auto part = test::makeStereoSine (rate, seconds, image.hz, image.left, image.right, image.rightPhaseDegrees);

            // Each sine is summed into both channels of the mix.
            for (int ch = 0; ch < 2; ++ch)
                mix.addFrom (ch, 0, part, ch, 0, mix.getNumSamples());
        }

        return mix;
    }

    // The window's path: output blocks into the feed, the view's kind of analyser pulling
    // what the feed holds every few blocks, as the editor's timer would.
    std::unique_ptr<StereoSpectrumAnalyser> playToWindowAnalyser (const juce::AudioBuffer<float>& audio)
    {
        juce::AudioFormatManager formats;
        ScopeFeed feed (formats, {});
        // The block size of 512 matches the loop's step below.
        feed.prepare (rate, 512);
        feed.spectrum.open();

        auto analyser = std::make_unique<StereoSpectrumAnalyser>();
        // The analyser takes the feed spectrum's sample rate, not the file's.
        analyser->prepare (feed.spectrum.getSampleRate());

        for (int start = 0, block = 0; start < audio.getNumSamples(); start += 512, ++block)
        {
            const auto n = juce::jmin (512, audio.getNumSamples() - start);
            juce::AudioBuffer<float> output (2, n);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, 0, audio, ch, start, n);

            feed.process (output);

            // Pulls after every third block. The final pull after the loop collects whatever the
            // last blocks left in the feed.
            if (block % 3 == 2)
                analyser->pull (feed.spectrum);
        }

        analyser->pull (feed.spectrum);
        feed.spectrum.close();
        return analyser;
    }

    int reddishPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Strong red with low green and blue counts as warning ink.
                count += c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 120 ? 1 : 0;
            }

        return count;
    }
}

TEST (FrequencyAnalysis, TheReportAndTheWindowsAnalyserAgreeOnAFile)
{
    ScratchFolder folder;
    const auto in = folder.file ("octaves.wav");
    const auto audio = octaveImages (3.0);
    ASSERT_TRUE (writeAudioFile (in, audio, rate, 32));

    const auto report = analyseWithTool ({ in.getFullPathName() });
    ASSERT_EQ (report.exitCode, 0) << report.text;
    const auto* octaves = report.in["octaves"].getArray();
    ASSERT_NE (octaves, nullptr);
    // The report holds ten octave bands; the images use indices 2 through 7.
    ASSERT_EQ (octaves->size(), 10);

    const auto window = playToWindowAnalyser (audio);

    for (const auto& image : images)
    {
        SCOPED_TRACE (image.hz);
        const auto& reported = octaves->getReference (image.octave);
        // The live analyser's octaveBands use the same indices as the report's octaves array.
        const auto live = window->figuresFor (StereoSpectrumAnalyser::octaveBands()[(size_t) image.octave]);

        ASSERT_TRUE ((bool) reported["signal"]);
        ASSERT_TRUE (live.signal);

        // The file's figures are the closed form's...
        EXPECT_NEAR ((double) reported["correlation"], image.correlation, 0.03);
        EXPECT_NEAR ((double) reported["width"], image.width, 0.03);
        EXPECT_NEAR ((double) reported["balance"], image.balance, 0.03);

        // ...and the window's, after the same audio, are the file's.
        EXPECT_NEAR (live.levelDb, (double) reported["level_db"], 0.2);
        EXPECT_NEAR (live.correlation, (double) reported["correlation"], 0.02);
        EXPECT_NEAR (live.width, (double) reported["width"], 0.02);
        EXPECT_NEAR (live.balance, (double) reported["balance"], 0.02);
    }

    // The text report carries the same table.
    const auto text = runRenderTool ({ "--analyze", in.getFullPathName() }, false);
    ASSERT_EQ (text.exitCode, 0);
    juce::StringArray lines;
    lines.addLines (text.output);
    EXPECT_TRUE (lines.contains ("stereo by octave (Hz)        level dB     corr    width  balance")) << text.output;

    // 250 Hz: anti-phase, so correlation -1 and width 1.
    juce::String octave250;

    // If several lines start with "250 ", the last one wins.
    for (const auto& line : lines)
        if (line.startsWith ("250 "))
            octave250 = line;

    // " 1.00 " needs its spaces so that it cannot match inside "-1.00".
    EXPECT_TRUE (octave250.contains ("-1.00") && octave250.contains (" 1.00 ")) << octave250;
}

TEST (FrequencyAnalysis, AMonoFileReportsNoOctaves)
{
    ScratchFolder folder;
    const auto mono = folder.file ("mono.wav");
    // A one-second mono file made from channel 0 of a stereo sine.
    juce::AudioBuffer<float> one (1, (int) rate);
    one.copyFrom (0, 0, test::makeStereoSine (rate, 1.0, 1000.0, 0.5f, 0.5f, 0.0), 0, 0, (int) rate);
    ASSERT_TRUE (writeAudioFile (mono, one, rate, 32));

    const auto report = analyseWithTool ({ mono.getFullPathName() });
    ASSERT_EQ (report.exitCode, 0);
    ASSERT_NE (report.in["octaves"].getArray(), nullptr);
    EXPECT_TRUE (report.in["octaves"].getArray()->isEmpty());
}

TEST (FrequencyAnalysis, TheBandsPictureShowsEachFileAndTheMonoWarning)
{
    ScratchFolder folder;

    struct Case
    {
        const char* name;
        double rightPhaseDegrees;
        bool render;
        int rows;
        bool warns;
    };

    // Only the rendered case adds an OUT row. Both anti-phase cases must show the warning, and
    // in-phase bass must not.
    const Case cases[] = {
        { "mono bass", 0.0, false, 1, false },
        { "anti-phase bass", 180.0, false, 1, true },
        { "anti-phase bass, rendered", 180.0, true, 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto in = folder.file ("in.wav"), out = folder.file ("out.wav"), png = folder.file ("bands.png");
        ASSERT_TRUE (writeAudioFile (in, test::makeStereoSine (rate, 2.0, 60.0, 0.5f, 0.5f, c.rightPhaseDegrees), rate, 32));

        juce::StringArray args { "--analyze", in.getFullPathName(), "--bands", png.getFullPathName() };

        // Adding an output path makes the tool render as well, which adds a second picture row.
        if (c.render)
            args.add (out.getFullPathName());

        const auto run = runRenderTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto picture = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getWidth(), frequencyViewWidth);
        // The height is one title plus one view per row.
        EXPECT_EQ (picture.getHeight(), c.rows * (frequencyTitleHeight + frequencyViewHeight));

        // The warning line sits above the lanes of the view, under the row's title.
        const juce::Rectangle<int> warningLine (0, frequencyTitleHeight, frequencyViewWidth, 22);
        // More than 50 reddish pixels in the 22-pixel strip under the title count as a warning.
        EXPECT_EQ (reddishPixels (picture, warningLine) > 50, c.warns);

        // Deleting both files lets each case start without the previous picture or render.
        png.deleteFile();
        out.deleteFile();
    }
}

TEST (FrequencyAnalysis, TheBandsPictureIsRefusedAsThePlotIs)
{
    ScratchFolder folder;
    const auto in = folder.file ("in.wav");
    ASSERT_TRUE (writeAudioFile (in, test::makeStereoSine (rate, 0.5, 440.0, 0.5f, 0.5f, 0.0), rate, 32));

    // --bands without --analyze, or without a path, expects 2; a non-PNG name or an absent folder
    // expects 1.
    expectEachRefusedInOneLine ({
        { { in.getFullPathName(), folder.file ("o.wav").getFullPathName(), "--bands", folder.file ("b.png").getFullPathName() }, 2 },
        { { "--analyze", in.getFullPathName(), "--bands" }, 2 },
        { { "--analyze", in.getFullPathName(), "--bands", folder.file ("b.jpg").getFullPathName() }, 1 },
        { { "--analyze", in.getFullPathName(), "--bands", folder.file ("no/such/b.png").getFullPathName() }, 1 },
    });

    EXPECT_EQ (folder.fileNames(), juce::StringArray { "in.wav" });
}

TEST (FrequencyAnalysis, TheBandsPictureShowsTheCrossoversOfTheRender)
{
    ScratchFolder folder;
    const auto in = folder.file ("in.wav"), out = folder.file ("out.wav"), png = folder.file ("bands.png");
    ASSERT_TRUE (writeAudioFile (in, test::makeStereoNoise (rate, 1.0, false, 7, 0.3f), rate, 32));

    const auto run = runRenderTool ({ "--analyze", in.getFullPathName(), out.getFullPathName(), "--bands", png.getFullPathName(),
                                      "--set", "bandmode=1", "--set", "xover2=1000" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto picture = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (picture.isValid());

    // The view's own geometry at the picture's size tells where each frequency stands.
    StereoFrequencyView geometry (StereoFrequencyView::Parameters {});
    geometry.setBounds (0, 0, frequencyViewWidth, frequencyViewHeight);
    const auto lane = geometry.getLaneArea (StereoFrequencyView::Lane::balance);
    // The sample row sits 30 % down the balance lane, offset by the row's title.
    const auto y = frequencyTitleHeight + juce::roundToInt (lane.getY() + lane.getHeight() * 0.3f);

    // Crossover lines are the only near-white ink across the balance lane.
    std::vector<int> lines;

    // Two pixels at each lane edge are skipped.
    for (int x = (int) lane.getX() + 2; x < (int) lane.getRight() - 2; ++x)
    {
        const auto c = picture.getPixelAt (x, y);

        if (c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180)
            lines.push_back (x);
    }

    // A frequency counts as marked if a found line lies within 1.5 pixels of its x.
    const auto near = [&lines] (float x) {
        return std::any_of (lines.begin(), lines.end(), [x] (int at) { return std::abs ((float) at - x) <= 1.5f; });
    };

    // Lines are expected at 120, 1000 and 7000 Hz. No line is expected at 1500 Hz.
    EXPECT_TRUE (near (geometry.xForFrequency (120.0)));
    EXPECT_TRUE (near (geometry.xForFrequency (1000.0)));
    EXPECT_FALSE (near (geometry.xForFrequency (1500.0)));
    EXPECT_TRUE (near (geometry.xForFrequency (7000.0)));
}
