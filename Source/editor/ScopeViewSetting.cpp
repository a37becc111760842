/*
 * Stores the scope view as text and restores it; anything but the exact by-frequency text, a
 * missing key included, gives the vector scope.
 */
#include "ScopeViewSetting.h"

namespace ScopeViewSetting
{
    namespace
    {
        constexpr const char* byFrequencyText = "byFrequency";
    }

    View restore (juce::PropertiesFile* settings)
    {
        if (settings != nullptr && settings->getValue (key) == byFrequencyText)
            return View::byFrequency;

        return View::vectorScope;
    }

    void store (juce::PropertiesFile* settings, View view)
    {
        if (settings != nullptr)
            settings->setValue (key, view == View::byFrequency ? byFrequencyText : "vectorScope");
    }
}
