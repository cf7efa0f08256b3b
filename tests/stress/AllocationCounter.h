#pragma once

// Counts the heap calls the current thread makes while a counting scope is open.
// The stress test binary replaces the global allocation functions for this.
namespace stress
{
long allocationsCounted();

class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
};
} // namespace stress
