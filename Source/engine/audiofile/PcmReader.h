#pragma once

#include "engine/audiofile/PcmLayout.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads the samples a checked PcmLayout describes, converting them as the framework's own WAV
    and AIFF readers do; frames past the layout's end read as silence. */
class PcmReader : public juce::AudioFormatReader
{
public:
    PcmReader (juce::InputStream* stream, const PcmLayout& layout, const juce::String& name);

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    void convert (int* const* destSamples, int startOffset, int numDestChannels, const void* source, int numFrames) const;

    template <typename Endianness>
    static void convertFrames (const PcmLayout& layout, int* const* dest, int startOffset, int numDestChannels,
                               const void* source, int numFrames);

    const PcmLayout layout;
    const int frameBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PcmReader)
};
