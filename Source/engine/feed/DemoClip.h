#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

/** The short stereo clip that plays on the scope (never to the output) from the start of
    every prepare.

    Threads: prepare, release and read run on the audio thread (never at the same time);
    restart runs on the message thread. A spin lock keeps restart away from the transport
    while it is being read; the audio thread only ever tries that lock and skips the clip
    for a block when it is taken, so it never waits for the message thread.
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

    /** The bytes are not copied and must outlive this object. */
    DemoClip (juce::AudioFormatManager& formats, Bytes clip);
    ~DemoClip();

    /** Reloads the clip and starts it from the beginning. Bytes that do not decode leave
        the previous clip in place (none the first time); the rest works without one. */
    void prepare (double sampleRate, int samplesPerBlock);
    void release();

    /** Audio thread: renders the next samples of the clip into the scratch buffer, at most
        the prepared block size. Returns the number rendered, 0 when the clip is not
        available right now. Never allocates. */
    int read (int numSamples) noexcept;

    const float* getLeft() const noexcept   { return scratch.getReadPointer (0); }
    const float* getRight() const noexcept  { return scratch.getReadPointer (1); }

    bool isPlaying() const noexcept         { return transportSource.isPlaying(); }

    /** Message thread: plays the clip again from its start if it has ended; a clip that is
        still playing is left alone. */
    void restart();

private:
    void load();

    juce::AudioFormatManager& formatManager;
    const Bytes clipBytes;

    juce::SpinLock transportLock;
    juce::AudioTransportSource transportSource;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioBuffer<float> scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DemoClip)
};
