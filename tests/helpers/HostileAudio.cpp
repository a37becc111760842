/*
 * Builds, byte by byte, a table of malformed and well-formed sound files in WAV, RF64, AIFF,
 * AIFF-C, FLAC and Ogg Vorbis. Each row gives the outcome a reader should reach, the frames it
 * should deliver and a piece of its expected message. Small writers (put16, put32, chunk,
 * container) assemble RIFF and IFF files around PCM from one stereo test tone. FLAC and Ogg files
 * come from the framework's encoders and are then patched in place, with Ogg pages resealed by a
 * fresh checksum. Each row holds a maker, so a file's bytes are produced only when asked for.
 */
#include "HostileAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <optional>

namespace test
{
    namespace
    {
        using Bytes = juce::MemoryBlock;
        using Maker = std::function<Bytes()>;

        // Frame counts per format: 480 frames of 16-bit stereo make a 1920-byte data chunk.
        constexpr int pcmFrames = 480, flacFrames = 12000, oggFrames = 96000;

        // Writes the low 16 bits of v in the chosen order: 0x1234 gives 12 34 big-endian and 34 12
        // little-endian, and -1 gives ff ff either way.
        void put16 (Bytes& b, int v, bool big)
        {
            const unsigned char bytes[2] = { (unsigned char) (big ? v >> 8 : v), (unsigned char) (big ? v : v >> 8) };
            b.append (bytes, 2);
        }

        void put32 (Bytes& b, juce::uint32 v, bool big)
        {
            // Big-endian shifts run 24, 16, 8, 0 and little-endian shifts run 0, 8, 16, 24, and
            // each cast keeps only the low byte.
            for (int i = 0; i < 4; ++i)
            {
                const auto shift = big ? 24 - 8 * i : 8 * i;
                const auto byte = (unsigned char) (v >> shift);
                b.append (&byte, 1);
            }
        }

        void put64 (Bytes& b, juce::uint64 v)
        {
            // Always little-endian with the low word first, the order the ds64 fields are written
            // in.
            put32 (b, (juce::uint32) v, false);
            put32 (b, (juce::uint32) (v >> 32), false);
        }

        // Copies the first four bytes of id; every name passed here is four characters long.
        Bytes text (const char* id) { return Bytes (id, 4); }

        // a is taken by value, so the left operand stays unchanged and chains such as fmt() +
        // chunk (...) build a new block.
        Bytes operator+ (Bytes a, const Bytes& b)
        {
            a.append (b.getData(), b.getSize());
            return a;
        }

        // Keeps at most size bytes from the start, which cuts a file short; a size past the end
        // returns the whole block.
        Bytes first (const Bytes& b, size_t size) { return Bytes (b.getData(), juce::jmin (size, b.getSize())); }

        /** 16-bit stereo frames of the source, little- or big-endian. */
        Bytes pcm16 (int frames, bool big)
        {
            // Frames interleave left then right, 4 bytes per frame, and each sample is scaled by
            // 32767 and rounded to the nearest integer.
            const auto source = hostileAudioSource (frames);
            Bytes b;

            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c)
                    put16 (b, juce::roundToInt (source.getSample (c, i) * 32767.0f), big);

            return b;
        }

        /** A chunk with its real size unless told otherwise, and its pad byte unless told not to. */
        Bytes chunk (const char* id, const Bytes& body, bool big, std::optional<juce::uint32> claimed = {}, bool pad = true)
        {
            // The header is the four-character id and a 32-bit size. claimed replaces only the
            // size written, never the body, so a chunk can claim more or less than it holds. A
            // 3-byte body gets size 3, its 3 bytes and a zero pad byte: 12 bytes.
            auto b = text (id);
            put32 (b, claimed.value_or ((juce::uint32) body.getSize()), big);
            b = b + body;

            if (pad && (body.getSize() & 1) != 0)
                b = b + Bytes (1, true);

            return b;
        }

        Bytes container (const char* form, const char* type, const Bytes& chunks, bool big, std::optional<juce::uint32> claimed = {})
        {
            // The size counts the four-byte type plus the chunks. For the default WAV, the 24-byte
            // fmt chunk and the 8 + 1920 data chunk give a RIFF size of 1956, with a 44-byte
            // header ahead of the samples.
            auto b = text (form);
            put32 (b, claimed.value_or ((juce::uint32) (chunks.getSize() + 4)), big);
            return b + text (type) + chunks;
        }

        //==============================================================================
        struct Wav
        {
            // Tag 1 is integer PCM and tag 3 floating point; these are the only two tags used
            // here.
            int tag = 1, channels = 2, bits = 16;
            juce::uint32 rate = 48000;

            Bytes fmt() const
            {
                Bytes b;
                put16 (b, tag, false);
                put16 (b, channels, false);
                put32 (b, rate, false);
                // The byte rate is rate times block align, computed in 64 bits and truncated to
                // 32: 48000 * 4 = 192000, while 4 000 000 000 * 4 wraps rather than overflowing an
                // int. With 65535 channels the block align is 131070, and put16 keeps its low 16
                // bits.
                put32 (b, (juce::uint32) ((juce::uint64) rate * (juce::uint64) (channels * bits / 8)), false);
                put16 (b, channels * bits / 8, false);
                put16 (b, bits, false);
                return chunk ("fmt ", b, false);
            }

            // Plain PCM WAV: the format chunk, then the data chunk.
            Bytes file (int frames = pcmFrames) const
            {
                return container ("RIFF", "WAVE", fmt() + chunk ("data", pcm16 (frames, false), false), false);
            }
        };

        // ds64 holds the RIFF size, data size, frame count and an empty table, while the RIFF and
        // data size fields hold 0xffffffff. For the valid row, riffSize is dataBytes + 72: the
        // 36-byte ds64 chunk, 24-byte fmt, 8-byte data header and 4-byte type. With withDs64 false
        // that chunk is dropped but the 0xffffffff sizes stay.
        Bytes rf64 (juce::uint64 riffSize, juce::uint64 dataSize, bool withDs64 = true)
        {
            const auto data = pcm16 (pcmFrames, false);
            Bytes ds64;
            put64 (ds64, riffSize);
            put64 (ds64, dataSize);
            put64 (ds64, pcmFrames);
            put32 (ds64, 0, false);
            const auto chunks = (withDs64 ? chunk ("ds64", ds64, false) : Bytes()) + Wav().fmt()
                                + chunk ("data", data, false, 0xffffffffu);
            return container ("RF64", "WAVE", chunks, false, 0xffffffffu);
        }

        //==============================================================================
        /** An 80-bit IEEE extended number, as AIFF stores its rate. */
        Bytes extended (double value)
        {
            Bytes b;

            // NaN is written as the exponent field all ones with a non-zero mantissa.
            if (std::isnan (value))
            {
                put16 (b, 0x7fff, true);
                put32 (b, 0xc0000000u, true);
                put32 (b, 0, true);
            }
            else if (value == 0.0)
            {
                // Zero is ten zero bytes.
                b.setSize (10, true);
            }
            else
            {
                // frexp gives a fraction in [0.5, 1) times 2^exponent. The fraction scaled by 2^64
                // becomes the mantissa with its top, explicit integer bit set, and the stored
                // exponent is 16383 + exponent - 1. For 48000, fraction 0.732421875 and exponent
                // 16 give 16398 and a mantissa beginning with the bits of 0xBB80.
                int exponent = 0;
                const auto fraction = std::frexp (value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
                const auto mantissa = (juce::uint64) std::ldexp (fraction, 64);
                put16 (b, 16383 + exponent - 1, true);
                put32 (b, (juce::uint32) (mantissa >> 32), true);
                put32 (b, (juce::uint32) mantissa, true);
            }

            return b;
        }

        struct Aiff
        {
            // Defaults are 2 channels, 16 bits and 480 frames at 48000 Hz. Setting compression
            // makes the file AIFF-C and adds the compression type to COMM.
            int channels = 2, bits = 16;
            juce::uint32 frames = pcmFrames;
            double rate = 48000.0;
            const char* compression = nullptr; // AIFF-C when set

            Bytes comm() const
            {
                // The COMM body is channels (2 bytes), frames (4), bits (2) and the 10-byte rate,
                // 18 bytes in all and 26 with the header. AIFF-C appends the type and two zero
                // bytes.
                Bytes b;
                put16 (b, channels, true);
                put32 (b, frames, true);
                put16 (b, bits, true);
                b = b + extended (rate);

                if (compression != nullptr)
                    b = b + text (compression) + Bytes (2, true);

                return chunk ("COMM", b, true);
            }

            Bytes ssnd (const Bytes& samples, std::optional<juce::uint32> claimed = {}) const
            {
                // The eight zero bytes before the samples are the offset and block size fields. A
                // claimed size counts them too, so claimed + 8 is written.
                Bytes b (8, true);
                return chunk ("SSND", b + samples, true, claimed.has_value() ? std::optional<juce::uint32> (*claimed + 8) : std::nullopt);
            }

            Bytes samples (int numFrames = pcmFrames) const
            {
                // Big-endian by default; only 'sowt' swaps to little-endian, and any other type
                // keeps the big-endian bytes.
                auto data = pcm16 (numFrames, true);

                if (compression != nullptr && juce::String (compression) == "sowt")
                    data = pcm16 (numFrames, false);

                return data;
            }

            Bytes file() const
            {
                // A default AIFF is a 12-byte FORM header, the 26-byte COMM and 16 bytes of SSND
                // header before the audio, so the cut rows measure from 12 + 26 + 16.
                return container ("FORM", compression != nullptr ? "AIFC" : "AIFF", comm() + ssnd (samples()), true);
            }
        };

        //==============================================================================
        Bytes encode (const char* extension, int frames, int quality = 0)
        {
            // Encodes frames of hostileAudioSource as 16-bit stereo at hostileAudioRate with the
            // framework writer for the extension. An unknown extension or a refused writer returns
            // an empty block.
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            auto* format = formats.findFormatForFileExtension (extension);
            Bytes bytes;

            if (format == nullptr)
                return bytes;

            // The stream writes into bytes. Once createWriterFor succeeds the writer owns the
            // stream, which is why only the failure path deletes it.
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream, hostileAudioRate, 2, 16, {}, quality));

            if (writer == nullptr)
            {
                delete stream;
                return bytes;
            }

            const auto source = hostileAudioSource (frames);
            writer->writeFromAudioSampleBuffer (source, 0, frames);
            // Destroying the writer makes it finish the file into bytes before bytes is returned.
            writer.reset();
            return bytes;
        }

        Bytes validFlac() { return encode ("flac", flacFrames); }

        /** STREAMINFO follows "fLaC" and its block header; rate, channels, bits and total are the
            64 bits at its byte 10: 20, 3, 5 and 36 of them. */
        Bytes patchStreamInfo (const std::function<void (juce::uint64& rate, juce::uint64& bits, juce::uint64& total)>& change)
        {
            auto bytes = validFlac();
            // Byte 8 starts the STREAMINFO body, after "fLaC" and the 4-byte block header; byte 10
            // of that body starts the packed 64 bits.
            auto* p = static_cast<unsigned char*> (bytes.getData()) + 8 + 10;
            juce::uint64 packed = 0;

            for (int i = 0; i < 8; ++i)
                packed = (packed << 8) | p[i];

            // Read from the top, rate is bits 63..44, channels 43..41, bits per sample minus one
            // 40..36, and total frames 35..0. 16-bit samples are stored as 15 and repacked as bits
            // - 1; channels go back unchanged, and the callback can change only rate, bits and
            // total.
            auto rate = packed >> 44, channels = (packed >> 41) & 7, bits = ((packed >> 36) & 31) + 1, total = packed & 0xfffffffffull;
            change (rate, bits, total);
            // Only total is masked; the rate 896728 and 7 bits used by the callers fit their 20-
            // and 5-bit fields.
            packed = (rate << 44) | (channels << 41) | ((bits - 1) << 36) | (total & 0xfffffffffull);

            // Written back most significant byte first.
            for (int i = 7; i >= 0; --i, packed >>= 8)
                p[i] = (unsigned char) packed;

            return bytes;
        }

        /** A second STREAMINFO after the first, at a rate beyond any that is read; FLAC has one. */
        Bytes secondStreamInfo()
        {
            const auto valid = validFlac(), other = patchStreamInfo ([] (auto& rate, auto&, auto&) { rate = 896728; });
            // 42 bytes: "fLaC", the first block header and its 34-byte body. The result is valid's
            // first 42 bytes, then other's header and body (38 bytes from offset 4), then the rest
            // of valid.
            constexpr size_t afterFirst = 4 + 4 + 34;
            Bytes bytes (valid.getData(), afterFirst);
            bytes.append (static_cast<const char*> (other.getData()) + 4, 4 + 34);
            bytes.append (static_cast<const char*> (valid.getData()) + afterFirst, valid.getSize() - afterFirst);

            // Neither block is the last one.
            static_cast<unsigned char*> (bytes.getData())[4] &= 0x7f;
            // The top bit of a metadata block header is the last-block flag, so it is cleared at
            // offsets 4 and 42.
            static_cast<unsigned char*> (bytes.getData())[afterFirst] &= 0x7f;
            return bytes;
        }

        //==============================================================================
        juce::uint32 oggCrc (const unsigned char* data, size_t size)
        {
            // Each byte enters at the top eight bits and is shifted out most significant bit
            // first, starting from zero with no final inversion.
            juce::uint32 crc = 0;

            for (size_t i = 0; i < size; ++i)
            {
                crc ^= (juce::uint32) data[i] << 24;

                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
            }

            return crc;
        }

        /** Calls `change` with every page of an Ogg stream (its index and bytes), then seals each
            page with its checksum again so the change is not simply skipped as damage. */
        Bytes changePages (Bytes bytes, const std::function<void (int index, int count, unsigned char* page)>& change)
        {
            auto* data = static_cast<unsigned char*> (bytes.getData());
            std::vector<std::pair<size_t, size_t>> pages;

            // Pages are located before any change. Byte 26 is the segment count, the segment table
            // follows the 27-byte header, and the body is the sum of its entries: segments 255,
            // 255 and 10 make a page of 27 + 3 + 520 = 550 bytes. The walk stops where "OggS" is
            // missing or fewer than 27 bytes remain.
            for (size_t at = 0; at + 27 <= bytes.getSize() && std::memcmp (data + at, "OggS", 4) == 0;)
            {
                const auto segments = (size_t) data[at + 26];
                size_t size = 27 + segments;

                for (size_t s = 0; s < segments; ++s)
                    size += data[at + 27 + s];

                pages.push_back ({ at, size });
                at += size;
            }

            // The change runs first; then the checksum field, bytes 22 to 25, is zeroed, the sum
            // is taken over the whole page and written little-endian, so it covers the change.
            for (size_t i = 0; i < pages.size(); ++i)
            {
                auto* page = data + pages[i].first;
                change ((int) i, (int) pages.size(), page);
                std::memset (page + 22, 0, 4);
                const auto crc = oggCrc (page, pages[i].second);

                for (int b = 0; b < 4; ++b)
                    page[22 + b] = (unsigned char) (crc >> (8 * b));
            }

            return bytes;
        }

        // Checks every byte offset for "OggS" and keeps the last match, or 0 when there is none. A
        // cut at (start + size) / 2 then lands midway through the last page.
        size_t lastPageStart (const Bytes& bytes)
        {
            size_t last = 0;

            for (size_t at = 0; at + 4 <= bytes.getSize(); ++at)
                if (std::memcmp (static_cast<const char*> (bytes.getData()) + at, "OggS", 4) == 0)
                    last = at;

            return last;
        }

        // The granule position is bytes 6 to 13 of the page header, little-endian.
        void setGranule (unsigned char* page, juce::uint64 granule)
        {
            for (int b = 0; b < 8; ++b)
                page[6 + b] = (unsigned char) (granule >> (8 * b));
        }

        Bytes validOgg() { return encode ("ogg", oggFrames, 0); }

        /** The identification header: channels at byte 11 of the first packet, rate at 12. */
        Bytes patchIdentification (int channels, juce::uint32 rate)
        {
            // Only the first page changes. Its packet starts after the header and segment table,
            // at 27 + page[26], and the rate goes in little-endian.
            return changePages (validOgg(), [=] (int index, int, unsigned char* page) {
                if (index != 0)
                    return;

                auto* packet = page + 27 + page[26];
                packet[11] = (unsigned char) channels;

                for (int b = 0; b < 4; ++b)
                    packet[12 + b] = (unsigned char) (rate >> (8 * b));
            });
        }

        //==============================================================================
        HostileAudio row (const char* what, const char* extension, AudioOutcome outcome, juce::int64 frames,
                          const char* messagePart, Maker make, bool exact = true)
        {
            // Fields are filled in this brace order; exact defaults to true, and the cut rows pass
            // false.
            return { what, extension, outcome, frames, exact, messagePart, std::move (make) };
        }

        // Refused rows expect 0 frames and keep exact true.
        HostileAudio refusedRow (const char* what, const char* extension, const char* messagePart, Maker make)
        {
            return row (what, extension, AudioOutcome::refused, 0, messagePart, std::move (make));
        }

        std::vector<HostileAudio> makeRows()
        {
            using O = AudioOutcome;
            // Each helper turns a change into a maker that starts from a default Wav or Aiff,
            // applies the change and builds the whole file every time it runs.
            const auto wavWith = [] (auto change) { return [change] { Wav w; change (w); return w.file(); }; };
            const auto aiffWith = [] (auto change) { return [change] { Aiff a; change (a); return a.file(); }; };
            // 480 frames * 4 bytes = 1920, the size of each default data chunk, which the RF64
            // rows write into ds64.
            const auto dataBytes = (juce::uint32) (pcmFrames * 4);

            // The cut rows count from header sizes: 44 + 1002 bytes of WAV hold 250 whole frames
            // and 2 spare bytes. The 2 GiB WAV row holds 25 frames, 100 bytes. The odd data chunk
            // drops one byte of the last frame, leaving 479.
            return {
                // WAV
                row ("WAV: a sound file", ".wav", O::clean, pcmFrames, "", [] { return Wav().file(); }),
                row ("WAV: 144 bytes whose data chunk and RIFF header claim 2 GiB", ".wav", O::warned, 25,
                     "the file claims 2 GiB of audio but holds 100 bytes",
                     [] { return container ("RIFF", "WAVE", Wav().fmt() + chunk ("data", pcm16 (25, false), false, 0x80000000u), false, 0x80000000u); }),
                row ("WAV: RIFF size beyond the file", ".wav", O::warned, pcmFrames, "the RIFF header claims a file of 2 GiB",
                     [] { return container ("RIFF", "WAVE", Wav().fmt() + chunk ("data", pcm16 (pcmFrames, false), false), false, 0x7ffffff0u); }),
                row ("WAV: an odd-sized chunk with its pad byte", ".wav", O::clean, pcmFrames, "",
                     [] { return container ("RIFF", "WAVE", Wav().fmt() + chunk ("junk", Bytes (3, true), false) + chunk ("data", pcm16 (pcmFrames, false), false), false); }),
                row ("WAV: an odd-sized chunk without its pad byte", ".wav", O::warned, pcmFrames, "the 'junk' chunk has an odd size and no pad byte",
                     [] { return container ("RIFF", "WAVE", Wav().fmt() + chunk ("junk", Bytes (3, true), false, {}, false) + chunk ("data", pcm16 (pcmFrames, false), false), false); }),
                row ("WAV: an odd-sized data chunk", ".wav", O::warned, pcmFrames - 1, "the audio ends in the middle of a frame",
                     [] { return container ("RIFF", "WAVE", Wav().fmt() + chunk ("data", first (pcm16 (pcmFrames, false), 4 * pcmFrames - 1), false), false); }),
                row ("WAV: the data chunk before the format chunk", ".wav", O::warned, pcmFrames, "the data chunk comes before the format chunk",
                     [] { return container ("RIFF", "WAVE", chunk ("data", pcm16 (pcmFrames, false), false) + Wav().fmt(), false); }),
                row ("WAV: cut in the middle of a frame", ".wav", O::warned, 250, "holds 1002 bytes; the audio ends in the middle of a frame",
                     [] { return first (Wav().file(), 44 + 1002); }),
                refusedRow ("WAV: sample rate 0", ".wav", "a sample rate of 0 Hz", wavWith ([] (Wav& w) { w.rate = 0; })),
                refusedRow ("WAV: sample rate 4 000 000 000", ".wav", "a sample rate of 4000000000 Hz", wavWith ([] (Wav& w) { w.rate = 4000000000u; })),
                refusedRow ("WAV: 0 channels", ".wav", "it claims 0 channels", wavWith ([] (Wav& w) { w.channels = 0; })),
                refusedRow ("WAV: 65 535 channels", ".wav", "it claims 65535 channels", wavWith ([] (Wav& w) { w.channels = 65535; })),
                refusedRow ("WAV: 0 bits", ".wav", "0-bit samples cannot be read", wavWith ([] (Wav& w) { w.bits = 0; })),
                refusedRow ("WAV: 7 bits", ".wav", "7-bit samples cannot be read", wavWith ([] (Wav& w) { w.bits = 7; })),
                refusedRow ("WAV: 64 bits", ".wav", "64-bit samples cannot be read", wavWith ([] (Wav& w) { w.bits = 64; })),
                refusedRow ("WAV: 64-bit floating point", ".wav", "64-bit floating-point samples", wavWith ([] (Wav& w) { w.tag = 3; w.bits = 64; })),
                row ("WAV: RF64, a sound file", ".wav", O::clean, pcmFrames, "",
                     [dataBytes] { return rf64 (dataBytes + 72, dataBytes); }),
                row ("WAV: RF64 whose ds64 claims 4 EiB", ".wav", O::warned, pcmFrames, "the file claims 4 EiB of audio but holds 1.9 KiB",
                     [] { return rf64 (1ull << 62, 1ull << 62); }),
                refusedRow ("WAV: RF64 without its ds64 chunk", ".wav", "without its ds64 chunk", [dataBytes] { return rf64 (dataBytes, dataBytes, false); }),
                refusedRow ("WAV: only the RIFF header", ".wav", "it has no format chunk", [] { return container ("RIFF", "WAVE", {}, false); }),

                // AIFF
                row ("AIFF: a sound file", ".aiff", O::clean, pcmFrames, "", [] { return Aiff().file(); }),
                row ("AIFF: sound data beyond the end of the file", ".aiff", O::warned, 25, "the file claims 1.9 KiB of audio but holds 100 bytes",
                     [] { return first (Aiff().file(), 12 + 26 + 16 + 100); }),
                row ("AIFF: COMM claims more frames than the sound data holds", ".aiff", O::warned, pcmFrames,
                     "the file claims 7.6 MiB of audio but holds 1.9 KiB", aiffWith ([] (Aiff& a) { a.frames = 2000000; })),
                row ("AIFF: FORM size beyond the file", ".aiff", O::warned, pcmFrames, "the FORM header claims a file of 2 GiB",
                     [] { Aiff a; return container ("FORM", "AIFF", a.comm() + a.ssnd (a.samples()), true, 0x7ffffff0u); }),
                row ("AIFF: an odd-sized chunk with its pad byte", ".aiff", O::clean, pcmFrames, "",
                     [] { Aiff a; return container ("FORM", "AIFF", a.comm() + chunk ("ANNO", Bytes (3, true), true) + a.ssnd (a.samples()), true); }),
                row ("AIFF: an odd-sized chunk without its pad byte", ".aiff", O::warned, pcmFrames, "the 'ANNO' chunk has an odd size and no pad byte",
                     [] { Aiff a; return container ("FORM", "AIFF", a.comm() + chunk ("ANNO", Bytes (3, true), true, {}, false) + a.ssnd (a.samples()), true); }),
                row ("AIFF: sound data before COMM (a legal order)", ".aiff", O::clean, pcmFrames, "",
                     [] { Aiff a; return container ("FORM", "AIFF", a.ssnd (a.samples()) + a.comm(), true); }),
                row ("AIFF: cut in the middle of a frame", ".aiff", O::warned, 250, "holds 1002 bytes; the audio ends in the middle of a frame",
                     [] { return first (Aiff().file(), 12 + 26 + 16 + 1002); }),
                refusedRow ("AIFF: sample rate 0", ".aiff", "a sample rate of 0 Hz", aiffWith ([] (Aiff& a) { a.rate = 0.0; })),
                refusedRow ("AIFF: sample rate NaN", ".aiff", "its sample rate is not a number", aiffWith ([] (Aiff& a) { a.rate = std::nan (""); })),
                refusedRow ("AIFF: sample rate 4 000 000 000", ".aiff", "a sample rate of 4000000000 Hz", aiffWith ([] (Aiff& a) { a.rate = 4.0e9; })),
                refusedRow ("AIFF: 0 channels", ".aiff", "it claims 0 channels", aiffWith ([] (Aiff& a) { a.channels = 0; })),
                refusedRow ("AIFF: 65 535 channels", ".aiff", "it claims 65535 channels", aiffWith ([] (Aiff& a) { a.channels = 65535; })),
                refusedRow ("AIFF: 0 bits", ".aiff", "0-bit samples cannot be read", aiffWith ([] (Aiff& a) { a.bits = 0; })),
                refusedRow ("AIFF: 7 bits", ".aiff", "7-bit samples cannot be read", aiffWith ([] (Aiff& a) { a.bits = 7; })),
                refusedRow ("AIFF: 64 bits", ".aiff", "64-bit samples cannot be read", aiffWith ([] (Aiff& a) { a.bits = 64; })),
                row ("AIFF-C: little-endian samples ('sowt')", ".aiff", O::clean, pcmFrames, "", aiffWith ([] (Aiff& a) { a.compression = "sowt"; })),
                refusedRow ("AIFF-C: compressed samples", ".aiff", "compressed as 'ima4'", aiffWith ([] (Aiff& a) { a.compression = "ima4"; })),

                // FLAC
                row ("FLAC: a sound file", ".flac", O::clean, flacFrames, "", validFlac),
                row ("FLAC: STREAMINFO claims ten times the frames", ".flac", O::warned, flacFrames, "the file claims 120000 frames",
                     [] { return patchStreamInfo ([] (auto&, auto&, auto& total) { total = 10 * flacFrames; }); }),
                row ("FLAC: STREAMINFO claims fewer frames", ".flac", O::warned, flacFrames, "the file claims 5000 frames",
                     [] { return patchStreamInfo ([] (auto&, auto&, auto& total) { total = 5000; }); }),
                row ("FLAC: STREAMINFO total 0 (unknown length)", ".flac", O::clean, flacFrames, "",
                     [] { return patchStreamInfo ([] (auto&, auto&, auto& total) { total = 0; }); }),
                row (
                    "FLAC: cut in the middle of a frame", ".flac", O::warned, flacFrames - 1, "the file claims 12000 frames",
                    [] { const auto b = validFlac(); return first (b, b.getSize() - 300); }, false),
                refusedRow ("FLAC: sample rate 0", ".flac", "a sample rate of 0 Hz",
                            [] { return patchStreamInfo ([] (auto& rate, auto&, auto&) { rate = 0; }); }),
                refusedRow ("FLAC: STREAMINFO says 7 bits, frames 16", ".flac", "but the stream says 2 of 7",
                            [] { return patchStreamInfo ([] (auto&, auto& bits, auto&) { bits = 7; }); }),
                refusedRow ("FLAC: a second STREAMINFO at 896 728 Hz", ".flac", "more than one FLAC STREAMINFO block",
                            secondStreamInfo),

                // Ogg Vorbis
                row ("Ogg Vorbis: a sound file", ".ogg", O::clean, oggFrames, "", validOgg),
                // Without the last granule position to cut it, the encoder's padding of the last block is heard.
                row (
                    "Ogg Vorbis: the last granule position claims hours", ".ogg", O::warned, oggFrames + 2048, "the file claims 1000000000 frames",
                    [] { return changePages (validOgg(), [] (int index, int count, unsigned char* page) { if (index == count - 1) setGranule (page, 1000000000); }); }, false),
                row (
                    "Ogg Vorbis: granule positions that run backwards", ".ogg", O::warned, oggFrames, "the file claims 7 frames",
                    [] { return changePages (validOgg(), [] (int index, int count, unsigned char* page) { if (index >= 2) setGranule (page, (juce::uint64) (count - index) * 7); }); }, false),
                // Each page says how far the stream has come, so a cut one claims nothing it lacks.
                row (
                    "Ogg Vorbis: cut in the middle of a page", ".ogg", O::clean, oggFrames - 1, "",
                    [] { const auto b = validOgg(); return first (b, (lastPageStart (b) + b.getSize()) / 2); }, false),
                refusedRow ("Ogg Vorbis: sample rate 0", ".ogg", "not a readable Ogg Vorbis file", [] { return patchIdentification (2, 0); }),
                refusedRow ("Ogg Vorbis: sample rate 4 000 000 000", ".ogg", "a sample rate of 4000000000 Hz", [] { return patchIdentification (2, 4000000000u); }),
                refusedRow ("Ogg Vorbis: 0 channels", ".ogg", "not a readable Ogg Vorbis file", [] { return patchIdentification (0, 48000); }),
                refusedRow ("Ogg Vorbis: 255 channels", ".ogg", "not a readable Ogg Vorbis file", [] { return patchIdentification (255, 48000); }),
            };
        }
    }

    // Left is 440 Hz at 0.5 and right is 660 Hz at 0.3, both starting at zero phase at
    // hostileAudioRate, so the channels differ and neither reaches full scale.
    juce::AudioBuffer<float> hostileAudioSource (int numFrames)
    {
        juce::AudioBuffer<float> buffer (2, numFrames);

        for (int i = 0; i < numFrames; ++i)
        {
            const auto t = (double) i / hostileAudioRate;
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t));
            buffer.setSample (1, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 660.0 * t));
        }

        return buffer;
    }

    const std::vector<HostileAudio>& hostileAudioFiles()
    {
        // Built once on the first call and kept for the process; C++ initialises a function-local
        // static once, even with concurrent first calls. Rows hold makers, so building the table
        // produces no file bytes.
        static const auto rows = makeRows();
        return rows;
    }
}
