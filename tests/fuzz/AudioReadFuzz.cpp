// Feeds arbitrary bytes to the guarded audio reader and the renderer's analysis. Whatever the
// bytes, the reader either refuses them with one line or hands out a reader whose figures are in
// range and whose length an uncompressed file's bytes can really hold; the analysis of what it
// reads is finite or refused with one line. Allocations beyond the run's malloc limit, reads out
// of bounds and hangs are findings of libFuzzer and the sanitizers.
//
// The reader takes the same checks whether the bytes come from memory (the demo clip) or from a
// file (the renderer's IN): most inputs are read from memory, which costs no system calls; the
// ones that go on to the analysis are written to a scratch file first and read from there, as
// `calvetra-render --analyze` reads them.

#include <juce_gui_basics/juce_gui_basics.h>

#include "Analysis.h"
#include "engine/audiofile/AudioFileGuard.h"
#include "engine/audiofile/PcmLayout.h"
#include "ScratchFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Undefined behaviour counts as a finding, however the binary is started, but for the one kind in
// the framework's FLAC reader that ubsan.supp names.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=" CALVETRA_UBSAN_SUPPRESSIONS;
}

namespace
{
    /** The first byte of an input chooses the name the rest is saved under when it is read from
        a file; the reader goes by content, so the name only matters to anything that trusts it.
        Seed files start with it. */
    const char* const extensions[] = { ".wav", ".aiff", ".flac", ".ogg" };

    // The analysis of the first part only (its 400 ms windows are reached by short files too): an
    // input that decodes to hours of audio must not slow the run.
    constexpr juce::int64 analysedFrames = 2048;

    struct Fixture
    {
        Fixture()
        {
            formats.registerBasicFormats();

            for (const auto* extension : extensions)
            {
                // mkstemps makes each name and its file in one step.
                auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile (juce::String ("calvetra-audio-fuzz-XXXXXX") + extension)
                                   .getFullPathName()
                                   .toStdString();
                const auto descriptor = mkstemps (pattern.data(), (int) std::strlen (extension));

                if (descriptor < 0)
                    std::abort();

                ::close (descriptor);
                files.add (juce::File (pattern));
            }
        }

        ~Fixture()
        {
            for (const auto& file : files)
                file.deleteFile();
        }

        juce::ScopedJuceInitialiser_GUI juce;
        juce::AudioFormatManager formats;
        juce::Array<juce::File> files;
    };

    Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    [[noreturn]] void finding (const char* what, const juce::String& detail = {})
    {
        std::fprintf (stderr, "audio read fuzz finding: %s %s\n", what, detail.toRawUTF8());
        std::abort();
    }

    bool isOneLine (const juce::String& text) { return text.isNotEmpty() && ! text.containsAnyOf ("\r\n"); }

    bool isUncompressed (const juce::AudioFormatReader& reader)
    {
        return reader.getFormatName() == "WAV file" || reader.getFormatName() == "AIFF file";
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    const auto& file = f.files.getReference ((int) (data[0] % (std::uint8_t) f.files.size()));

    // Setting up the analysis costs ten times the rest of a run: it takes the inputs whose size is
    // a multiple of eight, so each input is always treated the same way and a finding reproduces.
    const auto analysed = size % 8 == 0;

    if (analysed && ! fuzz::writeScratchFile (file, data + 1, size - 1))
        finding ("cannot write the scratch file");

    auto opened = analysed ? openGuardedAudio (file, f.formats) : openGuardedAudio (data + 1, size - 1, f.formats);

    if (! opened.ok())
    {
        if (! isOneLine (opened.error) || opened.warning.isNotEmpty())
            finding ("a refusal is not one line:", opened.error);

        return 0;
    }

    auto& reader = *opened.reader;

    if (opened.warning.isNotEmpty() && ! (isOneLine (opened.warning) && opened.warning.endsWith ("; reading what is there")))
        finding ("a warning is not one line:", opened.warning);

    if (checkChannelsAndRate (reader.numChannels, reader.sampleRate).isNotEmpty())
        finding ("figures out of range passed:", juce::String (reader.numChannels) + " channels at " + juce::String (reader.sampleRate));

    if (reader.lengthInSamples < 0
        || (isUncompressed (reader) && reader.lengthInSamples * reader.numChannels * (reader.bitsPerSample / 8) > (juce::int64) size))
        finding ("the length is more than the bytes hold:", juce::String (reader.lengthInSamples));

    // The renderer takes mono and stereo; the analysis is the renderer's own, on a bounded part.
    if (reader.numChannels > 2)
        return 0;

    reader.lengthInSamples = juce::jmin (reader.lengthInSamples, analysedFrames);

    if (! analysed)
    {
        juce::AudioBuffer<float> audio ((int) reader.numChannels, (int) reader.lengthInSamples);

        if (! reader.read (&audio, 0, audio.getNumSamples(), 0, true, true))
            finding ("a guarded reader failed to read the frames it counted");

        return 0;
    }

    StereoAnalysis analysis;
    const auto error = analyseReader (reader, file.getFileName(), analysis, nullptr);

    if (error.isNotEmpty())
    {
        if (! isOneLine (error))
            finding ("an analysis refusal is not one line:", error);

        return 0;
    }

    if (analysis.numFrames != reader.lengthInSamples)
        finding ("the analysis did not read every frame");

    for (const auto& signal : analysis.signals)
        if (std::isnan (signal.samplePeakDb) || std::isnan (signal.rmsDb))
            finding ("a level is not a number");

    return 0;
}
