#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Correlation and balance of successive 400 ms windows, for the strips of the plot. Holds at
// most maxBuckets buckets whatever the file's length: when full, neighbours are merged and
// every bucket covers twice the time, so a long file costs no more memory than a short one.
class WindowSeries
{
public:
    struct Bucket
    {
        float minCorrelation = 1.0f, maxCorrelation = -1.0f;
        float minBalance = 0.0f, maxBalance = 0.0f;     // dB, held to +-balanceLimit
        int activeWindows = 0;                          // windows with sound in them
    };

    static constexpr float balanceLimit = 99.0f;

    explicit WindowSeries (int maxBuckets = 2048);

    // One window per hop; silent windows leave a gap.
    void add (bool active, float correlation, float balanceDb);

    const std::vector<Bucket>& buckets() const { return stored; }
    int windowsPerBucket() const { return perBucket; }
    juce::int64 windowCount() const { return added; }

private:
    void mergePairs();

    std::vector<Bucket> stored;
    int capacity;
    int perBucket = 1;
    int inLast = 0;
    juce::int64 added = 0;
};
