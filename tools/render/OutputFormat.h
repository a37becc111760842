#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Writer settings for an output file, chosen from its format and the input's bit depth.
struct OutputFormatChoice
{
    int bitsPerSample = 24;
    int qualityIndex = 0;
};

// The input's depth where the format has it, else 24-bit, else the format's deepest.
int chooseBitDepth (const juce::Array<int>& possibleDepths, int inputBits);

OutputFormatChoice chooseOutputFormat (juce::AudioFormat& format, int inputBits);
