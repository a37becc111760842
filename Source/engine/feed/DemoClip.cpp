#include "engine/feed/DemoClip.h"
#include "engine/audiofile/AudioFileGuard.h"

#include <CalvetraBinary.h>

#include <map>
#include <mutex>
#include <vector>

struct DemoClip::Decoded
{
    // Silent frames before and after the clip, so interpolation never checks its bounds.
    static constexpr int padBefore = 1, padAfter = 3;

    double sampleRate = 0.0;
    int numFrames = 0;
    std::vector<juce::int16> pairs; // left, right interleaved, padding included

    const juce::int16* frame (int index) const noexcept { return pairs.data() + 2 * (index + padBefore); }
    juce::int16* frame (int index) noexcept { return pairs.data() + 2 * (index + padBefore); }
};

namespace
{
    constexpr float fromInt16 = 1.0f / 32768.0f;

    // Far beyond any demo clip; keeps a damaged header from asking for gigabytes.
    constexpr juce::int64 maximumFrames = 1 << 24;

    using Decoded = DemoClip::Decoded;

    juce::int16 toInt16 (float sample) noexcept
    {
        return (juce::int16) juce::jlimit (-32768, 32767, juce::roundToInt (sample * 32768.0f));
    }

    std::shared_ptr<const Decoded> decode (juce::AudioFormatManager& formats, DemoClip::Bytes bytes)
    {
        // Our own clip, but read through the same guard as any file a user hands us; a damaged
        // one is simply not played.
        auto opened = openGuardedAudio (bytes.data, bytes.size, formats);
        auto& reader = opened.reader;

        if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->numChannels < 1
            || reader->lengthInSamples <= 0)
            return nullptr;

        const auto numFrames = (int) juce::jmin (reader->lengthInSamples, maximumFrames);

        auto decoded = std::make_shared<Decoded>();
        decoded->sampleRate = reader->sampleRate;
        decoded->numFrames = numFrames;
        decoded->pairs.assign ((size_t) (2 * (numFrames + Decoded::padBefore + Decoded::padAfter)), 0);

        // In small pieces, so decoding never holds a float copy of the whole clip.
        constexpr int piece = 4096;
        juce::AudioBuffer<float> audio (2, piece);

        for (int start = 0; start < numFrames; start += piece)
        {
            const auto count = juce::jmin (piece, numFrames - start);

            if (! reader->read (&audio, 0, count, start, true, true))
                return nullptr;

            // A mono clip shows on the diagonal, as a mono signal does.
            const auto rightChannel = reader->numChannels == 1 ? 0 : 1;
            auto* destination = decoded->frame (start);

            for (int i = 0; i < count; ++i)
            {
                destination[2 * i] = toInt16 (audio.getSample (0, i));
                destination[2 * i + 1] = toInt16 (audio.getSample (rightChannel, i));
            }
        }

        return decoded;
    }

    /** One decoded copy per clip in the process, alive while an instance uses it. The bytes
        outlive every user of their entry, so their address identifies the content. */
    std::shared_ptr<const Decoded> sharedDecode (juce::AudioFormatManager& formats, DemoClip::Bytes bytes)
    {
        static std::mutex lock;
        static std::map<std::pair<const void*, size_t>, std::weak_ptr<const Decoded>> decodedClips;

        const std::scoped_lock scoped (lock);
        auto& entry = decodedClips[{ bytes.data, bytes.size }];

        if (auto existing = entry.lock())
            return existing;

        auto decoded = decode (formats, bytes);
        entry = decoded;
        return decoded;
    }

    // Third-order Lagrange weights for the frames at -1, 0, 1 and 2, read at x in [0, 1).
    struct Weights
    {
        explicit Weights (float x) noexcept
        {
            const auto xm1 = x - 1.0f, xm2 = x - 2.0f, xp1 = x + 1.0f;
            a = -x * xm1 * xm2 * (fromInt16 / 6.0f);
            b = xp1 * xm1 * xm2 * (fromInt16 * 0.5f);
            c = -xp1 * x * xm2 * (fromInt16 * 0.5f);
            d = xp1 * x * xm1 * (fromInt16 / 6.0f);
        }

        float apply (const juce::int16* frame, int channel) const noexcept
        {
            return a * (float) frame[channel - 2] + b * (float) frame[channel]
                   + c * (float) frame[channel + 2] + d * (float) frame[channel + 4];
        }

        float a, b, c, d;
    };
}

DemoClip::Bytes DemoClip::embedded() noexcept
{
    // Looked up by name so that a build without the clip still compiles and runs.
    int size = 0;

    if (auto* data = CalvetraBinary::getNamedResource ("demo_wav", size))
        return { data, (size_t) juce::jmax (0, size) };

    return {};
}

DemoClip::DemoClip (juce::AudioFormatManager& formats, Bytes bytes)
    : formatManager (formats),
      clipBytes (bytes)
{
}

DemoClip::~DemoClip() = default;

void DemoClip::prepare (double sampleRate, int)
{
    if (clipBytes.data != nullptr && clipBytes.size > 0)
        if (auto decoded = sharedDecode (formatManager, clipBytes))
            clip = std::move (decoded);

    if (clip == nullptr || ! (sampleRate > 0.0))
        return;

    step = clip->sampleRate / sampleRate;
    position = 0.0;
    restartRequested = false;
    loaded = true;
    playing = true;
}

void DemoClip::release() {}

void DemoClip::takeRestart() noexcept
{
    if (restartRequested.exchange (false))
        position = 0.0;
}

void DemoClip::finishIfPast() noexcept
{
    if (position >= (double) clip->numFrames)
        playing = false;
}

void DemoClip::skip (int numSamples) noexcept
{
    if (! playing.load() || clip == nullptr)
        return;

    takeRestart();
    position += step * juce::jmax (0, numSamples);
    finishIfPast();
}

int DemoClip::render (float* left, float* right, int maxPairs) noexcept
{
    if (! playing.load() || clip == nullptr)
        return 0;

    takeRestart();

    const auto end = (double) clip->numFrames;
    int count = 0;

    if (step == 1.0)
    {
        // The device runs at the clip's rate: every position is a whole frame.
        const auto first = (int) position;
        count = juce::jlimit (0, maxPairs, clip->numFrames - first);
        const auto* frame = clip->frame (first);

        for (int i = 0; i < count; ++i)
        {
            left[i] = (float) frame[2 * i] * fromInt16;
            right[i] = (float) frame[2 * i + 1] * fromInt16;
        }

        position += count;
    }
    else
    {
        for (; count < maxPairs && position < end; ++count)
        {
            const auto whole = (int) position;
            const Weights weights ((float) (position - whole));
            const auto* frame = clip->frame (whole);

            left[count] = weights.apply (frame, 0);
            right[count] = weights.apply (frame, 1);
            position += step;
        }
    }

    finishIfPast();
    return count;
}

void DemoClip::restart()
{
    if (! loaded.load() || playing.load())
        return;

    // The flag first: whoever sees the clip playing again also sees where it starts.
    restartRequested = true;
    playing = true;
}
