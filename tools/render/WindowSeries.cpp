/*
 * Keeps one Bucket per window until capacity is reached, then merges neighbours and doubles
 * windowsPerBucket. merge takes the extremes and adds activeWindows, treating a bucket with none
 * as empty.
 */
#include "WindowSeries.h"

namespace
{
    void merge (WindowSeries::Bucket& into, const WindowSeries::Bucket& other)
    {
        if (other.activeWindows == 0)
            return;

        if (into.activeWindows == 0)
        {
            into = other;
            return;
        }

        into.minCorrelation = juce::jmin (into.minCorrelation, other.minCorrelation);
        into.maxCorrelation = juce::jmax (into.maxCorrelation, other.maxCorrelation);
        into.minBalance = juce::jmin (into.minBalance, other.minBalance);
        into.maxBalance = juce::jmax (into.maxBalance, other.maxBalance);
        into.activeWindows += other.activeWindows;
    }
}

WindowSeries::WindowSeries (int maxBuckets)
    : capacity (juce::jmax (2, maxBuckets & ~1))
{
    stored.reserve ((size_t) capacity);
}

void WindowSeries::add (bool active, float correlation, float balanceDb)
{
    if (stored.empty() || inLast == perBucket)
    {
        if ((int) stored.size() == capacity)
            mergePairs();

        // After mergePairs, inLast equals the new perBucket, so a new bucket is started. For
        // example, 4 full single-window buckets become 2 full buckets of 2, then a third begins.
        if (stored.empty() || inLast == perBucket)
        {
            stored.emplace_back();
            inLast = 0;
        }
    }

    // A silent window merges an empty Bucket, so it only advances the counts.
    Bucket one;

    if (active)
    {
        const auto balance = juce::jlimit (-balanceLimit, balanceLimit, balanceDb);
        one = { correlation, correlation, balance, balance, 1 };
    }

    merge (stored.back(), one);
    ++inLast;
    ++added;
}

void WindowSeries::mergePairs()
{
    std::vector<Bucket> halved;
    halved.reserve ((size_t) capacity);

    for (size_t i = 0; i < stored.size(); i += 2)
    {
        auto bucket = stored[i];

        if (i + 1 < stored.size())
            merge (bucket, stored[i + 1]);

        halved.push_back (bucket);
    }

    stored.swap (halved);
    perBucket *= 2;
    // The newest bucket was full, so its merged pair is full at the new size as well.
    inLast = perBucket;
}
