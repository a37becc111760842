#include "engine/state/SaturationQualityState.h"

namespace SaturationQualityState
{
    void write (juce::ValueTree& root, SaturationQuality quality)
    {
        if (quality != SaturationQuality::standard)
            root.setProperty (property, oversamplingFactor (quality), nullptr);
    }

    SaturationQuality read (const juce::ValueTree& root)
    {
        const auto& value = root[property];

        // Only a whole number names a factor; text or a fraction that merely converts to one does not.
        if (! (value.isInt() || value.isInt64()))
            return SaturationQuality::standard;

        const auto factor = (juce::int64) value;

        if (factor < 1 || factor > 8)
            return SaturationQuality::standard;

        return saturationQualityFromFactor ((int) factor).value_or (SaturationQuality::standard);
    }
}
