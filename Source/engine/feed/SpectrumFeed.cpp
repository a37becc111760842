/*
 * Keeps the spectrum queue in two preallocated float arrays indexed by an AbstractFifo: push
 * copies into the one or two spans write hands out, pop copies out of the spans read hands out,
 * and open discards leftovers from the reading end before counting a reader in.
 */
#include "engine/feed/SpectrumFeed.h"

#include <algorithm>

SpectrumFeed::SpectrumFeed()
    : lefts ((size_t) capacity),
      rights ((size_t) capacity)
{
}

int SpectrumFeed::push (const float* left, const float* right, int numPairs) noexcept
{
    if (numPairs <= 0)
        return 0;

    // write grants at most the free space, split in two when it wraps: 100 pairs with 40 slots
    // left before the end go 40 to startIndex1 and 60 to startIndex2.
    const auto scope = fifo.write (numPairs);
    const auto written = scope.blockSize1 + scope.blockSize2;

    if (scope.blockSize1 > 0)
    {
        std::copy (left, left + scope.blockSize1, lefts.data() + scope.startIndex1);
        std::copy (right, right + scope.blockSize1, rights.data() + scope.startIndex1);
    }

    if (scope.blockSize2 > 0)
    {
        std::copy (left + scope.blockSize1, left + written, lefts.data() + scope.startIndex2);
        std::copy (right + scope.blockSize1, right + written, rights.data() + scope.startIndex2);
    }

    // The shortfall is counted rather than waited for; the pairs lost are the last of this run.
    if (written < numPairs)
        dropped.fetch_add (numPairs - written, std::memory_order_relaxed);

    return written;
}

void SpectrumFeed::open() noexcept
{
    // Emptied from the reading end, the only end this thread may move.
    fifo.read (fifo.getNumReady());
    opened.fetch_add (1);
}

void SpectrumFeed::close() noexcept
{
    // Stops at zero, so a close with no matching open changes nothing.
    for (auto count = opened.load(); count > 0;)
        if (opened.compare_exchange_weak (count, count - 1))
            break;
}

int SpectrumFeed::pop (float* left, float* right, int maxPairs) noexcept
{
    if (maxPairs <= 0)
        return 0;

    const auto scope = fifo.read (maxPairs);
    const auto count = scope.blockSize1 + scope.blockSize2;

    if (scope.blockSize1 > 0)
    {
        std::copy (lefts.data() + scope.startIndex1, lefts.data() + scope.startIndex1 + scope.blockSize1, left);
        std::copy (rights.data() + scope.startIndex1, rights.data() + scope.startIndex1 + scope.blockSize1, right);
    }

    if (scope.blockSize2 > 0)
    {
        std::copy (lefts.data() + scope.startIndex2, lefts.data() + scope.startIndex2 + scope.blockSize2, left + scope.blockSize1);
        std::copy (rights.data() + scope.startIndex2, rights.data() + scope.startIndex2 + scope.blockSize2, right + scope.blockSize1);
    }

    return count;
}
