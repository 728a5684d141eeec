/*
 * Builds an XSubToy with its members filled in, compares two parts value by value through gtest
 * expectations, and alters a part in place. A test can fill a part, copy or store it, and give
 * both to the comparison; altering one of them first shows whether the two still share storage.
 * The altering step indexes straight into the containers, so it relies on the sizes that the
 * filling step leaves behind. Comparisons of points, lists, lines and splines come from the curve
 * fixtures, and the source meshes from the mesh fixtures.
 */
#pragma once
// Parts with every member set, and member-by-member comparisons, for the part and
// model tests.
#include <gtest/gtest.h>

#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/curves/curve_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace partfix {

using curvefix::List;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::XSubToy;

// A mesh from positions and faces, shifted by o, with Pos_Org set to the positions.
inline TMesh MeshAt(const gomb::TMeshBase& base, const Pnt3& o)
{
    TMesh m(base);
    for (int i = 0; i < m.GetVNum(); ++i) {
        m.GetV(i).Pos() += o;
        // Taken after the shift, so both positions agree: a vertex at x = 1 with o.x = 3 gets 4 in
        // Pos and in Pos_Org.
        m.GetV(i).Pos_Org() = m.GetV(i).Pos();
    }
    m.ComputeNormals(true, true);
    return m;
}

// Copies the positions out in vertex order, so the list keeps its values when the mesh is changed
// afterwards.
inline std::vector<Pnt3> Positions(const gomb::TMeshBase& m)
{
    std::vector<Pnt3> out;
    for (int i = 0; i < m.GetVNum(); ++i)
        out.push_back(m.GetV(i).Pos());
    return out;
}

// A part whose every member differs from its default; o shifts its geometry.
inline XSubToy FilledPart(double o = 0.0)
{
    XSubToy t;
    t.id = 7;
    // Each mesh member comes from a different fixture call, so that two of them mixed up in a copy
    // do not look alike.
    t.mesh3D = MeshAt(meshfix::Cube(2), Pnt3(o, 0, 0));
    t.mesh3D.SetMeshID(70);
    // MeshAt moves only the vertices, so the spare point gets its offset by hand.
    t.mesh3D.SparePnt = Pnt3(o, 1, 1);
    t.fineMesh2D = MeshAt(meshfix::Grid(2), Pnt3(o, 0, 0));
    t.coarseMesh2D = MeshAt(meshfix::Grid(1), Pnt3(o, 0, 0));
    t.extraMeshes.push_back(MeshAt(meshfix::Tetrahedron(), Pnt3(o, 5, 0)));
    t.boundCtrlPts = List<Pnt3>({{o, 0, 0}, {o + 2, 0, 0}, {o + 2, 2, 0}});
    t.oriBoundCtrlPts = List<Pnt3>({{o, 0, 1}});
    // Reads boundCtrlPts, which must be filled by now; the outline gets the same three points.
    for (unsigned i = 0; i < t.boundCtrlPts.size(); ++i)
        t.outline.AddCtrlPoint(t.boundCtrlPts[i]);
    t.outline.SetName("outline");
    t.oriOutline.AddCtrlPoint(Pnt3(o, 0, 1));
    t.axisLines.push_back(curvefix::FilledLine(o));
    t.axisLines[0].heights = List<float>({0.5f, 1.5f, 1.0f, 0.5f});
    // 0.25 is exact in binary, like the 0.5 and the heights, so rounding cannot blur the
    // comparison with EXPECT_EQ.
    t.refArea = 0.25f;
    t.vertAxisType = List<int>({0, 1, 2, 1});
    t.planeNorm = Pnt3(0, 0, 1);
    t.oriPlaneNorm = Pnt3(0, 1, 0);
    t.center = Pnt3(o + 1, 1, 1);
    t.oriCenter = Pnt3(o + 1, 1, 0);
    t.axisNode.GetLocalMatrix()[12] = 4;
    t.axisNode.GetGlobalMatrix()[12] = 4;
    t.contEdges = List<int>({1, 2});
    t.contVerts = List<int>({3});
    t.surfLines.push_back(curvefix::FilledLine(o + 1));
    t.fatherIdx = 2;
    t.sonIdx = List<int>({3, 4});
    t.pivot = Pnt3(o, 2, 2);
    t.surfSpline = curvefix::FilledSpline(o);
    t.sweepPts = List<Pnt3>({{o, 0, 2}, {o, 0, 3}});
    // Scribble writes entry 3, so this list needs at least four entries.
    t.extremeVerts = List<int>({0, 1, 2, 3});
    // The four bytes all differ, so a changed byte order shows.
    t.color = 0x00ff8040u;
    // Mixes ASCII with other characters, so a copy or file format that loses or recodes bytes
    // fails on the name.
    t.name = "Toy7 玩具";
    t.unitLen = 0.5f;
    t.visible = false;
    // Gives 10, 11, 12 and 13, so an entry in the wrong place shows.
    for (int k = 0; k < 4; ++k)
        t.bufferIds[k] = 10u + k;
    t.buffersReady = true;
    t.meshChanged = true;
    return t;
}

// The ASSERTs keep the loops from indexing past the smaller mesh. They return from this function
// only, so ExpectSamePart goes on to its next member after a mismatch. Normals and the mesh ID are
// not compared here.
inline void ExpectSameMesh(const gomb::TMeshBase& a, const gomb::TMeshBase& b)
{
    ASSERT_EQ(a.GetVNum(), b.GetVNum());
    ASSERT_EQ(a.GetFNum(), b.GetFNum());
    EXPECT_EQ(a.GetENum(), b.GetENum());
    for (int i = 0; i < a.GetVNum(); ++i) {
        EXPECT_TRUE(curvefix::Same(a.GetV(i).Pos(), b.GetV(i).Pos()));
        EXPECT_TRUE(curvefix::Same(a.GetV(i).Pos_Org(), b.GetV(i).Pos_Org()));
    }
    // Corners are compared in order, so (0, 1, 2) and (1, 2, 0) count as different although they
    // are the same triangle.
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.GetF(f).p(k), b.GetF(f).p(k));
    EXPECT_TRUE(curvefix::Same(a.SparePnt, b.SparePnt));
}

// Compares with ==, without a tolerance; a NaN entry therefore fails even against itself.
inline void ExpectSameMatrix(const gomb::MatX4& a, const gomb::MatX4& b)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(a[k], b[k]) << k;
}

// EXPECTs let one run report several differing members. The three ASSERTs on list sizes end the
// comparison, since the loops after them index b by the size of a. A member added to XSubToy has
// to be added here and in FilledPart by hand, or a copy that loses it goes unnoticed.
inline void ExpectSamePart(const XSubToy& a, const XSubToy& b)
{
    using curvefix::Same;
    using curvefix::SameList;
    using curvefix::SamePoints;
    EXPECT_EQ(a.id, b.id);
    ExpectSameMesh(a.mesh3D, b.mesh3D);
    EXPECT_EQ(a.mesh3D.GetMeshID(), b.mesh3D.GetMeshID());
    ExpectSameMesh(a.fineMesh2D, b.fineMesh2D);
    ExpectSameMesh(a.coarseMesh2D, b.coarseMesh2D);
    ASSERT_EQ(a.extraMeshes.size(), b.extraMeshes.size());
    for (unsigned k = 0; k < a.extraMeshes.size(); ++k)
        ExpectSameMesh(a.extraMeshes[k], b.extraMeshes[k]);
    EXPECT_TRUE(SamePoints(a.boundCtrlPts, b.boundCtrlPts));
    EXPECT_TRUE(SamePoints(a.oriBoundCtrlPts, b.oriBoundCtrlPts));
    EXPECT_TRUE(SamePoints(a.outline.GetCtrlPointArr(), b.outline.GetCtrlPointArr()));
    EXPECT_EQ(a.outline.GetName(), b.outline.GetName());
    EXPECT_TRUE(SamePoints(a.oriOutline.GetCtrlPointArr(), b.oriOutline.GetCtrlPointArr()));
    ASSERT_EQ(a.axisLines.size(), b.axisLines.size());
    for (unsigned k = 0; k < a.axisLines.size(); ++k)
        curvefix::ExpectSameLine(a.axisLines[k], b.axisLines[k]);
    EXPECT_EQ(a.refArea, b.refArea);
    EXPECT_TRUE(SameList(a.vertAxisType, b.vertAxisType));
    EXPECT_TRUE(Same(a.planeNorm, b.planeNorm));
    EXPECT_TRUE(Same(a.oriPlaneNorm, b.oriPlaneNorm));
    EXPECT_TRUE(Same(a.center, b.center));
    EXPECT_TRUE(Same(a.oriCenter, b.oriCenter));
    ExpectSameMatrix(a.axisNode.GetLocalMatrix(), b.axisNode.GetLocalMatrix());
    ExpectSameMatrix(a.axisNode.GetGlobalMatrix(), b.axisNode.GetGlobalMatrix());
    EXPECT_TRUE(SameList(a.contEdges, b.contEdges));
    EXPECT_TRUE(SameList(a.contVerts, b.contVerts));
    ASSERT_EQ(a.surfLines.size(), b.surfLines.size());
    for (unsigned k = 0; k < a.surfLines.size(); ++k)
        curvefix::ExpectSameLine(a.surfLines[k], b.surfLines[k]);
    EXPECT_EQ(a.fatherIdx, b.fatherIdx);
    EXPECT_TRUE(SameList(a.sonIdx, b.sonIdx));
    EXPECT_TRUE(Same(a.pivot, b.pivot));
    curvefix::ExpectSameSpline(a.surfSpline, b.surfSpline);
    EXPECT_TRUE(SamePoints(a.sweepPts, b.sweepPts));
    EXPECT_TRUE(SameList(a.extremeVerts, b.extremeVerts));
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.unitLen, b.unitLen);
    EXPECT_EQ(a.visible, b.visible);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a.bufferIds[k], b.bufferIds[k]);
    EXPECT_EQ(a.buffersReady, b.buffersReady);
    EXPECT_EQ(a.meshChanged, b.meshChanged);
}

// Changes every owned member of a part in place.
inline void Scribble(XSubToy& t)
{
    // Needs a part as FilledPart makes it: the accesses below, such as boundCtrlPts[1] or
    // extremeVerts[3], have no size check here.
    t.mesh3D.GetV(0).Pos().x += 100;
    t.mesh3D.SetMeshID(99);
    t.fineMesh2D.GetV(0).Pos().y += 100;
    // Changes the vertex count, where the lines around it change a single coordinate.
    t.coarseMesh2D.SetVNum(0);
    t.extraMeshes[0].GetV(1).Pos().z += 100;
    t.extraMeshes.push_back(TMesh());
    t.boundCtrlPts[1].x = -50;
    t.oriBoundCtrlPts.push_back(Pnt3());
    t.outline.SetCtrlPoint(0, Pnt3(-9, -9, -9));
    t.outline.SetName("changed");
    t.oriOutline.AddCtrlPoint(Pnt3());
    t.axisLines[0].heights[0] = 42.0f;
    t.axisLines[0].Setipt(Pnt3());
    t.vertAxisType[0] = 2;
    t.axisNode.GetLocalMatrix()[13] = 8;
    t.contEdges.push_back(5);
    t.contVerts.clear();
    // Goes down through nested lists, where a copy that duplicates only the outer one would still
    // share the inner one.
    t.surfLines[0].interinform[0].ids.push_back(1);
    t.sonIdx.push_back(9);
    t.surfSpline.fitPoints.push_back(Pnt3(1000, 0, 0));
    t.surfSpline.lines[0].subclines[0].ipts.push_back(Pnt3());
    t.surfSpline.SetCtrlPoint(0, Pnt3(8, 8, 8));
    t.sweepPts.push_back(Pnt3());
    t.extremeVerts[3] = 0;
    t.name += " copy";
}

} // namespace partfix
