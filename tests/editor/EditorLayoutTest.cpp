/*
 * Pins control rectangles at 400 x 400 and at a host-imposed 700 x 500, and checks properties of
 * computeEditorLayout itself: it follows resizes, uses the integer half on odd sizes, shares one
 * place for every filter type and gives non-negative rectangles for degenerate sizes. The fixture
 * tests compare live component bounds after setSize, while the plain EditorLayout tests call
 * computeEditorLayout with no editor.
 */
#include "EditorFixture.h"

#include "editor/EditorLayout.h"
#include "editor/WindowSize.h"

namespace
{
    // One expected rectangle per control, named in failure messages.
    struct Placement
    {
        const char* name;
        juce::Component* control;
        juce::Rectangle<int> expected;
    };

    using E = Varnoktemp24AudioProcessorEditor;

    // Worked by hand from the window size: m is the smaller half, B = m/2, U = m/4,
    // E = m/8, K = 0.04 m; fractions are cut toward zero only at the end.
    std::vector<Placement> placementsAt400 (E& e)
    {
        // At 400, m = 200, B = 100, U = 50, E = 25 and K = 8: the filter knobs are B wide, the
        // bottom-row knobs U, the small buttons E high and the meters K wide; each filter type's
        // knob shares its side's single rectangle.
        return {
            { "buffSlider",       &e.buffSlider,       { 175, 342, 50, 50 } },
            { "colSlider",        &e.colSlider,        { 233, 342, 50, 50 } },
            { "scaleSlider",      &e.scaleSlider,      { 117, 342, 50, 50 } },
            { "thickSlider",      &e.thickSlider,      { 291, 342, 50, 50 } },
            { "leftphaseSlider",  &e.leftphaseSlider,  { 42, 116, 100, 100 } },
            { "leftphasenotSlider", &e.leftphasenotSlider, { 42, 116, 100, 100 } },
            { "rightphaseSlider", &e.rightphaseSlider, { 258, 116, 100, 100 } },
            { "rightphasehpSlider", &e.rightphasehpSlider, { 258, 116, 100, 100 } },
            { "widthSlider",      &e.widthSlider,      { 150, 50, 100, 100 } },
            { "delaysamSlider",   &e.delaysamSlider,   { 42, 216, 100, 100 } },
            { "delaysamrSlider",  &e.delaysamrSlider,  { 258, 216, 100, 100 } },
            { "lfqSlider",        &e.lfqSlider,        { 42, 124, 25, 25 } },
            { "rfqSlider",        &e.rfqSlider,        { 333, 124, 25, 25 } },
            { "leftMeter",        &e.leftMeter,        { 8, 26, 8, 268 } },
            { "rightMeter",       &e.rightMeter,       { 384, 26, 8, 268 } },
            { "logoButton",       &e.logoButton,       { 20, 8, 50, 50 } },
            { "hideButton",       &e.hideButton,       { 347, 8, 50, 25 } },
            { "fxvsButton",       &e.fxvsButton,       { 347, 308, 50, 25 } },
            { "resetButton",      &e.resetButton,      { 349, 342, 50, 50 } },
            { "lineEllipseButton",&e.lineEllipseButton,{ 59, 342, 50, 25 } },
            { "glowButton",       &e.glowButton,       { 59, 367, 50, 25 } },
            { "midsideButton",    &e.midsideButton,    { 5, 354, 50, 25 } },
            { "inputSlider",      &e.inputSlider,      { 63, 342, 50, 50 } },
            { "filterselSlider",  &e.filterselSlider,  { 295, 359, 50, 50 } },
            { "saveButton",       &e.saveButton,       { 5, 321, 25, 25 } },
            { "nextPresetButton", &e.nextPresetButton, { 30, 308, 25, 12 } },
            { "scope",            &e.scope,            { 0, 0, 400, 400 } },
        };
    }

    // 700 x 500, imposed by a host: the 500-pixel square centred, 100 pixels in. In it m = 250,
    // B = 125, U = 62.5, E = 31.25, K = 10, Xc = Yc = 187.5. The controls about the middle stay
    // where the window's centre puts them; those at the edges come in to the square's edges.
    std::vector<Placement> placementsAt700x500 (E& e)
    {
        // Example: widthSlider starts at 350 - 62.5 = 287.5, cut to 287 (window centre minus U),
        // while the left meter sits K = 10 in from the square's edge at 100, giving 110.
        return {
            { "buffSlider",       &e.buffSlider,       { 318, 427, 62, 62 } },
            { "colSlider",        &e.colSlider,        { 390, 427, 62, 62 } },
            { "leftphaseSlider",  &e.leftphaseSlider,  { 152, 145, 125, 125 } },
            { "rightphaseSlider", &e.rightphaseSlider, { 422, 145, 125, 125 } },
            { "widthSlider",      &e.widthSlider,      { 287, 62, 125, 125 } },
            { "leftMeter",        &e.leftMeter,        { 110, 33, 10, 335 } },
            { "rightMeter",       &e.rightMeter,       { 580, 33, 10, 335 } },
            { "logoButton",       &e.logoButton,       { 125, 10, 62, 62 } },
            { "hideButton",       &e.hideButton,       { 534, 10, 62, 31 } },
            { "midsideButton",    &e.midsideButton,    { 104, 443, 62, 31 } },
            { "scope",            &e.scope,            { 100, 0, 500, 500 } },
        };
    }
}

TEST_F (EditorTest, ControlsArePlacedFromTheWindowSize)
{
    // side is the scope square's side, the smaller of width and height.
    const struct { int width, height, side; std::vector<Placement> (*rows) (E&); } cases[] {
        { 400, 400, 400, placementsAt400 },
        { 700, 500, 500, placementsAt700x500 },
    };

    for (const auto& c : cases)
    {
        // Resizing the open editor must lay it out again, and the scope's editorWidth must follow
        // the square's side, not the window width.
        openEditor().setSize (c.width, c.height);
        auto& e = *editor;
        ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));

        for (const auto& row : c.rows (e))
            EXPECT_EQ (row.control->getBounds(), row.expected) << row.name << " at " << c.width << " x " << c.height;

        EXPECT_EQ (e.scope.editorWidth, c.side);
    }
}

TEST_F (EditorTest, LayoutFollowsEveryResize)
{
    auto& e = openEditor();
    e.setSize (600, 600);

    EXPECT_EQ (e.scope.getBounds(), juce::Rectangle<int> (0, 0, 600, 600));
    EXPECT_EQ (e.widthSlider.getBounds(), computeEditorLayout (600, 600).widthSlider);
    EXPECT_EQ (e.scope.editorWidth, 600);
}

// 401 halves to 200 just as 400 does, so sizes stay equal and only positions tied to the far edge
// move by the extra pixel.
TEST (EditorLayout, AnOddSizeUsesTheIntegerHalf)
{
    const auto even = computeEditorLayout (400, 400);
    const auto odd = computeEditorLayout (401, 401);

    EXPECT_EQ (odd.leftFilter.getWidth(), even.leftFilter.getWidth());
    EXPECT_EQ (odd.buffSlider, even.buffSlider.withY (even.buffSlider.getY() + 1));
    EXPECT_EQ (odd.scope, juce::Rectangle<int> (0, 0, 401, 401));
}

// At every size, the frequency and delay knobs line up with the filter columns, and the reset
// button and the right meter stay inside the scope.
TEST (EditorLayout, ShareOnePlaceForEveryFilterType)
{
    for (auto size : { 200, 333, 400, 1024, 4096 })
    {
        const auto l = computeEditorLayout (size, size);
        EXPECT_EQ (l.lfqSlider.getX(), l.leftFilter.getX()) << size;
        EXPECT_EQ (l.delaysamSlider.getX(), l.leftFilter.getX()) << size;
        EXPECT_EQ (l.delaysamrSlider.getX(), l.rightFilter.getX()) << size;
        EXPECT_TRUE (l.scope.contains (l.resetButton)) << size;
        EXPECT_TRUE (l.scope.contains (l.rightMeter)) << size;
    }
}

// Sizes too small for the layout, zero width included, must still give non-negative sizes and a
// scope equal to the window.
TEST (EditorLayout, DegenerateSizesGiveEmptyButValidRectangles)
{
    for (auto [w, h] : { std::pair { 0, 0 }, { 1, 1 }, { 0, 400 }, { 99, 99 } })
    {
        const auto l = computeEditorLayout (w, h);
        EXPECT_GE (l.widthSlider.getWidth(), 0);
        EXPECT_GE (l.leftMeter.getHeight(), 0);
        EXPECT_EQ (l.scope, juce::Rectangle<int> (0, 0, w, h));
    }
}
