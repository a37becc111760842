#include "engine/dsp/HalfBandStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 500 && term > 1.0e-21 * sum; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }
}

std::vector<double> HalfBandStage::designTaps (Design d)
{
    // A Kaiser-windowed ideal half-band, sin (pi k / 2) / (pi k): the window keeps the zeros at
    // even offsets, so the filter stays half-band and both branches stay cheap.
    const auto a = d.attenuationDb;
    const auto beta = a > 50.0 ? 0.1102 * (a - 8.7) : 0.5842 * std::pow (a - 21.0, 0.4) + 0.07886 * (a - 21.0);
    const auto reach = 2.0 * d.tapPairs - 1.0;
    const auto pi = 3.14159265358979323846;

    std::vector<double> taps ((size_t) d.tapPairs);
    double sum = 0.0;

    for (int j = 1; j <= d.tapPairs; ++j)
    {
        const auto k = 2.0 * j - 1.0;
        const auto ratio = k / reach;
        const auto window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - ratio * ratio))) / besselI0 (beta);
        const auto sign = (j % 2 == 1) ? 1.0 : -1.0;
        taps[(size_t) j - 1] = sign / (pi * k) * window;
        sum += taps[(size_t) j - 1];
    }

    // Each branch passes DC with a gain of exactly one: the odd taps of both sides add up to 0.5.
    for (auto& t : taps)
        t *= 0.25 / sum;

    return taps;
}

HalfBandStage::HalfBandStage (Design design)
    : tapPairs (design.tapPairs)
{
    for (const auto t : designTaps (design))
    {
        upTaps.push_back ((float) (2.0 * t));
        downTaps.push_back ((float) t);
    }
}

void HalfBandStage::prepare (int maxInputLength)
{
    const auto size = (size_t) (history() + std::max (1, maxInputLength));

    for (auto* buffer : { &upInput, &downEven, &downOdd })
        buffer->assign (size, 0.0f);

    sums.assign ((size_t) std::max (1, maxInputLength), 0.0f);
}

void HalfBandStage::reset() noexcept
{
    for (auto* buffer : { &upInput, &downEven, &downOdd })
        std::fill (buffer->begin(), buffer->end(), 0.0f);
}

// Eight-lane values pass only between inlined functions, so no call ever uses the wider ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    // sums[i] = sum over j of taps[j] (b[i + M - 1 + j] + b[i + M - j]): the filtered branch,
    // whose inputs are the newest 2 M samples.
    using Lanes = float __attribute__ ((vector_size (8 * sizeof (float))));

    __attribute__ ((always_inline)) inline Lanes load (const float* p) noexcept
    {
        Lanes v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    // Thirty-two outputs at a time with their sums held in registers over all the taps, rather
    // than written back after each tap: that write-back was what bounded the loop.
    template <int variant = 0>
    __attribute__ ((always_inline)) inline void sumFoldedPairsPortable (const float* buffer, const float* taps, int tapPairs, float* out, int n) noexcept
    {
        int i = 0;

        for (; i + 32 <= n; i += 32)
        {
            Lanes s0 {}, s1 {}, s2 {}, s3 {};

            for (int j = 1; j <= tapPairs; ++j)
            {
                const auto c = taps[j - 1];
                const auto* newer = buffer + tapPairs - 1 + j + i;
                const auto* older = buffer + tapPairs - j + i;

                s0 += c * (load (newer) + load (older));
                s1 += c * (load (newer + 8) + load (older + 8));
                s2 += c * (load (newer + 16) + load (older + 16));
                s3 += c * (load (newer + 24) + load (older + 24));
            }

            std::memcpy (out + i, &s0, sizeof (s0));
            std::memcpy (out + i + 8, &s1, sizeof (s1));
            std::memcpy (out + i + 16, &s2, sizeof (s2));
            std::memcpy (out + i + 24, &s3, sizeof (s3));
        }

        for (; i < n; ++i)
        {
            float sum = 0.0f;

            for (int j = 1; j <= tapPairs; ++j)
                sum += taps[j - 1] * (buffer[tapPairs - 1 + j + i] + buffer[tapPairs - j + i]);

            out[i] = sum;
        }
    }

    void sumFoldedPairsBaseline (const float* buffer, const float* taps, int tapPairs, float* out, int n) noexcept
    {
        sumFoldedPairsPortable (buffer, taps, tapPairs, out, n);
    }

#if defined(__x86_64__) && defined(__GNUC__)
    // The same loop in eight lanes with fused multiply-adds, where the processor has them: this
    // loop is nearly all of the oversampler's cost.
    __attribute__ ((target ("avx2,fma"))) void sumFoldedPairsWide (const float* buffer, const float* taps, int tapPairs, float* out, int n) noexcept
    {
        sumFoldedPairsPortable<1> (buffer, taps, tapPairs, out, n);
    }

    using SumFunction = void (*) (const float*, const float*, int, float*, int) noexcept;

    // Chosen once, while the library loads (hence the explicit init the builtins then need).
    const SumFunction sumFoldedPairs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? sumFoldedPairsWide
                                                                                 : sumFoldedPairsBaseline;
    }();
#else
    const auto sumFoldedPairs = sumFoldedPairsBaseline;
#endif
}

void HalfBandStage::filter (const float* buffer, const std::vector<float>& taps, int n) noexcept
{
    sumFoldedPairs (buffer, taps.data(), tapPairs, sums.data(), n);
}

void HalfBandStage::keepHistory (std::vector<float>& buffer, int n) noexcept
{
    std::copy (buffer.begin() + n, buffer.begin() + n + history(), buffer.begin());
}

void HalfBandStage::upsample (const float* in, int n, float* out) noexcept
{
    auto* b = upInput.data();
    std::copy (in, in + n, b + history());
    filter (b, upTaps, n);

    // The other branch is the centre tap alone: the input, delayed.
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = sums[(size_t) i];
        out[2 * i + 1] = b[i + tapPairs];
    }

    keepHistory (upInput, n);
}

void HalfBandStage::downsample (const float* in, int n, float* out) noexcept
{
    auto* even = downEven.data() + history();
    auto* odd = downOdd.data() + history();

    for (int i = 0; i < n; ++i)
    {
        even[i] = in[2 * i];
        odd[i] = in[2 * i + 1];
    }

    filter (downEven.data(), downTaps, n);

    for (int i = 0; i < n; ++i)
        out[i] = sums[(size_t) i] + 0.5f * downOdd[(size_t) (i + tapPairs - 1)];

    keepHistory (downEven, n);
    keepHistory (downOdd, n);
}
