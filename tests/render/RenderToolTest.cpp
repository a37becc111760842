/*
 * End-to-end tests of the renderer binary. Each test writes its inputs into a scratch folder, runs
 * the tool as a child process, and checks both the decoded output file and the captured stream.
 * RenderFixture gives every test a 1 s stereo 24-bit WAV at 48 kHz and a helper that renders it
 * and reads the result back. The tests cover level and correlation against the input, independence
 * from the block size, parameter and preset handling, output formats and bit depths, resampling,
 * and latency compensation for oversampling. They also check refused command lines, which must
 * give one line of the form "calvetra-render: ..." and leave the folder unchanged, as well as the
 * help, version and parameter-list texts.
 */
#include <gtest/gtest.h>

#include "RenderTestUtils.h"

#include "engine/parameters/ParameterIDs.h"

namespace
{
    // Every fixture input, and every output expected without --rate, uses this sample rate.
    constexpr double rate = 48000.0;

    // A scratch folder holding a short stereo 24-bit WAV, the usual input.
    struct RenderFixture : public ::testing::Test
    {
        void SetUp() override
        {
            input = makeStereoSines (rate, 1.0);
            // A failure here stops the test before any render runs against a missing input.
            ASSERT_TRUE (writeAudioFile (in(), input, rate, 24));
        }

        juce::File in() const  { return scratch.file ("in.wav"); }
        juce::String path (const juce::String& name) const { return scratch.file (name).getFullPathName(); }

        // Failed checks are reported but do not stop the test, so a missing output comes back as
        // an empty DecodedAudio and the later checks fail on it.
        DecodedAudio renderAndRead (const juce::String& outName, juce::StringArray extra = {})
        {
            juce::StringArray args { in().getFullPathName(), path (outName) };
            args.addArray (extra);
            const auto run = runRenderTool (args);
            EXPECT_EQ (run.exitCode, 0) << run.output;
            EXPECT_EQ (run.output, "");   // nothing on stderr when stderr is not a terminal

            DecodedAudio decoded;
            EXPECT_TRUE (readAudioFile (scratch.file (outName), decoded)) << outName;
            return decoded;
        }

        ScratchFolder scratch;
        juce::AudioBuffer<float> input;
    };

    // A tolerance of 0.05 dB allows a gain ratio of about 0.994 to 1.006. The correlation may use
    // a lag of up to 8 samples, the default maxLag.
    void expectCloseToInput (const juce::AudioBuffer<float>& input, const DecodedAudio& out, float tolerancedB)
    {
        ASSERT_EQ (out.samples.getNumChannels(), 2);
        ASSERT_EQ (out.samples.getNumSamples(), input.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto gaindB = juce::Decibels::gainToDecibels (rms (out.samples, ch) / rms (input, ch));
            EXPECT_NEAR (gaindB, 0.0f, tolerancedB) << "channel " << ch;
            EXPECT_GT (bestCorrelation (input.getReadPointer (ch), out.samples.getReadPointer (ch),
                                        input.getNumSamples()), 0.999f) << "channel " << ch;
        }
    }

    // Needs at least two channels and compares samples exactly, with no tolerance. An empty buffer
    // counts as equal.
    bool channelsEqual (const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (b.getSample (0, i) != b.getSample (1, i))
                return false;

        return true;
    }
}

TEST_F (RenderFixture, DefaultParametersGiveBackTheInput)
{
    const auto out = renderAndRead ("out.wav");
    EXPECT_EQ (out.sampleRate, rate);
    EXPECT_EQ (out.bitsPerSample, 24);
    expectCloseToInput (input, out, 0.05f);
}

TEST_F (RenderFixture, ResultDoesNotDependOnTheBlockSize)
{
    // No --block is given here, so this render uses the tool's own block size. The file name only
    // labels it.
    const auto whole = renderAndRead ("512.wav");
    const auto odd = renderAndRead ("odd.wav", { "--block", "37" });
    ASSERT_EQ (odd.samples.getNumSamples(), whole.samples.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (bestCorrelation (whole.samples.getReadPointer (ch), odd.samples.getReadPointer (ch),
                                    whole.samples.getNumSamples(), 0), 0.9999f);
}

TEST_F (RenderFixture, WidthZeroMakesBothChannelsEqual)
{
    const auto out = renderAndRead ("mono.wav", { "--set", "width=0" });
    EXPECT_TRUE (channelsEqual (out.samples));
    // Guards against silence, which would also pass as equal channels. The input's left RMS is
    // about 0.354.
    EXPECT_GT (rms (out.samples, 0), 0.1f);
}

TEST_F (RenderFixture, ValuesAreTakenInTheParametersOwnUnits)
{
    // Input gain 0.5 in its own units halves the level; as a normalised value it would be unity.
    const auto out = renderAndRead ("half.wav", { "--set", "input=0.5" });

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out.samples, ch) / rms (input, ch)), -6.02f, 0.1f);
}

TEST_F (RenderFixture, PresetAppliesAndSettingsOverrideIt)
{
    const auto preset = scratch.file ("Narrow.varnokST");
    // A CRLF header and a blank line come before the XML, so the preset reader has to cope with a
    // declaration and CRLF line endings.
    writeTextFile (preset, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                           + presetXml ({ { ParamID::width, "0" }, { ParamID::output, "0.5" } }));

    const auto narrow = renderAndRead ("narrow.wav", { "--preset", preset.getFullPathName() });
    EXPECT_TRUE (channelsEqual (narrow.samples));
    // The threshold is lower than in the width test because the preset also sets output to 0.5.
    EXPECT_GT (rms (narrow.samples, 0), 0.05f);

    // --set replaces only width. The preset's output 0.5 still applies, so the level check below
    // still expects -6.02 dB.
    const auto wide = renderAndRead ("wide.wav", { "--preset", preset.getFullPathName(), "--set", "width=1" });
    EXPECT_FALSE (channelsEqual (wide.samples));

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (wide.samples, ch) / rms (input, ch)), -6.02f, 0.1f);
}

TEST_F (RenderFixture, EveryOutputFormatOpensAgain)
{
    struct Case { const char* name; const char* format; int bits; bool lossless; };
    const Case cases[] {
        { "out.wav",  "WAV file",        24, true },
        { "out.aiff", "AIFF file",       24, true },
        { "out.aif",  "AIFF file",       24, true },
        { "out.flac", "FLAC file",       24, true },
        { "out.ogg",  "Ogg-Vorbis file", 0,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = renderAndRead (c.name);
        EXPECT_EQ (out.formatName, c.format);
        EXPECT_EQ (out.sampleRate, rate);
        EXPECT_EQ (out.samples.getNumChannels(), 2);

        if (c.lossless)
        {
            EXPECT_EQ (out.bitsPerSample, c.bits);
            expectCloseToInput (input, out, 0.05f);
        }
        else
        {
            // The lossy case allows a length difference of up to 0.05 s, which is 2400 samples,
            // and checks only the left channel's level, within 0.5 dB. Its bits value is never
            // read.
            EXPECT_NEAR ((double) out.samples.getNumSamples(), (double) input.getNumSamples(), rate * 0.05);
            EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out.samples, 0) / rms (input, 0)), 0.0f, 0.5f);
        }
    }
}

TEST_F (RenderFixture, CompressedAndOtherDepthInputsAreRead)
{
    // FLAC and Ogg in; 16-bit and 32-bit float WAV keep their depth, AIFF has no 32.
    ASSERT_EQ (renderAndRead ("step.flac").formatName, "FLAC file");

    // Takes the FLAC written just before as input. The 24-bit result shows the depth carried
    // through from the compressed file.
    const auto flacIn = runRenderTool ({ path ("step.flac"), path ("flac2.wav") });
    EXPECT_EQ (flacIn.exitCode, 0) << flacIn.output;
    DecodedAudio fromFlac;
    ASSERT_TRUE (readAudioFile (scratch.file ("flac2.wav"), fromFlac));
    EXPECT_EQ (fromFlac.bitsPerSample, 24);
    EXPECT_EQ (fromFlac.samples.getNumSamples(), input.getNumSamples());

    ASSERT_EQ (renderAndRead ("step.ogg").formatName, "Ogg-Vorbis file");
    const auto oggIn = runRenderTool ({ path ("step.ogg"), path ("ogg2.wav") });
    EXPECT_EQ (oggIn.exitCode, 0) << oggIn.output;
    DecodedAudio fromOgg;
    ASSERT_TRUE (readAudioFile (scratch.file ("ogg2.wav"), fromOgg));
    // Ogg is lossy, so only a clear level is checked and not the sample count.
    EXPECT_GT (rms (fromOgg.samples, 0), 0.2f);

    struct Case { int inBits; const char* out; int outBits; };
    for (const auto& c : { Case { 16, "d16.wav", 16 }, Case { 32, "d32.wav", 32 }, Case { 32, "d32.aiff", 24 },
                           Case { 16, "d16.flac", 16 } })
    {
        SCOPED_TRACE (c.out);
        // Each case overwrites the same input file with a new depth. writeAudioFile deletes the
        // old one first.
        ASSERT_TRUE (writeAudioFile (scratch.file ("depth.wav"), input, rate, c.inBits));
        const auto run = runRenderTool ({ path ("depth.wav"), path (c.out) });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        DecodedAudio out;
        ASSERT_TRUE (readAudioFile (scratch.file (c.out), out));
        EXPECT_EQ (out.bitsPerSample, c.outBits);
    }
}

TEST_F (RenderFixture, MonoFileGivesMonoFile)
{
    juce::AudioBuffer<float> mono (1, input.getNumSamples());
    mono.copyFrom (0, 0, input, 0, 0, input.getNumSamples());
    ASSERT_TRUE (writeAudioFile (scratch.file ("mono-in.wav"), mono, rate, 24));

    const auto run = runRenderTool ({ path ("mono-in.wav"), path ("mono-out.wav"), "--set", "input=0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    DecodedAudio out;
    ASSERT_TRUE (readAudioFile (scratch.file ("mono-out.wav"), out));
    ASSERT_EQ (out.samples.getNumChannels(), 1);
    ASSERT_EQ (out.samples.getNumSamples(), mono.getNumSamples());
    // Mono needs the same -6.02 dB from input 0.5 as stereo does.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out.samples, 0) / rms (mono, 0)), -6.02f, 0.1f);
}

TEST_F (RenderFixture, RateResamplesToTheGivenRate)
{
    const auto out = renderAndRead ("96k.wav", { "--rate", "96000" });
    EXPECT_EQ (out.sampleRate, 96000.0);
    // Doubling the rate doubles the count, from 48000 to 96000 samples.
    EXPECT_EQ (out.samples.getNumSamples(), input.getNumSamples() * 2);

    // The reference is generated directly at 96 kHz. A lag of up to 16 samples is allowed for the
    // resampler's shift.
    const auto expected = makeStereoSines (96000.0, 1.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (juce::Decibels::gainToDecibels (rms (out.samples, ch) / rms (expected, ch)), 0.0f, 0.2f);
        EXPECT_GT (bestCorrelation (expected.getReadPointer (ch), out.samples.getReadPointer (ch),
                                    expected.getNumSamples(), 16), 0.99f) << ch;
    }
}

namespace
{
    // The lag of b behind a (negative: ahead) at which the two line up best.
    int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int maxLag)
    {
        // The match is an unnormalised dot product. A strict > keeps the most negative lag among
        // equal matches.
        int best = 0;
        double bestMatch = -1.0;
        const auto n = juce::jmin (a.getNumSamples(), b.getNumSamples());

        for (int lag = -maxLag; lag <= maxLag; ++lag)
        {
            double ab = 0.0;

            // Starting at max(0, -lag) keeps i + lag at zero or above. Stopping at n on both sides
            // keeps both indices inside the shorter buffer.
            for (int i = juce::jmax (0, -lag); i < n && i + lag < n; ++i)
                ab += (double) a.getSample (channel, i) * b.getSample (channel, i + lag);

            if (ab > bestMatch)
            {
                bestMatch = ab;
                best = lag;
            }
        }

        return best;
    }
}

// Oversampling delays the effect; the renderer takes the delay out, so an oversampled render
// lines up with the standard one (and so with IN) and is as long, its last samples included.
TEST_F (RenderFixture, OversampledRendersLineUpWithTheInput)
{
    // 24000 samples is 0.5 s. The last click at 23990 sits ten samples before the end, so trimming
    // the tail would lose it.
    juce::AudioBuffer<float> clicks (2, 24000);
    clicks.clear();
    const int at[] { 1000, 9000, 23990 };

    for (const auto i : at)
    {
        clicks.setSample (0, i, 0.6f);
        clicks.setSample (1, i, 0.3f);
    }

    ASSERT_TRUE (writeAudioFile (scratch.file ("clicks.wav"), clicks, rate, 32));

    // Every factor gets the same --set options, so the renders differ only in oversampling.
    const auto render = [&] (const juce::String& factor) {
        const auto name = "clicks-" + factor + ".wav";
        const auto run = runRenderTool ({ scratch.file ("clicks.wav").getFullPathName(), path (name),
                                          "--oversample", factor, "--set", "satm=4", "--set", "delaymix=0" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        DecodedAudio decoded;
        EXPECT_TRUE (readAudioFile (scratch.file (name), decoded)) << name;
        return decoded;
    };

    const auto standard = render ("1");

    for (const auto* factor : { "2", "4", "8" })
    {
        const auto out = render (factor);
        ASSERT_EQ (out.samples.getNumSamples(), clicks.getNumSamples()) << factor;

        for (int ch = 0; ch < 2; ++ch)
        {
            // Searches ±120 samples, far more than a latency left uncorrected would need to show
            // up.
            EXPECT_EQ (bestLag (standard.samples, out.samples, ch, 120), 0) << factor << "x, channel " << ch;

            // Each click peaks where the standard render has it, the one ten samples before the
            // end too.
            const auto peakNear = [ch] (const DecodedAudio& audio, int i) {
                const auto* samples = audio.samples.getReadPointer (ch);
                // The window is [i - 40, min(i + 40, size)). For the click at 23990 the end is
                // clamped to 24000.
                const auto end = juce::jmin (i + 40, audio.samples.getNumSamples());
                // Returns the index of the largest magnitude, counted from the start of the
                // channel.
                return std::max_element (samples + i - 40, samples + end,
                                         [] (float x, float y) { return std::abs (x) < std::abs (y); })
                       - samples;
            };

            for (const auto i : at)
                EXPECT_EQ (peakNear (out, i), peakNear (standard, i)) << factor << "x, channel " << ch << ", click at " << i;
        }
    }
}

TEST_F (RenderFixture, OversampleTakesOnlyAFactorAndOnlyForARender)
{
    const auto inPath = in().getFullPathName();
    const auto out = path ("out.wav");

    // The cases are factors 3 and 16, a suffixed "4x", a missing value, and --oversample used with
    // --analyze.
    const juce::StringArray cases[] {
        { inPath, out, "--oversample", "3" },
        { inPath, out, "--oversample", "16" },
        { inPath, out, "--oversample", "4x" },
        { inPath, out, "--oversample" },
        { "--analyze", inPath, "--oversample", "4" },
    };

    for (const auto& args : cases)
    {
        SCOPED_TRACE (args.joinIntoString (" ").toStdString());
        const auto run = runRenderTool (args);
        // Exit status 2, the message names the option, and no OUT file is created.
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains ("--oversample")) << run.output;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}

TEST_F (RenderFixture, ErrorsGiveOneLineAndLeaveNoOutput)
{
    writeTextFile (scratch.file ("text.wav"), "not audio");
    writeTextFile (scratch.file ("notxml.varnokST"), "<Param><PARAM id=");
    // Well-formed XML that fails only on the value range, as "output=4 is outside" shows.
    writeTextFile (scratch.file ("loud.varnokST"), presetXml ({ { ParamID::output, "4" } }));
    writeTextFile (scratch.file ("typo.varnokST"), presetXml ({ { "wdth", "1" } }));
    // A folder whose name ends in .wav, for the "it is a folder" case.
    scratch.file ("folder.wav").createDirectory();

    juce::AudioBuffer<float> quad (4, 100);
    quad.clear();
    ASSERT_TRUE (writeAudioFile (scratch.file ("quad.wav"), quad, rate, 16));

    const auto inPath = in().getFullPathName();
    const auto out = path ("out.wav");

    struct Case { juce::StringArray args; const char* messagePart; };
    const Case cases[] {
        { { path ("missing.wav"), out },                             "cannot read input" },
        { { path ("text.wav"), out },                                "cannot read input" },
        { { path ("quad.wav"), out },                                "only mono and stereo" },
        { { inPath, out, "--set", "nosuch=1" },                      "unknown parameter ID 'nosuch'" },
        { { inPath, out, "--set", "width=2.5" },                     "width=2.5 is outside the parameter's range 0 to 2" },
        { { inPath, out, "--set", "leftphaselp=0.5" },               "leftphaselp=0.5 is outside" },
        { { inPath, out, "--set", "filtersel=1.5" },                 "whole numbers" },
        { { inPath, out, "--preset", path ("absent.varnokST") },     "cannot read preset" },
        { { inPath, out, "--preset", path ("notxml.varnokST") },     "bad preset" },
        { { inPath, out, "--preset", path ("loud.varnokST") },       "output=4 is outside" },
        { { inPath, out, "--preset", path ("typo.varnokST") },       "unknown parameter ID 'wdth'" },
        { { inPath, path ("no/such/folder/out.wav") },               "does not exist" },
        { { inPath, path ("folder.wav") },                           "it is a folder" },
        { { inPath, path ("out.mp3") },                              "unknown file type '.mp3'" },
        { { inPath, out, "--block", "0" },                           "--block expects" },
        { { inPath },                                                "input and an output" },
        { { inPath, out, "--scope", path ("s.png"), "--size", "0" }, "--size expects" },
        { { inPath, out, "--scope", path ("s.png"), "--size", "9000" }, "--size expects" },
        { { inPath, out, "--scope", path ("s.png"), "--size", "80.5" }, "--size expects" },
        { { inPath, out, "--scope", path ("s.png"), "--size", "big" }, "--size expects" },
        { { inPath, out, "--size", "100" },                          "only applies with --scope" },
        { { inPath, out, "--scope", path ("s.jpg") },                "must end in .png" },
        { { inPath, out, "--scope", path ("no/such/s.png") },        "does not exist" },
        { { "--demo" },                                              "--demo expects an output" },
        { { "--demo", inPath, out },                                 "unexpected argument" },
    };

    // Taken after every fixture file is written, so each case must leave the folder exactly as
    // listed here.
    const auto before = scratch.fileNames();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ").toStdString());
        const auto run = runRenderTool (c.args);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.startsWith ("calvetra-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.messagePart)) << run.output;
        EXPECT_TRUE (run.output.endsWith ("\n")) << run.output;
        // Trimming only the end still catches an embedded CR or LF, so the message must be a
        // single line.
        EXPECT_EQ (run.output.trimEnd().indexOfAnyOf ("\r\n"), -1) << run.output;
        EXPECT_EQ (scratch.fileNames(), before);   // no OUT and no temporary file left behind
    }
}

TEST_F (RenderFixture, FailedRunLeavesAnExistingOutputUntouched)
{
    const auto out = scratch.file ("keep.wav");
    writeTextFile (out, "previous render");

    // width=9 is above the range of 0 to 2, so the run is refused and must not replace the
    // existing file.
    const auto run = runRenderTool ({ in().getFullPathName(), out.getFullPathName(), "--set", "width=9" });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_EQ (out.loadFileAsString(), "previous render");

    // A valid run may then overwrite the same path.
    const auto ok = runRenderTool ({ in().getFullPathName(), out.getFullPathName() });
    EXPECT_EQ (ok.exitCode, 0) << ok.output;
    DecodedAudio decoded;
    EXPECT_TRUE (readAudioFile (out, decoded));
}

TEST (RenderTool, HelpDocumentsTheOptions)
{
    // false captures stdout, where the help text goes.
    const auto run = runRenderTool ({ "--help" }, false);
    EXPECT_EQ (run.exitCode, 0);

    for (const auto* word : { "Usage: calvetra-render IN OUT", "--preset FILE", "--set ID=VALUE",
                              "--block N", "--rate HZ", "--oversample N", "mono",
                              "--scope PNG", "--size N", "--demo", "long exposure", "--list-parameters" })
        EXPECT_TRUE (run.output.contains (word)) << word;
}

TEST (RenderTool, VersionIsTheProjectVersion)
{
    const auto run = runRenderTool ({ "--version" }, false);
    EXPECT_EQ (run.exitCode, 0);
    // String-literal concatenation, so CALVETRA_VERSION has to be a string literal.
    EXPECT_EQ (run.output.trim(), "calvetra-render " CALVETRA_VERSION);
}

TEST (RenderTool, ListsEveryParameterWithRangeDefaultAndUnit)
{
    const auto run = runRenderTool ({ "--list-parameters" }, false);
    EXPECT_EQ (run.exitCode, 0);

    // Trimming first stops a trailing newline from adding an empty 52nd line.
    const auto lines = juce::StringArray::fromLines (run.output.trimEnd());
    ASSERT_EQ (lines.size(), 51) << run.output;   // a heading and the 50 parameters
    EXPECT_TRUE (lines[0].startsWith ("ID")) << lines[0];

    // Finds the first line whose first word is the ID, then collapses the column padding to single
    // spaces. "width   Width   0 to 2 ..." becomes "width Width 0 to 2 ...". An unknown ID gives
    // an empty string.
    const auto rowFor = [&lines] (const juce::String& id)
    {
        for (const auto& line : lines)
        {
            if (line.upToFirstOccurrenceOf (" ", false, false) == id)
            {
                auto words = juce::StringArray::fromTokens (line, " ", "");
                words.removeEmptyStrings();
                return words.joinIntoString (" ");
            }
        }

        return juce::String();
    };

    struct Case { const char* id; const char* row; };
    const Case cases[] {
        { "buff", "buff Buffer 0 to 4096 1024 points" },
        { "scale", "scale Scale 0.01 to 1 0.16" },
        { "width", "width Width 0 to 2 1 factor" },
        { "leftphaselp", "leftphaselp Left Filter LP 20 to 20000 20000 Hz" },
        { "delaysamr", "delaysamr Delay Right 0 to 250 0 ms" },
        { "filtersel", "filtersel Filter Type 0 to 4 0 whole number" },
        { "linkd", "linkd Link Delay 0 to 1 0 switch (0 off, 1 on)" },
        { "bandmode", "bandmode Band Mode 0 to 2 0 whole number" },
        { "bandw4", "bandw4 High Band Width 0 to 2 1 factor" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rowFor (c.id), c.row) << c.id;
}
