// The local-shape region, its weights and the moves, on flat grids.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/local_shape/local_shape_deform.h"
#include "foundation/spline.h"
#include "kernel/curves/c3dspline.h"
#include "tests/app/tools/local_shape/local_shape_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

using localshapefix::FlatGrid;

// The face whose first corner is the vertex nearest p.
int FaceAt(const TMeshBase& m, const Pnt3& p)
{
    int best = -1;
    double d = 1e30;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const double e = (m.GetV(m.GetF(f).p(0)).Pos() - p).Magnitude();
        if (e < d) {
            d = e;
            best = f;
        }
    }
    return best;
}

LocalShapeHandle HandleAt(const TMeshBase& m, const Pnt3& p)
{
    LocalShapeHandle h;
    const int f = FaceAt(m, p);
    h.Set(p, m.GetF(f).Norm(), f);
    return h;
}

gomb::C3DSpline CurveThrough(TMeshBase& m, const std::vector<Pnt3>& pts)
{
    cvector<Pnt3> points;
    cvector<int> faces;
    for (const Pnt3& p : pts) {
        points.push_back(p);
        faces.push_back(FaceAt(m, p));
    }
    gomb::C3DSpline c(points, faces, 0, false);
    c.Create3DSpline(m);
    return c;
}

} // namespace

TEST(LocalShapeDeform, WeightFallsOffAsARaisedCosine)
{
    const struct {
        float ratio, weight;
    } cases[] = {{0, 1}, {0.25f, 0.854f}, {0.5f, 0.5f}, {0.75f, 0.146f}, {0.8f, 0.095f}, {1, 0}, {1.5f, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(localshape::Weight(c.ratio * 30.0f, 30.0f), c.weight, 0.001) << c.ratio;
    EXPECT_EQ(localshape::Weight(5, 0), 0.0f);
}

TEST(LocalShapeDeform, PointRegionIsEveryVertexNearerThanTheRadius)
{
    TMeshBase m = FlatGrid();
    const LocalShapeHandle h = HandleAt(m, Pnt3(0, 0, 0));
    cvector<float> dist;
    localshape::GatherPointRegion(m, h, 3.0f, dist);
    const float r = 3.0f * float(m.GetAverageELen());
    ASSERT_EQ(int(dist.size()), m.GetVNum());
    int inside = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const float d = float(m.GetV(v).Pos().Magnitude());
        const bool corner = m.GetF(h.nFace).p(0) == v || m.GetF(h.nFace).p(1) == v || m.GetF(h.nFace).p(2) == v;
        EXPECT_EQ(m.GetV(v).Marked == 1, d < r || corner) << v;
        if (m.GetV(v).Marked == 1) {
            EXPECT_NEAR(dist[v], d, 1e-3);
            ++inside;
        } else {
            EXPECT_EQ(dist[v], 1e6f);
        }
    }
    EXPECT_GT(inside, 10);

    // A radius below the face: only the face's corners, which are always seeds.
    localshape::GatherPointRegion(m, HandleAt(m, Pnt3(0, 0, 0)), 0.01f, dist);
    int marked = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        marked += m.GetV(v).Marked;
    EXPECT_EQ(marked, 3);

    // No handle: nothing changes.
    LocalShapeHandle none;
    cvector<float> untouched;
    localshape::GatherPointRegion(m, none, 3.0f, untouched);
    EXPECT_EQ(untouched.size(), 0u);
}

// The point region is measured on the surface where it is: after a pull that
// stretched the surface away from the handle's point, fewer vertices lie within
// the radius than when the handle was placed, each with its distance now.
TEST(LocalShapeDeform, PointRegionIsMeasuredWhereTheSurfaceIsNow)
{
    TMeshBase m = FlatGrid();
    LocalShapeHandle h = HandleAt(m, Pnt3(0, 0, 0));
    cvector<float> dist;
    localshape::GatherPointRegion(m, h, 3.0f, dist);
    int placedRegion = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        placedRegion += m.GetV(v).Marked;
    const float r = localshape::RegionRadius(m, 3.0f);
    ASSERT_TRUE(localshape::DeformAtHandle(m, h, 3.0f, Pnt3(0, 0, 0.5 * r), dist));

    localshape::GatherPointRegion(m, h, 3.0f, dist);
    const float now = localshape::RegionRadius(m, 3.0f);
    int region = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double d = (m.GetV(v).Pos() - h.ptPos).Magnitude();
        region += m.GetV(v).Marked;
        if (m.GetV(v).Marked) {
            EXPECT_NEAR(dist[unsigned(v)], d, 1e-3) << v;
        } else {
            EXPECT_GE(d, now - 1e-3) << v;
        }
    }
    EXPECT_LT(region, placedRegion);
}

TEST(LocalShapeDeform, HandleMoveMovesEachVertexByItsWeight)
{
    TMeshBase m = FlatGrid();
    TMeshBase before = m;
    LocalShapeHandle h = HandleAt(m, Pnt3(0, 0, 0));
    cvector<float> dist;
    localshape::GatherPointRegion(m, h, 3.0f, dist);
    const float r = 3.0f * float(m.GetAverageELen());
    const Pnt3 D(0, 0, 6);
    localshape::DeformAtHandle(m, h, 3.0f, D, dist);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double moved = m.GetV(v).Pos().z - before.GetV(v).Pos().z;
        const double d = before.GetV(v).Pos().Magnitude();
        EXPECT_NEAR(moved, m.GetV(v).Marked ? 6.0 * localshape::Weight(float(d), r) : 0.0, 1e-4) << v;
        // The rim stays: nothing at the radius or beyond moves.
        if (d >= r) {
            EXPECT_EQ(moved, 0.0);
        }
    }
    // The vertex under the handle moves by the whole step; the handle follows.
    EXPECT_NEAR(h.ptPos.z, 6.0, 1e-4);
    EXPECT_NEAR(m.GetV(m.GetF(h.nFace).p(0)).Pos().z, 6.0, 1e-4);
}

TEST(LocalShapeDeform, SamplesTenPointsPerSegment)
{
    gomb::CSpline s;
    cvector<Pnt3> out;
    out.push_back(Pnt3(9, 9, 9));
    s.AddCtrlPoint(Pnt3(0, 0, 0));
    localshape::SampleCurve(out, s);
    EXPECT_EQ(out.size(), 1u) << "one point leaves the list as it was";
    s.AddCtrlPoint(Pnt3(10, 0, 0));
    localshape::SampleCurve(out, s);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 10);
    s.AddCtrlPoint(Pnt3(20, 5, 0));
    s.AddCtrlPoint(Pnt3(22, 5, 0));
    localshape::SampleCurve(out, s);
    ASSERT_EQ(out.size(), 31u);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[10].x, 10);
    EXPECT_EQ(out[30].x, 22);
}

TEST(LocalShapeDeform, CurveRegionReachesWhereTheWeightEnds)
{
    TMeshBase m = FlatGrid();
    gomb::C3DSpline c = CurveThrough(m, {Pnt3(-60, 0, 0), Pnt3(-20, 0, 0), Pnt3(20, 0, 0), Pnt3(60, 0, 0)});
    ASSERT_EQ(c.GetCtrlPointCount(), 4);
    localshape::GatherCurveRegion(m, c, 3.0f);
    const float r = 3.0f * float(m.GetAverageELen());
    int between = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        if (std::fabs(p.x) > 50)
            continue;
        const double d = std::fabs(p.y);
        if (d < r) {
            EXPECT_EQ(m.GetV(v).Marked, 1) << "y = " << p.y;
        } else if (d > r + 1e-3) {
            EXPECT_EQ(m.GetV(v).Marked, 0) << "y = " << p.y;
        }
        between += d > 0.8 * r && d < r;
    }
    // Vertices between 0.8 R and R still carry weight: they are in the region.
    EXPECT_GT(between, 0);
}

TEST(LocalShapeDeform, CurveMoveFadesAlongTheCurveOrMovesItWhole)
{
    for (const bool all : {false, true}) {
        TMeshBase m = FlatGrid();
        const TMeshBase before = m;
        gomb::C3DSpline c = CurveThrough(m, {Pnt3(-60, 0, 0), Pnt3(0, 0, 0), Pnt3(60, 0, 0)});
        localshape::GatherCurveRegion(m, c, 3.0f);
        cvector<float> dist;
        cvector<int> seg;
        localshape::ComputeCurveDistances(m, c, dist, seg);
        LocalShapeHandle h;
        h.Set(c.GetCtrlPoint(1), Pnt3(0, 0, 1), c.GetCtrlFaceIdx(1));
        ASSERT_TRUE(localshape::DeformAlongCurve(m, c, h, 1, all, 3.0f, Pnt3(0, 0, 5), dist, seg));
        auto zAt = [&](const Pnt3& p) {
            for (int v = 0; v < m.GetVNum(); ++v)
                if ((before.GetV(v).Pos() - p).Magnitude() < 1e-6)
                    return m.GetV(v).Pos().z;
            return -1.0;
        };
        EXPECT_NEAR(zAt(Pnt3(0, 0, 0)), 5.0, 0.3) << all;
        // The ends move with the curve when the whole curve moves; else the move
        // fades towards the unmoved control points there.
        for (const double x : {-60.0, 60.0}) {
            if (all)
                EXPECT_NEAR(zAt(Pnt3(x, 0, 0)), 5.0, 0.3);
            else
                EXPECT_LT(zAt(Pnt3(x, 0, 0)), 0.5);
        }
        // The control point and the handle went with the surface under them.
        EXPECT_NEAR(c.GetCtrlPoint(1).z, zAt(Pnt3(0, 0, 0)), 1e-3);
        EXPECT_NEAR(h.ptPos.z, c.GetCtrlPoint(1).z, 1e-3);
    }
    // No selected point: nothing happens.
    TMeshBase m = FlatGrid();
    gomb::C3DSpline c = CurveThrough(m, {Pnt3(-60, 0, 0), Pnt3(60, 0, 0)});
    LocalShapeHandle h;
    h.Set(Pnt3(0, 0, 0), Pnt3(0, 0, 1), 0);
    EXPECT_FALSE(localshape::DeformAlongCurve(m, c, h, -1, false, 3.0f, Pnt3(0, 0, 5), {}, {}));
}
