// Global allocation functions that count the calls of a thread inside a counting scope.
// They cover the whole process, the hosted plug-in module included.
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Kept per thread, so allocations on other threads are never counted, even while this thread has a
// scope open.
thread_local bool counting = false;
// Nothing shown ever resets these totals, so each new scope adds to what earlier scopes on the
// thread counted.
thread_local testsupport::HeapCalls counted;

void* allocate(std::size_t size)
{
    if (counting)
        ++counted.allocations;
    // malloc(0) may return null, which would read as failure, so a zero-byte request asks for one
    // byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++counted.allocations;
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment: for example, 40 bytes at
    // alignment 32 become (40 + 31) / 32 * 32 = 64.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}

// Counts only non-null pointers, since deleting null frees nothing. Memory from both allocation
// paths goes back through free.
void release(void* p) noexcept
{
    if (counting && p != nullptr)
        ++counted.releases;
    std::free(p);
}
} // namespace

namespace testsupport
{
HeapCalls heapCallsCounted()
{
    return counted;
}

CountAllocations::CountAllocations()
{
    counting = true;
}

// Counting is a flag, not a depth: closing an inner scope also stops counting for an enclosing
// one.
CountAllocations::~CountAllocations()
{
    counting = false;
}
} // namespace testsupport

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
// Reuses the throwing path and turns its bad_alloc into null. The allocation has already been
// counted even when it fails.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
// The sized forms are declared by <new> only where sized deallocation is on by default.
#ifndef __cpp_sized_deallocation
void operator delete(void* p, std::size_t) noexcept;
void operator delete[](void* p, std::size_t) noexcept;
void operator delete(void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept;
#endif

// Every delete form, sized and aligned ones included, ignores size and alignment and ends in the
// same release.
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
