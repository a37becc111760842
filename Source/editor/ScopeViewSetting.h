#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** What the scope area shows: the vector scope, or the stereo image by frequency. Kept in the
    user settings file beside the window size and the readout choice, so it outlives the editor
    and the session. */
namespace ScopeViewSetting
{
    enum class View
    {
        vectorScope,
        byFrequency
    };

    inline constexpr const char* key = "gui/scopeView";

    /** The stored choice; the vector scope when nothing (or no settings file) is there. */
    View restore (juce::PropertiesFile* settings);

    void store (juce::PropertiesFile* settings, View view);
}
