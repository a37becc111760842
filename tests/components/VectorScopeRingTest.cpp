/*
 * Exercises the vscope sample ring without painting: where each pair is stored, how writeIndex and
 * pointCount advance and wrap, how setRingLength restarts or resizes the figure, and how each
 * pushed pair moves level and repaintPending. Loud pairs keep level at 1, while quiet ones lower
 * it by 0.001 per pair until it reaches exactly 0, after which repaintPending stays false. Most
 * checks go through expectRing, which compares all three ring counters at once.
 */
#include <gtest/gtest.h>

#include "components/VectorScope.h"

namespace
{
    void expectRing (const vscope& scope, int ringLength, int writeIndex, int pointCount)
    {
        EXPECT_EQ (scope.getRingLength(), ringLength);
        EXPECT_EQ (scope.getWriteIndex(), writeIndex);
        EXPECT_EQ (scope.getPointCount(), pointCount);
    }

    // Push n stores left 0.01 * n, so a slot's value shows which push wrote it; right -0.5 keeps
    // each pair loud.
    void pushLoud (vscope& scope, int count)
    {
        for (int i = 0; i < count; ++i)
            scope.pushPoint (0.01f * (float) (i + 1), -0.5f);
    }
}

TEST (VectorScopeRing, StartsEmptyWith4096Slots)
{
    vscope scope;
    expectRing (scope, 4096, 0, 0);
    EXPECT_EQ (scope.level.load(), 0.0f);
    EXPECT_FALSE (scope.repaintPending.load());
}

TEST (VectorScopeRing, PushesFillInOrderThenWrap)
{
    struct Case { int length; int pushes; int writeIndex; int pointCount; };

    // writeIndex is pushes modulo length and pointCount is capped at length, for example 7 pushes
    // into 5 slots give writeIndex 2 and 5 points.
    for (const auto c : { Case { 5, 3, 3, 3 }, Case { 5, 5, 0, 5 }, Case { 5, 7, 2, 5 },
                          Case { 1, 1, 0, 1 }, Case { 1, 4, 0, 1 }, Case { 4096, 4096, 0, 4096 },
                          Case { 4096, 4097, 1, 4096 } })
    {
        SCOPED_TRACE (juce::String (c.length) + " slots, " + juce::String (c.pushes) + " pushes");
        vscope scope;
        scope.setRingLength (c.length);
        pushLoud (scope, c.pushes);
        expectRing (scope, c.length, c.writeIndex, c.pointCount);

        // The newest pair sits just before writeIndex.
        const auto newest = scope.getPoint ((c.writeIndex + c.length - 1) % c.length);
        EXPECT_FLOAT_EQ (newest.left, 0.01f * (float) c.pushes);
        EXPECT_FLOAT_EQ (newest.right, -0.5f);
    }
}

TEST (VectorScopeRing, OverwritesTheOldestSlotOnceFull)
{
    vscope scope;
    scope.setRingLength (3);

    for (auto v : { 1.0f, 2.0f, 3.0f, 4.0f })
        scope.pushPoint (v, -v);

    // The fourth push wrapped into slot 0, while slots 1 and 2 still hold the second and third
    // pushes.
    EXPECT_EQ (scope.getPoint (0).left, 4.0f);
    EXPECT_EQ (scope.getPoint (0).right, -4.0f);
    EXPECT_EQ (scope.getPoint (1).left, 2.0f);
    EXPECT_EQ (scope.getPoint (2).left, 3.0f);
}

TEST (VectorScopeRing, PushPointsMatchesSinglePushes)
{
    const float left[] = { 0.1f, 0.0f, -0.3f, 0.0f, 0.5f };
    const float right[] = { 0.2f, 0.0f, 0.4f, 0.0f, -0.6f };

    vscope one, many;
    one.setRingLength (4);
    many.setRingLength (4);

    for (int i = 0; i < 5; ++i)
        one.pushPoint (left[i], right[i]);

    // Five pairs into four slots, so the batch also has to wrap exactly as five single pushes do.
    many.pushPoints (left, right, 5);

    expectRing (many, 4, one.getWriteIndex(), one.getPointCount());

    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ (many.getPoint (slot).left, one.getPoint (slot).left);
        EXPECT_EQ (many.getPoint (slot).right, one.getPoint (slot).right);
    }

    // The batch includes two silent (0, 0) pairs, so level must fade the same way as with single
    // pushes.
    EXPECT_EQ (many.level.load(), one.level.load());
}

TEST (VectorScopeRing, ResizeRules)
{
    vscope scope;
    scope.setRingLength (8);
    pushLoud (scope, 5);

    // The current length, zero and negative lengths change nothing.
    for (auto ignored : { 8, 0, -3 })
    {
        scope.setRingLength (ignored);
        expectRing (scope, 8, 5, 5);
        EXPECT_FLOAT_EQ (scope.getPoint (4).left, 0.05f);
    }

    // Shrinking keeps the pairs that fit but restarts the figure from slot 0, at once for
    // the reader, and for the writer before its next pair.
    scope.setRingLength (3);
    expectRing (scope, 3, 0, 0);
    EXPECT_FLOAT_EQ (scope.getPoint (2).left, 0.03f);
    // Slot 3 lies outside the three-slot ring, and reading it gives zeros.
    EXPECT_EQ (scope.getPoint (3).left, 0.0f) << "outside the ring";

    scope.pushPoint (0.7f, 0.7f);
    expectRing (scope, 3, 1, 1);
    EXPECT_FLOAT_EQ (scope.getPoint (0).left, 0.7f);
    // The writer starts again at slot 0; slot 1 still shows the second push from before the
    // shrink.
    EXPECT_FLOAT_EQ (scope.getPoint (1).left, 0.02f);

    // Growing keeps the old pairs and adds (0, 0) slots.
    scope.setRingLength (6);
    expectRing (scope, 6, 0, 0);
    scope.pushPoint (0.8f, 0.8f);
    expectRing (scope, 6, 1, 1);
    EXPECT_FLOAT_EQ (scope.getPoint (0).left, 0.8f);
    EXPECT_FLOAT_EQ (scope.getPoint (2).left, 0.03f);
    // Slot 4 held 0.05 before the shrink but reads zero after growing, because the grown slots
    // start as (0, 0).
    EXPECT_EQ (scope.getPoint (4).left, 0.0f);
    EXPECT_EQ (scope.getPoint (5).right, 0.0f);
}

TEST (VectorScopeRing, RequestsTheWriterHasNotReachedYetCountAsDone)
{
    vscope scope;
    scope.setRingLength (8);
    pushLoud (scope, 5);

    // Back to the applied length before any pair arrived: still a new, empty figure.
    scope.setRingLength (3);
    // Returning to 8 before any push still counts as a new length, so the five pairs are no longer
    // counted.
    scope.setRingLength (8);
    expectRing (scope, 8, 0, 0);
    pushLoud (scope, 2);
    expectRing (scope, 8, 2, 2);

    // Lengths beyond the storage are held to it; the same length again changes nothing.
    scope.setRingLength (100000);
    // 100000 is clamped to ScopeRing::capacity and restarts the ring like any other change of
    // length.
    expectRing (scope, ScopeRing::capacity, 0, 0);
    pushLoud (scope, 1);
    scope.setRingLength (ScopeRing::capacity + 1);
    expectRing (scope, ScopeRing::capacity, 1, 1);
}

TEST (VectorScopeRing, SilenceFadesToExactlyZeroOnThe1001stPair)
{
    vscope scope;
    scope.pushPoint (0.5f, 0.0f);
    // A loud pair lifts level to 1 at once.
    EXPECT_EQ (scope.level.load(), 1.0f);

    for (int n = 1; n <= 1000; ++n)
    {
        scope.repaintPending = false;
        scope.pushPoint (0.0f, 0.0f);
        ASSERT_GT (scope.level.load(), 0.0f) << "after " << n << " silent pairs";
        ASSERT_TRUE (scope.repaintPending.load()) << "after " << n << " silent pairs";

        if (n == 999)
        {
            // 999 steps of 0.001 from 1 leave about 0.001; float rounding makes this a little
            // above 0.001, which is why the 1000th silent pair still leaves level above zero.
            EXPECT_NEAR (scope.level.load(), 0.00101f, 0.00001f);
        }
    }

    scope.repaintPending = false;
    scope.pushPoint (0.0f, 0.0f);
    EXPECT_EQ (scope.level.load(), 0.0f);
    // Once level is exactly 0, repaintPending is no longer set, so an idle scope stops asking to
    // repaint.
    EXPECT_FALSE (scope.repaintPending.load());

    // These pairs are below the loudness threshold, so they neither lift level nor ask for a
    // repaint.
    for (int n = 0; n < 100; ++n)
        scope.pushPoint (0.00005f, -0.00005f);

    EXPECT_EQ (scope.level.load(), 0.0f);
    EXPECT_FALSE (scope.repaintPending.load());
}

TEST (VectorScopeRing, SilenceThresholdAndInstantRise)
{
    struct Case { float left, right; bool loud; };

    // Either channel at magnitude 0.0001 counts as loud, 0.00009 on both does not, and -1 shows
    // that negative values count by size.
    for (const auto c : { Case { 0.0001f, 0.0f, true }, Case { 0.0f, -0.0001f, true },
                          Case { 0.00009f, -0.00009f, false }, Case { -1.0f, 0.0f, true },
                          Case { 0.0f, 0.0f, false } })
    {
        SCOPED_TRACE (juce::String (c.left) + ", " + juce::String (c.right));
        vscope scope;
        scope.pushPoint (1.0f, 1.0f);

        for (int i = 0; i < 300; ++i)
            scope.pushPoint (0.0f, 0.0f);

        const auto faded = scope.level.load();
        ASSERT_LT (faded, 1.0f);

        scope.repaintPending = false;
        scope.pushPoint (c.left, c.right);

        // A loud pair jumps straight to 1, while a quiet one takes one more 0.001 step down from
        // the faded level.
        EXPECT_EQ (scope.level.load(), c.loud ? 1.0f : faded - 0.001f);
        EXPECT_TRUE (scope.repaintPending.load());
    }
}
