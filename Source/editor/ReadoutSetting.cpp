/*
 * Reads and writes the readout choice as a boolean setting; a null settings file restores the
 * default and stores nothing.
 */
#include "ReadoutSetting.h"

namespace ReadoutSetting
{
    bool restore (juce::PropertiesFile* settings)
    {
        if (settings == nullptr)
            return shownByDefault;

        return settings->getBoolValue (key, shownByDefault);
    }

    void store (juce::PropertiesFile* settings, bool shown)
    {
        if (settings != nullptr)
            settings->setValue (key, shown);
    }
}
