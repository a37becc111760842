/*
 * Counts heap allocations per thread for the real-time tests. Each thread has a counting flag and
 * a count. An AllocationCounter turns the flag on while it lives, and count() reads the number
 * gathered since it was built. When counting is compiled in, malloc and its relatives are replaced
 * by versions that note the call and then hand it to glibc. The C++ new and delete operators go
 * through those replacements, so each allocation is counted exactly once, however it was asked
 * for.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 // GCC marks sanitizer builds with these macros, and Clang reports them through __has_feature.
 // Either way counting is switched off, and the replacements below are left out entirely.
 #define CALVETRA_COUNT_ALLOCATIONS 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define CALVETRA_COUNT_ALLOCATIONS 0
 #endif
#endif

#ifndef CALVETRA_COUNT_ALLOCATIONS
 // No sanitizer was detected, so counting is on.
 #define CALVETRA_COUNT_ALLOCATIONS 1
#endif

namespace
{
    // Plain thread-locals with constant initialisation: touching them never allocates.
    thread_local bool counting = false;
    // This count is zeroed only by the constructor. It keeps growing until the next
    // AllocationCounter on the same thread resets it.
    thread_local std::size_t allocations = 0;

    // Every replacement calls this. It costs a flag test when no counter is alive on this thread.
    inline void note() noexcept
    {
        if (counting)
            ++allocations;
    }
}

// The count is zeroed before counting starts. An inner counter therefore wipes an outer one's
// count, and its destructor stops counting for the outer one too, which is why scopes cannot nest.
AllocationCounter::AllocationCounter() noexcept       { allocations = 0; counting = true; }
AllocationCounter::~AllocationCounter() noexcept      { counting = false; }
std::size_t AllocationCounter::count() const noexcept { return allocations; }
// This is fixed at compile time, so tests can skip before they build a counter.
bool AllocationCounter::isAvailable() noexcept        { return CALVETRA_COUNT_ALLOCATIONS != 0; }

#if CALVETRA_COUNT_ALLOCATIONS

// glibc's own entry points, so the replacements below can hand the work on.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void  __libc_free (void*);

    // Each replacement notes one allocation and then forwards unchanged, so callers see glibc's
    // results and errors.
    void* malloc (std::size_t size) noexcept                 { note(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) noexcept  { note(); return __libc_calloc (n, size); }
    // Every call to realloc counts once, whether it grows, shrinks or is given a null pointer.
    void* realloc (void* p, std::size_t size) noexcept       { note(); return __libc_realloc (p, size); }
    void* memalign (std::size_t a, std::size_t size) noexcept { note(); return __libc_memalign (a, size); }
    // This is served by glibc's memalign, so the block comes from the same allocator that free
    // releases.
    void* aligned_alloc (std::size_t a, std::size_t size) noexcept { note(); return __libc_memalign (a, size); }
    // Frees are not counted. The counter measures allocations only.
    void  free (void* p) noexcept                            { __libc_free (p); }

    // The result is reported through the return value: ENOMEM on failure, with *out left
    // untouched.
    int posix_memalign (void** out, std::size_t a, std::size_t size) noexcept
    {
        note();
        auto* p = __libc_memalign (a, size);

        if (p == nullptr)
            return ENOMEM;

        *out = p;
        return 0;
    }
}

namespace
{
    // Counted once, in malloc, whichever way the allocation arrives.
    void* allocate (std::size_t size)
    {
        // std::malloc reaches the replacement above, where the count is taken. A zero size becomes
        // 1 so that new still returns a distinct non-null pointer.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        // ::memalign is the replacement above, so aligned new is counted there and nowhere else.
        if (auto* p = ::memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
// The nothrow forms return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAligned (size, a); }

// Every new variant here got its memory from malloc or memalign, so each delete form hands it to
// free and ignores the size and alignment.
void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#endif
