#include "WindowSize.h"

namespace WindowSize
{
    int usableSide (int storedSide) noexcept
    {
        if (storedSide <= 0)
            return defaultSide;

        return juce::jlimit (minimumSide, maximumSide, storedSide);
    }

    juce::Rectangle<int> restore (juce::PropertiesFile* settings)
    {
        if (settings == nullptr)
            return { defaultSide, defaultSide };

        return { usableSide (settings->getIntValue (widthKey, defaultSide)),
                 usableSide (settings->getIntValue (heightKey, defaultSide)) };
    }

    void store (juce::PropertiesFile* settings, int width, int height)
    {
        if (settings == nullptr || width < minimumWidthToStore)
            return;

        settings->setValue (widthKey, width);
        settings->setValue (heightKey, height);
    }
}
