/*
 * Decodes Ogg Vorbis through libvorbisfile reading forwards only, with a stream factory so the
 * file can be opened again from its start. A Decoder holds the stream and the vorbisfile state,
 * and the reader keeps a running frame position. readSamples decodes and discards up to the wanted
 * frame, reopening first when the request lies behind that position. countRemainingFrames and
 * claimedFrames give the length decoding finds and the length the last page declares.
 */
#include "engine/audiofile/VorbisStreamReader.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace
{
    size_t readFromStream (void* destination, size_t size, size_t count, void* context)
    {
        auto& stream = *static_cast<juce::InputStream*> (context);

        if (size == 0)
            return 0;

        // Each call asks for at most 1 MiB so the byte count fits an int. The result counts whole
        // items, dropping any partial one.
        const auto wanted = (int) juce::jmin (size * count, (size_t) 1 << 20);
        return (size_t) juce::jmax (0, stream.read (destination, wanted)) / size;
    }

    /** True when the page that starts here ends inside the bytes: a page cut short says nothing. */
    bool isWholePage (const unsigned char* page, juce::int64 available)
    {
        // An Ogg page header is 27 bytes ending in the segment count, followed by one lacing byte
        // per segment; the body is their sum. With segments of 255, 255 and 10, the page is 27 + 3
        // + 520 = 550 bytes.
        const auto segments = (juce::int64) page[26];

        if (27 + segments > available)
            return false;

        juce::int64 size = 27 + segments;

        for (juce::int64 i = 0; i < segments; ++i)
            size += page[27 + i];

        return size <= available;
    }

    // Holes in the data are skipped; this many in a row means nothing decodable follows.
    constexpr int maximumHolesInARow = 1000;
}

struct VorbisStreamReader::Decoder
{
    std::unique_ptr<juce::InputStream> stream;
    OggVorbis_File file {};
    bool fileOpen = false;
    bool ended = false;

    ~Decoder()
    {
        if (fileOpen)
            ov_clear (&file);
    }

    /** Up to maxFrames of the next decoded frames, or 0 at the real end. */
    int next (float**& pcm, int maxFrames, int& channels)
    {
        // ov_read_float returns frames per channel, OV_HOLE for a skipped gap, 0 at the end and
        // other negatives on errors. Only holes are retried. Once ended is set, every later call
        // returns 0 at once.
        for (int holes = 0; ! ended && holes < maximumHolesInARow; ++holes)
        {
            int link = 0;
            const auto got = ov_read_float (&file, &pcm, maxFrames, &link);

            if (got == OV_HOLE)
                continue;

            if (got <= 0)
                break;

            // Link -1 is the link being decoded, so channels follows a chained stream's current
            // link.
            const auto* info = ov_info (&file, -1);
            channels = info != nullptr ? info->channels : 0;
            return (int) got;
        }

        ended = true;
        return 0;
    }
};

VorbisStreamReader::VorbisStreamReader (StreamSource streamSource)
    : juce::AudioFormatReader (nullptr, "Ogg-Vorbis file"),
      source (std::move (streamSource))
{
    opened = open();

    if (opened)
    {
        const auto* info = ov_info (&decoder->file, -1);
        numChannels = (unsigned int) juce::jmax (0, info->channels);
        sampleRate = (double) info->rate;
        bitsPerSample = 16;
        usesFloatingPointData = true;
    }
}

VorbisStreamReader::~VorbisStreamReader() = default;

bool VorbisStreamReader::open()
{
    // Each open replaces the whole Decoder, which closes the previous vorbisfile state and stream,
    // and puts position back at frame 0.
    decoder = std::make_unique<Decoder>();
    decoder->stream = source();
    position = 0;

    if (decoder->stream == nullptr)
        return false;

    // No seek or tell: a stream that cannot seek is decoded in order, granule positions unused.
    const ov_callbacks callbacks { readFromStream, nullptr, nullptr, nullptr };
    // fileOpen records success even if ov_info then fails, so the destructor still clears the
    // state.
    decoder->fileOpen = ov_open_callbacks (decoder->stream.get(), &decoder->file, nullptr, 0, callbacks) == 0;
    return decoder->fileOpen && ov_info (&decoder->file, -1) != nullptr;
}

juce::int64 VorbisStreamReader::claimedFrames (const StreamSource& source)
{
    auto stream = source();

    if (stream == nullptr)
        return -1;

    // The last page that ends a packet carries the stream's length; pages are at most 64 KiB.
    constexpr juce::int64 window = 65536 + 65536;
    const auto length = stream->getTotalLength();
    const auto start = juce::jmax ((juce::int64) 0, length - window);
    juce::MemoryBlock tail;

    // A file shorter than the window is read whole from offset 0. A failed seek or an empty read
    // means no length.
    if (! stream->setPosition (start) || stream->readIntoMemoryBlock (tail, window) <= 0)
        return -1;

    const auto* bytes = static_cast<const unsigned char*> (tail.getData());

    // Scanning backwards makes the first match the last page in the tail. A candidate needs the
    // capture pattern, structure version 0 and a page that fits in the bytes read.
    for (auto at = (juce::int64) tail.getSize() - 27; at >= 0; --at)
    {
        if (std::memcmp (bytes + at, "OggS", 4) != 0 || bytes[at + 4] != 0 || ! isWholePage (bytes + at, (juce::int64) tail.getSize() - at))
            continue;

        // The granule position is at byte 6, little-endian. -1 marks a page on which no packet
        // ends, so the search moves on to earlier pages.
        const auto granule = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + at + 6);

        if (granule != -1)
            return granule;
    }

    return -1;
}

juce::int64 VorbisStreamReader::countRemainingFrames()
{
    juce::int64 frames = 0;
    float** pcm = nullptr;
    int channels = 0;

    // This leaves position at the real end, so a later read of earlier frames reopens the stream.
    while (opened)
    {
        const auto got = decoder->next (pcm, 4096, channels);

        if (got <= 0)
            break;

        frames += got;
        position += got;
    }

    return frames;
}

int VorbisStreamReader::decode (int* const* destSamples, int numDestChannels, int offset, int numFrames)
{
    float** pcm = nullptr;
    int channels = 0;
    const auto got = decoder->next (pcm, numFrames, channels);

    // A chained stream may change its channel count: what a link lacks reads as silence.
    for (int i = 0; got > 0 && i < numDestChannels; ++i)
    {
        if (destSamples == nullptr || destSamples[i] == nullptr)
            continue;

        // The floats are copied bit for bit into the int buffers, as usesFloatingPointData states.
        // Channels beyond the link's or the reader's count are zeroed.
        if (i < channels && i < (int) numChannels)
            std::memcpy (destSamples[i] + offset, pcm[i], (size_t) got * sizeof (float));
        else
            std::memset (destSamples[i] + offset, 0, (size_t) got * sizeof (float));
    }

    position += got;
    return got;
}

bool VorbisStreamReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                       numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    // Going backwards reopens the stream. A failed reopen leaves opened false, so every later read
    // fails.
    if (! opened || (startSampleInFile < position && ! (opened = open())))
        return false;

    // Discards frames up to the start in runs of at most 4096. If the stream ends first, position
    // stays short and nothing is copied below.
    while (position < startSampleInFile)
        if (decode (nullptr, 0, 0, (int) juce::jmin ((juce::int64) 4096, startSampleInFile - position)) <= 0)
            break;

    while (numSamples > 0)
    {
        const auto got = position == startSampleInFile ? decode (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples) : 0;

        if (got <= 0)
            break;

        startSampleInFile += got;
        startOffsetInDestBuffer += got;
        numSamples -= got;
    }

    // Whatever the stream could not supply is zeroed; integer zero has the bits of float 0.0.
    for (int i = 0; numSamples > 0 && i < numDestChannels; ++i)
        if (destSamples[i] != nullptr)
            std::memset (destSamples[i] + startOffsetInDestBuffer, 0, (size_t) numSamples * sizeof (int));

    return true;
}
