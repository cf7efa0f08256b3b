#pragma once

// Counts the heap calls the current thread makes while a counting scope is open.
// A test binary that links this replaces the global allocation functions with counting
// ones; they cover the whole process, a hosted plug-in module included.
namespace testsupport
{
struct HeapCalls
{
    long allocations = 0;
    long releases = 0;

    long total() const { return allocations + releases; }
};

// Calls counted so far on this thread, over all counting scopes.
HeapCalls heapCallsCounted();

class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
};
} // namespace testsupport
