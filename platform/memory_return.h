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

// Keeps freed memory at the top of a heap for the next requests, up to
// kKeptHeapTopBytes, instead of handing it back to the system at every free
// that leaves more than the C library's 128 KB there; blocks of
// kOwnMappingBytes and more get mappings of their own. Call once, first thing
// in main. Returns whether the allocator took the settings (the sanitizers'
// allocators ignore them).
//
// Why: Mesa's software renderer (llvmpipe) allocates a few hundred MB of small
// buffers while it draws a frame of fifty parts and frees them when the frame
// ends. By default the heap's top then goes back to the system, and the next
// frame faults in 40 to 85 thousand fresh pages again, each one zeroed by the
// kernel. 128 MB at the top covers a frame (with 32 MB up to 10 thousand pages
// a frame were still fresh). Fixing the trim threshold also stops the C library
// from raising its mmap threshold as large blocks are freed: every block above
// 128 KB would be mapped fresh each time, and an open of fifty parts would
// write 571 MB of fresh memory instead of 350. With blocks below 1 MB kept in
// the heap it writes 470; a 4 MB threshold wrote 297 but left side threads'
// heaps holding 100 to 150 MB after the project closed.
//
// Measured (release build, fifty parts; the default and these settings
// alternated, three rounds on a machine shared with other work; ranges):
//                                          default          these settings
//   a frame's fresh pages                  39 k - 85 k      0 - 1.1 k
//   a frame, ms                            424 - 534        347 - 384
//   an outline of 6400 points inflated, ms 348 - 441        347 - 407
//   merging, ns a vertex                   607 - 633        572 - 644
//   save, ms                               497 - 554        401 - 449
//   open, warm, ms                         259 - 317        234 - 276
//   open in a fresh process, ms            272 - 307        278 - 314
//     its fresh memory, MB                 355 - 364        473 - 475
//   resident after closing, and after idling, MB above a fresh start
//                                          101 - 118        48 - 65
// The frames of the view's drags stayed within their noise.
//
// What it costs: up to 128 MB of the main heap's top stays resident between
// frames. GiveBackFreedMemory ignores the threshold and hands that back after
// a project closes and when the input is quiet. A side thread's heap (64 MB at
// most) keeps its free top for that thread's next requests: the give-back does
// not shrink those.
constexpr int kKeptHeapTopBytes = 128 << 20;
constexpr int kOwnMappingBytes = 1 << 20;
bool KeepHeapTopBetweenFrames();

// Watches the application's input: once it has been quiet for idleMs after
// some input (whose work may have freed memory), calls giveBack, once for
// each such stretch. Call once, after the application object is made, on its
// thread.
void InstallIdleMemoryReturn(int idleMs = kIdleGiveBackMs,
    std::function<void()> giveBack = GiveBackLater);

} // namespace platform
