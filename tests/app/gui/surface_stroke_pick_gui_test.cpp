// The surface stroke's picks (cut, trim, split, local smoothing and
// refinement) look only at the faces near each point: they must give the
// face, and the point on it, that a pick through every face of the part gives,
// facing the viewer and facing away, over the part, across its outline and
// beside it (the point on the face follows from the face alone).
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "app/tools/shared/surface_stroke.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

// A cylinder of two rings joined by slivers, capped by fans, as other
// programs write one, leaning across the view: each sliver's window box
// covers much of the window.
gomb::TMeshBase SliverCylinder(double r, double h)
{
    gomb::TMeshBase m = meshfix::ClosedCylinder(128, 1, r, 2 * h);
    const double c = std::cos(0.7), s = std::sin(0.7);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        const Pnt3 standing(p.x, p.z - h, -p.y);
        m.GetV(v).Pos() = Pnt3(c * standing.x - s * standing.y, s * standing.x + c * standing.y, standing.z);
    }
    return m;
}

gomb::TMeshBase Shifted(gomb::TMeshBase m, const Pnt3& by)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += by;
    return m;
}

// A ball with a cap cut off, tilted so that the opening shows its inside.
gomb::TMeshBase OpenBall(double r)
{
    const gomb::TMeshBase ball = meshfix::Icosphere(4, r);
    std::vector<Pnt3> points;
    for (int v = 0; v < ball.GetVNum(); ++v) {
        const Pnt3 p = ball.GetV(v).Pos();
        points.push_back(Pnt3(p.x, 0.8 * p.y + 0.6 * p.z, -0.6 * p.y + 0.8 * p.z));
    }
    std::vector<meshfix::Tri> faces;
    for (int f = 0; f < ball.GetFNum(); ++f) {
        const gomb::TFace& t = ball.GetF(f);
        const Pnt3 c = (ball.GetV(t.p(0)).Pos() + ball.GetV(t.p(1)).Pos() + ball.GetV(t.p(2)).Pos()) * (1.0 / 3);
        if (c.y < 0.5 * r)
            faces.push_back({t.p(0), t.p(1), t.p(2)});
    }
    return meshfix::Make(points, faces);
}

// The window points of the segment from a to b, 4 pixels apart, and every
// pixel between two of them where the pick through every face changes from a
// miss to a hit or back: the points round the outline.
std::vector<CPoint> PointsAcross(FreeHandView& t, gomb::TMeshBase& mesh, CPoint a, CPoint b)
{
    const int n = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / 4));
    std::vector<CPoint> coarse;
    for (int i = 0; i <= n; ++i)
        coarse.push_back(CPoint(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n));
    std::vector<CPoint> out;
    bool before = false;
    for (size_t i = 0; i < coarse.size(); ++i) {
        const bool hit = t.tool->PickMeshFace(mesh, coarse[i].x, coarse[i].y) >= 0;
        if (i > 0 && hit != before) {
            const CPoint p = coarse[i - 1], q = coarse[i];
            const int steps = std::max(std::abs(q.x - p.x), std::abs(q.y - p.y));
            for (int k = 1; k < steps; ++k)
                out.push_back(CPoint(p.x + (q.x - p.x) * k / steps, p.y + (q.y - p.y) * k / steps));
        }
        out.push_back(coarse[i]);
        before = hit;
    }
    return out;
}

} // namespace

TEST(SurfaceStrokePickGui, PicksNearThePointGiveTheFaceAndPointOfPicksThroughEveryFace)
{
    const double r = 150;
    gomb::TMeshBase twoBodies = meshfix::Icosphere(4, 0.6 * r);
    twoBodies = Shifted(twoBodies, Pnt3(-0.7 * r, 0, 0));
    twoBodies.AddMesh(Shifted(meshfix::Icosphere(3, 0.6 * r), Pnt3(0.7 * r, 0.2 * r, 0)));
    struct Case {
        const char* what;
        gomb::TMeshBase part;
    };
    Case cases[] = {
        {"ball", meshfix::Icosphere(5, r)},
        {"cylinder of slivers", SliverCylinder(0.8 * r, 1.6 * r)},
        {"open ball", OpenBall(r)},
        {"two bodies", twoBodies},
    };
    // Segments across the part (model points at its depth), from beside it
    // to beside it.
    const std::vector<std::pair<Pnt3, Pnt3>> segments = {
        {Pnt3(-2 * r, 0.1 * r, 0), Pnt3(2 * r, -0.1 * r, 0)},
        {Pnt3(-1.7 * r, 1.7 * r, 0), Pnt3(1.7 * r, -1.7 * r, 0)},
        {Pnt3(0.3 * r, -2 * r, 0), Pnt3(0.25 * r, 2 * r, 0)},
        {Pnt3(-2 * r, -0.9 * r, 0), Pnt3(2 * r, 0.8 * r, 0)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeHandView t;
        ASSERT_TRUE(t.s.exposed);
        gomb::TMeshBase& mesh = c.part;
        mesh.ComputeNormals(true, true);
        SurfaceStroke stroke(*t.tool, mesh);
        int hits[2] = {0, 0}, misses[2] = {0, 0};
        for (const bool away : {false, true}) {
            SCOPED_TRACE(away ? "faces turned away" : "faces towards the viewer");
            std::unique_ptr<ReversedViewDir> reversed;
            if (away)
                reversed.reset(new ReversedViewDir(*t.tool->GetView()));
            for (const auto& s : segments) {
                const std::vector<CPoint> points = PointsAcross(t, mesh, t.WindowOf(s.first), t.WindowOf(s.second));
                // The stroke's picks one after another, as a stroke makes them
                // (nothing else reads the part in between), then the others.
                std::vector<int> near;
                for (const CPoint& p : points)
                    near.push_back(stroke.PickFace(p.x, p.y));
                for (size_t i = 0; i < points.size(); ++i) {
                    const int whole = t.tool->PickMeshFace(mesh, points[i].x, points[i].y);
                    ASSERT_EQ(near[i], whole) << "at " << points[i].x << ", " << points[i].y;
                    ++(whole < 0 ? misses : hits)[away];
                }
            }
        }
        // The table reaches the part and beside it both ways.
        EXPECT_GT(hits[0], 50);
        EXPECT_GT(hits[1], 50);
        EXPECT_GT(misses[0], 20);
        EXPECT_GT(misses[1], 20);
    }
}
