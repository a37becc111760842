/*
 * Opens an audio file or a block of bytes by first sniffing its opening bytes to pick the
 * container, then passing it to a checker for that container. Every opening goes through a
 * StreamSource, a factory that gives a fresh stream from the start on each call. That lets the
 * FLAC and Ogg paths read the data once to count what is really there and again for the reader
 * they hand out. WAV and AIFF are laid out by PcmLayout and played by PcmReader, FLAC is checked
 * by scanFlac and read by the format manager's reader, and Ogg Vorbis is read by
 * VorbisStreamReader.
 */
#include "engine/audiofile/AudioFileGuard.h"
#include "engine/audiofile/FlacScan.h"
#include "engine/audiofile/PcmLayout.h"
#include "engine/audiofile/PcmReader.h"
#include "engine/audiofile/VorbisStreamReader.h"

#include <cstring>
#include <functional>

namespace
{
    using StreamSource = std::function<std::unique_ptr<juce::InputStream>()>;

    enum class Kind
    {
        unknown,
        wav,
        aiff,
        flac,
        oggVorbis
    };

    // Looks only at the first 12 bytes, plus the bytes after an ID3 tag, and leaves the stream
    // wherever reading stopped, so callers rewind or reopen it. A stream shorter than 12 bytes is
    // unknown.
    Kind sniff (juce::InputStream& stream)
    {
        unsigned char head[12] = {};

        if (stream.read (head, 12) != 12)
            return Kind::unknown;

        const auto is = [&head] (int at, const char* id) { return std::memcmp (head + at, id, 4) == 0; };

        if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))
            return Kind::wav;

        if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
            return Kind::aiff;

        if (is (0, "fLaC"))
            return Kind::flac;

        // An ID3v2 tag in front of a FLAC stream; its size is four 7-bit bytes.
        if (std::memcmp (head, "ID3", 3) == 0)
        {
            // The 10-byte tag header plus the tag size. For example, size bytes 00 00 02 01 give
            // 2·128 + 1 = 257, so "fLaC" is looked for at offset 267. Anything else behind an ID3
            // tag is unknown.
            const auto tagSize = 10 + ((head[6] & 0x7f) << 21 | (head[7] & 0x7f) << 14 | (head[8] & 0x7f) << 7 | (head[9] & 0x7f));
            char magic[4] = {};
            return stream.setPosition (tagSize) && stream.read (magic, 4) == 4 && std::memcmp (magic, "fLaC", 4) == 0
                       ? Kind::flac
                       : Kind::unknown;
        }

        // Only the Ogg page marker is checked here; whether the pages carry Vorbis is settled when
        // VorbisStreamReader tries to open them.
        return is (0, "OggS") ? Kind::oggVorbis : Kind::unknown;
    }

    GuardedAudio refused (const juce::String& error)
    {
        GuardedAudio result;
        result.error = error;
        return result;
    }

    // For example, {"x", "y"} gives "x; y; reading what is there", and no problems give an empty
    // warning.
    juce::String warningFor (const juce::StringArray& problems)
    {
        return problems.isEmpty() ? juce::String() : problems.joinIntoString ("; ") + "; reading what is there";
    }

    juce::String describeFrames (juce::int64 frames, double rate)
    {
        // For example, 88200 frames at 44100 Hz read "88200 frames (2.00 s)".
        return juce::String (frames) + " frames (" + juce::String ((double) frames / rate, 2) + " s)";
    }

    juce::String lengthProblem (juce::int64 claimed, juce::int64 frames, double rate)
    {
        return "the file claims " + describeFrames (claimed, rate) + " of audio but holds " + describeFrames (frames, rate);
    }

    GuardedAudio openPcm (Kind kind, std::unique_ptr<juce::InputStream> stream)
    {
        // The stream's ownership passes to the PcmReader below, which reads from the offset the
        // layout found.
        const auto layout = kind == Kind::wav ? readWavLayout (*stream) : readAiffLayout (*stream);

        if (layout.error.isNotEmpty())
            return refused (layout.error);

        GuardedAudio result;
        result.warning = warningFor (layout.problems);
        result.reader = std::make_unique<PcmReader> (stream.release(), layout, kind == Kind::wav ? "WAV file" : "AIFF file");
        return result;
    }

    GuardedAudio openFlac (const StreamSource& source, juce::AudioFormatManager& formats)
    {
        auto* format = formats.findFormatForFileExtension ("flac");

        if (format == nullptr)
            return refused ("FLAC files cannot be read here");

        // A first, separate stream is decoded to its end by scanFlac and dropped before the
        // reader's own stream is opened.
        auto scanned = source();

        if (scanned == nullptr)
            return refused ("it cannot be opened");

        const auto scan = scanFlac (*scanned);
        scanned.reset();

        if (scan.error.isNotEmpty())
            return refused (scan.error);

        GuardedAudio result;
        result.reader.reset (format->createReaderFor (source().release(), true));

        // The framework's reader must agree with the scan on the channel count, since the scan's
        // frame checks were made against its own figures.
        if (result.reader == nullptr || result.reader->numChannels != (unsigned int) scan.numChannels)
            return refused ("it is not a readable FLAC file");

        // Zero is how FLAC says "unknown", not a lie.
        if (scan.claimedFrames != 0 && scan.claimedFrames != scan.frames)
            result.warning = warningFor ({ lengthProblem (scan.claimedFrames, scan.frames, scan.sampleRate) });

        // The reader plays only the frames the decoder really produced, whatever STREAMINFO
        // claimed.
        result.reader->lengthInSamples = scan.frames;
        return result;
    }

    GuardedAudio openOggVorbis (const StreamSource& source)
    {
        auto reader = std::make_unique<VorbisStreamReader> (source);

        if (! reader->isOpen())
            return refused ("it is not a readable Ogg Vorbis file");

        if (auto error = checkChannelsAndRate (reader->numChannels, reader->sampleRate); error.isNotEmpty())
            return refused (error);

        // One pass to find the real end; the reader handed out starts again from the beginning.
        const auto frames = VorbisStreamReader (source).countRemainingFrames();
        // A negative claim means the granule positions gave no length. Any difference from the
        // counted frames, that case included, becomes the warning, and the counted frames become
        // the length.
        const auto claimed = VorbisStreamReader::claimedFrames (source);

        GuardedAudio result;

        if (claimed != frames)
            result.warning = warningFor ({ claimed < 0 ? juce::String ("the file's granule positions give no length")
                                                       : lengthProblem (claimed, frames, reader->sampleRate) });

        reader->lengthInSamples = frames;
        result.reader = std::move (reader);
        return result;
    }

    GuardedAudio openFrom (const StreamSource& source, juce::AudioFormatManager& formats)
    {
        // Opened only to sniff. FLAC and Ogg open their own streams from source, and this one is
        // then dropped.
        auto stream = source();

        if (stream == nullptr)
            return refused ("it cannot be opened");

        switch (const auto kind = sniff (*stream))
        {
            case Kind::wav:
            case Kind::aiff:
                // Sniffing moved the stream past its header. The PCM path keeps this same stream,
                // so it is put back at the start.
                stream->setPosition (0);
                return openPcm (kind, std::move (stream));
            case Kind::flac:
                return openFlac (source, formats);
            case Kind::oggVorbis:
                return openOggVorbis (source);
            case Kind::unknown:
                break;
        }

        return refused ("not a readable WAV, AIFF, FLAC or Ogg Vorbis file");
    }
}

GuardedAudio openGuardedAudio (const juce::File& file, juce::AudioFormatManager& formats)
{
    // The file is captured by value, so each call opens a new FileInputStream. One that fails to
    // open gives null, which openFrom reports as "it cannot be opened".
    return openFrom ([file]() -> std::unique_ptr<juce::InputStream> {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    },
                     formats);
}

GuardedAudio openGuardedAudio (const void* data, size_t size, juce::AudioFormatManager& formats)
{
    // Each call wraps the same bytes in a new MemoryInputStream positioned at the start.
    return openFrom ([data, size] { return std::make_unique<juce::MemoryInputStream> (data, size, false); }, formats);
}
