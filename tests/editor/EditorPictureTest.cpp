#include "EditorPictures.h"

#include "components/ReferenceScopePainter.h"
#include "helpers/PictureComparison.h"

#include <CalvetraBinary.h>

// The whole window, with its cached layers and the raster scope, against the same window drawn
// the plain way: background and title overlay drawn directly, the scope's figure stroked and
// filled as paths, every control painted afresh. The rule is in PictureComparison.h.
namespace
{
    using namespace EditorPictures;

    juce::Image blankOf (Varnoktemp24AudioProcessorEditor& e)
    {
        return blank (e.getWidth(), e.getHeight(), e.palette.backgroundColour);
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

        paintChildrenDirectly (g, e, &e.scope);
        return image;
    }
}

using EditorPictureTest = EditorFigureTest;

TEST_F (EditorPictureTest, CachedLayersAndRasterScopeLookLikeThePlainDrawing)
{
    for (auto side : { 400, 800 })
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (juce::String (side) + " px, " + mode.name);
            auto& e = openWithFigure (side, mode);
            ASSERT_EQ (e.scope.getPointCount(), 4096);

            // Twice, so the second picture comes from the caches the first one filled.
            paintAtScale (e, 1);
            const auto result = PictureComparison::compare (plainPicture (e, pairs), paintAtScale (e, 1), blankOf (e));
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

            const auto result = PictureComparison::compare (plain, paintAtScale (e, 1), blankOf (e));
            EXPECT_FALSE (result.passes()) << result.describe();
        }
}
