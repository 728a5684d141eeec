// Meshes as other programs write them, loose triangles or patches cut at
// seams, joined over the rims that lie on each other; joins that would crowd
// an edge are refused, faces they collapse are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/editing/rim_weld.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Every face given corners of its own: loose triangles.
TMeshBase Loose(const TMeshBase& m)
{
    TMeshBase out;
    for (int f = 0; f < m.GetFNum(); ++f) {
        gomb::TFace face;
        face.SetIndex(out.GetVNum(), out.GetVNum() + 1, out.GetVNum() + 2);
        for (int k = 0; k < 3; ++k) {
            gomb::TVert v;
            v.Pos() = m.GetV(m.GetF(f).p(k)).Pos();
            out.SetV(v);
        }
        out.SetF(face);
    }
    return out;
}

// The faces of the mesh that touch vertex `seam` get a copy of it of their own
// when they lie on the positive x side: a cut through one vertex.
TMeshBase Cut(const TMeshBase& m, int seam)
{
    TMeshBase out = meshfix::Make({}, {}, false);
    for (int v = 0; v < m.GetVNum(); ++v) {
        gomb::TVert vert;
        vert.Pos() = m.GetV(v).Pos();
        out.SetV(vert);
    }
    gomb::TVert copy;
    copy.Pos() = m.GetV(seam).Pos();
    out.SetV(copy);
    for (int f = 0; f < m.GetFNum(); ++f) {
        int c[3];
        double x = 0;
        for (int k = 0; k < 3; ++k) {
            c[k] = m.GetF(f).p(k);
            x += m.GetV(c[k]).Pos().x;
        }
        for (int k = 0; k < 3; ++k)
            if (c[k] == seam && x > 3 * m.GetV(seam).Pos().x)
                c[k] = m.GetVNum();
        gomb::TFace face;
        face.SetIndex(c[0], c[1], c[2]);
        out.SetF(face);
    }
    return out;
}

} // namespace

TEST(RimWeld, LooseTrianglesOfClosedMeshesBecomeClosedAgain)
{
    struct Case {
        std::string name;
        TMeshBase mesh;
    } cases[] = {
        {"tetrahedron", meshfix::Tetrahedron()},
        {"cube", meshfix::Cube(3)},
        {"icosphere", meshfix::Icosphere(2, 7)},
        {"cylinder", meshfix::ClosedCylinder(10, 4, 2, 9)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshBase m = Loose(c.mesh);
        EXPECT_EQ(gomb::WeldCoincidentRims(m), 3 * c.mesh.GetFNum() - c.mesh.GetVNum());
        EXPECT_EQ(m.GetVNum(), c.mesh.GetVNum());
        EXPECT_EQ(m.GetFNum(), c.mesh.GetFNum());
        m.CreateMeshEdges();
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(m));
        // Done once, there is nothing more to join.
        EXPECT_EQ(gomb::WeldCoincidentRims(m), 0);
    }
    // A vertex cut apart along a seam comes back as one.
    TMeshBase seam = Cut(Loose(meshfix::Icosphere(1, 5)), 0);
    gomb::WeldCoincidentRims(seam);
    seam.CreateMeshEdges();
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(seam));
}

TEST(RimWeld, JoinsThatWouldCrowdAnEdgeAreRefusedAndFacesTheyCollapseAreDropped)
{
    // Three loose triangles on one edge.
    TMeshBase three = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                     {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                    {{0, 1, 2}, {4, 3, 5}, {6, 7, 8}}, false);
    const TMeshBase threeBefore = three;
    EXPECT_EQ(gomb::WeldCoincidentRims(three), 0);
    EXPECT_EQ(three.GetVNum(), threeBefore.GetVNum());
    for (int f = 0; f < three.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(three.GetF(f).p(k), threeBefore.GetF(f).p(k));
    // A triangle with two corners in one place, beside a good one: it has no
    // area and goes with its joined corners.
    TMeshBase flat = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}},
                                   {{0, 1, 2}, {3, 4, 5}}, false);
    EXPECT_EQ(gomb::WeldCoincidentRims(flat), 3);
    ASSERT_EQ(flat.GetFNum(), 1);
    EXPECT_EQ(flat.GetV(flat.GetF(0).p(0)).Pos().x, 0.0);
    EXPECT_EQ(flat.GetV(flat.GetF(0).p(1)).Pos().y, 5.0);
    // Two closed cubes that touch along an edge have no rim: nothing joins.
    TMeshBase cubes = meshfix::Cube(1);
    const TMeshBase other = meshfix::Cube(1);
    const int base = cubes.GetVNum();
    for (int v = 0; v < other.GetVNum(); ++v) {
        gomb::TVert vert;
        vert.Pos() = other.GetV(v).Pos() + Pnt3(1, 1, 0);
        cubes.SetV(vert);
    }
    for (int f = 0; f < other.GetFNum(); ++f) {
        gomb::TFace face;
        face.SetIndex(other.GetF(f).p(0) + base, other.GetF(f).p(1) + base, other.GetF(f).p(2) + base);
        cubes.SetF(face);
    }
    EXPECT_EQ(gomb::WeldCoincidentRims(cubes), 0);
    EXPECT_EQ(cubes.GetVNum(), 16);
}
