#pragma once
// The program's heap: how the C library's allocator keeps and hands back the
// memory the program frees between its own give-backs (memory_return.h).
//
// One heap for every thread, no mapping of its own for any block, and up to
// kKeptHeapTopBytes of free memory at the heap's top kept for the next
// requests. Call once, first thing in main, before a thread is started.
// Returns whether the allocator took the settings (the sanitizers' allocators
// ignore them).
//
// Why: on the machines the program runs on, a page of memory touched for the
// first time costs as much as hundreds of ordinary writes (the system clears it
// first). Every operation on a part (an inflation, a merge, a union) makes
// arrays of a few to a few hundred MB and drops them at its end, and Mesa's
// software renderer does the same with a few hundred MB of buffers in every
// frame. By default the C library gives a block above its mmap threshold
// (128 KB, raised by frees to 32 MB at most) a mapping of its own, unmapped
// when freed, and trims a heap's top past twice that threshold: the next
// operation or frame takes the same memory fresh from the system again (an
// inflation of 1600 points 5 thousand fresh pages each time, a union of two
// 65 k-face spheres 12 thousand, a frame of fifty parts 40-85 thousand). Kept in
// the heap, the freed blocks serve the next one as they are. The top is kept
// up to 1 GB so that the merge of two meshes of 500 k vertices (about 700 MB)
// finds its memory again too; with 128 MB it took 139 thousand fresh pages a
// merge, 1.7 times a copy of the same meshes.
//
// One heap, because the top of a side thread's heap stays with that heap
// (64 MB at most each): the give-back hands back the free chunks inside every
// heap but shrinks only the main heap's top, and the open's decoding threads
// left 66 MB that way. Threads keep their own caches of small blocks (the C
// library's per-thread cache), so they seldom wait for the heap's lock; the
// open's speed was the same within its noise.
//
// What it costs: what an operation freed stays the program's until the input
// has been quiet for a while or a project is closed (memory_return.h), which
// hands every free page back. The union, the merge and the inflation keep
// nothing of their own between operations.
//
// Measured (release build, the benchmarks on two cores, the settings
// alternated; the machine shared with other work, load 8 to 25; ranges over
// two to four rounds; "pages" are the fresh pages of one operation):
//                             before: top 128 MB,  C library's    this
//                             own mapping >= 1 MB  defaults       policy
//   merge, ns a vertex at 40 k 4 700 - 6 500       180 - 200      160 - 180
//     500 k a sheet, vs copy  0.8 - 1.06           0.9 - 1.3      1.07 - 1.09
//     pages at 40 k / 500 k   13 k / 168 k         0.1 k / 168 k  0 / 0
//   inflation per face vs Triangle
//     100 points              2.5 - 3.0            2.1 - 3.0      3.0 - 3.3
//     400                     3.7 - 5.0            5.4 - 8.7      1.7 - 1.8
//     1600                    5.3 - 7.9            4.9 - 8.6      1.7 - 1.8
//     6400                    3.5 - 4.8            1.4 - 2.2      2.2 - 2.4
//     pages at 1600 / 6400    4.3 k / 27 k         5.2 k / 20 k   0 / 0
//   extrusion vs its triangulation, 6400 points
//                             2.8 - 3.0            0.8 - 1.0      1.0
//   union vs CGAL's           1.5 - 2.9            2.2 - 3.2      0.83 - 1.05
//     pages                   16.6 k - 18.3 k      10.6 k - 12.7 k 187
//   decimation vs meshoptimizer
//     torus                   5.6 - 6.1            2.7 - 3.1      2.9
//     icosphere               4.6 - 6.6            3.0 - 3.4      3.1 - 3.2
//     box of quads            22 - 29              4.7 - 5.4      5.1 - 5.3
//   save vs one-thread bzip2  0.14                 0.13 - 0.25    0.10 - 0.20
//   open warm vs the parallel decoding
//                             1.2 - 1.9            1.7 - 1.9      1.6 - 2.2
//   a frame of fifty parts, pages 0                2.6 k - 46 k   0
//   resident after closing fifty parts, and after idling, MB above a fresh start
//                             10 - 11              11 - 40        4
// Without the single heap (the rest as here) the resident memory after closing
// was 66 MB above a fresh start; with a 128 MB top, the merge of 500 k vertices
// a sheet took 139 thousand fresh pages (above); mapping blocks of 32 MB and
// more on their own took 40 thousand at 180 k vertices a sheet and 12 thousand
// for the union.

namespace platform {

constexpr int kKeptHeapTopBytes = 1 << 30;

bool SetProgramHeap();

} // namespace platform
