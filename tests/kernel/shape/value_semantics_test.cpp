// Defaults and deep copies of the value classes a part is made of: surface
// polylines, surface splines and the part itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "foundation/ctrl_entity.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/curves/curve_fixtures.h"
#include "tests/kernel/shape/part_fixtures.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::Pnt3;
using gomb::XSubToy;

TEST(ValueSemantics, Defaults)
{
    {
        SCOPED_TRACE("C3DLine");
        const C3DLine l;
        EXPECT_EQ(l.GetType(), -1);
        EXPECT_EQ(l.GetLayerId(), -1);
        EXPECT_EQ(l.GetId(), -1);
        EXPECT_EQ(l.Getcf(0), -1);
        EXPECT_EQ(l.Getcf(1), -1);
        EXPECT_EQ(l.GetMode(), 0);
        EXPECT_EQ(l.GetLength(), 0.0);
        EXPECT_TRUE(l.IsInOneFace());
        Pnt3 p(5, 5, 5);
        // The point starts at (5, 5, 5), so a length of zero afterwards shows that the call wrote
        // the origin into it, even for a line without points.
        EXPECT_TRUE(l.GetPointByLength(0.0, p));
        EXPECT_EQ(p.Magnitude(), 0.0);
        int face = 0, idx = 0;
        EXPECT_FALSE(l.GetPointAndFidAndIdxByLength(0.0f, p, face, idx)) << "no face known";
        EXPECT_EQ(idx, 0);
    }
    {
        SCOPED_TRACE("C3DSpline");
        const C3DSpline s;
        EXPECT_EQ(s.ClassID(), 0xB4FF5697u);
        EXPECT_EQ(s.GetName(), "None");
        EXPECT_EQ(s.GetCtrlPointCount(), 0);
        EXPECT_EQ(s.GetCtrlFaceCount(), 0);
        EXPECT_EQ(s.GetLayerId(), -1);
        EXPECT_TRUE(s.IsFeatureLine());
        EXPECT_EQ(s.GetID(), -1);
        EXPECT_EQ(s.spareA, -1);
        EXPECT_EQ(s.spareB, -1);
        EXPECT_EQ(s.length, 0.0);
        EXPECT_FALSE(s.IsPlaneCut());
        // Sizes cannot be negative, so a sum of zero means that each of these lists is empty.
        EXPECT_EQ(s.fitPoints.size() + s.fitFaces.size() + s.segFitCounts.size() + s.lines.size() +
                      s.lineIds.size() + s.ctrlMarks.size() + s.ctrlCoords.size() + s.refCoords.size() +
                      s.segPoints.size() + s.segFaces.size(),
                  0u);
        EXPECT_EQ(s.projCorr.Magnitude(), 0.0);
    }
    {
        SCOPED_TRACE("XSubToy");
        const XSubToy t;
        EXPECT_EQ(t.ClassID(), 0x10000001u);
        EXPECT_EQ(t.id, -1);
        EXPECT_EQ(t.fatherIdx, -1);
        EXPECT_EQ(t.unitLen, 20.0f);
        EXPECT_TRUE(t.visible);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(t.bufferIds[k], 0u);
        EXPECT_FALSE(t.buffersReady);
        EXPECT_FALSE(t.meshChanged);
        EXPECT_EQ(t.refArea, 0.0f);
        EXPECT_EQ(t.mesh3D.GetVNum() + t.fineMesh2D.GetVNum() + t.coarseMesh2D.GetVNum(), 0);
        EXPECT_EQ(t.mesh3D.GetFNum() + t.fineMesh2D.GetFNum() + t.coarseMesh2D.GetFNum(), 0);
        EXPECT_EQ(t.extraMeshes.size() + t.boundCtrlPts.size() + t.oriBoundCtrlPts.size() + t.axisLines.size() +
                      t.vertAxisType.size() + t.contEdges.size() + t.contVerts.size() + t.surfLines.size() +
                      t.sonIdx.size() + t.sweepPts.size() + t.extremeVerts.size(),
                  0u);
        EXPECT_EQ(t.outline.size() + t.oriOutline.size() + t.surfSpline.GetCtrlPointCount(), 0);
        EXPECT_TRUE(t.name.empty());
        for (const Pnt3* p : {&t.planeNorm, &t.oriPlaneNorm, &t.center, &t.oriCenter, &t.pivot})
            EXPECT_EQ(p->Magnitude(), 0.0);
        // In a 4 by 4 matrix stored as 16 values, the indices divisible by 5 are 0, 5, 10 and 15,
        // the diagonal; this is a test for identity.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(t.axisNode.GetGlobalMatrix()[k], (k % 5 == 0) ? 1.0 : 0.0);
    }
}

namespace {

// One copy form: the copy must equal its source, and changing either afterwards
// must leave the other as it was made.
template <typename T>
struct Form {
    // Has to return equal values on each call: a second call supplies the expected state after the
    // first object has been changed.
    std::function<T()> make;
    // Makes the copy and hands it to `check` instead of returning it. Returning would add another
    // copy or move, and an array element must be examined while its array is alive.
    std::function<void(const T& src, std::function<void(T&)> check)> copy;
    // Should write into each nested list, since a list that two objects share is revealed only
    // when one of them is changed.
    std::function<void(T&)> scribble;
    std::function<void(const T&, const T&)> same;
};

// Tests both directions. First the copy is changed and the source compared with a new object, then
// a second copy is taken, the source is changed and the copy compared. The second half must come
// last because it spoils `src`. The form is captured by value, so the returned function can
// outlive the argument.
template <typename T>
std::function<void()> Independent(Form<T> f)
{
    return [f]() {
        T src = f.make();
        f.copy(src, [&](T& copied) {
            f.same(copied, src);
            // A fatal assertion inside `same` leaves only that helper, so the failure has to be
            // looked up here before `scribble` indexes into lists that may be too short.
            if (testing::Test::HasFatalFailure())
                return; // a list missing from the copy: changing it would be a fault of the test
            f.scribble(copied);
            f.same(src, f.make());
        });
        f.copy(src, [&](T& copied) {
            f.scribble(src);
            f.same(copied, f.make());
        });
    };
}

template <typename T>
void CopyConstruct(const T& src, std::function<void(T&)> check)
{
    T copy(src);
    check(copy);
}

template <typename T>
void Assign(const T& src, std::function<void(T&)> check)
{
    // The target is built first and assigned afterwards; writing `T copy = src` would call the
    // copy constructor instead.
    T copy;
    copy = src;
    check(copy);
}

template <typename T>
void IntoArray(const T& src, std::function<void(T&)> check)
{
    gomb::cvector<T> list;
    for (int i = 0; i < 3; ++i)
        list.push_back(src); // grows twice: every element is copied again
    // Copies the whole array as well, so the element checked has gone through both growth and an
    // array copy.
    gomb::cvector<T> other = list;
    check(other[2]);
}

// Reaches into nested members such as the ids within interinform and the points of a sub-line. It
// needs a filled line: the indices used must exist, including a second entry in cptonlineid.
void LineScribble(C3DLine& l)
{
    l.Setipt(Pnt3(9, 9, 9));
    l.Getipt(0).x = -1;
    l.heights[0] = 8.0f;
    l.interinform[0].ids.push_back(2);
    l.subclines[0].ipts[0].y = 4;
    l.cptonlineid[1].push_back(1);
    l.segments[0].end.x = 7;
    l.Translate(Pnt3(1, 1, 1));
}

void SplineScribble(C3DSpline& s)
{
    s.SetCtrlPoint(1, Pnt3(6, 6, 6));
    s.fitPoints.push_back(Pnt3(0, 0, 5));
    s.segFitCounts.push_back(1);
    s.ctrlCoords[0].x = 0.25;
    s.lines[1].Setipt(Pnt3());
    s.lines[2].interinform[0].ids[0] = 3;
    s.segPoints.clear();
    s.SetName("other");
    s.Translate(Pnt3(0, 0, 1));
}

} // namespace

TEST(ValueSemantics, EveryCopyFormIsDeep)
{
    // The copy member stays null in these templates; `with` fills it in for each row.
    const Form<C3DLine> line{[] { return curvefix::FilledLine(); }, nullptr, LineScribble,
                             curvefix::ExpectSameLine};
    const Form<C3DSpline> spline{[] { return curvefix::FilledSpline(); }, nullptr, SplineScribble,
                                 [](const C3DSpline& a, const C3DSpline& b) { curvefix::ExpectSameSpline(a, b); }};
    const Form<XSubToy> part{[] { return partfix::FilledPart(); }, nullptr, partfix::Scribble,
                             partfix::ExpectSamePart};
    // Takes the form by value, so setting `copy` changes only this row's version and the shared
    // template stays as it was.
    auto with = [](auto form, auto copy) {
        form.copy = copy;
        return Independent(form);
    };

    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"C3DLine copy constructor", with(line, CopyConstruct<C3DLine>)},
        {"C3DLine assignment", with(line, Assign<C3DLine>)},
        {"C3DLine in an array", with(line, IntoArray<C3DLine>)},
        {"C3DSpline copy constructor", with(spline, CopyConstruct<C3DSpline>)},
        {"C3DSpline assignment", with(spline, Assign<C3DSpline>)},
        {"C3DSpline in an array", with(spline, IntoArray<C3DSpline>)},
        {"C3DSpline clone",
         with(spline,
              [](const C3DSpline& src, std::function<void(C3DSpline&)> check) {
                  std::unique_ptr<gomb::CtrlEntity> clone(src.CreateMe());
                  check(static_cast<C3DSpline&>(*clone));
              })},
        {"C3DSpline entity assignment and clone array",
         [] {
             // Through the base the identity stays behind; the rest is deep.
             const C3DSpline src = curvefix::FilledSpline();
             C3DSpline target;
             static_cast<gomb::CtrlEntity&>(target) = static_cast<const gomb::CtrlEntity&>(src);
             // The last argument leaves the identity out of the comparison, because assignment
             // through the base does not carry it over.
             curvefix::ExpectSameSpline(target, src, false);
             SplineScribble(target);
             curvefix::ExpectSameSpline(src, curvefix::FilledSpline());

             gomb::CtrlEntPtrArray a;
             a.push_back(src.CreateMe());
             // Copying an array of base pointers must clone the objects, not the pointers;
             // otherwise the scribble on b[0] would show up in a[0].
             gomb::CtrlEntPtrArray b = a;
             SplineScribble(static_cast<C3DSpline&>(*b[0]));
             curvefix::ExpectSameSpline(static_cast<const C3DSpline&>(*a[0]), src);
         }},
        {"XSubToy copy constructor", with(part, CopyConstruct<XSubToy>)},
        {"XSubToy assignment", with(part, Assign<XSubToy>)},
        {"XSubToy in an array", with(part, IntoArray<XSubToy>)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// An assignment that clears its target before reading the source would destroy the data when both
// are the same object. Each result is compared with a newly built one, since the object itself can
// no longer serve as reference.
TEST(ValueSemantics, SelfAssignmentKeepsEverything)
{
    C3DLine l = curvefix::FilledLine();
    const C3DLine& lr = l;
    l = lr;
    curvefix::ExpectSameLine(l, curvefix::FilledLine());
    C3DSpline s = curvefix::FilledSpline();
    const C3DSpline& sr = s;
    s = sr;
    // The spline is also assigned to itself through CtrlEntity, which uses a different operator
    // and so needs its own check.
    static_cast<gomb::CtrlEntity&>(s) = static_cast<const gomb::CtrlEntity&>(sr);
    curvefix::ExpectSameSpline(s, curvefix::FilledSpline());
    XSubToy t = partfix::FilledPart();
    const XSubToy& tr = t;
    t = tr;
    partfix::ExpectSamePart(t, partfix::FilledPart());
}
