#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The unit a parameter's plain value is given in, for people typing --set; "" when it has none.
juce::String unitOfParameter (const juce::RangedAudioParameter& parameter);

// One line per parameter, in the host's order, after a heading: ID, name, range, default and
// unit in aligned columns, so the IDs --set and presets take can be looked up.
juce::String listParameters (const juce::AudioProcessorValueTreeState& state);
