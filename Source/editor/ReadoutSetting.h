#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Whether the status line shows the stereo readout, kept in the user settings file beside the
    window size so the choice outlives the editor and the session. */
namespace ReadoutSetting
{
    inline constexpr const char* key = "gui/stereoReadout";
    inline constexpr bool shownByDefault = true;

    /** The stored choice; the default when nothing (or no settings file) is there. */
    bool restore (juce::PropertiesFile* settings);

    void store (juce::PropertiesFile* settings, bool shown);
}
