#pragma once
// The program's allocations go through the operator new of allocation_watch.cpp:
// a test may have it refuse large ones, or learn the most memory held at once.
#include <cstddef>

namespace allocwatch {

// Refuses every allocation of at least bytes for its lifetime.
class RefuseLargeAllocations {
public:
    explicit RefuseLargeAllocations(std::size_t bytes);
    ~RefuseLargeAllocations();
};

// The most bytes held at once through operator new during its lifetime, above
// what was held when it began.
class PeakHeld {
public:
    PeakHeld();
    std::size_t Bytes() const;

private:
    std::size_t m_base;
};

} // namespace allocwatch
