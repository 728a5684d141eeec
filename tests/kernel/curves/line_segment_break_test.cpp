#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/line_set_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using namespace setfix;

namespace {

// A cut along y = j + 0.37 from x0 to x1: it crosses the vertical edge at each
// whole x and the diagonal at each whole x + 0.37.
C3DLine Row(TMeshBase& m, double y, double x0, double x1, int type = 0)
{
    C3DLine l;
    const Pnt3 a = P(x0, y), b = P(x1, y);
    EXPECT_TRUE(l.Create2(&m, unsigned(FaceAt(a)), a, unsigned(FaceAt(b)), b, Plane(a, b), type, 3));
    return l;
}

cvector<int> Joined(const cvector<C3DLine>& pieces)
{
    cvector<int> all;
    for (unsigned p = 0; p < pieces.size(); ++p)
        for (unsigned k = 0; k < pieces[p].edges.size(); ++k)
            all.push_back(pieces[p].edges[k]);
    return all;
}

bool SameEdges(const cvector<int>& a, const cvector<int>& b)
{
    if (a.size() != b.size())
        return false;
    for (unsigned k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// An open tube of `sides` sides and one band, and the chain of points at 0.3 of
// its height that runs round it from side 0 to side `last`, crossing each
// diagonal and each vertical edge on the way.
struct TubeChain {
    TMeshBase mesh;
    cvector<Pnt3> points;
    cvector<int> edges;
    int startFace, endFace;
};

TubeChain Chain(int sides, int last)
{
    TubeChain c{surffix::Tube(sides, 1, 10.0, 10.0), {}, {}, 1, 2 * last};
    const TMeshBase& m = c.mesh;
    auto v = [&](int k, int i) { return m.GetV(k * sides + (i % sides)).Pos(); };
    auto on = [&](int k0, int i0, int k1, int i1) { return v(k0, i0) * 0.7 + v(k1, i1) * 0.3; };
    auto edge = [&](int k0, int i0, int k1, int i1) { return m.GetEdgeIdBy(k0 * sides + i0 % sides, k1 * sides + i1 % sides); };
    c.points.push_back((on(0, 0, 1, 0) + on(0, 0, 1, 1)) * 0.5);
    c.edges.push_back(-1);
    for (int i = 0; i <= last; ++i) {
        if (i > 0) {
            c.points.push_back(on(0, i, 1, i));
            c.edges.push_back(edge(0, i, 1, i));
        }
        c.points.push_back(on(0, i, 1, i + 1));
        c.edges.push_back(edge(0, i, 1, i + 1));
    }
    c.points.push_back((on(0, last, 1, last + 1) + on(0, last + 1, 1, last + 1)) * 0.5);
    c.edges.push_back(-1);
    return c;
}

} // namespace

// What is kept whole when the set is broken apart: a line without crossings (a
// second equal one is dropped), a fitted-spline piece even with crossings, and a
// one-face line whose only crossing is its own start.
TEST(LineSetBreak, LinesKeptWhole)
{
    TMeshBase m = Grid();
    CLineSegment set;
    C3DLine plain = Row(m, 6.37, 2.5, 9.6);
    plain.id = 4;
    set.AddCLine(plain);
    C3DLine again = plain;
    again.id = 5;
    std::swap(again.cpt[0], again.cpt[1]);
    std::swap(again.cf[0], again.cf[1]);
    std::reverse(again.ipt.begin(), again.ipt.end());
    std::reverse(again.edges.begin(), again.edges.end());
    std::reverse(again.ifs.begin(), again.ifs.end());
    set.AddCLine(again);
    C3DLine spline = Row(m, 9.37, 2.5, 9.6, 5);
    spline.id = 6;
    spline.Setinterp(P(5.5, 9.37));
    spline.Setinterclineid(4);
    spline.Setinterpinfid(FaceAt(P(5.5, 9.37)));
    set.AddCLine(spline);
    const int f = Lower(20, 20);
    C3DLine own = InFace(f, P(20.8, 20.1), P(20.9, 20.6), 7);
    own.Setinterp(own.cpt[0]);
    own.Setinterclineid(4);
    own.Setinterpinfid(f);
    set.AddCLine(own);
    set.SetMaxId(7);

    ASSERT_TRUE(set.BreakIntersectedCLinesApart(&m));
    cvector<C3DLine> pieces;
    set.GetSplitCLine(pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].id, 4);
    EXPECT_TRUE(SameEdges(pieces[0].edges, plain.edges));
    EXPECT_EQ(pieces[1].id, 6);
    EXPECT_EQ(pieces[1].GetinterpCount(), 1);
    EXPECT_EQ(pieces[2].id, 7);
    EXPECT_EQ(pieces[2].GetinterpCount(), 0);
    EXPECT_EQ(set.GetCLine(3).GetinterpCount(), 0); // the set's line was cleaned too
    EXPECT_EQ(set.GetMaxId(), 7);

    // A crossing on the line's own start leaves the start face uncut.
    set.Clear();
    C3DLine start = Row(m, 12.37, 2.5, 9.6);
    start.id = 8;
    const Pnt3 mid = P(6.2, 12.37);
    for (const Pnt3& x : {start.cpt[0], mid}) {
        start.Setinterp(x);
        start.Setinterclineid(1);
        start.Setinterpinfid(FaceAt(x));
    }
    set.AddCLine(start);
    ASSERT_TRUE(set.BreakIntersectedCLinesApart(&m));
    set.GetSplitCLine(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    ExpectAt(pieces[0].cpt[0], start.cpt[0], 0.0);
    ExpectAt(pieces[0].cpt[1], mid, 0.0);
    ExpectAt(pieces[1].cpt[1], start.cpt[1], 0.0);
    EXPECT_EQ(pieces[0].id, 8);
    EXPECT_EQ(pieces[1].id, 9);
    for (unsigned k = 0; k < 2; ++k)
        surffix::ExpectConsistent(m, pieces[k]);
    EXPECT_TRUE(SameEdges(Joined(pieces), start.edges));
}

// Splitting one cutting line: only cutting lines split; a point beside a middle
// face splits there; the pieces share the split point and their edges make up the
// line's; the crossings of the line go to the piece that holds them.
TEST(LineSetBreak, OneLineIntoTwo)
{
    TMeshBase m = Grid();
    CLineSegment set;
    C3DLine crossed = InFace(Lower(6, 4), P(6.5, 4.2), P(6.9, 4.6), 30);
    set.AddCLine(crossed);
    C3DLine line = Row(m, 4.37, 2.5, 11.2);
    line.id = 20;
    const Pnt3 X = P(6.8, 4.37);
    line.Setinterp(X);
    line.Setinterclineid(30);
    line.Setinterpinfid(FaceAt(X));
    set.GetCLine(0).Setinterp(X);
    set.GetCLine(0).Setinterclineid(20);
    set.GetCLine(0).Setinterpinfid(FaceAt(X));
    set.SetMaxId(30);

    C3DLine first, second;
    first.id = -5;
    C3DLine boundary = line;
    boundary.type = 2;
    EXPECT_FALSE(set.BreakOneClineIntoTwo(boundary, P(5.1, 4.6), FaceAt(P(5.1, 4.37)), first, second));
    EXPECT_EQ(first.id, -5);
    EXPECT_EQ(set.GetMaxId(), 30);
    EXPECT_FALSE(set.BreakOneClineIntoTwo(line, P(5.1, 4.6), Lower(30, 30), first, second));

    // Beside the middle face that holds x = 8.1, off the line by 0.2.
    const int face = FaceAt(P(8.1, 4.37));
    ASSERT_TRUE(set.BreakOneClineIntoTwo(line, P(8.1, 4.57), face, first, second));
    ExpectAt(first.cpt[1], P(8.1, 4.37), 1e-9);
    ExpectAt(second.cpt[0], P(8.1, 4.37), 1e-9);
    EXPECT_EQ(first.cf[1], face);
    EXPECT_EQ(second.cf[0], face);
    EXPECT_EQ(first.id, 31);
    EXPECT_EQ(second.id, 32);
    for (const C3DLine* p : {&first, &second}) {
        surffix::ExpectConsistent(m, *p);
        EXPECT_EQ(p->type, 0);
        EXPECT_EQ(p->layerid, 3);
    }
    cvector<C3DLine> both;
    both.push_back(first);
    both.push_back(second);
    EXPECT_TRUE(SameEdges(Joined(both), line.edges));
    ASSERT_EQ(first.GetinterpCount(), 1);
    EXPECT_EQ(first.interclineid[0], 30);
    EXPECT_EQ(second.GetinterpCount(), 0);
    EXPECT_EQ(set.GetCLine(0).interclineid[0], 31);

    // Given the start face, the search walks on to the face of the point.
    ASSERT_TRUE(set.BreakOneClineIntoTwo(line, P(8.1, 4.57), line.cf[0], first, second));
    ExpectAt(first.cpt[1], P(8.1, 4.37), 1e-9);
    EXPECT_EQ(first.cf[1], face);
    // And from the end face it walks back.
    ASSERT_TRUE(set.BreakOneClineIntoTwo(line, P(8.1, 4.57), line.cf[1], first, second));
    ExpectAt(first.cpt[1], P(8.1, 4.37), 1e-9);
    EXPECT_EQ(first.cf[1], face);
    // A point before the start cannot be split off.
    EXPECT_FALSE(set.BreakOneClineIntoTwo(line, P(1.0, 4.37), line.cf[0], first, second));
}

// Over a sharp ridge the point under the ridge lies beyond the piece before it and
// behind the piece after it: the search must not go back and forth between the
// two faces. It splits once, next to the ridge.
TEST(LineSetBreak, SplitAtASharpBendEnds)
{
    std::vector<Pnt3> p;
    const int n = 8;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            p.push_back(Pnt3(i <= 4 ? i : 4 + (i - 4) * 0.2, j, i <= 4 ? 0 : (i - 4) * 1.0));
    std::vector<meshfix::Tri> t;
    auto id = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            t.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            t.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    TMeshBase m = surffix::Ready(meshfix::Make(p, t));
    const int startFace = 2 * (3 * n + 1), endFace = 2 * (3 * n + 6);
    const Pnt3 a = surffix::InFace(m, startFace, 0.6, 0.1), b = surffix::InFace(m, endFace, 0.6, 0.1);
    C3DLine line;
    ASSERT_TRUE(line.Create2(&m, unsigned(startFace), a, unsigned(endFace), b, Pnt3(0, 1, 0), 0, 3));
    surffix::ExpectConsistent(m, line);
    // The crossing on the ridge edge x = 4 and the face just before it.
    int ridge = -1;
    for (int k = 0; k < line.GetiptCount(); ++k)
        if (std::fabs(line.ipt[k].x - 4.0) < 1e-9 && std::fabs(line.ipt[k].z) < 1e-9)
            ridge = k;
    ASSERT_GT(ridge, 0);
    const int before = line.ifs[ridge - 1];
    const Pnt3 under = line.ipt[ridge] + Pnt3(0.05, 0, -0.6);

    CLineSegment set;
    C3DLine first, second;
    ASSERT_TRUE(set.BreakOneClineIntoTwo(line, under, before, first, second));
    EXPECT_LT((first.cpt[1] - line.ipt[ridge]).Magnitude(), 0.7);
    ExpectAt(second.cpt[0], first.cpt[1], 0.0);
    cvector<C3DLine> both;
    both.push_back(first);
    both.push_back(second);
    EXPECT_TRUE(SameEdges(Joined(both), line.edges));
    EXPECT_EQ(set.GetMaxId(), 2);
}

// Halving a long line on a mesh of 3200 faces: flat lines are halved above 16
// crossed edges, bent ones above 6, into at most 8 pieces whose edges make up the
// line's.
TEST(LineSetBreak, LongLinesAreHalved)
{
    struct Case {
        const char* name;
        double x1;    // end of a row that starts at 2.5
        int edges;    // it crosses
        bool result;  // of the call
        std::vector<int> pieces; // edges per piece
    };
    const Case cases[] = {
        {"6 edges", 5.6, 6, false, {}},
        {"16 edges", 10.5, 16, true, {16}},
        {"17 edges", 11.2, 17, true, {9, 8}},
        {"35 edges", 20.2, 35, true, {10, 8, 9, 8}},
    };
    TMeshBase m = Grid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DLine line = Row(m, 6.37, 2.5, c.x1);
        ASSERT_EQ(line.GetedgesCount(), c.edges);
        CLineSegment set;
        cvector<C3DLine> pieces;
        pieces.push_back(C3DLine());
        EXPECT_EQ(set.BreakOneClineIntoSeveralOnes(&m, line, pieces), c.result);
        if (!c.result) {
            EXPECT_EQ(pieces.size(), 1u);
            continue;
        }
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (unsigned k = 0; k < pieces.size(); ++k) {
            EXPECT_EQ(pieces[k].GetedgesCount(), c.pieces[k]);
            surffix::ExpectConsistent(m, pieces[k]);
        }
        EXPECT_TRUE(SameEdges(Joined(pieces), line.edges));
    }

    // Round a tube of 48 sides the ends of every piece turn by more than 30
    // degrees: halving goes on until a further pass would give more than 8.
    TubeChain c = Chain(48, 44);
    CLineSegment set;
    ASSERT_TRUE(set.CreateCLineFromPoints(c.mesh, c.points, c.edges, c.startFace, c.endFace, Pnt3(0, 0, 1), 2));
    ASSERT_EQ(set.GetCLineSize(), 8);
    cvector<C3DLine> pieces;
    for (int k = 0; k < 8; ++k)
        pieces.push_back(set.GetCLine(unsigned(k)));
    EXPECT_EQ(Joined(pieces).size(), c.edges.size() - 2);
    for (unsigned k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(k);
        surffix::ExpectConsistent(c.mesh, pieces[k]);
        EXPECT_GT(pieces[k].GetedgesCount(), 6);
        if (k > 0)
            ExpectAt(pieces[k].cpt[0], pieces[k - 1].cpt[1], 0.0);
    }
}

// Between 7 and 16 crossed edges a line is halved only when its end faces turn
// by 30 degrees or more: round a tube of 48 sides each side turns 7.5 degrees.
TEST(LineSetBreak, ShortLinesAreHalvedOnlyWhereTheyBend)
{
    struct Case {
        int last;   // side the line ends on
        int pieces; // after the set broke it
    };
    for (const Case& c : {Case{3, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.last);
        TubeChain chain = Chain(48, c.last);
        CLineSegment set;
        ASSERT_TRUE(set.CreateCLineFromPoints(chain.mesh, chain.points, chain.edges, chain.startFace, chain.endFace,
            Pnt3(0, 0, 1), 2));
        EXPECT_EQ(set.GetCLineSize(), c.pieces);
    }
}

// The set knows a line drawn again over the same crossings, either way round,
// but not one in another layer or with a crossing moved too far.
TEST(LineSetBreak, SameLineExist)
{
    TMeshBase m = Grid();
    CLineSegment set;
    C3DLine line = Row(m, 6.37, 2.5, 9.6);
    set.AddCLine(line);
    C3DLine reversed = line;
    std::swap(reversed.cpt[0], reversed.cpt[1]);
    std::reverse(reversed.ipt.begin(), reversed.ipt.end());
    std::reverse(reversed.edges.begin(), reversed.edges.end());
    C3DLine otherLayer = line;
    otherLayer.layerid = 4;
    C3DLine bent = line;
    bent.ipt[3].y += 0.31;
    C3DLine nudged = line;
    nudged.ipt[3].y += 0.29;
    C3DLine moved = line;
    moved.cpt[1].x += 0.00002;
    EXPECT_TRUE(set.SameLineExist(line, 0.0));
    EXPECT_TRUE(set.SameLineExist(reversed, 0.0));
    EXPECT_TRUE(set.SameLineExist(nudged, 0.0));
    EXPECT_FALSE(set.SameLineExist(otherLayer, 0.0));
    EXPECT_FALSE(set.SameLineExist(bent, 0.0));
    EXPECT_FALSE(set.SameLineExist(moved, 0.0));
}
