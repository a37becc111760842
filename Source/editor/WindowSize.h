#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

/** The editor's remembered size: the keys in the user settings file and the limits that keep
    a hand-edited or damaged file from producing an unusable window or a huge allocation.
*/
namespace WindowSize
{
    inline constexpr const char* widthKey  = "gui/width";
    inline constexpr const char* heightKey = "gui/height";

    inline constexpr int defaultSide = 400;

    // The smallest window that still shows every control legibly, and one a 4K screen holds.
    inline constexpr int minimumSide = 200;
    inline constexpr int maximumSide = 4096;

    // Narrower layouts (a host may impose one) are laid out but never remembered.
    inline constexpr int minimumWidthToStore = 100;

    /** One stored side made usable: missing, zero or negative gives the default,
        the rest is held within the limits. */
    int usableSide (int storedSide) noexcept;

    /** The size to open at, from the settings (either may be null: the default size). */
    juce::Rectangle<int> restore (juce::PropertiesFile* settings);

    /** Remembers a laid-out size, unless it is too narrow to be one the user chose. */
    void store (juce::PropertiesFile* settings, int width, int height);
}
