#pragma once

#include <juce_dsp/juce_dsp.h>

#include "engine/feed/SpectrumFeed.h"

#include <memory>
#include <vector>

/** The stereo image by frequency: turns a stream of stereo pairs into level, correlation,
    width and balance for any frequency range.

    Each FFT frame (Hann window, 75 % overlap, about 85 ms long at every rate) adds, per bin,
    |L|^2, |R|^2 and L * conj (R) to averages: exponential ones with a time constant of 300 ms
    for the window (`running`), or plain sums over everything seen for a whole file
    (`wholeFile`). A range's figures come from these quantities summed over its bins before
    any division, so a loud bin counts for what it weighs and a silent one adds nothing:

        level       = dB of (|L|^2 + |R|^2) / 2, scaled so a full-scale sine reads 0 dB
                      (a full-scale square wave reads +0.9 dB; white noise at full scale
                      reads its share of the band)
        correlation = Re (sum L R*) / sqrt (sum |L|^2 * sum |R|^2), -1 .. +1; 0 when one
                      side is silent
        width       = side energy / (mid energy + side energy) = 1/2 - Re (sum L R*) / sum (|L|^2 + |R|^2):
                      0 for mono, 0.5 for unrelated sides (or one side alone), 1 for anti-phase
        balance     = (sum |R|^2 - sum |L|^2) / (sum |L|^2 + sum |R|^2): -1 left only .. +1 right only

    A range below -70 dB reports no signal instead of figures. A range narrower than a bin
    (the lowest display bands) takes the bin nearest its centre.

    Statistics: for unrelated noise, correlation scatters by about 1 / sqrt (bins x frames);
    an octave above 200 Hz over a few seconds settles within 0.05 of 0, a twelfth of an octave
    over 300 ms does not.

    Not for the audio thread: prepare allocates and a frame costs two FFTs. One thread at a time.
*/
class StereoSpectrumAnalyser
{
public:
    enum class Averaging
    {
        running,  // exponential, 300 ms: the window's live view
        wholeFile // plain sums over everything processed: the renderer's report
    };

    static constexpr double averagingSeconds = 0.3;
    static constexpr double gateDb = -70.0;
    static constexpr double lowestHz = 20.0;
    static constexpr double highestHz = 20000.0;
    static constexpr int displayBandsPerOctave = 12;
    static constexpr double monoWarningHz = 150.0;
    static constexpr double monoWarningSeconds = 0.3;

    struct Range
    {
        double lowHz = 0.0, highHz = 0.0;

        double centreHz() const noexcept { return std::sqrt (lowHz * highHz); }
    };

    struct Figures
    {
        bool signal = false;     // false: below the gate, and the figures below mean nothing
        float levelDb = -100.0f; // a full-scale sine reads 0
        float correlation = 0.0f;
        float width = 0.0f;
        float balance = 0.0f;
    };

    explicit StereoSpectrumAnalyser (Averaging averaging = Averaging::running);
    ~StereoSpectrumAnalyser();

    /** Sets the FFT size for the rate (4096 at 44.1 and 48 kHz, doubled per doubling of the
        rate, 1024 to 32768) and starts empty. Allocates. */
    void prepare (double sampleRate);
    void reset();

    double getSampleRate() const noexcept { return rate; }
    int getFftSize() const noexcept { return fftSize; }
    double getFrameSeconds() const noexcept { return (double) hop / rate; }

    /** Adds pairs; returns how many frames they completed (the figures changed only if > 0). */
    int process (const float* left, const float* right, int numPairs);

    /** Takes every pair waiting in the feed; returns how many frames they completed. */
    int pull (SpectrumFeed& feed);

    /** The figures of one range of the averages so far. */
    Figures figuresFor (Range range) const;

    /** The display's bands (20 Hz to 20 kHz, a twelfth of an octave each), low to high. */
    static const std::vector<Range>& displayBands();

    /** Figures for every display band, in the order of displayBands. */
    void displayFigures (std::vector<Figures>& result) const;

    /** The ten octave bands around 31.25 Hz .. 16 kHz (nominally 31.5 .. 16k), for reports. */
    static const std::vector<Range>& octaveBands();

    /** The top of the range the mono warning watches: 150 Hz, or the lowest processing band's
        top when that is lower. */
    void setMonoWarningLimit (double highHz);

    /** Running: the range below the limit has had a correlation below 0 for more than 300 ms
        of frames. Whole file: its correlation over the file is below 0. */
    bool monoWarning() const noexcept;

    /** Frames averaged so far (in a running analyser, since the last reset). */
    juce::int64 getFrameCount() const noexcept { return frames; }

private:
    struct BinSpan
    {
        int first = 0, last = 0; // inclusive
    };

    BinSpan binsFor (Range range) const noexcept;
    Figures figuresOf (BinSpan span) const noexcept;
    void analyseFrame();

    Averaging averaging;
    double rate = 48000.0;
    int fftOrder = 12, fftSize = 4096, hop = 1024, numBins = 2049;
    std::unique_ptr<juce::dsp::FFT> fft;

    std::vector<float> window, inLeft, inRight;
    std::vector<juce::dsp::Complex<float>> packed, spectrum;
    int filled = 0;

    // Per bin: the averaged |L|^2, |R|^2 and Re (L R*), and the weight they carry (the average
    // of 1), so a running average that has not filled yet is not read low.
    std::vector<double> ll, rr, lr;
    double weight = 0.0;
    double decay = 1.0;
    double levelScale = 1.0;
    juce::int64 frames = 0;

    std::vector<BinSpan> displaySpans;
    double warningLimitHz = monoWarningHz;
    BinSpan warningSpan;
    double negativeSeconds = 0.0;

    std::vector<float> scratchLeft, scratchRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoSpectrumAnalyser)
};
