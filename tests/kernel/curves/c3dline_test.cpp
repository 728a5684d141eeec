/*
 * Checks the line as a data record: its defaults, type queries, list editing, clearing and
 * copying. Most of the work rests on one filled line that puts a recognisable value in nearly
 * every field, so a test can tell which fields an operation emptied and which it left. The
 * geometry is not meant to be consistent, and no mesh is involved. The piece record held in a
 * line's subclines has its own clearing rule, tested last.
 */
#include <gtest/gtest.h>

#include "kernel/curves/c3dline.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;

namespace {

C3DLine Filled()
{
    C3DLine l;
    l.Setcpt(Pnt3(1, 2, 3), 0);
    l.Setcpt(Pnt3(4, 5, 6), 1);
    l.Setcf(7, 0);
    l.Setcf(9, 1);
    // Edges become 10, 11, 12 and the points (0,0,0), (1,1,1), (2,2,2), so after a deletion the
    // value at an index shows which entry moved there.
    for (int i = 0; i < 3; ++i) {
        l.Setedges(10 + i);
        l.Setipt(Pnt3(i, i, i));
    }
    l.Setifs(8);
    l.Setifs(11);
    l.Setinterp(Pnt3(0.5, 0.5, 0.5));
    l.Setinterclineid(4);
    l.Setinterpinfid(8);
    l.AddBaryCenterCoor(Pnt3(1, 0, 0));
    l.heights.push_back(2.5f);
    l.SetId(3);
    l.SetLayerId(2);
    l.SetType(5);
    l.SetMode(1);
    l.SetFatherId(6);
    l.SetSymLine(true);
    l.SetNorm(Pnt3(0, 0, 1));
    // The fields with one slot per end are filled at different ends, 0 for the ids and 1 for the
    // ratios, so clearing or copying has to reach both slots.
    l.cptonline[0] = true;
    l.cptonlineid[0].push_back(12);
    l.cptonlineratio[1].push_back(0.25);
    // This record and the piece below hold lists of their own, which lets the copy test look one
    // level deeper than the line's direct members.
    gomb::_IntersectInform info;
    info.ids.push_back(4);
    l.interinform.push_back(info);
    _SubClineInfo piece;
    piece.edges.push_back(10);
    l.subclines.push_back(piece);
    cvector<gomb::_LineSegment> segs(1);
    l.AttachSegment(segs);
    return l;
}

} // namespace

TEST(C3DLine, NewLine)
{
    const C3DLine l;
    EXPECT_EQ(l.GetType(), -1);
    EXPECT_EQ(l.GetLayerId(), -1);
    EXPECT_EQ(l.GetId(), -1);
    EXPECT_EQ(l.GetFatherId(), -1);
    EXPECT_EQ(l.GetMode(), 0);
    EXPECT_EQ(l.Getcf(0), -1);
    EXPECT_EQ(l.Getcf(1), -1);
    EXPECT_EQ(l.Getcpt(1).Magnitude(), 0.0);
    EXPECT_EQ(l.GetiptCount(), 0);
    EXPECT_EQ(l.subclinetag, -1);
    EXPECT_FALSE(l.IsCuttingLine() || l.IsBoundary() || l.IsSuper() || l.IsFitSpline() || l.IsCentralLine() ||
                 l.IsBaseFeatureLine());
    // An unset layer of -1 counts as a feature or boundary layer; layer 0, tested further down,
    // does not.
    EXPECT_TRUE(l.IsFeatureOrBoundaryLayer());
    EXPECT_FALSE(l.IsMeasureLine());
    EXPECT_FALSE(l.IsSymLine());
}

TEST(C3DLine, KindTests)
{
    // Types 1 and 4 answer no to all six questions, and type 6 answers yes to two, central and
    // base, so the queries do not form an exclusive set.
    struct Case {
        int type;
        bool cutting, boundary, super, fit, central, base;
    } cases[] = {
        {0, true, false, false, false, false, false}, {1, false, false, false, false, false, false},
        {2, false, true, false, false, false, false}, {3, false, false, true, false, false, false},
        {4, false, false, false, false, false, false}, {5, false, false, false, true, false, false},
        {6, false, false, false, false, true, true},   {7, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        C3DLine l;
        l.SetType(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(l.IsCuttingLine(), c.cutting);
        EXPECT_EQ(l.IsBoundary(), c.boundary);
        EXPECT_EQ(l.IsSuper(), c.super);
        EXPECT_EQ(l.IsFitSpline(), c.fit);
        EXPECT_EQ(l.IsCentralLine(), c.central);
        EXPECT_EQ(l.IsBaseFeatureLine(), c.base);
    }
    C3DLine l;
    l.SetLayerId(0);
    EXPECT_FALSE(l.IsFeatureOrBoundaryLayer());
}

TEST(C3DLine, ClearClineKeepsIdentityAndEnds)
{
    C3DLine l = Filled();
    // Clearing empties the crossing data and resets mode, type, father and the symmetry flag. End
    // points, end faces, id, layer, normal, heights, interinform and subclines survive, so code
    // reusing a cleared line must overwrite those itself.
    l.ClearCline();
    EXPECT_EQ(l.GetiptCount(), 0);
    EXPECT_EQ(l.GetedgesCount(), 0);
    EXPECT_EQ(l.GetifsCount(), 0);
    EXPECT_EQ(l.GetinterpCount(), 0);
    EXPECT_EQ(l.GetinterclineidCount(), 0);
    EXPECT_EQ(l.GetinterpinfidCount(), 0);
    EXPECT_EQ(l.barycentercoor.size(), 0u);
    EXPECT_EQ(l.segments.size(), 0u);
    EXPECT_EQ(l.cptonlineid[0].size(), 0u);
    EXPECT_EQ(l.cptonlineratio[1].size(), 0u);
    EXPECT_FALSE(l.cptonline[0]);
    EXPECT_EQ(l.GetMode(), 0);
    EXPECT_EQ(l.GetType(), -1);
    EXPECT_EQ(l.GetFatherId(), -1);
    EXPECT_FALSE(l.IsSymLine());
    EXPECT_EQ(l.Getcpt(1).y, 5.0);
    EXPECT_EQ(l.Getcf(0), 7);
    EXPECT_EQ(l.GetId(), 3);
    EXPECT_EQ(l.GetLayerId(), 2);
    EXPECT_EQ(l.GetNorm().z, 1.0);
    EXPECT_EQ(l.heights.size(), 1u);
    EXPECT_EQ(l.interinform.size(), 1u);
    EXPECT_EQ(l.subclines.size(), 1u);

    C3DLine m = Filled();
    // The narrower clear drops just the three lists about crossings with other lines; the line's
    // own edge crossings stay.
    m.ClearInterInfo();
    EXPECT_EQ(m.GetinterpCount(), 0);
    EXPECT_EQ(m.GetinterclineidCount(), 0);
    EXPECT_EQ(m.GetinterpinfidCount(), 0);
    EXPECT_EQ(m.GetiptCount(), 3);
}

TEST(C3DLine, ListEditing)
{
    C3DLine l = Filled();
    // Setting by index replaces an existing entry and does not append, so with three points the
    // last usable index is 2.
    l.Setipt(Pnt3(9, 9, 9), 3); // index equal to the count: nothing
    EXPECT_EQ(l.GetiptCount(), 3);
    l.Setipt(Pnt3(9, 9, 9), 1);
    EXPECT_EQ(l.Getipt(1).x, 9.0);
    // Later entries close the gap: the 9s written at index 1 are now at index 0.
    l.Deleteipt(0);
    EXPECT_EQ(l.GetiptCount(), 2);
    EXPECT_EQ(l.Getipt(0).x, 9.0);
    l.Deleteedge(1);
    EXPECT_EQ(l.GetedgesCount(), 2);
    EXPECT_EQ(l.Getedges(1), 12);
    l.Deleteifs(0);
    EXPECT_EQ(l.Getifs(0), 11);
    l.Clearedges();
    l.Deleteedge(0); // empty list: nothing
    EXPECT_EQ(l.GetedgesCount(), 0);
    l.Cleaript();
    l.Clearifs();
    EXPECT_EQ(l.GetiptCount() + l.GetifsCount(), 0);
    // The A form returns a reference, so the assignment writes 17 into the list itself.
    l.GetinterclineidA(0) = 17;
    EXPECT_EQ(l.Getinterclineid(0), 17);
    l.SetBaryCenterCoor(0, Pnt3(0, 1, 0));
    EXPECT_EQ(l.GetBaryCenterCoor(0).y, 1.0);
    l.DetachSegment();
    EXPECT_EQ(l.segments.size(), 0u);
    l.Clearinterp();
    l.Clearinterclineid();
    l.Clearinterpinfid();
    EXPECT_EQ(l.GetinterpCount() + l.GetinterclineidCount() + l.GetinterpinfidCount(), 0);
}

TEST(C3DLine, CopiesAreDeep)
{
    const C3DLine src = Filled();
    C3DLine copy = src;
    EXPECT_EQ(copy.GetiptCount(), src.GetiptCount());
    EXPECT_EQ(copy.Getcpt(0).x, src.Getcpt(0).x);
    EXPECT_EQ(copy.Getcf(1), src.Getcf(1));
    EXPECT_EQ(copy.interinform[0].ids[0], 4);
    EXPECT_EQ(copy.subclines[0].edges[0], 10);
    EXPECT_EQ(copy.cptonlineratio[1][0], 0.25);
    // Each change goes to the copy, at the top level and inside nested records. The source must
    // still show its old counts and edge 10, which a shared buffer would break.
    copy.Setipt(Pnt3(7, 7, 7));
    copy.interinform[0].ids.push_back(5);
    copy.subclines[0].edges[0] = 99;
    copy.cptonlineid[0].push_back(13);
    EXPECT_EQ(src.GetiptCount(), 3);
    EXPECT_EQ(src.interinform[0].ids.size(), 1u);
    EXPECT_EQ(src.subclines[0].edges[0], 10);
    EXPECT_EQ(src.cptonlineid[0].size(), 1u);
    C3DLine assigned;
    assigned = src;
    // Self-assignment must not free the lists before reading them; the three edges have to
    // survive.
    assigned = assigned;
    EXPECT_EQ(assigned.GetedgesCount(), 3);
    cvector<C3DLine> many;
    // Five appends put whole lines into a container, and the last one is read back through its own
    // edge list.
    for (int i = 0; i < 5; ++i)
        many.push_back(src);
    EXPECT_EQ(many[4].Getedges(2), 12);
}

TEST(C3DLine, SameOtherLineCrossedTwice)
{
    C3DLine l;
    EXPECT_FALSE(l.IsInterSameCLineTwoMoreTimes());
    for (int id : {4, 7, 9})
        l.Setinterclineid(id);
    EXPECT_FALSE(l.IsInterSameCLineTwoMoreTimes());
    C3DLine m;
    // The repeated id 4 is separated by 7, so comparing neighbours alone would miss it.
    for (int id : {4, 7, 4})
        m.Setinterclineid(id);
    EXPECT_TRUE(m.IsInterSameCLineTwoMoreTimes());
}

TEST(C3DLine, PieceRecordClear)
{
    _SubClineInfo p;
    EXPECT_EQ(p.subclinetag, -1);
    EXPECT_EQ(p.type, -1);
    p.subclinetag = 3;
    p.clineid = 4;
    p.startface = 5;
    p.flag = true;
    p.ipts.push_back(Pnt3());
    p.Clear();
    // Clear returns the other checked fields to their unset values, -1, false or empty, but this
    // tag is kept, so a reused record stays tied to its tag.
    EXPECT_EQ(p.subclinetag, 3) << "the line's tag stays";
    EXPECT_EQ(p.clineid, -1);
    EXPECT_EQ(p.startface, -1);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.ipts.size(), 0u);
}
