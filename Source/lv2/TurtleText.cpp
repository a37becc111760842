/*
 * Formats string and number literals for Turtle text.
 */
#include "lv2/TurtleText.h"

#include <cstdio>
#include <cstdlib>

namespace TurtleText
{
    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
    }

    juce::String number (float value)
    {
        char text[32] {};

        // Precision grows from 6 to 9 significant digits until the text parses back to the same
        // float. Nine always suffices for a float, so the last attempt is kept either way.
        for (int digits = 6; digits <= 9; ++digits)
        {
            std::snprintf (text, sizeof (text), "%.*g", digits, (double) value);

            if ((float) std::strtod (text, nullptr) == value)
                break;
        }

        const juce::String result (text);
        // A whole value such as 1 prints as "1" and becomes "1.0". The n lets "inf" and "nan"
        // through unchanged.
        return result.containsAnyOf (".eEn") ? result : result + ".0";
    }
}
