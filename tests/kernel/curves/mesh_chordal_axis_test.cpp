#include <gtest/gtest.h>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

void ExpectSame(const Pnt3& a, const Pnt3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

Pnt3 Centroid(const TMeshBase& m, int f)
{
    return (m.GetV(m.GetF(f).p(0)).Pos() + m.GetV(m.GetF(f).p(1)).Pos() + m.GetV(m.GetF(f).p(2)).Pos()) * (1.0 / 3.0);
}

// The lists of a finished branch agree with each other and with the mesh: each
// crossed edge is inner, its midpoint is the crossing point, and the faces on either
// side of it are the face before (cf[0] or ifs[i - 1]) and the face after (ifs[i] or
// cf[1]).
void ExpectConsistentLine(const TMeshBase& m, const C3DLine& line)
{
    const int n = line.GetedgesCount();
    ASSERT_EQ(line.GetiptCount(), n);
    ASSERT_EQ(line.GetifsCount(), n > 0 ? n - 1 : 0);
    for (int i = 0; i < n; ++i) {
        const gomb::TEdge& e = m.GetE(line.Getedges(i));
        EXPECT_FALSE(e.IsBoundary());
        ExpectSame(line.Getipt(i), (m.GetV(e.GetIndex(0)).Pos() + m.GetV(e.GetIndex(1)).Pos()) * 0.5);
        const int before = i == 0 ? line.Getcf(0) : line.Getifs(i - 1);
        const int after = i + 1 < n ? line.Getifs(i) : line.Getcf(1);
        EXPECT_TRUE(m.IsEdgeOnFace(line.Getedges(i), before));
        EXPECT_EQ(m.GetAdjFid(before, line.Getedges(i)), after);
    }
}

} // namespace

TEST(ChordalAxis, StripHasOnlyTerminalsAndSleevesAndOneLine)
{
    // Five unit squares in a row.
    std::vector<Pnt3> p;
    for (int i = 0; i <= 5; ++i) {
        p.push_back(Pnt3(i, 0, 0));
        p.push_back(Pnt3(i, 1, 0));
    }
    std::vector<meshfix::Tri> t;
    for (int i = 0; i < 5; ++i) {
        const int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
        t.push_back({b0, b1, t1});
        t.push_back({b0, t1, t0});
    }
    TMeshBase m = meshfix::Make(p, t);
    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    EXPECT_TRUE(m.FaceTypeLabelled);
    int terminals = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        EXPECT_NE(m.GetF(f).GetType(), 2);
        terminals += m.GetF(f).GetType() == 0;
    }
    EXPECT_EQ(terminals, 2);
    cvector<int> junctions;
    m.GetJunctionFaces(junctions);
    EXPECT_EQ(junctions.size(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    const C3DLine& line = lines[0];
    EXPECT_EQ(line.Getcf(0), 1);
    EXPECT_EQ(line.Getcf(1), 8);
    ExpectSame(line.Getcpt(0), Pnt3(0, 1, 0)); // where the top and left rim edges meet
    ExpectSame(line.Getcpt(1), Pnt3(5, 0, 0));
    EXPECT_EQ(line.GetedgesCount(), 9); // every inner edge once
    ExpectConsistentLine(m, line);
}

TEST(ChordalAxis, TwoTrianglesMakeOneLineThroughTheSharedEdge)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, {{0, 1, 3}, {0, 3, 2}});
    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    ExpectSame(lines[0].Getcpt(0), Pnt3(2, 0, 0));
    ExpectSame(lines[0].Getcpt(1), Pnt3(0, 2, 0));
    ASSERT_EQ(lines[0].GetiptCount(), 1);
    ExpectSame(lines[0].Getipt(0), Pnt3(1, 1, 0));
}

TEST(ChordalAxis, LoneTriangleIsAJunctionWithNoLine)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    cvector<C3DLine> lines;
    lines.push_back(C3DLine()); // stale content is discarded
    m.GetChordalAxisLines(lines);
    EXPECT_EQ(m.GetF(0).GetType(), 2);
    EXPECT_EQ(lines.size(), 0u);
}

TEST(ChordalAxis, ThreeArmedStar)
{
    meshfix::Flat s;
    const int a = s.Add(Pnt3(0, 0, 0)), b = s.Add(Pnt3(2, 0, 0)), c = s.Add(Pnt3(1, 1.7, 0));
    s.tris.push_back({a, b, c});
    s.Arm(a, b, 2);
    s.Arm(b, c, 1);
    s.Arm(c, a, 0);
    TMeshBase m = s.Mesh();
    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    cvector<int> junctions;
    m.GetJunctionFaces(junctions);
    ASSERT_EQ(junctions.size(), 1u);
    EXPECT_EQ(junctions[0], 0);
    ASSERT_EQ(lines.size(), 3u);
    const int quads[3] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const C3DLine& line = lines[k];
        EXPECT_EQ(line.Getcf(0), 0);
        EXPECT_EQ(line.Getedges(0), m.GetF(0).GetEdgeRef(k)) << "in the order of the junction's edges";
        ExpectSame(line.Getcpt(0), Centroid(m, 0));
        EXPECT_EQ(line.Getcf(1), s.tipFaces[k]);
        ExpectSame(line.Getcpt(1), s.pts[s.tips[k]]);
        EXPECT_EQ(line.GetedgesCount(), 1 + 2 * quads[k]);
        ExpectConsistentLine(m, line);
    }
}

TEST(ChordalAxis, BranchBetweenTwoJunctionsIsMadeOnce)
{
    meshfix::Flat s;
    const int a = s.Add(Pnt3(0, 0, 0)), b = s.Add(Pnt3(2, 0, 0)), c = s.Add(Pnt3(1, 1.7, 0));
    s.tris.push_back({a, b, c}); // junction 1 is face 0
    s.Arm(a, b, 1);
    s.Arm(c, a, 1);
    // From side b -> c: three quads, then the second junction with two arms.
    const auto far = s.Quads(b, c, 3);
    const Pnt3 apex = (s.pts[far.first] + s.pts[far.second]) * 0.5 + meshfix::Flat::Out(s.pts[far.first], s.pts[far.second], 1.7);
    const int d = s.Add(apex);
    s.tris.push_back({far.first, d, far.second});
    const int j2 = static_cast<int>(s.tris.size()) - 1;
    s.Arm(far.first, d, 2);
    s.Arm(d, far.second, 0);
    TMeshBase m = s.Mesh();

    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    cvector<int> junctions;
    m.GetJunctionFaces(junctions);
    ASSERT_EQ(junctions.size(), 2u);
    EXPECT_EQ(junctions[1], j2);
    ASSERT_EQ(lines.size(), 5u);
    int between = 0, reverse = 0;
    for (unsigned i = 0; i < lines.size(); ++i) {
        ExpectConsistentLine(m, lines[i]);
        between += lines[i].Getcf(0) == 0 && lines[i].Getcf(1) == j2;
        reverse += lines[i].Getcf(0) == j2 && lines[i].Getcf(1) == 0;
    }
    EXPECT_EQ(between, 1);
    EXPECT_EQ(reverse, 0);
    // The branch between the junctions runs centroid to centroid over six crossings.
    for (unsigned i = 0; i < lines.size(); ++i)
        if (lines[i].Getcf(1) == j2) {
            ExpectSame(lines[i].Getcpt(1), Centroid(m, j2));
            EXPECT_EQ(lines[i].GetedgesCount(), 7);
        }
    // Every tip is reached by exactly one line.
    for (size_t k = 0; k < s.tipFaces.size(); ++k) {
        int reached = 0;
        for (unsigned i = 0; i < lines.size(); ++i)
            reached += lines[i].Getcf(1) == s.tipFaces[k];
        EXPECT_EQ(reached, 1) << k;
    }
}

TEST(ChordalAxis, ShapesWithoutJunctionsAndOtherThanTwoTerminalsHaveNoLine)
{
    // Two separate pairs of triangles: four terminals.
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0}},
                                {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}});
    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    EXPECT_EQ(lines.size(), 0u);
    // Direct calls with faces out of range do nothing.
    m.SearchChordalAxisLinesBetweenTwoTFace(0, 9, lines);
    m.SearchChordalAxisLinesFromAJFace(-1, lines);
    EXPECT_EQ(lines.size(), 0u);
    // A sleeve is no start for the two-terminal walk.
    TMeshBase strip = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                                    {{0, 1, 3}, {0, 3, 2}, {1, 4, 5}, {1, 5, 3}});
    strip.LabelXFaceType();
    ASSERT_EQ(strip.GetF(0).GetType(), 1);
    strip.SearchChordalAxisLinesBetweenTwoTFace(0, 1, lines);
    EXPECT_EQ(lines.size(), 0u);
}

TEST(ChordalAxis, RingOfSleevesEndsTheWalk)
{
    // An annulus triangulated so that every face has exactly one rim edge: a walk
    // started from any face would circle for ever without a stop.
    const int n = 8;
    std::vector<Pnt3> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p.push_back(Pnt3(2 * std::cos(a), 2 * std::sin(a), 0));
        p.push_back(Pnt3(std::cos(a), std::sin(a), 0));
    }
    std::vector<meshfix::Tri> t;
    for (int i = 0; i < n; ++i) {
        const int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * ((i + 1) % n), i1 = 2 * ((i + 1) % n) + 1;
        // Face 0 starts at an inner edge, so that a walk from it goes round first.
        if (i == 0)
            t.push_back({o1, i1, o0});
        else
            t.push_back({o0, o1, i1});
        t.push_back({o0, i1, i0});
    }
    TMeshBase m = meshfix::Make(p, t);
    m.LabelXFaceType();
    for (int f = 0; f < m.GetFNum(); ++f)
        ASSERT_EQ(m.GetF(f).GetType(), 1);
    cvector<C3DLine> lines;
    m.GetChordalAxisLines(lines);
    EXPECT_EQ(lines.size(), 0u) << "no junction and no terminal";
    m.ClearVisitedFlags();
    m.SearchChordalAxisLinesFromAJFace(0, lines);
    // The walk came back round and stopped; every inner edge was crossed once.
    int inner = 0, crossed = 0;
    for (int e = 0; e < m.GetENum(); ++e) {
        inner += !m.GetE(e).IsBoundary();
        crossed += !m.GetE(e).IsBoundary() && m.GetE(e).IsVisited();
    }
    EXPECT_EQ(crossed, inner);
    // Its last edge reference is a rim edge, which ends the search with no line.
    EXPECT_EQ(lines.size(), 0u);
}
