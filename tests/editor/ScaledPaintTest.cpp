#include "EditorFixture.h"

#include "helpers/PictureComparison.h"
#include "helpers/PointerHost.h"

// The editor on a high-density display: painted into a context scaled the way the window's
// peer scales it (the framework's software renderer with a scale transform), it must look like
// the same editor painted at scale 1 and the same number of device pixels, with the status
// line showing. A magnified bitmap anywhere (background, scope, text) would fail this.
namespace
{
    std::vector<ScopeRenderer::Pair> figure()
    {
        std::vector<ScopeRenderer::Pair> pairs;

        for (int i = 0; i < 4096; ++i)
        {
            const auto t = 0.02f * (float) i;
            pairs.push_back ({ 0.8f * std::sin (t), 0.8f * std::sin (1.37f * t + 0.5f) });
        }

        return pairs;
    }

    juce::Image paintAtScale (Varnoktemp24AudioProcessorEditor& e, int scale)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth() * scale, e.getHeight() * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        e.paintEntireComponent (g, false);
        return image;
    }

    juce::Image blank (int side, juce::Colour background)
    {
        juce::Image image (juce::Image::ARGB, side, side, false);
        juce::Graphics (image).fillAll (background);
        return image;
    }

    struct Mode
    {
        const char* name;
        bool lineMode, halo;
    };

    const Mode modes[] { { "trace", true, false }, { "trace with halo", true, true },
                         { "dots", false, false }, { "dots with halo", false, true } };
}

class ScaledPaintTest : public EditorTest
{
protected:
    /** The editor at this logical side, the scope full of the test figure drawn with the given
        thickness, and the pointer resting on the width knob so the status line shows. */
    Varnoktemp24AudioProcessorEditor& open (int side, const Mode& mode, float thickness)
    {
        host.reset();
        setParameter (ParamID::buff, 4096.0f);
        auto& e = openEditor();
        e.setSize (side, side);
        e.lineEllipseButton.setToggleState (mode.lineMode, juce::sendNotification);
        e.glowButton.setToggleState (! mode.halo, juce::sendNotification);
        e.scope.thickness = thickness;

        for (const auto& p : pairs)
            e.scope.pushPoint (p.left, p.right);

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

    const std::vector<ScopeRenderer::Pair> pairs = figure();
    std::unique_ptr<PointerHost> host;
};

TEST_F (ScaledPaintTest, LooksLikeTheEditorPaintedAtScaleOneWithAsManyPixels)
{
    for (auto scale : { 2, 3 })
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (juce::String (mode.name) + ", scale " + juce::String (scale));
            const auto side = 400;

            // Line widths and dot sizes are logical pixels, so the larger editor draws them
            // that many times wider to put the same figure on the same device pixels.
            auto& large = open (side * scale, mode, 1.5f * (float) scale);
            ASSERT_FALSE (large.statusHints.empty());
            paintAtScale (large, 1);
            const auto reference = paintAtScale (large, 1);
            const auto background = large.palette.backgroundColour;

            auto& scaled = open (side, mode, 1.5f);
            ASSERT_FALSE (scaled.statusHints.empty());
            paintAtScale (scaled, scale);   // the second picture comes from the caches the first filled
            const auto picture = paintAtScale (scaled, scale);

            ASSERT_EQ (picture.getBounds(), reference.getBounds());
            const auto result = PictureComparison::compare (reference, picture, blank (side * scale, background));
            EXPECT_TRUE (result.passes()) << result.describe();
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
        const auto direct = [&e] (int s)
        {
            juce::Image image (juce::Image::ARGB, 400 * s, 400 * s, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) s));
            g.fillAll (e.palette.backgroundColour);
            g.setColour (e.palette.titleColour);
            g.drawImage (e.titleImage, { 0.0f, 0.0f, 400.0f, 400.0f }, juce::RectanglePlacement::xLeft, true);

            for (auto* child : e.getChildren())
                if (child->isVisible())
                {
                    const juce::Graphics::ScopedSaveState saved (g);
                    g.setOrigin (child->getPosition());
                    g.reduceClipRegion (child->getLocalBounds());
                    child->paintEntireComponent (g, false);
                }

            return image;
        };

        const auto first = paintAtScale (e, scale);
        const auto blankPicture = blank (400 * scale, e.palette.backgroundColour);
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
                                                       blank (400 * otherScale, e.palette.backgroundColour));
        EXPECT_FALSE (stale.passes()) << "the overlay still shows after the scale changed: " << stale.describe();
    }
}
