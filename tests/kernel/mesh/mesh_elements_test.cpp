/*
 * Checks the vertex, edge and face records by themselves, with no mesh around them. Fresh records
 * hold -1 for every link checked here, so 0 stays a valid index. The vertex's edge and face lists
 * are also checked for capacity, order after removal and independence between copies.
 */
#include <gtest/gtest.h>

#include "kernel/mesh/mesh_elements.h"

using gomb::TEdge;
using gomb::TFace;
using gomb::TVert;

TEST(MeshElements, Defaults)
{
    const TVert v;
    EXPECT_EQ(v.Pos().Magnitude(), 0.0);
    EXPECT_EQ(v.Color()[3], 1.0f);
    EXPECT_EQ(v.Color()[0], 0.0f);
    EXPECT_EQ(v.MapIdx, -1);
    EXPECT_EQ(v.BoundaryMark, 0);
    EXPECT_FALSE(v.IsOnBoundary());
    EXPECT_EQ(v.GetAdjENum(), 0);
    const TEdge e;
    EXPECT_EQ(e.GetIndex(0), -1);
    EXPECT_EQ(e.GetFIdx(1), -1);
    EXPECT_TRUE(e.GetVisible());
    EXPECT_EQ(e.GetAdjFCount(), 0);
    const TFace f;
    EXPECT_EQ(f.GetIndex(2), -1);
    EXPECT_EQ(f.GetEdgeRef(0), -1);
    EXPECT_EQ(f.GetAdjacent(1), -1);
    EXPECT_EQ(f.GetSubMeshID(), -1);
    EXPECT_EQ(f.NormIn2D(), 0);
    EXPECT_TRUE(f.GetVisible());
    EXPECT_EQ(f.GetColor()[3], 1.0f);
}

TEST(MeshElements, AdjacencyLists)
{
    TVert v;
    v.AddAdjE(5);
    EXPECT_EQ(v.AdjE().capacity(), 2u);
    v.AddAdjE(6);
    v.AddAdjE(5);
    // The third entry outgrows a capacity of 2, which doubles to 4.
    EXPECT_EQ(v.AdjE().capacity(), 4u);
    // The list 5, 6, 5 becomes 6, 5: later entries move down and keep their order.
    v.DelAdjE(5); // only the first occurrence
    ASSERT_EQ(v.GetAdjENum(), 2);
    EXPECT_EQ(v.AdjE(0), 6);
    EXPECT_EQ(v.AdjE(1), 5);
    v.DelAdjE(42); // absent: nothing
    EXPECT_EQ(v.GetAdjENum(), 2);
    v.SetAdjFNum(3);
    EXPECT_EQ(v.GetAdjFNum(), 3);
    EXPECT_EQ(v.AdjF().capacity(), 3u);
    v.AdjF(2) = 9;
    v.DelAdjF(9);
    EXPECT_EQ(v.GetAdjFNum(), 2);
    v.FastInit();
    EXPECT_EQ(v.GetAdjENum(), 0);
    EXPECT_EQ(v.GetAdjFNum(), 0);
    // The capacity was 4 before, so FastInit empties the list yet leaves room for at least 8
    // edges, while AdjEClear gives the storage back.
    EXPECT_GE(v.AdjE().capacity(), 8u);
    v.AdjEClear();
    EXPECT_EQ(v.AdjE().capacity(), 0u);
}

TEST(MeshElements, CopiesOwnTheirLists)
{
    TVert a;
    a.AddAdjE(1);
    a.AddAdjF(2);
    a.GetCurvature() = 0.5;
    TVert b = a;
    b.AddAdjE(3);
    b.AdjF(0) = 7;
    EXPECT_EQ(a.GetAdjENum(), 1);
    EXPECT_EQ(a.AdjF(0), 2);
    // The value written through GetCurvature is read back under two other names, so a write to one
    // changes what all three return.
    EXPECT_EQ(b.GetGaussCurvature(), 0.5);
    EXPECT_EQ(b.GetDeformation(), 0.5);
    TVert c;
    c = b;
    EXPECT_EQ(c.GetAdjENum(), 2);
}

TEST(MeshElements, EdgeAndFaceFields)
{
    TEdge e;
    e.GetFIdx(1) = 4;
    // Slot 1 is filled while slot 0 is still -1, so the count can't assume that slots fill in
    // order.
    EXPECT_EQ(e.GetAdjFCount(), 1);
    e.GetFIdx(0) = 2;
    EXPECT_EQ(e.GetAdjFCount(), 2);
    e.SetIndex(3, 8);
    EXPECT_EQ(e.p(1), 8);

    TFace f;
    f.SetVertex(1, 2, 3);
    EXPECT_EQ(f.GetIndex(1), 2);
    f.SetEdgeRef(0, 4, 5);
    f.SetAdjacent(1, 9);
    f.GetVisible() = false;
    EXPECT_EQ(f.IsInVisibleRegion(true), f.IsInVisibleRegion(false));
    EXPECT_FALSE(f.IsInVisibleRegion(true));
    f.FastInit();
    EXPECT_EQ(f.GetEdgeRef(1), -1);
    EXPECT_EQ(f.GetAdjacent(1), -1);
    EXPECT_EQ(f.GetIndex(0), 1) << "corners stay";
    f.SetType(2);
    EXPECT_EQ(f.GetType(), 2);
}
