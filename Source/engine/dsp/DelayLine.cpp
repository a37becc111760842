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
    smoothing = (float) std::exp (-1.0 / (0.09 * newSampleRate));
}

void DelayLine::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}
