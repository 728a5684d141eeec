#include <gtest/gtest.h>

#include <memory>

#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/line_set_fixtures.h"

using namespace setfix;

// The running id: a fresh set hands out 1, then 2; a copy goes on from the same
// value, independently; emptying the lines keeps the ids and the broken pieces.
TEST(LineSet, IdsCopiesAndClear)
{
    CLineSegment set;
    EXPECT_EQ(set.GetCLineSize(), 0);
    EXPECT_EQ(set.GetMaxId(), 0);
    EXPECT_EQ(set.GetNewId(), 1);
    EXPECT_EQ(set.GetNewId(), 2);
    set.AddCLine(InFace(0, P(0.6, 0.1), P(0.9, 0.5), 40));
    C3DLine loose = InFace(3, P(1.2, 0.1), P(1.3, 0.5), 41);
    set.AddCLine(loose);
    set.AddCLine(InFace(5, P(2.2, 0.1), P(2.3, 0.5), 40));
    TMeshBase m = Grid();
    set.BreakIntersectedCLinesApart(&m);

    CLineSegment copy = set;
    EXPECT_EQ(copy.GetNewId(), 3);
    EXPECT_EQ(set.GetNewId(), 3);
    copy.GetCLine(0).cpt[0] = P(9, 9);
    EXPECT_EQ(set.GetCLine(0).cpt[0].x, 0.6);

    // Look-up by id finds the first of two lines with one id.
    ASSERT_NE(set.GetCLineById(40), nullptr);
    EXPECT_EQ(set.GetCLineById(40)->cf[0], 0);
    EXPECT_EQ(set.GetCLineIdxById(40), 0);
    EXPECT_EQ(set.GetCLineIdxById(41), 1);
    EXPECT_EQ(set.GetCLineById(42), nullptr);
    EXPECT_EQ(set.GetCLineIdxById(42), -1);
    EXPECT_TRUE(set.IsCLineExist(41));
    EXPECT_FALSE(set.IsCLineExist(-1));
    EXPECT_TRUE(set.IsLayerHasCLines(3));
    EXPECT_FALSE(set.IsLayerHasCLines(4));

    set.Clear();
    EXPECT_EQ(set.GetCLineSize(), 0);
    cvector<C3DLine> split;
    set.GetSplitCLine(split);
    EXPECT_EQ(split.size(), 3u);
    EXPECT_EQ(set.GetNewId(), 4);
    EXPECT_EQ(copy.GetCLineSize(), 3);

    // A line out of range stops a debug build.
    EXPECT_DEBUG_DEATH(set.GetCLine(0), "index out of range");
    const CLineSegment& constant = copy;
    EXPECT_DEBUG_DEATH(constant.GetCLine(3), "index out of range");
}

// Iterators visit the lines present when they were made, in order; the const one
// hands out read-only lines.
TEST(LineSet, Iterators)
{
    CLineSegment set;
    for (int id : {5, 6, 7})
        set.AddCLine(InFace(id, P(0, 0), P(1, 0), id));
    std::unique_ptr<gomb::WIterator<C3DLine>> it(set.CreateIterator());
    set.AddCLine(InFace(8, P(0, 0), P(1, 0), 8)); // not visited
    std::vector<int> seen;
    for (it->First(); !it->IsDone(); it->Next()) {
        EXPECT_EQ(it->CurrentItem().id, 5 + it->CurrentIndex());
        seen.push_back(it->CurrentIndex());
        it->CurrentItem().layerid = 9;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    it->Next();
    EXPECT_EQ(it->CurrentIndex(), 3);
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(set.GetCLine(2).layerid, 9);
    EXPECT_EQ(set.GetCLine(3).layerid, 3);

    const CLineSegment& constant = set;
    std::unique_ptr<gomb::WIterator<const C3DLine>> c(constant.CreateConstIterator());
    int count = 0;
    for (c->First(); !c->IsDone(); c->Next())
        ++count;
    EXPECT_EQ(count, 4);
}

// The link tables: who is linked at which end, which end of the other line lies
// nearer, the snapping of linked ends, and the tables following a removed line.
TEST(LineSet, LinksAndSnapping)
{
    CLineSegment set;
    set.AddCLine(InFace(0, P(0, 0), P(10, 0), 1));
    set.AddCLine(InFace(0, P(10.00005, 0), P(10, 5), 2));  // starts 0.00005 from line 0's end
    set.AddCLine(InFace(0, P(3, 3), P(10.001, 0), 3));     // ends 0.001 from it
    set.AddCLine(InFace(0, P(10, 0), P(20, 0), 4));        // starts right on it
    for (int other : {1, 2, 3})
        set.AddLinkedCLine(1, 0, other);
    set.AddLinkedCLine(0, 1, 0);

    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(1, 0), 3);
    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(0, 0), 0);
    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(1, 9), 0);
    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(2, 0), 0);
    EXPECT_EQ(set.GetOneCLineLinkedCLineIdx(1, 0, 1), 2);
    EXPECT_EQ(set.GetOneCLineLinkedCLineIdx(1, 0, 3), -1);

    int nearer = 7;
    EXPECT_EQ(set.OneCLineLinkedAnotherCLineDirection(0, 2, nearer), 1);
    EXPECT_EQ(nearer, 1); // line 2 ends near line 0's end
    EXPECT_EQ(set.OneCLineLinkedAnotherCLineDirection(0, 1, nearer), 1);
    EXPECT_EQ(nearer, 0);
    EXPECT_EQ(set.OneCLineLinkedAnotherCLineDirection(1, 3, nearer), -1);
    EXPECT_EQ(nearer, -1);

    set.RefineLinks();
    EXPECT_EQ(set.GetCLine(1).cpt[0].x, 10.0); // snapped
    EXPECT_EQ(set.GetCLine(2).cpt[1].x, 10.001); // too far
    EXPECT_EQ(set.GetCLine(3).cpt[0].x, 10.0);
    EXPECT_EQ(set.GetCLine(0).cpt[1].x, 10.0);

    // Removing line 1 drops its entry and the links to it; later indices move down.
    set.DeleteCLine(1);
    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(1, 0), 2);
    EXPECT_EQ(set.GetOneCLineLinkedCLineIdx(1, 0, 0), 1);
    EXPECT_EQ(set.GetOneCLineLinkedCLineIdx(1, 0, 1), 2);
    EXPECT_EQ(set.GetOneCLineLinkedCLinesCount(0, 1), 0);
    EXPECT_EQ(set.OneCLineLinkedAnotherCLineDirection(0, 1, nearer), 1);
    EXPECT_EQ(set.GetCLine(1).id, 3);
}
