/*
 * Checks the stereo analyser, its window series and histogram, the text and JSON reports, argument
 * parsing, and the true-peak meter against libebur128. Signals are built sample by sample from
 * generators and fed to the analyser in uneven blocks. A table of known answers pairs each signal
 * with the figures a correct analysis must give; expectations that are left unset are skipped.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "AnalysisReport.h"
#include "RenderOptions.h"
#include "RenderTestUtils.h"
#include "StereoHistogram.h"
#include "WindowSeries.h"

#include <ebur128.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
    constexpr double rate = 48000.0;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    using Generator = std::function<void (int i, float& left, float& right)>;

    juce::AudioBuffer<float> makeSignal (double seconds, const Generator& generate)
    {
        // For example, 5 seconds gives 240000 samples.
        const auto length = (int) std::lround (rate * seconds);
        juce::AudioBuffer<float> buffer (2, length);

        for (int i = 0; i < length; ++i)
        {
            float l = 0.0f, r = 0.0f;
            generate (i, l, r);
            buffer.setSample (0, i, l);
            buffer.setSample (1, i, r);
        }

        return buffer;
    }

    float sine (int i, double frequency, float peak, double phase = 0.0)
    {
        return peak * (float) std::sin (twoPi * frequency * i / rate + phase);
    }

    // Seeded, so every run sees the same samples.
    struct Noise
    {
        explicit Noise (juce::int64 seed) : random (seed) {}
        // The value is uniform within [-peak, peak).
        float next (float peak) { return peak * (2.0f * random.nextFloat() - 1.0f); }
        juce::Random random;
    };

    // Fed in uneven blocks, as a file reader or the renderer would.
    StereoAnalysis analyse (const juce::AudioBuffer<float>& signal, StereoHistogram* histogram = nullptr,
                            WindowSeries* series = nullptr)
    {
        // The histogram and series are optional and are filled as the blocks go by.
        StereoAnalyser analyser (rate, signal.getNumChannels(), histogram, series);
        EXPECT_TRUE (analyser.isReady());
        juce::AudioBuffer<float> block (signal.getNumChannels(), 1000);

        // Blocks alternate between 777 and 1000 samples, so their edges fall at no regular spacing
        // that window logic could accidentally match.
        for (int start = 0, size = 777; start < signal.getNumSamples(); start += size, size = size == 777 ? 1000 : 777)
        {
            // The last block is cut short to what remains of the signal.
            const auto n = juce::jmin (size, signal.getNumSamples() - start);

            for (int ch = 0; ch < signal.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, signal, ch, start, n);

            // Only the first n samples of the 1000-sample block are valid, so n is passed along
            // with it.
            analyser.addBlock (block, n);
        }

        return analyser.finish ("test");
    }

    // These index both the four signals (L, R, mid, side) and the two channels.
    enum Sig { L, R, M, S };

    // Each row: a signal the test makes, and what a correct analysis must say of it.
    // Unset expectations are not checked for that row.
    struct KnownAnswer
    {
        KnownAnswer (const char* n, Generator g) : name (n), generate (std::move (g)) {}

        const char* name;
        Generator generate;
        std::optional<double> correlation, maxAbsCorrelation, integratedLufs, foldDownChangeLu, minBalanceDb,
                              minTruePeakOverSamplePeakDb, samplePeakDb, widthDb;
        bool sideSilent = false, foldDownSilent = false;
        // Every row expects no warnings unless it sets a count or resets the expectation.
        std::optional<int> warnings = 0;
    };

    std::vector<KnownAnswer> knownAnswers()
    {
        // Every row that captures this noise draws from the same generator, so its samples depend
        // on the rows analysed before it.
        auto noise = std::make_shared<Noise> (1);
        auto other = std::make_shared<Noise> (2);

        std::vector<KnownAnswer> table;

        {
            // With identical channels the side is exactly zero, and the fold-down equals each
            // channel.
            KnownAnswer k { "mono signal", [noise] (int, float& l, float& r) { l = r = noise->next (0.5f); } };
            k.correlation = 1.0;
            k.foldDownChangeLu = 0.0;
            k.sideSilent = true;
            table.push_back (k);
        }
        {
            // With R = -L the mid, and so the fold-down, is exactly zero.
            KnownAnswer k { "one channel inverted", [noise] (int, float& l, float& r) { l = noise->next (0.5f); r = -l; } };
            k.correlation = -1.0;
            k.foldDownSilent = true;
            k.warnings = 2;     // the fold-down is silent, and the correlation is below -0.3
            table.push_back (k);
        }
        {
            KnownAnswer k { "uncorrelated noise", [noise, other] (int, float& l, float& r)
                            { l = noise->next (0.5f); r = other->next (0.5f); } };
            // Independent channels of equal level give mid and side of equal power, and a
            // correlation near 0.
            k.maxAbsCorrelation = 0.05;
            k.widthDb = 0.0;
            table.push_back (k);
        }
        {
            // BS.1770: a 1 kHz sine at -20 dBFS peak in both channels reads -20 LUFS.
            KnownAnswer k { "1 kHz -20 dBFS in both channels", [] (int i, float& l, float& r)
                            { l = r = sine (i, 1000.0, 0.1f); } };
            k.integratedLufs = -20.0;
            k.samplePeakDb = -20.0;
            k.correlation = 1.0;
            table.push_back (k);
        }
        {
            KnownAnswer k { "1 kHz -20 dBFS in the left channel only", [] (int i, float& l, float& r)
                            { l = sine (i, 1000.0, 0.1f); r = 0.0f; } };
            // Half the power of the previous row gives -20 - 3.01. The fold-down is 0.05 peak in
            // both channels, reading -26.02 LUFS, which is -3.01 LU from -23.
            k.integratedLufs = -23.0;
            k.minBalanceDb = 40.0;
            k.foldDownChangeLu = -3.01;     // half the amplitude, but in both speakers
            k.warnings.reset();             // right at the warning's edge
            table.push_back (k);
        }
        {
            KnownAnswer k { "hard-panned noise with a faint right channel", [noise] (int, float& l, float& r)
                            { l = noise->next (0.5f); r = l * 0.001f; } };
            // R is 0.001 times L, which is 60 dB down, well past the 40 required.
            k.minBalanceDb = 40.0;
            k.correlation = 1.0;
            table.push_back (k);
        }
        {
            // A sine at a quarter of the rate, sampled 45 degrees off its crests: every sample
            // is at 0.707 while the wave between them reaches 1.
            KnownAnswer k { "inter-sample peak", [] (int i, float& l, float& r)
                            { l = r = sine (i, rate / 4.0, 1.0f, juce::MathConstants<double>::pi / 4.0); } };
            // 20 log10 (0.7071) is -3.01 dB. The true peak of 0 dB sits 3.01 above it, and the 2.5
            // margin leaves room for interpolation error.
            k.samplePeakDb = -3.01;
            k.minTruePeakOverSamplePeakDb = 2.5;
            table.push_back (k);
        }

        return table;
    }

    ::testing::AssertionResult near (const char* what, double actual, std::optional<double> expected, double tolerance)
    {
        // An unset expectation always passes.
        if (! expected.has_value() || std::abs (actual - *expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << what << " is " << actual << ", expected " << *expected << " +- " << tolerance;
    }
}

TEST (StereoAnalysis, KnownAnswers)
{
    for (const auto& k : knownAnswers())
    {
        SCOPED_TRACE (k.name);
        const auto a = analyse (makeSignal (5.0, k.generate));

        ASSERT_EQ (a.signals.size(), 4u);
        // 5 seconds at 48 kHz is 240000 frames.
        EXPECT_EQ (a.numFrames, (juce::int64) (5 * rate));
        EXPECT_TRUE (near ("correlation", a.correlation, k.correlation, 1.0e-4));
        EXPECT_TRUE (near ("integrated loudness", a.integratedLufs, k.integratedLufs, 0.1));
        EXPECT_TRUE (near ("fold-down change", a.foldDownChangeLu, k.foldDownChangeLu, 0.1));
        EXPECT_TRUE (near ("sample peak", a.signals[L].samplePeakDb, k.samplePeakDb, 0.02));
        EXPECT_TRUE (near ("width", a.widthDb, k.widthDb, 0.2));

        if (k.maxAbsCorrelation)
        {
            EXPECT_LT (std::abs (a.correlation), *k.maxAbsCorrelation);
        }

        if (k.minBalanceDb)
        {
            EXPECT_GE (a.balanceDb, *k.minBalanceDb);
        }

        if (k.minTruePeakOverSamplePeakDb)
        {
            EXPECT_GE (a.signals[L].truePeakDb - a.signals[L].samplePeakDb, *k.minTruePeakOverSamplePeakDb);
            // The wave between the samples reaches 1.0, which is 0 dBFS.
            EXPECT_NEAR (a.signals[L].truePeakDb, 0.0, 0.2);
        }

        // True peak never reads below the sample peak.
        for (const auto& s : a.signals)
            if (std::isfinite (s.samplePeakDb))
            {
                // Silent signals have a sample peak of -infinity and are skipped. The 1e-6 slack
                // absorbs rounding.
                EXPECT_GE (s.truePeakDb, s.samplePeakDb - 1.0e-6);
            }

        if (k.sideSilent)
        {
            // An exactly zero side gives -infinity, not a very small number.
            EXPECT_EQ (a.signals[S].rmsDb, -INFINITY);
            EXPECT_EQ (a.widthDb, -INFINITY);
        }

        if (k.foldDownSilent)
        {
            EXPECT_EQ (a.signals[M].rmsDb, -INFINITY);
            EXPECT_EQ (a.foldDownLufs, -INFINITY);
        }

        if (k.warnings)
        {
            // The warnings are joined into the failure message so that a wrong count shows which
            // ones fired.
            EXPECT_EQ (a.warnings.size(), *k.warnings) << a.warnings.joinIntoString (" / ");
        }
    }
}

TEST (StereoAnalysis, DcOffsetClippingAndTheWorstWindow)
{
    // Four seconds in phase, then one 400 ms stretch with the right channel inverted, then in phase again.
    Noise noise (3);
    const auto signal = makeSignal (6.0, [&noise] (int i, float& l, float& r)
    {
        // The noise has mean zero, so the DC offset of L should come out near the added 0.05.
        l = noise.next (0.4f) + 0.05f;
        // Samples 192000 up to 211200 are inverted. R is taken from l before l is overwritten by a
        // clip, so R never exceeds 0.45 and never clips.
        r = (i >= 4 * (int) rate && i < (int) (4.4 * rate)) ? -l : l;

        // i runs from 0 to 287999, so multiples of 10000 give 0, 10000, ..., 280000, which is 29
        // samples.
        if (i % 10000 == 0)
            l = 1.5f;   // 29 clipped samples in L
    });

    WindowSeries series;
    const auto a = analyse (signal, nullptr, &series);

    EXPECT_NEAR (a.channels[L].dcOffset, 0.05, 0.005);
    EXPECT_EQ (a.channels[L].clippedSamples, 29);
    EXPECT_EQ (a.channels[R].clippedSamples, 0);
    // The worst window lies inside the inverted stretch, which starts at 4.0 s.
    EXPECT_NEAR (a.worstCorrelation, -1.0, 0.05);
    EXPECT_NEAR (a.worstCorrelationSeconds, 4.0, 0.001);
    // Only 0.4 s of the 6 s is inverted, so the overall correlation stays high.
    EXPECT_GT (a.correlation, 0.7);

    // One window every 100 ms from the first full one on.
    EXPECT_EQ (series.windowCount(), 57);
}

TEST (StereoAnalysis, SilenceAndMonoGiveNoFalseFigures)
{
    // Silence must give -infinity for levels and NaN where a ratio or correlation has nothing to
    // measure.
    const auto silence = analyse (makeSignal (2.0, [] (int, float& l, float& r) { l = r = 0.0f; }));
    EXPECT_EQ (silence.signals[L].rmsDb, -INFINITY);
    EXPECT_EQ (silence.integratedLufs, -INFINITY);
    EXPECT_TRUE (std::isnan (silence.worstCorrelation));
    EXPECT_TRUE (std::isnan (silence.balanceDb));
    EXPECT_TRUE (silence.warnings.isEmpty());

    // This is one channel of 96000 samples, so the analysis has a single signal and no pair.
    juce::AudioBuffer<float> mono (1, (int) rate * 2);

    for (int i = 0; i < mono.getNumSamples(); ++i)
        mono.setSample (0, i, sine (i, 1000.0, 1.0f));

    const auto m = analyse (mono);
    ASSERT_EQ (m.signals.size(), 1u);
    // BS.1770: a full-scale 1 kHz sine in one channel reads -3.01 LUFS.
    EXPECT_NEAR (m.integratedLufs, -3.01, 0.1);
    // A sine's RMS is its peak over root 2, which is -3.01 dB at full scale.
    EXPECT_NEAR (m.signals[0].rmsDb, -3.01, 0.01);
    // With one channel there is no pair to correlate and no fold-down to compare, so both figures
    // are NaN.
    EXPECT_TRUE (std::isnan (m.correlation));
    EXPECT_TRUE (std::isnan (m.foldDownChangeLu));
}

TEST (StereoAnalysis, WindowSeriesStaysBoundedOnLongFiles)
{
    // The series is capped at 64 buckets.
    WindowSeries series (64);

    // That is 10000 windows, with correlation 0.5 for the first half and -0.5 for the second.
    for (int i = 0; i < 10000; ++i)
        series.add (i % 100 != 0, i < 5000 ? 0.5f : -0.5f, 0.0f);

    EXPECT_LE (series.buckets().size(), 64u);
    EXPECT_EQ (series.windowCount(), 10000);
    // The halfway change of sign is kept at its place in time.
    const auto& first = series.buckets().front();
    const auto& last = series.buckets().back();
    EXPECT_FLOAT_EQ (first.maxCorrelation, 0.5f);
    EXPECT_FLOAT_EQ (last.minCorrelation, -0.5f);
    // Merging buckets must still account for every window that was added.
    const auto windowsCovered = (int) series.buckets().size() * series.windowsPerBucket();
    EXPECT_GE (windowsCovered, 10000);
}

TEST (StereoAnalysis, HistogramPlacesPairsAsTheScopeDoes)
{
    // The histogram is a 100 by 100 grid. The expected cells show that the column grows with the
    // first value, the row grows as the second value falls, and values beyond full scale are
    // clamped to the edge cells.
    StereoHistogram h (100);
    h.add (0.0f, 0.0f);         // centre
    h.add (0.99f, 0.99f);       // top right: left and right both up (mono, on the rising diagonal)
    h.add (-0.99f, 0.99f);      // top left
    h.add (5.0f, -5.0f);        // beyond full scale: held on the bottom-right corner

    EXPECT_EQ (h.count (50, 49), 1u);
    EXPECT_EQ (h.count (99, 0), 1u);
    EXPECT_EQ (h.count (0, 0), 1u);
    EXPECT_EQ (h.count (99, 99), 1u);
    // The four pairs land in four different cells, so the fullest cell holds 1.
    EXPECT_EQ (h.highest(), 1u);
}

TEST (AnalysisReport, TextAndJsonCarryTheFigures)
{
    Noise noise (4);
    std::vector<LabelledAnalysis> files;
    // IN is inverted, giving a silent fold-down and two warnings. OUT is the -20 dBFS mono sine,
    // which should give none.
    files.push_back ({ "IN", analyse (makeSignal (3.0, [&noise] (int, float& l, float& r) { l = noise.next (0.5f); r = -l; })) });
    files.push_back ({ "OUT", analyse (makeSignal (3.0, [] (int i, float& l, float& r) { l = r = sine (i, 1000.0, 0.1f); })) });

    const auto text = formatAnalysisText (files);
    EXPECT_TRUE (text.contains ("warning: IN: the mono fold-down is silent")) << text;
    EXPECT_FALSE (text.contains ("warning: OUT")) << text;

    // The table is aligned: the IN and OUT blocks meet in the same column on every row.
    juce::StringArray lines;
    lines.addLines (text);
    // This returns the first line that starts with the prefix, or an empty string. indexOf on an
    // empty string gives -1, which the first check below catches.
    const auto row = [&lines] (const char* start)
    {
        for (const auto& line : lines)
            if (line.startsWith (start))
                return line;

        return juce::String();
    };
    EXPECT_GT (row ("sample peak").indexOf ("|"), 0) << text;
    EXPECT_EQ (row ("sample peak").indexOf ("|"), row ("RMS").indexOf ("|")) << text;
    // Equal lengths show that the rows are padded to the same width.
    EXPECT_EQ (row ("correlation").length(), row ("balance").length()) << text;

    const auto json = juce::JSON::parse (formatAnalysisJson (files));
    const auto in = json["in"];
    const auto out = json["out"];
    EXPECT_DOUBLE_EQ ((double) in["correlation"], -1.0);
    EXPECT_TRUE (in["mono_fold_down_lufs"].isVoid());        // -inf is written as null
    EXPECT_EQ (in["warnings"].size(), 2);
    EXPECT_NEAR ((double) out["loudness"]["integrated_lufs"], -20.0, 0.1);
    EXPECT_TRUE (out["signals"]["S"]["rms_dbfs"].isVoid());
    EXPECT_NEAR ((double) out["signals"]["L"]["sample_peak_dbfs"], -20.0, 0.01);
    EXPECT_EQ ((int) out["signals"]["L"]["clipped_samples"], 0);
    EXPECT_EQ ((int) out["channels"], 2);
}

TEST (AnalysisArguments, WhatTheReportAccepts)
{
    // Paths are checked only for rows expected to parse. The parser's error is printed whenever ok
    // does not match.
    struct Row { juce::StringArray args; bool ok; const char* inPath; const char* outPath; };
    const Row rows[] = {
        { { "--analyze", "in.wav" },                                   true,  "in.wav", "" },
        { { "in.wav", "--analyze", "out.wav", "--json" },              true,  "in.wav", "out.wav" },
        { { "--analyze", "--demo" },                                   true,  "",       "" },
        { { "--analyze", "--demo", "out.flac", "--plot", "p.png" },    true,  "",       "out.flac" },
        { { "--analyze", "in.wav", "--preset", "x.varnokST" },         false, "", "" },   // nothing to render
        { { "--analyze", "in.wav", "--set", "width=2" },               false, "", "" },
        { { "in.wav", "out.wav", "--json" },                           false, "", "" },   // --json without --analyze
        { { "in.wav", "out.wav", "--plot", "p.png" },                  false, "", "" },
        { { "--analyze" },                                             false, "", "" },
        { { "--analyze", "a.wav", "b.wav", "c.wav" },                  false, "", "" },
        { { "--analyze", "in.wav", "--plot" },                         false, "", "" },
    };

    for (const auto& row : rows)
    {
        const auto parsed = parseRenderArguments (row.args);
        SCOPED_TRACE (row.args.joinIntoString (" ").toStdString());
        EXPECT_EQ (parsed.ok(), row.ok) << parsed.error;

        if (row.ok)
        {
            EXPECT_TRUE (parsed.options.analyse);
            EXPECT_EQ (parsed.options.inputPath, row.inPath);
            EXPECT_EQ (parsed.options.outputPath, row.outPath);
        }
    }
}

TEST (StereoAnalysis, TruePeakAgreesWithLibebur128)
{
    // libebur128 oversamples 4x below 96 kHz too; the two filters differ, the readings hardly.
    Noise noise (5);
    // The cases are: a quarter-rate sine sampled off its crests, two high sines at different
    // levels, and independent noise in each channel.
    const Generator cases[] = {
        [] (int i, float& l, float& r) { l = r = sine (i, rate / 4.0, 0.9f, 0.7); },
        [] (int i, float& l, float& r) { l = sine (i, 9700.0, 0.8f, 0.3); r = sine (i, 15100.0, 0.5f); },
        [&noise] (int, float& l, float& r) { l = noise.next (0.9f); r = noise.next (0.6f); },
    };

    // Faded in over 10 ms: a sine switched on at full level really does overshoot between its
    // first samples, by an amount that depends on the meter's filter.
    const auto fadedIn = [] (const Generator& generate)
    {
        return makeSignal (1.0, [&generate] (int i, float& l, float& r)
        {
            generate (i, l, r);
            // The gain ramps from 0 to 1 over the first 480 samples (0.01 times 48000).
            const auto gain = juce::jmin (1.0f, (float) i / (0.01f * (float) rate));
            l *= gain;
            r *= gain;
        });
    };

    for (const auto& generate : cases)
    {
        const auto signal = fadedIn (generate);
        const auto a = analyse (signal);

        // The meter gets 2 channels at 48 kHz in true-peak mode and takes frames interleaved L, R.
        auto* meter = ebur128_init (2, (unsigned long) rate, EBUR128_MODE_TRUE_PEAK);
        ASSERT_NE (meter, nullptr);
        std::vector<float> interleaved;

        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            interleaved.push_back (signal.getSample (0, i));
            interleaved.push_back (signal.getSample (1, i));
        }

        ebur128_add_frames_float (meter, interleaved.data(), (size_t) signal.getNumSamples());

        for (unsigned int ch = 0; ch < 2; ++ch)
        {
            double reference = 0.0;
            ebur128_true_peak (meter, ch, &reference);
            // libebur128 reports a linear peak, which is converted to dB before comparing.
            EXPECT_NEAR (a.signals[ch].truePeakDb, 20.0 * std::log10 (reference), 0.15) << "channel " << ch;
        }

        // This takes the pointer's address and frees the meter.
        ebur128_destroy (&meter);
    }

    // High sines sampled off their crests read their amplitude, less at most what a 4x grid can
    // miss: the crest half a fine step away, cos (pi f / 4 fs).
    const auto highSines = analyse (fadedIn (cases[1]));
    const std::pair<double, double> sines[] = { { 9700.0, 0.8 }, { 15100.0, 0.5 } };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto [frequency, amplitude] = sines[ch];
        // At 9700 Hz the loss is cos (0.1587), which is 0.987 or -0.11 dB. At 15100 Hz it is cos
        // (0.2471), which is 0.970 or -0.27 dB.
        const auto gridLoss = std::cos (juce::MathConstants<double>::pi * frequency / (4.0 * rate));
        // The reading may exceed the true amplitude only by the 0.05 dB of filter ripple allowed
        // here.
        EXPECT_LE (highSines.signals[(size_t) ch].truePeakDb, 20.0 * std::log10 (amplitude) + 0.05);
        EXPECT_GE (highSines.signals[(size_t) ch].truePeakDb, 20.0 * std::log10 (amplitude * gridLoss) - 0.02);
    }
}
