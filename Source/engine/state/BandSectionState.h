#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** How the band section's parameters live in saved states and preset files.

    States and presets written before the section existed hold none of its parameters, and one
    whose section is untouched is written exactly as they were: its nodes are left out while
    every one of them holds its default. Loading a state or preset without them puts the
    section back at its defaults (off), never at whatever the instance had before.
*/
namespace BandSectionState
{
    /** True for the IDs of the band section's parameters. */
    bool isBandParameter (const juce::String& id);

    /** Removes the section's parameter nodes from a parameter tree when each holds its
        parameter's default (or is missing); otherwise leaves the tree as it is.
    */
    void leaveOutWhenUnused (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& apvts);
}
