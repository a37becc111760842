/*
 * Decodes a FLAC stream once through libFLAC to learn what it really holds: the STREAMINFO figures
 * and the number of frames the decoder delivers. The callbacks share one ScanState through
 * libFLAC's context pointer and write into the FlacScan being built. Metadata is decoded and
 * checked first, and only figures that pass let the audio be decoded. A frame that disagrees with
 * STREAMINFO stops decoding with an error.
 */
#include "engine/audiofile/FlacScan.h"
#include "engine/audiofile/PcmLayout.h"

#include <FLAC/stream_decoder.h>

namespace
{
    // Passed to every callback as its context. haveInfo and repeatedInfo record whether STREAMINFO
    // has been seen once, or again after that.
    struct ScanState
    {
        juce::InputStream& stream;
        FlacScan& scan;
        bool haveInfo = false, repeatedInfo = false;
    };

    FLAC__StreamDecoderReadStatus readBytes (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* context)
    {
        auto& state = *static_cast<ScanState*> (context);
        // Reads at most 1 MiB per call so the request fits the int the stream takes. A failed read
        // counts as zero bytes.
        const auto got = state.stream.read (buffer, (int) juce::jmin (*bytes, (size_t) 1 << 20));
        *bytes = (size_t) juce::jmax (0, got);
        // Zero bytes ends the stream, and with it the count.
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* context)
    {
        auto& state = *static_cast<ScanState*> (context);
        auto& scan = state.scan;

        // Each frame is checked against STREAMINFO. For example, a mono frame in a stereo stream
        // aborts, and the message names the frames counted so far.
        if ((int) frame->header.channels != scan.numChannels || (int) frame->header.bits_per_sample != scan.bitsPerSample)
        {
            scan.error = "a frame at " + juce::String (scan.frames) + " has " + juce::String (frame->header.channels)
                         + " channels of " + juce::String (frame->header.bits_per_sample) + " bits, but the stream says "
                         + juce::String (scan.numChannels) + " of " + juce::String (scan.bitsPerSample);
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        // The block size is samples per channel, so it adds whole frames.
        scan.frames += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    void takeInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* context)
    {
        auto& state = *static_cast<ScanState*> (context);

        if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;

        // The framework's reader takes the last one, so a second could carry figures never checked.
        if (state.haveInfo)
        {
            state.repeatedInfo = true;
            return;
        }

        const auto& info = metadata->data.stream_info;
        state.scan.claimedFrames = (juce::int64) info.total_samples;
        state.scan.numChannels = (int) info.channels;
        state.scan.bitsPerSample = (int) info.bits_per_sample;
        state.scan.sampleRate = (double) info.sample_rate;
        state.haveInfo = true;
    }

    // Lost sync and bad frames are skipped by the decoder; the count is what it delivers.
    void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
}

FlacScan scanFlac (juce::InputStream& stream)
{
    FlacScan scan;
    ScanState state { stream, scan };
    std::unique_ptr<FLAC__StreamDecoder, decltype (&FLAC__stream_decoder_delete)> decoder (FLAC__stream_decoder_new(),
                                                                                           &FLAC__stream_decoder_delete);

    if (decoder == nullptr
        || FLAC__stream_decoder_init_stream (decoder.get(), readBytes, nullptr, nullptr, nullptr, nullptr, countFrame,
                                             takeInfo, ignoreError, &state)
               != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        scan.error = "the FLAC decoder cannot start";
        return scan;
    }

    // Stops once the metadata is read, so the figures can be checked before any audio is decoded.
    // A mismatch found later shows in scan.error, set by countFrame.
    FLAC__stream_decoder_process_until_end_of_metadata (decoder.get());

    // Checked in order: STREAMINFO present, present only once, channels and rate in range, then 4
    // to 32-bit samples. The first failure becomes the error, and the audio is then never decoded.
    if (! state.haveInfo)
        scan.error = "it has no FLAC STREAMINFO block";
    else if (state.repeatedInfo)
        scan.error = "it has more than one FLAC STREAMINFO block";
    else if (auto figures = checkChannelsAndRate (scan.numChannels, scan.sampleRate); figures.isNotEmpty())
        scan.error = figures;
    else if (scan.bitsPerSample < 4 || scan.bitsPerSample > 32)
        scan.error = juce::String (scan.bitsPerSample) + "-bit FLAC samples cannot be read";
    else
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());

    // Runs on every path after a successful start; the unique_ptr deletes the decoder afterwards.
    FLAC__stream_decoder_finish (decoder.get());
    return scan;
}
