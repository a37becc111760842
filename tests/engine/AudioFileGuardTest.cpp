// The guarded reader on its own and behind the demo clip: every crafted file ends as its row says,
// sound files read sample for sample as the framework's readers read them, and a damaged clip
// plays exactly the audio it holds, or nothing.

#include <gtest/gtest.h>

#include "engine/audiofile/AudioFileGuard.h"
#include "engine/feed/DemoClip.h"
#include "helpers/HostileAudioWalk.h"

#include <cmath>

namespace
{
    struct Formats : juce::AudioFormatManager
    {
        Formats() { registerBasicFormats(); }
    };

    juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
    {
        juce::AudioBuffer<float> audio ((int) reader.numChannels, (int) reader.lengthInSamples);
        EXPECT_TRUE (reader.read (&audio, 0, audio.getNumSamples(), 0, true, true));
        return audio;
    }
}

TEST (AudioFileGuard, EachCraftedFileEndsAsItsRowSays)
{
    Formats formats;

    test::forEachHostileAudioFile ([&] (const test::HostileAudio& row, const juce::MemoryBlock& bytes) {
        const auto opened = openGuardedAudio (bytes.getData(), bytes.getSize(), formats);

        EXPECT_EQ (opened.ok(), row.outcome != test::AudioOutcome::refused) << opened.error;
        EXPECT_EQ (opened.warning.isNotEmpty(), row.outcome == test::AudioOutcome::warned) << opened.warning;
        EXPECT_EQ (opened.error.isNotEmpty(), row.outcome == test::AudioOutcome::refused);
        EXPECT_TRUE ((opened.warning + opened.error).contains (row.messagePart));
        EXPECT_FALSE ((opened.warning + opened.error).containsAnyOf ("\r\n"));

        if (! opened.ok())
            return;

        test::expectFramesOfRow (row, opened.reader->lengthInSamples);
        EXPECT_EQ (opened.reader->sampleRate, test::hostileAudioRate);

        if (opened.reader->lengthInSamples > row.frames)
            return; // already failed; reading a length the file only claims proves nothing more

        // Every frame counted is really there: reading them all gives finite audio, not padding.
        const auto audio = readAll (*opened.reader);

        for (int c = 0; c < audio.getNumChannels(); ++c)
            EXPECT_GT (audio.getMagnitude (c, juce::jmax (0, audio.getNumSamples() - 64), juce::jmin (64, audio.getNumSamples())), 0.0f);
    });
}

TEST (AudioFileGuard, SoundFilesReadAsTheFrameworksReadersReadThem)
{
    Formats formats;

    test::forEachHostileAudioFile ([&] (const test::HostileAudio& row, const juce::MemoryBlock& bytes) {
        if (! juce::String (row.what).endsWith ("a sound file"))
            return;

        const auto guarded = openGuardedAudio (bytes.getData(), bytes.getSize(), formats);
        std::unique_ptr<juce::AudioFormatReader> framework (
            formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes, false)));

        ASSERT_TRUE (guarded.ok());
        ASSERT_NE (framework, nullptr);
        EXPECT_EQ (guarded.reader->lengthInSamples, framework->lengthInSamples);
        EXPECT_EQ (guarded.reader->numChannels, framework->numChannels);
        EXPECT_EQ (guarded.reader->sampleRate, framework->sampleRate);
        EXPECT_EQ (guarded.reader->bitsPerSample, framework->bitsPerSample);
        EXPECT_EQ (guarded.reader->usesFloatingPointData, framework->usesFloatingPointData);

        const auto ours = readAll (*guarded.reader), theirs = readAll (*framework);

        for (int c = 0; c < ours.getNumChannels(); ++c)
            for (int i = 0; i < ours.getNumSamples(); ++i)
                ASSERT_EQ (ours.getSample (c, i), theirs.getSample (c, i)) << "channel " << c << ", frame " << i;

        // Read again from the middle and backwards, as a resampler or a restart may.
        juce::AudioBuffer<float> piece (ours.getNumChannels(), 100);
        const auto middle = ours.getNumSamples() / 2;
        ASSERT_TRUE (guarded.reader->read (&piece, 0, 100, middle, true, true));

        for (int c = 0; c < piece.getNumChannels(); ++c)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (piece.getSample (c, i), ours.getSample (c, middle + i));

        ASSERT_TRUE (guarded.reader->read (&piece, 0, 100, 0, true, true));

        for (int c = 0; c < piece.getNumChannels(); ++c)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (piece.getSample (c, i), ours.getSample (c, i));
    });
}

// Our own clip, but the same guard: a damaged one plays the audio it holds and stops, or stays silent.
TEST (AudioFileGuard, TheDemoClipPlaysOnlyWhatItsBytesHold)
{
    Formats formats;

    test::forEachHostileAudioFile ([&] (const test::HostileAudio& row, const juce::MemoryBlock& bytes) {
        DemoClip clip (formats, { bytes.getData(), bytes.getSize() });
        clip.prepare (test::hostileAudioRate, 512);

        if (row.outcome == test::AudioOutcome::refused)
        {
            EXPECT_FALSE (clip.isPlaying());
            return;
        }

        std::vector<float> left (512), right (512);
        juce::int64 played = 0;
        bool finite = true;

        for (int n = 0; (n = clip.render (left.data(), right.data(), 512)) > 0 && played <= row.frames;)
        {
            played += n;

            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]);
        }

        test::expectFramesOfRow (row, played);
        EXPECT_TRUE (finite);
        EXPECT_FALSE (clip.isPlaying());
    });
}
