#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/feed/StereoSpectrumAnalyser.h"

#include <functional>
#include <memory>

class StereoHistogram;
class WindowSeries;

// Levels in dB are -infinity for silence; figures that do not apply (a mono file has no
// correlation) or cannot be measured (loudness of a file shorter than 400 ms) are NaN or
// -infinity, shown as "-" or "-inf" and written as null in JSON.
struct SignalFigures
{
    double samplePeakDb = 0.0;      // dBFS
    double truePeakDb = 0.0;        // dBTP, 4x oversampled
    double rmsDb = 0.0;             // dBFS, a full-scale sine reads -3.01
};

struct ChannelHealth
{
    double dcOffset = 0.0;          // mean sample value
    juce::int64 clippedSamples = 0; // samples with |x| >= 1
};

struct StereoAnalysis
{
    static constexpr double windowSeconds = 0.4;
    static constexpr double hopSeconds = 0.1;
    static constexpr double foldDownWarningLu = -3.0;
    static constexpr double correlationWarning = -0.3;

    juce::String name;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numFrames = 0;

    // L (the one channel of a mono file), then R, M = (L + R) / 2 and S = (L - R) / 2.
    std::vector<SignalFigures> signals;
    std::vector<ChannelHealth> channels;

    double integratedLufs = 0.0, loudnessRangeLu = 0.0, maxMomentaryLufs = 0.0, maxShortTermLufs = 0.0;

    double correlation = 0.0;           // over the whole file; 0 when a channel is silent
    double worstCorrelation = 0.0;      // lowest of the 400 ms windows with sound in them
    double worstCorrelationSeconds = 0.0;
    double balanceDb = 0.0;             // level of L against R; positive leans left
    double widthDb = 0.0;               // level of S against M
    double foldDownLufs = 0.0;          // integrated loudness of (L + R) / 2 in both speakers
    double foldDownChangeLu = 0.0;      // foldDownLufs - integratedLufs

    // The stereo image per octave band over the whole file, as the window's frequency view
    // measures it (stereo files only).
    struct OctaveFigures
    {
        StereoSpectrumAnalyser::Range range;
        StereoSpectrumAnalyser::Figures figures;
    };

    std::vector<OctaveFigures> octaves;

    juce::StringArray warnings;

    bool isStereo() const { return numChannels == 2; }
    double durationSeconds() const { return sampleRate > 0.0 ? (double) numFrames / sampleRate : 0.0; }
};

// Measures a stream of blocks in constant memory. Optional collectors get every pair (the
// histogram) and every 400 ms window (the series) for the plot; a stereo file's pairs also go
// to a whole-file frequency analyser, the caller's when it gives one (for the frequency
// picture), which the analyser prepares for the file's rate.
class StereoAnalyser
{
public:
    StereoAnalyser (double sampleRate, int numChannels,
                    StereoHistogram* histogram = nullptr, WindowSeries* series = nullptr,
                    StereoSpectrumAnalyser* byFrequency = nullptr);
    ~StereoAnalyser();

    // True when the loudness meter could be set up for this rate and channel count.
    bool isReady() const;

    void addBlock (const juce::AudioBuffer<float>& block, int numFrames);

    StereoAnalysis finish (const juce::String& name);

private:
    struct State;
    std::unique_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (StereoAnalyser)
};

using AnalysisProgress = std::function<void (double fraction)>;

// Reads the whole of `reader` in blocks through an analyser. Returns an error line, or "".
juce::String analyseReader (juce::AudioFormatReader& reader, const juce::String& name, StereoAnalysis& result,
                            const AnalysisProgress& progress,
                            StereoHistogram* histogram = nullptr, WindowSeries* series = nullptr,
                            StereoSpectrumAnalyser* byFrequency = nullptr);
