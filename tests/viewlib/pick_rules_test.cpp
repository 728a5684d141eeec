// The end rules of picking over hand-made hit lists.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "viewlib/pick_rules.h"

using namespace panorel;

namespace {

struct Rec {
    uint32_t depth;
    std::vector<uint32_t> names;
};

// A selection buffer as the GL writes it.
std::vector<uint32_t> Buffer(std::initializer_list<Rec> recs)
{
    // Each record is the name count, the minimum depth, the maximum depth and then the names: {5,
    // {1}} becomes 1, 5, 15, 1.
    std::vector<uint32_t> b;
    for (const Rec& r : recs) {
        b.push_back(uint32_t(r.names.size()));
        b.push_back(r.depth);
        b.push_back(r.depth + 10);
        b.insert(b.end(), r.names.begin(), r.names.end());
    }
    return b;
}

// `count` is kept apart from the buffer because the GL reports an overflow as -1 even though
// records were written. In the expected values -1 means no hit and -2 an undecided tie.
struct Case {
    const char* what;
    std::vector<uint32_t> buffer;
    long count;
    int nearest;     // EndPicking()
    int plane;       // EndPicking_Plane()
    int near2, far2; // EndPicking(nearest, farthest)
    std::vector<int> all;
    std::vector<int> onView;
};

std::vector<int> Items(const gomb::cvector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

} // namespace

TEST(PickRules, EndRulesOverHitLists)
{
    // The on-view lists follow a selection sort that swaps the nearest remaining name to the
    // front. For depths 5 5 3 the 3 changes places with the first 5 and gives 12, 11, 10, where a
    // stable sort would give 12, 10, 11. A name pushed after the first sorts by the depth of its
    // record.
    const Case cases[] = {
        {"no hit", {}, 0, -1, -1, -1, -1, {}, {}},
        {"overflow count", Buffer({{5, {1}}}), -1, -1, -1, -1, -1, {}, {}},
        {"lone unnamed object", Buffer({{700, {30000}}}), 1, 30000, 30000, 30000, 30000, {30000},
            {30000}},
        {"equal depths", Buffer({{40, {7}}, {40, {8}}}), 2, -2, 7, 7, 7, {7, 8}, {7, 8}},
        {"nearest later", Buffer({{90, {1}}, {30, {2}}, {60, {3}}}), 3, 2, 2, 2, 1, {1, 2, 3},
            {2, 3, 1}},
        {"tie after a nearer one keeps the earlier", Buffer({{50, {1}}, {20, {2}}, {20, {3}}}), 3,
            2, 2, 2, 1, {1, 2, 3}, {2, 3, 1}},
        {"on-view order 5 5 3", Buffer({{5, {10}}, {5, {11}}, {3, {12}}}), 3, 12, 12, 12, 10,
            {10, 11, 12}, {12, 11, 10}},
        {"pushed names follow the first", Buffer({{9, {4, 77}}, {2, {5}}}), 2, 5, 5, 5, 4,
            {4, 77, 5}, {5, 77, 4}},
        {"nameless record skipped", Buffer({{1, {}}, {8, {6}}}), 2, 6, 6, 6, 6, {6}, {6}},
        {"farthest by minimum depth", Buffer({{10, {1}}, {30, {2}}, {30, {3}}, {20, {4}}}), 4, 1,
            1, 1, 2, {1, 2, 3, 4}, {1, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = ParseHits(c.buffer.data(), c.buffer.size(), c.count);
        // The flag decides what a tie means: two hits at depth 40 give -2 with it and the first
        // name, 7, without it. The tie at 20 behind a hit at 50 gives 2 either way.
        EXPECT_EQ(PickNearest(c.buffer.data(), hits, true), c.nearest);
        EXPECT_EQ(PickNearest(c.buffer.data(), hits, false), c.plane);
        int n = 0, f = 0;
        PickNearestAndFarthest(c.buffer.data(), hits, n, f);
        EXPECT_EQ(n, c.near2);
        EXPECT_EQ(f, c.far2);
        gomb::cvector<int> names;
        names.push_back(999); // the callee empties the list first
        EXPECT_EQ(PickAll(c.buffer.data(), hits, names), !c.all.empty());
        EXPECT_EQ(Items(names), c.all);
        // The list is made dirty again, as the second function must empty it too.
        names.push_back(999);
        EXPECT_EQ(PickAllByDepth(c.buffer.data(), hits, names), !c.onView.empty());
        EXPECT_EQ(Items(names), c.onView);
    }
}

TEST(PickRules, UnsignedDepthsCompareUnsigned)
{
    // Read as signed, 0x80000000 would be the lowest number and name 1 would win; unsigned,
    // 0x7fffffff is nearer.
    auto b = Buffer({{0x80000000u, {1}}, {0x7fffffffu, {2}}});
    auto hits = ParseHits(b.data(), b.size(), 2);
    EXPECT_EQ(PickNearest(b.data(), hits, true), 2);
}

TEST(PickRules, RecordsRunningPastTheBufferAreNoHit)
{
    // Counts held by the buffer itself must never lead outside it.
    std::vector<uint32_t> b = Buffer({{5, {1}}, {3, {2}}});
    EXPECT_EQ(ParseHits(b.data(), b.size(), 2).size(), 2u);
    // Two records fill the 8 words, so a third would start past the end. The whole list is
    // dropped, not only the bad record.
    EXPECT_TRUE(ParseHits(b.data(), b.size(), 3).empty()) << "more records than written";
    // Adding the 3 header words to this count in 32 bits wraps to 2, which would seem to fit in 4
    // words; the check has to hold without that wrap.
    std::vector<uint32_t> huge = {0xffffffffu, 1, 2, 3};
    EXPECT_TRUE(ParseHits(huge.data(), huge.size(), 1).empty()) << "name count past the end";
    std::vector<uint32_t> header = {1, 2};
    EXPECT_TRUE(ParseHits(header.data(), header.size(), 1).empty()) << "cut header";
    std::vector<uint32_t> exact = {2, 4, 5, 8, 9};
    auto hits = ParseHits(exact.data(), exact.size(), 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].nameCount, 2u);
    // A full buffer of the view's size whose last record ends exactly at the end.
    std::vector<uint32_t> full(kSelectBufferSize, 0);
    // Three header words plus this many names fill the buffer exactly; one name more, below, runs
    // a single word past it.
    full[0] = uint32_t(kSelectBufferSize - 3);
    EXPECT_EQ(ParseHits(full.data(), full.size(), 1).size(), 1u);
    full[0] += 1;
    EXPECT_TRUE(ParseHits(full.data(), full.size(), 1).empty());
}
