#pragma once

#include <juce_core/juce_core.h>

/** Where the samples of an uncompressed WAV (RIFF or RF64) or AIFF/AIFC file are and how they
    are stored, found by walking the chunks against the real size of the file. Lengths the header
    claims are bounded by the bytes that follow them; what had to be read around is noted. */
struct PcmLayout
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    bool bigEndian = false;
    bool unsignedBytes = false; // WAV keeps 8-bit samples unsigned, AIFF signed

    juce::int64 dataStart = 0; // byte offset of the first frame
    juce::int64 frames = 0;    // whole frames really in the file

    juce::StringArray problems; // what the header got wrong, each a short phrase
    juce::String error;         // set when the file cannot be read at all

    int bytesPerFrame() const noexcept { return numChannels * bitsPerSample / 8; }
};

PcmLayout readWavLayout (juce::InputStream& stream);
PcmLayout readAiffLayout (juce::InputStream& stream);

/** "100 bytes", "2 GiB", "1.5 MiB": sizes for one-line messages. */
juce::String describeBytes (juce::uint64 bytes);

/** The figures every guarded file must have, whatever its format: 1 to maxChannels channels
    and a sample rate from minimumRate to maximumRate Hz. Returns why not, or "". */
inline constexpr int maxChannels = 64;
inline constexpr double minimumRate = 1000.0, maximumRate = 768000.0;
juce::String checkChannelsAndRate (juce::int64 numChannels, double sampleRate);
