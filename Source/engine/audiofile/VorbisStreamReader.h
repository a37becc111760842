#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/** An Ogg Vorbis reader that decodes strictly forwards and never consults granule positions,
    so a file that lies about them reads as the audio it holds. Reading backwards starts the
    stream again. Opened streams report 16 bits in floating point, as the framework's reader does. */
class VorbisStreamReader : public juce::AudioFormatReader
{
public:
    using StreamSource = std::function<std::unique_ptr<juce::InputStream>()>;

    explicit VorbisStreamReader (StreamSource source);
    ~VorbisStreamReader() override;

    bool isOpen() const noexcept { return opened; }

    /** Decodes from here to the real end of the stream; the frames it held. */
    juce::int64 countRemainingFrames();

    /** The length the granule position of the stream's last page claims, or -1 when there is none. */
    static juce::int64 claimedFrames (const StreamSource& source);

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;

    bool open();
    int decode (int* const* destSamples, int numDestChannels, int offset, int numFrames);

    StreamSource source;
    std::unique_ptr<Decoder> decoder;
    bool opened = false;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorbisStreamReader)
};
