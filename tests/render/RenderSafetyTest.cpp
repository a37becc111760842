// The renderer never destroys a file: hostile presets are refused with OUT untouched, OUT may not
// be an input, a failing output leaves every destination as it was, and an interrupted run
// leaves no temporary file behind.

#include <gtest/gtest.h>

#include "Int32WavWriter.h"
#include "PendingOutputs.h"
#include "RenderTestUtils.h"
#include "presets/HostilePresets.h"

#include <juce_graphics/juce_graphics.h>

#include <csignal>
#include <set>
#include <unistd.h>

namespace
{
    // Sample rate of every input made here. The 0.25 s input in SetUp is 12000 frames.
    constexpr double rate = 48000.0;
    // OUT holds this text before each test, and every refused run is checked against it to prove
    // OUT was never written.
    const juce::String previousBytes ("previous render, must survive");

    // Each test gets a new scratch folder holding in.wav (24-bit stereo sines) and keep.wav
    // (holding previousBytes) as the run's OUT.
    struct SafetyFixture : public ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (writeAudioFile (in(), makeStereoSines (rate, 0.25), rate, 24));
            writeTextFile (out(), previousBytes);
        }

        juce::File in() const  { return scratch.file ("in.wav"); }
        juce::File out() const { return scratch.file ("keep.wav"); }

        // A failed run: exit 1, one line on stderr naming the reason, and the folder exactly as it was.
        void expectRefused (const ToolRun& run, const juce::StringArray& expectedFiles, const juce::String& messagePart)
        {
            // Output must start with the tool's prefix, end in a newline and contain no other line
            // break, so it is exactly one line.
            EXPECT_EQ (run.exitCode, 1) << run.output;
            EXPECT_TRUE (run.output.startsWith ("calvetra-render: ")) << run.output;
            EXPECT_TRUE (run.output.contains (messagePart)) << run.output;
            EXPECT_TRUE (run.output.endsWith ("\n")) << run.output;
            EXPECT_EQ (run.output.trimEnd().indexOfAnyOf ("\r\n"), -1) << run.output;
            // Comparing the full folder listing, not just OUT, also catches a temporary or partial
            // file left behind.
            EXPECT_EQ (out().loadFileAsString(), previousBytes);
            EXPECT_EQ (scratch.fileNames(), expectedFiles);
        }

        ScratchFolder scratch;
    };
}

TEST_F (SafetyFixture, HostilePresetsAreRefusedAndLeaveOutUntouched)
{
    // Each row makes its preset inside the scratch folder and says whether it should be accepted.
    // filesBefore is taken after the preset exists, so the preset counts as expected.
    for (const auto& row : test::hostilePresets())
    {
        SCOPED_TRACE (row.what);
        const auto preset = row.make (scratch.file ({}));
        const auto filesBefore = scratch.fileNames();
        const juce::StringArray args { in().getFullPathName(), out().getFullPathName(), "--preset", preset.getFullPathName() };

        // Every row runs with the normal stack. Rows flagged smallStack run again under a small
        // stack limit, so deep input must fail with a message rather than crash.
        for (const bool smallStack : { false, true })
        {
            if (smallStack && ! row.smallStack)
                continue;

            const auto run = smallStack ? runRenderToolWithStackLimit (args, test::smallStackKiB) : runRenderTool (args);

            // An accepted preset must produce a readable OUT. OUT is then reset to previousBytes
            // so the next run starts from the same state.
            if (row.accepted)
            {
                EXPECT_EQ (run.exitCode, 0) << run.output;
                DecodedAudio decoded;
                EXPECT_TRUE (readAudioFile (out(), decoded));
                writeTextFile (out(), previousBytes);
            }
            else
            {
                expectRefused (run, filesBefore, "preset '" + preset.getFullPathName() + "': ");
            }
        }

        // The preset may be a folder, hence the recursive delete. It must be gone before the next
        // row takes its listing.
        preset.deleteRecursively (false);
    }
}

TEST_F (SafetyFixture, PresetRefusalsSayWhichElementAndWhy)
{
    struct Case { const char* content; const char* messagePart; };
    // Elements and PARAMs are counted from 1. The last case shows that a DOCTYPE three lines in is
    // refused with its line number.
    const Case cases[] {
        { "<Param><PARAM id=\"width\" value=\"1\"/><FOO id=\"width\" value=\"5\"/></Param>", "element 2 is 'FOO'" },
        { "<Param><PARAM id=\"width\" value=\"0x2\"/></Param>",  "PARAM 1 (id 'width'): the value '0x2' is not a number" },
        { "<Param><PARAM id=\"pan\" value=\"0\"/><PARAM id=\"wdth\" value=\"1\"/></Param>",
          "PARAM 2: unknown parameter ID 'wdth' (calvetra-render --list-parameters" },
        { "<Param><PARAM id=\"width\" value=\"1\"/><PARAM id=\"width\" value=\"0\"/></Param>",
          "PARAM 2: parameter 'width' appears twice (first as element 1)" },
        { "<Param><PARAM id=\"width\" value=\"3\"/></Param>",    "PARAM 1: width=3 is outside the parameter's range 0 to 2" },
        { "<Param><PARAM id=\"midsel\" value=\"1.5\"/></Param>", "PARAM 1: midsel=1.5: the parameter takes whole numbers" },
        { "<Param>\n<PARAM id=\"width\" value=\"1\"/>\n<!DOCTYPE x>\n</Param>", "line 3 is not plain preset XML" },
    };

    const auto preset = scratch.file ("bad.varnokST");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        writeTextFile (preset, c.content);
        const auto run = runRenderTool ({ in().getFullPathName(), out().getFullPathName(), "--preset", preset.getFullPathName() });
        // Only the preset, the input and the untouched OUT may remain.
        expectRefused (run, { "bad.varnokST", "in.wav", "keep.wav" }, "bad preset '" + preset.getFullPathName() + "': " + c.messagePart);
    }
}

TEST_F (SafetyFixture, OutMayNotBeAnInput)
{
    const auto hardLink = scratch.file ("hard.wav");
    // A POSIX hard link and a symbolic link both name in.wav's data under another path, so the
    // tool has to compare files by identity rather than by path text.
    ASSERT_EQ (::link (in().getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    const auto symLink = scratch.file ("soft.wav");
    ASSERT_TRUE (in().createSymbolicLink (symLink, true));
    const auto inBytes = in().loadFileAsString();
    // The .wav name means the extension cannot tell the tool which file is the preset.
    const auto preset = scratch.file ("p.wav");   // a preset file named like audio
    writeTextFile (preset, "<Param><PARAM id=\"width\" value=\"0\"/></Param>");
    const auto presetBytes = preset.loadFileAsString();

    struct Case { juce::StringArray args; const char* messagePart; };
    // The last two cases make OUT, or the --scope picture, the preset file, so every output is
    // checked against the preset too.
    const Case cases[] {
        { { in().getFullPathName(), in().getFullPathName() },                            "it is the input file" },
        { { in().getFullPathName(), "./" + in().getFileName() },                         "it is the input file" },
        { { in().getFullPathName(), symLink.getFullPathName() },                         "it is the input file" },
        { { in().getFullPathName(), hardLink.getFullPathName() },                        "it is the input file" },
        { { in().getFullPathName(), preset.getFullPathName(), "--preset", preset.getFullPathName() }, "it is the preset file" },
        { { in().getFullPathName(), out().getFullPathName(), "--scope", scratch.file ("s.png").getFullPathName(),
            "--preset", scratch.file ("s.png").getFullPathName() },                      "it is the preset file" },
    };

    // The listing already includes hard.wav, soft.wav and p.wav, which must all survive.
    const auto filesBefore = scratch.fileNames();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = [&]
        {
            // Relative names are resolved against the working folder of the tool.
            const auto previous = juce::File::getCurrentWorkingDirectory();
            // "./in.wav" only names in.wav while the scratch folder is the working folder.
            scratch.file ({}).setAsCurrentWorkingDirectory();
            const auto result = runRenderTool (c.args);
            // The previous folder is restored so the working folder seen by later tests does not
            // change.
            previous.setAsCurrentWorkingDirectory();
            return result;
        }();

        expectRefused (run, filesBefore, c.messagePart);
        // The input and the preset must be byte-for-byte unchanged as well as OUT.
        EXPECT_EQ (in().loadFileAsString(), inBytes);
        EXPECT_EQ (preset.loadFileAsString(), presetBytes);
    }
}

// All outputs or none: a picture that cannot be written leaves an existing OUT as it was.
TEST_F (SafetyFixture, UnwritablePictureLeavesAnExistingOutUntouched)
{
    // No file can be created under /proc, so the picture fails. The listing shows that OUT was
    // neither replaced nor left with a temporary beside it.
    const auto run = runRenderTool ({ in().getFullPathName(), out().getFullPathName(), "--scope", "/proc/calvetra-picture.png" });
    expectRefused (run, { "in.wav", "keep.wav" }, "cannot write picture '/proc/calvetra-picture.png'");
}

TEST_F (SafetyFixture, UnwritableAnalysisPlotLeavesAnExistingOutUntouched)
{
    // The same rule holds for the analysis plot: a plot that cannot be written keeps OUT from
    // being replaced.
    const auto run = runRenderTool ({ "--analyze", in().getFullPathName(), out().getFullPathName(),
                                      "--plot", "/proc/calvetra-plot.png" });
    expectRefused (run, { "in.wav", "keep.wav" }, "cannot write picture '/proc/calvetra-plot.png'");
}

TEST_F (SafetyFixture, BothOutputsAppearTogetherOnSuccess)
{
    const auto picture = scratch.file ("s.png");
    // --size 64 keeps the picture small. On success the listing must hold exactly the three files,
    // with no temporaries.
    const auto run = runRenderTool ({ in().getFullPathName(), out().getFullPathName(), "--scope", picture.getFullPathName(),
                                      "--size", "64" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    DecodedAudio decoded;
    EXPECT_TRUE (readAudioFile (out(), decoded));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (picture).isValid());
    EXPECT_EQ (scratch.fileNames(), juce::StringArray ({ "in.wav", "keep.wav", "s.png" }));
}

TEST_F (SafetyFixture, SignalsRemoveTheTemporaryFilesAndExitAsAShellWould)
{
    // Long enough at one sample per block to be caught mid-render.
    const auto longIn = scratch.file ("long.wav");
    // 20 s at 48000 Hz is 960000 frames, and --block 1 processes them one frame at a time.
    ASSERT_TRUE (writeAudioFile (longIn, makeStereoSines (rate, 20.0), rate, 16));
    const auto picture = scratch.file ("keep.png");
    // The picture starts with previousBytes so an interrupted run can be checked against it as
    // well as against OUT.
    writeTextFile (picture, previousBytes);
    // The stderr log lives in a separate folder so it does not change the listing being compared.
    ScratchFolder logs;
    const auto log = logs.file ("stderr.txt");

    // Each expected status is 128 plus the signal number: 2 + 128 = 130 for SIGINT and 15 + 128 =
    // 143 for SIGTERM.
    for (const auto& [signalNumber, status] : { std::pair { SIGINT, 130 }, std::pair { SIGTERM, 143 } })
    {
        SCOPED_TRACE (signalNumber);
        const auto filesBefore = scratch.fileNames();
        BackgroundRender render ({ longIn.getFullPathName(), out().getFullPathName(), "--scope", picture.getFullPathName(),
                                   "--rate", "384000", "--block", "1" }, log);
        ASSERT_TRUE (render.started());

        // The audio's temporary file appears when writing begins; the picture's only at the end.
        bool writing = false;

        // The test polls every 20 ms for up to 30 s until exactly one new file, the audio's
        // temporary, appears.
        for (int waited = 0; waited < 30000 && ! writing; waited += 20)
        {
            juce::Thread::sleep (20);
            writing = scratch.fileNames().size() == filesBefore.size() + 1;
        }

        ASSERT_TRUE (writing) << scratch.fileNames().joinIntoString (" ").toStdString();

        // After the signal, the listing must match the one from before the run, so the temporary
        // is gone and OUT and the picture are unchanged.
        render.sendSignal (signalNumber);
        EXPECT_EQ (render.waitForExitStatus (10000), status);
        EXPECT_EQ (scratch.fileNames(), filesBefore);
        EXPECT_EQ (out().loadFileAsString(), previousBytes);
        EXPECT_EQ (picture.loadFileAsString(), previousBytes);
    }
}

TEST_F (SafetyFixture, SampleTypeOfA32BitInputIsKept)
{
    const auto samples = makeStereoSines (rate, 0.25);
    const auto intIn = scratch.file ("int32.wav");
    {
        auto stream = intIn.createOutputStream();
        ASSERT_NE (stream, nullptr);
        // The inner block ends the writer before the file is read. This is an integer 32-bit WAV,
        // while writeAudioFile at 32 bits gives floating point, as the float32 cases expect.
        Int32WavWriter writer (stream.release(), rate, 2);
        ASSERT_TRUE (writer.writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
    }

    ASSERT_TRUE (writeAudioFile (scratch.file ("float32.wav"), samples, rate, 32));

    struct Case { const char* in; const char* out; int bits; bool floatingPoint; };
    // WAV keeps the 32-bit depth and the sample type. AIFF and FLAC output is expected as 24-bit
    // integer, even from float input.
    const Case cases[] {
        { "int32.wav",   "int-out.wav",    32, false },
        { "int32.wav",   "int-out.aiff",   24, false },
        { "int32.wav",   "int-out.flac",   24, false },
        { "float32.wav", "float-out.wav",  32, true },
        { "float32.wav", "float-out.aiff", 24, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.out);
        DecodedAudio input;
        ASSERT_TRUE (readAudioFile (scratch.file (c.in), input));
        const auto run = runRenderTool ({ scratch.file (c.in).getFullPathName(), scratch.file (c.out).getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        DecodedAudio decoded;
        ASSERT_TRUE (readAudioFile (scratch.file (c.out), decoded));
        EXPECT_EQ (decoded.bitsPerSample, c.bits);
        EXPECT_EQ (decoded.floatingPoint, c.floatingPoint);
        // The length must match exactly. Each channel must also correlate above 0.999 with the
        // source.
        ASSERT_EQ (decoded.samples.getNumSamples(), samples.getNumSamples());

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (bestCorrelation (samples.getReadPointer (ch), decoded.samples.getReadPointer (ch),
                                        samples.getNumSamples()), 0.999f);
    }

    // Through our writer and the framework's reader the integer file gives the samples back to float precision.
    DecodedAudio intInput;
    // The integer file must read back as integer samples, each within 1e-7 of the float it came
    // from.
    ASSERT_TRUE (readAudioFile (intIn, intInput));
    EXPECT_FALSE (intInput.floatingPoint);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            ASSERT_NEAR (intInput.samples.getSample (ch, i), samples.getSample (ch, i), 1.0e-7f) << ch << " " << i;
}

// Every temporary output is a new file, created exclusively beside its destination: two runs
// writing beside the same OUT never share one, and none survives unless committed.
TEST_F (SafetyFixture, TemporaryOutputsAreNewFilesBesideTheirDestination)
{
    const auto filesBefore = scratch.fileNames();

    {
        PendingOutputs pending;
        std::set<juce::String> names;
        juce::File temporary;

        // add returns an empty File when it cannot make another temporary. ASSERT_LT ends the loop
        // if no limit exists.
        while ((temporary = pending.add (out())) != juce::File())
        {
            EXPECT_EQ (temporary.getParentDirectory(), out().getParentDirectory());
            EXPECT_TRUE (temporary.getFileName().startsWith ("keep_temp")) << temporary.getFileName();
            EXPECT_EQ (temporary.getFileExtension(), ".wav");
            EXPECT_TRUE (temporary.existsAsFile());
            EXPECT_EQ (temporary.getSize(), 0);
            names.insert (temporary.getFileName());
            ASSERT_LT (names.size(), 100u) << "no limit on pending outputs";
        }

        // 16 distinct names were made, and each exists on disk until the PendingOutputs is
        // destroyed.
        EXPECT_EQ (names.size(), 16u) << "each add made a file of its own";
        EXPECT_EQ (scratch.fileNames().size(), filesBefore.size() + names.size());

        juce::String whyNot;
        // Once the limit is reached, add fails and fills in whyNot instead of reusing a name.
        EXPECT_EQ (pending.add (out(), &whyNot), juce::File());
        EXPECT_TRUE (whyNot.isNotEmpty());
    }

    // Destroying the PendingOutputs without a commit removed every temporary and left OUT
    // untouched.
    EXPECT_EQ (scratch.fileNames(), filesBefore) << "uncommitted temporaries are removed";
    EXPECT_EQ (out().loadFileAsString(), previousBytes);

    {
        PendingOutputs pending;
        juce::String whyNot;
        // A destination where no file can be created fails right away with a reason that names it
        // not writable.
        EXPECT_EQ (pending.add (juce::File ("/proc/calvetra-out.wav"), &whyNot), juce::File());
        EXPECT_TRUE (whyNot.contains ("not writable")) << whyNot;
    }

    PendingOutputs pending;
    const auto temporary = pending.add (out());
    ASSERT_NE (temporary, juce::File());
    writeTextFile (temporary, "new render");
    // commit returns an empty string on success. The temporary replaces OUT, and the listing ends
    // up as it was with no leftover file.
    EXPECT_EQ (pending.commit(), juce::String());
    EXPECT_EQ (out().loadFileAsString(), "new render");
    EXPECT_EQ (scratch.fileNames(), filesBefore);
}
