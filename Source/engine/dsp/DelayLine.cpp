/*
 * Sample-rate setup, the per-block test for settled delay smoothing, and silencing the store for
 * the delay line.
 */
#include "engine/dsp/DelayLine.h"

#include <algorithm>
#include <cmath>

DelayLine::DelayLine()
    : samples ((size_t) defaultLength, 0.0f)
{
}

void DelayLine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // One-pole step per read, exp (-1 / (0.09 * rate)): about 0.99977 at 48 kHz, where 0.09 *
    // 48000 = 4320 reads make one time constant.
    smoothing = (float) std::exp (-1.0 / (0.09 * newSampleRate));
}

void DelayLine::beginBlock() noexcept
{
    steady = nextDelay() == currentDelay;

    if (! steady)
        return;

    steadyShort = currentDelay < 2.0f;
    steadyFirst = (int) currentDelay;
    steadyT = currentDelay - (float) steadyFirst;
    steadyT2 = steadyT * steadyT;
    steadyT3 = steadyT * steadyT * steadyT;
}

void DelayLine::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}
