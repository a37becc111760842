#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// A WAV writer for 32-bit integer samples. The framework's WAV writer stores every 32-bit file
// as float, so a 32-bit integer input would otherwise come back in another sample type.
// WAVE_FORMAT_EXTENSIBLE with the PCM sub-format, as files deeper than 16 bits should be.
// A RIFF file stops at 4 GiB; a write past that fails rather than producing a broken header.
class Int32WavWriter : public juce::AudioFormatWriter
{
public:
    // Takes ownership of the stream, as the framework's writers do.
    Int32WavWriter (juce::OutputStream* stream, double sampleRate, unsigned int numChannels);
    ~Int32WavWriter() override;

    bool write (const int** samples, int numSamples) override;

private:
    void writeHeader();

    juce::int64 headerStart = 0;
    juce::uint64 dataBytes = 0;
    juce::HeapBlock<char> interleaved;
    size_t interleavedSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Int32WavWriter)
};
