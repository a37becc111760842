#pragma once

#include <juce_core/juce_core.h>

/** The names the three type knobs show as their current choice and the status line repeats. */
namespace TypeNames
{
    /** "SOFT" .. "SHAPER" for 0..5; empty for any other value. */
    juce::String saturation (int type);

    /** "ALL PASS" .. "NOTCH" for 0..4; empty for any other value. */
    juce::String filter (int type);
}
