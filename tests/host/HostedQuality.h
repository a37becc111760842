#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets the saturation quality (1, 2, 4 or 8) of a hosted instance the only way a host can: the
// instance's state is read, the plug-in's own block inside it (base64 in a VST3 host's XML or
// in an LV2 host's Turtle) gets the quality entry, and the state goes back. Works for both
// formats' wrappers and the host classes of the framework; returns an error line or {}.
juce::String setHostedSaturationQuality (juce::AudioPluginInstance&, int factor);
