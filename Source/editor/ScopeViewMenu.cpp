/*
 * Builds the scope area's menu as two groups of ticked items, the views and then the band modes,
 * each calling its given action; an empty action makes its item do nothing.
 */
#include "editor/ScopeViewMenu.h"

namespace ScopeViewMenu
{
    juce::PopupMenu makeMenu (ScopeViewSetting::View current, int bandMode, Actions actions)
    {
        using View = ScopeViewSetting::View;

        juce::PopupMenu menu;
        menu.addSectionHeader ("Show");

        // One counter numbers both groups, so the IDs run 1 and 2 for the views and 3 to 5 for the
        // modes, and no two items share one.
        int id = 1;

        for (const auto& [view, text] : { std::pair { View::vectorScope, "Vector scope" },
                                          std::pair { View::byFrequency, "Stereo by frequency" } })
        {
            juce::PopupMenu::Item item (text);
            item.setID (id++);
            item.setTicked (view == current);
            item.setAction ([show = actions.showView, view = view] { if (show) show (view); });
            menu.addItem (std::move (item));
        }

        menu.addSectionHeader ("Width by frequency");

        for (const auto& [mode, text] : { std::pair { 0, "Off" }, std::pair { 1, "Zero latency" },
                                          std::pair { 2, "Linear phase" } })
        {
            juce::PopupMenu::Item item (text);
            item.setID (id++);
            // A band mode outside 0 to 2 leaves no mode ticked.
            item.setTicked (mode == bandMode);
            item.setAction ([set = actions.setBandMode, mode = mode] { if (set) set (mode); });
            menu.addItem (std::move (item));
        }

        return menu;
    }
}
