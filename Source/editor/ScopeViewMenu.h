#pragma once

#include "editor/ScopeViewSetting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The scope area's own menu, on a right-click where no control is: what the area shows (the
    vector scope or the stereo image by frequency) and the band section's mode, each with the
    current choice ticked. A pure function of the choices, so it can be checked without a mouse.
*/
namespace ScopeViewMenu
{
    struct Actions
    {
        std::function<void (ScopeViewSetting::View)> showView;
        std::function<void (int bandMode)> setBandMode;
    };

    juce::PopupMenu makeMenu (ScopeViewSetting::View current, int bandMode, Actions actions);
}
