#pragma once

/** The six waveshaping curves of the mid and side signals, as one pure function.

    type:   0 tanh blend, 1 fold-back, 2 rectifier blend, 3 cubic, 4 bit reduction, 5 sigmoid blend;
            any other number leaves the sample alone.
    amount: 0..10, the raw parameter value.
*/
float saturate (int type, float amount, float x) noexcept;

/** True when saturate (type, amount, x) == x for every finite x, so the chain may skip the call. */
bool saturationIsIdentity (int type, float amount) noexcept;

/** One curve at one amount, with the work that depends only on those done once: the chain
    builds one per block and calls it per sample. Gives exactly what saturate gives.
*/
class Saturator
{
public:
    Saturator (int type, float amount) noexcept;

    float operator() (float x) const noexcept;

private:
    int type;
    float amount;
    float foldThreshold = 0.0f, blend = 0.0f, levels = 1.0f;
    bool quantise = false;
};
