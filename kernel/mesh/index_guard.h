#pragma once
// Index links of the mesh records are plain ints with -1 for "none". An accessor
// handed -1 or an index past the end must never read or write outside its array:
// debug builds stop at the faulty call, release builds hand out a scratch value.
#include <cassert>

namespace gomb {
namespace guard {

// True when 0 <= i < n; asserts otherwise.
inline bool InRange(int i, unsigned n)
{
    const bool ok = i >= 0 && static_cast<unsigned>(i) < n;
    assert(ok && "index out of range");
    return ok;
}

// True when 0 <= i < n, without asserting: for operations whose documented
// result covers an index outside the range.
inline bool Valid(int i, unsigned n) { return i >= 0 && static_cast<unsigned>(i) < n; }

// A default value of T that a guarded accessor returns by reference for a bad index.
// It is reset at each use, so a write through one bad access never shows up in a
// later one.
template <typename T>
T& Scratch()
{
    thread_local T value;
    value = T();
    return value;
}

} // namespace guard
} // namespace gomb
