/*
 * Tests StereoSpectrumAnalyser, built with a running or whole-file averaging mode and prepared
 * with a sample rate that sets its FFT size. It is fed left/right pointers through process, or
 * drained from a SpectrumFeed through pull. After feeding, figuresFor gives correlation, width,
 * balance, level and a signal flag for any range. displayFigures fills one Figures per display
 * band, and monoWarning reports anti-phase content in the low range. Signals from shared helpers
 * are checked against closed-form values at four rates, under several chunkings and in silence.
 */
#include <gtest/gtest.h>

#include "engine/feed/StereoSpectrumAnalyser.h"
#include "helpers/StereoSignals.h"

namespace
{
    using Analyser = StereoSpectrumAnalyser;
    using Range = Analyser::Range;

    // Every rate-dependent test runs at all four, so the figures must hold whatever FFT size the
    // rate selects.
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    // Chunks default to 480 frames (10 ms at 48 kHz). The last chunk takes what is left, so a
    // buffer of any length is fed whole.
    void feed (Analyser& analyser, const juce::AudioBuffer<float>& buffer, int chunk = 480)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += chunk)
        {
            const auto n = juce::jmin (chunk, buffer.getNumSamples() - start);
            analyser.process (buffer.getReadPointer (0, start), buffer.getReadPointer (1, start), n);
        }
    }

    // Returns an analyser already prepared and fed the whole buffer, so a test can query it as
    // often as it likes.
    std::unique_ptr<Analyser> analysed (const juce::AudioBuffer<float>& buffer, double rate, Analyser::Averaging averaging)
    {
        auto analyser = std::make_unique<Analyser> (averaging);
        analyser->prepare (rate);
        feed (*analyser, buffer);
        return analyser;
    }

    // Bands are half-open, [lowHz, highHz), so a frequency on an edge belongs to the upper band. A
    // frequency outside every band falls through to a default-constructed Range.
    Range displayBandHolding (double hz)
    {
        for (const auto& band : Analyser::displayBands())
            if (hz >= band.lowHz && hz < band.highHz)
                return band;

        return {};
    }

    // Sums each channel over the shorter of the two lengths, so a longer source is cut off rather
    // than written past the end of the target.
    void add (juce::AudioBuffer<float>& to, const juce::AudioBuffer<float>& from)
    {
        for (int ch = 0; ch < 2; ++ch)
            to.addFrom (ch, 0, from, ch, 0, juce::jmin (to.getNumSamples(), from.getNumSamples()));
    }
}

TEST (StereoSpectrumAnalyser, BandsCoverTheAxisAtATwelfthOfAnOctave)
{
    const auto& bands = Analyser::displayBands();
    // 120 bands from 20 Hz to 20 kHz, each starting where the previous one ends, leave no gap
    // anywhere on the axis.
    ASSERT_EQ (bands.size(), 120u);
    EXPECT_DOUBLE_EQ (bands.front().lowHz, 20.0);
    EXPECT_DOUBLE_EQ (bands.back().highHz, 20000.0);

    for (size_t i = 1; i < bands.size(); ++i)
        EXPECT_DOUBLE_EQ (bands[i].lowHz, bands[i - 1].highHz);

    const auto& octaves = Analyser::octaveBands();
    ASSERT_EQ (octaves.size(), 10u);
    // Octave 5 is centred on 1 kHz and spans exactly a factor of two.
    EXPECT_NEAR (octaves[5].centreHz(), 1000.0, 1.0e-9);
    EXPECT_NEAR (octaves[5].highHz / octaves[5].lowHz, 2.0, 1.0e-12);
}

TEST (StereoSpectrumAnalyser, FrameLengthStaysNearEightyFiveMillisecondsAtEveryRate)
{
    // At 48 kHz, 96 kHz and 192 kHz, the sizes 4096, 8192 and 16384 each cover 85.3 ms; at 44.1
    // kHz, 4096 covers 92.9 ms.
    const std::pair<double, int> expected[] = { { 44100.0, 4096 }, { 48000.0, 4096 }, { 96000.0, 8192 }, { 192000.0, 16384 } };

    for (auto [rate, size] : expected)
    {
        Analyser analyser;
        analyser.prepare (rate);
        EXPECT_EQ (analyser.getFftSize(), size) << rate;
    }
}

TEST (StereoSpectrumAnalyser, MonoNoiseIsFullyCorrelatedAndNarrowInEveryDisplayBand)
{
    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        // With the flag true, the noise is mono, the same on both channels, so every band should
        // read correlation 1, width 0 and balance 0.
        const auto analyser = analysed (test::makeStereoNoise (rate, 1.0, true, 11), rate, Analyser::Averaging::running);
        std::vector<Analyser::Figures> figures;
        // displayFigures fills the vector with one entry per display band, in the order of
        // displayBands().
        analyser->displayFigures (figures);
        ASSERT_EQ (figures.size(), Analyser::displayBands().size());

        for (size_t i = 0; i < figures.size(); ++i)
        {
            SCOPED_TRACE (Analyser::displayBands()[i].lowHz);
            ASSERT_TRUE (figures[i].signal);
            EXPECT_NEAR (figures[i].correlation, 1.0f, 0.02f);
            EXPECT_NEAR (figures[i].width, 0.0f, 0.02f);
            EXPECT_NEAR (figures[i].balance, 0.0f, 0.02f);
        }

        // Mono content in every band leaves nothing for the low-range warning to catch.
        EXPECT_FALSE (analyser->monoWarning());
    }
}

TEST (StereoSpectrumAnalyser, IndependentNoiseIsUncorrelatedInOctavesOverAFile)
{
    // Octaves from 250 Hz up hold enough bins for +-0.05 over six seconds; the lowest octaves
    // (two or three bins) need minutes for that, so they are not asked to.
    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        // Whole-file averaging keeps every frame of the six seconds, which the ±0.05 tolerance
        // needs. Independent channels read correlation 0 and so width (1 - 0) / 2 = 0.5.
        const auto analyser = analysed (test::makeStereoNoise (rate, 6.0, false, 23), rate, Analyser::Averaging::wholeFile);

        for (const auto& octave : Analyser::octaveBands())
        {
            if (octave.centreHz() < 250.0)
                continue;

            SCOPED_TRACE (octave.centreHz());
            const auto f = analyser->figuresFor (octave);
            ASSERT_TRUE (f.signal);
            EXPECT_NEAR (f.correlation, 0.0f, 0.05f);
            EXPECT_NEAR (f.width, 0.5f, 0.05f);
            EXPECT_NEAR (f.balance, 0.0f, 0.05f);
        }
    }
}

TEST (StereoSpectrumAnalyser, AntiPhaseBandReadsMinusOneThereAndPlusOneElsewhere)
{
    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        const auto signal = test::makeNoiseAntiPhaseBetween (rate, 1.5, 200.0, 400.0, 5);
        const auto analyser = analysed (signal, rate, Analyser::Averaging::running);
        std::vector<Analyser::Figures> figures;
        analyser->displayFigures (figures);

        int inside = 0, outside = 0;

        for (size_t i = 0; i < figures.size(); ++i)
        {
            const auto& band = Analyser::displayBands()[i];
            SCOPED_TRACE (band.lowHz);
            ASSERT_TRUE (figures[i].signal);

            // A bin or two either side of an edge sees both sides of it.
            if (band.lowHz >= 230.0 && band.highHz <= 350.0)
            {
                // An anti-phase band reads correlation -1 and width (1 - (-1)) / 2 = 1.
                EXPECT_NEAR (figures[i].correlation, -1.0f, 0.05f);
                EXPECT_NEAR (figures[i].width, 1.0f, 0.05f);
                ++inside;
            }
            else if (band.highHz <= 150.0 || band.lowHz >= 550.0)
            {
                EXPECT_NEAR (figures[i].correlation, 1.0f, 0.05f);
                EXPECT_NEAR (figures[i].width, 0.0f, 0.05f);
                ++outside;
            }
        }

        // Bands that reach into 150–230 Hz or 350–550 Hz straddle an edge and are not checked. At
        // least 5 bands must lie wholly inside and at least 90 of the 120 wholly outside.
        EXPECT_GE (inside, 5);
        EXPECT_GE (outside, 90);

        // An octave across the band sums bins of both kinds: in between, never an average of ratios.
        const auto across = analyser->figuresFor ({ 141.0, 282.0 });
        // About half of 141–282 Hz, by log frequency, is mono (141–200 Hz) and half anti-phase
        // (200–282 Hz), so the summed correlation must land well away from both extremes.
        EXPECT_GT (across.correlation, -0.9f);
        EXPECT_LT (across.correlation, 0.9f);
    }
}

TEST (StereoSpectrumAnalyser, SinePairsReadTheirClosedForm)
{
    struct Case
    {
        double phaseDegrees;
        float leftAmplitude, rightAmplitude;
        float correlation, width, balance;
    };

    // Equal sines phi apart: correlation cos (phi), width (1 - cos (phi)) / 2, centred.
    const Case cases[] = {
        { 90.0, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f },
        { 0.0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f },
        { 180.0, 0.5f, 0.5f, -1.0f, 1.0f, 0.0f },
        { 60.0, 0.5f, 0.5f, 0.5f, 0.25f, 0.0f },
    };

    for (auto rate : rates)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (c.phaseDegrees) + " degrees");
            // A 1 kHz sine with the given phase offset between channels; one second is enough for
            // the running average.
            const auto analyser = analysed (test::makeStereoSine (rate, 1.0, 1000.0, c.leftAmplitude, c.rightAmplitude, c.phaseDegrees),
                                            rate, Analyser::Averaging::running);

            // The sine lies inside both the narrow display band and octave 5, and both ranges must
            // read the same closed-form figures.
            for (const auto range : { displayBandHolding (1000.0), Analyser::octaveBands()[5] })
            {
                const auto f = analyser->figuresFor (range);
                ASSERT_TRUE (f.signal);
                EXPECT_NEAR (f.correlation, c.correlation, 0.05f);
                EXPECT_NEAR (f.width, c.width, 0.05f);
                EXPECT_NEAR (f.balance, c.balance, 0.05f);
            }
        }
}

TEST (StereoSpectrumAnalyser, LeftOnlyContentLeansLeftInItsBandOnly)
{
    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        auto signal = test::makeStereoSine (rate, 1.0, 5000.0, 0.5f, 0.0f, 0.0);
        // Faint mono noise at 0.02 gives the 500 Hz band enough signal to pass the gate, while the
        // left-only sine dominates the 5 kHz band.
        add (signal, test::makeStereoNoise (rate, 1.0, true, 3, 0.02f));
        const auto analyser = analysed (signal, rate, Analyser::Averaging::running);

        const auto at5k = analyser->figuresFor (displayBandHolding (5000.0));
        ASSERT_TRUE (at5k.signal);
        // Balance runs from -1 for left alone to +1 for right alone, as the mirrored sine below
        // checks.
        EXPECT_LT (at5k.balance, -0.95f);

        const auto at500 = analyser->figuresFor (displayBandHolding (500.0));
        ASSERT_TRUE (at500.signal);
        EXPECT_NEAR (at500.balance, 0.0f, 0.02f);

        auto mirrored = test::makeStereoSine (rate, 1.0, 5000.0, 0.0f, 0.5f, 0.0);
        EXPECT_GT (analysed (mirrored, rate, Analyser::Averaging::running)->figuresFor (displayBandHolding (5000.0)).balance, 0.95f);
    }
}

TEST (StereoSpectrumAnalyser, LevelReadsZeroForAFullScaleSineAndGatesBelowMinus70)
{
    struct Case
    {
        float amplitude;
        bool signal;
        float levelDb;
    };

    // Levels follow 20·log10 of the amplitude: 0.1 reads -20 dB and 0.001 reads -60 dB, both with
    // signal. 0.0001, at -80 dB, has no signal, and pure zeros read a floor of -200 dB.
    const Case cases[] = { { 1.0f, true, 0.0f }, { 0.1f, true, -20.0f }, { 0.001f, true, -60.0f }, { 0.0001f, false, -80.0f }, { 0.0f, false, -200.0f } };

    for (auto rate : rates)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, amplitude " + juce::String (c.amplitude));

            // Both averaging modes must report the same level and gate for a steady sine.
            for (auto averaging : { Analyser::Averaging::running, Analyser::Averaging::wholeFile })
            {
                const auto analyser = analysed (test::makeStereoSine (rate, 1.0, 1000.0, c.amplitude, c.amplitude, 0.0), rate, averaging);
                const auto f = analyser->figuresFor (Analyser::octaveBands()[5]);
                EXPECT_EQ (f.signal, c.signal);
                EXPECT_NEAR (f.levelDb, c.levelDb, 0.3f);
            }
        }
}

TEST (StereoSpectrumAnalyser, RunningAveragesForgetWhatAFileKeeps)
{
    // A second of mono noise, then two of anti-phase noise: after 300 ms averaging only the
    // anti-phase counts; over the whole file the sums give (1 - 2) / 3.
    constexpr double rate = 48000.0;
    auto signal = test::makeStereoNoise (rate, 3.0, true, 17);

    // From the one-second mark the right channel becomes the negated left, turning mono noise into
    // anti-phase noise.
    for (int i = (int) rate; i < signal.getNumSamples(); ++i)
        signal.setSample (1, i, -signal.getSample (0, i));

    const auto octave = Analyser::octaveBands()[5];
    EXPECT_NEAR (analysed (signal, rate, Analyser::Averaging::running)->figuresFor (octave).correlation, -1.0f, 0.02f);
    EXPECT_NEAR (analysed (signal, rate, Analyser::Averaging::wholeFile)->figuresFor (octave).correlation, -1.0f / 3.0f, 0.05f);
}

TEST (StereoSpectrumAnalyser, FiguresDoNotDependOnHowThePairsArrive)
{
    constexpr double rate = 48000.0;
    const auto signal = test::makeStereoNoise (rate, 0.5, false, 29);
    Analyser whole (Analyser::Averaging::wholeFile);
    whole.prepare (rate);
    // Frames start every quarter FFT. At 48 kHz the FFT is 4096 and the hop 1024, so half a
    // second, 24000 frames, gives 1 + 19904 / 1024 = 1 + 19 = 20 frames.
    EXPECT_EQ (whole.process (signal.getReadPointer (0), signal.getReadPointer (1), signal.getNumSamples()),
               1 + (signal.getNumSamples() - whole.getFftSize()) / (whole.getFftSize() / 4));

    // Chunks of one frame, a prime, exactly one hop and more than one FFT must all give
    // bit-identical figures, hence EXPECT_EQ on floats rather than a tolerance.
    for (auto chunk : { 1, 17, 1024, 5000 })
    {
        SCOPED_TRACE (chunk);
        Analyser pieces (Analyser::Averaging::wholeFile);
        pieces.prepare (rate);
        feed (pieces, signal, chunk);
        // Every chunking must form exactly as many frames as the single call did.
        ASSERT_EQ (pieces.getFrameCount(), whole.getFrameCount());

        for (const auto& octave : Analyser::octaveBands())
        {
            const auto a = whole.figuresFor (octave), b = pieces.figuresFor (octave);
            EXPECT_EQ (a.levelDb, b.levelDb);
            EXPECT_EQ (a.correlation, b.correlation);
        }
    }
}

TEST (StereoSpectrumAnalyser, PullTakesEverythingTheFeedHolds)
{
    constexpr double rate = 48000.0;
    const auto signal = test::makeStereoNoise (rate, 0.5, false, 31);
    SpectrumFeed spectrum;
    // The feed is opened before anything is pushed; the whole half second is pushed at once.
    spectrum.open();
    spectrum.push (signal.getReadPointer (0), signal.getReadPointer (1), signal.getNumSamples());

    Analyser pulled, direct;
    pulled.prepare (rate);
    direct.prepare (rate);
    // pull empties the feed and returns the frame count that process gives for the same samples.
    // The second pull below finds nothing and returns 0.
    const auto frames = pulled.pull (spectrum);
    EXPECT_EQ (spectrum.getNumReady(), 0);
    EXPECT_EQ (frames, direct.process (signal.getReadPointer (0), signal.getReadPointer (1), signal.getNumSamples()));
    EXPECT_EQ (pulled.figuresFor (Analyser::octaveBands()[6]).correlation, direct.figuresFor (Analyser::octaveBands()[6]).correlation);
    EXPECT_EQ (pulled.pull (spectrum), 0);
}

TEST (StereoSpectrumAnalyser, MonoWarningHoldsOnlyAfterThreeHundredMillisecondsOfAntiPhaseBass)
{
    // A 60 Hz sine: one second mono, two anti-phase, two mono again; the warning is sampled
    // every 10 ms.
    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        auto signal = test::makeStereoSine (rate, 5.0, 60.0, 0.5f, 0.5f, 0.0);

        // The right channel is negated from 1 s to 3 s, giving mono, then anti-phase, then mono
        // again.
        for (int i = (int) rate; i < (int) (3.0 * rate); ++i)
            signal.setSample (1, i, -signal.getSample (0, i));

        Analyser analyser;
        analyser.prepare (rate);
        // 10 ms chunks; the warning is recorded after each one, so warned[i] holds the state after
        // i + 1 chunks.
        const auto chunk = (int) (rate / 100.0);
        std::vector<bool> warned;

        // Only whole chunks are fed.
        for (int start = 0; start + chunk <= signal.getNumSamples(); start += chunk)
        {
            analyser.process (signal.getReadPointer (0, start), signal.getReadPointer (1, start), chunk);
            warned.push_back (analyser.monoWarning());
        }

        // A time maps to the chunk that ends then: at(1.3) reads warned[129], the state after 130
        // chunks. lround absorbs the drift from adding 0.01 repeatedly.
        const auto at = [&warned] (double seconds) { return (bool) warned[(size_t) std::lround (seconds * 100.0) - 1]; };

        for (double t = 0.01; t <= 1.0; t += 0.01)
            ASSERT_FALSE (at (t)) << t;

        // The average needs about 0.2 s to turn negative, then the warning waits 0.3 s more.
        EXPECT_FALSE (at (1.3));

        // From 1.8 s, 0.8 s into the anti-phase part, to its end at 3.0 s, the warning must be on
        // at every sample.
        for (double t = 1.8; t <= 3.0; t += 0.01)
            ASSERT_TRUE (at (t)) << t;

        // One and two seconds after mono returns, the warning has cleared.
        EXPECT_FALSE (at (4.0));
        EXPECT_FALSE (at (5.0));
    }
}

TEST (StereoSpectrumAnalyser, MonoWarningWatchesOnlyTheLowestRange)
{
    constexpr double rate = 48000.0;

    struct Case
    {
        const char* name;
        double antiPhaseHz;
        double limitHz;
        bool warns;
    };

    // Beside a mono 40 Hz sine, an anti-phase sine (louder) above or below the watched range.
    const Case cases[] = {
        { "anti-phase 1 kHz", 1000.0, 150.0, false },
        { "anti-phase 130 Hz", 130.0, 150.0, true },
        { "anti-phase 130 Hz, bands split at 80 Hz", 130.0, 80.0, false },
        { "anti-phase 130 Hz, limit above 150 Hz held to 150", 130.0, 400.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto signal = test::makeStereoSine (rate, 2.0, 40.0, 0.3f, 0.3f, 0.0);
        // The mono 40 Hz sine at 0.3 sits low in every watched range. The louder anti-phase sine
        // at 0.5 falls inside or outside the range depending on its frequency and the limit.
        add (signal, test::makeStereoSine (rate, 2.0, c.antiPhaseHz, 0.5f, 0.5f, 180.0));

        Analyser analyser;
        analyser.prepare (rate);
        // The limit is set after prepare and before any frame is processed.
        analyser.setMonoWarningLimit (c.limitHz);
        feed (analyser, signal);
        EXPECT_EQ (analyser.monoWarning(), c.warns);
    }
}

TEST (StereoSpectrumAnalyser, SilenceReportsNoSignalAndNoWarning)
{
    // Both averaging modes run the same two passes.
    for (auto averaging : { Analyser::Averaging::running, Analyser::Averaging::wholeFile })
    {
        Analyser analyser (averaging);
        analyser.prepare (48000.0);

        // Before any frame, and after a second of silence.
        for (int pass = 0; pass < 2; ++pass)
        {
            std::vector<Analyser::Figures> figures;
            // Before any frame, displayFigures must still fill entries, each flagged as having no
            // signal.
            analyser.displayFigures (figures);

            for (const auto& f : figures)
                ASSERT_FALSE (f.signal);

            // No signal anywhere also means no mono warning.
            EXPECT_FALSE (analyser.monoWarning());
            // A second of zeros at 48 kHz; the second pass checks the figures after it.
            juce::AudioBuffer<float> silence (2, 48000);
            silence.clear();
            feed (analyser, silence);
        }
    }
}
