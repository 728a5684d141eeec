#pragma once
// Memory in mappings of its own, on a 2 MB boundary and advised for transparent
// huge pages. On this kind of virtual machine the first touch of a 4 KB page
// costs tens of microseconds; a 2 MB page costs one fault and the clearing of
// its memory, some forty times less for the same bytes. Used by cvector for
// large arrays and by ScratchArena for working arrays.
//
// A mapping given back is kept for the next request it can serve (up to
// kKeptHugePagesAtMost in all) instead of being unmapped: opening a project
// frees the old model's arrays and then asks for as many again, and memory
// already touched costs neither the faults nor the clearing of fresh pages,
// which were a quarter of an open (a first touch here costs some 2.4 ms a MB,
// a touch of kept memory 0.06). Kept memory stays the program's, as the heap's
// own freed memory does; marking it free to the kernel (MADV_FREE) cost more
// on giving it back than unmapping. Memory handed out is not cleared: it holds
// whatever it held before.
#include <cstddef>
#include <cstdint>

namespace gomb {

constexpr size_t kHugePage = size_t(2) << 20;
// At most this much given-back memory is kept for reuse; as much as the heap
// keeps of its own freed memory (platform/heap_tuning.cpp).
constexpr size_t kKeptHugePagesAtMost = size_t(1) << 30;

// bytes rounded up to whole huge pages.
inline size_t HugePageBytes(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// bytes (a multiple of kHugePage) on a 2 MB boundary: the smallest kept mapping
// that holds them (its tail beyond bytes is unmapped), else a fresh one. used is
// what the caller is about to write, from the start: a fresh mapping on a
// PlainPagesHere thread makes those pages at once and leaves the rest of the
// last 2 MB to whatever writes it later. Throws std::bad_alloc when there is no
// memory.
void* MapHugePages(size_t bytes, size_t used);
inline void* MapHugePages(size_t bytes) { return MapHugePages(bytes, bytes); }

// Gives back memory MapHugePages(bytes) handed out: kept for reuse while there
// is room, else unmapped.
void UnmapHugePages(void* memory, size_t bytes);

// The bytes kept for reuse now.
size_t KeptHugePageBytes();

// While one lives on a thread, the fresh mappings that thread asks for are not
// advised for huge pages: for arrays written once and then kept, such as a
// model's meshes as a project is opened. On these machines the first touch of a
// fresh 2 MB page often costs far more than that of the same bytes in 4 KB
// pages (the host backs it at that moment: 1 to 4 ms a MB against about 0.5),
// and an array holds whole 2 MB pages, cleared on the first touch, where 4 KB
// pages clear only what is written. Huge pages pay off where memory is touched
// again and again; a mapping such a thread takes from those kept is left as it
// is, and one taken elsewhere is advised again.
class PlainPagesHere {
public:
    PlainPagesHere();
    ~PlainPagesHere();
    PlainPagesHere(const PlainPagesHere&) = delete;
    PlainPagesHere& operator=(const PlainPagesHere&) = delete;

private:
    bool m_before;
};

} // namespace gomb
