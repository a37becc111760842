/*
 * Feeds block levels into a linear smoother that rises at once and falls over fallSeconds, storing
 * each result in an atomic for other threads.
 */
#include "engine/feed/MeterLevel.h"

#include <cmath>

void MeterLevel::prepare (double sampleRate)
{
    smoothed.reset (sampleRate, fallSeconds);
    published.store (smoothed.getCurrentValue(), std::memory_order_relaxed);
}

void MeterLevel::update (float blockDb, int numSamples) noexcept
{
    smoothed.skip (juce::jmax (0, numSamples));

    // A louder block replaces the value outright; a quieter one only becomes the target.
    if (smoothed.getCurrentValue() <= blockDb)
        smoothed.setCurrentAndTargetValue (blockDb);
    else
        smoothed.setTargetValue (blockDb);

    published.store (smoothed.getCurrentValue(), std::memory_order_relaxed);
}

float MeterLevel::rmsToDb (double rms) noexcept
{
    if (! (rms > 0.0) || ! std::isfinite (rms))
        return floorDb;

    return juce::jmax ((float) (20.0 * std::log10 (rms)), floorDb);
}
