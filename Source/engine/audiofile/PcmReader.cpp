/*
 * Turns the stored frames of an uncompressed file into the framework's 32-bit sample buffers,
 * using a layout checked before the reader is built. readSamples seeks to the wanted frame and
 * reads bounded runs of whole frames into a stack buffer. convert picks the byte order for each
 * run, then convertFrames picks the source sample type from the bit depth.
 */
#include "engine/audiofile/PcmReader.h"

template <typename Endianness>
void PcmReader::convertFrames (const PcmLayout& layout, int* const* dest, int startOffset, int numDestChannels,
                               const void* source, int numFrames)
{
    const auto channels = layout.numChannels;

    // Only 8, 16, 24 and 32 bits are converted; any other depth leaves the destination as it was.
    switch (layout.bitsPerSample)
    {
        case 8:
            // The width is the same either way, but unsigned bytes centre on 128 rather than 0, so
            // the flag must pick the source type.
            if (layout.unsignedBytes)
                ReadHelper<juce::AudioData::Int32, juce::AudioData::UInt8, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            else
                ReadHelper<juce::AudioData::Int32, juce::AudioData::Int8, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            break;
        case 16:
            ReadHelper<juce::AudioData::Int32, juce::AudioData::Int16, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            break;
        case 24:
            ReadHelper<juce::AudioData::Int32, juce::AudioData::Int24, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            break;
        case 32:
            // At 32 bits the data is either float or integer. Float is written as float, matching
            // usesFloatingPointData.
            if (layout.floatingPoint)
                ReadHelper<juce::AudioData::Float32, juce::AudioData::Float32, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            else
                ReadHelper<juce::AudioData::Int32, juce::AudioData::Int32, Endianness>::read (dest, startOffset, numDestChannels, source, channels, numFrames);
            break;
        default:
            break;
    }
}

PcmReader::PcmReader (juce::InputStream* stream, const PcmLayout& checked, const juce::String& name)
    : juce::AudioFormatReader (stream, name),
      layout (checked),
      frameBytes (checked.bytesPerFrame())
{
    sampleRate = layout.sampleRate;
    bitsPerSample = (unsigned int) layout.bitsPerSample;
    lengthInSamples = layout.frames;
    numChannels = (unsigned int) layout.numChannels;
    usesFloatingPointData = layout.floatingPoint;
}

bool PcmReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                             juce::int64 startSampleInFile, int numSamples)
{
    // Zeroes the part of the request past lengthInSamples and shortens numSamples to the rest, so
    // the loop never reads past the last whole frame.
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                       numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    // Frames are fixed-size, so the offset is linear: stereo 24-bit frames are 6 bytes, and frame
    // 1000 starts 6000 bytes after dataStart.
    if (! input->setPosition (layout.dataStart + startSampleInFile * frameBytes))
        return false;

    // A whole number of frames of the widest layout (64 channels of 32 bits) fits many times.
    char buffer[480 * 3 * 4 * 4];

    while (numSamples > 0)
    {
        // The buffer holds 23040 bytes. That is 90 frames of 64 channels at 32 bits (256 bytes
        // each), or 5760 frames of 16-bit stereo. Counting in whole frames keeps a frame from
        // being split across two runs.
        const auto frames = juce::jmin ((int) sizeof (buffer) / frameBytes, numSamples);
        const auto wanted = frames * frameBytes;
        const auto got = input->read (buffer, wanted);

        // A short read, as at a truncated end, leaves the rest of the run zeroed so it converts to
        // silence. jmax covers a negative return.
        if (got < wanted)
            std::fill (buffer + juce::jmax (0, got), buffer + wanted, 0);

        convert (destSamples, startOffsetInDestBuffer, numDestChannels, buffer, frames);
        startOffsetInDestBuffer += frames;
        numSamples -= frames;
    }

    return true;
}

void PcmReader::convert (int* const* destSamples, int startOffset, int numDestChannels, const void* source, int numFrames) const
{
    if (layout.bigEndian)
        convertFrames<juce::AudioData::BigEndian> (layout, destSamples, startOffset, numDestChannels, source, numFrames);
    else
        convertFrames<juce::AudioData::LittleEndian> (layout, destSamples, startOffset, numDestChannels, source, numFrames);
}
