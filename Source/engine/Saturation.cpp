#include "Saturation.h"

#include <cmath>

float saturate (int type, float amount, float x) noexcept
{
    const auto a = amount;

    switch (type)
    {
        case 0:
            return x + (std::tanh (a * x) - x) * a / 10.0f;

        case 1:
        {
            // Folds once: a sample past the threshold is mirrored back by its excess.
            const auto t = 1.0f - a / 10.0f;

            if (x > t)
                return t - (x - t);

            if (x < -t)
                return -t - (x + t);

            return x;
        }

        case 2:
        {
            const auto b = a / 10.0f;
            return (1.0f - b) * x + b * std::abs (x);
        }

        case 3:
            return x + (2.0f * a / 10.0f) * x * x * x;

        case 4:
        {
            const auto bits = (int) (((a - 1.0f) * -15.0f) / 9.0f + 16.0f);
            const auto q = (float) (std::pow (2.0, (double) bits) - 1.0);

            // Fewer than one bit would make q zero or negative; there is nothing left to quantise to.
            if (! (q > 0.0f))
                return x;

            return std::round (x * q) / q;
        }

        case 5:
            return x + (x / (1.0f + std::exp (-a * x)) - x) * a * 0.5f;

        default:
            return x;
    }
}

bool saturationIsIdentity (int type, float amount) noexcept
{
    if (type < 0 || type > 5)
        return true;

    return amount == 0.0f && (type == 0 || type == 2 || type == 3 || type == 5);
}
