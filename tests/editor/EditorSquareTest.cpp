#include "EditorPictures.h"

#include "editor/ControlTable.h"
#include "editor/EditorLayout.h"
#include "editor/WindowSize.h"
#include "helpers/PictureComparison.h"
#include "helpers/PointerHost.h"

// A host may give the plug-in's window any shape (a DAW lets its frame be dragged freely). The
// editor then draws itself whole in the largest square that fits, centred, with the rest of the
// window in the background colour: controls, meters, scope, title, status line and the places
// that take clicks all follow the square.
namespace
{
    using Editor = Varnoktemp24AudioProcessorEditor;

    struct ImposedShape
    {
        int width, height;
        juce::Rectangle<int> square; // worked by hand
    };

    const ImposedShape shapes[] {
        { 800, 600, { 100, 0, 600, 600 } },
        { 600, 800, { 0, 100, 600, 600 } },
        { 401, 1000, { 0, 299, 401, 401 } },
        { 1000, 401, { 299, 0, 401, 401 } },
        { 801, 600, { 100, 0, 600, 600 } },
        { 500, 500, { 0, 0, 500, 500 } },
    };

    juce::String describe (const ImposedShape& s)
    {
        return juce::String (s.width) + " x " + juce::String (s.height);
    }

    juce::Rectangle<int> cornerResizerOf (Editor& e)
    {
        for (auto* child : e.getChildren())
            if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr && child->isVisible())
                return child->getBounds();

        return {};
    }

    juce::Image paintWhole (Editor& e)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        e.paintEntireComponent (g, false);
        return image;
    }

    void fill (juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRect (area);
    }

    int pixelsOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) != colour ? 1 : 0;

        return count;
    }
}

TEST (EditorLayout, TheSquareIsTheLargestThatFitsCentred)
{
    for (const auto& s : shapes)
        EXPECT_EQ (editorSquareWithin (s.width, s.height), s.square) << describe (s);

    EXPECT_EQ (editorSquareWithin (0, 0), juce::Rectangle<int>());
    EXPECT_EQ (editorSquareWithin (-5, 300), juce::Rectangle<int> (0, 150, 0, 0));
}

TEST_F (EditorTest, AnImposedShapeLaysEverythingOutInTheSquare)
{
    for (const auto& s : shapes)
    {
        SCOPED_TRACE (describe (s));
        auto& e = openEditor();
        e.setSize (s.width, s.height);
        ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (s.width, s.height));

        const auto side = s.square.getWidth();
        const auto inSquare = computeEditorLayout (side, side);

        for (const auto& row : ControlTable::controls())
            EXPECT_EQ (row.in (e).getBounds(), (inSquare.*row.slot) + s.square.getPosition()) << row.text;

        EXPECT_EQ (e.scope.getBounds(), s.square);
        EXPECT_EQ (e.scope.editorWidth, side) << "the scope's gain follows the square";

        // The status line's strip, and so its clicks, sit where a square editor of that side
        // has them, moved with the square.
        const auto strip = e.statusLineArea();
        e.setSize (side, side);
        EXPECT_EQ (strip, e.statusLineArea() + s.square.getPosition());

        // What is remembered is the square the user saw, never a shape the host forced.
        e.setSize (s.width, s.height);
        EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), side);
        EXPECT_EQ (settings().getIntValue (WindowSize::heightKey), side);
    }
}

using EditorSquarePictureTest = EditorFigureTest;

TEST_F (EditorSquarePictureTest, AnImposedShapeShowsTheWholeEditorInTheSquareAndBackgroundAround)
{
    for (const auto& s : shapes)
    {
        SCOPED_TRACE (describe (s));
        const auto side = s.square.getWidth();
        auto& e = openWithFigure (side, EditorPictures::modes[0]);
        const auto background = e.palette.backgroundColour;
        // A text on the status line, so the picture holds the editor's bottom edge too.
        e.statusHints = { { "Stereo Width 0%", StatusHint::Look::status } };

        auto square = paintWhole (e);
        const auto squareResizer = cornerResizerOf (e);

        // The reference is a whole editor: title, logo and meters at the top, the status text
        // and the knob row at the bottom.
        const auto rowHeight = side / 10;
        ASSERT_GT (pixelsOtherThan (square, { 0, 0, side, rowHeight }, background), side);
        ASSERT_GT (pixelsOtherThan (square, e.statusLineArea(), background), 20);
        ASSERT_GT (pixelsOtherThan (square, { 0, side - rowHeight, side, rowHeight }, background), side);

        e.setSize (s.width, s.height);
        auto whole = paintWhole (e);
        const auto resizer = cornerResizerOf (e);

        // The window's corner grip stays at the window's corner; everything else in the
        // square is the square editor, pixel for pixel within the pictures' tolerance.
        auto inSquare = whole.getClippedImage (s.square).createCopy();
        fill (inSquare, resizer - s.square.getPosition(), background);
        fill (square, squareResizer, background);
        const auto result = PictureComparison::compare (square, inSquare, EditorPictures::blank (side, side, background));
        EXPECT_TRUE (result.passes()) << result.describe();

        // Around the square: the background colour and nothing else.
        fill (whole, resizer, background);
        fill (whole, s.square, background);
        EXPECT_EQ (pixelsOtherThan (whole, whole.getBounds(), background), 0);
    }
}

TEST_F (EditorTest, ClicksOnTheStatusLineCountOnlyInsideTheSquare)
{
    auto& e = openEditor();
    e.setSize (800, 600);
    PointerHost host (e);
    ASSERT_TRUE (e.isStereoReadoutShown());

    const auto strip = e.statusLineArea();
    ASSERT_TRUE (juce::Rectangle<int> (100, 0, 600, 600).contains (strip)) << strip.toString();

    // Beside the square, level with the strip: background, not the status line.
    host.clickAt (e, { 50, strip.getCentreY() });
    EXPECT_TRUE (e.isStereoReadoutShown());

    ASSERT_EQ (e.getComponentAt (strip.getCentre()), &e) << "no control may sit where the test clicks";
    host.clickAt (e, strip.getCentre());
    EXPECT_FALSE (e.isStereoReadoutShown());
}
