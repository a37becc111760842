#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "helpers/UniqueTempFolder.h"

#include <vector>

// A fresh folder for one test, removed with everything in it when the test ends.
class ScratchFolder
{
public:
    juce::File file (const juce::String& name) const { return folder / name; }
    juce::StringArray fileNames() const;

private:
    test::UniqueTempFolder folder { "render-test" };
};

struct DecodedAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::String formatName;
};

// Left and right sines of different pitch, so a swap or a mix-up shows.
juce::AudioBuffer<float> makeStereoSines (double sampleRate, double seconds, float amplitude = 0.5f);

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bits);
bool readAudioFile (const juce::File& file, DecodedAudio& result);

float rms (const juce::AudioBuffer<float>& buffer, int channel);

// Largest normalised correlation of two channels over small lags of b behind a; the chain
// may shift the signal by a few samples (one-sample wet read, all-pass phase).
float bestCorrelation (const float* a, const float* b, int numSamples, int maxLag = 8);

struct ToolRun
{
    int exitCode = -1;
    juce::String output;
};

// Runs the built renderer with the given arguments; collects stderr only, or stdout only.
ToolRun runRenderTool (const juce::StringArray& args, bool wantStdErr = true);

// The same under a stack limit (ulimit -s, in KiB), so a reader that recurses per nesting
// level cannot pass by the luck of a large default stack.
ToolRun runRenderToolWithStackLimit (const juce::StringArray& args, int stackKiB);

// The same with both streams on one pipe, under a limit on the address space (ulimit -v, in KiB),
// so a reader that trusts a size it is told cannot pass by having the memory to spare.
ToolRun runRenderToolWithMemoryLimit (const juce::StringArray& args, int memoryKiB);

// A command line the renderer must refuse, and the exit status it must refuse it with.
struct RefusedRun
{
    juce::StringArray args;
    int exitCode;
};

// Each run ends with its status and says why in one line of its own, "calvetra-render: ...".
void expectEachRefusedInOneLine (const std::vector<RefusedRun>& runs);

// The renderer started in the background, stderr to a file, so a test can signal it.
class BackgroundRender
{
public:
    BackgroundRender (const juce::StringArray& args, const juce::File& stderrFile);
    ~BackgroundRender(); // kills it if still running

    bool started() const { return pid > 0; }
    void sendSignal (int signalNumber);

    // The exit status, or -1 if it ended by a signal or did not end within the time.
    int waitForExitStatus (int timeoutMs);

private:
    int pid = -1;
};

void writeTextFile (const juce::File& file, const juce::String& text);

// A preset file as the plug-in writes it: root "Param", one "PARAM" per entry.
juce::String presetXml (const std::vector<std::pair<juce::String, juce::String>>& values);
