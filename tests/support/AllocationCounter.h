#pragma once

#include <cstddef>

// Counts heap allocations made through operator new in this test program (the replacement
// operators live in AllocationCounter.cpp, linked into programs that use this).
namespace AllocationCounter {
std::size_t Count();
}

// Allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCounter::Count()) {}
    std::size_t Allocations() const { return AllocationCounter::Count() - _start; }

private:
    std::size_t _start;
};
