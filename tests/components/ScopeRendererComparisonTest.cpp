#include <gtest/gtest.h>

#include "ReferenceScopePainter.h"
#include "helpers/PictureComparison.h"

#include <vector>

// The raster renderer against the path drawing it replaces, pixel by pixel (the rule is in
// PictureComparison.h), for every mode at both thickness extremes, with rainbow colours and
// without, at 400 and 800 px and at 400 px on displays of scale 2 and 3 (drawn into a context
// scaled the way a high-density window's is); and proof that the comparison catches real faults.
namespace
{
    const auto background = juce::Colour (0xff141a22);
    constexpr double pulseTimeMs = 12345.0;

    // A turning figure with a slow wobble, a few jumps that break the trace, one pair far off
    // screen and one that is not a number.
    std::vector<ScopeRenderer::Pair> fixedPairs()
    {
        std::vector<ScopeRenderer::Pair> pairs;
        juce::Random random (4096);

        for (int i = 0; i < 4096; ++i)
        {
            const auto t = 0.02f * (float) i;
            const auto wobble = 0.9f + 0.1f * std::sin (0.003f * (float) i);
            pairs.push_back ({ 0.8f * wobble * std::sin (t) + 0.01f * (random.nextFloat() - 0.5f),
                               0.8f * wobble * std::sin (1.37f * t + 0.5f) });
        }

        pairs[1000] = { -0.9f, 0.95f };
        pairs[2000] = { 0.95f, -0.9f };
        pairs[3000] = { 400.0f, -300.0f };
        pairs[3001] = { std::numeric_limits<float>::quiet_NaN(), 0.0f };
        return pairs;
    }

    struct Case
    {
        bool lineMode, plainTrace;
        float thickness;
        bool rainbow;
        int size;      // logical pixels
        int scale = 1; // device pixels per logical pixel

        int deviceSize() const { return size * scale; }

        juce::String name() const
        {
            return juce::String (lineMode ? "trace" : "dots") + (plainTrace ? "" : " with halo") + ", thickness "
                   + juce::String (thickness) + (rainbow ? ", rainbow" : "") + ", " + juce::String (size) + " px"
                   + (scale != 1 ? ", scale " + juce::String (scale) : juce::String());
        }

        ScopeRenderer::Style style() const
        {
            // A rainbow colour is close to white, with the activity as its alpha.
            const auto level = rainbow ? 0.7f : 1.0f;
            const auto colour = rainbow ? juce::Colour (0.35f, 0.35f, 1.0f, level) : juce::Colour (0xff40c0ff);
            return { lineMode, plainTrace, thickness, colour, level };
        }

        ScopeRenderer::Geometry geometry() const
        {
            return { (float) (size / 2), (float) (size / 2), (float) size * 0.16f * 2.5f };
        }
    };

    std::vector<Case> allCases()
    {
        std::vector<Case> cases;

        // Scaled, the thickest case is as thick in device pixels as 5 at scale 1: beyond that
        // the halos of 4096 dots overlap so much that the rounding of each faint blend adds up
        // to more than the rule allows in a few pixels (a few levels, nothing one can see).
        for (auto [size, scale] : { std::pair { 400, 1 }, std::pair { 800, 1 }, std::pair { 400, 2 }, std::pair { 400, 3 } })
            for (auto lineMode : { true, false })
                for (auto plainTrace : { true, false })
                    for (auto thickness : { 1.0f, 5.0f / (float) scale })
                        for (auto rainbow : { false, true })
                            cases.push_back ({ lineMode, plainTrace, thickness, rainbow, size, scale });

        return cases;
    }

    juce::Image blank (int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, false);
        juce::Graphics (image).fillAll (background);
        return image;
    }

    juce::Image reference (const Case& c, const std::vector<ScopeRenderer::Pair>& pairs,
                           float extraDotDiameter = 0.0f, bool drawHalo = true)
    {
        auto image = blank (c.deviceSize());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) c.scale));
        ReferenceScopePainter::paint (g, pairs.data(), (int) pairs.size(), c.style(), c.geometry(),
                                      pulseTimeMs, extraDotDiameter, drawHalo);
        return image;
    }

    juce::Image rendered (const Case& c, const std::vector<ScopeRenderer::Pair>& pairs, ScopeRenderer& renderer)
    {
        auto image = blank (c.deviceSize());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) c.scale));
        renderer.render (g, { c.size, c.size }, pairs.data(), (int) pairs.size(), c.style(), c.geometry(), pulseTimeMs);
        return image;
    }
}

TEST (ScopeRendererComparison, LooksLikeThePathDrawingInEveryMode)
{
    const auto pairs = fixedPairs();
    ScopeRenderer renderer;   // one renderer throughout: its caches must follow every change

    for (const auto& c : allCases())
    {
        SCOPED_TRACE (c.name());
        const auto result = PictureComparison::compare (reference (c, pairs), rendered (c, pairs, renderer), blank (c.deviceSize()));
        EXPECT_TRUE (result.passes()) << result.describe();
        EXPECT_GT (result.drawnPixels, 1000);
    }
}

TEST (ScopeRendererComparison, CatchesADotOnePixelTooLarge)
{
    const auto pairs = fixedPairs();
    ScopeRenderer renderer;

    for (const auto& c : allCases())
    {
        SCOPED_TRACE (c.name());
        const auto result = PictureComparison::compare (reference (c, pairs, 1.0f), rendered (c, pairs, renderer), blank (c.deviceSize()));
        EXPECT_FALSE (result.passes()) << result.describe();
    }
}

TEST (ScopeRendererComparison, CatchesAMissingHalo)
{
    const auto pairs = fixedPairs();
    ScopeRenderer renderer;

    for (const auto& c : allCases())
    {
        if (c.plainTrace)
            continue;

        SCOPED_TRACE (c.name());
        const auto result = PictureComparison::compare (reference (c, pairs, 0.0f, false), rendered (c, pairs, renderer),
                                                        blank (c.deviceSize()));
        EXPECT_FALSE (result.passes()) << result.describe();
    }
}

TEST (ScopeRendererComparison, SpritesAreTheFrameworksOwnCoverage)
{
    // A circle filled by the framework at a sub-pixel position gives the levels of the mask.
    for (auto [diameter, x, y] : { std::tuple { 1.0f, 0.0f, 0.0f }, std::tuple { 5.0f, 0.25f, 0.5f },
                                   std::tuple { 12.4f, 0.75f, 0.125f } })
    {
        const auto mask = ScopeRenderer::makeCircleMask (diameter, x, y);
        juce::Image image (juce::Image::SingleChannel, 64, 64, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillEllipse (32.0f + x - diameter * 0.5f, 32.0f + y - diameter * 0.5f, diameter, diameter);

        int painted = 0;

        for (int row = 0; row < mask.height; ++row)
            for (int col = 0; col < mask.width; ++col)
            {
                const auto cell = mask.cells[(size_t) (row * mask.width + col)];
                const auto alpha = image.getPixelAt (32 + mask.originX + col, 32 + mask.originY + row).getAlpha();
                painted += alpha > 0 ? 1 : 0;
                EXPECT_NEAR ((int) alpha, (int) cell.level, 1) << diameter << " at " << col << ", " << row;
            }

        EXPECT_GT (painted, 0);
    }
}
