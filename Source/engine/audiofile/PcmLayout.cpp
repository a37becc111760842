/*
 * Reads the headers of WAV (RIFF and RF64) and AIFF/AIFC files into a PcmLayout: where the sample
 * bytes start, their format, and how many whole frames the file really holds. Both readers walk
 * the chunks with ChunkWalker, which never steps past the file's real length. Each reader stops
 * once its format and data chunks are both found, then settles the length against the bytes
 * present. Figures that cannot be read set layout.error; readable oddities go into
 * layout.problems, which the walker and settleLength also write to. describeBytes and
 * checkChannelsAndRate are shared with the other readers.
 */
#include "engine/audiofile/PcmLayout.h"

#include <cmath>
#include <cstring>

namespace
{
    // Seeks to an absolute offset every time, so no caller relies on where the last read left the
    // stream. A failed seek or a short read gives false.
    bool readAt (juce::InputStream& stream, juce::uint64 position, void* destination, int numBytes)
    {
        return stream.setPosition ((juce::int64) position) && stream.read (destination, numBytes) == numBytes;
    }

    // Four printable ASCII bytes, 0x20 to 0x7e. Anything else ends the chunk walk, which is how
    // trailing junk or a missing pad byte is told apart from a real header.
    bool isChunkId (const unsigned char* id) noexcept
    {
        for (int i = 0; i < 4; ++i)
            if (id[i] < 0x20 || id[i] > 0x7e)
                return false;

        return true;
    }

    bool sameId (const unsigned char* id, const char* name) noexcept { return std::memcmp (id, name, 4) == 0; }

    // Four bytes named in a message, unprintable ones (a line break could split it) as '?'.
    juce::String idText (const unsigned char* id)
    {
        juce::String text;

        for (int i = 0; i < 4; ++i)
            text += (juce::juce_wchar) (id[i] >= 0x20 && id[i] <= 0x7e ? id[i] : '?');

        // Trailing spaces are trimmed, so "fmt " shows as "fmt".
        return text.trimEnd();
    }

    /** Steps from chunk to chunk, never past the real end of the file. */
    class ChunkWalker
    {
    public:
        ChunkWalker (juce::InputStream& s, juce::uint64 length, bool bigEndianSizes, juce::StringArray& problemList)
            : stream (s),
              fileLength (length),
              bigEndian (bigEndianSizes),
              problems (problemList)
        {}

        /** The next chunk whose header lies wholly inside the file; false at the end or at bytes
            that are not a chunk header. */
        bool next (unsigned char* id, juce::uint64& bodyStart, juce::uint64& size)
        {
            unsigned char header[8];

            // All eight header bytes must lie inside the file. The size read here is not checked;
            // skip limits it.
            if (position + 8 > fileLength || ! readAt (stream, position, header, 8) || ! isChunkId (header))
                return false;

            std::memcpy (id, header, 4);
            bodyStart = position + 8;
            // WAV sizes are little-endian and AIFF sizes big-endian, as the constructor was told.
            size = bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
            return true;
        }

        /** Moves past a chunk. Odd sizes are followed by a pad byte; some writers leave it out,
            which shows as a chunk header one byte early. */
        void skip (const unsigned char* id, juce::uint64 bodyStart, juce::uint64 size)
        {
            // A chunk that reaches or runs past the end finishes the walk, because a position of
            // fileLength makes the next call fail. bodyStart is never past fileLength, since next
            // checked that the header fits.
            if (size >= fileLength - bodyStart)
            {
                position = fileLength;
                return;
            }

            const auto end = bodyStart + size;
            // For example, a 7-byte chunk whose body starts at 100 ends at 107, so the next header
            // is looked for at 108.
            position = end + (size & 1);

            // If 108 holds no header but 107 does, the pad byte was left out: the problem is noted
            // and the walk resumes at 107.
            if ((size & 1) != 0 && ! headerAt (end + 1) && headerAt (end))
            {
                problems.add ("the '" + idText (id) + "' chunk has an odd size and no pad byte");
                position = end;
            }
        }

    private:
        bool headerAt (juce::uint64 at)
        {
            unsigned char header[4];
            // Only the four id bytes are checked, but the whole eight-byte header must fit in the
            // file.
            return at + 8 <= fileLength && readAt (stream, at, header, 4) && isChunkId (header);
        }

        juce::InputStream& stream;
        const juce::uint64 fileLength;
        const bool bigEndian;
        juce::StringArray& problems;
        // Chunks start after the 12-byte RIFF or FORM header.
        juce::uint64 position = 12;
    };

    juce::uint64 fileLengthOf (juce::InputStream& stream)
    {
        // A stream of unknown length counts as 0 bytes. The first call to next then fails, and the
        // reader reports a missing chunk.
        return (juce::uint64) juce::jmax ((juce::int64) 0, stream.getTotalLength());
    }

    juce::String wholeNumber (double value)
    {
        // Whole values below 1e15 print without a decimal point, so 44100.0 prints as "44100";
        // other values print as doubles.
        return value == std::floor (value) && std::abs (value) < 1.0e15 ? juce::String ((juce::int64) value)
                                                                        : juce::String (value);
    }

    juce::String checkBits (int bits, bool floatingPoint)
    {
        // Floating point is accepted only at 32 bits; whole numbers at 8, 16, 24 or 32 bits.
        if (floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32))
            return {};

        return juce::String (bits) + "-bit " + (floatingPoint ? "floating-point " : "")
               + "samples cannot be read (8, 16, 24 or 32-bit whole numbers, or 32-bit floating point)";
    }

    /** Bounds the audio by the bytes that are really there and notes every difference. */
    void settleLength (PcmLayout& layout, juce::uint64 claimedBytes, juce::uint64 presentBytes)
    {
        const auto frameBytes = (juce::uint64) layout.bytesPerFrame();
        // The audio is whichever is smaller: what the header claims or what the file holds.
        const auto usable = juce::jmin (claimedBytes, presentBytes);

        // Inserted first, so the overclaim leads the warning, ahead of any notes the walker added.
        if (claimedBytes > presentBytes)
            layout.problems.insert (0, "the file claims " + describeBytes (claimedBytes) + " of audio but holds "
                                           + describeBytes (presentBytes));

        // A trailing partial frame is dropped. For example, with 4-byte frames, 998 usable bytes
        // give 249 frames and this note.
        if (usable % frameBytes != 0)
            layout.problems.add ("the audio ends in the middle of a frame");

        layout.frames = (juce::int64) (usable / frameBytes);
    }

    juce::String finishFigures (PcmLayout& layout)
    {
        // Channels and rate are checked before bit depth, so only the first fault is reported.
        if (auto error = checkChannelsAndRate (layout.numChannels, layout.sampleRate); error.isNotEmpty())
            return error;

        return checkBits (layout.bitsPerSample, layout.floatingPoint);
    }

    // WAVE_FORMAT_EXTENSIBLE names its sample format by a GUID ending in these 14 bytes.
    const unsigned char guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

    juce::String readWavFormat (juce::InputStream& stream, juce::uint64 bodyStart, juce::uint64 size,
                                juce::uint64 fileLength, PcmLayout& layout)
    {
        // The first 16 bytes cover every field read below: tag, channels, rate and bits.
        if (size < 16)
            return "the format chunk is too short (" + juce::String ((juce::int64) size) + " bytes)";

        unsigned char fmt[40] = {};
        // Up to 40 bytes are read, enough for the extensible layout; a shorter chunk leaves the
        // rest zero.
        const auto wanted = (int) juce::jmin ((juce::uint64) 40, size);

        // Only bytes inside the file are read, even when the chunk's size says more.
        if (bodyStart + (juce::uint64) wanted > fileLength || ! readAt (stream, bodyStart, fmt, wanted))
            return "the file ends inside its format chunk";

        auto tag = (int) juce::ByteOrder::littleEndianShort (fmt);

        // For the extensible tag, the real format tag is the first two bytes of the GUID at offset
        // 24. It is taken only when all 40 bytes were read and the GUID's last 14 bytes match
        // guidTail.
        if (tag == 0xfffe)
        {
            if (wanted < 40 || std::memcmp (fmt + 26, guidTail, sizeof (guidTail)) != 0)
                return "its extensible format chunk names no sample format that can be read";

            tag = (int) juce::ByteOrder::littleEndianShort (fmt + 24);
        }

        // Tag 1 is whole-number PCM and tag 3 floating point; any other tag is named in hex in the
        // message.
        if (tag != 1 && tag != 3)
            return "it holds WAV audio in format " + juce::String::toHexString (tag) + ", which cannot be read (only PCM and floating point)";

        layout.numChannels = (int) juce::ByteOrder::littleEndianShort (fmt + 2);
        layout.sampleRate = (double) juce::ByteOrder::littleEndianInt (fmt + 4);
        layout.bitsPerSample = (int) juce::ByteOrder::littleEndianShort (fmt + 14);
        // unsignedBytes is set on every WAV layout; the AIFF path never sets it.
        layout.floatingPoint = tag == 3;
        layout.unsignedBytes = true;
        return finishFigures (layout);
    }

    /** An 80-bit IEEE extended number, as AIFF stores its sample rate; NaN for NaN and infinity. */
    double readExtended (const unsigned char* bytes)
    {
        const auto signAndExponent = juce::ByteOrder::bigEndianShort (bytes);
        const auto exponent = (int) (signAndExponent & 0x7fff);
        const auto mantissa = juce::ByteOrder::bigEndianInt64 (bytes + 2);

        // An all-ones exponent means infinity or NaN. Both become NaN, which readAiffCommon
        // refuses.
        if (exponent == 0x7fff)
            return std::nan ("");

        // The mantissa carries its integer bit, so it is scaled by 2^(exponent − 16383 − 63). For
        // example, exponent 0x400E (16398) with mantissa 0xAC44000000000000 gives 0xAC44 · 2^48 ·
        // 2^−48 = 44100.
        const auto magnitude = std::ldexp ((double) mantissa, exponent - 16383 - 63);
        return (signAndExponent & 0x8000) != 0 ? -magnitude : magnitude;
    }

    juce::String readAiffCommon (juce::InputStream& stream, juce::uint64 bodyStart, juce::uint64 size, bool compressedForm,
                                 juce::uint64 fileLength, PcmLayout& layout, juce::uint64& claimedFrames)
    {
        // The first 18 bytes cover channels, frame count, bits and the 10-byte rate.
        if (size < 18)
            return "the COMM chunk is too short (" + juce::String ((juce::int64) size) + " bytes)";

        unsigned char comm[22] = {};
        // 22 bytes also take an AIFF-C compression type. A shorter COMM in an AIFF-C file is read
        // as uncompressed.
        const auto wanted = (int) juce::jmin ((juce::uint64) 22, size);

        if (bodyStart + (juce::uint64) wanted > fileLength || ! readAt (stream, bodyStart, comm, wanted))
            return "the file ends inside its COMM chunk";

        layout.numChannels = (int) juce::ByteOrder::bigEndianShort (comm);
        // This frame count, not the sound chunk's size, later sets the audio's length.
        claimedFrames = juce::ByteOrder::bigEndianInt (comm + 2);
        layout.bitsPerSample = (int) juce::ByteOrder::bigEndianShort (comm + 6);
        layout.sampleRate = readExtended (comm + 8);
        // Big-endian unless the compression type below says otherwise.
        layout.bigEndian = true;

        if (compressedForm && wanted >= 22)
        {
            const auto* type = comm + 18;

            // 'sowt' makes the samples little-endian, 'fl32' and 'FL32' make them floating point,
            // and 'NONE' and 'twos' keep plain big-endian PCM. Any other type is refused.
            if (sameId (type, "sowt"))
                layout.bigEndian = false;
            else if (sameId (type, "fl32") || sameId (type, "FL32"))
                layout.floatingPoint = true;
            else if (! sameId (type, "NONE") && ! sameId (type, "twos"))
                return "it holds AIFF-C audio compressed as '" + idText (type) + "', which cannot be read";
        }

        // Checked before finishFigures, so a NaN rate is named even when the channel count is also
        // out of range.
        if (std::isnan (layout.sampleRate))
            return "its sample rate is not a number";

        return finishFigures (layout);
    }
}

juce::String describeBytes (juce::uint64 bytes)
{
    // Below 1024 bytes the exact count is given, with "1 byte" in the singular.
    if (bytes < 1024)
        return juce::String ((juce::int64) bytes) + (bytes == 1 ? " byte" : " bytes");

    const char* units[] = { "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
    auto value = (double) bytes / 1024.0;
    int unit = 0;

    // Divides by 1024 until the value is below 1024 or the unit is EiB. For example, 1536 bytes is
    // 1.5 KiB and 1048576 is 1 MiB.
    while (value >= 1024.0 && unit < 5)
    {
        value /= 1024.0;
        ++unit;
    }

    // Rounds to one decimal place and drops it when it is zero.
    const auto rounded = std::round (value * 10.0) / 10.0;
    return (rounded == std::floor (rounded) ? juce::String ((int) rounded) : juce::String (rounded, 1)) + " " + units[unit];
}

juce::String checkChannelsAndRate (juce::int64 numChannels, double sampleRate)
{
    // Channel counts outside 1 to maxChannels are refused before the rate is looked at.
    if (numChannels < 1 || numChannels > maxChannels)
        return "it claims " + juce::String (numChannels) + " channels (1 to " + juce::String (maxChannels) + " can be read)";

    // NaN gets its own message rather than the range message.
    if (std::isnan (sampleRate))
        return "its sample rate is not a number";

    // Written as a negated range test, so any value outside it, infinity included, is refused.
    if (! (sampleRate >= minimumRate && sampleRate <= maximumRate))
        return "it claims a sample rate of " + wholeNumber (sampleRate) + " Hz (" + wholeNumber (minimumRate) + " to "
               + wholeNumber (maximumRate) + " Hz can be read)";

    return {};
}

PcmLayout readWavLayout (juce::InputStream& stream)
{
    PcmLayout layout;
    const auto fileLength = fileLengthOf (stream);
    unsigned char head[12];

    if (! readAt (stream, 0, head, 12) || ! (sameId (head, "RIFF") || sameId (head, "RF64")) || ! sameId (head + 8, "WAVE"))
    {
        layout.error = "it is not a WAV file";
        return layout;
    }

    const bool rf64 = sameId (head, "RF64");
    // The RIFF size counts the bytes after its own 8-byte header, so 8 is added before it is
    // compared with the file length.
    auto riffClaim = (juce::uint64) juce::ByteOrder::littleEndianInt (head + 4) + 8;
    juce::uint64 ds64DataSize = 0, dataStart = 0, dataClaim = 0;
    bool haveDs64 = false, haveFormat = false, haveData = false, dataBeforeFormat = false;

    ChunkWalker walker (stream, fileLength, false, layout.problems);
    unsigned char id[4];
    juce::uint64 body = 0, size = 0;

    // Stops as soon as both format and data are found; chunks after that are never read.
    while (! (haveFormat && haveData) && walker.next (id, body, size))
    {
        // Only the first ds64 in an RF64 file is taken. It must be at least 24 bytes, of which the
        // 64-bit RIFF and data sizes are read.
        if (rf64 && ! haveDs64 && sameId (id, "ds64"))
        {
            unsigned char ds64[16];

            if (size < 24 || ! readAt (stream, body, ds64, 16))
            {
                layout.error = "its ds64 chunk is too short";
                return layout;
            }

            riffClaim = juce::ByteOrder::littleEndianInt64 (ds64);
            // Adding 8 would wrap past the largest 64-bit value, so such a claim is kept as read.
            riffClaim = riffClaim > ~(juce::uint64) 0 - 8 ? riffClaim : riffClaim + 8;
            ds64DataSize = juce::ByteOrder::littleEndianInt64 (ds64 + 8);
            haveDs64 = true;
        }
        else if (sameId (id, "fmt ") && ! haveFormat)
        {
            // Any fmt chunk after the first is skipped. A format that cannot be used stops the
            // walk here with its error.
            if (layout.error = readWavFormat (stream, body, size, fileLength, layout); layout.error.isNotEmpty())
                return layout;

            haveFormat = true;
        }
        else if (sameId (id, "data") && ! haveData)
        {
            // In RF64 the data chunk's true size lives in ds64, so ds64 must come before the data
            // chunk.
            if (rf64 && ! haveDs64)
            {
                layout.error = "it is an RF64 file without its ds64 chunk";
                return layout;
            }

            haveData = true;
            dataBeforeFormat = ! haveFormat;
            dataStart = body;
            // An RF64 data size of 0xffffffff defers to the 64-bit size taken from ds64.
            dataClaim = rf64 && size == 0xffffffff ? ds64DataSize : size;
            // The walker then skips by the 64-bit claim, and a claim past the file's end ends the
            // walk.
            size = dataClaim;
        }

        walker.skip (id, body, size);
    }

    if (! haveFormat || ! haveData)
    {
        layout.error = ! haveFormat ? "it has no format chunk" : "it has no data chunk";
        return layout;
    }

    layout.dataStart = (juce::int64) dataStart;
    // dataStart is never past fileLength, since the walker found the data header inside the file.
    const auto present = fileLength - dataStart;
    settleLength (layout, dataClaim, present);

    // The RIFF overclaim is noted only when the data fits; otherwise the data warning already says
    // the file is short.
    if (riffClaim > fileLength && dataClaim <= present)
        layout.problems.add ("the " + juce::String (rf64 ? "RF64" : "RIFF") + " header claims a file of "
                             + describeBytes (riffClaim) + " but it has " + describeBytes (fileLength));

    // Data ahead of the format chunk is still readable, since every offset is absolute, but it is
    // noted.
    if (dataBeforeFormat)
        layout.problems.add ("the data chunk comes before the format chunk");

    return layout;
}

PcmLayout readAiffLayout (juce::InputStream& stream)
{
    PcmLayout layout;
    const auto fileLength = fileLengthOf (stream);
    unsigned char head[12];

    if (! readAt (stream, 0, head, 12) || ! sameId (head, "FORM") || ! (sameId (head + 8, "AIFF") || sameId (head + 8, "AIFC")))
    {
        layout.error = "it is not an AIFF file";
        return layout;
    }

    // An AIFC form is AIFF-C, whose COMM may carry a compression type.
    const bool compressedForm = sameId (head + 8, "AIFC");
    const auto formClaim = (juce::uint64) juce::ByteOrder::bigEndianInt (head + 4) + 8;
    juce::uint64 claimedFrames = 0, soundStart = 0, soundClaim = 0;
    bool haveCommon = false, haveSound = false;

    ChunkWalker walker (stream, fileLength, true, layout.problems);
    unsigned char id[4];
    juce::uint64 body = 0, size = 0;

    while (! (haveCommon && haveSound) && walker.next (id, body, size))
    {
        if (sameId (id, "COMM") && ! haveCommon)
        {
            if (layout.error = readAiffCommon (stream, body, size, compressedForm, fileLength, layout, claimedFrames);
                layout.error.isNotEmpty())
                return layout;

            haveCommon = true;
        }
        else if (sameId (id, "SSND") && ! haveSound)
        {
            unsigned char offsets[8];

            // The chunk's first 8 bytes hold the offset to the audio, so a shorter chunk is
            // refused.
            if (size < 8 || ! readAt (stream, body, offsets, 8))
            {
                layout.error = "its sound data chunk is too short";
                return layout;
            }

            const auto offset = (juce::uint64) juce::ByteOrder::bigEndianInt (offsets);

            // size is at least 8 here, so size − 8 cannot wrap. For example, a 4008-byte chunk
            // with offset 0 starts its audio 8 bytes into the body and claims 4000 bytes.
            if (offset > size - 8)
            {
                layout.error = "its sound data starts past the end of its chunk";
                return layout;
            }

            haveSound = true;
            soundStart = body + 8 + offset;
            soundClaim = size - 8 - offset;
        }

        walker.skip (id, body, size);
    }

    if (! haveCommon || ! haveSound)
    {
        layout.error = ! haveCommon ? "it has no COMM chunk" : "it has no sound data chunk";
        return layout;
    }

    // The frame count in COMM is the length of the audio; the sound data chunk may hold padding.
    const auto frameBytes = (juce::uint64) layout.bytesPerFrame();
    // For example, 1000 COMM frames of 4 bytes claim 4000 bytes. A sound chunk holding 4096 bytes
    // gives 1000 frames and no note, its padding ignored; one cut to 2000 bytes gives 500 frames
    // and a note.
    const auto claimed = claimedFrames * frameBytes;
    // When the offset puts the audio at or past the file's end, 0 bytes are present.
    const auto present = soundStart < fileLength ? juce::jmin (soundClaim, fileLength - soundStart) : 0;
    layout.dataStart = (juce::int64) soundStart;
    settleLength (layout, claimed, present);

    // As for WAV, the FORM overclaim is noted only when the audio itself fits.
    if (formClaim > fileLength && claimed <= present)
        layout.problems.add ("the FORM header claims a file of " + describeBytes (formClaim) + " but it has "
                             + describeBytes (fileLength));

    return layout;
}
