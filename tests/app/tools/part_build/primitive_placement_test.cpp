#include "app/tools/part_build/primitive_placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/frame_placement.h"
#include "kernel/shape/preset_curves.h"
#include "kernel/shape/primitive_meshes.h"

using gomb::Pnt3;
using namespace primitiveplace;

namespace {

void ExpectPoint(const CPoint& p, int x, int y)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

void ExpectNear(const Pnt3& a, const Pnt3& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(PrimitivePlacement, WindowFramesOfTheDrag)
{
    struct Case {
        const char* what;
        SubMode subMode;
        CPoint down, cur;
        bool valid;
        CPoint centre, first, second;
    };
    const Case cases[] = {
        // Circle: the press point is the centre, the drag's length the radius,
        // the first axis to the right and the second downwards.
        {"sphere 100 px right", SubMode::Sphere, {300, 200}, {400, 200}, true, {300, 200}, {400, 200}, {300, 300}},
        {"torus dragged up-left", SubMode::Torus, {300, 200}, {297, 196}, true, {300, 200}, {305, 200}, {300, 205}},
        {"sphere radius 1.5 px", SubMode::Sphere, {300, 200}, {301, 201}, false, {}, {}, {}},
        {"sphere radius 2 px", SubMode::Sphere, {300, 200}, {302, 200}, true, {300, 200}, {302, 200}, {300, 202}},
        // Box: the first axis runs to the cursor's column, the second to the
        // press point's row.
        {"cube lower right to upper left", SubMode::Cube, {300, 300}, {200, 200}, true, {250, 250}, {200, 250},
            {250, 300}},
        {"ellipsoid upper left to lower right", SubMode::Ellipsoid, {100, 100}, {161, 141}, true, {130, 120},
            {161, 120}, {130, 100}},
        {"cylinder 2 px wide", SubMode::Cylinder, {100, 100}, {102, 200}, false, {}, {}, {}},
        {"cone 2 px high", SubMode::Cone, {100, 100}, {200, 98}, false, {}, {}, {}},
        // Integer halves truncate towards zero.
        {"smallest box", SubMode::Ellipsoid, {0, 0}, {3, -3}, true, {1, -1}, {3, -1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFrame f = PrimitiveFrame(c.subMode, c.down, c.cur);
        ASSERT_EQ(f.valid, c.valid);
        if (!c.valid)
            continue;
        ExpectPoint(f.centre, c.centre.x, c.centre.y);
        ExpectPoint(f.first, c.first.x, c.first.y);
        ExpectPoint(f.second, c.second.x, c.second.y);
    }
    // The outlines are placed in a box whatever their sub-mode.
    EXPECT_FALSE(BoxFrame(CPoint(0, 0), CPoint(100, 2)).valid);
    EXPECT_TRUE(BoxFrame(CPoint(0, 0), CPoint(-3, 3)).valid);
}

TEST(PrimitivePlacement, PlacedTemplatesSpanTheDraggedShape)
{
    // A sphere dragged to radius 50: equal semi-axes; the depth axis is across
    // the other two.
    const Pnt3 C(10, 20, 30);
    const Axes round = PrimitiveAxes(C, C + Pnt3(50, 0, 0), C + Pnt3(0, -50, 0));
    ExpectNear(round.x, Pnt3(50, 0, 0));
    ExpectNear(round.y, Pnt3(0, -50, 0));
    ExpectNear(round.z, Pnt3(0, 0, -50));
    gomb::TMeshBase sphere;
    CreateIcoSphereMesh(4, sphere);
    TransformMesh(sphere, C, round.x, round.y, round.z);
    for (int v = 0; v < sphere.GetVNum(); ++v)
        ASSERT_NEAR((sphere.GetV(v).Pos() - C).Magnitude(), 50, 1e-6) << v;

    // A box-placed ellipsoid 80 wide and 40 high is as deep as its half-width.
    const Axes box = PrimitiveAxes(C, C + Pnt3(-40, 0, 0), C + Pnt3(0, 20, 0));
    gomb::TMeshBase ellipsoid;
    CreateIcoSphereMesh(4, ellipsoid);
    TransformMesh(ellipsoid, C, box.x, box.y, box.z);
    ellipsoid.ComputeMeshBox3D();
    ExpectNear(ellipsoid.MeshBox.pmax - ellipsoid.MeshBox.pmin, Pnt3(80, 40, 80), 1e-6);
    ExpectNear((ellipsoid.MeshBox.pmax + ellipsoid.MeshBox.pmin) * 0.5, C, 1e-6);
}

TEST(PrimitivePlacement, EllipseSketchSpansItsEllipsoid)
{
    gomb::cvector<Pnt3> outline;
    CreateCurvePts(outline, 1);
    ASSERT_EQ(outline.size(), 129u);
    const Pnt3 C(5, -7, 0);
    TransformCurvePts(outline, C, Pnt3(60, 0, 0), Pnt3(0, 30, 0));

    const gomb::cvector<Pnt3> ctrl = SketchControlPoints(outline);
    ASSERT_EQ(ctrl.size(), 16u);
    for (int i = 0; i < 16; ++i)
        ExpectNear(ctrl[i], outline[8 * i]);

    Pnt3 centre;
    Axes axes;
    ASSERT_TRUE(EllipsoidFrame(ctrl, 0.5, centre, axes));
    ExpectNear(centre, C, 1e-9);
    // Point 0 lies at the bottom of the ellipse, point 8 at its top, point 4 at
    // its right.
    ExpectNear(axes.x, Pnt3(0, 30, 0), 1e-9);
    ExpectNear(axes.y, Pnt3(60, 0, 0), 1e-9);
    EXPECT_NEAR(std::fabs(axes.z.z), 15, 1e-9); // min(30, 60) x 0.5
    EXPECT_NEAR(axes.z.x, 0, 1e-9);
    EXPECT_NEAR(axes.z.y, 0, 1e-9);

    gomb::TMeshBase mesh;
    CreateIcoSphereMesh(4, mesh);
    TransformMesh(mesh, centre, axes.x, axes.y, axes.z);
    mesh.ComputeMeshBox3D();
    ExpectNear(mesh.MeshBox.pmax - mesh.MeshBox.pmin, Pnt3(120, 60, 30), 1e-6);

    // A sketch too small to span anything.
    gomb::cvector<Pnt3> three;
    three.push_back(Pnt3(0, 0, 0));
    three.push_back(Pnt3(1, 0, 0));
    three.push_back(Pnt3(0, 1, 0));
    Pnt3 untouched(9, 9, 9);
    EXPECT_FALSE(EllipsoidFrame(three, 1.0, untouched, axes));
    ExpectNear(untouched, Pnt3(9, 9, 9));
}

// Each sub-mode's unit template: the solids a mesh, the ellipse and the heart an
// outline whether modelled or painted; nothing for the rest.
TEST(PrimitivePlacement, EachSubModeBuildsItsTemplate)
{
    gomb::cvector<Pnt3> ellipse, heart;
    CreateCurvePts(ellipse, 1);
    CreateCurvePts(heart, 2);
    const struct {
        SubMode subMode;
        bool made, mesh;
        const gomb::cvector<Pnt3>* outline;
    } cases[] = {
        {SubMode::Sphere, true, true, nullptr},
        {SubMode::Ellipsoid, true, true, nullptr},
        {SubMode::Cube, true, true, nullptr},
        {SubMode::Cylinder, true, true, nullptr},
        {SubMode::Cone, true, true, nullptr},
        {SubMode::Torus, true, true, nullptr},
        {SubMode::EllipseOutline, true, false, &ellipse},
        {SubMode::EllipsePaint, true, false, &ellipse},
        {SubMode::HeartOutline, true, false, &heart},
        {SubMode::HeartPaint, true, false, &heart},
        {SubMode::Pipe, false, false, nullptr},
        {SubMode::SketchEdit, false, false, nullptr},
        {SubMode::PickColour, false, false, nullptr},
        {SubMode::AxisDeform, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subMode);
        gomb::TMeshBase mesh;
        gomb::cvector<Pnt3> outline;
        EXPECT_EQ(BuildTemplate(c.subMode, mesh, outline), c.made);
        EXPECT_EQ(mesh.GetVNum() > 0, c.mesh);
        if (!c.outline) {
            EXPECT_TRUE(outline.empty());
            continue;
        }
        ASSERT_EQ(outline.size(), c.outline->size());
        for (unsigned i = 0; i < outline.size(); ++i)
            ExpectNear(outline[i], (*c.outline)[i]);
    }
}
