// The guides beside a stroke and the moves they drive, with a plain projection:
// window (x, y) is model (x, -y, 0), seen along -z.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/deform/contour_deform.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

const Pnt3 kView(0, 0, 1);

Pnt3 ModelOf(double x, double y)
{
    return Pnt3(x, -y, 0);
}

// Vertices in a window grid: x from 60 to 340 and y from 160 to 240, every 20
// pixels (the stroke runs along y = 200 from x = 100 to x = 300).
struct Scene {
    gomb::TMeshBase mesh;
    cvector<Pnt2> window;
    ContourDeformRecord rec;

    Scene()
    {
        for (int y = 160; y <= 240; y += 20)
            for (int x = 60; x <= 340; x += 20) {
                gomb::TVert v;
                v.Pos() = ModelOf(x, y);
                mesh.SetV(v);
                window.push_back(Pnt2(x, y));
            }
        contourdeform::BuildGuides(rec, window, Pnt2(100, 200), Pnt2(300, 200), ModelOf);
    }
    // Distance of vertex i from the stroke line, signed towards guide 0.
    double Across(int i) const
    {
        const Pnt3 u = contourdeform::AcrossDir(rec, kView);
        const Pnt3 d = mesh.GetV(i).Pos() - rec.m_strokeStart;
        return u.x * d.x + u.y * d.y + u.z * d.z;
    }
    int At(int x, int y) const
    {
        for (int i = 0; i < int(window.size()); ++i)
            if (window[i].x == x && window[i].y == y)
                return i;
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return 0;
    }
};

} // namespace

TEST(ContourGuides, LieTenPixelsBeyondEachSideWithFivePointsAlongTheStroke)
{
    Scene s;
    const ContourDeformRecord& r = s.rec;
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(r.m_guides[g].m_curve.size(), 5);
        EXPECT_EQ(int(r.m_guides[g].m_spans.size()), 4);
        for (int i = 0; i < 5; ++i) {
            const Pnt2 st = contourdeform::GuideCoords(r, g, r.m_guides[g].m_curve.p(i));
            EXPECT_NEAR(st.x, i / 4.0, 1e-9) << g << " " << i;
            EXPECT_NEAR(st.y, 1.0, 1e-9) << g << " " << i;
        }
    }
    // The farthest vertices lie 40 pixels off the stroke on either side.
    const Pnt3 u = contourdeform::AcrossDir(r, kView);
    auto across = [&](const Pnt3& p) {
        const Pnt3 d = p - r.m_strokeStart;
        return u.x * d.x + u.y * d.y + u.z * d.z;
    };
    EXPECT_NEAR(across(r.m_guides[0].m_curve.p(2)), 50, 1e-9);
    EXPECT_NEAR(across(r.m_guides[1].m_curve.p(2)), -50, 1e-9);
    // Vertex sides and positions along the stroke.
    for (int i = 0; i < int(s.window.size()); ++i) {
        EXPECT_EQ(r.m_vertSide[i] == 1, s.Across(i) > 0) << i;
        EXPECT_NEAR(r.m_vertParam[i].x, (s.window[i].x - 100) / 200.0, 1e-9) << i;
        EXPECT_EQ(r.m_vertParam[i].y, 1.0);
    }
}

TEST(ContourGuides, MiddlePointPulledOutDoublesTheMiddleOfItsSideOnly)
{
    Scene s;
    // Guide 0 lies below the stroke on the screen.
    ASSERT_GT(s.Across(s.At(200, 240)), 0);
    const gomb::TMeshBase before = s.mesh;
    s.rec.m_nSelGuide = 0;
    s.rec.m_guides[0].m_nSelPoint = 2;
    const Pnt3 u = contourdeform::AcrossDir(s.rec, kView);
    ASSERT_TRUE(contourdeform::MoveGuide(s.rec, u * 50.0, false, kView));
    contourdeform::ApplyDeform(s.rec, s.mesh, kView);
    for (int i = 0; i < s.mesh.GetVNum(); ++i) {
        const double was = [&] {
            const Pnt3 d = before.GetV(i).Pos() - s.rec.m_strokeStart;
            return u.x * d.x + u.y * d.y;
        }();
        const double x = s.window[i].x;
        if (was <= 0 || x < 100 || x > 300) {
            EXPECT_LT((s.mesh.GetV(i).Pos() - before.GetV(i).Pos()).Magnitude(), 1e-12) << "moved: " << i;
        }
    }
    // At the middle of the stroke (a control point's own position) the distance
    // doubles; at the stroke's ends it stays.
    EXPECT_NEAR(s.Across(s.At(200, 240)), 80, 1e-6);
    EXPECT_NEAR(s.Across(s.At(200, 220)), 40, 1e-6);
    EXPECT_NEAR(s.Across(s.At(100, 240)), 40, 1e-6);
    EXPECT_NEAR(s.Across(s.At(300, 240)), 40, 1e-6);
    const double quarter = s.Across(s.At(180, 240));
    EXPECT_GT(quarter, 40.5);
    EXPECT_LT(quarter, 80);

    // The edit goes on from the shape reached: back to the start restores it.
    ASSERT_TRUE(contourdeform::MoveGuide(s.rec, u * -50.0, false, kView));
    contourdeform::ApplyDeform(s.rec, s.mesh, kView);
    for (int i = 0; i < s.mesh.GetVNum(); ++i)
        EXPECT_LT((s.mesh.GetV(i).Pos() - before.GetV(i).Pos()).Magnitude(), 1e-6) << i;
}

TEST(ContourGuides, WholeGuideScalesItsSideIncludingVerticesAtControlPoints)
{
    Scene s;
    s.rec.m_nSelGuide = 1;
    const Pnt3 u = contourdeform::AcrossDir(s.rec, kView);
    // Along the stroke and across it: only the part across counts.
    ASSERT_TRUE(contourdeform::MoveGuide(s.rec, u * -25.0 + Pnt3(25, 0, 0), true, kView));
    contourdeform::ApplyDeform(s.rec, s.mesh, kView);
    for (int x = 100; x <= 300; x += 20) {
        EXPECT_NEAR(s.Across(s.At(x, 160)), -60, 1e-6) << x;
        EXPECT_NEAR(s.Across(s.At(x, 180)), -30, 1e-6) << x;
        EXPECT_NEAR(s.Across(s.At(x, 240)), 40, 1e-12) << x;
    }
    EXPECT_NEAR(s.Across(s.At(80, 160)), -40, 1e-12);
    EXPECT_NEAR(s.Across(s.At(320, 160)), -40, 1e-12);
}

TEST(ContourGuides, RefusedEditsChangeNothing)
{
    Scene s;
    const Pnt3 u = contourdeform::AcrossDir(s.rec, kView);
    const gomb::CSpline before = s.rec.m_guides[0].m_curve;
    auto unchanged = [&](const char* what) {
        for (int i = 0; i < before.size(); ++i)
            EXPECT_LT((s.rec.m_guides[0].m_curve.p(i) - before.p(i)).Magnitude(), 1e-12) << what;
    };
    // No guide selected.
    EXPECT_FALSE(contourdeform::MoveGuide(s.rec, u * 10.0, false, kView));
    s.rec.m_nSelGuide = 0;
    // No point selected.
    EXPECT_FALSE(contourdeform::MoveGuide(s.rec, u * 10.0, false, kView));
    s.rec.m_guides[0].m_nSelPoint = 2;
    // Across the stroke line.
    EXPECT_FALSE(contourdeform::MoveGuide(s.rec, u * -70.0, false, kView));
    unchanged("across the stroke");
    // Turning back along the stroke.
    EXPECT_FALSE(contourdeform::MoveGuide(s.rec, Pnt3(150, 0, 0), false, kView));
    unchanged("turning back");
    // A step too small to count.
    EXPECT_FALSE(contourdeform::MoveGuide(s.rec, u * 0.0001, false, kView));
    // An end point moves only across the stroke.
    s.rec.m_guides[0].m_nSelPoint = 0;
    ASSERT_TRUE(contourdeform::MoveGuide(s.rec, u * 10.0 + Pnt3(15, 0, 0), false, kView));
    const Pnt2 st = contourdeform::GuideCoords(s.rec, 0, s.rec.m_guides[0].m_curve.p(0));
    EXPECT_NEAR(st.x, 0, 1e-9);
    EXPECT_GT(st.y, 1.1);

    // The ends cannot be deleted, a middle point can; insertion selects the point.
    EXPECT_FALSE(contourdeform::DeleteGuidePoint(s.rec, 0, 0));
    EXPECT_FALSE(contourdeform::DeleteGuidePoint(s.rec, 0, 4));
    EXPECT_TRUE(contourdeform::DeleteGuidePoint(s.rec, 0, 2));
    EXPECT_EQ(s.rec.m_guides[0].m_curve.size(), 4);
    contourdeform::InsertGuidePoint(s.rec, 1, 1, ModelOf(170, 140));
    EXPECT_EQ(s.rec.m_guides[1].m_curve.size(), 6);
    EXPECT_EQ(s.rec.m_nSelGuide, 1);
    EXPECT_EQ(s.rec.m_guides[1].m_nSelPoint, 2);
    EXPECT_EQ(int(s.rec.m_guides[1].m_spans.size()), 5);

    // Per-vertex data of another mesh (an undo changed the count) moves nothing.
    s.rec.m_nSelGuide = 1;
    s.rec.m_guides[1].m_nSelPoint = 2;
    ASSERT_TRUE(contourdeform::MoveGuide(s.rec, u * -20.0, false, kView));
    gomb::TMeshBase smaller = s.mesh;
    smaller.SetVNum(smaller.GetVNum() - 1);
    const gomb::TMeshBase copy = smaller;
    contourdeform::ApplyDeform(s.rec, smaller, kView);
    for (int i = 0; i < smaller.GetVNum(); ++i)
        EXPECT_EQ(smaller.GetV(i).Pos().y, copy.GetV(i).Pos().y);
}
