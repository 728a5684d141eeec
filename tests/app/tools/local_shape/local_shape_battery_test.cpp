// Drags of the local-shape handle and of a control curve's points over random parts (inflated, extruded,
// revolved, cut and capped) with a fixed seed: radii and displacements as the keys
// and the mouse reach them, along the handle and across it. Every drag leaves
// the part sound; a move that would break it is not taken. A drag whose moves
// share the check the tool keeps takes the moves the whole pass takes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/tools/local_shape/local_shape_deform.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/clear_moves.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

struct Drag {
    int face;
    float factor;  // the radius factor the keys set
    double reach;  // the whole displacement, in radii
    int moves;
    bool alongHandle;
    Pnt3 across;   // the direction of a drag across the handle
};

Drag RandomDrag(const TMeshBase& m, std::mt19937& rng)
{
    std::uniform_int_distribution<int> face(0, m.GetFNum() - 1), moves(3, 12), coin(0, 1);
    std::uniform_real_distribution<double> factor(0.3, 6.0), reach(0.2, 3.0), sign(-1.0, 1.0);
    Drag d;
    d.face = face(rng);
    d.factor = float(factor(rng));
    d.reach = reach(rng) * (coin(rng) ? 1 : -1);
    d.moves = moves(rng);
    d.alongHandle = coin(rng) == 1;
    d.across = cutfix::RandomUnit(rng);
    return d;
}

// The drag's moves, each handed to the point-mode move as the tool hands them.
Pnt3 FaceCentre(const TMeshBase& m, int f)
{
    Pnt3 c;
    for (int i = 0; i < 3; ++i)
        c += m.GetV(m.GetF(f).p(i)).Pos();
    return c * (1.0 / 3);
}

void RunDrag(TMeshBase& m, const Drag& d, gomb::editing::MovedFacesCheck* check)
{
    LocalShapeHandle handle;
    handle.Set(FaceCentre(m, d.face), m.GetF(d.face).Norm(), d.face);
    cvector<float> dist;
    localshape::GatherPointRegion(m, handle, d.factor, dist);
    const double R = localshape::RegionRadius(m, d.factor);
    const Pnt3 dir = d.alongHandle ? handle.vNormal : d.across;
    for (int k = 0; k < d.moves; ++k)
        localshape::DeformAtHandle(m, handle, d.factor, dir * (d.reach * R / d.moves), dist, check);
    localshape::ClearMarks(m);
}

// A drag of one control point (or of the whole curve) of a curve of 3 to 6
// points laid on the surface, each a few faces on from the last. False when
// the curve cannot be laid.
bool RunCurveDrag(TMeshBase& m, const Drag& d, std::mt19937& rng, gomb::editing::MovedFacesCheck* check)
{
    std::uniform_int_distribution<int> count(3, 6), walk(2, 6), side(0, 2), coin(0, 1);
    cvector<Pnt3> points;
    cvector<int> faces;
    int f = d.face;
    for (int n = count(rng); n > 0; --n) {
        points.push_back(FaceCentre(m, f));
        faces.push_back(f);
        for (int w = walk(rng); w > 0; --w) {
            const int next = m.GetF(f).GetAdjacent(side(rng));
            if (next >= 0)
                f = next;
        }
    }
    gomb::C3DSpline curve(points, faces, 0, false);
    if (!curve.Create3DSpline(m))
        return false;
    localshape::GatherCurveRegion(m, curve, d.factor);
    cvector<float> dist;
    cvector<int> segment;
    localshape::ComputeCurveDistances(m, curve, dist, segment);
    std::uniform_int_distribution<int> pick(0, curve.GetCtrlPointCount() - 1);
    const int selected = pick(rng);
    const bool all = coin(rng) == 1;
    LocalShapeHandle handle;
    const int face = curve.GetCtrlFaceIdx(selected);
    handle.Set(curve.GetCtrlPoint(selected), m.GetF(face).Norm(), face);
    const double R = localshape::RegionRadius(m, d.factor);
    const Pnt3 dir = d.alongHandle ? handle.vNormal : d.across;
    for (int k = 0; k < d.moves; ++k)
        localshape::DeformAlongCurve(m, curve, handle, selected, all, d.factor, dir * (d.reach * R / d.moves), dist,
                                     segment, check);
    localshape::ClearMarks(m);
    return true;
}

void ExpectSamePositions(const TMeshBase& a, const TMeshBase& b, const std::string& name)
{
    ASSERT_EQ(a.GetVNum(), b.GetVNum()) << name;
    int differ = 0;
    for (int v = 0; v < a.GetVNum(); ++v) {
        const Pnt3& p = a.GetV(v).Pos();
        const Pnt3& q = b.GetV(v).Pos();
        differ += p.x != q.x || p.y != q.y || p.z != q.z;
    }
    EXPECT_EQ(differ, 0) << name;
}

// Two handle drags and two curve drags on the part, each made with the check
// the tool keeps across a drag and again with the whole pass at every move.
void DragsOn(Kind kind, unsigned seed, const TMeshBase& part, std::mt19937& rng, battery::Tally& handles,
             battery::Tally& curves)
{
    for (int k = 0; k < 2; ++k) {
        TMeshBase m = part;
        const Drag drag = RandomDrag(m, rng);
        gomb::editing::MovedFacesCheck kept;
        RunDrag(m, drag, &kept);
        const std::string name = randomparts::Label(kind, seed) + " drag " + std::to_string(k);
        const battery::Shape shape = randomparts::ShapeOf(kind);
        handles.Judge(name, true, m, part, shape);
        TMeshBase whole = part;
        RunDrag(whole, drag, nullptr);
        ExpectSamePositions(m, whole, name + " (handle, whole pass)");
        m = part;
        const Drag curveDrag = RandomDrag(m, rng);
        std::mt19937 again = rng;
        gomb::editing::MovedFacesCheck keptOnCurve;
        if (RunCurveDrag(m, curveDrag, rng, &keptOnCurve)) {
            curves.Judge(name, true, m, part, shape);
            whole = part;
            ASSERT_TRUE(RunCurveDrag(whole, curveDrag, again, nullptr));
            ExpectSamePositions(m, whole, name + " (curve, whole pass)");
        }
    }
}

TEST(LocalShapeBattery, HandleDragsOverRandomParts)
{
    battery::Tally tally("local shape (handle drags)"), curves("local shape (curve drags)");
    randomparts::ForEachPart(5350, 2, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        DragsOn(kind, seed, part, rng, tally, curves);
    });
}

// A small revolved part wholly inside a wide curve region, the curve dragged in
// long moves: the shift fell off across the part faster than it reached, and
// the part came out as its own mirror image, inside out but crossing nothing.
TEST(LocalShapeBattery, LongMovesThatWouldTurnThePartInsideOut)
{
    battery::Tally tally("local shape (handle drags)"), curves("local shape (curve drags, inside out)");
    EXPECT_TRUE(randomparts::ForPart(Kind::Revolved, 10360034, [&](Kind kind, unsigned seed, TMeshBase& part,
                                                                   std::mt19937& rng) {
        DragsOn(kind, seed, part, rng, tally, curves);
    }));
}

} // namespace
