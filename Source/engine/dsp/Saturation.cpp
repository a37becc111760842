#include "engine/dsp/Saturation.h"

#include <algorithm>
#include <cmath>

#if CALVETRA_VECTOR_TANH
#include <immintrin.h>

// glibc's vector maths library: four tanh at once, within a couple of units in the last place
// of the scalar function.
extern "C" __m128 _ZGVbN4v_tanhf (__m128) noexcept;
#endif

namespace
{
    // Each curve as an inline function object, so the block loop below is one tight loop per
    // curve and the simple ones vectorise.
    struct TanhBlend
    {
        float a;
        float operator() (float x) const noexcept { return x + (std::tanh (a * x) - x) * a / 10.0f; }
    };

    struct FoldBack
    {
        float t;

        // Folds once: a sample past the threshold is mirrored back by its excess.
        float operator() (float x) const noexcept
        {
            if (x > t)
                return t - (x - t);

            if (x < -t)
                return -t - (x + t);

            return x;
        }
    };

    struct RectifierBlend
    {
        float b;
        float operator() (float x) const noexcept { return (1.0f - b) * x + b * std::abs (x); }
    };

    struct Cubic
    {
        float a;
        float operator() (float x) const noexcept { return x + (2.0f * a / 10.0f) * x * x * x; }
    };

    struct BitReduction
    {
        float levels;
        float operator() (float x) const noexcept { return std::round (x * levels) / levels; }
    };

    struct SigmoidBlend
    {
        float a;
        float operator() (float x) const noexcept { return x + (x / (1.0f + std::exp (-a * x)) - x) * a * 0.5f; }
    };

    template <typename Curve>
    void shape (float* samples, int numSamples, Curve curve) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = curve (samples[i]);
    }

    // The tanh blend is most of the cost of a busy chain; four lanes at a time where the
    // system offers a vector tanh, the same operations in the same order otherwise.
    void shapeTanhBlend (float* samples, int numSamples, float a) noexcept
    {
        int i = 0;

#if CALVETRA_VECTOR_TANH
        const auto amount = _mm_set1_ps (a);
        const auto ten = _mm_set1_ps (10.0f);

        const auto shapeFour = [&] (float* four) {
            const auto x = _mm_loadu_ps (four);
            const auto t = _ZGVbN4v_tanhf (_mm_mul_ps (amount, x));
            _mm_storeu_ps (four, _mm_add_ps (x, _mm_div_ps (_mm_mul_ps (_mm_sub_ps (t, x), amount), ten)));
        };

        for (; i + 4 <= numSamples; i += 4)
            shapeFour (samples + i);

        // The last few through the same vector function, so that how a signal is cut into
        // blocks never changes a sample.
        if (i < numSamples)
        {
            float rest[4] {};
            std::copy (samples + i, samples + numSamples, rest);
            shapeFour (rest);
            std::copy (rest, rest + (numSamples - i), samples + i);
            i = numSamples;
        }
#endif

        shape (samples + i, numSamples - i, TanhBlend { a });
    }
}

SaturationCurve saturationCurveFromIndex (int index) noexcept
{
    return index >= 0 && index < numSaturationCurves ? static_cast<SaturationCurve> (index)
                                                     : SaturationCurve::none;
}

Saturator::Saturator (SaturationCurve curveToUse, float curveAmount) noexcept
    : curve (curveToUse),
      amount (curveAmount)
{
    const auto a = amount;
    foldThreshold = 1.0f - a / 10.0f;
    blend = a / 10.0f;

    const auto bits = (int) (((a - 1.0f) * -15.0f) / 9.0f + 16.0f);
    levels = (float) (std::pow (2.0, (double) bits) - 1.0);

    // Fewer than one bit would leave nothing to quantise to (only outside the parameter's range).
    quantise = levels > 0.0f;
}

float Saturator::operator() (float x) const noexcept
{
    switch (curve)
    {
        case SaturationCurve::tanhBlend: return TanhBlend { amount }(x);
        case SaturationCurve::foldBack: return FoldBack { foldThreshold }(x);
        case SaturationCurve::rectifierBlend: return RectifierBlend { blend }(x);
        case SaturationCurve::cubic: return Cubic { amount }(x);
        case SaturationCurve::bitReduction: return quantise ? BitReduction { levels }(x) : x;
        case SaturationCurve::sigmoidBlend: return SigmoidBlend { amount }(x);
        case SaturationCurve::none: break;
    }

    return x;
}

void Saturator::process (float* samples, int numSamples) const noexcept
{
    switch (curve)
    {
        case SaturationCurve::tanhBlend: shapeTanhBlend (samples, numSamples, amount); break;
        case SaturationCurve::foldBack: shape (samples, numSamples, FoldBack { foldThreshold }); break;
        case SaturationCurve::rectifierBlend: shape (samples, numSamples, RectifierBlend { blend }); break;
        case SaturationCurve::cubic: shape (samples, numSamples, Cubic { amount }); break;
        case SaturationCurve::bitReduction:
            if (quantise) shape (samples, numSamples, BitReduction { levels });
            break;
        case SaturationCurve::sigmoidBlend: shape (samples, numSamples, SigmoidBlend { amount }); break;
        case SaturationCurve::none: break;
    }
}

float saturate (SaturationCurve curve, float amount, float x) noexcept
{
    return Saturator (curve, amount) (x);
}

bool saturationIsIdentity (SaturationCurve curve, float amount) noexcept
{
    switch (curve)
    {
        case SaturationCurve::tanhBlend:
        case SaturationCurve::rectifierBlend:
        case SaturationCurve::cubic:
        case SaturationCurve::sigmoidBlend: return amount == 0.0f;
        case SaturationCurve::foldBack:
        case SaturationCurve::bitReduction: return false;
        case SaturationCurve::none: break;
    }

    return true;
}
