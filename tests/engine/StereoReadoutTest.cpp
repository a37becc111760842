/*
 * Builds stereo test signals as functions of time, feeds them through StereoReadout::process in
 * blocks and checks the figures that read() returns. Each readout is prepared with a sample rate
 * before any feed. feed returns the frame where it stopped, so the next feed carries on the same
 * waveform without a phase jump. The cases check correlation, balance and width against values
 * worked out from the amplitudes. They also check the 400 ms window at several rates and block
 * sizes, the sound flag for silence and NaN input, and the processor's own readout.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "engine/feed/StereoReadout.h"
#include "helpers/AudioHelpers.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    constexpr float inf = std::numeric_limits<float>::infinity();

    using Signal = std::function<std::pair<float, float> (double seconds)>;

    float sineAt (double seconds, double frequency, float amplitude)
    {
        return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * seconds);
    }

    // Feeds `seconds` of the signal in blocks of blockSize, starting at frame `start`.
    juce::int64 feed (StereoReadout& readout, double rate, const Signal& signal, double seconds, int blockSize,
                      juce::int64 start = 0)
    {
        // Frames are rounded from seconds, so 0.3 s at 22050 Hz is 6615 frames. The last block
        // carries whatever is left and may be shorter than blockSize; only its first n entries are
        // filled and passed on.
        const auto frames = (juce::int64) std::llround (seconds * rate);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

        for (juce::int64 done = 0; done < frames;)
        {
            const auto n = (int) juce::jmin ((juce::int64) blockSize, frames - done);

            // Each sample is taken at its absolute frame index, start + done + i, so a signal
            // resumes exactly where the previous feed left it.
            for (int i = 0; i < n; ++i)
                std::tie (left[(size_t) i], right[(size_t) i]) = signal ((double) (start + done + i) / rate);

            readout.process (left.data(), right.data(), n);
            done += n;
        }

        return start + frames;
    }

    Signal mono (float amplitude)
    {
        // The same sine on both channels, so the side is zero throughout.
        return [=] (double t) { auto x = sineAt (t, 440.0, amplitude); return std::pair { x, x }; };
    }
    Signal inverted (float amplitude)
    {
        // Right is the negated left, so the mid is zero throughout.
        return [=] (double t) { auto x = sineAt (t, 440.0, amplitude); return std::pair { x, -x }; };
    }
    Signal silence()
    {
        return [] (double) { return std::pair { 0.0f, 0.0f }; };
    }

    Signal midSide (float mid, float side)
    {
        return [=] (double t) { return test::midSidePairAt (t, mid, side); };
    }

    Signal leftRight (float left, float right)
    {
        // Both channels carry one 200 Hz sine scaled by their own gain, so they stay in phase and
        // only their levels differ.
        return [=] (double t) { auto x = sineAt (t, 200.0, 1.0f); return std::pair { left * x, right * x }; };
    }

    void expectFigure (float actual, float expected, float tolerance, const char* what)
    {
        // Infinite expectations are compared exactly. EXPECT_NEAR would subtract two infinities,
        // get NaN, and fail under any tolerance.
        if (std::isinf (expected))
            EXPECT_EQ (actual, expected) << what;
        else
            EXPECT_NEAR (actual, expected, tolerance) << what;
    }
}

TEST (StereoReadout, FiguresOfKnownImages)
{
    struct Case
    {
        const char* name;
        Signal signal;
        float correlation, balanceDb, widthDb;
        bool warns;
    };

    // Leaning left: 0.5 over 0.25 gives 20·log10(2) = 6.0206 dB of balance. Mid 0.375 and side
    // 0.125 give a width of 20·log10(1/3) = -9.5424 dB. The mid/side cases read (M² - S²) / (M² +
    // S²): 0.4 and 0.2 give 0.12 / 0.2 = 0.6, swapped they give -0.6, and 0.3 with 0.32 gives
    // -0.0645. One silent channel makes mid equal side, so width is 0 dB and correlation 0.
    const Case cases[] {
        { "mono", mono (0.5f), 1.0f, 0.0f, -inf, false },
        { "polarity inverted", inverted (0.5f), -1.0f, 0.0f, inf, true },
        { "left only", leftRight (0.5f, 0.0f), 0.0f, inf, 0.0f, false },
        { "right only", leftRight (0.0f, 0.5f), 0.0f, -inf, 0.0f, false },
        { "leaning left by 6 dB", leftRight (0.5f, 0.25f), 1.0f, 6.0206f, -9.5424f, false },
        { "side at half the mid", midSide (0.4f, 0.2f), 0.6f, 0.0f, -6.0206f, false },
        { "side twice the mid", midSide (0.2f, 0.4f), -0.6f, 0.0f, 6.0206f, true },
        { "side a little above mid", midSide (0.3f, 0.32f), -0.0645f, 0.0f, 0.5606f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StereoReadout readout;
        readout.prepare (48000.0);
        // Two seconds at 48 kHz is 96000 frames, many 400 ms windows, so the smoothed correlation
        // and the last window's correlation are held to the same value.
        feed (readout, 48000.0, c.signal, 2.0, 512);

        const auto figures = readout.read();
        ASSERT_TRUE (figures.sound);
        expectFigure (figures.correlation, c.correlation, 0.002f, "correlation");
        expectFigure (figures.windowCorrelation, c.correlation, 0.002f, "window correlation");
        expectFigure (figures.balanceDb, c.balanceDb, 0.01f, "balance");
        expectFigure (figures.widthDb, c.widthDb, 0.01f, "width");
        // The warning is expected for -1 and -0.6 but not for -0.0645, so a correlation just below
        // zero is not enough to warn.
        EXPECT_EQ (figures.warns(), c.warns);
    }
}

TEST (StereoReadout, WindowIsFourHundredMillisecondsAtEveryRateAndBlockSize)
{
    // After a sound stops, the window is silent once it holds nothing else: 400 ms later, to
    // one 100 ms step. The first step's end after 300 ms still holds sound.
    for (auto rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        for (auto blockSize : { 1, 64, 441, 512, 4096, 65536 })
        {
            if (blockSize == 1 && rate > 48000.0)
                continue; // slow, and says nothing the larger blocks do not

            SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
            StereoReadout readout;
            readout.prepare (rate);
            // A step is a tenth of a second rounded to whole frames, e.g. 4410 at 44100 Hz and
            // 2205 at 22050 Hz.
            EXPECT_EQ (readout.getStepFrames(), (int) std::lround (rate / 10.0));

            // A full second of quiet sound fills the window before the silence starts.
            auto at = feed (readout, rate, midSide (0.01f, 0.005f), 1.0, blockSize);
            ASSERT_TRUE (readout.read().sound);

            at = feed (readout, rate, silence(), 0.3, blockSize, at);
            EXPECT_TRUE (readout.read().sound) << "300 ms of silence: the window still holds sound";

            feed (readout, rate, silence(), 0.1, blockSize, at);
            EXPECT_FALSE (readout.read().sound) << "400 ms of silence";
        }
}

TEST (StereoReadout, WarningFollowsTheLastWindowWhileTheShownFigureIsSmoothed)
{
    // Mono, then one channel inverted from a step boundary on: the window's correlation goes
    // 0.5, 0, -0.5 over the next three steps; the warning comes with the third, at 300 ms.
    StereoReadout readout;
    readout.prepare (48000.0);
    auto at = feed (readout, 48000.0, mono (0.5f), 1.0, 480);

    // With 480-frame blocks, the mono second ends exactly on a 4800-frame step boundary. After k
    // inverted steps, the four-step window holds 4 - k mono and k inverted steps, giving a
    // correlation of (4 - 2k) / 4.
    const float expected[] { 0.5f, 0.0f, -0.5f, -1.0f };

    for (int step = 0; step < 4; ++step)
    {
        at = feed (readout, 48000.0, inverted (0.5f), 0.1, 480, at);
        const auto figures = readout.read();
        EXPECT_NEAR (figures.windowCorrelation, expected[step], 0.01f) << step;
        // The warning starts with the first window below zero, at -0.5, although the smoothed
        // correlation is still higher.
        EXPECT_EQ (figures.warns(), step >= 2) << step;

        // A window with no mid at all is shown as it is at once; mixed ones are smoothed.
        if (step < 3)
            EXPECT_GT (figures.correlation, figures.windowCorrelation + 0.05f) << "smoothed figures lag the window";
        else
            EXPECT_EQ (figures.widthDb, inf);
    }

    // Two more seconds of inversion let the smoothed correlation settle at -1.
    feed (readout, 48000.0, inverted (0.5f), 2.0, 480, at);
    EXPECT_NEAR (readout.read().correlation, -1.0f, 0.005f);
}

TEST (StereoReadout, AQuietPassageAfterALoudOneShowsItsOwnImageSoon)
{
    // The smoothing weighs each window by its image, not its level: 40 dB quieter and mono
    // after a loud inverted passage, the figures are mono within 2.5 s.
    StereoReadout readout;
    readout.prepare (48000.0);
    auto at = feed (readout, 48000.0, inverted (0.9f), 1.0, 512);
    // 0.009 is 40 dB under 0.9, since 20·log10(0.01) = -40.
    feed (readout, 48000.0, mono (0.009f), 2.5, 512, at);

    const auto figures = readout.read();
    ASSERT_TRUE (figures.sound);
    EXPECT_GT (figures.correlation, 0.99f);
    EXPECT_FALSE (figures.warns());
}

TEST (StereoReadout, SilenceIsReportedAsSilenceAndNonFiniteSamplesPassOver)
{
    StereoReadout readout;
    readout.prepare (48000.0);
    EXPECT_FALSE (readout.read().sound) << "nothing measured yet";

    // Below -60 dBFS mean square on both sides counts as silence.
    feed (readout, 48000.0, mono (0.0009f), 1.0, 512);
    // A 0.0009 sine has a mean square of 0.0009² / 2 ≈ 4.05e-7, about -63.9 dB, which stays below
    // the -60 dB line on both channels.
    EXPECT_FALSE (readout.read().sound);

    std::vector<float> broken (512, std::numeric_limits<float>::quiet_NaN());
    // One block of NaN goes to both channels before real sound. The figures read afterwards must
    // still be finite and correct.
    readout.process (broken.data(), broken.data(), (int) broken.size());
    feed (readout, 48000.0, midSide (0.4f, 0.2f), 1.0, 512);

    const auto figures = readout.read();
    ASSERT_TRUE (figures.sound);
    EXPECT_NEAR (figures.correlation, 0.6f, 0.002f);
    EXPECT_TRUE (std::isfinite (figures.balanceDb));

    // After reset the readout reports no sound, even though it has just measured some.
    readout.reset();
    EXPECT_FALSE (readout.read().sound);
}

TEST (StereoReadout, TheProcessorMeasuresItsOutputAndStartsSilentWhenPrepared)
{
    Varnoktemp24AudioProcessor processor;
    test::prepare (processor, 44100.0, 512);
    test::setParameter (processor, "pan", -1.0f); // the right channel ramps to silence

    auto signal = test::makeSine (2, 44100 * 2, 441.0, 44100.0, 0.5f);
    test::processInBlocks (processor, signal, 512);

    const auto figures = processor.scopeFeed.stereoReadout.read();
    ASSERT_TRUE (figures.sound);
    // Full left gives a balance of +inf, as in the left-only case above.
    EXPECT_EQ (figures.balanceDb, inf);
    EXPECT_NEAR (figures.widthDb, 0.0f, 0.01f) << "L alone: S and M are equal";

    // Preparing again at a new rate clears the readout and recomputes the step: 96000 / 10 = 9600
    // frames.
    test::prepare (processor, 96000.0, 512);
    EXPECT_FALSE (processor.scopeFeed.stereoReadout.read().sound);
    EXPECT_EQ (processor.scopeFeed.stereoReadout.getStepFrames(), 9600);
}
