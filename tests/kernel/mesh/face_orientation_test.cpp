// Faces of meshes from other programs made to agree on their winding: random
// faces of closed and open meshes are turned, and afterwards every shared edge
// runs both ways and every closed piece faces outward.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/mesh/face_orientation.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Copies the corners of a mesh into a fresh one with no edges, as a file
// reader leaves it.
TMeshBase Unbuilt(const TMeshBase& m)
{
    TMeshBase out;
    out.SetVNum(m.GetVNum());
    for (int v = 0; v < m.GetVNum(); ++v)
        out.GetV(v).Pos() = m.GetV(v).Pos();
    out.SetFNum(m.GetFNum());
    for (int f = 0; f < m.GetFNum(); ++f)
        out.GetF(f).SetIndex(m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2));
    return out;
}

void Turn(TMeshBase& m, int f) { m.GetF(f).SetIndex(m.GetF(f).p(0), m.GetF(f).p(2), m.GetF(f).p(1)); }

// No directed edge is run twice.
bool Agrees(const TMeshBase& m)
{
    std::map<std::pair<int, int>, int> directed;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (++directed[{m.GetF(f).p(k), m.GetF(f).p((k + 1) % 3)}] > 1)
                return false;
    return true;
}

double Volume(const TMeshBase& m)
{
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& a = m.GetV(m.GetF(f).p(0)).Pos();
        v += a.dotmultiple(m.GetV(m.GetF(f).p(1)).Pos().Cross(m.GetV(m.GetF(f).p(2)).Pos())) / 6;
    }
    return v;
}

// Two closed pieces side by side in one mesh: an icosphere and a cube.
TMeshBase SphereAndCube()
{
    TMeshBase m = Unbuilt(meshfix::Icosphere(2, 10));
    const TMeshBase cube = meshfix::Cube(5);
    const int base = m.GetVNum();
    for (int v = 0; v < cube.GetVNum(); ++v) {
        gomb::TVert vert;
        vert.Pos() = cube.GetV(v).Pos() + Pnt3(30, 0, 0);
        m.SetV(vert);
    }
    for (int f = 0; f < cube.GetFNum(); ++f) {
        gomb::TFace face;
        face.SetIndex(cube.GetF(f).p(0) + base, cube.GetF(f).p(1) + base, cube.GetF(f).p(2) + base);
        m.SetF(face);
    }
    return m;
}

} // namespace

TEST(FaceOrientation, TurnedFacesOfClosedMeshesComeBackOutward)
{
    struct Case {
        std::string name;
        TMeshBase mesh;
    } cases[] = {
        {"tetrahedron", Unbuilt(meshfix::Tetrahedron())},
        {"cube", Unbuilt(meshfix::Cube(3))},
        {"icosphere", Unbuilt(meshfix::Icosphere(3, 7))},
        {"cylinder", Unbuilt(meshfix::ClosedCylinder(12, 5, 2, 9))},
        {"sphere and cube", SphereAndCube()},
    };
    std::mt19937 rng(6501);
    for (const Case& c : cases) {
        const double volume = Volume(c.mesh);
        ASSERT_GT(volume, 0) << c.name;
        for (const double share : {0.0, 0.1, 0.5, 1.0}) {
            SCOPED_TRACE(c.name + ", share turned " + std::to_string(share));
            TMeshBase m = c.mesh;
            std::bernoulli_distribution pick(share);
            int turnedIn = 0;
            for (int f = 0; f < m.GetFNum(); ++f)
                if (pick(rng)) {
                    Turn(m, f);
                    ++turnedIn;
                }
            EXPECT_EQ(gomb::OrientFacesConsistently(m), turnedIn);
            EXPECT_TRUE(Agrees(m));
            EXPECT_NEAR(Volume(m), volume, 1e-9 * volume);
            m.CreateMeshEdges();
            EXPECT_TRUE(meshfix::IsClosedAndConsistent(m));
        }
    }
}

TEST(FaceOrientation, OpenAndCrowdedMeshesAgreeWithTheirFirstFace)
{
    // An open grid: every face turned the way of face 0, whichever way that is.
    for (const bool firstTurned : {false, true}) {
        TMeshBase m = Unbuilt(meshfix::Grid(6));
        std::mt19937 rng(6502);
        std::bernoulli_distribution pick(0.5);
        for (int f = 0; f < m.GetFNum(); ++f)
            if (f == 0 ? firstTurned : pick(rng))
                Turn(m, f);
        const Pnt3 first = (m.GetV(m.GetF(0).p(1)).Pos() - m.GetV(m.GetF(0).p(0)).Pos())
                               .Cross(m.GetV(m.GetF(0).p(2)).Pos() - m.GetV(m.GetF(0).p(0)).Pos());
        gomb::OrientFacesConsistently(m);
        EXPECT_TRUE(Agrees(m)) << firstTurned;
        for (int f = 0; f < m.GetFNum(); ++f) {
            const Pnt3 n = (m.GetV(m.GetF(f).p(1)).Pos() - m.GetV(m.GetF(f).p(0)).Pos())
                               .Cross(m.GetV(m.GetF(f).p(2)).Pos() - m.GetV(m.GetF(f).p(0)).Pos());
            EXPECT_GT(n.dotmultiple(first), 0) << "face " << f;
        }
    }
    // Three faces on one edge: nothing joins over it, each face stays as it is.
    TMeshBase fan = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                                  {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, false);
    EXPECT_EQ(gomb::OrientFacesConsistently(fan), 0);
    EXPECT_EQ(fan.GetF(2).p(1), 1);
    // No faces at all.
    TMeshBase empty;
    EXPECT_EQ(gomb::OrientFacesConsistently(empty), 0);
}

// A scanned shell with holes still wraps the middle of its box and faces away
// from it, whichever way it was written; a bowl (half a sphere) does not wrap
// it and keeps the side it was written with.
TEST(FaceOrientation, OpenShellsThatAllButWrapTheirMiddleFaceAwayFromIt)
{
    const TMeshBase ball = Unbuilt(meshfix::Icosphere(3, 10));
    struct Case {
        const char* name;
        double keepBelow; // faces whose middle lies above this height are left out
        int holeEvery;    // and every so many faces
        bool wraps;
    } cases[] = {
        {"sphere with holes", 20, 37, true},
        {"sphere with its cap cut off", 8, 0, true},
        {"bowl", 0, 0, false},
    };
    for (const Case& c : cases)
        for (const bool inward : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inward ? ", written inward" : ", written outward"));
            TMeshBase m;
            m.SetVNum(ball.GetVNum());
            for (int v = 0; v < ball.GetVNum(); ++v)
                m.GetV(v).Pos() = ball.GetV(v).Pos();
            for (int f = 0; f < ball.GetFNum(); ++f) {
                const Pnt3 g = (ball.GetV(ball.GetF(f).p(0)).Pos() + ball.GetV(ball.GetF(f).p(1)).Pos()
                                   + ball.GetV(ball.GetF(f).p(2)).Pos())
                    * (1.0 / 3);
                if (g.z > c.keepBelow || (c.holeEvery > 0 && f % c.holeEvery == 0))
                    continue;
                gomb::TFace face;
                face.SetIndex(ball.GetF(f).p(0), ball.GetF(f).p(inward ? 2 : 1), ball.GetF(f).p(inward ? 1 : 2));
                m.SetF(face);
            }
            gomb::OrientFacesConsistently(m);
            EXPECT_TRUE(Agrees(m));
            // Outward faces give the part of the ball a positive volume.
            EXPECT_EQ(Volume(m) > 0, c.wraps || !inward);
        }
}

// Shells inside shells, as hollowed prints and scans have them: a shell inside
// an odd number of others bounds a hollow and faces into it, whichever way each
// was written; a shell beside another or poking out of it faces outward.
TEST(FaceOrientation, ShellsInsideShellsBoundHollows)
{
    struct Shell {
        double side, x; // a cube from (x, x, x) to x + side
        bool written;   // turned inward in the file
        bool hollow;    // faces inward afterwards
    };
    struct Case {
        const char* name;
        std::vector<Shell> shells;
    } cases[] = {
        {"hollow cube, inner wall written inward", {{10, 0, false, false}, {6, 2, true, true}}},
        {"hollow cube, inner wall written outward", {{10, 0, false, false}, {6, 2, false, true}}},
        {"hollow cube, both walls written turned", {{10, 0, true, false}, {6, 2, false, true}}},
        {"inner shell first in the file", {{6, 2, false, true}, {10, 0, true, false}}},
        {"a solid core in a hollow", {{10, 0, false, false}, {6, 2, false, true}, {2, 4, true, false}}},
        {"two cubes side by side", {{4, 0, true, false}, {4, 6, false, false}}},
        {"a cube poking out of another", {{10, 0, false, false}, {6, 7, true, false}}},
    };
    for (const Case& c : cases) {
        TMeshBase m;
        std::vector<int> firstFace;
        for (const Shell& s : c.shells) {
            TMeshBase cube = Unbuilt(meshfix::Cube(s.side));
            const int v0 = m.GetVNum();
            firstFace.push_back(m.GetFNum());
            for (int v = 0; v < cube.GetVNum(); ++v) {
                gomb::TVert vert;
                vert.Pos() = cube.GetV(v).Pos() + Pnt3(s.x, s.x, s.x);
                m.SetV(vert);
            }
            for (int f = 0; f < cube.GetFNum(); ++f) {
                gomb::TFace face;
                if (s.written)
                    face.SetIndex(v0 + cube.GetF(f).p(0), v0 + cube.GetF(f).p(2), v0 + cube.GetF(f).p(1));
                else
                    face.SetIndex(v0 + cube.GetF(f).p(0), v0 + cube.GetF(f).p(1), v0 + cube.GetF(f).p(2));
                m.SetF(face);
            }
        }
        gomb::OrientFacesConsistently(m);
        EXPECT_TRUE(Agrees(m)) << c.name;
        for (std::size_t i = 0; i < c.shells.size(); ++i) {
            TMeshBase one;
            const int v0 = int(i) * 8;
            one.SetVNum(8);
            for (int v = 0; v < 8; ++v)
                one.GetV(v).Pos() = m.GetV(v0 + v).Pos();
            one.SetFNum(12);
            for (int f = 0; f < 12; ++f) {
                const gomb::TFace& face = m.GetF(firstFace[i] + f);
                one.GetF(f).SetIndex(face.p(0) - v0, face.p(1) - v0, face.p(2) - v0);
            }
            EXPECT_EQ(Volume(one) < 0, c.shells[i].hollow) << c.name << ", shell " << i;
        }
    }
}
