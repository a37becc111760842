/*
 * Measures the stereo image per frequency range from overlapping FFT frames. process, or pull
 * draining a SpectrumFeed through scratch buffers, fills an fftSize buffer, and each full buffer
 * goes to analyseFrame. analyseFrame packs both channels into one complex FFT, splits each bin
 * back into L and R, and updates per-bin averages of |L|^2, |R|^2 and Re (L R*) together with
 * their weight. binsFor maps a frequency range to inclusive bins, and figuresOf sums a span's bins
 * into level, correlation, width and balance. prepare sets the frame, window, decay and bin spans
 * for a rate; the constructor runs it at 48 kHz.
 */
#include "engine/feed/StereoSpectrumAnalyser.h"

#include <cmath>
#include <complex>

namespace
{
    constexpr double referenceRate = 48000.0;
    constexpr int referenceOrder = 12;

    std::vector<StereoSpectrumAnalyser::Range> makeDisplayBands()
    {
        using A = StereoSpectrumAnalyser;
        // The epsilon keeps an exact whole count from rounding up: 12 × log2 (1000) is about
        // 119.59, giving 120 bands, the last one cut at highestHz.
        const auto count = (int) std::ceil (A::displayBandsPerOctave * std::log2 (A::highestHz / A::lowestHz) - 1.0e-9);
        std::vector<A::Range> bands;

        for (int i = 0; i < count; ++i)
        {
            // Edges fall at 20 Hz × 2^(n/12), one twelfth of an octave apart.
            const auto edge = [] (int n) { return A::lowestHz * std::pow (2.0, (double) n / A::displayBandsPerOctave); };
            bands.push_back ({ edge (i), juce::jmin (A::highestHz, edge (i + 1)) });
        }

        return bands;
    }

    std::vector<StereoSpectrumAnalyser::Range> makeOctaveBands()
    {
        std::vector<StereoSpectrumAnalyser::Range> bands;

        for (int k = -5; k <= 4; ++k)
        {
            // k from -5 to 4 gives centres from 31.25 Hz to 16 kHz; edges a factor of sqrt 2
            // either side span one octave, so neighbouring bands meet.
            const auto centre = 1000.0 * std::pow (2.0, (double) k);
            bands.push_back ({ centre / std::sqrt (2.0), centre * std::sqrt (2.0) });
        }

        return bands;
    }
}

StereoSpectrumAnalyser::StereoSpectrumAnalyser (Averaging how)
    : averaging (how)
{
    // Leaves a new analyser usable at once at the reference rate.
    prepare (referenceRate);
}

StereoSpectrumAnalyser::~StereoSpectrumAnalyser() = default;

void StereoSpectrumAnalyser::prepare (double sampleRate)
{
    // A zero or negative rate falls back to 48 kHz, keeping the log2 below and getFrameSeconds
    // finite.
    rate = sampleRate > 0.0 ? sampleRate : referenceRate;

    // About the same frame length in seconds, so the same bin width, at every usual rate; a
    // hostile file's rate cannot ask for an absurd frame.
    fftOrder = juce::jlimit (10, 15, referenceOrder + (int) std::lround (std::log2 (rate / referenceRate)));
    // At 96 kHz log2 (2) is 1, so the order is 13, the size 8192, the hop 2048 and there are 4097
    // bins.
    fftSize = 1 << fftOrder;
    hop = fftSize / 4;
    numBins = fftSize / 2 + 1;
    fft = std::make_unique<juce::dsp::FFT> (fftOrder);

    window.resize ((size_t) fftSize);
    double sumOfSquares = 0.0;

    for (int i = 0; i < fftSize; ++i)
    {
        // Periodic Hann: its 75 % overlaps add up flat.
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / fftSize));
        sumOfSquares += (double) window[(size_t) i] * window[(size_t) i];
    }

    // One-sided |X|^2 of a sine of amplitude A sums to A^2 N sum (w^2) / 4 over its bins.
    levelScale = 4.0 / ((double) fftSize * sumOfSquares);
    // Per-frame factor for a 0.3 s time constant: at 48 kHz with hop 1024 it is exp (-1024 /
    // 14400), about 0.931.
    decay = std::exp (-(double) hop / (rate * averagingSeconds));

    inLeft.assign ((size_t) fftSize, 0.0f);
    inRight.assign ((size_t) fftSize, 0.0f);
    packed.assign ((size_t) fftSize, {});
    spectrum.assign ((size_t) fftSize, {});
    ll.assign ((size_t) numBins, 0.0);
    rr.assign ((size_t) numBins, 0.0);
    lr.assign ((size_t) numBins, 0.0);
    scratchLeft.assign ((size_t) hop, 0.0f);
    scratchRight.assign ((size_t) hop, 0.0f);

    displaySpans.clear();

    // The spans depend on the rate and the FFT size, so each prepare computes them again, and the
    // warning span with them.
    for (const auto& band : displayBands())
        displaySpans.push_back (binsFor (band));

    warningSpan = binsFor ({ lowestHz, warningLimitHz });
    reset();
}

void StereoSpectrumAnalyser::reset()
{
    std::fill (ll.begin(), ll.end(), 0.0);
    std::fill (rr.begin(), rr.end(), 0.0);
    std::fill (lr.begin(), lr.end(), 0.0);
    weight = 0.0;
    frames = 0;
    filled = 0;
    negativeSeconds = 0.0;
}

void StereoSpectrumAnalyser::setMonoWarningLimit (double highHz)
{
    // Kept between 40 Hz and 150 Hz: 500 becomes 150 and 30 becomes 40.
    warningLimitHz = juce::jlimit (lowestHz * 2.0, monoWarningHz, highHz);
    warningSpan = binsFor ({ lowestHz, warningLimitHz });
}

int StereoSpectrumAnalyser::process (const float* left, const float* right, int numPairs)
{
    int completed = 0;

    for (int done = 0; done < numPairs;)
    {
        // Copies only up to a full frame, so one call can complete several frames.
        const auto count = juce::jmin (numPairs - done, fftSize - filled);
        std::copy (left + done, left + done + count, inLeft.data() + filled);
        std::copy (right + done, right + done + count, inRight.data() + filled);
        filled += count;
        done += count;

        if (filled == fftSize)
        {
            analyseFrame();
            ++completed;

            // Keep the last three quarters for the next frame.
            std::copy (inLeft.begin() + hop, inLeft.end(), inLeft.begin());
            std::copy (inRight.begin() + hop, inRight.end(), inRight.begin());
            // filled is now fftSize - hop, so each further frame needs only hop new pairs, 1024
            // for a 4096-point frame.
            filled -= hop;
        }
    }

    return completed;
}

int StereoSpectrumAnalyser::pull (SpectrumFeed& feed)
{
    int completed = 0;

    for (;;)
    {
        // Takes at most hop pairs per pop and stops when pop returns zero or less.
        const auto count = feed.pop (scratchLeft.data(), scratchRight.data(), (int) scratchLeft.size());

        if (count <= 0)
            return completed;

        completed += process (scratchLeft.data(), scratchRight.data(), count);
    }
}

void StereoSpectrumAnalyser::analyseFrame()
{
    // Both sides in one complex transform, left as the real part and right as the imaginary:
    // half the work of two real ones. Each side's bin comes back from Z[k] and Z[N - k].
    for (size_t i = 0; i < (size_t) fftSize; ++i)
        packed[i] = { inLeft[i] * window[i], inRight[i] * window[i] };

    fft->perform (packed.data(), spectrum.data(), false);

    // wholeFile uses 1 for both factors, so the averages become plain sums and weight counts
    // frames.
    const auto keep = averaging == Averaging::running ? decay : 1.0;
    const auto add = averaging == Averaging::running ? 1.0 - decay : 1.0;
    const auto n = (size_t) fftSize;

    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const std::complex<double> z (spectrum[k].real(), spectrum[k].imag());
        // For k = 0 the index wraps to 0, so the DC bin pairs with itself.
        const auto mirrored = spectrum[(n - k) % n];
        const std::complex<double> zc (mirrored.real(), -mirrored.imag());
        const auto l = (z + zc) * 0.5;
        // Multiplying by -0.5i divides by 2i, giving R = (Z[k] - conj Z[N-k]) / (2i).
        const auto r = (z - zc) * std::complex<double> (0.0, -0.5);

        ll[k] = keep * ll[k] + add * std::norm (l);
        rr[k] = keep * rr[k] + add * std::norm (r);
        lr[k] = keep * lr[k] + add * (l.real() * r.real() + l.imag() * r.imag());
    }

    // weight averages a constant 1: after one running frame at decay 0.931 it is 0.069, and
    // dividing by it lifts the early averages to full scale.
    weight = keep * weight + add;
    ++frames;

    if (averaging == Averaging::running)
    {
        const auto low = figuresOf (warningSpan);
        // Counts consecutive frame time with negative low-range correlation; any frame without
        // signal, or with correlation at or above 0, restarts the count.
        negativeSeconds = low.signal && low.correlation < 0.0f ? negativeSeconds + getFrameSeconds() : 0.0;
    }
}

bool StereoSpectrumAnalyser::monoWarning() const noexcept
{
    // At 48 kHz a frame advances about 21 ms, so more than 0.3 s takes 15 consecutive frames.
    if (averaging == Averaging::running)
        return negativeSeconds > monoWarningSeconds;

    const auto low = figuresOf (warningSpan);
    return low.signal && low.correlation < 0.0f;
}

StereoSpectrumAnalyser::BinSpan StereoSpectrumAnalyser::binsFor (Range range) const noexcept
{
    const auto binHz = rate / fftSize;
    const auto lastUsable = numBins - 2; // the bin at half the rate holds no phase

    // Bins whose centre lies in [low, high).
    auto first = juce::jmax (1, (int) std::ceil (range.lowHz / binHz - 1.0e-9));
    // At 48 kHz and 4096 points a bin is 11.72 Hz, so 100 to 200 Hz maps to bins 9 to 17.
    auto last = juce::jmin (lastUsable, (int) std::ceil (range.highHz / binHz - 1.0e-9) - 1);

    if (first > last)
    {
        // Narrower than a bin: the one nearest the range's centre.
        const auto nearest = juce::jlimit (1, lastUsable, (int) std::lround (range.centreHz() / binHz));
        return { nearest, nearest };
    }

    return { first, last };
}

StereoSpectrumAnalyser::Figures StereoSpectrumAnalyser::figuresOf (BinSpan span) const noexcept
{
    Figures result;

    // Before any frame, the default figures report no signal.
    if (weight <= 0.0)
        return result;

    double sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;

    for (auto k = (size_t) span.first; k <= (size_t) span.last; ++k)
    {
        sumLL += ll[k];
        sumRR += rr[k];
        sumLR += lr[k];
    }

    // levelScale and the division by weight make a full-scale sine read 0 dB; the level is floored
    // at -200 dB.
    const auto power = (sumLL + sumRR) * 0.5 * levelScale / weight;
    result.levelDb = power > 0.0 ? (float) juce::jmax (-200.0, 10.0 * std::log10 (power)) : -200.0f;
    result.signal = result.levelDb >= gateDb;

    if (! result.signal)
        return result;

    const auto total = sumLL + sumRR;
    const auto product = sumLL * sumRR;
    // With one side silent the product is zero and the correlation is reported as 0.
    result.correlation = product > 0.0 ? (float) juce::jlimit (-1.0, 1.0, sumLR / std::sqrt (product)) : 0.0f;
    // Identical sides give 0.5 - 0.5 = 0 and opposite sides give 1; the clamp absorbs rounding.
    result.width = (float) juce::jlimit (0.0, 1.0, 0.5 - sumLR / total);
    result.balance = (float) ((sumRR - sumLL) / total);
    return result;
}

StereoSpectrumAnalyser::Figures StereoSpectrumAnalyser::figuresFor (Range range) const
{
    return figuresOf (binsFor (range));
}

void StereoSpectrumAnalyser::displayFigures (std::vector<Figures>& result) const
{
    result.resize (displaySpans.size());

    for (size_t i = 0; i < displaySpans.size(); ++i)
        result[i] = figuresOf (displaySpans[i]);
}

const std::vector<StereoSpectrumAnalyser::Range>& StereoSpectrumAnalyser::displayBands()
{
    // Built once on the first call and shared by every analyser, since the bands do not depend on
    // the rate.
    static const auto bands = makeDisplayBands();
    return bands;
}

const std::vector<StereoSpectrumAnalyser::Range>& StereoSpectrumAnalyser::octaveBands()
{
    static const auto bands = makeOctaveBands();
    return bands;
}
