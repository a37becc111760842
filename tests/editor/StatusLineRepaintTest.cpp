/*
 * Drives the status line through the editor's refresh tick. A repaint recorder, installed as the
 * editor's cached image, collects what gets invalidated. Each test moves a simulated pointer,
 * calls tick() and then reads invalidated(). Calling invalidated() and ignoring the result throws
 * away repaints the test is not checking, so tick must come before the read.
 */
#include "EditorFixture.h"

#include "helpers/PointerHost.h"
#include "helpers/RepaintRecorder.h"

// The status line is worked out on the refresh timer and repainted, in its own strip only,
// when its text changes; painting never asks for another paint.
class StatusLineRepaintTest : public EditorTest
{
protected:
    // Installs the recorder after sizing so that every later invalidation reaches it, then ticks
    // once so the first status computation is already done.
    Varnoktemp24AudioProcessorEditor& openRecorded (int side = 400)
    {
        auto& e = openEditor();
        e.setSize (side, side);
        host = std::make_unique<PointerHost> (e);
        e.setCachedComponentImage (recorder = new RepaintRecorder());
        tick();
        return e;
    }

    void TearDown() override
    {
        // The host holds the editor, so it must go before the base fixture destroys the editor.
        host.reset();
        EditorTest::TearDown();
    }

    // True only when the refresh changed what the status line shows; unchanged text gives false.
    bool tick() { return editor->refreshFromProcessor().statusLine; }

    juce::RectangleList<int> invalidated() { return recorder->take (editor->getLocalBounds()); }

    juce::Image paintAll()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        return image;
    }

    int pixelsOtherThanBackgroundIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y) != editor->palette.backgroundColour ? 1 : 0;

        return count;
    }

    std::unique_ptr<PointerHost> host;
    RepaintRecorder* recorder = nullptr;   // owned by the editor
};

TEST_F (StatusLineRepaintTest, RestingPointerRepaintsTheStripOnceAndPaintingAsksForNothing)
{
    for (auto side : { 400, 800 })
    {
        SCOPED_TRACE (side);
        auto& e = openRecorded (side);
        // Throws away the repaints from opening, so that later reads show only what the ticks ask
        // for.
        invalidated();

        EXPECT_FALSE (tick()) << "nothing under the pointer, nothing to show";
        EXPECT_TRUE (invalidated().isEmpty());

        host->movePointerTo (e.widthSlider);
        invalidated();   // the knob's own hover repaint

        EXPECT_TRUE (tick());
        ASSERT_EQ (e.statusHints.size(), 1u);
        EXPECT_EQ (e.statusHints[0].text, "Stereo Width 0%");

        const auto region = invalidated();
        EXPECT_FALSE (region.isEmpty());
        EXPECT_TRUE (e.statusLineArea().contains (region.getBounds())) << region.getBounds().toString();
        // At 400 px the strip must be under 50 px high, and at 800 px under 100 px.
        EXPECT_LT (e.statusLineArea().getHeight(), e.getHeight() / 8);

        // The hint is drawn inside the strip, and drawing it asks for no further paint.
        const auto picture = paintAll();
        EXPECT_GT (pixelsOtherThanBackgroundIn (picture, e.statusLineArea()), 20);
        EXPECT_TRUE (invalidated().isEmpty());

        for (int i = 0; i < 5; ++i)
        {
            EXPECT_FALSE (tick()) << "the same text is not drawn again";
            paintAll();
        }

        EXPECT_TRUE (invalidated().isEmpty());
    }
}

TEST_F (StatusLineRepaintTest, TextFollowsAKnobWhileItMovesAndClearsWhenThePointerLeaves)
{
    auto& e = openRecorded();
    host->movePointerTo (e.widthSlider);
    tick();

    // The rows read as (value minus 1) times 100 percent, so 1.5 shows 50% and 0.5 shows -50%,
    // while 0 is named MONO.
    const std::pair<double, const char*> steps[] { { 1.5, "Stereo Width 50%" }, { 0.5, "Stereo Width -50%" },
                                                   { 0.0, "Stereo Width MONO" } };

    for (auto [value, text] : steps)
    {
        e.widthSlider.setValue (value, juce::sendNotificationSync);
        invalidated();
        EXPECT_TRUE (tick()) << text;
        ASSERT_EQ (e.statusHints.size(), 1u);
        EXPECT_EQ (e.statusHints[0].text, text);
        EXPECT_TRUE (e.statusLineArea().contains (invalidated().getBounds())) << text;
    }

    // Leaving the knob needs one changed tick to wipe the text; after that, ticks report no
    // change.
    host->movePointerAway();
    invalidated();
    EXPECT_TRUE (tick()) << "the old text must be wiped";
    EXPECT_TRUE (e.statusHints.empty());
    EXPECT_FALSE (tick());
    // A 40 x 4 box centred in the lower half of the strip must hold only background, so no old
    // text is left painted.
    EXPECT_EQ (pixelsOtherThanBackgroundIn (paintAll(), e.statusLineArea().withTrimmedTop (e.statusLineArea().getHeight() / 2)
                                                                         .withSizeKeepingCentre (40, 4)), 0);
}

TEST_F (StatusLineRepaintTest, ColourKnobUnderThePointerRecoloursOnlyWhenSomethingChanges)
{
    auto& e = openRecorded();
    host->movePointerTo (e.colSlider);
    tick();
    invalidated();

    tick();
    EXPECT_TRUE (invalidated().isEmpty()) << "resting on the colour knob repaints nothing";

    const auto before = e.scope.colour;
    // Picks a value on the other side of 0.5 so the knob moves whatever it held.
    e.colSlider.setValue (e.colSlider.getValue() < 0.5 ? 0.9 : 0.1, juce::sendNotificationSync);
    tick();
    EXPECT_NE (e.scope.colour, before) << "the trace colour follows the knob";

    // The flag is acted on only by the next tick, which clears it and switches the scheme
    // parameter.
    e.colSlider.rightClickPending = true;
    const auto scheme = parameterValue (ParamID::scheme);
    tick();
    EXPECT_FALSE (e.colSlider.rightClickPending);
    EXPECT_NE (parameterValue (ParamID::scheme), scheme);
}
