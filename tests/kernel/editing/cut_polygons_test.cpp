// The inside polygons of one face crossed by a closed curve, and their triangles.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "kernel/editing/cut_polygons.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::_CutPoint;
using gomb::_CuttedFace;
using gomb::_NewFace;
using gomb::_Polygon;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// The face (0,0) (10,0) (0,10), normal +z; its corners are points 0, 1, 2 and the
// curve starts at point 3.
TMeshBase Face()
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    m.InitEdgeLen();
    return m;
}

// One curve point: its position and the face edge it crosses, given by the two
// corners it joins; {-1, -1} for a point inside the face, and no edge at all
// (outside) for points the face never sees.
struct CurvePoint {
    Pnt3 pos;
    int a, b;
    bool inFace;
};
CurvePoint Out(double x, double y) { return {Pnt3(x, y, 0), -1, -1, false}; }
CurvePoint In(double x, double y) { return {Pnt3(x, y, 0), -1, -1, true}; }
CurvePoint On(double x, double y, int a, int b) { return {Pnt3(x, y, 0), a, b, true}; }

struct PolygonCase {
    std::string name;
    std::vector<int> cornerFlags;
    std::vector<CurvePoint> curve;   // closed, in the order of travel
    std::vector<std::vector<int>> polygons;
};

std::vector<std::vector<int>> Polygons(const PolygonCase& c)
{
    TMeshBase m = Face();
    cvector<Pnt3> points;
    for (int v = 0; v < 3; ++v)
        points.push_back(m.GetV(v).Pos());
    _CuttedFace rec;
    for (const CurvePoint& p : c.curve) {
        const int id = static_cast<int>(points.size());
        points.push_back(p.pos);
        if (!p.inFace)
            continue;
        _CutPoint cp;
        cp.IsSplinePoint = p.a == -1;
        cp.PointId = id;
        cp.Pos = p.pos;
        cp.EdgeId = p.a == -1 ? -1 : m.GetEdgeIdBy(p.a, p.b);
        rec.CutPoints.push_back(cp);
        rec.PointUsed.push_back(false);
        rec.IsCut = true;
        rec.FaceId = 0;
    }
    cvector<int> flags;
    for (int f : c.cornerFlags)
        flags.push_back(f);
    cvector<_Polygon> polygons;
    EXPECT_TRUE(m.GetPolygonByCloseFitSpline(&rec, points, 3, polygons, flags));
    std::vector<std::vector<int>> out;
    for (const _Polygon& p : polygons) {
        EXPECT_EQ(p.FaceId, 0);
        out.push_back(std::vector<int>(p.Points.begin(), p.Points.end()));
    }
    return out;
}

double Area(const cvector<Pnt3>& pts, const cvector<_NewFace>& faces)
{
    double sum = 0;
    for (const _NewFace& f : faces) {
        const Pnt3 n = (pts[f.PointIds[1]] - pts[f.PointIds[0]]).Cross(pts[f.PointIds[2]] - pts[f.PointIds[0]]);
        sum += 0.5 * n.z;
    }
    return sum;
}

} // namespace

TEST(CutPolygons, OneFaceCases)
{
    const std::vector<PolygonCase> cases = {
        // In through edge 0-1 and out through it again, all corners outside: the
        // two crossings and the curve points between them.
        {"through one edge", {-1, -1, -1},
         {Out(5, -5), On(7, 0, 0, 1), In(6, 2), In(4, 2), On(3, 0, 0, 1)},
         {{7, 4, 5, 6}}},
        // The same bite with every corner inside: the first corner, the bite, then
        // the other two corners.
        {"bite", {1, 1, 1},
         {Out(5, -5), On(3, 0, 0, 1), In(4, 2), In(6, 2), On(7, 0, 0, 1)},
         {{0, 4, 5, 6, 7, 1, 2}}},
        // In by one edge and out by another with every corner outside: nothing.
        {"pass-through", {-1, -1, -1},
         {Out(5, -5), On(3, 0, 0, 1), In(1, 1), On(0, 3, 2, 0), Out(-5, 5)},
         {}},
        // Two passes with corner 2 alone beyond the first: inside, it gets its own
        // polygon beside the one of the other two corners.
        {"two passes, lone corner inside", {1, 1, 1},
         {Out(-3, 7), On(0, 8, 2, 0), On(2, 8, 1, 2), Out(8, 8), On(5, 5, 1, 2), On(0, 5, 2, 0), Out(-3, 5)},
         {{0, 1, 7, 8}, {2, 4, 5}}},
        // Outside, only the strip between the passes is inside.
        {"two passes, strip inside", {-1, -1, -1},
         {Out(-3, 5), On(0, 5, 2, 0), On(5, 5, 1, 2), Out(8, 8), On(2, 8, 1, 2), On(0, 8, 2, 0), Out(-3, 7)},
         {{5, 7, 8, 4}}},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Polygons(c), c.polygons);
    }
}

TEST(CutPolygons, TrianglesCoverEveryPolygon)
{
    TMeshBase m = Face();
    cvector<Pnt3> pts;
    auto add = [&](double x, double y) {
        pts.push_back(Pnt3(x, y, 0));
        return static_cast<int>(pts.size()) - 1;
    };
    auto poly = [](std::vector<int> ids) {
        _Polygon p;
        for (int i : ids)
            p.Points.push_back(i);
        p.FaceId = 0;
        return p;
    };

    // A triangle running clockwise about the face normal comes out turned.
    {
        pts.clear();
        const int a = add(0, 0), b = add(0, 1), c = add(1, 0);
        cvector<_Polygon> polygons;
        polygons.push_back(poly({a, b, c}));
        cvector<_NewFace> faces;
        EXPECT_TRUE(m.TrigulationByCloseFitSpline(pts, polygons, faces));
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(std::vector<int>(faces[0].PointIds, faces[0].PointIds + 3), (std::vector<int>{c, b, a}));
    }
    // A quadrilateral running clockwise has no convex corner: its fourth corner
    // tried is clipped, then the rest is turned to face the normal.
    {
        pts.clear();
        const int a = add(0, 0), b = add(0, 2), c = add(2, 2), d = add(2, 0);
        cvector<_Polygon> polygons;
        polygons.push_back(poly({a, b, c, d}));
        cvector<_NewFace> faces;
        m.TrigulationByCloseFitSpline(pts, polygons, faces);
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_EQ(std::vector<int>(faces[0].PointIds, faces[0].PointIds + 3), (std::vector<int>{c, d, a}));
        EXPECT_EQ(std::vector<int>(faces[1].PointIds, faces[1].PointIds + 3), (std::vector<int>{c, b, a}));
    }
    // A degenerate polygon is skipped, the ones after it still filled; a comb of
    // 40 points (reflex corners all along) fills completely, n - 2 triangles.
    {
        pts.clear();
        cvector<_Polygon> polygons;
        polygons.push_back(poly({add(0, 0), add(1, 0)}));
        std::vector<int> comb;
        for (int i = 0; i < 19; ++i) {
            comb.push_back(add(i, 0));
            comb.push_back(add(i + 0.5, i % 2 ? 1 : 3));
        }
        comb.push_back(add(19, 0));
        comb.push_back(add(19, 5));
        comb.push_back(add(0, 5));
        const int n = static_cast<int>(comb.size());
        polygons.push_back(poly(comb));
        cvector<_NewFace> faces;
        m.TrigulationByCloseFitSpline(pts, polygons, faces);
        ASSERT_EQ(static_cast<int>(faces.size()), n - 2);
        double area = 0;
        for (int i = 0; i < n; ++i)
            area += 0.5 * pts[comb[i]].Cross(pts[comb[(i + 1) % n]]).z;
        EXPECT_NEAR(Area(pts, faces), area, 1e-9);
        for (const _NewFace& f : faces) {
            const Pnt3 nrm = (pts[f.PointIds[1]] - pts[f.PointIds[0]]).Cross(pts[f.PointIds[2]] - pts[f.PointIds[0]]);
            EXPECT_GE(nrm.z, -1e-12);
        }
    }
    // A convex corner whose ear holds the notch of the polygon is no ear: the
    // triangles cover the polygon once, none reaching over the notch.
    {
        pts.clear();
        const std::vector<int> notched = {add(0, 0), add(4, 0), add(4, 4), add(2, 1), add(0, 4)};
        cvector<_Polygon> polygons;
        polygons.push_back(poly(notched));
        cvector<_NewFace> faces;
        m.TrigulationByCloseFitSpline(pts, polygons, faces);
        ASSERT_EQ(faces.size(), 3u);
        double covered = 0;
        for (const _NewFace& f : faces)
            covered += 0.5 * std::fabs((pts[f.PointIds[1]] - pts[f.PointIds[0]])
                                           .Cross(pts[f.PointIds[2]] - pts[f.PointIds[0]]).z);
        EXPECT_NEAR(covered, 10.0, 1e-9);
    }
}
