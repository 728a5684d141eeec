#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/scratch_arena.h"

using gomb::ScratchArena;
using gomb::ScratchVector;

namespace {

// Aligned beyond what a block's start is: its place in a block is aligned by address.
struct alignas(4096) Wide {
    double v[4];
};

bool Overlap(const void* a, size_t an, const void* b, size_t bn)
{
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y + bn && y < x + an;
}

} // namespace

// Arrays of several types side by side in one arena, one of them grown past
// the first block: each keeps its own values, aligned for its type, and none
// overlaps another.
TEST(ScratchArena, ArraysKeepTheirValuesAndAlignment)
{
    ScratchArena arena(1000);
    ScratchVector<char> flags(1001, 1, arena);
    ScratchVector<Wide> wide(arena);
    wide.resize(3);
    ScratchVector<int> grown(arena);
    for (int i = 0; i < 3000000; ++i) // 12 MB: beyond the first block
        grown.push_back(i);
    ScratchVector<double> last(5, 2.5, arena);

    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.data()) % alignof(Wide), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(last.data()) % alignof(double), 0u);
    for (int i = 0; i < 3000000; i += 999)
        ASSERT_EQ(grown[size_t(i)], i);
    for (char c : flags)
        ASSERT_EQ(c, 1);
    for (double d : last)
        EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(Overlap(flags.data(), flags.size(), wide.data(), wide.size() * sizeof(Wide)));
    EXPECT_FALSE(Overlap(grown.data(), grown.size() * sizeof(int), last.data(), last.size() * sizeof(double)));
    EXPECT_FALSE(Overlap(flags.data(), flags.size(), last.data(), last.size() * sizeof(double)));
    EXPECT_GE(arena.Held(), 12u << 20);
}

// The latest allocation, released, is handed out again: a vector grown last
// in the arena regrows in place instead of taking fresh memory. An earlier
// one keeps its bytes.
TEST(ScratchArena, TheLatestReleaseIsReused)
{
    ScratchArena arena(4u << 20);
    ScratchVector<int> first(100, 7, arena);
    const size_t held = arena.Held();
    EXPECT_GE(held, 4u << 20);
    const int* scratchAt;
    {
        ScratchVector<int> scratch(1000, 0, arena);
        scratchAt = scratch.data();
    }
    ScratchVector<int> next(1000, 3, arena);
    EXPECT_EQ(next.data(), scratchAt);
    for (int x : first)
        ASSERT_EQ(x, 7);
    EXPECT_EQ(arena.Held(), held);
}

#if defined(__SANITIZE_ADDRESS__)
// A write just past an array, into bytes no array holds yet, is an overrun.
TEST(ScratchArenaDeathTest, AWritePastAnArrayIsCaught)
{
    ScratchArena arena;
    ScratchVector<int> v(10, 0, arena);
    int* past = v.data() + v.size();
    EXPECT_DEATH(*past = 1, "AddressSanitizer");
}
#endif
