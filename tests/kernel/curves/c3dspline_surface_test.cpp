// Surface splines on meshes: fitting, their surface lines, measuring, the even loop,
// re-projection after a deformation, and editing the last control point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/c3dspline.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::CLineSegment;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

// Where the ray from the origin along dir meets the mesh: the face and the point.
bool Hit(const TMeshBase& m, Pnt3 dir, int& face, Pnt3& p)
{
    dir = dir.Normalize();
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& n = m.GetF(f).Norm();
        const double dn = dir.dotmultiple(n);
        if (dn <= 0)
            continue;
        const Pnt3 x = dir * (Corner(m, f, 0).dotmultiple(n) / dn);
        if (InTriangle(m, x, f)) {
            face = f;
            p = x;
            return true;
        }
    }
    return false;
}

// Control points on the sphere along the given directions.
void OnSphere(const TMeshBase& m, const std::vector<Pnt3>& dirs, cvector<Pnt3>& pts, cvector<int>& faces)
{
    for (const Pnt3& d : dirs) {
        int f = -1;
        Pnt3 p;
        ASSERT_TRUE(Hit(m, d, f, p));
        pts.push_back(p);
        faces.push_back(f);
    }
}

// A closed spline of six points around latitude 30 degrees.
C3DSpline Ring(const TMeshBase& m)
{
    std::vector<Pnt3> dirs;
    for (int i = 0; i <= 6; ++i) {
        const double a = 2 * M_PI * (i % 6) / 6 + 0.1;
        dirs.push_back(Pnt3(std::cos(a) * std::cos(M_PI / 6), std::sin(a) * std::cos(M_PI / 6), 0.5));
    }
    cvector<Pnt3> pts;
    cvector<int> faces;
    OnSphere(m, dirs, pts, faces);
    return C3DSpline(pts, faces, 0, true);
}

// An open arc of n points over the front of the sphere.
void Arc(const TMeshBase& m, int n, cvector<Pnt3>& pts, cvector<int>& faces)
{
    std::vector<Pnt3> dirs;
    for (int i = 0; i < n; ++i) {
        const double a = -0.9 + 0.35 * i;
        dirs.push_back(Pnt3(std::sin(a), 0.3 * std::cos(2.0 * a), std::cos(a)));
    }
    OnSphere(m, dirs, pts, faces);
}

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps)
{
    EXPECT_NEAR((a - b).Magnitude(), 0.0, eps);
}

void ExpectFitOnFaces(const TMeshBase& m, const C3DSpline& s)
{
    ASSERT_EQ(s.fitPoints.size(), s.fitFaces.size());
    int total = 1;
    for (unsigned i = 0; i < s.segFitCounts.size(); ++i)
        total += s.segFitCounts[i];
    EXPECT_EQ(int(s.fitPoints.size()), total);
    for (unsigned j = 0; j < s.fitPoints.size(); ++j)
        EXPECT_TRUE(InTriangle(m, s.fitPoints[j], s.fitFaces[j])) << "fit point " << j;
}

} // namespace

// A closed spline on the sphere: one consistent line per segment, fit points on their
// faces, a length near the circle it follows, and an even loop a step apart.
TEST(SurfaceSpline, ClosedRingOnTheSphere)
{
    TMeshBase m = Sphere();
    C3DSpline s = Ring(m);
    ASSERT_EQ(s.GetCtrlPointCount(), 6);
    ASSERT_EQ(s.spline.GetMode(), 4u);
    ASSERT_TRUE(s.Create3DSpline(m));
    ASSERT_EQ(s.lines.size(), 6u);
    ASSERT_EQ(s.segFitCounts.size(), 6u);
    ExpectFitOnFaces(m, s);
    EXPECT_EQ(s.fitPoints[0].x, s.GetCtrlPoint(0).x);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const C3DLine& l = s.lines[i];
        EXPECT_EQ(l.GetId(), i + 1);
        EXPECT_EQ(l.GetType(), 5);
        EXPECT_EQ(l.cf[0], s.GetCtrlFaceIdx(i));
        EXPECT_EQ(l.cf[1], s.GetCtrlFaceIdx((i + 1) % 6));
        ExpectNear(l.cpt[1], s.GetCtrlPoint((i + 1) % 6), 0.0);
        ExpectConsistent(m, l, 1e-6);
        EXPECT_GE(l.GetLength(), Chord(l));
    }
    const double circle = 2 * M_PI * 50 * std::cos(M_PI / 6);
    const double len = s.GetLength();
    EXPECT_EQ(len, s.length);
    EXPECT_NEAR(len, circle, circle * 0.05);
    EXPECT_DOUBLE_EQ(s.GetLength(5), len);
    EXPECT_DOUBLE_EQ(s.GetLength(99), len);
    EXPECT_EQ(s.GetLength(-1), 0.0);

    Pnt3 p;
    int face = -9;
    EXPECT_TRUE(s.GetPointByLength(len + 0.000005, p));
    EXPECT_FALSE(s.GetPointByLength(len + 0.001, p));
    EXPECT_FALSE(s.GetPointByLength(-0.5, p));
    ASSERT_TRUE(s.GetPointAndFidByLength(len * 0.4, p, face));
    EXPECT_TRUE(InTriangle(m, p, face));

    // The even loop: closed, its points a step apart.
    const double step = m.GetAverageELen();
    cvector<Pnt3> loop;
    s.GetUniformPolyLine(loop, float(step));
    ASSERT_GT(loop.size(), 20u);
    ExpectNear(loop[0], loop[loop.size() - 1], 1e-9);
    double sum = 0;
    for (unsigned i = 0; i + 2 < loop.size(); ++i) {
        const double d = (loop[i + 1] - loop[i]).Magnitude();
        EXPECT_NEAR(d, float(step), float(step) * 0.02) << i;
        sum += d;
    }
    EXPECT_NEAR(sum / (loop.size() - 2), float(step), step * 0.02);
    const double last = (loop[loop.size() - 1] - loop[loop.size() - 2]).Magnitude();
    EXPECT_GT(last, step * 0.2 - 1e-6);
    EXPECT_LT(last, step * 1.2 + 1e-6);

    // An open spline has no loop.
    C3DSpline open = s;
    open.spline.ChangeMode(1);
    open.GetUniformPolyLine(loop, float(step));
    EXPECT_EQ(loop.size(), 0u);
}

// After an affine map of every vertex, re-projection puts each point of the spline
// where the map takes it.
TEST(SurfaceSpline, CarriedAlongADeformedMesh)
{
    TMeshBase m = Sphere();
    C3DSpline s = Ring(m);
    ASSERT_TRUE(s.Create3DSpline(m));
    s.CalBaryCenterCoor(m);
    C3DSpline viaInfo = s;
    viaInfo.AddBaryCenterInfo(m);
    for (unsigned k = 0; k < s.lines.size(); ++k) {
        ASSERT_EQ(viaInfo.lines[k].barycentercoor.size(), s.lines[k].barycentercoor.size());
        for (unsigned i = 0; i < s.lines[k].barycentercoor.size(); ++i)
            ExpectNear(viaInfo.lines[k].barycentercoor[i], s.lines[k].barycentercoor[i], 1e-12);
    }

    auto map = [](const Pnt3& p) { return Pnt3(1.5 * p.x - 0.2 * p.z + 4, 0.8 * p.y + 0.3 * p.x, p.z - 7); };
    std::vector<Pnt3> ctrl, pts;
    for (int i = 0; i < s.GetCtrlPointCount(); ++i)
        ctrl.push_back(map(s.GetCtrlPoint(i)));
    for (unsigned k = 0; k < s.lines.size(); ++k)
        for (const Pnt3& p : Vertices(s.lines[k]))
            pts.push_back(map(p));
    for (int i = 0; i < m.GetVNum(); ++i)
        m.GetV(i).Pos() = map(m.GetV(i).Pos());
    s.ReCalulatePointsByBaryCenterCoor(m);
    for (int i = 0; i < s.GetCtrlPointCount(); ++i)
        ExpectNear(s.GetCtrlPoint(i), ctrl[i], 1e-9);
    unsigned j = 0;
    for (unsigned k = 0; k < s.lines.size(); ++k)
        for (const Pnt3& p : Vertices(s.lines[k]))
            ExpectNear(p, pts[j++], 1e-9);

    // Nothing fills the reference coordinates: their re-projection leaves the points.
    const Pnt3 before = s.GetCtrlPoint(0);
    s.ReCalCtrlPointsByBaryCenterCoor(m);
    ExpectNear(s.GetCtrlPoint(0), before, 0.0);
}

TEST(SurfaceSpline, FittingCases)
{
    TMeshBase grid = FlatGrid(6);
    // Two points in one face: three samples, all in that face, the last the end.
    {
        cvector<Pnt3> pts;
        cvector<int> faces;
        pts.push_back(InFace(grid, 14, 0.2, 0.1));
        pts.push_back(InFace(grid, 14, 0.5, 0.3));
        faces.push_back(14);
        faces.push_back(14);
        C3DSpline s(pts, faces, 0, false);
        ASSERT_TRUE(s.CreateFitSplineCLinesCfsAndCptsNew(grid, 0, 1));
        ASSERT_EQ(s.segFitCounts.size(), 1u);
        EXPECT_EQ(s.segFitCounts[0], 3);
        ASSERT_EQ(s.fitPoints.size(), 4u);
        ExpectNear(s.fitPoints[3], pts[1], 0.0);
        for (unsigned j = 0; j < s.fitFaces.size(); ++j)
            EXPECT_EQ(s.fitFaces[j], 14);
        EXPECT_EQ(s.ctrlCoords.size(), 2u);
    }
    // One control point: one fit point, no segment; none: false.
    {
        cvector<Pnt3> pts;
        cvector<int> faces;
        pts.push_back(InFace(grid, 3, 0.2, 0.2));
        faces.push_back(3);
        C3DSpline one(pts, faces, 0, false);
        ASSERT_TRUE(one.CreateFitSplineCLinesCfsAndCptsNew(grid, 0, 0));
        EXPECT_EQ(one.fitPoints.size(), 1u);
        EXPECT_EQ(one.segFitCounts.size(), 0u);
        C3DSpline none;
        EXPECT_FALSE(none.CreateFitSplineCLinesCfsAndCptsNew(grid, 0, 0));
        EXPECT_FALSE(none.Create3DSpline(grid));
    }
    // A closed spline of three points is fitted as three segments whatever is asked.
    {
        TMeshBase m = Sphere();
        cvector<Pnt3> pts;
        cvector<int> faces;
        OnSphere(m, {Pnt3(1, 0.03, 0.3), Pnt3(0.02, 1, 0.31), Pnt3(-1, -0.97, 0.33), Pnt3(1, 0.03, 0.3)}, pts, faces);
        // The last point repeats the first but only 4 points: closing keeps 3.
        C3DSpline tri(pts, faces, 0, true);
        ASSERT_EQ(tri.GetCtrlPointCount(), 3);
        ASSERT_TRUE(tri.CreateFitSplineCLinesCfsAndCptsNew(m, 1, 2));
        EXPECT_EQ(tri.segFitCounts.size(), 3u);
        ExpectFitOnFaces(m, tri);
    }
    // The older fitter with type 2 leaves out the last segment of an open spline;
    // type 1 projects without y.
    {
        TMeshBase m = Sphere();
        cvector<Pnt3> pts;
        cvector<int> faces;
        Arc(m, 4, pts, faces);
        C3DSpline s(pts, faces, 0, false);
        ASSERT_TRUE(s.CreateFitSplineCLinesCfsAndCpts(m, 2));
        EXPECT_EQ(s.segFitCounts.size(), 2u);
        ExpectNear(s.fitPoints[s.fitPoints.size() - 1], pts[2], 0.0);
        ASSERT_TRUE(s.CreateFitSplineCLinesCfsAndCpts(m, 0));
        EXPECT_EQ(s.segFitCounts.size(), 3u);
        ExpectFitOnFaces(m, s);
    }
}

// A step far below a segment's length is refused instead of sampled without end.
TEST(SurfaceSpline, SampleCountIsBounded)
{
    for (double scale : {1e4, 1e6}) {
        SCOPED_TRACE(scale);
        TMeshBase m = FlatGrid(1);
        // The mean edge length stays that of the unit grid.
        for (int i = 0; i < m.GetVNum(); ++i)
            m.GetV(i).Pos() = m.GetV(i).Pos() * scale;
        cvector<Pnt3> pts;
        cvector<int> faces;
        pts.push_back(InFace(m, 0, 0.1, 0.05));
        pts.push_back(InFace(m, 0, 0.8, 0.1));
        faces.push_back(0);
        faces.push_back(0);
        C3DSpline s(pts, faces, 0, false);
        const bool fitted = s.CreateFitSplineCLinesCfsAndCptsNew(m, 0, 1);
        EXPECT_EQ(fitted, scale < 1e5);
        if (!fitted) {
            EXPECT_EQ(s.fitPoints.size(), 0u);
            EXPECT_EQ(s.segFitCounts.size(), 0u);
        }
    }
}

TEST(SurfaceSpline, LineIds)
{
    TMeshBase m = Sphere();
    cvector<Pnt3> pts;
    cvector<int> faces;
    Arc(m, 5, pts, faces);
    C3DSpline s(pts, faces, 4, false);
    ASSERT_TRUE(s.Create3DSpline(m));
    ASSERT_EQ(s.lines.size(), 4u);
    ASSERT_TRUE(s.Create3DSpline(m));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.lines[i].GetId(), i + 1);
        EXPECT_EQ(s.lines[i].GetLayerId(), 4);
        ExpectConsistent(m, s.lines[i]);
    }

    CLineSegment set;
    set.SetMaxId(7);
    cvector<C3DLine> out;
    ASSERT_TRUE(s.CreateCLinesFromCtrlPtsAndFaces(m, set, out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].GetId(), 8);
    EXPECT_EQ(out[3].GetId(), 11);
    EXPECT_EQ(set.GetMaxId(), 11);

    ASSERT_TRUE(s.CreateCLinesFromCtrlPtsAndFacesNew(m, set, out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(set.GetMaxId(), 11);
    int j0 = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].GetId(), -1);
        ExpectNear(out[i].cpt[0], s.fitPoints[j0], 0.0);
        j0 += s.segFitCounts[i];
        ExpectNear(out[i].cpt[1], s.fitPoints[j0], 0.0);
    }

    C3DSpline empty;
    EXPECT_FALSE(empty.CreateCLinesFromCtrlPtsAndFaces(m, set, out));
}

// Appending and removing the last control point refits only the segments next to
// it, and its drawing data follow.
TEST(SurfaceSpline, EditingTheLastControlPoint)
{
    TMeshBase m = Sphere();
    cvector<Pnt3> all;
    cvector<int> allFaces;
    Arc(m, 6, all, allFaces);
    const Pnt3 view(0, 0, 1);

    C3DSpline s;
    cvector<Pnt3> pts;
    cvector<int> faces;
    pts.push_back(all[0]);
    pts.push_back(all[1]);
    faces.push_back(allFaces[0]);
    faces.push_back(allFaces[1]);
    cvector<cvector<Pnt3>> draw;
    cvector<C3DLine> lines;
    cvector<double> lengths;

    // Too few new points and a face that does not exist change nothing.
    EXPECT_FALSE(s.AddLastCptAndReCreate(m, view, pts, faces, draw, lines, lengths));
    cvector<Pnt3> bad = pts;
    cvector<int> badFaces = faces;
    bad.push_back(all[2]);
    badFaces.push_back(m.GetFNum() + 5);
    EXPECT_FALSE(s.AddLastCptAndReCreate(m, view, bad, badFaces, draw, lines, lengths));
    EXPECT_EQ(s.GetCtrlPointCount(), 0);
    EXPECT_EQ(draw.size(), 0u);

    std::vector<cvector<Pnt3>> fitsAt;
    for (int c = 3; c <= 6; ++c) {
        SCOPED_TRACE(c);
        pts.push_back(all[c - 1]);
        faces.push_back(allFaces[c - 1]);
        ASSERT_TRUE(s.AddLastCptAndReCreate(m, view, pts, faces, draw, lines, lengths));
        ASSERT_EQ(s.GetCtrlPointCount(), c);
        ASSERT_EQ(int(s.segFitCounts.size()), c - 1);
        ASSERT_EQ(int(draw.size()), c - 1);
        ASSERT_EQ(int(lines.size()), c - 1);
        ASSERT_EQ(int(lengths.size()), c - 1);
        ExpectFitOnFaces(m, s);
        ExpectNear(s.fitPoints[0], all[0], 0.0);
        ExpectNear(s.fitPoints[s.fitPoints.size() - 1], all[c - 1], 0.0);
        // All in front: every piece is drawn, along the fit points, which lie on
        // the surface and so are at least as long as the line between crossings.
        for (int i = 0; i < c - 1; ++i) {
            ExpectConsistent(m, lines[i]);
            EXPECT_GE(lengths[i], lines[i].GetLength() - 1e-9);
            EXPECT_LT(lengths[i], lines[i].GetLength() * 1.01);
            EXPECT_GE(int(draw[i].size()), lines[i].GetiptCount() + 2);
        }
        fitsAt.push_back(s.fitPoints);
    }
    // The fit points of the first three segments stay as they were before the sixth
    // point came.
    int firstThree = 1;
    for (int i = 0; i < 3; ++i)
        firstThree += s.segFitCounts[i];
    for (int j = 0; j < firstThree; ++j)
        ExpectNear(fitsAt[3][j], fitsAt[2][j], 0.0);

    // Removing the last point gives back the five-point fit.
    ASSERT_TRUE(s.DelLastCptAndReCreate(m, view, draw, lines, lengths));
    EXPECT_EQ(s.GetCtrlPointCount(), 5);
    EXPECT_EQ(draw.size(), 4u);
    ASSERT_EQ(s.fitPoints.size(), fitsAt[2].size());
    for (unsigned j = 0; j < s.fitPoints.size(); ++j)
        ExpectNear(s.fitPoints[j], fitsAt[2][j], 1e-9);
    ASSERT_TRUE(s.DelLastCptAndReCreate(m, view, draw, lines, lengths));
    ASSERT_TRUE(s.DelLastCptAndReCreate(m, view, draw, lines, lengths));
    EXPECT_EQ(s.GetCtrlPointCount(), 3);
    ASSERT_TRUE(s.DelLastCptAndReCreate(m, view, draw, lines, lengths));
    EXPECT_EQ(s.GetCtrlPointCount(), 0);
    EXPECT_EQ(draw.size(), 0u);
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_FALSE(s.DelLastCptAndReCreate(m, view, draw, lines, lengths));

    // One segment is not enough to rebuild the last two.
    C3DSpline two(pts, faces, 0, false);
    ASSERT_TRUE(two.CreateFitSplineCLinesCfsAndCptsNew(m, 0, 1));
    cvector<cvector<Pnt3>> outDraw, inDraw;
    cvector<C3DLine> outLines, inLines;
    cvector<double> outLengths, inLengths;
    outLengths.push_back(3.0);
    EXPECT_FALSE(two.GetDrawingFitSplinePts(m, view, outDraw, inDraw, outLines, inLines, outLengths, inLengths));
    ASSERT_EQ(outLengths.size(), 1u);
    EXPECT_EQ(outLengths[0], 3.0);
}
