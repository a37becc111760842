/*
 * Maps an integer type index to its display name; an index that is negative or past the table
 * gives an empty string instead of reading outside it.
 */
#include "TypeNames.h"

namespace TypeNames
{
    juce::String saturation (int type)
    {
        static const char* const names[] { "SOFT", "FOLDBACK", "RECTIFY", "POLY", "CRUSH", "SHAPER" };
        return juce::isPositiveAndBelow (type, (int) std::size (names)) ? names[type] : "";
    }

    juce::String filter (int type)
    {
        static const char* const names[] { "ALL PASS", "LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH" };
        return juce::isPositiveAndBelow (type, (int) std::size (names)) ? names[type] : "";
    }
}
