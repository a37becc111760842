#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Writer settings for an output file, chosen from its format and the input's samples.
struct OutputFormatChoice
{
    int bitsPerSample = 24;
    int qualityIndex = 0;
    bool integer32 = false;     // 32-bit integer samples, which need our own WAV writer
};

// The input's depth where the format has it, else 24-bit, else the format's deepest.
int chooseBitDepth (const juce::Array<int>& possibleDepths, int inputBits);

// As chooseBitDepth, and a 32-bit input keeps its sample type (integer or float) where the
// format can hold it: WAV holds both; the framework writes any 32-bit WAV as float.
OutputFormatChoice chooseOutputFormat (juce::AudioFormat& format, int inputBits, bool inputIsFloat);

// A writer for the choice that owns `stream` once it exists (the stream is released to it);
// nullptr when the format cannot write that layout, and then `stream` is still the caller's.
std::unique_ptr<juce::AudioFormatWriter> createOutputWriter (juce::AudioFormat& format,
                                                             std::unique_ptr<juce::OutputStream>& stream,
                                                             double sampleRate, int numChannels,
                                                             const OutputFormatChoice& choice);
