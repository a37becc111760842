#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads a state block the host hands back into the parameters.

    The block is checked before the framework's reader sees it; anything that is not a sound
    parameter state leaves every parameter as it was. Of a sound block only the values of known
    parameters are kept, so whatever the plug-in saves afterwards is again a plain, complete
    parameter state. Returns true if the block was loaded; loadedRoot, when given, then receives
    the tree as the block held it (for what the state keeps beside the parameters).
*/
bool restoreParameterState (juce::AudioProcessorValueTreeState& apvts, const void* data, int sizeInBytes,
                            juce::ValueTree* loadedRoot = nullptr);

/** The state tree to install for a loaded tree: one node (id and value) per parameter, in
    the order of the current state, taking the value from the loaded tree where it names the parameter (the
    later node where it names it twice) and the current value otherwise (the band section's
    default, for its parameters: a tree without them was saved with the section off). Unknown nodes and
    properties are left out. Every parameter gets a value: left to itself, the framework would
    later save the parameters a block did not mention without one.
*/
juce::ValueTree makeParameterTree (const juce::ValueTree& loaded, juce::AudioProcessorValueTreeState& apvts);
