#pragma once
// A document and a shown 3D view with the free-hand tool, driven by synthetic
// mouse events whose modifiers the events carry; messages are recorded.
#include <QTest>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/doc_views.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "tests/app/gui/screen_pixels.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/viewlib/view_fixture.h"

// A flat view that only counts the frames asked of it.
struct CountedFlatView : DocFlatView {
    int renders = 0;
    void Render() override { ++renders; }
};

struct FreeHandView : ViewMouse {
    FreeHandView() : s(600, 500)
    {
        RegisterAtelionTools();
        platform::keystate::Reset();
        // The view reads its switches from the settings an earlier view wrote.
        s.view.Sketch().advanceFun = false;
        s.view.Sketch().symmetric = false;
        doc.OnNewDocument();
        s.view.SetDocument(&viewDoc, &doc);
        s.view.ChangeToFreeHandDrawToy();
        tool = static_cast<FFreeHandDrawToy*>(s.view.GetTool());
        view = &s.view;
        w = s.view.GetGLWindow();
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
    }
    ~FreeHandView() { platform::SetPrompter(previous); }

    // No tips window over the view: tests that read the screen back see only it.
    void HideTips()
    {
        s.view.m_showTips = false;
        s.view.UpdateTipsPage();
    }

    // The pixels on screen in the 40 x 40 square round p that differ from the
    // background.
    int DrawnAround(const CPoint& p) { return screenpixels::UnlikeAround(w, At(p.x - 20, p.y - 20), s.view.m_bgColor); }

    // Each part gets the document's next id, as a made part does: undo finds a
    // part's records by its id.
    gomb::XSubToy& AddPart(const gomb::TMeshBase& mesh)
    {
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(mesh);
        part.id = doc.NewPartId();
        part.name = "Part" + std::to_string(doc.m_model.size());
        doc.m_model.subToys.push_back(part);
        return doc.m_model.subToys[doc.m_model.size() - 1];
    }
    // An icosphere of the given subdivision level.
    gomb::XSubToy& AddSphere(const gomb::Pnt3& centre, double radius, int level = 2)
    {
        gomb::TMeshBase m = meshfix::Icosphere(level, radius);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += centre;
        m.ComputeNormals(true, true);
        return AddPart(m);
    }
    // The tool in a sub-mode (22: the brush) with a brush of 8 units of a tenth
    // of part i's mean edge length, which must be known, and the given colour.
    void Brush(uint32_t colour, SubMode subMode = SubMode::Brush, int i = 0)
    {
        tool->SetSubMode(subMode);
        tool->m_fBrushUnit = float(doc.m_model.subToys[i].mesh3D.GetAverageELen() / 10);
        tool->m_nBrushSize = 8;
        s.view.Tools().curColor = colour;
    }
    // Readies the brush on part i: a paint picture of its own (512 texels wide,
    // blocks of 16), its mean edge length, then Brush.
    gomb::TMesh& ReadyBrush(int i, SubMode subMode = SubMode::Brush, uint32_t colour = 0x2020E0)
    {
        gomb::TMesh& mesh = doc.m_model.subToys[i].mesh3D;
        mesh.InitTMeshTexPaint(512, 16, 5);
        mesh.AverageLenCalculation();
        Brush(colour, subMode, i);
        return mesh;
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
    std::vector<std::string> messages;
    platform::Prompter previous;
};

namespace freehandfix {

using strokes::Circle;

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

// Draws two pencil lines with the free-line tool over part pixels around c: one
// across at height y, one down at column x, each from -half to +half. The tool
// is left in its free-line mode.
inline void DrawPencilCross(FreeHandView& t, CPoint c, int x, int y, int half)
{
    t.tool->Reset();
    t.tool->SetSubMode(SubMode::FreeLine);
    std::vector<CPoint> across, down;
    for (int d = -half; d <= half; d += 6) {
        across.push_back(CPoint(c.x + d, y));
        down.push_back(CPoint(x, c.y + d));
    }
    t.Stroke(across);
    t.Stroke(down);
}

inline int PencilPointCount(const gomb::TMesh& mesh)
{
    int n = 0;
    for (const gomb::FreehandLine& line : *mesh.GetPencilLine())
        n += int(line.SurfacePts.size());
    return n;
}

// The pencil points that are not where their face and their coordinates in it
// put them, or whose face is not a face of the mesh: a line left in the air by
// an edit, or one pointing at faces that are gone.
inline int PencilPointsOffTheirFaces(const gomb::TMesh& mesh, double tolerance)
{
    int off = 0;
    for (const gomb::FreehandLine& line : *mesh.GetPencilLine()) {
        const int n = int(line.SurfacePts.size());
        if (int(line.FaceIdx.size()) != n || int(line.BaryCoords.size()) != n)
            return n > 0 ? n : 1;
        for (int k = 0; k < n; ++k) {
            const int f = line.FaceIdx[k];
            if (f < 0 || f >= mesh.GetFNum()) {
                ++off;
                continue;
            }
            const gomb::TFace& face = mesh.GetF(f);
            const gomb::Pnt3& b = line.BaryCoords[k];
            const gomb::Pnt3 at = mesh.GetV(face.p(0)).Pos() * b.x + mesh.GetV(face.p(1)).Pos() * b.y
                + mesh.GetV(face.p(2)).Pos() * b.z;
            if (!((at - line.SurfacePts[k]).Magnitude() <= tolerance))
                ++off;
        }
    }
    return off;
}

} // namespace freehandfix
