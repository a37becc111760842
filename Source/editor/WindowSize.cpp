/*
 * Turns the stored width and height into a square opening size, held within the limits and shrunk
 * to fit the display, and stores laid-out sizes unless they are too narrow.
 */
#include "WindowSize.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace WindowSize
{
    int usableSide (int storedSide) noexcept
    {
        if (storedSide <= 0)
            return defaultSide;

        // A stored 5000 becomes 4096, and a stored 150 becomes 200.
        return juce::jlimit (minimumSide, maximumSide, storedSide);
    }

    int fittingSide (juce::Rectangle<int> usableArea) noexcept
    {
        if (usableArea.isEmpty())
            return 0;

        // A 1920 x 1080 usable area gives min(1904, 1000) = 1000; an area too small for that still
        // gives the 200 minimum.
        const auto side = juce::jmin (usableArea.getWidth() - frameWidth, usableArea.getHeight() - frameHeight);
        return juce::jmax (minimumSide, side);
    }

    juce::Rectangle<int> restore (juce::PropertiesFile* settings, juce::Rectangle<int> usableArea)
    {
        auto side = defaultSide;

        // A shape that is not square (hand-edited, or left by an older version that stored a
        // host's shape) opens as the square the editor drew in it.
        if (settings != nullptr)
            side = juce::jmin (usableSide (settings->getIntValue (widthKey, defaultSide)),
                               usableSide (settings->getIntValue (heightKey, defaultSide)));

        const auto fit = fittingSide (usableArea);

        // Fitting only shrinks: a stored 300 stays 300 against a fit of 1000, and a fit of 0,
        // meaning no display, keeps the stored side.
        if (fit > 0 && side > fit)
            side = fit;

        return { side, side };
    }

    juce::Rectangle<int> mainDisplayArea()
    {
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->userArea;

        return {};
    }

    void store (juce::PropertiesFile* settings, int width, int height)
    {
        if (settings == nullptr || width < minimumWidthToStore)
            return;

        settings->setValue (widthKey, width);
        settings->setValue (heightKey, height);
    }
}
