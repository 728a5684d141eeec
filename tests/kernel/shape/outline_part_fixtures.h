#pragma once
// The members of a part that building it from an outline fills, a stand-in for an
// earlier build, and the check that a finished part's saved copies match it:
// shared by the tests of inflation and extrusion.
#include <gtest/gtest.h>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/curves/c3dline.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xsubtoy.h"

namespace inflatetest {

// The part members an outline build works on, without the rest of a part.
struct PartMembers {
    gomb::TMesh mesh3D, fineMesh2D, coarseMesh2D;
    gomb::cvector<gomb::Pnt3> boundCtrlPts;
    gomb::cvector<gomb::C3DLine> axisLines;
    float refArea = 0.0f;
    gomb::cvector<int> vertAxisType;
    gomb::Pnt3 planeNorm, oriPlaneNorm;
    float unitLen = 1.0f;

    shape::InflationParts Parts()
    {
        return {mesh3D, fineMesh2D, coarseMesh2D, boundCtrlPts, axisLines, refArea, vertAxisType, planeNorm,
                oriPlaneNorm, unitLen};
    }
};

// A small closed mesh (a tetrahedron) standing for an earlier build.
inline gomb::TMesh Marker()
{
    gomb::TMesh m;
    const gomb::Pnt3 p[4] = {gomb::Pnt3(0, 0, 0), gomb::Pnt3(1, 0, 0), gomb::Pnt3(0, 1, 0), gomb::Pnt3(0, 0, 1)};
    for (const gomb::Pnt3& q : p) {
        gomb::TVert v;
        v.Pos() = q;
        m.SetV(v);
    }
    const int f[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    for (const auto& c : f) {
        gomb::TFace face;
        face.SetIndex(c[0], c[1], c[2]);
        m.SetF(face);
    }
    m.CreateMeshEdges();
    return m;
}

// A finished part's saved outline and positions equal the current ones, and both
// stored centres are the centre it computes.
inline void ExpectSavedCopiesMatch(gomb::XSubToy& part)
{
    ASSERT_EQ(part.oriBoundCtrlPts.size(), part.boundCtrlPts.size());
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        EXPECT_EQ((part.oriBoundCtrlPts[i] - part.boundCtrlPts[i]).Magnitude(), 0.0);
    for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
        EXPECT_EQ((part.mesh3D.GetV(v).Pos_Org() - part.mesh3D.GetV(v).Pos()).Magnitude(), 0.0);
    const gomb::Pnt3 c = part.GetCenter(false);
    EXPECT_EQ((part.center - c).Magnitude(), 0.0);
    EXPECT_EQ((part.oriCenter - c).Magnitude(), 0.0);
}

} // namespace inflatetest
