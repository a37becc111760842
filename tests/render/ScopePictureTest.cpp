#include <gtest/gtest.h>

#include "RenderTestUtils.h"

#include "editor/ColourSchemes.h"

namespace
{
    juce::Colour defaultBackground()
    {
        auto palette = ColourSchemes::startPalette();
        ColourSchemes::fillPalette (palette, 1, 0.0);
        return palette.backgroundColour;
    }

    // Pixels in the central tenth of the picture that differ from the background.
    int paintedNearCentre (const juce::Image& image, juce::Colour background)
    {
        const auto w = image.getWidth(), h = image.getHeight();
        int painted = 0;

        for (int y = h * 9 / 20; y < h * 11 / 20; ++y)
            for (int x = w * 9 / 20; x < w * 11 / 20; ++x)
                if (image.getPixelAt (x, y).getARGB() != background.getARGB())
                    ++painted;

        return painted;
    }

    void expectScopePicture (const juce::File& png, int size)
    {
        ASSERT_TRUE (png.existsAsFile());
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), size);
        EXPECT_EQ (image.getHeight(), size);

        const auto background = defaultBackground();
        EXPECT_GT (paintedNearCentre (image, background), 0);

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
    EXPECT_GT (decoded.samples.getNumSamples(), (int) decoded.sampleRate);   // seconds of it
    EXPECT_GT (rms (decoded.samples, 0), 0.001f);
    EXPECT_GT (rms (decoded.samples, 1), 0.001f);
    expectScopePicture (png, 800);

    // The picture is optional.
    const auto plain = scratch.file ("plain.wav");
    const auto second = runRenderTool ({ "--demo", plain.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (plain.existsAsFile());
}
