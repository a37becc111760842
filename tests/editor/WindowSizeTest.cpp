#include "EditorFixture.h"

#include "editor/WindowSize.h"

namespace
{
    // A hand-edited or damaged settings file: what is stored, what the window opens at.
    struct StoredSizeCase
    {
        const char* storedWidth;    // nullptr: key missing
        const char* storedHeight;
        int openWidth, openHeight;
    };

    const StoredSizeCase storedSizeCases[] {
        { nullptr,  nullptr,  400,  400 },
        { "700",    "500",    700,  500 },
        { "0",      "0",      400,  400 },
        { "-300",   "-1",     400,  400 },
        { "100000", "100000", 4096, 4096 },
        { "2147483647", "5",  4096, 200 },
        { "150",    "150",    200,  200 },
        { "wide",   "",       400,  400 },
        { "800",    "0",      800,  400 },
    };
}

TEST_F (EditorTest, StoredSizesOpenAsAUsableWindow)
{
    for (const auto& c : storedSizeCases)
    {
        settings().clear();

        if (c.storedWidth != nullptr)
        {
            settings().setValue (WindowSize::widthKey, juce::String (c.storedWidth));
            settings().setValue (WindowSize::heightKey, juce::String (c.storedHeight));
        }

        auto& e = openEditor();
        const auto label = juce::String (c.storedWidth != nullptr ? c.storedWidth : "(none)") + " x "
                         + (c.storedHeight != nullptr ? c.storedHeight : "(none)");

        EXPECT_EQ (e.getWidth(), c.openWidth) << label;
        EXPECT_EQ (e.getHeight(), c.openHeight) << label;

        // Opening rewrites the file with the size the window really has.
        EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), c.openWidth) << label;
        EXPECT_EQ (settings().getIntValue (WindowSize::heightKey), c.openHeight) << label;
    }
}

TEST_F (EditorTest, ResizedSizeIsRememberedForTheNextEditor)
{
    openEditor().setSize (640, 640);
    editor.reset();

    EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), 640);
    EXPECT_EQ (openEditor().getBounds(), juce::Rectangle<int> (0, 0, 640, 640));
}

TEST_F (EditorTest, TooNarrowLayoutsAreNotRemembered)
{
    auto& e = openEditor();
    e.setSize (500, 500);
    e.setSize (99, 99);

    EXPECT_EQ (e.scope.getBounds(), juce::Rectangle<int> (0, 0, 99, 99));
    EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), 500);
    EXPECT_EQ (settings().getIntValue (WindowSize::heightKey), 500);
}

TEST_F (EditorTest, DraggedSizesStaySquareAndWithinLimits)
{
    auto& e = openEditor();
    auto* rules = e.getConstrainer();
    ASSERT_NE (rules, nullptr);
    EXPECT_TRUE (e.isResizable());

    const struct { juce::Rectangle<int> requested; int expectedSide; } drags[] {
        { { 0, 0, 600, 450 }, -1 },            // any square will do; see below
        { { 0, 0, 50, 50 }, WindowSize::minimumSide },
        { { 0, 0, 9000, 9000 }, WindowSize::maximumSide },
    };

    for (const auto& d : drags)
    {
        auto bounds = d.requested;
        rules->checkBounds (bounds, e.getBounds(), {}, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), bounds.getHeight()) << d.requested.toString();

        if (d.expectedSide > 0)
            EXPECT_EQ (bounds.getWidth(), d.expectedSide) << d.requested.toString();
    }
}

TEST (WindowSize, UsableSideTable)
{
    const std::pair<int, int> cases[] {
        { 400, 400 }, { 200, 200 }, { 4096, 4096 }, { 199, 200 }, { 4097, 4096 },
        { 0, 400 }, { -1, 400 }, { std::numeric_limits<int>::min(), 400 },
        { std::numeric_limits<int>::max(), 4096 },
    };

    for (auto [stored, usable] : cases)
        EXPECT_EQ (WindowSize::usableSide (stored), usable) << stored;
}

TEST (WindowSize, WithoutSettingsTheDefaultSizeIsUsed)
{
    EXPECT_EQ (WindowSize::restore (nullptr), juce::Rectangle<int> (400, 400));
    WindowSize::store (nullptr, 500, 500);   // nothing to write to, nothing happens
}
