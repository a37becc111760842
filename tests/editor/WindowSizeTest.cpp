/*
 * Checks how the editor's window size is restored from settings and written back to them. The
 * stored width and height become one square side. That side is clamped between a minimum and a
 * maximum and capped to what the display fits, with 400 used when nothing usable is stored. Some
 * tests go through the editor for damaged files, resizing and drag limits. Others call WindowSize
 * directly with a given display area or with no settings.
 */
#include "EditorFixture.h"

#include "editor/WindowSize.h"

namespace
{
    // The largest square that fits this test's screen.
    constexpr int fits = -1;

    // A hand-edited or damaged settings file: what is stored, what the window opens at.
    struct StoredSizeCase
    {
        const char* storedWidth;    // nullptr: key missing
        const char* storedHeight;
        int openWidth, openHeight;
    };

    // The rows show that the smaller stored side wins, as 700 x 500 and 99999 x 400 show. A zero,
    // negative or unparseable side falls back to 400. A positive side under 200 is raised to 200,
    // as 2147483647 x 5 shows.
    const StoredSizeCase storedSizeCases[] {
        { nullptr,  nullptr,  400,  400 },
        { "700",    "500",    500,  500 },    // a shape a host once imposed: its square
        { "0",      "0",      400,  400 },
        { "-300",   "-1",     400,  400 },
        { "100000", "100000", fits, fits },
        { "99999",  "400",    400,  400 },
        { "2147483647", "5",  200,  200 },
        { "150",    "150",    200,  200 },
        { "wide",   "",       400,  400 },
        { "800",    "0",      400,  400 },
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

        const auto fit = WindowSize::fittingSide (WindowSize::mainDisplayArea());
        ASSERT_GT (fit, 0) << "the tests run with a display";
        // The fits marker becomes the largest square the real main display takes, since that
        // differs between machines.
        const auto width = c.openWidth == fits ? fit : c.openWidth;
        const auto height = c.openHeight == fits ? fit : c.openHeight;

        EXPECT_EQ (e.getWidth(), width) << label;
        EXPECT_EQ (e.getHeight(), height) << label;

        // Opening rewrites the file with the size the window really has.
        EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), width) << label;
        EXPECT_EQ (settings().getIntValue (WindowSize::heightKey), height) << label;
    }
}

TEST (WindowSize, SizesThatDoNotFitBecomeTheLargestSquareThatDoes)
{
    struct Case
    {
        juce::Rectangle<int> usableArea;
        int storedWidth, storedHeight;   // 0: nothing stored
        int openWidth, openHeight;
    };

    // The expected sides match the smaller of the area's width less 16 and its height less 80. So
    // 1280 x 1024 caps at 944, the 994-high area at 914, the 900-wide portrait area at 884, and
    // 640 x 480 at 400. 320 x 240 would give 160, so the minimum of 200 holds instead. An empty
    // area caps only at 4096.
    const Case cases[] {
        { { 0, 0, 1280, 1024 },  99999, 99999, 944, 944 },
        { { 0, 0, 1280, 1024 },  1000, 900,    900, 900 },
        { { 0, 0, 1280, 1024 },  1000, 2000,   944, 944 },
        { { 0, 0, 1280, 1024 },  944, 944,     944, 944 },
        { { 0, 0, 1280, 1024 },  700, 500,     500, 500 },
        { { 0, 0, 1280, 1024 },  600, 2000,    600, 600 },
        { { 0, 0, 1280, 1024 },  0, 0,         400, 400 },
        { { 0, 30, 1280, 994 },  2000, 2000,   914, 914 },    // a panel at the top
        { { 1280, 0, 900, 1600 }, 2000, 2000,  884, 884 },    // a portrait second screen
        { { 0, 0, 640, 480 },    0, 0,         400, 400 },
        { { 0, 0, 640, 480 },    500, 500,     400, 400 },
        { { 0, 0, 320, 240 },    500, 500,     200, 200 },    // never below the smallest window
        { {},                    99999, 99999, 4096, 4096 },  // no display known

        // Displays at scale 2, in the logical pixels the framework reports and multiplies back:
        // the default is 800 device pixels where that fits, and capped where it does not.
        { { 0, 0, 1280, 800 },   0, 0,         400, 400 },
        { { 0, 0, 683, 384 },    0, 0,         304, 304 },
    };

    juce::PropertiesFile::Options options;
    options.applicationName = "calvetra-window-size-test";
    // doNotSave keeps this in-memory file from ever writing to disk.
    options.doNotSave = true;

    for (const auto& c : cases)
    {
        juce::PropertiesFile file (juce::File(), options);

        if (c.storedWidth != 0)
        {
            file.setValue (WindowSize::widthKey, c.storedWidth);
            file.setValue (WindowSize::heightKey, c.storedHeight);
        }

        EXPECT_EQ (WindowSize::restore (&file, c.usableArea), juce::Rectangle<int> (c.openWidth, c.openHeight))
            << c.storedWidth << " x " << c.storedHeight << " on " << c.usableArea.toString();
    }
}

TEST_F (EditorTest, ResizedSizeIsRememberedForTheNextEditor)
{
    // Resizing alone stores the size. The editor is then destroyed, so the next open reads only
    // from settings.
    openEditor().setSize (640, 640);
    editor.reset();

    EXPECT_EQ (settings().getIntValue (WindowSize::widthKey), 640);
    EXPECT_EQ (openEditor().getBounds(), juce::Rectangle<int> (0, 0, 640, 640));
}

TEST_F (EditorTest, TooNarrowLayoutsAreNotRemembered)
{
    auto& e = openEditor();
    e.setSize (500, 500);
    // 99 is below the smallest window. The layout still fills it, but the stored size stays at the
    // last accepted 500.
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
        // Marks the bottom and right edges as the ones being stretched, as when dragging the
        // lower-right corner, with the editor's current bounds as the previous ones.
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

    // Non-positive values give the default 400. Other values are clamped to 200 through 4096, so
    // 199 becomes 200 and the int maximum becomes 4096.
    for (auto [stored, usable] : cases)
        EXPECT_EQ (WindowSize::usableSide (stored), usable) << stored;
}

TEST (WindowSize, WithoutSettingsTheDefaultSizeIsUsed)
{
    // With no settings object, restore gives the 400 x 400 default.
    EXPECT_EQ (WindowSize::restore (nullptr), juce::Rectangle<int> (400, 400));
    WindowSize::store (nullptr, 500, 500);   // nothing to write to, nothing happens
}
