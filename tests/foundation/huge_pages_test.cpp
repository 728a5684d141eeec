#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/mman.h>

#include "foundation/cvector.h"
#include "foundation/fresh_pages.h"
#include "foundation/huge_pages.h"

using gomb::cvector;
using gomb::kHugePage;
using gomb::KeptHugePageBytes;
using gomb::MapHugePages;
using gomb::UnmapHugePages;

namespace {

// Whether the page at p is mapped at all.
bool Mapped(const void* p)
{
    unsigned char state = 0;
    return mincore(const_cast<void*>(p), 4096, &state) == 0 || errno != ENOMEM;
}

// Whether the mapping that holds p is advised for huge pages (the "hg" flag of
// its entry in /proc/self/smaps).
bool AdvisedHuge(const void* p)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + " ").find(" hg ") != std::string::npos;
    }
    ADD_FAILURE() << "no mapping holds " << p;
    return false;
}

// How many of the 4 KB pages of [p, p + bytes) are resident.
size_t ResidentPages(const void* p, size_t bytes)
{
    std::vector<unsigned char> state(bytes / 4096);
    if (mincore(const_cast<void*>(p), bytes, state.data()) != 0)
        return 0;
    size_t resident = 0;
    for (unsigned char s : state)
        resident += s & 1;
    return resident;
}

} // namespace

// A fresh plain mapping has the pages its array will write made at once, before
// anything is written: one call costs far less than a fault for each page. The
// rest of its last 2 MB is left to whatever writes it, as is all of one advised
// for huge pages. (Sizes larger than any other test's arrays, so that no kept
// mapping serves them.)
TEST(HugePages, AFreshPlainMappingMakesAtOnceThePagesItsArrayWrites)
{
    struct Case {
        const char* what;
        gomb::FreshPages kind;
        size_t bytes;
        size_t used;
        size_t resident; // pages
    };
    // Growing sizes: a mapping given back never serves the next case. When
    // huge pages were chosen, a mapping is made whole, in huge pages.
    const gomb::FreshPages plainPages = gomb::FreshPages::Plain, hugePages = gomb::FreshPages::Huge;
    const Case cases[] = {
        {"a byte into the last huge page", plainPages, 41 * kHugePage, 40 * kHugePage + 1, 40 * kHugePage / 4096 + 1},
        {"a few pages of one", plainPages, 42 * kHugePage, 3 * 4096 + 5, 4},
        {"whole", plainPages, 43 * kHugePage, 43 * kHugePage, 43 * kHugePage / 4096},
        {"exactly some pages", plainPages, 45 * kHugePage, 44 * kHugePage + 7 * 4096, 44 * kHugePage / 4096 + 7},
        {"huge pages chosen, a few pages used", hugePages, 48 * kHugePage, 3 * 4096 + 5, 48 * kHugePage / 4096},
    };
    for (const Case& c : cases) {
        char* made = nullptr;
        {
            const gomb::FreshPagesChosen chosen(c.kind);
            const gomb::PlainPagesHere here;
            made = static_cast<char*>(MapHugePages(c.bytes, c.used));
        }
        EXPECT_EQ(ResidentPages(made, c.bytes), c.resident) << c.what;
        EXPECT_EQ(AdvisedHuge(made), c.kind == hugePages) << c.what;
        // One in huge pages is unmapped, not kept: a later test's request for
        // plain pages must not find it.
        if (c.kind == hugePages)
            munmap(made, c.bytes);
        else
            UnmapHugePages(made, c.bytes);
    }
    const size_t bytes = 46 * kHugePage;
    char* huge = static_cast<char*>(MapHugePages(bytes));
    EXPECT_EQ(ResidentPages(huge, bytes), 0u);
    UnmapHugePages(huge, bytes);
}

// Measuring the page kind makes a mapping whatever it finds, and keeps it for
// the next array instead of giving the memory made back to the system; the
// kind in force is not changed by the measuring.
TEST(HugePages, MeasuringThePageKindKeepsTheMemoryItMade)
{
    const size_t kept = KeptHugePageBytes();
    const gomb::FreshPages before = gomb::SetFreshPages(gomb::FreshPages::Plain);
    const gomb::FreshPages kind = gomb::MeasureFreshPages(49 * kHugePage);
    EXPECT_TRUE(kind == gomb::FreshPages::Plain || kind == gomb::FreshPages::HugeWhileCheap);
    EXPECT_EQ(gomb::SetFreshPages(before), gomb::FreshPages::Plain);
    EXPECT_EQ(KeptHugePageBytes(), kept + 49 * kHugePage);
    char* again = static_cast<char*>(MapHugePages(49 * kHugePage));
    EXPECT_EQ(ResidentPages(again, 49 * kHugePage), 49 * kHugePage / 4096);
    munmap(again, 49 * kHugePage);
}

// A large array made on a PlainPagesHere thread holds no more pages than its
// elements fill: the tail of its last 2 MB stays unmade.
TEST(HugePages, APlainLargeArrayHoldsOnlyThePagesOfItsElements)
{
    struct Record {
        char bytes[240];
    };
    const unsigned n = unsigned(47 * kHugePage / sizeof(Record)) - 3000; // about 1.4 MB short of 47 huge pages
    const gomb::PlainPagesHere here;
    const cvector<Record> records(n);
    const size_t filled = (size_t(n) * sizeof(Record) + 4095) / 4096;
    EXPECT_EQ(ResidentPages(records.begin(), 47 * kHugePage), filled);
}

// A thread under PlainPagesHere gets fresh mappings in plain pages; a mapping
// it gave back is advised for huge pages again when taken up elsewhere, and
// fresh ones are advised as before. (An odd size, larger than any other test's
// arrays, so that the same mapping comes back.)
TEST(HugePages, PlainPagesHereLeavesFreshMappingsUnadvised)
{
    const size_t bytes = 39 * kHugePage;
    char* plain = nullptr;
    {
        const gomb::PlainPagesHere here;
        plain = static_cast<char*>(MapHugePages(bytes));
        plain[0] = 1;
        EXPECT_FALSE(AdvisedHuge(plain));
    }
    UnmapHugePages(plain, bytes);
    char* again = static_cast<char*>(MapHugePages(bytes));
    ASSERT_EQ(again, plain);
    EXPECT_TRUE(AdvisedHuge(again));
    EXPECT_EQ(again[0], 1); // the same memory, not a fresh mapping
    char* fresh = static_cast<char*>(MapHugePages(bytes + kHugePage));
    EXPECT_TRUE(AdvisedHuge(fresh));
    UnmapHugePages(fresh, bytes + kHugePage);
    UnmapHugePages(again, bytes);
}

// A mapping given back serves the next request it can hold, cut to that request:
// the same memory comes back, the rest of it is unmapped, and the store forgets it.
// (The sizes are odd ones, larger than any other test's arrays, so that no other
// kept mapping fits better.)
TEST(HugePages, AGivenBackMappingServesTheNextRequestCutToItsSize)
{
    const size_t large = 37 * kHugePage, smaller = 36 * kHugePage;
    char* first = static_cast<char*>(MapHugePages(large));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(first) % kHugePage, 0u);
    first[0] = 1;
    first[large - 1] = 2;
    const size_t keptBefore = KeptHugePageBytes();
    UnmapHugePages(first, large);
    EXPECT_EQ(KeptHugePageBytes(), keptBefore + large);

    char* again = static_cast<char*>(MapHugePages(smaller));
    EXPECT_EQ(again, first);
    EXPECT_EQ(KeptHugePageBytes(), keptBefore);
    EXPECT_TRUE(Mapped(again + smaller - 1));
    EXPECT_FALSE(Mapped(again + smaller));
    again[smaller - 1] = 3; // all of it is there to write
    UnmapHugePages(again, smaller);
    EXPECT_EQ(KeptHugePageBytes(), keptBefore + smaller);
    char* last = static_cast<char*>(MapHugePages(smaller));
    EXPECT_EQ(last, first);
    UnmapHugePages(last, smaller);
}

// More than the store may hold is unmapped at once, never kept.
TEST(HugePages, WhatPassesTheStoresLimitIsUnmapped)
{
    const size_t bytes = gomb::kKeptHugePagesAtMost + kHugePage; // never touched: no memory used
    char* m = static_cast<char*>(MapHugePages(bytes));
    const size_t keptBefore = KeptHugePageBytes();
    UnmapHugePages(m, bytes);
    EXPECT_EQ(KeptHugePageBytes(), keptBefore);
    EXPECT_FALSE(Mapped(m));
}

// A large array made in the memory of one just freed starts from value-initialised
// elements, not from what the freed one held.
TEST(HugePages, AnArrayInReusedMemoryStartsValueInitialised)
{
    const unsigned n = 5u << 20; // 20 MB of ints
    const int* where = nullptr;
    {
        cvector<int> old(n);
        for (unsigned i = 0; i < n; ++i)
            old[int(i)] = 7;
        where = old.begin();
    }
    const cvector<int> fresh(n);
    EXPECT_EQ(fresh.begin(), where);
    for (unsigned i = 0; i < n; i += 1021)
        ASSERT_EQ(fresh[int(i)], 0) << i;
    EXPECT_EQ(fresh[int(n - 1)], 0);
}

#if defined(__SANITIZE_ADDRESS__)
// Kept memory is no one's until handed out again: a use of a freed large array
// is still caught.
TEST(HugePagesDeathTest, AUseOfAFreedLargeArrayIsCaught)
{
    cvector<int> v(3u << 20);
    int* stale = v.begin();
    v.clear();
    EXPECT_DEATH(*stale = 1, "AddressSanitizer");
}
#endif

// While pages are made ahead, the fresh plain mappings of threads under
// PlainPagesHere are taken from the region in order; a request beyond the room
// left, or from another thread, is mapped elsewhere. The side thread makes the
// first megabyte of each 2 MB not taken, no more. At the end the unused rest is
// unmapped and what was taken keeps its bytes. (Sizes beyond any other test's,
// so that no kept mapping serves a request.)
TEST(HugePages, PagesMadeAheadServeThePlainMappingsInOrder)
{
    const size_t region = 110 * kHugePage, first = 50 * kHugePage, beyond = 70 * kHugePage,
                 second = 55 * kHugePage, other = 51 * kHugePage, few = 3 * 4096 + 5;
    const gomb::FreshPagesChosen plainPages(gomb::FreshPages::Plain);
    char* a = nullptr;
    char* c = nullptr;
    {
        gomb::FreshPagesAhead ahead(region + kHugePage / 2); // cut to whole huge pages
        char* b = nullptr;
        char* d = nullptr;
        {
            const gomb::PlainPagesHere here;
            a = static_cast<char*>(MapHugePages(first, few));
            b = static_cast<char*>(MapHugePages(beyond, few));
            c = static_cast<char*>(MapHugePages(second, few));
        }
        d = static_cast<char*>(MapHugePages(other, few));
        const auto inRegion = [a](const char* p) { return p >= a && p < a + region; };
        EXPECT_EQ(c, a + first);
        EXPECT_FALSE(inRegion(b));
        EXPECT_FALSE(inRegion(d));
        EXPECT_TRUE(AdvisedHuge(d));
        a[0] = 1;
        a[first - 1] = 2;
        c[second - 1] = 3;
        ahead.WaitMade();
        char* rest = c + second;
        const size_t restBytes = region - first - second;
        for (size_t at = 0; at < restBytes; at += kHugePage)
            EXPECT_EQ(ResidentPages(rest + at, kHugePage), gomb::kMadeAheadPerHugePage / 4096) << at / kHugePage;
        munmap(b, beyond);
        munmap(d, other);
        EXPECT_TRUE(Mapped(rest + restBytes - 4096));
    }
    EXPECT_FALSE(Mapped(c + second));
    EXPECT_FALSE(Mapped(a + region - 4096));
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[first - 1], 2);
    EXPECT_EQ(c[second - 1], 3);
    munmap(a, first);
    munmap(c, second);
}
