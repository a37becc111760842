/*
 * Checks the PNG that the render tool writes with --scope: each test feeds it audio through
 * runRenderTool, loads the picture and compares its pixels with colours from the palette built
 * here. One test checks picture sizes, a painted centre and background corners. Others check that
 * silence leaves only background, that --demo writes audio and a picture without an input file,
 * and that a figure sweeping a disc neither reaches full trace strength over its area nor changes
 * much between one and six seconds of input. measureExposure and paintedNearCentre are the pixel
 * counts these expectations rest on.
 */
#include <gtest/gtest.h>

#include "RenderTestUtils.h"

#include "editor/ColourSchemes.h"

#include <cmath>

namespace
{
    ColourSchemes::Palette defaultPalette()
    {
        // Every expected colour comes from this palette, so a pixel only matches when the tool
        // paints with the same palette settings.
        auto palette = ColourSchemes::startPalette();
        ColourSchemes::fillPalette (palette, 1, 0.0);
        return palette;
    }

    // Builds a fresh palette on each call; the silence test therefore takes its ARGB once, before
    // its loop.
    juce::Colour defaultBackground() { return defaultPalette().backgroundColour; }

    // Pixels drawn on at all, and those drawn at (nearly) the trace's full strength.
    struct Exposure
    {
        int painted = 0, full = 0;
    };

    Exposure measureExposure (const juce::Image& image)
    {
        const auto palette = defaultPalette();
        // Sum of the absolute red, green and blue differences, with alpha left out; each term is
        // at most 255, so the sum lies in 0..765.
        const auto distance = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        // The trace-to-background distance sets the scale for full strength: with a span of 300, a
        // pixel counts as full only when it lies under 30 from the trace, since its distance times
        // ten must stay below the span.
        const auto span = distance (palette.traceColour, palette.backgroundColour);
        Exposure exposure;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // An exact ARGB comparison with the background, alpha included, so even the
                // faintest mark counts as painted.
                if (pixel.getARGB() != palette.backgroundColour.getARGB())
                    ++exposure.painted;

                if (distance (pixel, palette.traceColour) * 10 < span)
                    ++exposure.full;
            }
        }

        return exposure;
    }

    // Two sines whose phase difference turns once a second: the figure opens from a line into a
    // circle and closes into the other diagonal, sweeping over a disc.
    juce::AudioBuffer<float> makeTurningFigure (double sampleRate, double seconds)
    {
        // Rounded sample count: at 48000 Hz, 6.0 seconds gives 288000 samples per channel.
        const auto length = (int) std::lround (sampleRate * seconds);
        juce::AudioBuffer<float> buffer (2, length);

        for (int i = 0; i < length; ++i)
        {
            // Left is a 200 Hz sine and right the same sine run ahead by an extra 2π·t, so at t =
            // 0 both channels are equal and at t = 0.25 s they are a quarter turn apart.
            const auto t = (double) i / sampleRate;
            const auto phase = juce::MathConstants<double>::twoPi * 200.0 * t;
            buffer.setSample (0, i, 0.9f * (float) std::sin (phase));
            buffer.setSample (1, i, 0.9f * (float) std::sin (phase + juce::MathConstants<double>::twoPi * t));
        }

        return buffer;
    }

    juce::Image renderScope (const ScratchFolder& scratch, const juce::AudioBuffer<float>& audio, const juce::String& name)
    {
        const auto in = scratch.file (name + ".wav");
        const auto png = scratch.file (name + ".png");

        // On a failed write the empty image comes back, and callers catch it through isValid.
        if (! writeAudioFile (in, audio, 48000.0, 24))
            return {};

        const auto run = runRenderTool ({ in.getFullPathName(), scratch.file (name + "-out.wav").getFullPathName(),
                                          "--scope", png.getFullPathName() });
        // EXPECT rather than ASSERT because googletest's ASSERT macros only work in functions
        // returning void; after a failed run the PNG is still loaded, and a missing file gives an
        // invalid image.
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return juce::ImageFileFormat::loadFrom (png);
    }

    // Pixels in the central tenth of the picture that differ from the background.
    int paintedNearCentre (const juce::Image& image, juce::Colour background)
    {
        const auto w = image.getWidth(), h = image.getHeight();
        int painted = 0;

        // Spans 9/20 to 11/20 of each side with integer division: at 800 pixels that is 360..439,
        // an 80 by 80 square; at 16 it is 7..7, a single pixel.
        for (int y = h * 9 / 20; y < h * 11 / 20; ++y)
            for (int x = w * 9 / 20; x < w * 11 / 20; ++x)
                if (image.getPixelAt (x, y).getARGB() != background.getARGB())
                    ++painted;

        return painted;
    }

    void expectScopePicture (const juce::File& png, int size)
    {
        // These ASSERTs return only from this helper, so the calling test reports the failure and
        // moves on to its next case.
        ASSERT_TRUE (png.existsAsFile());
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), size);
        EXPECT_EQ (image.getHeight(), size);

        const auto background = defaultBackground();
        EXPECT_GT (paintedNearCentre (image, background), 0);

        // The figure must stay clear of all four corners, so each must still be background.
        for (const auto& corner : { juce::Point<int> { 0, 0 }, { size - 1, 0 }, { 0, size - 1 }, { size - 1, size - 1 } })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getARGB(), background.getARGB())
                << corner.x << ", " << corner.y;
    }
}

TEST (ScopePicture, SizesAreHonouredAndTheFigureSitsInTheCentre)
{
    ScratchFolder scratch;
    const auto in = scratch.file ("in.wav");
    ASSERT_TRUE (writeAudioFile (in, makeStereoSines (48000.0, 0.5), 48000.0, 24));

    struct Case { juce::StringArray extra; int size; };
    // Each case adds its options to the same command and expects a square picture of the given
    // side; 800 is the side when no --size is given.
    const Case cases[] {
        { {},                            800 },
        { { "--size", "200" },           200 },
        { { "--size", "16" },            16 },
        { { "--block", "100" },          800 },   // the ring does not follow the block size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extra.joinIntoString (" ").toStdString());
        const auto png = scratch.file ("scope.png");
        // All cases write to the same path, so the old picture is removed first; otherwise a run
        // that writes nothing would still pass the existsAsFile check.
        png.deleteFile();

        juce::StringArray args { in.getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                 "--scope", png.getFullPathName() };
        args.addArray (c.extra);
        const auto run = runRenderTool (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectScopePicture (png, c.size);
    }
}

TEST (ScopePicture, SilenceLeavesOnlyTheBackgroundOutsideTheCentre)
{
    ScratchFolder scratch;
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    // One second of stereo zeros at 48 kHz, written as 16-bit samples.
    ASSERT_TRUE (writeAudioFile (scratch.file ("in.wav"), silence, 48000.0, 16));

    const auto png = scratch.file ("scope.png");
    const auto run = runRenderTool ({ scratch.file ("in.wav").getFullPathName(),
                                      scratch.file ("out.wav").getFullPathName(),
                                      "--scope", png.getFullPathName(), "--size", "100" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Silence fades the scope out, so the picture is background everywhere.
    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    const auto background = defaultBackground().getARGB();

    // Samples a grid of every seventh pixel, 0 to 98 on each axis, 225 pixels in all; the bound of
    // 100 matches the --size given above.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7)
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), background) << x << ", " << y;
}

TEST (ScopePicture, DemoRendersTheBuiltInClipWithoutAnInput)
{
    ScratchFolder scratch;
    const auto wav = scratch.file ("demo.wav");
    const auto png = scratch.file ("demo.png");

    const auto run = runRenderTool ({ "--demo", wav.getFullPathName(), "--scope", png.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    DecodedAudio decoded;
    ASSERT_TRUE (readAudioFile (wav, decoded));
    EXPECT_EQ (decoded.samples.getNumChannels(), 2);
    // More samples than the sample rate means more than one second of audio.
    EXPECT_GT (decoded.samples.getNumSamples(), (int) decoded.sampleRate);   // seconds of it
    EXPECT_GT (rms (decoded.samples, 0), 0.001f);
    EXPECT_GT (rms (decoded.samples, 1), 0.001f);
    expectScopePicture (png, 800);

    // The clip's figures show, and only the lines it draws most of the time come out at full
    // strength, never the area its figures cover.
    const auto exposure = measureExposure (juce::ImageFileFormat::loadFrom (png));
    // 800 * 800 / 50 = 12800, so at least one fiftieth of the picture must differ from the
    // background.
    EXPECT_GT (exposure.painted, 800 * 800 / 50);
    // Full-strength pixels must stay under a fiftieth of the painted ones: with 20000 painted,
    // fewer than 400.
    EXPECT_LT (exposure.full, exposure.painted / 50) << exposure.full << " of " << exposure.painted;

    // The picture is optional.
    const auto plain = scratch.file ("plain.wav");
    const auto second = runRenderTool ({ "--demo", plain.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    // Without --scope the tool still succeeds and writes the audio.
    EXPECT_TRUE (plain.existsAsFile());
}

TEST (ScopePicture, AFigureThatSweepsAnAreaLeavesItBelowFullStrengthWhateverTheLength)
{
    ScratchFolder scratch;
    // Both pictures take the default size, so their pixels line up one to one in the comparison
    // below.
    const auto shortImage = renderScope (scratch, makeTurningFigure (48000.0, 1.0), "one-second");
    const auto longImage = renderScope (scratch, makeTurningFigure (48000.0, 6.0), "six-seconds");
    ASSERT_TRUE (shortImage.isValid() && longImage.isValid());

    // Drawing every ring at full strength turns the whole disc into one solid colour.
    const auto exposure = measureExposure (longImage);
    // The swept disc must cover more than 10000 pixels.
    EXPECT_GT (exposure.painted, 10000);
    EXPECT_LT (exposure.full, exposure.painted / 50) << exposure.full << " of " << exposure.painted;

    // Six turns of the figure weigh what one does: the picture hardly changes.
    double difference = 0.0;

    for (int y = 0; y < longImage.getHeight(); ++y)
        for (int x = 0; x < longImage.getWidth(); ++x)
            difference += std::abs (longImage.getPixelAt (x, y).getBrightness() - shortImage.getPixelAt (x, y).getBrightness());

    // The brightness difference summed over every pixel is averaged over the long picture's
    // painted pixels: with 20000 painted, the total must stay below 600.
    EXPECT_LT (difference / exposure.painted, 0.03);
}
