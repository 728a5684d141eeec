/*
 * Tests cutting a triangle mesh with a plane by walking from a given start face, and thinning the
 * result to its convex hull. A section comes back as parallel lists, where point i lies on mesh
 * edge i; one form adds the position along that edge as a ratio. The helpers pick a start face by
 * counting its corners above the plane, then check the lists against the mesh. On the spheres the
 * last entry repeats the first, while on an open sheet the plain walk runs from rim to rim. A
 * plane that misses the start face is shifted, parallel to itself, just into it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "kernel/editing/plane_crossing.h"
#include "kernel/editing/section_hull.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Grid(6): vertex (i, j) is j * 7 + i; square (i, j) holds faces 2 (6 j + i) and
// 2 (6 j + i) + 1.
int SquareFace(int i, int j) { return 2 * (6 * j + i); }

double Value(const Pnt3& x, const Pnt3& p, const Pnt3& n) { return gomb::section::PlaneValue(x, p, n); }

// How many corners of face f lie strictly above the plane (p, n).
int CornersAbove(const TMeshBase& m, int f, const Pnt3& p, const Pnt3& n)
{
    int above = 0;
    // The comparison is strict, so a corner exactly on the plane counts as not above. A face with
    // one corner on the plane and two above it gives 2, the same as a face that is really cut.
    for (int a = 0; a < 3; ++a)
        above += Value(m.GetV(m.GetF(f).p(a)).Pos(), p, n) > 0;
    return above;
}

// The first face with `lo` to `hi` corners above the plane, or -1.
int FirstFaceAbove(const TMeshBase& m, const Pnt3& p, const Pnt3& n, int lo, int hi)
{
    // Faces are scanned in index order, so the same mesh and plane lead to the same start face.
    // Bounds 1 and 1 ask for a lone corner above, 2 and 2 for a lone corner not above, and 1 and 2
    // accept either.
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int above = CornersAbove(m, f, p, n);
        if (above >= lo && above <= hi)
            return f;
    }
    return -1;
}

// Checks that point i lies on the segment of edge i: the distances to the two ends add up to the
// edge length just when the point is between them. Note that `eps` bounds the excess length, not
// the sideways distance. Halfway along an edge of length 1, an excess of 1e-9 still allows a point
// about 2.2e-5 off the edge.
void ExpectOnEdges(const TMeshBase& m, const cvector<Pnt3>& pts, const cvector<int>& edges, double eps)
{
    // A fatal failure here returns from this helper but not from the calling test, which carries
    // on with its own checks.
    ASSERT_EQ(pts.size(), edges.size());
    for (unsigned i = 0; i < pts.size(); ++i) {
        const Pnt3 a = m.GetV(m.GetE(edges[i]).p(0)).Pos(), b = m.GetV(m.GetE(edges[i]).p(1)).Pos();
        EXPECT_NEAR((pts[i] - a).Magnitude() + (pts[i] - b).Magnitude(), (b - a).Magnitude(), eps) << i;
    }
}

// The y of the points runs one way from one rim (y = 0 or 6) to the other.
void ExpectAcrossTheGrid(const cvector<Pnt3>& pts, double eps)
{
    ASSERT_GE(pts.size(), 2u);
    const double first = pts[0].y, last = pts[pts.size() - 1].y;
    EXPECT_NEAR(std::min(first, last), 0.0, eps);
    EXPECT_NEAR(std::max(first, last), 6.0, eps);
    // The walk may start at either rim, so the direction is read from the end points. Multiplying
    // by it lets one comparison serve both cases, and a step back of up to `eps` is tolerated.
    const double dir = last > first ? 1.0 : -1.0;
    for (unsigned i = 1; i < pts.size(); ++i)
        EXPECT_GE((pts[i].y - pts[i - 1].y) * dir, -eps) << i;
}

TEST(FaceSection, ClosedSurfaceGivesALoopThroughTheStartFace)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    const Pnt3 p(0.1, 0.2, 0.05), n(0.3, 0.4, 0.866);
    // With exactly one corner above, the two edges that meet at that corner cross the plane, which
    // gives the two crossings counted below.
    const int face = FirstFaceAbove(m, p, n, 1, 1);
    ASSERT_NE(face, -1);
    cvector<Pnt3> pts;
    cvector<int> edges;
    ASSERT_TRUE(m.IntersectPlane(p, face, n, pts, edges, false));
    ExpectOnEdges(m, pts, edges, 1e-9);
    // Work out independently which edges of the start face cross, in the order of its edge slots.
    // The conditional assignment puts the first one found in `first` and a later one in `second`.
    int crossing = 0, first = -1, second = -1;
    for (int k = 0; k < 3; ++k) {
        const int e = m.GetF(face).GetEdgeRef(k);
        if (gomb::section::CrossesTouching(Value(m.GetV(m.GetE(e).p(0)).Pos(), p, n),
                                           Value(m.GetV(m.GetE(e).p(1)).Pos(), p, n))) {
            (crossing++ == 0 ? first : second) = e;
        }
    }
    ASSERT_EQ(crossing, 2);
    // This pins the direction of the walk: it begins on the first crossing slot, passes through
    // the start face to the second, and comes back round to the first.
    EXPECT_EQ(edges[0], first);
    EXPECT_EQ(edges[1], second);
    EXPECT_EQ(edges[edges.size() - 1], first);
    // The form without a start face finds the section by itself. Equal counts mean that the walk
    // missed no part of the loop and went round it once.
    cvector<Pnt3> whole;
    ASSERT_TRUE(m.IntersectPlane(p, n, whole));
    EXPECT_EQ(pts.size(), whole.size());
}

TEST(FaceSection, OpenSurfaceGivesOnePolylineFromRimToRim)
{
    const TMeshBase m = meshfix::Grid(6);
    cvector<Pnt3> pts;
    cvector<int> edges;
    // Square (2, 3) spans x from 2 to 3, so the plane x = 2.5 really cuts the start face and is
    // used where it stands.
    ASSERT_TRUE(m.IntersectPlane(Pnt3(2.5, 0, 0), SquareFace(2, 3), Pnt3(1, 0, 0), pts, edges, false));
    ASSERT_EQ(pts.size(), 13u); // 7 rows and 6 diagonals
    ExpectOnEdges(m, pts, edges, 1e-12);
    ExpectAcrossTheGrid(pts, 1e-12);
    // Exact equality is intended: the crossed edges run from x = 2 to x = 3, and their midpoint
    // 2.5 has an exact binary value.
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_EQ(pts[i].x, 2.5);
    // An open section has no closing point, so an edge that turned up twice would mean that the
    // walk doubled back or joined its two halves wrongly.
    std::set<int> distinct(edges.begin(), edges.end());
    EXPECT_EQ(distinct.size(), edges.size());
}

TEST(FaceSection, StartFaceMissedByThePlaneMovesThePlaneIntoIt)
{
    const TMeshBase m = meshfix::Grid(6);
    const int face = SquareFace(4, 3); // x from 4 to 5
    // All corners above, or one corner on the plane and the others above.
    for (double x : {2.5, 4.0}) {
        cvector<Pnt3> pts;
        cvector<int> edges;
        ASSERT_TRUE(m.IntersectPlane(Pnt3(x, 0, 0), face, Pnt3(1, 0, 0), pts, edges, false)) << x;
        ASSERT_GE(pts.size(), 2u);
        // Both planes end up in the same place, 1e-5 above the lowest corner of the start face: 4
        // + 0.00001. The tolerance of 1e-12 is far below that shift, so a plane left at x = 4
        // would fail.
        for (unsigned i = 0; i < pts.size(); ++i)
            EXPECT_NEAR(pts[i].x, 4.00001, 1e-12) << x;
        ExpectAcrossTheGrid(pts, 1e-9);
        // The x values alone do not show where the walk began. Finding one of the start face's own
        // edges in the list shows that the section passes through that face.
        bool throughFace = false;
        for (unsigned i = 0; i < edges.size(); ++i)
            for (int k = 0; k < 3; ++k)
                throughFace |= edges[i] == m.GetF(face).GetEdgeRef(k);
        EXPECT_TRUE(throughFace) << x;
    }
    // Below the plane: moved down to just beyond the highest corner.
    cvector<Pnt3> pts;
    cvector<int> edges;
    // Square (1, 1) spans x from 1 to 2, wholly below the plane x = 5.5. Its highest corner is at
    // x = 2, so the points are expected at 1.99999.
    ASSERT_TRUE(m.IntersectPlane(Pnt3(5.5, 0, 0), SquareFace(1, 1), Pnt3(2, 0, 0), pts, edges, false));
    // The plane passes 1e-5 beyond the corner whatever the normal's length.
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(pts[i].x, 2.0 - 1e-5, 1e-12);
}

TEST(FaceSection, PlaneThroughVerticesContinuesPastThem)
{
    const TMeshBase m = meshfix::Grid(6);
    // x + y / 2 = 4.5 passes through the vertices (4, 1), (3, 3) and (2, 5).
    const Pnt3 p(4.5, 0, 0), n(1, 0.5, 0);
    cvector<Pnt3> pts;
    cvector<int> edges;
    // The start face itself is cut cleanly: at its corners (3, 2) and (4, 2), x + y / 2 is 4 and
    // 5, on either side of 4.5. The vertices on the plane are met later, during the walk.
    ASSERT_TRUE(m.IntersectPlane(p, SquareFace(3, 2), n, pts, edges, false));
    ExpectOnEdges(m, pts, edges, 1e-9);
    // The tolerance is wider than for a clean cut because points near the three vertices are
    // shifted slightly, which may disturb their order along y by a tiny amount.
    ExpectAcrossTheGrid(pts, 1e-4);
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(Value(pts[i], p, n), 0.0, 2e-5);
    for (const Pnt3& v : {Pnt3(4, 1, 0), Pnt3(3, 3, 0), Pnt3(2, 5, 0)}) {
        // The start value is larger than any distance on this grid, so the first point replaces
        // it. The nearest point must then be within 2e-5 of the vertex without coinciding with it,
        // since a point exactly on a vertex would lie on several edges at once.
        double nearest = 1e9;
        for (unsigned i = 0; i < pts.size(); ++i)
            nearest = std::min(nearest, (pts[i] - v).Magnitude());
        EXPECT_LT(nearest, 2e-5);
        EXPECT_GT(nearest, 0.0); // moved off the vertex
    }
}

TEST(FaceSection, FirstCrossingEdgeOnTheRimRunsAwayFromIt)
{
    const TMeshBase m = meshfix::Grid(6);
    cvector<Pnt3> pts;
    cvector<int> edges;
    ASSERT_TRUE(m.IntersectPlane(Pnt3(0.5, 0, 0), 0, Pnt3(1, 0, 0), pts, edges, false));
    // Face 0 has its edge (0, 1) on the rim y = 0, so the walk has a fixed direction here. It
    // starts at (0.5, 0), crosses the diagonal of the first square at (0.5, 0.5) and goes on to y
    // = 6.
    EXPECT_EQ(edges[0], m.GetEdgeIdBy(0, 1));
    EXPECT_EQ(pts[0].y, 0.0);
    EXPECT_EQ(pts[1].y, 0.5);
    EXPECT_EQ(pts[pts.size() - 1].y, 6.0);
    ExpectAcrossTheGrid(pts, 1e-12);
}

TEST(FaceSection, InvalidStartFaceFindsNothing)
{
    const TMeshBase m = meshfix::Grid(2);
    cvector<Pnt3> pts;
    cvector<int> edges;
    cvector<double> ratios;
    // Grid(2) has 8 faces, numbered 0 to 7. The calls try a negative index, the first index past
    // the end and one far beyond it, through the plain, flat and ratio forms.
    EXPECT_FALSE(m.IntersectPlane(Pnt3(0.5, 0, 0), -1, Pnt3(1, 0, 0), pts, edges, false));
    EXPECT_FALSE(m.IntersectPlane(Pnt3(0.5, 0, 0), 8, Pnt3(1, 0, 0), pts, edges, false));
    EXPECT_FALSE(m.IntersectPlane_2D(Pnt3(0.5, 0, 0), 99, Pnt3(1, 0, 0), pts, edges));
    EXPECT_FALSE(m.IntersectPlane(Pnt3(0.5, 0, 0), -1, Pnt3(1, 0, 0), pts, edges, ratios, true));
    EXPECT_EQ(pts.size(), 0u);
}

TEST(FlatFaceSection, UsesFlatPositions)
{
    TMeshBase m = meshfix::Grid(6);
    // The flat positions are left as they were. A walk that read the 3D shape by mistake would
    // return points with z = 7, while the checks below expect z = 0.
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = Pnt3(m.GetV(v).Pos().y * 3, std::sin(v), 7); // 3D shape unrelated to the flat one
    cvector<Pnt3> pts;
    cvector<int> edges;
    ASSERT_TRUE(m.IntersectPlane_2D(Pnt3(2.5, 0, 0), SquareFace(2, 3), Pnt3(1, 0, 0), pts, edges));
    ASSERT_EQ(pts.size(), 13u);
    // `ExpectOnEdges` cannot be used here, because it measures against the 3D positions that were
    // just overwritten.
    ExpectAcrossTheGrid(pts, 1e-12);
    for (unsigned i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, 2.5);
        EXPECT_EQ(pts[i].z, 0.0);
    }
}

TEST(SectionHull, KeepsCornersDropsStraightStretches)
{
    // A closed ring round a 2 by 2 square, with the midpoint of each side included. The four
    // midpoints must go, and the first corner must stay at both ends.
    const double sq[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    for (bool reversed : {false, true}) {
        cvector<double> x, y;
        for (int i = 0; i < 9; ++i) {
            // Reading the ring backwards flips its winding but still starts and ends at (0, 0).
            // The expected result is the same clockwise ring for both windings.
            const int k = reversed ? 8 - i : i;
            x.push_back(sq[k][0]);
            y.push_back(sq[k][1]);
        }
        cvector<int> keep;
        gomb::section::HullReduce(x, y, keep);
        const double expect[][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
        ASSERT_EQ(keep.size(), 5u) << reversed;
        // `keep` holds indices into the input, and these differ between the two windings, so the
        // coordinates they lead to are compared.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(x[keep[i]], expect[i][0]) << reversed << " " << i;
            EXPECT_EQ(y[keep[i]], expect[i][1]) << reversed << " " << i;
        }
    }
}

// The hull of the section of a cube by a plane across its axis is its four
// corners, closed.
TEST(SectionHull, FaceSectionOfACubeReducesToItsCorners)
{
    const TMeshBase m = meshfix::Cube(2);
    const Pnt3 p(1, 1, 1.3), n(0, 0, 1);
    const int face = 4; // a side face that the plane crosses
    cvector<Pnt3> pts;
    cvector<int> edges;
    ASSERT_TRUE(m.IntersectPlane(p, face, n, pts, edges, true));
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR((pts[0] - pts[4]).Magnitude(), 0.0, 1e-12);
    ExpectOnEdges(m, pts, edges, 1e-9);
    // Neither the starting corner nor the direction is prescribed. Each corner must match exactly
    // one of the first four points; the fifth is the closing repeat.
    for (const Pnt3& corner : {Pnt3(0, 0, 1.3), Pnt3(2, 0, 1.3), Pnt3(2, 2, 1.3), Pnt3(0, 2, 1.3)}) {
        int hits = 0;
        for (int i = 0; i < 4; ++i)
            hits += (pts[i] - corner).Magnitude() < 1e-9;
        EXPECT_EQ(hits, 1) << corner.x << " " << corner.y;
    }
    // The form with ratios reduces the same way.
    cvector<double> ratios;
    // The last flag is false here, yet the reduced set is expected, whereas the form without
    // ratios reduces with true. The lists still hold five entries from the call above, so five
    // again also shows that they are replaced and not appended to.
    ASSERT_TRUE(m.IntersectPlane(p, face, n, pts, edges, ratios, false));
    EXPECT_EQ(pts.size(), 5u);
    EXPECT_EQ(ratios.size(), 5u);
}

// A section of a sphere is strictly convex: its hull keeps every point, also
// for tilted and unnormalised normals, because the points are seen in the plane.
TEST(SectionHull, StrictlyConvexSectionKeepsEveryPoint)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    const Pnt3 p(0.1, 0.2, 0.05);
    // The third normal is one for which turning by the negative angle about
    // (N.y, -N.x, 0) would flatten the section onto a line.
    for (const Pnt3& n : {Pnt3(0, std::sqrt(0.5), std::sqrt(0.5)), Pnt3(0.3, 0.4, 0.866),
                          Pnt3(0.45292659974801563, 0.6039021329973542, 0.6558656180971425), Pnt3(0, -3, -3),
                          Pnt3(0.6, 0.8, 0)}) {
        // The start face depends on the normal, so it is looked up afresh for each one. The normal
        // (0.6, 0.8, 0) gives an upright plane, whose section would collapse to a line if z were
        // simply dropped.
        const int face = FirstFaceAbove(m, p, n, 1, 2);
        cvector<Pnt3> all, hull;
        cvector<int> allEdges, hullEdges;
        ASSERT_TRUE(m.IntersectPlane(p, face, n, all, allEdges, false));
        ASSERT_TRUE(m.IntersectPlane(p, face, n, hull, hullEdges, true));
        EXPECT_EQ(hull.size(), all.size()) << n.x << " " << n.y << " " << n.z;
        // Points dropped by the hull must take their edges with them, or the two lists would no
        // longer match by index.
        EXPECT_EQ(hullEdges.size(), hull.size());
        EXPECT_NEAR((hull[0] - hull[hull.size() - 1]).Magnitude(), 0.0, 1e-12);
    }
}

// Rebuilds each point from its edge and ratio, which fixes the meaning of the ratio: it is
// measured from end 0 towards end 1. On an edge from (0, 0, 0) to (4, 0, 0), a ratio of 0.25 must
// give (1, 0, 0); measured from the other end it would give (3, 0, 0).
void ExpectRatiosMatch(const TMeshBase& m, const cvector<Pnt3>& pts, const cvector<int>& edges,
                       const cvector<double>& ratios)
{
    ASSERT_EQ(pts.size(), edges.size());
    ASSERT_EQ(pts.size(), ratios.size());
    for (unsigned i = 0; i < pts.size(); ++i) {
        const Pnt3 a = m.GetV(m.GetE(edges[i]).p(0)).Pos(), b = m.GetV(m.GetE(edges[i]).p(1)).Pos();
        EXPECT_NEAR((a + (b - a) * ratios[i] - pts[i]).Magnitude(), 0.0, 1e-12) << i;
    }
}

TEST(RatioFaceSection, ClosedSurfaceClosesAtTheStartEdge)
{
    const TMeshBase m = meshfix::Icosphere(2, 10);
    const Pnt3 p(0.1, 0.2, 0.05), n(0.3, 0.4, 0.866);
    // Two corners above is the mirror case of the plain test, which starts with one.
    const int face = FirstFaceAbove(m, p, n, 2, 2);
    cvector<Pnt3> pts, whole;
    cvector<int> edges;
    cvector<double> ratios;
    ASSERT_TRUE(m.IntersectPlane(p, face, n, pts, edges, ratios, true));
    ASSERT_TRUE(m.IntersectPlane(p, n, whole));
    EXPECT_EQ(pts.size(), whole.size());
    EXPECT_EQ(edges[0], edges[edges.size() - 1]);
    ExpectRatiosMatch(m, pts, edges, ratios);
    for (unsigned i = 0; i < ratios.size(); ++i) {
        EXPECT_GE(ratios[i], 0.0);
        EXPECT_LE(ratios[i], 1.0);
    }
}

TEST(RatioFaceSection, SeparatePiecesFollowEachOther)
{
    // Two 2 x 2 sheets that do not touch.
    std::vector<Pnt3> p;
    std::vector<meshfix::Tri> t;
    for (int piece = 0; piece < 2; ++piece) {
        // The base is taken before this sheet's vertices are added: 0 for the first sheet and 9
        // for the second. No index is shared, so a walk over neighbouring faces cannot get from
        // one sheet to the other.
        const int base = static_cast<int>(p.size());
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i)
                p.push_back(Pnt3(i, j + 5 * piece, 0));
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int a = base + j * 3 + i;
                t.push_back({a, a + 1, a + 4});
                t.push_back({a, a + 4, a + 3});
            }
    }
    const TMeshBase m = meshfix::Make(p, t);
    cvector<Pnt3> pts;
    cvector<int> edges;
    cvector<double> ratios;
    // Face 0 belongs to the first sheet, but the plane x = 0.5 cuts both, and points from both are
    // expected in the same lists.
    ASSERT_TRUE(m.IntersectPlane(Pnt3(0.5, 0, 0), 0, Pnt3(1, 0, 0), pts, edges, ratios, true));
    ExpectRatiosMatch(m, pts, edges, ratios);
    // The sheets cover y from 0 to 2 and from 5 to 7, so the limits 3 and 4 tell them apart
    // without doubt.
    bool first = false, second = false;
    for (unsigned i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, 0.5);
        first |= pts[i].y < 3;
        second |= pts[i].y > 4;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    std::set<int> distinct(edges.begin(), edges.end());
    EXPECT_EQ(distinct.size(), edges.size());
}

TEST(RatioFaceSection, SharpTurnsCutTheWalk)
{
    // A prism along x whose cross-section has two corners of about 14 degrees.
    std::vector<Pnt3> p;
    std::vector<meshfix::Tri> t;
    for (int i = 0; i <= 4; ++i) {
        p.push_back(Pnt3(i, 0, 0));
        p.push_back(Pnt3(i, 4, 0));
        p.push_back(Pnt3(i, 2, 0.5));
    }
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 3; ++s) {
            // Ring i holds vertices 3 i to 3 i + 2. The remainder wraps the third side back to the
            // first corner of the ring, and adding 3 reaches the same corner on the next ring.
            const int a = 3 * i + s, b = 3 * i + (s + 1) % 3;
            t.push_back({a, b, b + 3});
            t.push_back({a, b + 3, a + 3});
        }
    t.push_back({0, 1, 2});
    t.push_back({12, 13, 14});
    editfix::OrientAway(p, t, [](const Pnt3& c) { return Pnt3(c.x, 2, 0.17); });
    const TMeshBase m = meshfix::Make(p, t);
    const Pnt3 plane(2.5, 0, 0), n(1, 0, 0);
    int face = -1;
    // Look for a face on the flat underside, with all three corners at z = 0, that x = 2.5 cuts.
    // The walk then starts on the long side between the two sharp corners.
    for (int f = 0; f < m.GetFNum() && face == -1; ++f) {
        int above = 0, bottom = 0;
        for (int a = 0; a < 3; ++a) {
            above += m.GetV(m.GetF(f).p(a)).Pos().x > 2.5;
            bottom += m.GetV(m.GetF(f).p(a)).Pos().z == 0;
        }
        if ((above == 1 || above == 2) && bottom == 3)
            face = f;
    }
    ASSERT_NE(face, -1);
    cvector<Pnt3> pts;
    cvector<int> edges;
    cvector<double> ratios;
    ASSERT_TRUE(m.IntersectPlane(plane, face, n, pts, edges, ratios, true));
    ExpectRatiosMatch(m, pts, edges, ratios);
    // Six edges cross; a closed walk would give seven points.
    EXPECT_LT(pts.size(), 7u);
    EXPECT_GE(pts.size(), 2u);
    for (unsigned i = 0; i < pts.size(); ++i)
        EXPECT_EQ(pts[i].x, 2.5);
    // Within each run of points no turn reaches 120 degrees.
    for (unsigned i = 2; i < pts.size(); ++i) {
        // The cosine of the turn between successive steps is 1 when going straight on and -0.5 at
        // 120 degrees. Rounding a 14 degree corner means turning by about 166 degrees, a cosine
        // near -0.97, so the walk must stop there.
        const Pnt3 u = pts[i] - pts[i - 1], w = pts[i - 1] - pts[i - 2];
        const double c = (u.x * w.x + u.y * w.y + u.z * w.z) / (u.Magnitude() * w.Magnitude());
        // Successive edges with no face in common were not joined by a step across a face: a new
        // run starts between them, and the turn there is not limited.
        const bool jumpedBetween = m.GetE(edges[i]).GetFIdx(0) != m.GetE(edges[i - 1]).GetFIdx(0) &&
                                   m.GetE(edges[i]).GetFIdx(0) != m.GetE(edges[i - 1]).GetFIdx(1) &&
                                   m.GetE(edges[i]).GetFIdx(1) != m.GetE(edges[i - 1]).GetFIdx(0) &&
                                   m.GetE(edges[i]).GetFIdx(1) != m.GetE(edges[i - 1]).GetFIdx(1);
        if (!jumpedBetween) {
            EXPECT_GT(c, std::cos(2 * M_PI / 3)) << i;
        }
    }
}

TEST(RatioFaceSection, StartFaceAboveThePlaneStillEnds)
{
    // The marks belong to the plane as given, the walk to the plane moved into the
    // start face: no marked edge leads on, and the walk must still end.
    const TMeshBase m = meshfix::Grid(6);
    cvector<Pnt3> pts;
    cvector<int> edges;
    cvector<double> ratios;
    ASSERT_TRUE(m.IntersectPlane(Pnt3(2.5, 0, 0), SquareFace(4, 3), Pnt3(1, 0, 0), pts, edges, ratios, true));
    // The one point lies on the shifted plane, 1e-5 above the start face's lowest corner at x = 4,
    // and not on x = 2.5.
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_NEAR(pts[0].x, 4.00001, 1e-12);
    ExpectRatiosMatch(m, pts, edges, ratios);

    // Only rim edges cross in the start face: nothing to start from.
    const TMeshBase tri = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The plane cuts this lone triangle at (0.2, 0) and (0.2, 0.8), both on the rim. The plain
    // form can begin on a rim edge, as tested above, but the form with ratios reports failure
    // here.
    EXPECT_FALSE(tri.IntersectPlane(Pnt3(0.2, 0, 0), 0, Pnt3(1, 0, 0), pts, edges, ratios, true));
}

} // namespace
