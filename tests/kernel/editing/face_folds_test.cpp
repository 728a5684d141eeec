// Whether listed faces cross the rest of their mesh: a sound ball has no
// crossing; a corner pushed through the ball makes its faces pierce the far
// wall, found from either side of the pair; a large face laid through the ball
// (a cut's cap is such a face among small ones) crosses it, laid beside it not.
#include "kernel/editing/face_folds.h"
#include "kernel/editing/rounding_clear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// The faces with a corner within `reach` of p.
gomb::cvector<int> FacesNear(const TMeshBase& m, const Pnt3& p, double reach)
{
    gomb::cvector<int> out;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if ((m.GetV(m.GetF(f).p(k)).Pos() - p).Magnitude() < reach) {
                out.push_back(f);
                break;
            }
    return out;
}

void AddTriangle(TMeshBase& m, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int n = m.GetVNum();
    for (const Pnt3& p : {a, b, c}) {
        gomb::TVert v;
        v.Pos() = p;
        m.SetV(v);
    }
    gomb::TFace f;
    f.SetIndex(n, n + 1, n + 2);
    m.SetF(f);
}

} // namespace

TEST(FaceFolds, ListedFacesCrossingTheRestAreFoundFromEitherSide)
{
    const double r = 10;
    const TMeshBase ball = meshfix::Icosphere(4, r); // 5120 faces
    gomb::cvector<int> all;
    for (int f = 0; f < ball.GetFNum(); ++f)
        all.push_back(f);
    EXPECT_FALSE(facefolds::AnyCrosses(ball, all));
    EXPECT_FALSE(facefolds::AnyCrosses(ball, gomb::cvector<int>()));

    // The corner nearest +x pushed through the ball to 1.4 r beyond -x, a little
    // aside so that its spokes miss the far wall's corners.
    TMeshBase pushed = ball;
    int top = 0;
    for (int v = 1; v < pushed.GetVNum(); ++v)
        if (pushed.GetV(v).Pos().x > pushed.GetV(top).Pos().x)
            top = v;
    const Pnt3 was = pushed.GetV(top).Pos();
    pushed.GetV(top).Pos() = Pnt3(-1.4 * r, was.y + 0.37, was.z + 0.23);
    const Pnt3 farWall(-r, was.y + 0.3, was.z + 0.2);
    const Pnt3 equator(0, 0, r);

    // A large face through the ball's middle, and the same face beside it.
    TMeshBase through = ball;
    AddTriangle(through, Pnt3(-3 * r, -r / 2, 0), Pnt3(3 * r, -r / 2, 0), Pnt3(0, 3 * r, 0.1));
    TMeshBase beside = ball;
    AddTriangle(beside, Pnt3(-3 * r, -r / 2, 2 * r), Pnt3(3 * r, -r / 2, 2 * r), Pnt3(0, 3 * r, 2 * r));
    gomb::cvector<int> lastThrough, lastBeside;
    lastThrough.push_back(through.GetFNum() - 1);
    lastBeside.push_back(beside.GetFNum() - 1);

    const struct {
        const char* name;
        const TMeshBase& mesh;
        gomb::cvector<int> faces;
        bool crosses;
    } cases[] = {
        {"the pushed corner's fan", pushed, FacesNear(pushed, pushed.GetV(top).Pos(), 0.01), true},
        {"the far wall it pierces", pushed, FacesNear(pushed, farWall, 0.25 * r), true},
        {"faces far from both", pushed, FacesNear(pushed, equator, 0.2 * r), false},
        {"a large face through the ball", through, lastThrough, true},
        {"the ball's faces it cuts", through, FacesNear(through, Pnt3(r, -r / 2, 0), 0.2 * r), true},
        {"a large face beside the ball", beside, lastBeside, false},
        {"every face with one beside", beside, all, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.faces.size(), 0u);
        EXPECT_EQ(facefolds::AnyCrosses(c.mesh, c.faces), c.crosses);
    }
}

// Two triangles hinged on the x axis, the second turned about it: lying flat
// side by side, creased, and folded back onto the first (one a sliver a
// hundredth as high), down to within rounding of lying on it.
TEST(FaceFolds, SharpestFoldIsTheAngleBetweenTheHalfPlanes)
{
    const struct {
        double angle, height;
    } rows[] = {{M_PI, 1}, {M_PI / 2, 1}, {0.3, 0.01}, {1e-3, 1}, {1e-9, 0.01}, {1e-13, 1}};
    for (const auto& r : rows) {
        TMeshBase m;
        AddTriangle(m, Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(1, 2, 0));
        AddTriangle(m, Pnt3(4, 0, 0), Pnt3(0, 0, 0), Pnt3(3, r.height * std::cos(r.angle), r.height * std::sin(r.angle)));
        // One mesh: the hinge's two corners are the first triangle's.
        m.GetF(1).SetIndex(1, 0, 5);
        gomb::cvector<int> second;
        second.push_back(1);
        EXPECT_NEAR(facefolds::SharpestFold(m, second), r.angle, 1e-6 * r.angle) << r.angle;
        EXPECT_EQ(facefolds::SharpestFold(m, second) < facefolds::kFlatFold, r.angle < 1e-6) << r.angle;
    }
    TMeshBase lone;
    AddTriangle(lone, Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(1, 2, 0));
    gomb::cvector<int> only;
    only.push_back(0);
    EXPECT_EQ(facefolds::SharpestFold(lone, only), M_PI);
}

// Two faces sharing no corner, the second in a plane `gap` above the first's:
// a face laid within rounding of another is not clear beyond rounding; faces
// about a needle's short side (nearest corners closer than the rounding
// distance) are, while they keep a thousandth of that side between them, and
// are not once one runs along the other within rounding.
TEST(FaceFolds, FacesWithinRoundingOfEachOtherAreFoundUnlessANeedleSideKeepsThemApart)
{
    const double near = 1e-8, side = 2.5e-9;
    // Over the first face, its corners far from the first's; or from a corner
    // a needle's side beside the first's corner at the origin, along its edge
    // on the x axis.
    const auto over = [](double gap) {
        return std::vector<Pnt3>{{0.25, 0.25, gap}, {0.25, 1.25, gap}, {1.25, 0.25, gap}};
    };
    const auto along = [side](double gap) {
        return std::vector<Pnt3>{{-side, 0, gap}, {0, -1, gap}, {0.5, -1e-13, gap}};
    };
    const struct {
        const char* name;
        std::vector<Pnt3> second;
        bool clear;
    } rows[] = {
        {"a unit above", over(1), true},
        {"just beyond the rounding distance above", over(2e-8), true},
        {"a thousandth of it above", over(1e-11), false},
        {"touching within rounding", over(1e-15), false},
        {"from a needle side's far end, apart by a third of the side", along(1e-9), true},
        {"from a needle side's far end, along the edge within rounding", along(1e-15), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TMeshBase m;
        AddTriangle(m, Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(0, 1, 0));
        AddTriangle(m, r.second[0], r.second[1], r.second[2]);
        EXPECT_EQ(gomb::editing::ClearBeyondRounding(m, near), r.clear);
        // Only faces with a flagged corner are judged, against every face.
        const std::vector<char> first = {1, 1, 1, 0, 0, 0}, second = {0, 0, 0, 1, 1, 1}, none(6, 0);
        EXPECT_EQ(gomb::editing::ClearBeyondRounding(m, near, first), r.clear);
        EXPECT_EQ(gomb::editing::ClearBeyondRounding(m, near, second), r.clear);
        EXPECT_TRUE(gomb::editing::ClearBeyondRounding(m, near, none));
    }
}
