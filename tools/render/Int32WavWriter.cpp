/*
 * Writes interleaved little-endian 32-bit integer frames after a 68-byte extensible WAV header.
 * The constructor writes the header with zero sizes, and each write appends frames and adds to
 * dataBytes. The destructor seeks back to headerStart and rewrites the header with the final
 * sizes.
 */
#include "Int32WavWriter.h"

namespace
{
    // 4 bytes for RIFF, 4 for its size, 8 for WAVE and fmt, 4 for the fmt size, 40 of fmt body, 4
    // for data and 4 for its size.
    constexpr juce::uint64 headerBytes = 68;
    // Keeps both the RIFF size (headerBytes - 8 + dataBytes) and the data size within 32 bits.
    constexpr juce::uint64 maxDataBytes = 0xffffffffull - headerBytes;

    // KSDATAFORMAT_SUBTYPE_PCM, as stored in the file.
    constexpr juce::uint8 pcmSubFormat[16] { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
}

Int32WavWriter::Int32WavWriter (juce::OutputStream* stream, double rate, unsigned int channels)
    : juce::AudioFormatWriter (stream, "WAV file", rate, channels, 32)
{
    usesFloatingPointData = false;
    // The header goes where the stream stands now, which need not be its start.
    headerStart = output->getPosition();
    writeHeader();
}

// If the stream cannot seek back, the first header, with zero sizes, stays in the file.
Int32WavWriter::~Int32WavWriter()
{
    // The sizes are known only now.
    if (output->setPosition (headerStart))
        writeHeader();

    output->flush();
}

void Int32WavWriter::writeHeader()
{
    const auto channels = (juce::uint16) numChannels;
    const auto rate = (juce::uint32) juce::roundToInt (sampleRate);
    // For stereo the block is 8 bytes, so at 48000 Hz the byte rate written below is 384000.
    const auto blockAlign = (juce::uint16) (channels * 4);
    const juce::uint32 channelMask = channels == 1 ? 0x4 : (channels == 2 ? 0x3 : 0);

    auto& out = *output;
    out.write ("RIFF", 4);
    out.writeInt ((int) (juce::uint32) (headerBytes - 8 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (40);
    out.writeShort ((short) 0xfffe);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort (32);
    out.writeShort (22);                // size of the extension
    out.writeShort (32);                // valid bits per sample
    out.writeInt ((int) channelMask);
    out.write (pcmSubFormat, sizeof (pcmSubFormat));
    out.write ("data", 4);
    out.writeInt ((int) (juce::uint32) dataBytes);
}

bool Int32WavWriter::write (const int** samples, int numSamples)
{
    const auto bytes = (size_t) numSamples * numChannels * 4;

    if (numSamples <= 0)
        return true;

    // A block that would pass the limit is refused whole, and nothing of it is written.
    if (dataBytes + bytes > maxDataBytes)
        return false;

    // The buffer only grows and is reused across calls.
    if (interleavedSize < bytes)
    {
        interleaved.realloc (bytes);
        interleavedSize = bytes;
    }

    auto* dest = reinterpret_cast<juce::uint32*> (interleaved.get());

    // A channel the caller has no data for is written as silence, as the framework's writers do.
    for (int i = 0; i < numSamples; ++i)
        for (unsigned int ch = 0; ch < numChannels; ++ch)
            *dest++ = juce::ByteOrder::swapIfBigEndian (samples[ch] != nullptr ? (juce::uint32) samples[ch][i] : 0u);

    if (! output->write (interleaved, bytes))
        return false;

    dataBytes += bytes;
    return true;
}
