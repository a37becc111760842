#include "EditorFixture.h"

#include "components/ReferenceScopePainter.h"
#include "helpers/PictureComparison.h"

#include <CalvetraBinary.h>

// The whole window, with its cached layers and the raster scope, against the same window drawn
// the plain way: background and title overlay drawn directly, the scope's figure stroked and
// filled as paths, every control painted afresh. The rule is in PictureComparison.h.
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

    juce::Image blankOf (Varnoktemp24AudioProcessorEditor& e)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), false);
        juce::Graphics (image).fillAll (e.palette.backgroundColour);
        return image;
    }

    juce::Image cachedPicture (Varnoktemp24AudioProcessorEditor& e)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        e.paintEntireComponent (g, false);
        return image;
    }

    juce::Image plainPicture (Varnoktemp24AudioProcessorEditor& e, const std::vector<ScopeRenderer::Pair>& pairs)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        const auto w = (float) e.getWidth(), h = (float) e.getHeight();

        g.fillAll (e.palette.backgroundColour);
        g.setColour (e.palette.titleColour);

        if (! e.hideButton.getToggleState())
            g.drawImage (e.titleImage, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::xLeft, true);

        e.drawStatusLine (g);

        const ScopeRenderer::Style style { e.scope.lineMode, e.scope.plainTrace, e.scope.thickness, e.scope.colour,
                                           e.scope.level.load() };
        const ScopeRenderer::Geometry geometry { (float) (e.scope.getWidth() / 2), (float) (e.scope.getHeight() / 2),
                                                 (float) e.scope.editorWidth * e.scope.scale };
        ReferenceScopePainter::paint (g, pairs.data(), (int) pairs.size(), style, geometry,
                                      juce::Time::getMillisecondCounterHiRes());

        // Children painted directly, so no cached picture of theirs is used.
        for (auto* child : e.getChildren())
        {
            if (child == &e.scope || ! child->isVisible())
                continue;

            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (child->getPosition());
            g.reduceClipRegion (child->getLocalBounds());
            child->paintEntireComponent (g, false);
        }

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

class EditorPictureTest : public EditorTest
{
protected:
    Varnoktemp24AudioProcessorEditor& openWithFigure (int side, const Mode& mode)
    {
        setParameter (ParamID::buff, 4096.0f);
        auto& e = openEditor();
        e.setSize (side, side);
        e.lineEllipseButton.setToggleState (mode.lineMode, juce::sendNotification);
        e.glowButton.setToggleState (! mode.halo, juce::sendNotification);

        // A full ring of exactly these pairs, slot 0 first.
        for (const auto& p : pairs)
            e.scope.pushPoint (p.left, p.right);

        return e;
    }

    const std::vector<ScopeRenderer::Pair> pairs = figure();
};

TEST_F (EditorPictureTest, CachedLayersAndRasterScopeLookLikeThePlainDrawing)
{
    for (auto side : { 400, 800 })
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (juce::String (side) + " px, " + mode.name);
            auto& e = openWithFigure (side, mode);
            ASSERT_EQ (e.scope.getPointCount(), 4096);

            // Twice, so the second picture comes from the caches the first one filled.
            cachedPicture (e);
            const auto result = PictureComparison::compare (plainPicture (e, pairs), cachedPicture (e), blankOf (e));
            EXPECT_TRUE (result.passes()) << result.describe();
        }
}

TEST_F (EditorPictureTest, CatchesAKnobOneStepOff)
{
    struct Knob
    {
        varnokSlider Varnoktemp24AudioProcessorEditor::* member;
        double step;
        const char* name;
    };

    // One step of each knob's own kind: the next curve of a selector, a small turn of the
    // others (2.5 % of the width knob's range, 5 % of the others').
    const Knob knobs[] { { &Varnoktemp24AudioProcessorEditor::midselSlider, 1.0, "mid curve, one on" },
                         { &Varnoktemp24AudioProcessorEditor::widthSlider, 0.05, "width, 2.5 % of its range" },
                         { &Varnoktemp24AudioProcessorEditor::satmSlider, 0.5, "mid saturation" },
                         { &Varnoktemp24AudioProcessorEditor::scaleSlider, 0.05, "scope size" },
                         { &Varnoktemp24AudioProcessorEditor::thickSlider, 0.2, "scope thickness" } };

    for (auto side : { 400, 800 })
        for (const auto& knob : knobs)
        {
            SCOPED_TRACE (juce::String (side) + " px, " + knob.name);
            auto& e = openWithFigure (side, modes[0]);
            const auto plain = plainPicture (e, pairs);

            auto& slider = e.*(knob.member);
            slider.setValue (slider.getValue() + knob.step, juce::sendNotificationSync);

            const auto result = PictureComparison::compare (plain, cachedPicture (e), blankOf (e));
            EXPECT_FALSE (result.passes()) << result.describe();
        }
}
