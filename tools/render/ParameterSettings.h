#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A plain value as a person would type it: "3", not "3.0".
juce::String formatPlainNumber (double value);

// Checks a value given in the parameter's own units; returns an error message or an empty
// string. Whole-number parameters accept whole numbers only.
juce::String checkParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& id,
                                  const juce::String& text, double value);

// Reads a preset file through the plug-in's own reader, then checks every "PARAM" in it against
// the parameters of `state` (known ID, once only, in range, whole where whole). On success
// `tree` holds the preset's parameter nodes and the result is empty; otherwise one line naming
// the file, the element and the reason.
juce::String readPresetTree (const juce::File& file, const juce::AudioProcessorValueTreeState& state,
                             juce::ValueTree& tree);

// The preset first, then every --set in order. Nothing is applied unless all of it is valid.
juce::String applyParameterOptions (juce::AudioProcessorValueTreeState& state, const RenderOptions& options);
