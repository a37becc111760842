#pragma once

/** Heap use of the whole process, as seen by the replaced malloc family in this binary. */
namespace HeapCount
{
    long long liveBytes() noexcept;

    /** Forgets the highest mark so far; the next peakBytes() is measured from now. */
    void resetPeak() noexcept;
    long long peakBytes() noexcept;
}
