#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Checks a value given in the parameter's own units; returns an error message or an empty
// string. Whole-number parameters accept whole numbers only.
juce::String checkParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& id,
                                  const juce::String& text, double value);

// Reads a preset file and checks every "PARAM" in it against the parameters of `state`.
// On success `tree` holds the state to hand to replaceState and the result is empty.
juce::String readPresetTree (const juce::File& file, const juce::AudioProcessorValueTreeState& state,
                             juce::ValueTree& tree);

// The preset first, then every --set in order. Nothing is applied unless all of it is valid.
juce::String applyParameterOptions (juce::AudioProcessorValueTreeState& state, const RenderOptions& options);
