/*
 * Measures a mono or stereo recording in one pass. analyseReader reads the file in blocks into a
 * StereoAnalyser, whose State keeps running peaks, true peaks, mean squares, DC sums and clip
 * counts for each frame. State also feeds two EBU R128 meters one hop at a time: one for the full
 * signal and, for stereo, one for the mid fold-down. Once four hops are in, each hop samples
 * momentary and short-term loudness and, for stereo, closes a sliding window of the last four
 * hops. These windows give the worst correlation and the optional per-window series. finish
 * flushes the partial hop and fills a StereoAnalysis with its figures, warnings and stereo octave
 * bands.
 */
#include "Analysis.h"
#include "StereoHistogram.h"
#include "TruePeak.h"
#include "WindowSeries.h"

#include <ebur128.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
    constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
    constexpr double notApplicable = std::numeric_limits<double>::quiet_NaN();
    constexpr int hopsPerWindow = 4;

    // A window takes part in the worst correlation only when something sounds in it.
    constexpr double activeMeanSquare = 1.0e-6;    // -60 dBFS

    // Silence gives minus infinity rather than the log of zero, so a silent signal reads as -inf
    // dB.
    double amplitudeDb (double linear)  { return linear > 0.0 ? 20.0 * std::log10 (linear) : minusInfinity; }
    double powerDb (double meanSquare)  { return meanSquare > 0.0 ? 10.0 * std::log10 (meanSquare) : minusInfinity; }

    // Returns NaN when both sides are silent, since no ratio exists. When only one side is silent,
    // the result is plus or minus infinity.
    double powerRatioDb (double numerator, double denominator)
    {
        if (numerator <= 0.0 && denominator <= 0.0)
            return notApplicable;

        return powerDb (numerator) - powerDb (denominator);
    }

    // Normalised cross term: lr divided by the geometric mean of the two energies. A silent
    // channel gives 0, and the clamp keeps rounding from pushing the result past ±1.
    double correlationOf (double lr, double ll, double rr)
    {
        if (ll <= 0.0 || rr <= 0.0)
            return 0.0;

        return juce::jlimit (-1.0, 1.0, lr / std::sqrt (ll * rr));
    }

    // Owns one ebur128 state and destroys it together with the analyser. A null state means the
    // meter could not be created.
    struct Meter
    {
        ~Meter() { if (state != nullptr) ebur128_destroy (&state); }
        ebur128_state* state = nullptr;
    };

    // Returns minus infinity when the library reports a failure, so callers never see an unset
    // value.
    double loudnessOf (int (*query) (ebur128_state*, double*), ebur128_state* state)
    {
        double value = minusInfinity;
        return query (state, &value) == EBUR128_SUCCESS ? value : minusInfinity;
    }

    juce::String formatLu (double value) { return juce::String (value, 1); }
}

struct StereoAnalyser::State
{
    double rate;
    int numChannels;
    int numSignals;
    // Frames per hop, at least one however low the rate. The meters and the correlation windows
    // both work in whole hops.
    int hopFrames;
    StereoHistogram* histogram;
    WindowSeries* series;
    StereoSpectrumAnalyser ownSpectrum { StereoSpectrumAnalyser::Averaging::wholeFile };
    StereoSpectrumAnalyser* spectrum;

    Meter meter, foldMeter;
    // One hop's frames, held until endHop or fillFigures hands them to the meters. The main meter
    // gets them interleaved, and the fold-down meter gets the mid signal.
    std::vector<float> interleaved, folded;
    int inHop = 0;

    // Indices 0 and 1 are left and right, and 2 and 3 are mid and side. Mono uses index 0 only.
    std::array<TruePeak, 4> truePeaks;
    std::array<double, 4> peak {}, sumSquares {};
    std::array<double, 2> sum {};
    std::array<juce::int64, 2> clipped {};
    double sumLR = 0.0;
    juce::int64 frames = 0;

    // Running sums of the current hop, and of the hops in the current window.
    double hopLL = 0.0, hopRR = 0.0, hopLR = 0.0;
    // A ring of the last hopsPerWindow hops' {LL, RR, LR} sums, each written at hopsDone modulo
    // the ring's size.
    std::array<std::array<double, 3>, hopsPerWindow> recentHops {};
    juce::int64 hopsDone = 0;

    // Stays NaN until an active window is seen, so a file with no active window reports no worst
    // correlation.
    double worstCorrelation = notApplicable, worstSeconds = notApplicable;
    double maxMomentary = minusInfinity, maxShortTerm = minusInfinity;

    State (double sampleRate, int channels, StereoHistogram* h, WindowSeries* s, StereoSpectrumAnalyser* f)
        : rate (sampleRate),
          numChannels (channels),
          numSignals (channels == 2 ? 4 : 1),
          hopFrames (juce::jmax (1, (int) std::lround (sampleRate * StereoAnalysis::hopSeconds))),
          histogram (h),
          series (s),
          spectrum (f != nullptr ? f : &ownSpectrum)
    {
        spectrum->prepare (sampleRate);

        const auto rateForMeter = (unsigned long) std::lround (sampleRate);
        // The meter takes a whole-number rate. If ebur128_init returns null, the state stays null,
        // and isReady reports it.
        meter.state = ebur128_init ((unsigned int) channels, rateForMeter,
                                    EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S
                                        | EBUR128_MODE_HISTOGRAM);

        if (channels == 2)
        {
            // The fold-down plays from both speakers: one channel counted twice.
            foldMeter.state = ebur128_init (1, rateForMeter, EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM);

            if (foldMeter.state != nullptr)
                ebur128_set_channel (foldMeter.state, 0, EBUR128_DUAL_MONO);
        }

        interleaved.resize ((size_t) (hopFrames * channels));
        folded.resize ((size_t) hopFrames);
    }

    void addSignal (int index, float x)
    {
        peak[(size_t) index] = std::fmax (peak[(size_t) index], (double) std::abs (x));
        sumSquares[(size_t) index] += (double) x * (double) x;
        truePeaks[(size_t) index].add (x);
    }

    void addChannel (int channel, float x)
    {
        sum[(size_t) channel] += x;

        if (std::abs (x) >= 1.0f)
            ++clipped[(size_t) channel];

        addSignal (channel, x);
    }

    void addFrame (float left, float right)
    {
        addChannel (0, left);
        interleaved[(size_t) (inHop * numChannels)] = left;

        if (numChannels == 2)
        {
            addChannel (1, right);
            // Mid and side are the halved sum and difference, so identical channels give a mid
            // equal to either channel and a silent side.
            const auto mid = (left + right) * 0.5f;
            addSignal (2, mid);
            addSignal (3, (left - right) * 0.5f);

            const auto lr = (double) left * right;
            sumLR += lr;
            hopLL += (double) left * left;
            hopRR += (double) right * right;
            hopLR += lr;

            interleaved[(size_t) (inHop * 2 + 1)] = right;
            folded[(size_t) inHop] = mid;

            if (histogram != nullptr)
                histogram->add (left, right);
        }
        else if (histogram != nullptr)
        {
            histogram->add (left, left);
        }

        ++frames;

        if (++inHop == hopFrames)
            endHop();
    }

    // Hands the frames buffered since the last hop to the meters. An empty buffer is skipped, so
    // fillFigures can call this right after a full hop.
    void feedMeters()
    {
        if (inHop == 0)
            return;

        if (meter.state != nullptr)
            ebur128_add_frames_float (meter.state, interleaved.data(), (size_t) inHop);

        if (foldMeter.state != nullptr)
            ebur128_add_frames_float (foldMeter.state, folded.data(), (size_t) inHop);
    }

    void endHop()
    {
        // Feeding the meters before the queries below makes those queries include this hop.
        feedMeters();
        inHop = 0;

        // Loudness is sampled only once at least hopsPerWindow hops of frames have been fed, and
        // only the maxima are kept.
        if (meter.state != nullptr && frames >= (juce::int64) hopFrames * hopsPerWindow)
        {
            maxMomentary = std::fmax (maxMomentary, loudnessOf (ebur128_loudness_momentary, meter.state));
            maxShortTerm = std::fmax (maxShortTerm, loudnessOf (ebur128_loudness_shortterm, meter.state));
        }

        recentHops[(size_t) (hopsDone % hopsPerWindow)] = { hopLL, hopRR, hopLR };
        hopLL = hopRR = hopLR = 0.0;
        ++hopsDone;

        // The first window waits for hopsPerWindow hops, so every ring slot holds a real hop.
        // After that, each hop closes a window that has slid one hop on.
        if (numChannels == 2 && hopsDone >= hopsPerWindow)
            endWindow();
    }

    void endWindow()
    {
        double ll = 0.0, rr = 0.0, lr = 0.0;

        for (const auto& hop : recentHops)
        {
            ll += hop[0];
            rr += hop[1];
            lr += hop[2];
        }

        // E.g. with hopFrames 4800 at 48 kHz, a window is 19200 frames. It is active when either
        // channel's mean square reaches 1e-6. The window closing after the fifth hop starts at (5
        // - 4) × 4800 / 48000 = 0.1 s.
        const auto windowFrames = (double) hopFrames * hopsPerWindow;
        const bool active = juce::jmax (ll, rr) / windowFrames >= activeMeanSquare;
        const auto correlation = correlationOf (lr, ll, rr);
        const auto startSeconds = (double) (hopsDone - hopsPerWindow) * hopFrames / rate;

        if (active && (std::isnan (worstCorrelation) || correlation < worstCorrelation))
        {
            worstCorrelation = correlation;
            worstSeconds = startSeconds;
        }

        if (series != nullptr)
        {
            const auto balance = powerRatioDb (ll, rr);
            series->add (active, (float) correlation, std::isnan (balance) ? 0.0f : (float) balance);
        }
    }

    void fillFigures (StereoAnalysis& a)
    {
        // Flushes the last, partial hop to the meters. It counts in the whole-file figures but
        // closes no correlation window.
        feedMeters();
        inHop = 0;

        // At least one, so an empty file gives -inf power instead of dividing by zero.
        const auto n = (double) juce::jmax ((juce::int64) 1, frames);

        for (int i = 0; i < numSignals; ++i)
            a.signals.push_back ({ amplitudeDb (peak[(size_t) i]),
                                   amplitudeDb (truePeaks[(size_t) i].peak()),
                                   powerDb (sumSquares[(size_t) i] / n) });

        // The mean of each channel, i.e. its DC offset, or zero when there were no frames.
        for (int c = 0; c < numChannels; ++c)
            a.channels.push_back ({ frames > 0 ? sum[(size_t) c] / n : 0.0, clipped[(size_t) c] });

        a.integratedLufs = meter.state != nullptr ? loudnessOf (ebur128_loudness_global, meter.state) : minusInfinity;
        a.loudnessRangeLu = 0.0;

        if (meter.state != nullptr)
            ebur128_loudness_range (meter.state, &a.loudnessRangeLu);

        a.maxMomentaryLufs = maxMomentary;
        a.maxShortTermLufs = maxShortTerm;

        // Mono has no stereo figures: each one is NaN, so it reads as not applicable.
        if (numChannels != 2)
        {
            a.correlation = a.worstCorrelation = a.worstCorrelationSeconds = notApplicable;
            a.balanceDb = a.widthDb = a.foldDownLufs = a.foldDownChangeLu = notApplicable;
            return;
        }

        a.correlation = correlationOf (sumLR, sumSquares[0], sumSquares[1]);
        a.worstCorrelation = worstCorrelation;
        a.worstCorrelationSeconds = worstSeconds;
        a.balanceDb = powerRatioDb (sumSquares[0], sumSquares[1]);
        // Side power over mid power: identical channels give minus infinity, and opposite-polarity
        // channels give plus infinity.
        a.widthDb = powerRatioDb (sumSquares[3], sumSquares[2]);
        a.foldDownLufs = foldMeter.state != nullptr ? loudnessOf (ebur128_loudness_global, foldMeter.state)
                                                    : minusInfinity;
        // Fold-down loudness minus the full mix's loudness, or NaN when the mix measured no
        // integrated loudness. A NaN change triggers neither fold-down warning.
        a.foldDownChangeLu = std::isfinite (a.integratedLufs) ? a.foldDownLufs - a.integratedLufs : notApplicable;

        // A measurable mix whose fold-down reads minus infinity has cancelled in mono. That is
        // reported instead of a loss in LU.
        if (std::isfinite (a.integratedLufs) && ! std::isfinite (a.foldDownLufs))
            a.warnings.add ("the mono fold-down is silent: the channels cancel each other");
        else if (a.foldDownChangeLu < StereoAnalysis::foldDownWarningLu)
            a.warnings.add ("the mono fold-down loses " + formatLu (-a.foldDownChangeLu) + " LU");

        if (a.correlation < StereoAnalysis::correlationWarning)
            a.warnings.add ("correlation " + juce::String (a.correlation, 2)
                            + " is below -0.3: one channel may have its polarity inverted");
    }
};

StereoAnalyser::StereoAnalyser (double sampleRate, int numChannels, StereoHistogram* histogram, WindowSeries* series,
                                StereoSpectrumAnalyser* byFrequency)
    : state (std::make_unique<State> (sampleRate, numChannels, histogram, series, byFrequency))
{
}

StereoAnalyser::~StereoAnalyser() = default;

// False when a meter that the channel count needs could not be created. analyseReader reports this
// as a rate the meter does not take.
bool StereoAnalyser::isReady() const
{
    return state->meter.state != nullptr && (state->numChannels != 2 || state->foldMeter.state != nullptr);
}

void StereoAnalyser::addBlock (const juce::AudioBuffer<float>& block, int numFrames)
{
    const auto* left = block.getReadPointer (0);
    // For mono blocks, channel 0 is read again as the right channel; addFrame ignores it when
    // there is only one channel.
    const auto* right = block.getReadPointer (juce::jmin (1, block.getNumChannels() - 1));

    for (int i = 0; i < numFrames; ++i)
        state->addFrame (left[i], right[i]);

    // Only stereo feeds the spectrum, and finish asks it for octave figures only when the result
    // is stereo.
    if (state->numChannels == 2)
        state->spectrum->process (left, right, numFrames);
}

StereoAnalysis StereoAnalyser::finish (const juce::String& name)
{
    StereoAnalysis result;
    result.name = name;
    result.sampleRate = state->rate;
    result.numChannels = state->numChannels;
    result.numFrames = state->frames;
    state->fillFigures (result);

    if (result.isStereo())
        for (const auto& octave : StereoSpectrumAnalyser::octaveBands())
            result.octaves.push_back ({ octave, state->spectrum->figuresFor (octave) });

    return result;
}

// Returns an empty string on success and a message otherwise. result is assigned only on success.
juce::String analyseReader (juce::AudioFormatReader& reader, const juce::String& name, StereoAnalysis& result,
                            const AnalysisProgress& progress, StereoHistogram* histogram, WindowSeries* series,
                            StereoSpectrumAnalyser* byFrequency)
{
    const auto numChannels = (int) reader.numChannels;
    const auto prefix = "cannot analyse '" + name + "': ";

    if (numChannels != 1 && numChannels != 2)
        return prefix + "it has " + juce::String (numChannels) + " channels; only mono and stereo files can be analysed";

    // Written as a negation so that a NaN rate is refused too.
    if (! (reader.sampleRate > 0.0))
        return prefix + "it has no valid sample rate";

    StereoAnalyser analyser (reader.sampleRate, numChannels, histogram, series, byFrequency);

    if (! analyser.isReady())
        return prefix + "the loudness meter does not take " + juce::String (reader.sampleRate) + " Hz";

    // Fixed-size blocks keep memory bounded however long the file is. The last block takes
    // whatever frames remain.
    constexpr int blockFrames = 32768;
    juce::AudioBuffer<float> block (numChannels, blockFrames);
    const auto total = reader.lengthInSamples;

    for (juce::int64 done = 0; done < total;)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockFrames, total - done);

        // The reader's right channel is read only for stereo, matching the buffer's channel count.
        if (! reader.read (&block, 0, n, done, true, numChannels == 2))
            return prefix + "reading failed at " + juce::String ((double) done / reader.sampleRate, 1) + " s";

        analyser.addBlock (block, n);
        done += n;

        // Progress is the fraction of frames read and ends at exactly 1. A file with no frames
        // never reports progress.
        if (progress != nullptr)
            progress ((double) done / (double) total);
    }

    result = analyser.finish (name);
    return {};
}
