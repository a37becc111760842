#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** An audio file handed to us, opened by a reader that has checked what the bytes really hold
    before believing what the header claims. WAV (RIFF and RF64), AIFF/AIFC, FLAC and Ogg Vorbis
    are recognised by their content, whatever the file's name.

    The reader's lengthInSamples counts only the frames really there, so reading never runs past
    the audio and never takes longer than the audio does; memory stays bounded whatever the header
    says. A file that lied about its length, sizes or layout in a way that can be read around gets
    a warning; one that cannot be read gets an error, and no reader. */
struct GuardedAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String warning; // one line: what was wrong, ending "; reading what is there"; "" for a sound file
    juce::String error;   // one line, starting lower-case ("it claims 0 channels ..."); set when reader is null

    bool ok() const noexcept { return reader != nullptr; }
};

/** The FLAC reader comes from `formats`; every other format is read by the guard's own readers. */
GuardedAudio openGuardedAudio (const juce::File& file, juce::AudioFormatManager& formats);

/** The bytes are not copied and must outlive the reader. */
GuardedAudio openGuardedAudio (const void* data, size_t size, juce::AudioFormatManager& formats);
