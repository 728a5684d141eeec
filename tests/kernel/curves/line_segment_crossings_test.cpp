#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/line_set_fixtures.h"

using namespace setfix;

namespace {

// The crossing of `line` with line `other`, -1 when none or several.
int OnlyCrossingWith(const C3DLine& line, int other)
{
    int found = -1;
    for (int k = 0; k < line.GetinterpCount(); ++k)
        if (line.interclineid[k] == other) {
            if (found != -1)
                return -1;
            found = k;
        }
    return found;
}

} // namespace

// Two cuts that cross once inside one face: each holds the other at the exact
// crossing in that face; broken apart they give four pieces with fresh ids that
// meet there and add up to the lines; deleting one leaves the other uncrossed.
TEST(LineSetCrossings, TwoCutsCrossBreakAndForget)
{
    TMeshBase m = Grid();
    CLineSegment set;
    const Pnt3 a0 = P(5.31, 12.17), a1 = P(33.63, 14.41), b0 = P(18.27, 3.13), b1 = P(20.44, 30.52);
    ASSERT_TRUE(Cut(set, m, a0, a1));
    ASSERT_TRUE(Cut(set, m, b0, b1));
    Pnt3 X;
    ASSERT_TRUE(Crossing(a0, a1, b0, b1, X));
    const int face = FaceAt(X);
    const C3DLine& A = set.GetCLine(0);
    const C3DLine& B = set.GetCLine(1);
    EXPECT_EQ(A.id, 1);
    EXPECT_EQ(B.id, 2);
    for (const C3DLine* l : {&A, &B}) {
        const C3DLine& other = l == &A ? B : A;
        ASSERT_EQ(l->GetinterpCount(), 1);
        ASSERT_EQ(l->GetinterclineidCount(), 1);
        ASSERT_EQ(l->GetinterpinfidCount(), 1);
        ExpectAt(l->interp[0], X, 1e-9);
        EXPECT_EQ(l->interclineid[0], other.id);
        EXPECT_EQ(l->interpinfid[0], face);
    }
    const double lengthA = A.GetLength(), lengthB = B.GetLength();

    const int before = set.GetMaxId();
    ASSERT_TRUE(set.BreakIntersectedCLinesApart(&m));
    cvector<C3DLine> pieces;
    set.GetSplitCLine(pieces);
    ASSERT_EQ(pieces.size(), 4u);
    std::set<int> ids;
    double sumA = 0, sumB = 0;
    for (unsigned k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(k);
        const C3DLine& p = pieces[k];
        surffix::ExpectConsistent(m, p);
        EXPECT_GT(p.id, before);
        ids.insert(p.id);
        EXPECT_EQ(p.type, 0);
        EXPECT_EQ(p.layerid, 3);
        const bool startsAtX = (p.cpt[0] - X).Magnitude() < 1e-9 && p.cf[0] == face;
        const bool endsAtX = (p.cpt[1] - X).Magnitude() < 1e-9 && p.cf[1] == face;
        EXPECT_NE(startsAtX, endsAtX);
        const Pnt3 far = startsAtX ? p.cpt[1] : p.cpt[0];
        if ((far - a0).Magnitude() < 1e-9 || (far - a1).Magnitude() < 1e-9)
            sumA += p.GetLength();
        else
            sumB += p.GetLength();
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_NEAR(sumA, lengthA, 1e-9);
    EXPECT_NEAR(sumB, lengthB, 1e-9);

    set.DeleteCLine(0);
    ASSERT_EQ(set.GetCLineSize(), 1);
    EXPECT_EQ(set.GetCLine(0).id, 2);
    EXPECT_EQ(set.GetCLine(0).GetinterpCount(), 0);
    EXPECT_EQ(set.GetCLine(0).GetinterclineidCount(), 0);
    EXPECT_EQ(set.GetCLine(0).GetinterpinfidCount(), 0);
}

// Which pairs of lines cross, by layer and kind (2 boundary, 6 central): through
// the plane cut's search (both lines hold the crossing) and through the per-face
// search of straight strokes, which only filters the set's lines by layer.
TEST(LineSetCrossings, LayerRules)
{
    struct Case {
        const char* name;
        int layerA, kindA; // the line already in the set
        int layerB, kindB; // the new line
        bool planeCut;     // crossing found by the plane cut's search
        bool perFace;      // crossing found by the per-face search in layer B
    };
    const Case cases[] = {
        {"same layer", 3, 0, 3, 0, true, true},
        {"different layers", 3, 0, 5, 0, false, false},
        {"old boundary line", 5, 2, 3, 0, true, true},
        {"new boundary line", 3, 0, 5, 2, true, false},
        {"boundary line of layer -1", -1, 2, 3, 0, false, true},
        {"new line of layer -1", 3, 2, -1, 0, false, true},
        {"old central line", 3, 6, 3, 0, false, true},
        {"new central line", 3, 0, 3, 6, false, true},
    };
    TMeshBase m = Grid();
    const Pnt3 a0 = P(3.33, 8.71), a1 = P(21.13, 9.27), b0 = P(11.41, 2.19), b1 = P(12.07, 17.62);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineSegment set;
        ASSERT_TRUE(Cut(set, m, a0, a1, c.kindA, c.layerA));
        ASSERT_TRUE(Cut(set, m, b0, b1, c.kindB, c.layerB));
        EXPECT_EQ(set.GetCLine(0).GetinterpCount(), c.planeCut ? 1 : 0);
        EXPECT_EQ(set.GetCLine(1).GetinterpCount(), c.planeCut ? 1 : 0);

        CLineSegment strokes;
        strokes.AddCLine(set.GetCLine(0));
        strokes.GetCLine(0).ClearInterInfo();
        C3DLine b = set.GetCLine(1);
        b.ClearInterInfo();
        strokes.ComputeInterPointsWithCLines(&m, b, c.layerB);
        EXPECT_EQ(b.GetinterpCount(), c.perFace ? 1 : 0);
        EXPECT_EQ(strokes.GetCLine(0).GetinterpCount(), c.perFace ? 1 : 0);
    }
}

// Random straight lines, made as plane cuts and as strokes: each line holds one
// crossing per other line that it crosses, at the exact point, and the crossed
// line holds the same crossing with this line's id in the same face.
TEST(LineSetCrossings, RandomLinesMatchABruteForceCount)
{
    for (bool strokes : {false, true}) {
        SCOPED_TRACE(strokes ? "strokes" : "plane cuts");
        TMeshBase m = Grid();
        CLineSegment set;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> u(1.0, 39.0);
        std::vector<std::pair<Pnt3, Pnt3>> segs;
        for (int tries = 0; segs.size() < 14 && tries < 2000; ++tries) {
            const Pnt3 a = P(u(rng), u(rng)), b = P(u(rng), u(rng));
            if ((b - a).Magnitude() < 8)
                continue;
            // Crossings close to a line's end are kept by one side only.
            bool clear = true;
            for (const auto& s : segs) {
                Pnt3 x;
                if (Crossing(a, b, s.first, s.second, x))
                    for (const Pnt3& e : {a, b, s.first, s.second})
                        clear = clear && (x - e).Magnitude() > 0.05;
            }
            if (!clear)
                continue;
            ASSERT_TRUE(strokes ? Stroke(set, m, a, b) : Cut(set, m, a, b));
            segs.push_back({a, b});
        }
        ASSERT_EQ(set.GetCLineSize(), 14);
        int total = 0;
        for (int i = 0; i < 14; ++i) {
            SCOPED_TRACE(i);
            const C3DLine& L = set.GetCLine(unsigned(i));
            int expected = 0;
            for (int j = 0; j < 14; ++j) {
                Pnt3 x;
                if (j == i || !Crossing(segs[i].first, segs[i].second, segs[j].first, segs[j].second, x))
                    continue;
                ++expected;
                const C3DLine& O = set.GetCLine(unsigned(j));
                const int k = OnlyCrossingWith(L, O.id), back = OnlyCrossingWith(O, L.id);
                ASSERT_NE(k, -1) << "with line " << j;
                ASSERT_NE(back, -1) << "from line " << j;
                ExpectAt(L.interp[k], x, 1e-9);
                ExpectAt(O.interp[back], L.interp[k], 0.0);
                EXPECT_EQ(L.interpinfid[k], FaceAt(x));
                EXPECT_EQ(O.interpinfid[back], L.interpinfid[k]);
            }
            EXPECT_EQ(L.GetinterpCount(), expected);
            total += expected;
        }
        EXPECT_GT(total, 20);
    }
}

// Crossings inside one face are ordered from where the searching piece starts,
// whatever the order of the crossed lines in the set; a piece that starts on
// another line's piece end takes its start as the crossing.
TEST(LineSetCrossings, OrderAndTouchingInOneFace)
{
    TMeshBase m = Grid();
    const int f = Lower(7, 4);
    CLineSegment set;
    const struct {
        double y;
        int id;
    } crossed[] = {{4.7, 47}, {4.2, 42}, {4.5, 45}};
    for (const auto& c : crossed)
        set.AddCLine(InFace(f, P(7.8, c.y), P(7.95, c.y), c.id));
    C3DLine L = InFace(f, P(7.9, 4.05), P(7.9, 4.85), 100);
    set.ComputeInterPointsWith(L, &m, false);
    ASSERT_EQ(L.GetinterpCount(), 3);
    EXPECT_EQ(L.interclineid[0], 42);
    EXPECT_EQ(L.interclineid[1], 45);
    EXPECT_EQ(L.interclineid[2], 47);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(L.interpinfid[k], f);
    // Without mirroring the crossed lines hold nothing.
    EXPECT_EQ(set.GetCLine(0).GetinterpCount(), 0);

    // A start 0.00005 from another piece's end is that crossing; a line that
    // does not otherwise meet the piece.
    C3DLine T = InFace(f, P(7.95 + 0.00005, 4.2), P(7.99, 4.6), 101);
    set.ComputeInterPointsWith(T, &m, false);
    ASSERT_EQ(T.GetinterpCount(), 1);
    EXPECT_EQ(T.interclineid[0], 42);
    ExpectAt(T.interp[0], T.cpt[0], 0.0);

    // A line that goes over the right edge and straight back has two pieces in the
    // face meeting at one point: a start touching that point is one crossing.
    const int right = m.GetEdgeIdBy(4 * (kN + 1) + 8, 5 * (kN + 1) + 8);
    ASSERT_NE(right, -1);
    C3DLine back = InFace(f, P(7.7, 4.2), P(7.8, 4.5), 50);
    for (int r = 0; r < 2; ++r) {
        back.edges.push_back(right);
        back.ipt.push_back(P(8, 4.3));
    }
    back.ifs.push_back(Upper(8, 4));
    CLineSegment touching;
    touching.AddCLine(back);
    C3DLine U = InFace(f, P(8 - 0.00003, 4.3), P(7.95, 4.05), 51);
    touching.ComputeInterPointsWith(U, &m, false);
    ASSERT_EQ(U.GetinterpCount(), 1);
    EXPECT_EQ(U.interclineid[0], 50);
    ExpectAt(U.interp[0], U.cpt[0], 0.0);
}

// A new line that starts on an existing one: after mirroring the existing line
// holds the crossing at that start and the new line holds none there.
TEST(LineSetCrossings, ALineEndingOnAnotherLeavesTheCrossingThere)
{
    TMeshBase m = Grid();
    CLineSegment set;
    const Pnt3 a0 = P(2.21, 6.33), a1 = P(17.86, 7.41);
    ASSERT_TRUE(Cut(set, m, a0, a1));
    const Pnt3 s = a0 + (a1 - a0) * 0.437;
    ASSERT_TRUE(Cut(set, m, s, P(9.13, 19.52)));
    const C3DLine& A = set.GetCLine(0);
    const C3DLine& B = set.GetCLine(1);
    EXPECT_EQ(B.GetinterpCount(), 0);
    ASSERT_EQ(A.GetinterpCount(), 1);
    EXPECT_EQ(A.interclineid[0], B.id);
    ExpectAt(A.interp[0], s, 1e-9);
    EXPECT_EQ(A.interpinfid[0], B.cf[0]);

    // The end point bookkeeping finds B's start on A, at 0.437 of A's length.
    set.JudgeEndPointOnOtherCline(&m);
    EXPECT_TRUE(set.GetCLine(1).cptonline[0]);
    EXPECT_FALSE(set.GetCLine(1).cptonline[1]);
    ASSERT_EQ(set.GetCLine(1).cptonlineid[0].size(), 1u);
    EXPECT_EQ(set.GetCLine(1).cptonlineid[0][0], 1);
    EXPECT_NEAR(set.GetCLine(1).cptonlineratio[0][0], 0.437, 1e-9);
    set.ClearEndPointInformation();
    EXPECT_FALSE(set.GetCLine(1).cptonline[0]);
    EXPECT_EQ(set.GetCLine(1).cptonlineid[0].size(), 0u);
}

// Where along a 10 long line the end of another lies, by the face of the crossing
// and the kind of the lines; kinds 2, 6 and 7 take no part.
TEST(LineSetCrossings, EndPointOnAnotherLine)
{
    struct Case {
        const char* name;
        int kindA, kindB;
        int face; // the face of A holding the crossing: 0 start, 1 end
        double at;
        bool found;
        double ratio;
    };
    const Case cases[] = {
        {"in the start face", 0, 0, 0, 2.5, true, 0.25},
        {"in the end face", 0, 0, 1, 7.5, true, 0.75},
        {"at A's own start", 0, 0, 0, 0.0005, false, 0},
        {"boundary A", 2, 0, 0, 2.5, false, 0},
        {"feature B", 0, 7, 0, 2.5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineSegment set;
        C3DLine A = InFace(10, P(0, 0), P(10, 0), 1, 3, c.kindA);
        A.cf[1] = 11;
        A.edges.push_back(0);
        A.ipt.push_back(P(5, 0));
        const Pnt3 X = P(c.at, 0);
        A.Setinterp(X);
        A.Setinterclineid(2);
        A.Setinterpinfid(c.face == 0 ? 10 : 11);
        set.AddCLine(A);
        set.AddCLine(InFace(12, X, P(c.at, 4), 2, 3, c.kindB));
        set.JudgeEndPointOnOtherCline(nullptr);
        const C3DLine& B = set.GetCLine(1);
        EXPECT_EQ(B.cptonline[0], c.found);
        EXPECT_FALSE(B.cptonline[1]);
        if (c.found) {
            ASSERT_EQ(B.cptonlineratio[0].size(), 1u);
            EXPECT_NEAR(B.cptonlineratio[0][0], c.ratio, 1e-12);
            EXPECT_EQ(B.cptonlineid[0][0], 1);
        }
    }
}

// Deleting: an index past the end changes nothing; deleting a line removes its
// crossings and crossing records from the others, and lines that have shrunk to
// a point go.
TEST(LineSetCrossings, DeletingLines)
{
    CLineSegment set;
    for (int id : {7, 8, 9, 10, 11}) {
        C3DLine l = InFace(id, P(id, 0), P(id, 1), id);
        for (int other : {7, 8, 9}) {
            if (other == id)
                continue;
            l.Setinterp(P(id, 0.5));
            l.Setinterclineid(other);
            l.Setinterpinfid(id);
        }
        gomb::_IntersectInform only7, both;
        only7.ids.push_back(7);
        both.ids.push_back(7);
        both.ids.push_back(9);
        l.interinform.push_back(only7);
        l.interinform.push_back(both);
        set.AddCLine(l);
    }
    set.DeleteCLine(5);
    ASSERT_EQ(set.GetCLineSize(), 5);
    set.DeleteCLine(0);
    ASSERT_EQ(set.GetCLineSize(), 4);
    EXPECT_EQ(set.GetCLine(0).id, 8);
    EXPECT_EQ(set.GetCLine(1).id, 9);
    for (int i = 0; i < set.GetCLineSize(); ++i) {
        const C3DLine& l = set.GetCLine(unsigned(i));
        for (int k = 0; k < l.GetinterclineidCount(); ++k)
            EXPECT_NE(l.interclineid[k], 7);
        EXPECT_EQ(l.GetinterpCount(), l.GetinterclineidCount());
        EXPECT_EQ(l.GetinterpCount(), l.GetinterpinfidCount());
        ASSERT_EQ(l.interinform.size(), 1u);
        ASSERT_EQ(l.interinform[0].ids.size(), 1u);
        EXPECT_EQ(l.interinform[0].ids[0], 9);
    }
    EXPECT_EQ(set.GetCLine(0).GetinterpCount(), 1); // still crossed by 9

    struct Shrunk {
        const char* name;
        double apart;  // between the two ends
        double length; // of the polyline through its middle point
        bool removed;
    };
    const Shrunk cases[] = {
        {"a point", 0.00002, 0.00005, true},
        {"a short loop", 0.00002, 0.0002, false},
        {"ends apart", 0.002, 0.002, false},
    };
    CLineSegment points;
    for (const Shrunk& c : cases) {
        C3DLine l = InFace(3, P(1, 1), P(1 + c.apart, 1), int(points.GetCLineSize()) + 1);
        // A middle vertex placed so that the polyline has the given length.
        const double h = std::sqrt(std::max(0.0, c.length * c.length / 4 - c.apart * c.apart / 4));
        l.edges.push_back(0);
        l.ipt.push_back(P(1 + c.apart / 2, 1 + h));
        points.AddCLine(l);
    }
    points.DeletePointCLines();
    int i = 0;
    for (const Shrunk& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removed)
            continue;
        ASSERT_LT(i, points.GetCLineSize());
        EXPECT_EQ(points.GetCLine(unsigned(i)).cpt[1].x, 1 + c.apart);
        ++i;
    }
    EXPECT_EQ(points.GetCLineSize(), i);
}

// The point at a fraction of a line's length lies on the line at that distance,
// in the face that holds it; a length on a vertex belongs to the following piece.
TEST(LineSetCrossings, PointAtALengthRatio)
{
    TMeshBase m = Grid();
    CLineSegment set;
    const Pnt3 a = P(3.71, 5.13), b = P(12.42, 9.86);
    ASSERT_TRUE(Cut(set, m, a, b));
    const C3DLine& L = set.GetCLine(0);
    for (double r : {0.0, 0.013, 0.25, 0.5, 0.77, 0.999}) {
        SCOPED_TRACE(r);
        Pnt3 p;
        int f = -7;
        ASSERT_TRUE(set.GetInfByLenRatio(&m, L.id, r, p, f));
        ExpectAt(p, a + (b - a) * r, 1e-9);
        EXPECT_TRUE(surffix::InTriangle(m, p, f));
    }
    Pnt3 p;
    int f;
    EXPECT_FALSE(set.GetInfByLenRatio(&m, L.id, 1.0, p, f));
    EXPECT_FALSE(set.GetInfByLenRatio(&m, 99, 0.5, p, f));

    CLineSegment two;
    C3DLine l = InFace(20, P(0, 0), P(10, 0), 4);
    l.cf[1] = 21;
    l.edges.push_back(0);
    l.ipt.push_back(P(5, 0));
    two.AddCLine(l);
    ASSERT_TRUE(two.GetInfByLenRatio(&m, 4, 0.5, p, f));
    ExpectAt(p, P(5, 0), 1e-12);
    EXPECT_EQ(f, 21);
    ASSERT_TRUE(two.GetInfByLenRatio(&m, 4, 0.0, p, f));
    ExpectAt(p, P(0, 0), 0.0);
    EXPECT_EQ(f, 20);
}

// A closed loop whose crossings all sit at its closing point hands that point to
// the lines it crosses (not to one that ends there) and keeps none itself.
TEST(LineSetCrossings, ClosedLoopAtItsClosingPoint)
{
    CLineSegment set;
    set.AddCLine(InFace(5, P(0.2, 0.1), P(0.2, 0.9), 1));
    set.AddCLine(InFace(5, P(0.5, 0.5), P(0.9, 0.9), 2)); // ends where the loop closes
    C3DLine loop = InFace(5, P(0.5, 0.5), P(0.5, 0.5), 3);
    loop.edges.push_back(0);
    loop.ipt.push_back(P(3, 3));
    for (int other : {1, 2}) {
        loop.Setinterp(P(0.5, 0.5));
        loop.Setinterclineid(other);
        loop.Setinterpinfid(5);
    }
    C3DLine open = loop;
    open.cpt[1] = P(0.6, 0.5);
    EXPECT_FALSE(set.AddInterInfoToClosedLoop(open));
    EXPECT_EQ(open.GetinterpCount(), 2);

    ASSERT_TRUE(set.AddInterInfoToClosedLoop(loop));
    EXPECT_EQ(loop.GetinterpCount(), 0);
    ASSERT_EQ(set.GetCLine(0).GetinterpCount(), 1);
    EXPECT_EQ(set.GetCLine(0).interclineid[0], 3);
    ExpectAt(set.GetCLine(0).interp[0], P(0.5, 0.5), 0.0);
    EXPECT_EQ(set.GetCLine(1).GetinterpCount(), 0);
}
