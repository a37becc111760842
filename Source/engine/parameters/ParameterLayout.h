#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Every parameter's range and default lives here and nowhere else. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
