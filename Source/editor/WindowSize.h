#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

/** The editor's remembered size: the keys in the user settings file and the limits that keep
    a hand-edited or damaged file from producing an unusable window, a huge allocation or a
    window that does not fit the screen.
*/
namespace WindowSize
{
    inline constexpr const char* widthKey = "gui/width";
    inline constexpr const char* heightKey = "gui/height";

    inline constexpr int defaultSide = 400;

    // The smallest window that still shows every control legibly, and one a 4K screen holds.
    inline constexpr int minimumSide = 200;
    inline constexpr int maximumSide = 4096;

    // Narrower layouts (a host may impose one) are laid out but never remembered.
    inline constexpr int minimumWidthToStore = 100;

    // Room the window around the editor takes on screen: the stand-alone window's border,
    // title bar and notification strip (8 x 64 pixels), or a host's plug-in window header.
    inline constexpr int frameWidth = 16;
    inline constexpr int frameHeight = 80;

    /** One stored side made usable: missing, zero or negative gives the default,
        the rest is held within the limits. */
    int usableSide (int storedSide) noexcept;

    /** The largest square editor whose window fits the usable area (never below the minimum
        side); 0 for an empty area, meaning no display is known and anything fits. */
    int fittingSide (juce::Rectangle<int> usableArea) noexcept;

    /** The square to open at, from the settings (null: nothing stored): its side is the
        smaller stored side, held to the display's usable area (a size that does not fit
        becomes the largest square that does). Sizes are in the framework's logical pixels,
        which it already multiplies by the display scale, so the default opens at 400 x scale
        device pixels. */
    juce::Rectangle<int> restore (juce::PropertiesFile* settings, juce::Rectangle<int> usableArea = {});

    /** The usable area of the display the window opens on (the main one), or empty when
        there is no display. */
    juce::Rectangle<int> mainDisplayArea();

    /** Remembers a laid-out size (the editor's square, whatever shape a host gave the
        window), unless it is too narrow to be one the user chose. */
    void store (juce::PropertiesFile* settings, int width, int height);
}
