#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace test
{
    /** How the guarded reader must end with a file: read as it is, read around what its header
        got wrong with one line of warning, or refused. */
    enum class AudioOutcome
    {
        clean,
        warned,
        refused
    };

    /** Audio files a user might hand the renderer (and bytes the demo clip could hold), each
        made afresh: a sound file of every format and, for each, headers that lie in every way
        the format can express. Shared by every caller of the guarded reader and by the fuzz
        run's seeds. */
    struct HostileAudio
    {
        const char* what;
        const char* extension; // ".wav", ".aiff", ".flac" or ".ogg"
        AudioOutcome outcome;

        /** Frames the file really holds: exact, or (exactFrames false) an upper bound, for files
            cut where the encoder's frame boundaries decide what survives. */
        juce::int64 frames;
        bool exactFrames;

        const char* messagePart; // a piece of the warning or error; "" for a clean file
        std::function<juce::MemoryBlock()> make;
    };

    /** The rate of every readable row. */
    inline constexpr double hostileAudioRate = 48000.0;

    const std::vector<HostileAudio>& hostileAudioFiles();

    /** The sound stereo file each format's rows start from, as its samples. */
    juce::AudioBuffer<float> hostileAudioSource (int numFrames);
}
