#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The files the hosting tests hand to plug-ins and to the renderer, and read back; shared by the
// host tests and the Windows checks.

/** Writes the audio as a 32-bit float WAV at the rate given. */
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate);

/** The whole of a WAV file, or an empty buffer when it does not read. */
juce::AudioBuffer<float> readWav (const juce::File& file);

/** Loads a .vstpreset file into a hosted VST3 the way a host's preset menu does. */
bool applyVst3Preset (juce::AudioPluginInstance& instance, const juce::File& file);
