/*
 * Helpers for the render tests: they make, write and decode test audio, compare signals by level
 * and by correlation over small lags, and run the renderer binary named by CALVETRA_RENDER_TOOL.
 * The renderer can run in the foreground with one output stream captured, under a shell ulimit, or
 * spawned in the background with its stderr sent to a file so a test can signal it. Every runner
 * returns a ToolRun whose exit code stays -1 if the process could not be started. ScratchFolder
 * and the file writers give each test its own inputs and presets.
 */
#include "RenderTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

juce::StringArray ScratchFolder::fileNames() const
{
    juce::StringArray names;

    // Lists only the top level, both files and folders, so a stray temporary folder shows up as
    // well as a stray file.
    for (const auto& entry : juce::RangedDirectoryIterator (folder.get(), false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    // Sorted case-sensitively, so two listings taken before and after a run compare equal whatever
    // order the directory returns.
    names.sort (false);
    return names;
}

juce::AudioBuffer<float> makeStereoSines (double sampleRate, double seconds, float amplitude)
{
    // Rounded rather than truncated, so 48000 Hz for 1.0 s gives exactly 48000 samples.
    const auto length = (int) std::lround (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) i / sampleRate;
        // At the default amplitude 0.5 the left channel has an RMS of about 0.354, and the right
        // channel, at 0.6 times that amplitude, about 0.212.
        buffer.setSample (0, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
        buffer.setSample (1, i, amplitude * 0.6f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * t));
    }

    return buffer;
}

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return false;

    // A JUCE file output stream appends to an existing file, so the old file is removed first to
    // get a fresh one.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) samples.getNumChannels(),
                                                                              bits, {}, 0));
    if (writer == nullptr)
        return false;

    // The writer now owns the stream and closes it when it is destroyed. Before this point the
    // unique_ptr still frees the stream if no writer was made.
    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

bool readAudioFile (const juce::File& file, DecodedAudio& result)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return false;

    result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.floatingPoint = reader->usesFloatingPointData;
    result.formatName = reader->getFormatName();
    // Both reader-channel flags are true, so mono data fills both channels of a stereo buffer. The
    // return value is whether the read succeeded.
    return reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
}

float rms (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
}

float bestCorrelation (const float* a, const float* b, int numSamples, int maxLag)
{
    // Stays -1 when no lag has energy in both signals, for example when either one is all zero.
    float best = -1.0f;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;

        // Only the overlap counts: at lag 3 with 100 samples, a[0..96] is paired with b[3..99].
        for (int i = 0; i + lag < numSamples; ++i)
        {
            ab += (double) a[i] * b[i + lag];
            aa += (double) a[i] * a[i];
            bb += (double) b[i + lag] * b[i + lag];
        }

        if (aa > 0.0 && bb > 0.0)
            best = juce::jmax (best, (float) (ab / std::sqrt (aa * bb)));
    }

    return best;
}

void expectEachRefusedInOneLine (const std::vector<RefusedRun>& runs)
{
    for (const auto& refused : runs)
    {
        SCOPED_TRACE (refused.args.joinIntoString (" ").toStdString());
        const auto run = runRenderTool (refused.args);
        EXPECT_EQ (run.exitCode, refused.exitCode);
        EXPECT_TRUE (run.output.startsWith ("calvetra-render: ")) << run.output;
        // After trailing whitespace is trimmed, no newline may remain, so the message is exactly
        // one line.
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << run.output;
    }
}

ToolRun runRenderTool (const juce::StringArray& args, bool wantStdErr)
{
    juce::StringArray command { CALVETRA_RENDER_TOOL };
    command.addArray (args);

    ToolRun run;
    juce::ChildProcess process;

    // Only one stream is piped. The other stays unread and so cannot satisfy a check on output.
    if (! process.start (command, wantStdErr ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut))
        return run;

    run.output = process.readAllProcessOutput();
    // readAllProcessOutput returns when the pipe closes. The wait that follows then only collects
    // the exit code, with a 60 s limit.
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

namespace
{
    ToolRun runUnderShellLimit (const juce::String& limit, const juce::StringArray& args, int streams)
    {
        // The shell's $0 is the tool path and $@ holds the arguments. exec puts the tool in place
        // of the shell, so the exit code belongs to the tool. If ulimit fails, the tool never
        // starts.
        juce::StringArray command { "/bin/sh", "-c", "ulimit " + limit + " && exec \"$0\" \"$@\"", CALVETRA_RENDER_TOOL };
        command.addArray (args);

        ToolRun run;
        juce::ChildProcess process;

        if (! process.start (command, streams))
            return run;

        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }
}

ToolRun runRenderToolWithStackLimit (const juce::StringArray& args, int stackKiB)
{
    return runUnderShellLimit ("-s " + juce::String (stackKiB), args, juce::ChildProcess::wantStdErr);
}

ToolRun runRenderToolWithMemoryLimit (const juce::StringArray& args, int memoryKiB)
{
    return runUnderShellLimit ("-v " + juce::String (memoryKiB), args,
                               juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
}

BackgroundRender::BackgroundRender (const juce::StringArray& args, const juce::File& stderrFile)
{
    // The strings own the argument text, and argv points into them, so storage has to outlive the
    // posix_spawn call.
    std::vector<std::string> storage { CALVETRA_RENDER_TOOL };

    for (const auto& arg : args)
        storage.push_back (arg.toStdString());

    std::vector<char*> argv;

    for (auto& arg : storage)
        argv.push_back (arg.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Opens the file as descriptor 2 in the child only. An existing file is truncated.
    posix_spawn_file_actions_addopen (&actions, 2, stderrFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;

    // argv[0] is used as a path with no PATH search. If the spawn fails, pid stays -1 and
    // started() reports false.
    if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid = (int) child;

    posix_spawn_file_actions_destroy (&actions);
}

BackgroundRender::~BackgroundRender()
{
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

void BackgroundRender::sendSignal (int signalNumber)
{
    if (pid > 0)
        ::kill (pid, signalNumber);
}

int BackgroundRender::waitForExitStatus (int timeoutMs)
{
    // Polls every 10 ms. With a timeout of 100 there are 11 checks before it gives up.
    for (int waited = 0; pid > 0 && waited <= timeoutMs; waited += 10)
    {
        int status = 0;

        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            // Once the child is reaped, the destructor has nothing left to kill.
            pid = -1;
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        }

        juce::Thread::sleep (10);
    }

    return -1;
}

void writeTextFile (const juce::File& file, const juce::String& text)
{
    // Written as 8-bit text without a byte-order mark, with "\n" as the line ending.
    file.replaceWithText (text, false, false, "\n");
}

juce::String presetXml (const std::vector<std::pair<juce::String, juce::String>>& values)
{
    juce::XmlElement root ("Param");

    for (const auto& [id, value] : values)
    {
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    }

    return root.toString();
}
