#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

/** The short stereo clip that plays on the scope (never to the output) from the start of
    every prepare.

    Cost: the clip is decoded once per process and shared by every instance that plays the
    same bytes, as 16-bit pairs at its own rate (about 1 MB for the built-in clip, whatever the
    device rate). Each instance keeps only its position. With no scope to show it, the clip
    only advances; rendered, it is interpolated straight from the shared pairs (a plain copy
    when the device runs at the clip's rate).

    Threads: prepare, release, render and skip run on the audio thread (never at the same
    time); restart and isPlaying may run on the message thread. They meet only in atomic
    flags, so neither ever waits for the other.
*/
class DemoClip
{
public:
    struct Bytes
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** The clip compiled into the program, or empty bytes when the build has none. */
    static Bytes embedded() noexcept;

    /** The bytes are not copied and must outlive this object and anything decoded from them. */
    DemoClip (juce::AudioFormatManager& formats, Bytes clip);
    ~DemoClip();

    /** Starts the clip from the beginning at this device rate. Bytes that do not decode leave
        the previous clip in place (none the first time); the rest works without one. */
    void prepare (double sampleRate, int samplesPerBlock);
    void release();

    /** Audio thread: the next pairs of the clip at the device rate, at most maxPairs. Returns
        how many were written; fewer than asked once the clip ends, 0 when it is not playing.
        Never allocates. */
    int render (float* left, float* right, int maxPairs) noexcept;

    /** Audio thread: moves the clip on by numSamples at the device rate without rendering. */
    void skip (int numSamples) noexcept;

    bool isPlaying() const noexcept { return playing.load(); }

    /** Message thread: plays the clip again from its start if it has ended; a clip that is
        still playing is left alone. */
    void restart();

    /** The decoded clip, shared between instances; see the class comment. */
    struct Decoded;

private:
    void takeRestart() noexcept;
    void finishIfPast() noexcept;

    juce::AudioFormatManager& formatManager;
    const Bytes clipBytes;

    std::shared_ptr<const Decoded> clip;
    double position = 0.0; // in frames of the clip
    double step = 1.0;     // clip frames per device frame

    std::atomic<bool> loaded { false }, playing { false }, restartRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DemoClip)
};
