#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance is alive.

    The test binary that links AllocationCounter.cpp replaces the global operator new and
    operator delete, and also malloc and its relatives (the framework's buffers allocate with
    those directly), so every heap allocation is seen. Other threads' allocations are not
    counted. Scopes do not nest.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    /** Allocations on this thread since construction. */
    std::size_t count() const noexcept;

    /** False in sanitizer builds, whose own allocator must not be replaced. */
    static bool isAvailable() noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
