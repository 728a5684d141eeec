#include "kernel/shape/extrude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/plane_turns.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::TMeshBase;
using namespace inflatetest;

namespace {

// The members of a part that the extrusion works on.
struct Part : PartMembers {
    bool Extrude(cvector<Pnt3>& outline, Pnt3 normal, double thickness = 1.0, bool keep = false,
                 Pnt3 translation = Pnt3())
    {
        shape::InflationParts parts = Parts();
        return shape::ExtrudeOutline(parts, outline, normal, translation, thickness, keep);
    }
};

// A flat grid of w by h in nx by ny cells at z = 0, faces counter-clockwise seen
// from +z; the cell (hx, hy) is left out when hx >= 0 (a hole).
TMeshBase FlatGrid(double w, double h, int nx, int ny, int hx = -1, int hy = -1)
{
    TMeshBase m;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            gomb::TVert v;
            v.Pos() = Pnt3(w * i / nx, h * j / ny, 0);
            m.SetV(v);
        }
    auto at = [nx](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (i == hx && j == hy)
                continue;
            gomb::TFace a, b;
            a.SetIndex(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            b.SetIndex(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            m.SetF(a);
            m.SetF(b);
        }
    return m;
}

// The mesh with vertex v moved to p.
TMeshBase Pulled(TMeshBase m, int v, const Pnt3& p)
{
    m.GetV(v).Pos() = p;
    return m;
}

double FlatArea(const TMeshBase& m)
{
    double a = 0.0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& p = m.GetV(m.GetF(f).GetIndex(0)).Pos();
        const Pnt3& q = m.GetV(m.GetF(f).GetIndex(1)).Pos();
        const Pnt3& r = m.GetV(m.GetF(f).GetIndex(2)).Pos();
        a += 0.5 * (q - p).Cross(r - p).z;
    }
    return a;
}

// Area enclosed by a closed outline lying in the plane of the unit normal n.
double EnclosedArea(const cvector<Pnt3>& outline, Pnt3 n)
{
    Pnt3 sum;
    for (unsigned i = 0; i < outline.size(); ++i)
        sum += outline[i].Cross(outline[(i + 1) % outline.size()]);
    return std::fabs(sum.dotmultiple(n)) / 2.0;
}

int EulerCharacteristic(const TMeshBase& m) { return m.GetVNum() - m.GetENum() + m.GetFNum(); }

// The depth of the prism over the flat mesh's extent.
double DepthOver(const TMeshBase& flat, double thickness)
{
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int v = 0; v < flat.GetVNum(); ++v) {
        const Pnt3& p = flat.GetV(v).Pos();
        lo[0] = std::fmin(lo[0], p.x), hi[0] = std::fmax(hi[0], p.x);
        lo[1] = std::fmin(lo[1], p.y), hi[1] = std::fmax(hi[1], p.y);
    }
    return double(shape::ExtrusionDepth(hi[0] - lo[0], hi[1] - lo[1], thickness));
}

} // namespace

TEST(Extrusion, DepthFromTheRimExtents)
{
    struct Case {
        double w, h, thickness, depth;
    } cases[] = {{100, 100, 1, 50}, {400, 25, 1, 50}, {100, 100, 2, 100}, {100, 100, 0.02, 1}, {36, 4, 0.5, 3}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(shape::ExtrusionDepth(c.w, c.h, c.thickness), float(c.depth)) << c.w << " " << c.h;
}

TEST(Extrusion, PrismOverAFlatMesh)
{
    struct Case {
        const char* name;
        double w, h;
        int nx, ny;
        double thickness;
    } cases[] = {
        {"square", 100, 100, 10, 10, 1.0},
        {"long strip, same depth", 400, 25, 40, 3, 1.0},
        {"thickest", 100, 100, 10, 10, 2.0},
        // Shallower than the rim spacing: still two rows, a closed side.
        {"shallow", 100, 100, 10, 10, 0.1},
        {"one cell", 10, 10, 1, 1, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshBase flat = FlatGrid(c.w, c.h, c.nx, c.ny);
        TMeshBase prism;
        ASSERT_EQ(shape::ExtrudeFlatMesh(flat, c.thickness, prism), shape::PrismResult::Built);
        const double depth = std::sqrt(c.w * c.h) * c.thickness * 0.5;

        EXPECT_TRUE(IsClosedAndOriented(prism));
        EXPECT_EQ(EulerCharacteristic(prism), 2);
        EXPECT_NEAR(SignedVolume(prism), c.w * c.h * depth, 1e-6 * c.w * c.h * depth);
        EXPECT_GT(prism.GetAverageELen(), 0.0);

        // Top cap, bottom cap, then the strip's inner rows: every z level is a
        // row, the rows about as far apart as the rim points.
        const int nv = flat.GetVNum(), nf = flat.GetFNum();
        std::set<float> levels;
        for (int v = 0; v < prism.GetVNum(); ++v) {
            const Pnt3& p = prism.GetV(v).Pos();
            levels.insert(float(p.z));
            EXPECT_EQ(prism.GetV(v).BoundaryMark, 0);
            if (v < nv) {
                EXPECT_FLOAT_EQ(float(p.z), float(depth / 2));
                EXPECT_EQ(p.x, flat.GetV(v).Pos().x);
            } else if (v < 2 * nv) {
                EXPECT_FLOAT_EQ(float(p.z), float(-depth / 2));
            }
        }
        const double rimSpacing = 2 * (c.w + c.h) / (2 * (c.nx + c.ny));
        const int rows = std::max(2, int(depth / rimSpacing + 1.0));
        EXPECT_EQ(int(levels.size()), rows);
        EXPECT_EQ(prism.GetVNum(), 2 * nv + (rows - 2) * 2 * (c.nx + c.ny));

        // The bottom cap's faces are the top cap's with first and third swapped.
        for (int f = 0; f < nf; ++f) {
            const gomb::TFace& top = prism.GetF(f);
            const gomb::TFace& bottom = prism.GetF(nf + f);
            EXPECT_EQ(top.GetIndex(0), flat.GetF(f).GetIndex(0));
            EXPECT_EQ(bottom.GetIndex(0), top.GetIndex(2) + nv);
            EXPECT_EQ(bottom.GetIndex(1), top.GetIndex(1) + nv);
            EXPECT_EQ(bottom.GetIndex(2), top.GetIndex(0) + nv);
        }
    }
}

// The depth grows with the outline, so a side strip with rows as close as its
// rim points would grow with the square of the outline; its triangles are kept no
// smaller than the caps' on average instead. The side of a circle at thickness 1
// has the area of its two caps, so it has no more faces than they have, at any
// size.
TEST(Extrusion, SideGrowsWithTheOutlineNotItsSquare)
{
    for (double radius : {60.0, 250.0, 1000.0}) {
        SCOPED_TRACE(radius);
        Part part;
        cvector<Pnt3> outline = Circle(radius, 400);
        ASSERT_TRUE(part.Extrude(outline, Pnt3(0, 0, 1), 1.0, true));
        const int caps = 2 * part.fineMesh2D.GetFNum();
        EXPECT_LE(part.mesh3D.GetFNum() - caps, caps);
        EXPECT_TRUE(IsClosedAndOriented(part.mesh3D));
    }
}

// Where the prism would land is known before the part's mesh is replaced: a
// placement that is not a number, or is infinite, keeps the mesh.
TEST(Extrusion, PlacementOutOfRangeKeepsTheMesh)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const Pnt3& translation : {Pnt3(std::nan(""), 0, 0), Pnt3(0, 0, inf)}) {
        MessageLog log;
        Part part;
        part.mesh3D = Marker();
        cvector<Pnt3> outline = Circle(100);
        EXPECT_FALSE(part.Extrude(outline, Pnt3(0, 0, 1), 1.0, false, translation));
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.texts[0], shape::kMsgFailed);
        EXPECT_EQ(part.mesh3D.GetVNum(), 4);
        EXPECT_EQ(part.mesh3D.GetFNum(), 4);
    }
}

TEST(Extrusion, FlatMeshesWithoutAProperRim)
{
    struct Case {
        const char* name;
        TMeshBase flat;
        double thickness;
        shape::PrismResult expected;
    } cases[] = {
        {"inner hole", FlatGrid(30, 30, 3, 3, 1, 1), 1.0, shape::PrismResult::NotOneLoop},
        {"no faces", TMeshBase(), 1.0, shape::PrismResult::NotOneLoop},
        {"thinner than the weld", FlatGrid(30, 30, 3, 3), 1e-5, shape::PrismResult::NoDepth},
        {"no thickness", FlatGrid(30, 30, 3, 3), 0.0, shape::PrismResult::NoDepth},
        {"no width", FlatGrid(0, 30, 3, 3), 1.0, shape::PrismResult::NoDepth},
        {"thickness not a number", FlatGrid(30, 30, 3, 3), std::nan(""), shape::PrismResult::NoDepth},
        {"a rim point pulled across the mesh", Pulled(FlatGrid(30, 30, 3, 3), 7, Pnt3(5, 25, 0)), 1.0,
         shape::PrismResult::Overlaps},
    };
    for (Case& c : cases) {
        TMeshBase prism = Marker();
        EXPECT_EQ(shape::ExtrudeFlatMesh(c.flat, c.thickness, prism), c.expected) << c.name;
        EXPECT_EQ(prism.GetVNum(), 4) << c.name;
        EXPECT_EQ(prism.GetFNum(), 4) << c.name;
    }
}

namespace {

struct PrismCase {
    std::string name;
    cvector<Pnt3> outline;
    Pnt3 normal;
    double thickness;
    Pnt3 translation;
};

class ExtrusionBattery : public ::testing::TestWithParam<PrismCase> {};

} // namespace

TEST_P(ExtrusionBattery, ClosedPrismOfTheOutline)
{
    const PrismCase& c = GetParam();
    MessageLog log;
    Part part;
    cvector<Pnt3> outline = c.outline;
    ASSERT_TRUE(part.Extrude(outline, c.normal, c.thickness, false, c.translation))
        << (log.texts.empty() ? "" : log.texts[0]);
    EXPECT_TRUE(log.texts.empty());

    const TMesh& m = part.mesh3D;
    ASSERT_TRUE(shape::IsUsableMesh(m));
    EXPECT_TRUE(IsClosedAndOriented(m));
    EXPECT_EQ(EulerCharacteristic(m), 2);
    for (int e = 0; e < m.GetENum(); ++e)
        ASSERT_EQ(m.GetE(e).GetAdjFCount(), 2);

    // A prism: cap area × depth, the cap being the outline as drawn, up to the
    // smoothing of its corners.
    const Pnt3 n = c.normal.Normalize();
    const double depth = DepthOver(part.fineMesh2D, c.thickness);
    const double capArea = FlatArea(part.fineMesh2D);
    EXPECT_NEAR(SignedVolume(m), capArea * depth, 1e-5 * capArea * depth);
    EXPECT_NEAR(capArea, EnclosedArea(c.outline, n), 0.04 * capArea);

    // In the horizontal frame, untranslated: the caps at ±depth/2, whole.
    cvector<Pnt3> flat;
    for (int v = 0; v < m.GetVNum(); ++v)
        flat.push_back(m.GetV(v).Pos() - c.translation);
    ASSERT_TRUE(RotatePlaneToHorizontal(flat, c.normal));
    int top = 0, bottom = 0;
    for (unsigned i = 0; i < flat.size(); ++i) {
        EXPECT_LE(std::fabs(flat[i].z), depth / 2 + 1e-3);
        top += std::fabs(flat[i].z - depth / 2) < 1e-3;
        bottom += std::fabs(flat[i].z + depth / 2) < 1e-3;
    }
    EXPECT_EQ(top, part.fineMesh2D.GetVNum());
    EXPECT_EQ(bottom, part.fineMesh2D.GetVNum());

    // The outline back in the sketch plane through the origin; the caller's list
    // the resampled outline in the horizontal frame.
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        EXPECT_NEAR(part.boundCtrlPts[i].dotmultiple(n), 0.0, 1e-4);
    ASSERT_GT(outline.size(), 3u);
    EXPECT_EQ((outline[0] - outline[int(outline.size()) - 1]).Magnitude(), 0.0);
    for (unsigned i = 0; i < outline.size(); ++i)
        EXPECT_EQ(outline[i].z, 0.0);
    EXPECT_FALSE(part.axisLines.empty());
    EXPECT_GT(part.refArea, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ExtrusionBattery,
    ::testing::Values(PrismCase{"circle", Circle(100), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"circle_thickest", Circle(100), Pnt3(0, 0, 1), 2.0, Pnt3()},
                      PrismCase{"circle_shallow", Circle(100), Pnt3(0, 0, 1), 0.02, Pnt3()},
                      PrismCase{"ellipse", Ellipse(100, 30), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"heart", Heart(), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"star", Star(), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"bean", Bean(), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"dumbbell", Dumbbell(), Pnt3(0, 0, 1), 1.0, Pnt3()},
                      PrismCase{"tilted_circle", OnPlane(Circle(100), Pnt3(1, 1, 1), 50.0), Pnt3(1, 1, 1), 1.0,
                                  Pnt3(10, -20, 30)},
                      PrismCase{"facing_down", Heart(), Pnt3(0, 0, -1), 1.0, Pnt3()}),
    [](const ::testing::TestParamInfo<PrismCase>& info) { return info.param.name; });

TEST(Extrusion, Refusals)
{
    cvector<Pnt3> eight;
    for (int i = 0; i < 200; ++i) {
        const double t = 2 * kPi * i / 200;
        eight.push_back(Pnt3(100 * std::sin(t), 60 * std::sin(2 * t), 0));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cvector<Pnt3> holed = Circle(100);
    holed[5] = Pnt3(nan, 0, 0);

    struct Case {
        const char* name;
        cvector<Pnt3> outline;
        double thickness;
        const char* message;   // null: none
        bool changesNothing; // refused before the outline is even closed
    } cases[] = {
        {"figure eight", eight, 1.0, shape::kMsgBadOutline, false},
        {"straight stroke, closed back along itself", OutAndBack(200, 50), 1.0, shape::kMsgBadOutline, false},
        {"1.5 units tall", Ellipse(20, 0.75, 50), 1.0, shape::kMsgTooSmall, false},
        {"point not a number", holed, 1.0, shape::kMsgBadOutline, true},
        {"empty", cvector<Pnt3>(), 1.0, nullptr, true},
        {"thickness 0", Circle(100), 0.0, shape::kMsgFailed, true},
        {"negative thickness", Circle(100), -1.0, shape::kMsgFailed, true},
        {"thickness not a number", Circle(100), nan, shape::kMsgFailed, true},
        {"infinite thickness", Circle(100), std::numeric_limits<double>::infinity(), shape::kMsgFailed, true},
        {"thinner than the weld", Circle(100), 1e-6, shape::kMsgFailed, false},
    };
    for (const Case& c : cases) {
        MessageLog log;
        Part part;
        part.mesh3D = Marker();
        cvector<Pnt3> outline = c.outline;
        EXPECT_FALSE(part.Extrude(outline, Pnt3(0, 0, 1), c.thickness)) << c.name;
        if (c.message) {
            ASSERT_EQ(log.texts.size(), 1u) << c.name;
            EXPECT_EQ(log.texts[0], c.message) << c.name;
        } else {
            EXPECT_TRUE(log.texts.empty()) << c.name;
        }
        EXPECT_EQ(part.mesh3D.GetVNum(), 4) << c.name;
        EXPECT_EQ(part.mesh3D.GetFNum(), 4) << c.name;
        if (c.changesNothing) {
            EXPECT_EQ(outline.size(), c.outline.size()) << c.name;
            EXPECT_TRUE(part.boundCtrlPts.empty()) << c.name;
            EXPECT_EQ(part.planeNorm.z, 0.0) << c.name;
        }
    }
}

TEST(Extrusion, PartSavesItsStateOnlyOnSuccess)
{
    MessageLog log;
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = OnPlane(Heart(), Pnt3(0, 1, 1), 30.0);
    const Pnt3 normal(0, 1, 1);
    ASSERT_TRUE(part.CreateExtrudeBy2DInput(outline, normal, Pnt3(1, 2, 3), 1.0, false));
    EXPECT_TRUE(log.texts.empty());
    EXPECT_TRUE(IsClosedAndOriented(part.mesh3D));
    EXPECT_GT(SignedVolume(part.mesh3D), 0.0);
    EXPECT_EQ(part.oriPlaneNorm.y, normal.y);
    ExpectSavedCopiesMatch(part);
    // The prism is centred on the sketch plane through the origin, then moved.
    Pnt3 mean;
    for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
        mean += part.mesh3D.GetV(v).Pos() - Pnt3(1, 2, 3);
    EXPECT_NEAR(mean.dotmultiple(normal.Normalize()) / part.mesh3D.GetVNum(), 0.0, 1e-3);

    // A refused build keeps the mesh and the saved state of the earlier one.
    const int built = part.mesh3D.GetVNum();
    const unsigned saved = part.oriBoundCtrlPts.size();
    cvector<Pnt3> flat = Circle(100);
    EXPECT_FALSE(part.CreateExtrudeBy2DInput(flat, Pnt3(0, 0, 1), Pnt3(), 0.0, false));
    EXPECT_EQ(part.mesh3D.GetVNum(), built);
    EXPECT_EQ(part.oriBoundCtrlPts.size(), saved);
}
