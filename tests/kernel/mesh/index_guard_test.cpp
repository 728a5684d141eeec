#include <gtest/gtest.h>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

// A link of -1 or an index past the end is a caller's fault: a debug build stops at
// it, a release build reads and writes a scratch record and never outside an array.
TEST(IndexGuard, MeshArraysStopOrStaySafe)
{
    TMeshBase m = meshfix::Tetrahedron();
    EXPECT_DEBUG_DEATH(m.GetV(-1).Pos().x = 5, "index out of range");
    EXPECT_DEBUG_DEATH(m.GetV(4).Pos().x = 5, "index out of range");
    EXPECT_DEBUG_DEATH(m.GetE(6), "index out of range");
    EXPECT_DEBUG_DEATH(m.GetF(-1).p(0) = 3, "index out of range");
    EXPECT_DEBUG_DEATH(m.GetV(0).AdjE(99), "index out of range");
    EXPECT_DEBUG_DEATH(m.GetE(0).GetFIdx(2), "index out of range");
    EXPECT_DEBUG_DEATH(m.GetF(0).Angle(3), "index out of range");
#ifdef NDEBUG
    m.GetV(-1).Pos().x = 5;
    EXPECT_EQ(m.GetV(-1).Pos().x, 0.0) << "a scratch record, fresh at every use";
    EXPECT_EQ(m.GetVNum(), 4);
    EXPECT_EQ(m.GetF(17).p(0), -1);
    EXPECT_EQ(static_cast<const TMeshBase&>(m).GetE(-1).GetIndex(0), -1);
    EXPECT_EQ(m.GetV(0).AdjE(99), 0);
#endif
}

TEST(IndexGuard, LineListsStopOrStaySafe)
{
    gomb::C3DLine l;
    EXPECT_DEBUG_DEATH(l.Getipt(0), "index out of range");
    EXPECT_DEBUG_DEATH(l.Getcpt(2), "index out of range");
    EXPECT_DEBUG_DEATH(l.Getedges(-1) = 4, "index out of range");
#ifdef NDEBUG
    EXPECT_EQ(l.Getipt(0).x, 0.0);
    EXPECT_EQ(l.GetiptCount(), 0);
#endif
}

// Operations whose result covers a missing link answer it without touching the
// arrays, in every build.
TEST(IndexGuard, OperationsAnswerMissingLinks)
{
    TMeshBase m = meshfix::Tetrahedron();
    EXPECT_EQ(m.GetFaceIdxBy(-1, 2), -1);
    EXPECT_FALSE(m.IsEdgeOnFace(-1, 0));
    EXPECT_EQ(m.GetAnotherEdgeOnVert(-1, 0, 0), -1);
    EXPECT_FALSE(m.IsTwoPtsAtSameArea(-1, Pnt3(), 0, Pnt3()));
    EXPECT_FALSE(m.IsPointIn2DTriangle(Pnt3(), 4));
    EXPECT_EQ(m.GetAngleOnVert(-1, 0), -1.0);
    EXPECT_EQ(m.GetOriAngle(9, 0), -1.0);
    EXPECT_EQ(m.Get3DTotalAngleAtPoint(12), 0.0);
    EXPECT_EQ(m.GetTotalAngleOnVert(12), 0.0);
    EXPECT_EQ(m.Comput3DAngOnVert(-4), 0.0);
    EXPECT_EQ(m.Compute2DTotalAngleAtPoint(8), 0.0);
    EXPECT_EQ(m.Comp3DAngOnVertByLength(-1, 0), -1.0);
    m.AngleInit(-1);
    m.AngleInit(100);
    gomb::cvector<int> bad;
    bad.push_back(-1);
    bad.push_back(50);
    m.SurfaceSmoothing(2, bad);
    m.SurfaceSmoothingWithConstraint(1, bad);
    gomb::cvector<gomb::C3DLine> lines;
    m.SearchChordalAxisLinesFromAJFace(4, lines);
    m.SearchChordalAxisLinesBetweenTwoTFace(-1, 0, lines);
    EXPECT_EQ(lines.size(), 0u);
    // Faces whose corners lie outside the vertex array get no edge there.
    TMeshBase broken = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {1, 7, 2}});
    EXPECT_EQ(broken.GetENum(), 3);
    EXPECT_EQ(broken.GetF(1).GetEdgeRef(0), -1);
    EXPECT_EQ(broken.GetF(1).GetEdgeRef(2), 1);
}
