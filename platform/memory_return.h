#pragma once
// Freed memory given back to the system.
//
// The C library's allocator keeps most of what a program frees for its next
// requests: free chunks inside its heaps stay the program's until something
// asks for them. After a project is closed that is the whole model's memory
// (hundreds of megabytes for a large project), which a user's other programs
// would then lack. The program therefore gives it back at the moments large
// frees end: when the frees handed to the release thread are done (a project
// closed or replaced, undo steps dropped) and when it has been idle a while.
#include <functional>

namespace platform {

// Hands the free memory of every heap back to the system (the pages inside
// free chunks; the chunks stay for reuse, refilled by a fault when used).
// Safe on any thread; takes each heap's lock in turn, for a few milliseconds
// in a large heap.
void GiveBackFreedMemory();

// Has the release thread (late_release.h) give freed memory back once what it
// was handed before is freed: a trim of a large heap walks every chunk, tens
// of milliseconds that the window's thread should not wait.
void GiveBackLater();

// After this many milliseconds without user input the program gives back
// what it freed since the last time (InstallIdleMemoryReturn).
constexpr int kIdleGiveBackMs = 5000;

// Watches the application's input: once it has been quiet for idleMs after
// some input (whose work may have freed memory), calls giveBack, once for
// each such stretch. Call once, after the application object is made, on its
// thread.
void InstallIdleMemoryReturn(int idleMs = kIdleGiveBackMs,
    std::function<void()> giveBack = GiveBackLater);

} // namespace platform
