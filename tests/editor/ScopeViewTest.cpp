#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/ScopeViewSetting.h"
#include "engine/parameters/ParameterIDs.h"
#include "helpers/PointerHost.h"

// The scope area shows the vector scope or the stereo image by frequency, chosen from its own
// menu (a right-click where no control is) and remembered beside the window size.
namespace
{
    using View = ScopeViewSetting::View;

    // A point of the editor where a press reaches the given component itself: no control
    // lies over it there.
    std::optional<juce::Point<int>> freeSpotOf (Varnoktemp24AudioProcessorEditor& e, juce::Component& wanted,
                                                std::function<bool (juce::Point<int>)> alsoTrue = {})
    {
        for (int y = 8; y < e.getHeight(); y += 8)
            for (int x = 8; x < e.getWidth(); x += 8)
                if (e.getComponentAt (x, y) == &wanted && (alsoTrue == nullptr || alsoTrue ({ x, y })))
                    return juce::Point<int> { x, y };

        return {};
    }

    // A one-pixel stand-in at a point of the editor, for the pointer to aim at; clicks pass
    // through it to whatever lies below.
    struct Spot : public juce::Component
    {
        Spot (Varnoktemp24AudioProcessorEditor& e, juce::Point<int> at)
            : editor (e)
        {
            setBounds (juce::Rectangle<int> (1, 1).withPosition (at));
            setInterceptsMouseClicks (false, false);
            editor.addChildComponent (this);
        }

        ~Spot() override { editor.removeChildComponent (this); }

        Varnoktemp24AudioProcessorEditor& editor;
    };

    juce::PopupMenu::Item* itemNamed (juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();

        return nullptr;
    }
}

TEST_F (EditorTest, TheChosenViewTakesTheScopesPlaceAndIsRemembered)
{
    {
        auto& e = openEditor();
        e.setSize (600, 600);

        // The vector scope by default, and nothing of the view running.
        EXPECT_EQ (e.getScopeView(), View::vectorScope);
        EXPECT_TRUE (e.scope.isVisible());
        EXPECT_FALSE (e.frequencyView.isVisible());
        EXPECT_FALSE (processor->scopeFeed.spectrum.isOpen());

        e.showScopeView (View::byFrequency);
        EXPECT_FALSE (e.scope.isVisible());
        EXPECT_TRUE (e.frequencyView.isVisible());
        EXPECT_TRUE (processor->scopeFeed.spectrum.isOpen());
        EXPECT_EQ (settings().getValue (ScopeViewSetting::key), "byFrequency");

        // Above the status line with the interface shown; the whole window with it hidden.
        EXPECT_EQ (e.frequencyView.getY(), e.scope.getY());
        EXPECT_EQ (e.frequencyView.getBottom(), e.statusLineArea().getY());
        e.hideButton.setToggleState (true, juce::dontSendNotification);
        e.setInterfaceHidden (true);
        EXPECT_EQ (e.frequencyView.getBounds(), e.scope.getBounds());
        e.hideButton.setToggleState (false, juce::dontSendNotification);
        e.setInterfaceHidden (false);
    }

    // A window opened later shows what was chosen, and closing it lets the feed go.
    {
        auto& e = openEditor();
        EXPECT_EQ (e.getScopeView(), View::byFrequency);
        EXPECT_TRUE (e.frequencyView.isVisible());

        e.showScopeView (View::vectorScope);
        EXPECT_FALSE (processor->scopeFeed.spectrum.isOpen());
        EXPECT_TRUE (e.scope.isVisible());
    }
}

TEST_F (EditorTest, TheScopeAreasMenuChoosesTheViewAndTheBandMode)
{
    auto& e = openEditor();
    e.setSize (600, 600);

    auto menu = e.makeScopeViewMenu();

    struct Case
    {
        const char* item;
        float bandMode;
    };

    for (const auto& c : { Case { "Linear phase", 2.0f }, Case { "Zero latency", 1.0f }, Case { "Off", 0.0f } })
    {
        auto* item = itemNamed (menu, c.item);
        ASSERT_NE (item, nullptr) << c.item;
        item->action();
        EXPECT_FLOAT_EQ (parameterValue (ParamID::bandmode), c.bandMode) << c.item;
    }

    auto* byFrequency = itemNamed (menu, "Stereo by frequency");
    ASSERT_NE (byFrequency, nullptr);
    EXPECT_FALSE (byFrequency->isTicked);
    byFrequency->action();
    EXPECT_EQ (e.getScopeView(), View::byFrequency);

    auto again = e.makeScopeViewMenu();
    EXPECT_TRUE (itemNamed (again, "Stereo by frequency")->isTicked);
    EXPECT_FALSE (itemNamed (again, "Vector scope")->isTicked);

    // A right-click where no control is opens it, in the vector scope and in the view alike.
    PointerHost host (e);

    for (const auto view : { View::vectorScope, View::byFrequency })
    {
        e.showScopeView (view);
        auto& target = view == View::vectorScope ? static_cast<juce::Component&> (e) : e.frequencyView;
        const auto spot = freeSpotOf (e, target);
        ASSERT_TRUE (spot.has_value());

        {
            Spot point (e, *spot);
            host.rightPressOn (point);
            host.release (point);
        }

        runMessageLoop (20);

        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << (view == View::vectorScope ? "scope" : "view");
        runMessageLoop (50);
    }
}

TEST_F (EditorTest, TheStatusLineReadsTheViewUnderThePointer)
{
    auto& e = openEditor();
    e.setSize (600, 600);
    e.showScopeView (View::byFrequency);
    PointerHost host (e);

    // Inside the plot, where the view has figures to tell.
    const auto spot = freeSpotOf (e, e.frequencyView, [&e] (juce::Point<int> p) {
        return e.frequencyView.getPlotArea().contains (e.frequencyView.getLocalPoint (&e, p).toFloat());
    });
    ASSERT_TRUE (spot.has_value());

    Spot point (e, *spot);
    host.movePointerTo (point);

    e.refreshFromProcessor();
    ASSERT_EQ (e.statusHints.size(), 1u);
    EXPECT_TRUE (e.statusHints.front().text.contains ("Hz")) << e.statusHints.front().text;
    EXPECT_TRUE (e.statusHints.front().text.contains ("Band ")) << e.statusHints.front().text;

    // Away from the view, the line gives way again (to the readout, silent here: nothing).
    host.movePointerAway();
    EXPECT_FALSE (e.frequencyView.isMouseOverOrDragging (false));
    e.refreshFromProcessor();
    EXPECT_TRUE (e.statusHints.empty()) << (e.statusHints.empty() ? juce::String() : e.statusHints.front().text);
}
