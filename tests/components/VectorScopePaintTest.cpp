/*
 * Paints a vscope into a transparent 400 by 400 image and checks which pixels gain alpha, for
 * every combination of lineMode and plainTrace. Each test fills the scope through setUp, which
 * sizes the ring to exactly the given pairs and then forces level to 1, and reads the result
 * through draw and the pixel helpers. Positions follow x = 200 + 64 * left and y = 200 - 64 *
 * right, so the pair (0.3, 0) lands near pixel (219, 200).
 */
#include <gtest/gtest.h>

#include "components/VectorScope.h"

#include <limits>

namespace
{
    // 400 x 400 with editorWidth 400 and scale 0.16: centre (200, 200), 64 pixels per unit.
    constexpr int size = 400;
    constexpr float centre = 200.0f;
    constexpr float pixelsPerUnit = 64.0f;

    // One drawing mode: lineMode picks a joined trace over separate dots, plainTrace drops the
    // halo, and name labels failures through SCOPED_TRACE.
    struct Style
    {
        bool lineMode;
        bool plainTrace;
        const char* name;
    };

    // Covers all four combinations, so tests that loop over it check every mode against the same
    // pairs.
    const Style allStyles[] = { { true, true, "plain trace" }, { true, false, "trace with halo" },
                                { false, true, "plain dots" }, { false, false, "dots with halo" } };

    void setUp (vscope& scope, const std::vector<vscope::Pair>& pairs, Style style,
                float thickness = 1.0f, juce::Colour colour = juce::Colours::white)
    {
        scope.setSize (size, size);
        scope.editorWidth = size;
        scope.lineMode = style.lineMode;
        scope.plainTrace = style.plainTrace;
        scope.thickness = thickness;
        scope.colour = colour;
        // The ring holds exactly the given pairs, so no stale slots join the figure; an empty list
        // still asks for one slot, because zero or negative lengths are ignored and would leave
        // the previous length in place.
        scope.setRingLength (juce::jmax (1, (int) pairs.size()));

        for (auto p : pairs)
            scope.pushPoint (p.left, p.right);

        // Set after the pushes because pushPoint recomputes level: a quiet pair such as (0, 0)
        // would otherwise leave it below 1 and fade the drawing.
        scope.level = 1.0f;
    }

    juce::Image draw (vscope& scope)
    {
        // The final true clears the image to transparent, so any pixel with alpha above zero was
        // painted by the scope.
        juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
        juce::Graphics g (image);
        scope.paint (g);
        return image;
    }

    int paintedPixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    }

    // A one-pixel line on a pixel boundary covers the two pixels beside it by half each.
    int alphaOnHorizontalLine (const juce::Image& image, float x)
    {
        // The line sits on the boundary between rows 199 and 200, so the larger of the two alphas
        // is read.
        return juce::jmax (image.getPixelAt ((int) x, 199).getAlpha(), image.getPixelAt ((int) x, 200).getAlpha());
    }

    int alphaOnVerticalLine (const juce::Image& image, float y)
    {
        // Same idea for a vertical line on the boundary between columns 199 and 200.
        return juce::jmax (image.getPixelAt (199, (int) y).getAlpha(), image.getPixelAt (200, (int) y).getAlpha());
    }
}

TEST (VectorScopePaint, NothingDrawnWithoutPoints)
{
    for (auto style : allStyles)
    {
        SCOPED_TRACE (style.name);
        vscope scope;
        setUp (scope, {}, style, 4.0f);
        // Guards the premise: with zero stored pairs any painted pixel would come from paint
        // itself.
        ASSERT_EQ (scope.getPointCount(), 0);
        EXPECT_EQ (paintedPixels (draw (scope)), 0);
    }
}

TEST (VectorScopePaint, OnePointIsInvisibleAsTraceButVisibleAsDot)
{
    for (auto style : allStyles)
    {
        SCOPED_TRACE (style.name);
        vscope scope;
        setUp (scope, { { 0.2f, 0.2f } }, style, 4.0f);
        const auto painted = paintedPixels (draw (scope));

        // A trace needs two pairs to make a segment, so one pair paints nothing in line mode while
        // a dot still shows.
        if (style.lineMode)
            EXPECT_EQ (painted, 0);
        else
            EXPECT_GT (painted, 0);
    }
}

TEST (VectorScopePaint, StepsLargerThanFourFifthsBreakTheTrace)
{
    struct Case { vscope::Pair second; bool joined; };

    // Steps straddle 0.8 on both axes and in both directions: 0.79 joins and 0.81 breaks, and
    // -0.85 shows that a negative step breaks as well.
    for (const auto c : { Case { { 0.9f, 0.0f }, false }, Case { { 0.7f, 0.0f }, true },
                          Case { { 0.81f, 0.0f }, false }, Case { { 0.79f, 0.0f }, true },
                          Case { { 0.0f, 0.9f }, false }, Case { { 0.0f, -0.7f }, true },
                          Case { { -0.85f, 0.0f }, false } })
    {
        SCOPED_TRACE (juce::String (c.second.left) + ", " + juce::String (c.second.right));
        vscope scope;
        setUp (scope, { { 0.0f, 0.0f }, c.second }, allStyles[0]);
        const auto image = draw (scope);

        // Midpoint of the segment from the centre, for example 0.7 gives 200 + 0.5 * 64 * 0.7 =
        // 222.4, read at column 222.
        const auto midX = centre + 0.5f * pixelsPerUnit * c.second.left;
        const auto midY = centre - 0.5f * pixelsPerUnit * c.second.right;
        // Horizontal steps are read across rows 199 and 200, vertical ones across columns 199 and
        // 200.
        const auto alpha = c.second.right == 0.0f ? alphaOnHorizontalLine (image, midX)
                                                  : alphaOnVerticalLine (image, midY);

        if (c.joined)
            EXPECT_GT (alpha, 100);
        else
            EXPECT_EQ (paintedPixels (image), 0);
    }
}

TEST (VectorScopePaint, TraceJoinsPointsWhereDotsDoNot)
{
    const std::vector<vscope::Pair> pairs { { -0.3f, 0.0f }, { 0.3f, 0.0f } };
    // -0.3 maps to 200 - 19.2 = 180.8, rounded to 181; the right dot maps to 219.2, rounded to
    // 219.
    const auto leftDot = juce::Point<int> (juce::roundToInt (centre - 0.3f * pixelsPerUnit), 200);
    const auto rightDot = juce::Point<int> (juce::roundToInt (centre + 0.3f * pixelsPerUnit), 200);

    for (auto style : allStyles)
    {
        SCOPED_TRACE (style.name);
        vscope scope;
        setUp (scope, pairs, style, 4.0f);
        const auto image = draw (scope);

        // The centre lies between the two pairs, so only a trace crosses it; dots of thickness 4
        // do not reach 19 pixels.
        EXPECT_EQ (image.getPixelAt (200, 200).getAlpha() > 0, style.lineMode);
        EXPECT_GT (image.getPixelAt (leftDot.x, leftDot.y).getAlpha(), 0);
        EXPECT_GT (image.getPixelAt (rightDot.x, rightDot.y).getAlpha(), 0);
    }
}

TEST (VectorScopePaint, PlainDotsTakeTheLevelAsAlphaButThePlainTraceDoesNot)
{
    for (auto lineMode : { true, false })
    {
        vscope scope;
        setUp (scope, { { -0.3f, 0.0f }, { 0.3f, 0.0f } }, { lineMode, true, "" }, 8.0f);
        scope.level = 0.5f;
        const auto image = draw (scope);
        // Two pixels inside the right end at (217, 200), well within a stroke or dot of thickness
        // 8.
        const auto alpha = image.getPixelAt (juce::roundToInt (centre + 0.3f * pixelsPerUnit) - 2, 200).getAlpha();

        if (lineMode)
            EXPECT_EQ (alpha, 255);
        else
            EXPECT_NEAR (alpha, 128, 2);
    }
}

TEST (VectorScopePaint, RainbowFollowsTheLevel)
{
    vscope scope;
    setUp (scope, { { -0.3f, 0.2f }, { 0.3f, -0.2f } }, allStyles[0], 3.0f, juce::Colours::red);
    scope.rainbow = true;

    // With rainbow on, level 0 gives the colour zero alpha, so nothing shows even though the pairs
    // are present.
    scope.level = 0.0f;
    EXPECT_EQ (paintedPixels (draw (scope)), 0);
    EXPECT_EQ (scope.colour.getAlpha(), 0);

    scope.level = 1.0f;
    EXPECT_GT (paintedPixels (draw (scope)), 0);
    // At level 1 the rainbow colour is opaque and at full brightness, whatever colour was set
    // before.
    EXPECT_EQ (scope.colour.getAlpha(), 255);
    EXPECT_NEAR (scope.colour.getBrightness(), 1.0f, 0.01f);
}

TEST (VectorScopePaint, TraceHaloExtent)
{
    // Thickness 2: the outer halo is 18.8 to 21.2 pixels wide, the brighter inner one 14.1 to 15.9.
    // Blue brightens to a colour with red in it, which tells the inner halo from the outer.
    vscope scope;
    setUp (scope, { { -0.6f, 0.0f }, { 0.0f, 0.0f }, { 0.6f, 0.0f } }, allStyles[1], 2.0f,
           juce::Colours::blue);
    const auto image = draw (scope);

    // The outer halo is about 20 pixels across, so its half-width is about 9.4 to 10.6: distances
    // 0, 5 and 9 are inside it and 11 and 20 outside, counted from row 200 downward and row 199
    // upward.
    for (auto distance : { 0, 5, 9 })
    {
        SCOPED_TRACE (distance);
        EXPECT_GT (image.getPixelAt (200, 200 + distance).getAlpha(), 0);
        EXPECT_GT (image.getPixelAt (200, 199 - distance).getAlpha(), 0);
    }

    for (auto distance : { 11, 20 })
    {
        SCOPED_TRACE (distance);
        EXPECT_EQ (image.getPixelAt (200, 200 + distance).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (200, 199 - distance).getAlpha(), 0);
    }

    // The inner halo has a half-width of about 7 to 8, so red appears 6 pixels out (rows 206 and
    // 193) but not 8 pixels out (rows 208 and 191).
    EXPECT_GT (image.getPixelAt (200, 206).getRed(), 0);
    EXPECT_GT (image.getPixelAt (200, 193).getRed(), 0);
    EXPECT_EQ (image.getPixelAt (200, 208).getRed(), 0);
    EXPECT_EQ (image.getPixelAt (200, 191).getRed(), 0);

    // Butt ends: nothing beyond the ends of the trace.
    EXPECT_EQ (image.getPixelAt (juce::roundToInt (centre + 0.6f * pixelsPerUnit) + 2, 200).getAlpha(), 0);

    // The plain trace of the same path is only the two-pixel line.
    scope.plainTrace = true;
    // Same scope and pairs redrawn, so only plainTrace differs from the first image.
    const auto plain = draw (scope);
    EXPECT_GT (plain.getPixelAt (200, 200).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (200, 202).getAlpha(), 0);
}

TEST (VectorScopePaint, DotHaloExtent)
{
    // Thickness 2: halo circles of 11.6 to 12.4 and 8.7 to 9.3 pixels around a 2-pixel dot.
    vscope scope;
    // One pair at the centre with halo dots, so the rings around pixel (200, 200) can be measured
    // along a row.
    setUp (scope, { { 0.0f, 0.0f } }, allStyles[3], 2.0f);
    const auto image = draw (scope);

    const auto alphaAt = [&] (int dx) { return image.getPixelAt (200 + dx, 200).getAlpha(); };
    const auto alphaLeft = [&] (int dx) { return image.getPixelAt (199 - dx, 200).getAlpha(); };

    // The 2-pixel dot itself is nearly opaque at its centre.
    EXPECT_GT (alphaAt (0), 150);
    EXPECT_GE (alphaAt (3), 10);     // both halo circles
    EXPECT_GE (alphaLeft (3), 10);
    // Radius 5 is past the inner circle, whose radius is about 4.4 to 4.7, but inside the outer
    // one at about 5.8 to 6.2, so only the faint outer halo is seen.
    EXPECT_GT (alphaAt (5), 0);      // the outer circle only
    EXPECT_LE (alphaAt (5), 3);
    EXPECT_EQ (alphaAt (7), 0);
    EXPECT_EQ (alphaLeft (7), 0);
    // Checks the vertical direction too, so the halo is a circle and not a horizontal band.
    EXPECT_EQ (image.getPixelAt (200, 207).getAlpha(), 0);
}

TEST (VectorScopePaint, FullRingDrawsInStorageOrder)
{
    // Three slots, four pushes: slot 0 now holds the newest pair and is joined to slot 1,
    // while the segment from slot 0's old pair is gone.
    vscope scope;
    // After these three pushes slot 0 holds (-0.3, 0), slot 1 (0, 0) and slot 2 (0.3, 0); the
    // fourth push overwrites slot 0 with (0, 0.3).
    setUp (scope, { { -0.3f, 0.0f }, { 0.0f, 0.0f }, { 0.3f, 0.0f } }, allStyles[0], 2.0f);
    scope.pushPoint (0.0f, 0.3f);
    ASSERT_EQ (scope.getWriteIndex(), 1);
    const auto image = draw (scope);

    // The segment from slot 0 (0, 0.3) to slot 1 (0, 0) is vertical at x = 200, with its midpoint
    // at y = 200 - 9.6 = 190.4.
    EXPECT_GT (alphaOnVerticalLine (image, centre - 0.15f * pixelsPerUnit), 0);
    // The horizontal segment left of the centre came from slot 0's old pair and must have
    // disappeared.
    EXPECT_EQ (alphaOnHorizontalLine (image, centre - 0.15f * pixelsPerUnit), 0);
    // Slot 1 to slot 2 is still joined, with its midpoint at x = 209.6.
    EXPECT_GT (alphaOnHorizontalLine (image, centre + 0.15f * pixelsPerUnit), 0);
}

TEST (VectorScopePaint, NonFiniteAndHugeSamplesAreSurvived)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (auto style : allStyles)
    {
        SCOPED_TRACE (style.name);
        vscope scope;
        // Each kind of bad value sits between finite pairs: NaN in left, infinity in right, and a
        // finite but huge pair that lands far outside the image.
        setUp (scope, { { 0.0f, 0.0f }, { nan, 0.1f }, { 0.1f, inf }, { 1.0e30f, -1.0e30f }, { 0.3f, 0.0f } },
               style, 2.0f);
        const auto image = draw (scope);

        // The non-finite pairs break the trace and the huge one is too far to join, so no
        // segment is left; the finite dots are still drawn.
        if (style.lineMode)
            EXPECT_EQ (paintedPixels (image), 0);
        else
            EXPECT_GT (image.getPixelAt (juce::roundToInt (centre + 0.3f * pixelsPerUnit), 200).getAlpha(), 0);
    }
}
