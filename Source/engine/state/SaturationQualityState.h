#pragma once

#include "engine/dsp/SaturationQuality.h"

#include <juce_data_structures/juce_data_structures.h>

/** The saturation quality in the saved state: a property of the root "Param" node, beside the
    parameter nodes, written only when it is not standard, so a state at the standard quality
    keeps the bytes it always had and a state without it reads as standard. Preset files are
    written from the parameter tree alone and never carry it.
*/
namespace SaturationQualityState
{
    inline constexpr const char* property = "saturationquality";

    void write (juce::ValueTree& root, SaturationQuality);

    /** Standard when the property is missing or is not a factor of 2, 4 or 8. */
    SaturationQuality read (const juce::ValueTree& root);
}
