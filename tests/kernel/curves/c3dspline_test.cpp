/*
 * Exercises C3DSpline without any mesh: building and closing, clearing, indexed access, sample
 * counts, rigid motion and copying. Each test builds its own splines, so the tests share no state
 * and can run in any order. Tests that need fit points, surface lines and ids start from
 * FilledSpline and compare the result with expected lists or with an untouched spline. Mode 1 is
 * an open spline and mode 4 a closed one. The arrays that run parallel to the control points, such
 * as faces and marks, are checked along with the points.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "foundation/ctrl_entity.h"
#include "kernel/curves/c3dspline.h"
#include "tests/kernel/curves/curve_fixtures.h"

using curvefix::FilledSpline;
using curvefix::List;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::MatX4;
using gomb::Pnt3;

TEST(C3DSpline, CreateSplineClosesOnlyRepeatedLoops)
{
    const struct {
        const char* name;
        cvector<Pnt3> points;
        bool close;
        int count;
        unsigned long mode;
    } cases[] = {
        {"three points, ends coincide", List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), true, 3, 1},
        {"ends 0.0009 apart", List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.0009, 0, 0}}), true, 3, 4},
        {"ends 0.001 apart", List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.001, 0, 0}}), true, 4, 1},
        {"repeated but not asked to close", List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), false, 4, 1},
        {"no points", cvector<Pnt3>(), true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C3DSpline s;
        // A leftover mark of 8 shows that CreateSpline rebuilds the marks: afterwards there is one
        // per kept point, each -1.
        s.ctrlMarks.push_back(8);
        s.CreateSpline(c.points, c.close);
        EXPECT_EQ(s.GetCtrlPointCount(), c.count);
        EXPECT_EQ(s.spline.GetMode(), c.mode);
        ASSERT_EQ(static_cast<int>(s.ctrlMarks.size()), c.count);
        for (unsigned i = 0; i < s.ctrlMarks.size(); ++i)
            EXPECT_EQ(s.ctrlMarks[i], -1);
    }
}

TEST(C3DSpline, Constructors)
{
    // Closing drops the repeated fifth point together with its face, so points and faces stay
    // paired and index 3 still gives face 8.
    const C3DSpline closed(List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}),
                           List<int>({5, 6, 7, 8, 5}), 3, true);
    EXPECT_EQ(closed.GetCtrlPointCount(), 4);
    EXPECT_EQ(closed.GetCtrlFaceCount(), 4);
    EXPECT_EQ(closed.GetCtrlFaceIdx(3), 8);
    EXPECT_EQ(closed.spline.GetMode(), 4u);
    EXPECT_EQ(closed.GetLayerId(), 3);
    EXPECT_FALSE(closed.IsFeatureLine());
    EXPECT_EQ(closed.GetID(), -1);

    // Closed, but with no faces to drop.
    const C3DSpline bare(List<Pnt3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), cvector<int>(), -1, true);
    EXPECT_EQ(bare.GetCtrlFaceCount(), 0);
    EXPECT_TRUE(bare.IsFeatureLine());

    gomb::CSpline cs;
    cs.AddCtrlPoint(Pnt3(0, 0, 0));
    cs.AddCtrlPoint(Pnt3(2, 0, 0));
    cs.AddCtrlPoint(Pnt3(2, 2, 0));
    cs.ChangeMode(4);
    // Two ids for three control points: the constructor stores the ids as given and does not match
    // their number to the segments.
    cvector<int> ids = List<int>({40, 41});
    const C3DSpline withIds(cs, ids, List<int>({1, 2, 3}), 6);
    EXPECT_EQ(withIds.GetCtrlPointCount(), 3);
    EXPECT_EQ(withIds.spline.GetMode(), 4u) << "the mode is taken as it is";
    EXPECT_EQ(withIds.GetCLineSize(), 2);
    EXPECT_EQ(withIds.GetCLineId(1), 41);
    EXPECT_EQ(withIds.GetLayerId(), 6);
    EXPECT_TRUE(curvefix::SameList(withIds.ctrlMarks, List<int>({-1, -1, -1})));

    const C3DSpline noIds(cs, List<int>({1, 2, 3}), 6);
    EXPECT_EQ(noIds.GetCLineSize(), 0);
    EXPECT_EQ(noIds.GetCtrlFaceIdx(2), 3);
    EXPECT_EQ(noIds.ctrlMarks.size(), 3u);
}

// After Clear the segment counts still describe the old fit while the fit points are gone, so they
// must not be used as offsets into fitPoints until the spline is fitted again.
TEST(C3DSpline, ClearKeepsCountsCoordinatesAndMode)
{
    C3DSpline s = FilledSpline();
    s.Clear();
    EXPECT_EQ(s.GetCtrlPointCount(), 0);
    EXPECT_EQ(s.GetCtrlFaceCount(), 0);
    EXPECT_EQ(s.fitPoints.size(), 0u);
    EXPECT_EQ(s.fitFaces.size(), 0u);
    EXPECT_EQ(s.lines.size(), 0u);
    EXPECT_EQ(s.GetCLineSize(), 0);
    EXPECT_EQ(s.ctrlMarks.size(), 0u);
    EXPECT_EQ(s.GetLayerId(), -1);
    EXPECT_EQ(s.GetID(), -1);
    EXPECT_EQ(s.spareA, -1);
    EXPECT_EQ(s.spareB, -1);
    EXPECT_EQ(s.length, 0.0);
    EXPECT_FALSE(s.IsPlaneCut());
    // What the fitting rebuilds itself stays.
    EXPECT_EQ(s.segFitCounts.size(), 4u);
    EXPECT_EQ(s.refCoords.size(), 1u);
    EXPECT_EQ(s.ctrlCoords.size(), 4u);
    EXPECT_EQ(s.segPoints.size(), 2u);
    EXPECT_EQ(s.segFaces.size(), 2u);
    EXPECT_EQ(s.projCorr.z, 0.03);
    EXPECT_EQ(s.spline.GetMode(), 4u);
}

TEST(C3DSpline, AccessorsStayInRange)
{
    C3DSpline s = FilledSpline();
    EXPECT_EQ(s.GetCtrlFaceIdx(-1), -1);
    EXPECT_EQ(s.GetCtrlFaceIdx(4), -1);
    // Only the first of these four writes lands. A negative face is refused just like an index
    // outside 0 to 3, which leaves 10, 20, 12, 13.
    s.SetCtrlFaceIdx(1, 20);
    s.SetCtrlFaceIdx(2, -1);
    s.SetCtrlFaceIdx(4, 21);
    s.SetCtrlFaceIdx(-1, 21);
    EXPECT_TRUE(curvefix::SameList(s.ctrlFaces, List<int>({10, 20, 12, 13})));

    s.SetCtrlPoint(2, Pnt3(5, 5, 5));
    s.SetCtrlPoint(4, Pnt3(6, 6, 6));
    s.SetCtrlPoint(-1, Pnt3(6, 6, 6));
    EXPECT_EQ(s.GetCtrlPointCount(), 4);
    EXPECT_EQ(s.GetCtrlPoint(2).x, 5.0);
    // Reading a control point has no -1 to fall back on as the face and id getters do, so a bad
    // index stops a debug build.
    EXPECT_DEBUG_DEATH(s.GetCtrlPoint(4), "index out of range");

    EXPECT_EQ(s.GetCLineId(-1), -1);
    EXPECT_EQ(s.GetCLineId(4), -1);
    EXPECT_EQ(s.GetCLineIdxById(33), 2);
    EXPECT_EQ(s.GetCLineIdxById(35), -1);
    EXPECT_TRUE(s.IsCLineIn(34));
    EXPECT_FALSE(s.IsCLineIn(30));

    // Surface lines without ids count nothing.
    s.lineIds.clear();
    EXPECT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.GetCLineSize(), 0);
    EXPECT_EQ(s.GetCLineIdxById(31), -1);
    // With duplicate ids the search returns the first match, index 0.
    cvector<int> ids = List<int>({3, 3});
    s.SetFitSplineClineId(ids);
    EXPECT_EQ(s.GetCLineIdxById(3), 0);
}

TEST(C3DSpline, SamplesPerSegment)
{
    // The expected counts follow 3 * (trunc(distance / step) + 1), with the distance taken between
    // the segment's control points. For 2.5 at step 1 that is 3 * (2 + 1) = 9, and at step 0.5 it
    // is 3 * (5 + 1) = 18. A step of zero or less gives the minimum of 3, and the cap is the
    // largest multiple of three that fits in an int.
    C3DSpline s(List<Pnt3>({{0, 0, 0}, {0.5, 0, 0}, {0.5, 2.5, 0}, {0.5, 2.5, 1e9}}), cvector<int>(), -1, false);
    const struct {
        int segment;
        double step;
        int count;
    } cases[] = {
        {0, 1.0, 3},      // shorter than the step
        {1, 1.0, 9},      // 2.5 steps, truncated to 2
        {1, 0.5, 18},     // exactly 5 steps
        {1, 0.0, 3},      // no step
        {1, -1.0, 3},
        {2, 1e-9, INT_MAX / 3 * 3}, // capped where an int ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segment);
        SCOPED_TRACE(c.step);
        EXPECT_EQ(s.GetSplineOneSegDivideCount(c.segment, c.step), c.count);
    }
}

TEST(C3DSpline, RigidMotionsMoveControlPointsAndLines)
{
    C3DSpline s = FilledSpline();
    const C3DSpline before = s;
    MatX4 shift;
    shift.SetIdentity();
    // Elements 12 to 14 hold the translation. With no rotation in the matrix the centre passed to
    // Rotate cancels out, so (7, 8, 9) must not affect the result.
    shift[12] = 1;
    shift[13] = -2;
    shift[14] = 0.5;
    s.Rotate(Pnt3(7, 8, 9), shift);
    for (int i = 0; i < 4; ++i) {
        const Pnt3 d = s.GetCtrlPoint(i) - before.GetCtrlPoint(i);
        EXPECT_NEAR(d.x, 1, 1e-12);
        EXPECT_NEAR(d.y, -2, 1e-12);
        EXPECT_NEAR(d.z, 0.5, 1e-12);
        EXPECT_NEAR(s.lines[i].Getipt(1).y, -2, 1e-12);
        EXPECT_NEAR(s.lines[i].Getcpt(0).z, 0.5, 1e-12);
        EXPECT_EQ(s.lines[i].Getinterp(0).y, 0.0) << "crossings with other lines stay";
    }
    // Fit points stay where they were under a rigid motion, so they no longer match the moved
    // control points until the spline is fitted again.
    EXPECT_TRUE(curvefix::SamePoints(s.fitPoints, before.fitPoints));
    EXPECT_TRUE(curvefix::SamePoints(s.ctrlCoords, before.ctrlCoords));

    // A quarter turn about z through the centre.
    MatX4 turn;
    turn.SetIdentity();
    turn[0] = 0;
    turn[1] = 1;
    turn[4] = -1;
    turn[5] = 0;
    C3DSpline t = FilledSpline();
    // Rotate subtracts the centre, applies the matrix and adds the centre back. Control point 0 at
    // (0, 0) becomes (-1, 0), turns to (0, -1) and ends at (1, -1).
    t.Rotate(Pnt3(1, 0, 0), turn);
    EXPECT_NEAR(t.GetCtrlPoint(0).x, 1, 1e-12); // (-1, 0) -> (0, -1)
    EXPECT_NEAR(t.GetCtrlPoint(0).y, -1, 1e-12);
    EXPECT_NEAR(t.GetCtrlPoint(2).x, 0, 1e-12); // (0, 1) -> (-1, 0)
    EXPECT_NEAR(t.GetCtrlPoint(2).y, 0, 1e-12);
    EXPECT_NEAR(t.lines[0].Getcpt(1).y, 2, 1e-12); // (2, 0) -> (0, 2)

    C3DSpline u = FilledSpline();
    u.Translate(Pnt3(0, 0, 3));
    u.Translate(Pnt3(0, 0, -3));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(u.GetCtrlPoint(i).z, 0, 1e-12);
    EXPECT_TRUE(curvefix::SamePoints(u.fitPoints, before.fitPoints));
}

TEST(C3DSpline, CopyFormsCarryFitDataTogether)
{
    const C3DSpline src = FilledSpline();

    const C3DSpline copied(src);
    curvefix::ExpectSameSpline(copied, src);

    // The target starts with different contents, so anything the assignment failed to replace
    // would show up in the comparison.
    C3DSpline assigned = FilledSpline(5);
    assigned = src;
    curvefix::ExpectSameSpline(assigned, src);
    // Self-assignment must not empty the arrays before reading from them.
    assigned = assigned;
    curvefix::ExpectSameSpline(assigned, src);

    // The caller owns the object CreateMe returns. The class id is asserted first because the
    // static_cast below is valid only for a C3DSpline.
    std::unique_ptr<gomb::CtrlEntity> clone(src.CreateMe());
    ASSERT_EQ(clone->ClassID(), 0xB4FF5697u);
    curvefix::ExpectSameSpline(static_cast<const C3DSpline&>(*clone), src);

    // Through the entity base: everything but the identity, fit points with their
    // faces and counts alike.
    C3DSpline target = FilledSpline(9);
    // Assigning through the base reference must still reach the spline's own data, hence the
    // comparison that leaves out the identity.
    gomb::CtrlEntity& asEntity = target;
    asEntity = static_cast<const gomb::CtrlEntity&>(src);
    curvefix::ExpectSameSpline(target, src, false);
    EXPECT_EQ(target.GetID(), -1);
    EXPECT_EQ(target.spareB, -1);
    EXPECT_EQ(target.fitPoints.size(), 9u);
    int sum = 0;
    for (unsigned i = 0; i < target.segFitCounts.size(); ++i)
        sum += target.segFitCounts[i];
    // The first fit point belongs to no segment's count, so the counts add up to one less than the
    // points: 8 for 9 points.
    EXPECT_EQ(sum + 1, static_cast<int>(target.fitPoints.size()));

    // Another kind of entity is ignored.
    gomb::CSpline other;
    other.AddCtrlPoint(Pnt3(1, 1, 1));
    C3DSpline kept = FilledSpline(2);
    static_cast<gomb::CtrlEntity&>(kept) = static_cast<const gomb::CtrlEntity&>(other);
    curvefix::ExpectSameSpline(kept, FilledSpline(2));

    // Undo keeps splines through clones and backups.
    C3DSpline edited = FilledSpline();
    // Restore has to undo both the move and the emptied fit points.
    edited.Backup();
    edited.Translate(Pnt3(1, 1, 1));
    edited.fitPoints.clear();
    edited.Restore();
    curvefix::ExpectSameSpline(edited, src, false);
}
