// Reflecting a whole part: every positional member follows the plane, meshes
// are not turned inside out, and reflecting twice gives the part back.
#include <gtest/gtest.h>

#include <cmath>

#include "app/model/part_reflection.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

double Dist(const Pnt3& a, const Pnt3& b)
{
    return (a - b).Magnitude();
}

// Sum over faces of (centroid - centre) . normal: positive when the normals
// point outwards.
double Outwardness(gomb::TMeshBase& m, const Pnt3& centre)
{
    m.ComputeNormals(true, true);
    double s = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        const Pnt3 c = (m.GetV(face.p(0)).Pos() + m.GetV(face.p(1)).Pos() + m.GetV(face.p(2)).Pos()) * (1.0 / 3);
        const Pnt3 d = c - centre;
        const Pnt3 n = face.Norm();
        s += d.x * n.x + d.y * n.y + d.z * n.z;
    }
    return s;
}

gomb::TMeshBase SphereAt(const Pnt3& c, double r)
{
    gomb::TMeshBase m = meshfix::Icosphere(1, r);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += c;
    m.ComputeNormals(true, true);
    return m;
}

gomb::XSubToy PartAt(const Pnt3& c)
{
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(SphereAt(c, 10));
    part.extraMeshes.push_back(gomb::TMesh(SphereAt(c + Pnt3(0, 20, 0), 3)));
    part.boundCtrlPts.push_back(c + Pnt3(10, 0, 0));
    part.oriBoundCtrlPts.push_back(c + Pnt3(0, 10, 0));
    part.outline.AddCtrlPoint(c + Pnt3(10, 0, 0));
    part.oriOutline.AddCtrlPoint(c + Pnt3(-10, 0, 0));
    part.sweepPts.push_back(c + Pnt3(0, 0, 5));
    part.planeNorm = Pnt3(1, 0, 0);
    part.oriPlaneNorm = Pnt3(0, 0, 1);
    part.center = c;
    part.oriCenter = c + Pnt3(1, 1, 1);
    part.pivot = c + Pnt3(2, 0, 0);
    gomb::C3DLine line;
    line.Setcpt(c + Pnt3(3, 0, 0), 0);
    line.Setcpt(c + Pnt3(4, 0, 0), 1);
    part.axisLines.push_back(line);
    part.surfLines.push_back(line);
    part.surfSpline.spline.AddCtrlPoint(c + Pnt3(5, 0, 0));
    // One pencil point off the surface and one on face 3 at uneven coordinates.
    gomb::FreehandLine pencil;
    pencil.SurfacePts.push_back(c + Pnt3(6, 0, 8));
    pencil.FaceIdx.push_back(-1);
    pencil.BaryCoords.push_back(Pnt3());
    const gomb::TFace& f = part.mesh3D.GetF(3);
    const Pnt3 bary(0.2, 0.3, 0.5);
    pencil.SurfacePts.push_back(part.mesh3D.GetV(f.p(0)).Pos() * bary.x + part.mesh3D.GetV(f.p(1)).Pos() * bary.y
        + part.mesh3D.GetV(f.p(2)).Pos() * bary.z);
    pencil.FaceIdx.push_back(3);
    pencil.BaryCoords.push_back(bary);
    part.mesh3D.GetPencilLine()->push_back(pencil);
    return part;
}

} // namespace

TEST(PartReflection, EveryPositionFollowsThePlaneAndMeshesStayOutwards)
{
    // The plane x = 0 with its normal along x: a part at x = 40 lands at x = -40.
    const Pnt3 origin(0, 7, 3), n(1, 0, 0);
    const Pnt3 c(40, 0, 0), mirrored(-40, 0, 0);
    gomb::XSubToy part = PartAt(c);
    partreflect::ReflectPart(part, origin, n);

    const Pnt3 x(-1, 1, 1); // what the reflection does to an offset
    auto m = [&](const Pnt3& off) { return Pnt3(mirrored.x + x.x * off.x, off.y, off.z); };
    EXPECT_LT(Dist(part.boundCtrlPts[0], m(Pnt3(10, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.oriBoundCtrlPts[0], m(Pnt3(0, 10, 0))), 1e-9);
    EXPECT_LT(Dist(part.outline.p(0), m(Pnt3(10, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.oriOutline.p(0), m(Pnt3(-10, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.sweepPts[0], m(Pnt3(0, 0, 5))), 1e-9);
    EXPECT_LT(Dist(part.center, mirrored), 1e-9);
    EXPECT_LT(Dist(part.oriCenter, m(Pnt3(1, 1, 1))), 1e-9);
    EXPECT_LT(Dist(part.pivot, m(Pnt3(2, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.planeNorm, Pnt3(-1, 0, 0)), 1e-9);
    EXPECT_LT(Dist(part.oriPlaneNorm, Pnt3(0, 0, 1)), 1e-9);
    EXPECT_LT(Dist(part.axisLines[0].Getcpt(0), m(Pnt3(3, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.surfLines[0].Getcpt(1), m(Pnt3(4, 0, 0))), 1e-9);
    EXPECT_LT(Dist(part.surfSpline.GetCtrlPoint(0), m(Pnt3(5, 0, 0))), 1e-9);
    EXPECT_LT(Dist((*part.mesh3D.GetPencilLine())[0].SurfacePts[0], m(Pnt3(6, 0, 8))), 1e-9);
    // The point on a face stays on it: seated again by its coordinates in its
    // face (as after a later deformation), it is where the reflection put it.
    gomb::TMesh seated = part.mesh3D;
    seated.SeatPencilPoints();
    const Pnt3 onFace = (*part.mesh3D.GetPencilLine())[0].SurfacePts[1];
    EXPECT_LT(Dist((*seated.GetPencilLine())[0].SurfacePts[1], onFace), 1e-9);
    const gomb::XSubToy unreflected = PartAt(c);
    EXPECT_GT(Dist(onFace, (*unreflected.mesh3D.GetPencilLine())[0].SurfacePts[1]), 10.0);

    // Both meshes moved across and still face outwards.
    gomb::TMeshBase main = part.mesh3D, extra = part.extraMeshes[0];
    main.ComputeMeshBox3D();
    EXPECT_NEAR((main.MeshBox.pmin.x + main.MeshBox.pmax.x) / 2, -40, 1e-6);
    EXPECT_GT(Outwardness(main, mirrored), 0);
    EXPECT_GT(Outwardness(extra, m(Pnt3(0, 20, 0))), 0);
    EXPECT_FALSE(part.mesh3D.BoxValid);
    EXPECT_FALSE(part.mesh3D.AverageELenValid);
}

TEST(PartReflection, TwiceAcrossAnObliquePlaneGivesThePartBack)
{
    const Pnt3 origin(3, -2, 5), n = Pnt3(1, 2, -2).Normalize();
    const gomb::XSubToy before = PartAt(Pnt3(12, 4, -9));
    gomb::XSubToy part = before;
    partreflect::ReflectPart(part, origin, n);
    EXPECT_GT(Dist(part.pivot, before.pivot), 1.0);
    partreflect::ReflectPart(part, origin, n);
    for (int v = 0; v < before.mesh3D.GetVNum(); ++v)
        EXPECT_LT(Dist(part.mesh3D.GetV(v).Pos(), before.mesh3D.GetV(v).Pos()), 1e-9);
    for (int f = 0; f < before.mesh3D.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(part.mesh3D.GetF(f).p(k), before.mesh3D.GetF(f).p(k));
    EXPECT_LT(Dist(part.pivot, before.pivot), 1e-9);
    EXPECT_LT(Dist(part.axisLines[0].Getcpt(1), before.axisLines[0].Getcpt(1)), 1e-9);
    EXPECT_LT(Dist(part.planeNorm, before.planeNorm), 1e-9);
    // A point on the plane stays where it is.
    EXPECT_LT(Dist(partreflect::ReflectPoint(origin, origin, n), origin), 1e-12);
}
