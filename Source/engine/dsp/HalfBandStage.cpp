#include "engine/dsp/HalfBandStage.h"

#include <algorithm>
#include <cmath>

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

// sums[i] = sum over j of taps[j] (b[i + M - 1 + j] + b[i + M - j]): the filtered branch, whose
// inputs are the newest 2 M samples. Tap by tap over the whole block, so the inner loop is a
// plain vector loop.
void HalfBandStage::filter (const float* buffer, int n) noexcept
{
    const auto* taps = (buffer == upInput.data() ? upTaps : downTaps).data();
    auto* __restrict out = sums.data();

    std::fill (out, out + n, 0.0f);

    for (int j = 1; j <= tapPairs; ++j)
    {
        const auto c = taps[j - 1];
        const auto* __restrict newer = buffer + tapPairs - 1 + j;
        const auto* __restrict older = buffer + tapPairs - j;

        for (int i = 0; i < n; ++i)
            out[i] += c * (newer[i] + older[i]);
    }
}

void HalfBandStage::keepHistory (std::vector<float>& buffer, int n) noexcept
{
    std::copy (buffer.begin() + n, buffer.begin() + n + history(), buffer.begin());
}

void HalfBandStage::upsample (const float* in, int n, float* out) noexcept
{
    auto* b = upInput.data();
    std::copy (in, in + n, b + history());
    filter (b, n);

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

    filter (downEven.data(), n);

    for (int i = 0; i < n; ++i)
        out[i] = sums[(size_t) i] + 0.5f * downOdd[(size_t) (i + tapPairs - 1)];

    keepHistory (downEven, n);
    keepHistory (downOdd, n);
}
