// The part's own operations: backing up the build state, marking boundaries for a
// merge, and rigid placement.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/part_fixtures.h"

using gomb::MatX4;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::XSubToy;
using partfix::FilledPart;

namespace {

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// An ASSERT leaves only this helper, not the calling test; here it keeps the loop from indexing
// past the end of a shorter list.
void ExpectMoved(const gomb::cvector<Pnt3>& now, const gomb::cvector<Pnt3>& before, const Pnt3& v)
{
    ASSERT_EQ(now.size(), before.size());
    for (unsigned i = 0; i < now.size(); ++i)
        ExpectNear(now[i], before[i] + v, 1e-12);
}

void ExpectMovedMesh(const gomb::TMeshBase& now, const gomb::TMeshBase& before, const Pnt3& v)
{
    ASSERT_EQ(now.GetVNum(), before.GetVNum());
    for (int i = 0; i < now.GetVNum(); ++i)
        ExpectNear(now.GetV(i).Pos(), before.GetV(i).Pos() + v, 1e-12);
}

// The rigid turn a placement makes: by 0.01 a about y, then by
// -0.01 b about x, both through c and right-handed.
Pnt3 Turned(const Pnt3& q, const Pnt3& c, float a, float b)
{
    // The factor is the float 0.01f widened to double, not the double 0.01. The two differ by
    // about 2.2e-10, which at a = 40 is already 9e-9 radians, far more than the 1e-12 that the
    // rotation test allows.
    const double alpha = static_cast<double>(0.01f) * a;
    const double beta = -static_cast<double>(0.01f) * b;
    Pnt3 d = q - c;
    // The turn about y comes first and the turn about x acts on its result; swapped, the two give
    // another position whenever both angles count. A quarter turn, a = 157.08, sends (1, 0, 0) to
    // (0, 0, -1).
    d = Pnt3(d.x * std::cos(alpha) + d.z * std::sin(alpha), d.y, -d.x * std::sin(alpha) + d.z * std::cos(alpha));
    d = Pnt3(d.x, d.y * std::cos(beta) - d.z * std::sin(beta), d.y * std::sin(beta) + d.z * std::cos(beta));
    return c + d;
}

} // namespace

TEST(XSubToy, BackUpOriData)
{
    XSubToy t = FilledPart();
    // Moves a vertex and extends the outline after filling, so the current state differs from the
    // saved one and a backup that did nothing would be noticed.
    t.mesh3D.GetV(2).Pos() = Pnt3(9, 9, 9);
    t.outline.AddCtrlPoint(Pnt3(1, 2, 3));
    t.BackUpOriData();
    EXPECT_TRUE(curvefix::SamePoints(t.oriBoundCtrlPts, t.boundCtrlPts));
    EXPECT_TRUE(curvefix::SamePoints(t.oriOutline.GetCtrlPointArr(), t.outline.GetCtrlPointArr()));
    for (int i = 0; i < t.mesh3D.GetVNum(); ++i)
        EXPECT_TRUE(curvefix::Same(t.mesh3D.GetV(i).Pos_Org(), t.mesh3D.GetV(i).Pos()));
    // The normal and centre pairs are the builders' business.
    EXPECT_TRUE(curvefix::Same(t.oriPlaneNorm, Pnt3(0, 1, 0)));
    EXPECT_TRUE(curvefix::Same(t.oriCenter, Pnt3(1, 1, 0)));
    // The copies are independent of the current state.
    t.boundCtrlPts[0].x = 50;
    EXPECT_EQ(t.oriBoundCtrlPts[0].x, 0.0);

    // A part with no mesh at all: the point lists are still saved, and the loop over vertices
    // simply has nothing to do.
    XSubToy empty;
    empty.boundCtrlPts = curvefix::List<Pnt3>({{1, 1, 1}});
    empty.outline.AddCtrlPoint(Pnt3(2, 2, 2));
    empty.BackUpOriData();
    EXPECT_EQ(empty.oriBoundCtrlPts.size(), 1u);
    EXPECT_EQ(empty.oriOutline.size(), 1);
    EXPECT_EQ(empty.mesh3D.GetVNum(), 0);
}

TEST(XSubToy, BoundaryMarksForMerging)
{
    XSubToy t;
    // A 2 x 2 grid: the middle vertex is the only inner one.
    TMesh grid(meshfix::Grid(2));
    // 7 is neither of the two results, so both the 1 on the rim and the 0 in the middle must have
    // been written by the call.
    for (int i = 0; i < grid.GetVNum(); ++i)
        grid.GetV(i).BoundaryMark = 7;
    t.SetVertBoundFlagForMerge(grid);
    for (int i = 0; i < grid.GetVNum(); ++i) {
        SCOPED_TRACE(i);
        // The grid has nine vertices, numbered row by row, which puts the middle one at index 4.
        EXPECT_EQ(grid.GetV(i).BoundaryMark, i == 4 ? 0 : 1);
        EXPECT_EQ(grid.GetV(i).IsOnBoundary(), i != 4);
    }
    EXPECT_TRUE(grid.HasBoundaryFlagSet());
    // Revising the normals afterwards must not disturb the mark of the inner vertex.
    t.ReviseNormals(grid, 1.0f, true);
    EXPECT_EQ(grid.GetV(4).BoundaryMark, 0);
}

TEST(XSubToy, TranslationMovesWhatThePartCarries)
{
    XSubToy t = FilledPart();
    // Both marks are raised and meshChanged lowered before the snapshot, so that each change the
    // move makes to them, or leaves out, can be seen.
    t.mesh3D.BoxValid = true;
    t.mesh3D.AverageELenValid = true;
    t.meshChanged = false;
    const XSubToy before = t;
    const Pnt3 v(1, 2, 3);
    t.TransSubToy(v);

    ExpectMovedMesh(t.mesh3D, before.mesh3D, v);
    ExpectNear(t.mesh3D.SparePnt, before.mesh3D.SparePnt + v, 1e-12);
    ExpectMoved(t.boundCtrlPts, before.boundCtrlPts, v);
    ExpectMoved(t.outline.GetCtrlPointArr(), before.outline.GetCtrlPointArr(), v);
    ExpectMoved(t.surfSpline.spline.GetCtrlPointArr(), before.surfSpline.spline.GetCtrlPointArr(), v);
    for (unsigned k = 0; k < t.surfSpline.lines.size(); ++k) {
        ExpectMoved(t.surfSpline.lines[k].ipt, before.surfSpline.lines[k].ipt, v);
        ExpectNear(t.surfSpline.lines[k].Getcpt(1), before.surfSpline.lines[k].Getcpt(1) + v, 1e-12);
    }
    ExpectMoved(t.sweepPts, before.sweepPts, v);
    ExpectNear(t.center, before.center + v, 1e-12);
    ExpectNear(t.pivot, before.pivot + v, 1e-12);
    // The extra meshes go with the part.
    ExpectMovedMesh(t.extraMeshes[0], before.extraMeshes[0], v);

    EXPECT_TRUE(t.meshChanged);
    // A shift keeps every edge length, yet the cached average is still dropped; code that needs it
    // after a move has to compute it again.
    EXPECT_FALSE(t.mesh3D.AverageELenValid);
    // The box mark stays raised although the vertices have moved, so whoever calls TransSubToy and
    // then needs the box must lower the mark first.
    EXPECT_TRUE(t.mesh3D.BoxValid) << "the mover clears the box mark itself";

    // Unchanged: the saved state, the flat meshes, the axis lines, the node, the
    // fit points of the surface spline.
    XSubToy expected = before;
    // Start from the old part and take over only the fields allowed to move, which were checked
    // above; any other difference then fails in ExpectSamePart. A new field that travels with the
    // part needs a line here and a check of its own above.
    expected.mesh3D = t.mesh3D;
    expected.extraMeshes = t.extraMeshes;
    expected.boundCtrlPts = t.boundCtrlPts;
    expected.outline = t.outline;
    // Copied piece by piece, not as a whole surfSpline, because its fit points have to stay behind
    // and would otherwise escape the comparison.
    expected.surfSpline.spline = t.surfSpline.spline;
    expected.surfSpline.lines = t.surfSpline.lines;
    expected.sweepPts = t.sweepPts;
    expected.center = t.center;
    expected.pivot = t.pivot;
    expected.meshChanged = true;
    partfix::ExpectSamePart(t, expected);
    // mesh3D was taken over whole from the moved part, so the comparison above cannot notice a
    // changed saved position; this loop does.
    for (int i = 0; i < t.mesh3D.GetVNum(); ++i)
        EXPECT_TRUE(curvefix::Same(t.mesh3D.GetV(i).Pos_Org(), before.mesh3D.GetV(i).Pos_Org()));
}

TEST(XSubToy, QuarterTurnsMapTheListedPoints)
{
    // Away from the origin, so a turn about the origin instead of about c would miss the expected
    // points.
    const Pnt3 c(1, 2, 3);
    const struct {
        float a, b;
        Pnt3 from, to;
    } cases[] = {
        {157.08f, 0.0f, Pnt3(1, 0, 0), Pnt3(0, 0, -1)},
        {0.0f, 157.08f, Pnt3(0, 1, 0), Pnt3(0, 0, -1)},
        {-157.08f, 0.0f, Pnt3(1, 0, 0), Pnt3(0, 0, 1)},
        {0.0f, -157.08f, Pnt3(0, 0, 1), Pnt3(0, -1, 0)},
        {314.16f, 0.0f, Pnt3(0, 1, 1), Pnt3(0, 1, -1)},
    };
    // The angles are in hundredths of a radian: 157.08 gives 1.5708, about 3.7e-6 more than a
    // quarter turn, hence the tolerance of 1e-5. A positive b turns the negative way about x,
    // which takes (0, 1, 0) to (0, 0, -1).
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.a << " " << k.b);
        XSubToy t;
        gomb::TVert v;
        v.Pos() = c + k.from;
        // One vertex and no faces: the turn also has to work where there is no face to take a
        // normal from.
        t.mesh3D.SetV(v);
        t.boundCtrlPts.push_back(c + k.from);
        t.sweepPts.push_back(c + k.from);
        t.RotateSubToy(c, k.a, k.b);
        ExpectNear(t.mesh3D.GetV(0).Pos(), c + k.to, 1e-5);
        ExpectNear(t.boundCtrlPts[0], c + k.to, 1e-5);
        ExpectNear(t.sweepPts[0], c + k.to, 1e-5);
    }
}

TEST(XSubToy, RotationTurnsWhatThePartCarries)
{
    XSubToy t = FilledPart();
    t.meshChanged = false;
    const XSubToy before = t;
    const Pnt3 c(0.5, -1, 2);
    // 0.4 radians about y and, with the sign reversed, 0.75 about x. Neither is zero, so turns
    // applied in the wrong order give other positions.
    const float a = 40.0f, b = -75.0f;
    t.RotateSubToy(c, a, b);

    for (int i = 0; i < t.mesh3D.GetVNum(); ++i)
        ExpectNear(t.mesh3D.GetV(i).Pos(), Turned(before.mesh3D.GetV(i).Pos(), c, a, b), 1e-12);
    for (unsigned i = 0; i < t.boundCtrlPts.size(); ++i)
        ExpectNear(t.boundCtrlPts[i], Turned(before.boundCtrlPts[i], c, a, b), 1e-12);
    for (int i = 0; i < t.outline.size(); ++i)
        ExpectNear(t.outline.p(i), Turned(before.outline.p(i), c, a, b), 1e-12);
    ExpectNear(t.center, Turned(before.center, c, a, b), 1e-12);
    ExpectNear(t.pivot, Turned(before.pivot, c, a, b), 1e-12);
    for (int i = 0; i < t.surfSpline.GetCtrlPointCount(); ++i)
        ExpectNear(t.surfSpline.GetCtrlPoint(i), Turned(before.surfSpline.GetCtrlPoint(i), c, a, b), 1e-12);
    ExpectNear(t.surfSpline.lines[2].Getipt(0), Turned(before.surfSpline.lines[2].Getipt(0), c, a, b), 1e-12);
    for (unsigned i = 0; i < t.sweepPts.size(); ++i)
        ExpectNear(t.sweepPts[i], Turned(before.sweepPts[i], c, a, b), 1e-12);
    const TMesh& extra = t.extraMeshes[0];
    for (int i = 0; i < extra.GetVNum(); ++i)
        ExpectNear(extra.GetV(i).Pos(), Turned(before.extraMeshes[0].GetV(i).Pos(), c, a, b), 1e-12);

    // Normals follow the turned faces, in the extra meshes too.
    for (int f = 0; f < t.mesh3D.GetFNum(); ++f) {
        const Pnt3 n0 = before.mesh3D.GetF(f).Norm();
        // A normal is a direction, so it is turned about the origin: turning it about c would add
        // a shift.
        ExpectNear(t.mesh3D.GetF(f).Norm(), Turned(n0, Pnt3(), a, b), 1e-12);
    }
    const Pnt3 en = before.extraMeshes[0].GetV(0).Norm();
    ExpectNear(extra.GetV(0).Norm(), Turned(en, Pnt3(), a, b), 1e-12);

    EXPECT_TRUE(t.meshChanged);
    EXPECT_FALSE(t.mesh3D.AverageELenValid);
    // Not turned: the saved state, the plane normals, the flat meshes, the axis lines,
    // the reference point and the fit points.
    EXPECT_TRUE(curvefix::SamePoints(t.oriBoundCtrlPts, before.oriBoundCtrlPts));
    EXPECT_TRUE(curvefix::SamePoints(t.oriOutline.GetCtrlPointArr(), before.oriOutline.GetCtrlPointArr()));
    EXPECT_TRUE(curvefix::Same(t.oriCenter, before.oriCenter));
    // The plane normals keep the direction they were drawn with while boundCtrlPts turn, so after
    // a rotation planeNorm is not the normal of the current outline.
    EXPECT_TRUE(curvefix::Same(t.planeNorm, before.planeNorm));
    EXPECT_TRUE(curvefix::Same(t.oriPlaneNorm, before.oriPlaneNorm));
    // Translation carries this point along, rotation does not.
    EXPECT_TRUE(curvefix::Same(t.mesh3D.SparePnt, before.mesh3D.SparePnt));
    EXPECT_TRUE(curvefix::SamePoints(t.surfSpline.fitPoints, before.surfSpline.fitPoints));
    partfix::ExpectSameMesh(t.fineMesh2D, before.fineMesh2D);
    partfix::ExpectSameMesh(t.coarseMesh2D, before.coarseMesh2D);
    curvefix::ExpectSameLine(t.axisLines[0], before.axisLines[0]);
    for (int i = 0; i < t.mesh3D.GetVNum(); ++i)
        EXPECT_TRUE(curvefix::Same(t.mesh3D.GetV(i).Pos_Org(), before.mesh3D.GetV(i).Pos_Org()));
}

TEST(XSubToy, RigidTurnKeepsDistancesAndVolume)
{
    XSubToy t;
    t.mesh3D = TMesh(meshfix::Icosphere(1, 2.0));
    t.mesh3D.ComputeNormals(true, true);
    const std::vector<Pnt3> before = partfix::Positions(t.mesh3D);
    const double volume = t.mesh3D.Get3DVolume();
    // Makes sure there is a real solid to measure, so that the last check does not compare zero
    // with zero.
    ASSERT_GT(volume, 20.0);
    t.RotateSubToy(Pnt3(3, -2, 1), 123.4f, -56.7f);
    // A second turn about another centre, to show that turns can follow each other without
    // stretching the mesh.
    t.RotateSubToy(Pnt3(-1, 0, 4), -17.0f, 301.0f);
    const std::vector<Pnt3> after = partfix::Positions(t.mesh3D);
    // Takes every pair of vertices, not just the edges, so that bending along unchanged edges
    // would show as well.
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t k = i + 1; k < before.size(); ++k)
            ASSERT_NEAR((after[i] - after[k]).Magnitude(), (before[i] - before[k]).Magnitude(), 1e-12);
    EXPECT_NEAR(t.mesh3D.Get3DVolume(), volume, 1e-10);
}

TEST(XSubToy, FixedCentreAndNoTurn)
{
    XSubToy t = FilledPart();
    // Both points lie within 0.001 of the turning centre, the part's centre at about 0.00085 and
    // the pivot at 0.0009. Points this close stay exactly where they are, although a turn of 0.9
    // and 0.45 radians would shift them by several ten-thousandths.
    const Pnt3 c = t.center + Pnt3(0.0006, 0, -0.0006);
    t.pivot = c + Pnt3(0, 0.0009, 0);
    const Pnt3 centre0 = t.center, pivot0 = t.pivot;
    t.RotateSubToy(c, 90.0f, 45.0f);
    EXPECT_TRUE(curvefix::Same(t.center, centre0));
    EXPECT_TRUE(curvefix::Same(t.pivot, pivot0));

    XSubToy u = FilledPart();
    const XSubToy before = u;
    u.mesh3D.AverageELenValid = true;
    u.mesh3D.GetF(0).Norm() = Pnt3(); // a stale normal is recomputed
    // Two zero angles are no shortcut: normals are computed again, the cached edge length is
    // dropped and the part counts as changed.
    u.RotateSubToy(Pnt3(7, 7, 7), 0.0f, 0.0f);
    for (int i = 0; i < u.mesh3D.GetVNum(); ++i)
        ExpectNear(u.mesh3D.GetV(i).Pos(), before.mesh3D.GetV(i).Pos(), 1e-12);
    ExpectNear(u.mesh3D.GetF(0).Norm(), before.mesh3D.GetF(0).Norm(), 1e-12);
    EXPECT_FALSE(u.mesh3D.AverageELenValid);
    EXPECT_TRUE(u.meshChanged);
}

TEST(XSubToy, NodeTurnsWithThePart)
{
    XSubToy t;
    t.RotateSubToy(Pnt3(), 157.08f, 0.0f);
    ExpectNear(Pnt3(1, 0, 0) * t.axisNode.GetGlobalMatrix(), Pnt3(0, 0, -1), 1e-5);
    XSubToy u;
    u.RotateSubToy(Pnt3(), 0.0f, 157.08f);
    // About x the node turns the other way from the part's points: the same b takes a point from
    // (0, 1, 0) to (0, 0, -1) in the quarter-turn test. One shared sign would fail one of the two
    // tests.
    ExpectNear(Pnt3(0, 1, 0) * u.axisNode.GetGlobalMatrix(), Pnt3(0, 0, 1), 1e-5);
}

TEST(XSubToy, ReplacementFromSavedPositions)
{
    XSubToy t;
    t.oriCenter = Pnt3(1, 1, 1);
    gomb::TVert v;
    v.Pos_Org() = Pnt3(2, 1, 1);
    // A current position far from the saved one, which must play no part in the result.
    v.Pos() = Pnt3(50, 50, 50);
    t.mesh3D.SetV(v);
    v.Pos_Org() = Pnt3(1, 1, 1);
    t.mesh3D.SetV(v);
    t.center = Pnt3(8, 8, 8);
    const Pnt3 p(10, 0, 0);
    t.RotateSubToy1(p, 157.08f, 0.0f);
    // The offset from oriCenter, (2, 1, 1) - (1, 1, 1) = (1, 0, 0), turns to (0, 0, -1) and is set
    // down at p, giving (10, 0, -1). Because the saved positions are the source, a further call
    // replaces the placement and does not add to it.
    ExpectNear(t.mesh3D.GetV(0).Pos(), p + Pnt3(0, 0, -1), 1e-5);
    // This vertex was saved at oriCenter itself, so its offset is zero, the rounded angle has no
    // effect and the tight tolerance holds.
    ExpectNear(t.mesh3D.GetV(1).Pos(), p, 1e-12);
    EXPECT_TRUE(curvefix::Same(t.center, Pnt3(8, 8, 8))) << "nothing else moves";
    EXPECT_TRUE(t.meshChanged);
    EXPECT_FALSE(t.mesh3D.AverageELenValid);
}
