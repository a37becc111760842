#include "engine/dsp/Saturation.h"

#include <cmath>

Saturator::Saturator (int curveType, float curveAmount) noexcept
    : type (curveType), amount (curveAmount)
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
    const auto a = amount;

    switch (type)
    {
        case 0:
            return x + (std::tanh (a * x) - x) * a / 10.0f;

        case 1:
        {
            // Folds once: a sample past the threshold is mirrored back by its excess.
            const auto t = foldThreshold;

            if (x > t)
                return t - (x - t);

            if (x < -t)
                return -t - (x + t);

            return x;
        }

        case 2:
            return (1.0f - blend) * x + blend * std::abs (x);

        case 3:
            return x + (2.0f * a / 10.0f) * x * x * x;

        case 4:
            return quantise ? std::round (x * levels) / levels : x;

        case 5:
            return x + (x / (1.0f + std::exp (-a * x)) - x) * a * 0.5f;

        default:
            return x;
    }
}

float saturate (int type, float amount, float x) noexcept
{
    return Saturator (type, amount) (x);
}

bool saturationIsIdentity (int type, float amount) noexcept
{
    if (type < 0 || type > 5)
        return true;

    return amount == 0.0f && (type == 0 || type == 2 || type == 3 || type == 5);
}
