/*
 * Replaces the process-wide malloc family with wrappers that call glibc's __libc_ entry points and
 * keep a running total of live heap bytes. Each wrapper adds or subtracts the block's
 * malloc_usable_size, which can exceed the requested size, and also raises a peak mark. HeapCount
 * reads both totals, and resetPeak lowers the mark to the current live level, so measurements are
 * meant as peakBytes minus a level read just before.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

// glibc lets a program replace malloc and friends; these forward to its own allocator and
// count usable sizes, so operator new, juce::HeapBlock and plain malloc are all seen.
extern "C"
{
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
    std::atomic<long long> live { 0 };
    std::atomic<long long> peak { 0 };

    void added (void* p) noexcept
    {
        if (p == nullptr)
            return;

        // fetch_add returns the total before the addition, so the block's size is added again to
        // get the level just reached.
        const auto now = live.fetch_add ((long long) malloc_usable_size (p)) + (long long) malloc_usable_size (p);
        auto highest = peak.load();

        // Retries until peak is at least now, whether this thread stored it or another thread
        // stored something higher.
        while (now > highest && ! peak.compare_exchange_weak (highest, now)) {}
    }

    void removed (void* p) noexcept
    {
        if (p != nullptr)
            live.fetch_sub ((long long) malloc_usable_size (p));
    }
}

extern "C"
{
    void* malloc (size_t size)
    {
        auto* p = __libc_malloc (size);
        added (p);
        return p;
    }

    void free (void* p)
    {
        removed (p);
        __libc_free (p);
    }

    void* calloc (size_t count, size_t size)
    {
        auto* p = __libc_calloc (count, size);
        added (p);
        return p;
    }

    void* realloc (void* old, size_t size)
    {
        // The old size must be read before the call, because a moved or freed block can no longer
        // be measured. A failed resize with a nonzero size leaves the old block live, so the
        // totals stay untouched. A zero size counts as freeing.
        const auto oldSize = old != nullptr ? (long long) malloc_usable_size (old) : 0;
        auto* p = __libc_realloc (old, size);

        if (p != nullptr || size == 0)
        {
            live.fetch_sub (oldSize);
            added (p);
        }

        return p;
    }

    void* memalign (size_t alignment, size_t size)
    {
        auto* p = __libc_memalign (alignment, size);
        added (p);
        return p;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // Rejects an alignment below pointer size or one that is not a power of two, for example
        // 24, before anything is allocated.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }
}

long long HeapCount::liveBytes() noexcept { return live.load(); }
void HeapCount::resetPeak() noexcept { peak.store (live.load()); }
long long HeapCount::peakBytes() noexcept { return peak.load(); }
