/*
 * Checks the saturation quality menu two ways. Built straight from the processor, its items must
 * list each quality's oversampling factor as id, in the order of allSaturationQualities, and tick
 * only the current quality; choosing one must set that quality and its latency. In the opened
 * editor, a right press must open the menu on the four saturation knobs and on no other knob.
 */
#include "EditorFixture.h"

#include "helpers/PointerHost.h"

namespace
{
    struct MenuItem
    {
        int id;
        bool ticked;
    };

    // Section headers are skipped so the items line up, index by index, with
    // allSaturationQualities.
    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSectionHeader)
                items.push_back ({ it.getItem().itemID, it.getItem().isTicked });

        return items;
    }
}

TEST_F (EditorTest, SaturationQualityMenuTicksTheCurrentQualityAndSetsTheChosenOne)
{
    for (const auto current : allSaturationQualities)
    {
        processor->setSaturationQuality (current);
        const auto menu = SaturationQualityMenu::makeMenu (*processor, processor->getSaturationQuality());
        const auto items = itemsOf (menu);

        // The size is checked first so the loop below never reads past the end of either array.
        ASSERT_EQ (items.size(), std::size (allSaturationQualities));

        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].id, oversamplingFactor (allSaturationQualities[i]));
            EXPECT_EQ (items[i].ticked, allSaturationQualities[i] == current) << "current " << saturationQualityName (current);
        }
    }

    // Choosing an item sets its quality, and with it the latency the host sees.
    for (const auto chosen : allSaturationQualities)
    {
        // Each round starts from fourTimes, so choosing fourTimes itself checks that its action
        // leaves quality and latency unchanged.
        processor->setSaturationQuality (SaturationQuality::fourTimes);
        const auto menu = SaturationQualityMenu::makeMenu (*processor, SaturationQuality::fourTimes);

        // The item is found by its id, the oversampling factor, not by its text.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == oversamplingFactor (chosen))
                it.getItem().action();

        EXPECT_EQ (processor->getSaturationQuality(), chosen);
        EXPECT_EQ (processor->getLatencySamples(), saturationQualityLatency (chosen));
    }
}

TEST_F (EditorTest, RightClickOnTheSaturationKnobsOpensTheQualityMenu)
{
    auto& e = openEditor();
    e.setSize (600, 600);
    PointerHost host (e);

    struct Case
    {
        juce::Component& control;
        const char* name;
        bool opensMenu;
    };

    const Case cases[] {
        { e.satSlider, "side saturation amount", true },
        { e.satmSlider, "mid saturation amount", true },
        { e.midselSlider, "mid curve", true },
        { e.sidselSlider, "side curve", true },
        { e.widthSlider, "width (not a saturation control)", false },
        { e.leftphaseSlider, "left filter (not a saturation control)", false },
    };

    // The menu is drawn inside the window; a dismissed one goes a message later, and until it
    // has gone it would take the next press in its place (on a loaded machine, more than 20 ms).
    const auto childrenWithoutMenu = e.getNumChildComponents();
    // Polls at most 100 times, 20 ms each, and stops once the child count is back to what it was
    // with no menu open.
    const auto waitForMenuToGo = [&]
    {
        for (int i = 0; i < 100 && e.getNumChildComponents() > childrenWithoutMenu; ++i)
            runMessageLoop (20);
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.control.isShowing()) << c.name;
        const auto valueBefore = dynamic_cast<juce::Slider&> (c.control).getValue();

        host.rightPressOn (c.control);
        host.release (c.control);
        runMessageLoop (20);

        // dismissAllActiveMenus returns whether any menu was open, so this one call both checks
        // for the menu and closes it.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensMenu) << c.name;
        EXPECT_EQ (dynamic_cast<juce::Slider&> (c.control).getValue(), valueBefore) << c.name << ": a click must not move the knob";
        runMessageLoop (20);
        waitForMenuToGo();
    }

    // A left click on a saturation knob opens nothing.
    host.clickAt (e.satmSlider, e.satmSlider.getLocalBounds().getCentre());
    runMessageLoop (20);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
