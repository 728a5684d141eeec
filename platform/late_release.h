#pragma once
// Freeing large things off the thread that lets go of them. Letting go of a
// whole model (hundreds of thousands of vertices, each with its own lists) and
// its undo steps takes tens of milliseconds; the document hands them over here
// and goes on at once. What is handed over is freed in order, one item at a
// time, on the side threads (side_jobs.h); once nothing more waits, the
// memory goes back to the system (memory_return.h).
//
// What is handed over must be free of ties to the caller's thread: destroying
// it may touch nothing that thread still uses (no windows, no GL objects, no
// shared state other than reference counts).
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

class LateRelease {
public:
    virtual ~LateRelease() = default;
};

// Frees item on a side thread, or here when no thread can be had.
void ReleaseLater(std::unique_ptr<LateRelease> item);

// Returns once everything handed over before the call is freed.
void WaitForLateReleases();

// Takes value over (by move) and frees it on a side thread.
template <typename T>
void ReleaseLater(T&& value)
{
    static_assert(!std::is_lvalue_reference<T>::value, "hand the value over with std::move");
    struct Held : LateRelease {
        explicit Held(T&& v) : value(std::move(v)) {}
        T value;
    };
    ReleaseLater(std::unique_ptr<LateRelease>(new Held(std::move(value))));
}

} // namespace platform
