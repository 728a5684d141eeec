#pragma once
// What the tests of the bends in the real 3D view share: a limb (a closed
// cylinder) lying across the view, optionally with a small block below its far
// end; the contour guides laid along it; clicks; the joint's two handles
// placed; a drag with its moves drawn one by one or queued as X hands them
// over.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <vector>

#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "tests/app/gui/free_hand_fixture.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"

namespace deformfix {

using gomb::Pnt3;
using strokes::Line;

using freehandfix::RecordWholeModel;

// The limb runs on the screen from x = 150 to 450 along y = 250, 40 pixels in
// radius, in 30 rings of 10 pixels. With a block, the part holds besides a
// small closed box just below the limb near its far end, at x = 431 to 435 and
// 45 to 55 pixels below the axis.
struct Limb {
    FreeHandView& t;
    Pnt3 start, end;
    gomb::cvector<Pnt3> rest;

    explicit Limb(FreeHandView& view, bool block = false) : t(view)
    {
        start = t.ModelAt(150, 250);
        end = t.ModelAt(450, 250);
        const Pnt3 top = t.ModelAt(150, 210);
        const double r = (top - start).Magnitude();
        const Pnt3 ez = (end - start).Normalize();
        const Pnt3 ex = (top - start).Normalize();
        const Pnt3 ey = ez.Cross(ex);
        const double len = (end - start).Magnitude();
        gomb::TMeshBase m = meshfix::ClosedCylinder(24, 30, r, len);
        if (block) {
            std::vector<Pnt3> pts;
            std::vector<meshfix::Tri> tris;
            const gomb::TMeshBase& cylinder = m;
            const gomb::TMeshBase box = meshfix::Cube(1);
            for (const gomb::TMeshBase* from : {&cylinder, &box}) {
                const int base = int(pts.size());
                for (int v = 0; v < from->GetVNum(); ++v) {
                    const Pnt3 p = from->GetV(v).Pos();
                    pts.push_back(from == &cylinder
                            ? p
                            : Pnt3(-r * (1.125 + 0.25 * p.x), r * 0.2 * (p.y - 0.5), len * (281 + 4 * p.z) / 300));
                }
                for (int f = 0; f < from->GetFNum(); ++f)
                    tris.push_back({base + from->GetF(f).p(0), base + from->GetF(f).p(1), base + from->GetF(f).p(2)});
            }
            m = meshfix::Make(pts, tris);
        }
        for (int v = 0; v < m.GetVNum(); ++v) {
            const Pnt3 p = m.GetV(v).Pos();
            m.GetV(v).Pos() = start + ex * p.x + ey * p.y + ez * p.z;
        }
        m.ComputeNormals(true, true);
        t.AddPart(m);
        RecordWholeModel(t.doc);
        rest = Positions();
    }
    gomb::TMesh& Mesh() { return t.doc.m_model.subToys[0].mesh3D; }
    gomb::cvector<Pnt3> Positions()
    {
        gomb::cvector<Pnt3> p;
        for (int v = 0; v < Mesh().GetVNum(); ++v)
            p.push_back(Mesh().GetV(v).Pos());
        return p;
    }
    // The largest distance between the mesh's positions and the given ones.
    double Off(const gomb::cvector<Pnt3>& p)
    {
        double worst = 0;
        for (int v = 0; v < Mesh().GetVNum(); ++v)
            worst = std::max(worst, (Mesh().GetV(v).Pos() - p[v]).Magnitude());
        return worst;
    }
    // The window position of the limb's far end (the centre of its end cap).
    CPoint FarEnd() { return t.WindowOf(Mesh().GetV(Mesh().GetVNum() - 1).Pos()); }
};

// Lays the contour guides beside a stroke along the limb's axis; true when
// they were laid. The stroke records no step.
inline bool LayGuidesAlongTheLimb(FreeHandView& t)
{
    t.tool->SetSubMode(SubMode::ContourDeform);
    t.Stroke(Line(CPoint(160, 250), CPoint(440, 250)));
    return t.tool->m_nDeformState == DeformStep::ContourGuidesBuilt;
}

inline void Click(FreeHandView& t, CPoint p)
{
    t.Press(p);
    t.Release(p);
}

// The joint gesture on the limb: the joint handle at x = 300, the end handle
// at 420, both placed.
inline void PlaceJointHandles(FreeHandView& t)
{
    t.tool->SetSubMode(SubMode::JointDeform);
    Click(t, CPoint(300, 250));
    Click(t, CPoint(420, 250));
    EXPECT_EQ(t.tool->m_nDeformState, DeformStep::ContourGuidesBuilt);
}

// Moves with the left button held, either each drawn before the next or all in
// the window's queue at once, as X hands over the moves that came while the
// program was busy; then every asked-for frame is drawn.
inline void Drag(FreeHandView& t, const std::vector<CPoint>& moves, bool queued)
{
    if (!queued) {
        for (const CPoint& p : moves) {
            t.Move(p);
            t.Flush();
        }
        return;
    }
    for (const CPoint& p : moves) {
        const QPointF local(t.At(p.x, p.y));
        QCoreApplication::postEvent(t.w, new QMouseEvent(QEvent::MouseMove, local, t.w->mapToGlobal(local),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    }
    QCoreApplication::sendPostedEvents(t.w, QEvent::MouseMove);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.s.view.RenderPending(); }, testsupport::kEventWaitMs));
}

} // namespace deformfix
