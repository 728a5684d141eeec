#pragma once
// A document and a shown 3D view with the free-hand tool, driven by synthetic
// mouse events whose modifiers the events carry; messages are recorded.
#include <QTest>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "app/document/draw_doc.h"
#include "app/document/draw_doc_view_document.h"
#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/tools_registration.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/viewlib/view_fixture.h"

struct FreeHandView {
    FreeHandView() : s(600, 500)
    {
        RegisterAtelionTools();
        platform::keystate::Reset();
        // The view reads its switches from the settings an earlier view wrote.
        s.view.m_advanceFun = false;
        s.view.m_symmetricSketch = false;
        doc.OnNewDocument();
        s.view.SetDocument(&viewDoc, &doc);
        s.view.ChangeToFreeHandDrawToy();
        tool = static_cast<FFreeHandDrawToy*>(s.view.GetTool());
        w = s.view.GetGLWindow();
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
    }
    ~FreeHandView() { platform::SetPrompter(previous); }

    // A window point in device pixels as the events' logical position.
    QPoint At(int x, int y) const
    {
        const double r = w->devicePixelRatio();
        return QPoint(int(std::lround(x / r)), int(std::lround(y / r)));
    }
    CPoint Centre() const { return CPoint(s.view.m_gl.Width() / 2, s.view.m_gl.Height() / 2); }
    // The model point under window point (x, y) on the plane through the origin
    // facing the viewer, with the view's current camera.
    gomb::Pnt3 ModelAt(int x, int y)
    {
        CToyView& v = s.view;
        v.m_gl.SceneBegin();
        v.SetProjection();
        v.SetModelView();
        v.RotAxis();
        const gomb::Pnt3 p = v.m_gl.Cvt2Dto3D(x, y, gomb::Pnt3(0, 0, 0));
        v.m_gl.SceneEnd();
        return p;
    }

    void Press(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, mods, At(p.x, p.y));
        QTest::mousePress(w, Qt::LeftButton, mods, At(p.x, p.y));
    }
    void Move(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, mods, At(p.x, p.y));
    }
    void Release(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(w, Qt::LeftButton, mods, At(p.x, p.y));
    }
    // Press at the first point, move through the others, keep the button down.
    void Drag(const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(pts[0], mods);
        for (size_t i = 1; i < pts.size(); ++i)
            Move(pts[i], mods);
    }
    void Stroke(const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Drag(pts, mods);
        Release(pts.back(), mods);
    }

    // The window position of a model point.
    CPoint WindowOf(const gomb::Pnt3& p)
    {
        CToyView& v = s.view;
        v.m_gl.SceneBegin();
        v.SetProjection();
        v.SetModelView();
        v.RotAxis();
        gomb::Pnt3 out;
        v.m_gl.Cvt3Dto2D(&out, &p);
        v.m_gl.SceneEnd();
        return CPoint(int(out.x), int(out.y));
    }

    gomb::XSubToy& AddPart(const gomb::TMeshBase& mesh)
    {
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(mesh);
        part.name = "Part" + std::to_string(doc.m_model.size());
        doc.m_model.subToys.push_back(part);
        return doc.m_model.subToys[doc.m_model.size() - 1];
    }
    gomb::XSubToy& AddSphere(const gomb::Pnt3& centre, double radius)
    {
        gomb::TMeshBase m = meshfix::Icosphere(2, radius);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += centre;
        m.ComputeNormals(true, true);
        return AddPart(m);
    }
    // Fills the model with small cubes far outside the view.
    void FillWithParts(int n)
    {
        gomb::TMeshBase m = meshfix::Cube(10);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += gomb::Pnt3(5000, 5000, 5000);
        m.ComputeNormals(true, true);
        while (doc.m_model.size() < n)
            AddPart(m);
    }

    CDrawDoc doc;
    DrawDocViewDocument viewDoc{doc};
    ShownView<CToyView> s;
    FFreeHandDrawToy* tool = nullptr;
    QWindow* w = nullptr;
    std::vector<std::string> messages;
    platform::Prompter previous;
};

namespace freehandfix {

// A closed polygon of n window points on a circle, the last one step before the
// first.
inline std::vector<CPoint> Circle(const CPoint& c, int radius, int n)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        pts.push_back(CPoint(c.x + int(std::lround(radius * std::cos(a))), c.y + int(std::lround(radius * std::sin(a)))));
    }
    return pts;
}

// One undo step holding every part, as a commit that added them records.
inline void RecordWholeModel(CDrawDoc& doc)
{
    doc.m_undoRecords.clear();
    auto* model = new gomb::XToyModelUndoRedoData;
    const gomb::cvector<bool> all(unsigned(doc.m_model.size()), true);
    doc.SetToysUndoRedoData(model, all, all);
    doc.m_undoRecords.push_back(model);
    doc.AddUndoRedoData();
}

} // namespace freehandfix
