#include "EditorPictures.h"

#include "helpers/PictureComparison.h"
#include "helpers/PointerHost.h"

// The editor on a high-density display: painted into a context scaled the way the window's
// peer scales it (the framework's software renderer with a scale transform), it must look like
// the same editor painted at scale 1 with as many device pixels, with the status line showing.
// The controls are laid out in whole logical pixels, so at 400 x 2 some sit a device pixel away
// from where the 800-pixel layout puts them: the comparison rule applies where no control lies
// (the title band, the scope's free middle, the status line), and everywhere the picture must be
// as sharp as the one drawn at scale 1. A magnified bitmap (background, scope, text or a
// control) fails both.
namespace
{
    using namespace EditorPictures;

    // The share of the scale-1 picture's gradient energy a sharp scaled picture keeps at least.
    constexpr double minimumSharpness = 0.8;
}

class ScaledPaintTest : public EditorFigureTest
{
protected:
    /** The editor at this logical side, the scope full of the test figure drawn with the given
        thickness, and the pointer resting on the width knob so the status line shows. */
    Varnoktemp24AudioProcessorEditor& open (int side, const Mode& mode, float thickness)
    {
        host.reset();
        auto& e = openWithFigure (side, mode);
        e.scope.thickness = thickness;
        host = std::make_unique<PointerHost> (e);
        host->movePointerTo (e.widthSlider);
        e.refreshFromProcessor();
        return e;
    }

    void TearDown() override
    {
        host.reset();
        EditorTest::TearDown();
    }

    std::unique_ptr<PointerHost> host;
};

TEST_F (ScaledPaintTest, LooksLikeTheEditorPaintedAtScaleOneWithAsManyPixels)
{
    // In a 400-pixel editor: the title between the logo and the hide toggle, the scope's middle
    // between the filter and delay knobs, and the middle of the status line.
    const juce::Rectangle<int> title { 75, 0, 270, 46 }, scopeMiddle { 150, 160, 100, 130 }, status { 144, 302, 112, 30 };
    constexpr auto side = 400;

    for (auto scale : { 2, 3 })
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (juce::String (mode.name) + ", scale " + juce::String (scale));

            // Line widths and dot sizes are logical pixels, so the larger editor draws them
            // that many times wider to put the same figure on the same device pixels.
            auto& large = open (side * scale, mode, 1.5f * (float) scale);
            ASSERT_FALSE (large.statusHints.empty());
            paintAtScale (large, 1);
            const auto reference = paintAtScale (large, 1);
            const auto background = large.palette.backgroundColour;

            auto& scaled = open (side, mode, 1.5f);
            ASSERT_FALSE (scaled.statusHints.empty());
            paintAtScale (scaled, scale); // the second picture comes from the caches the first filled
            const auto picture = paintAtScale (scaled, scale);
            const auto magnified = paintAtScale (scaled, 1).rescaled (side * scale, side * scale);
            ASSERT_EQ (picture.getBounds(), reference.getBounds());

            // The status font is a whole number of logical pixels: 400 / 26 = 15, times 3 is
            // 45, where 1200 / 26 gives 46; at scale 2 both are 30. The halo pulses with the
            // clock, which moves between the two paints (ScopeRendererComparisonTest holds it
            // still). Sharpness is checked everywhere below.
            std::vector<juce::Rectangle<int>> regions { title };

            if (scale == 2)
                regions.push_back (status);

            if (! mode.halo)
                regions.push_back (scopeMiddle);

            for (auto region : regions)
            {
                const auto area = region * scale;
                SCOPED_TRACE ("region " + area.toString());
                const auto result = PictureComparison::compare (reference.getClippedImage (area), picture.getClippedImage (area),
                                                                blank (area.getWidth(), area.getHeight(), background));
                EXPECT_TRUE (result.passes()) << result.describe();
                EXPECT_GT (result.drawnPixels, area.getWidth() * area.getHeight() / 50);
            }

            for (auto region : { reference.getBounds() / scale, status })
            {
                const auto area = region * scale;
                SCOPED_TRACE ("sharpness in " + area.toString());
                const auto wanted = PictureComparison::gradientEnergy (reference, area);
                const auto sharpness = PictureComparison::gradientEnergy (picture, area) / wanted;
                const auto magnifiedSharpness = PictureComparison::gradientEnergy (magnified, area) / wanted;
                EXPECT_GT (sharpness, minimumSharpness);
                EXPECT_LT (sharpness, 1.0 / minimumSharpness);
                EXPECT_LT (magnifiedSharpness, minimumSharpness) << "the check cannot tell a magnified picture";
            }
        }
}

TEST_F (ScaledPaintTest, BackgroundIsCachedInDevicePixelsAndDrawnFromTheCache)
{
    for (auto scale : { 2, 3 })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        auto& e = open (400, modes[0], 1.0f);
        e.scope.setVisible (false);
        host->movePointerAway();
        e.refreshFromProcessor();

        // The overlay drawn directly into the scaled context: what a sharp background looks like.
        const auto direct = [&e] (int s) {
            juce::Image image (juce::Image::ARGB, 400 * s, 400 * s, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) s));
            g.fillAll (e.palette.backgroundColour);
            g.setColour (e.palette.titleColour);
            g.drawImage (e.titleImage, { 0.0f, 0.0f, 400.0f, 400.0f }, juce::RectanglePlacement::xLeft, true);
            paintChildrenDirectly (g, e);
            return image;
        };

        // The meters colour their bars by the height of the previous paint: one paint first.
        paintAtScale (e, scale);
        const auto first = paintAtScale (e, scale);
        const auto blankPicture = blank (400 * scale, 400 * scale, e.palette.backgroundColour);
        const auto result = PictureComparison::compare (direct (scale), first, blankPicture);
        EXPECT_TRUE (result.passes()) << result.describe();

        // Used there, not redrawn: with the overlay image gone from the editor, the next paint
        // at the same size, scale and colours still shows it.
        const auto overlay = e.titleImage;
        e.titleImage = juce::Image (juce::Image::ARGB, 8, 8, true);
        const auto second = paintAtScale (e, scale);
        const auto again = PictureComparison::compare (first, second, blankPicture);
        EXPECT_TRUE (again.passes()) << again.describe();
        EXPECT_EQ (again.differingPixels, 0);

        // A different scale is a different cache: drawn afresh, so without the overlay.
        const auto otherScale = scale == 2 ? 3 : 2;
        const auto redrawn = paintAtScale (e, otherScale);
        e.titleImage = overlay;
        const auto stale = PictureComparison::compare (direct (otherScale), redrawn,
                                                       blank (400 * otherScale, 400 * otherScale, e.palette.backgroundColour));
        EXPECT_FALSE (stale.passes()) << "the overlay still shows after the scale changed: " << stale.describe();
    }
}
