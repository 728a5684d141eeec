/*
 * Takes the arena's blocks from aligned operator new, poisoned until bytes are handed out, and
 * returns them unpoisoned with the same alignment.
 */
#include "foundation/scratch_arena.h"

#include <new>

namespace gomb {

ScratchArena::Block ScratchArena::NewBlock(size_t size, size_t align)
{
    char* base = static_cast<char*>(::operator new(size, std::align_val_t(align)));
    Poison(base, size);
    return Block{base, size, align};
}

void ScratchArena::FreeBlock(const Block& b)
{
    Unpoison(b.base, b.size);
    ::operator delete(b.base, std::align_val_t(b.align));
}

} // namespace gomb
