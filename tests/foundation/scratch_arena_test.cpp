#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/scratch_arena.h"

using gomb::ScratchArena;
using gomb::ScratchVector;

namespace {

struct alignas(32) Wide {
    double v[4];
};

bool Overlap(const void* a, size_t an, const void* b, size_t bn)
{
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y + bn && y < x + an;
}

} // namespace

// Arrays of several types side by side in one arena, one of them grown past
// the first mapping: each keeps its own values, aligned for its type, and none
// overlaps another.
TEST(ScratchArena, ArraysKeepTheirValuesAndAlignment)
{
    ScratchArena arena(1000);
    ScratchVector<char> flags(1001, 1, arena);
    ScratchVector<Wide> wide(arena);
    wide.resize(3);
    ScratchVector<int> grown(arena);
    for (int i = 0; i < 3000000; ++i) // 12 MB: beyond the first 2 MB mapping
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
    EXPECT_GE(arena.Mapped(), 12u << 20);
}

// The latest allocation, released, is handed out again: a vector grown last
// in the arena regrows in place instead of taking fresh memory. An earlier
// one keeps its bytes.
TEST(ScratchArena, TheLatestReleaseIsReused)
{
    ScratchArena arena(4u << 20);
    ScratchVector<int> first(100, 7, arena);
    // The arena may have taken a larger mapping an earlier one handed on.
    const size_t mapped = arena.Mapped();
    EXPECT_GE(mapped, 4u << 20);
    const int* scratchAt;
    {
        ScratchVector<int> scratch(1000, 0, arena);
        scratchAt = scratch.data();
    }
    ScratchVector<int> next(1000, 3, arena);
    EXPECT_EQ(next.data(), scratchAt);
    for (int x : first)
        ASSERT_EQ(x, 7);
    EXPECT_EQ(arena.Mapped(), mapped);
}

// An arena hands its mapping on to the next one of the same thread that fits
// in it, which finds its arrays there; one that needs more maps afresh and,
// being the larger, is handed on in turn. The sizes are above those of the
// other tests, whose arenas may have handed on a mapping before.
TEST(ScratchArena, TheNextArenaOfTheThreadTakesTheMapping)
{
    const void* firstAt;
    {
        ScratchArena arena(24u << 20);
        firstAt = arena.Take<int>(1000);
    }
    {
        ScratchArena smaller(1u << 20);
        int* again = smaller.Take<int>(1000);
        EXPECT_EQ(again, firstAt);
        EXPECT_EQ(smaller.Mapped(), 24u << 20);
        for (int i = 0; i < 1000; ++i)
            again[i] = i;
        EXPECT_EQ(again[999], 999);
    }
    const void* largerAt;
    {
        ScratchArena larger(48u << 20);
        largerAt = larger.Take<int>(10);
        EXPECT_NE(largerAt, firstAt);
        EXPECT_EQ(larger.Mapped(), 48u << 20);
    }
    ScratchArena next(2u << 20);
    EXPECT_EQ(next.Take<int>(10), largerAt);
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
