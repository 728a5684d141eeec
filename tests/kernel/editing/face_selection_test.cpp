#include <gtest/gtest.h>

#include "kernel/editing/face_source.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

TEST(DivideByPlane, FlagsOnlyVerticesClearlyAbove)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {0, 0, 0.000005}, {0, 0, 0.00002}, {0, 0, -1}, {5, 5, 3}}, {}, false);
    cvector<bool> above;
    above.push_back(false);
    above.push_back(false);
    above.push_back(false);
    above.push_back(true); // entries already there stay unless flagged
    // The normal is not normalised: the threshold scales with its length.
    m.DivideByPlane(Pnt3(0, 0, 10), Pnt3(0, 0, 0), above);
    ASSERT_EQ(above.size(), 5u);
    EXPECT_FALSE(above[0]);
    EXPECT_FALSE(above[1]);
    EXPECT_TRUE(above[2]);
    EXPECT_TRUE(above[3]);
    EXPECT_TRUE(above[4]);
}

TEST(CreateMeshByFaceFlag, KeepsFlaggedFacesRenumberedByFirstUse)
{
    const TMeshBase grid = meshfix::Grid(2); // 9 vertices, 8 faces
    cvector<int> flags(8u, 0);
    flags[4] = 1;
    flags[5] = 2;
    TMeshBase out = meshfix::Tetrahedron();
    ASSERT_TRUE(grid.CreateMeshByFaceFlag(out, flags));
    ASSERT_EQ(out.GetFNum(), 2);
    // Faces 4 and 5 are the square (3, 4, 7, 6) of the grid; face 4's corners come first.
    EXPECT_EQ(out.GetVNum(), 4);
    EXPECT_EQ(out.GetF(0).p(0), 0);
    EXPECT_EQ(out.GetF(0).p(1), 1);
    EXPECT_EQ(out.GetF(0).p(2), 2);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(out.GetV(out.GetF(0).p(a)).Pos().x, grid.GetV(grid.GetF(4).p(a)).Pos().x);
    EXPECT_EQ(out.GetF(1).p(2), 3);
    EXPECT_EQ(gomb::SrcFaceID(out.GetF(0)), 4);
    EXPECT_EQ(gomb::SrcFaceID(out.GetF(1)), 5);
    EXPECT_EQ(out.GetF(1).GetSubMeshID(), -1);
    EXPECT_TRUE(out.HasBoundaryFlagSet());
    EXPECT_EQ(out.GetENum(), 5);
    EXPECT_NEAR(out.GetV(0).Norm().z, 1.0, 1e-12);
}

TEST(CreateMeshByFaceFlag, AllOrNothingShortListsAndItselfAsTarget)
{
    TMeshBase grid = meshfix::Grid(2);
    grid.GetV(4).Color() = gomb::ColorF(1, 0, 0, 1);
    cvector<int> none(8u, 0);
    none[2] = -1;
    TMeshBase out;
    ASSERT_TRUE(grid.CreateMeshByFaceFlag(out, none));
    EXPECT_EQ(out.GetVNum(), 0);
    EXPECT_EQ(out.GetFNum(), 0);

    // Too few flags: refused, target untouched.
    TMeshBase keep = meshfix::Tetrahedron();
    cvector<int> shortList(7u, 1);
    EXPECT_FALSE(grid.CreateMeshByFaceFlag(keep, shortList));
    EXPECT_EQ(keep.GetVNum(), 4);

    // Every face into the mesh itself: same faces in order, only positions carried,
    // an unused vertex dropped.
    TMeshBase withSpare = grid;
    gomb::TVert spare;
    spare.Pos() = Pnt3(9, 9, 9);
    withSpare.SetV(spare);
    cvector<int> all(8u, 1);
    ASSERT_TRUE(withSpare.CreateMeshByFaceFlag(withSpare, all));
    EXPECT_EQ(withSpare.GetVNum(), 9);
    ASSERT_EQ(withSpare.GetFNum(), 8);
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(gomb::SrcFaceID(withSpare.GetF(f)), f);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(withSpare.GetV(withSpare.GetF(f).p(a)).Pos().y, grid.GetV(grid.GetF(f).p(a)).Pos().y);
    }
    for (int v = 0; v < 9; ++v)
        EXPECT_FLOAT_EQ(withSpare.GetV(v).Color()[0], 0.0f);
}

} // namespace
