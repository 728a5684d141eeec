// The free-hand tool's edits along a stroke laid on a part: cutting (the side
// the stroke sets apart goes and the opening is capped), trimming (it goes and
// the opening stays), splitting (the other side goes), and local smoothing and
// refinement of the region a stroke encloses. With "AdvanceFun" on, cut, trim
// and split first keep the stroke as an editable sketch whose dialog's OK runs
// the edit (CutFromSketch, TrimFromSketch and the smoothing pair).
#include <cmath>

#include "app/model/tool_document.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/select/divide_sketch.h"
#include "app/tools/shared/surface_stroke.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/shape/sketch_polyline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

enum class Edit { Cut, Trim };

// Sketch kinds of the divide sketches.
constexpr int kCutSketch = 5;
constexpr int kTrimSketch = 6;
// A divide sketch must be longer than this (model units) to be kept.
constexpr float kShortestSketch = 10.0f;

gomb::cvector<bool> OnlyPart(const gomb::XToyModel& model, int part)
{
    gomb::cvector<bool> flags(unsigned(model.size()), false);
    if (part >= 0 && part < model.size())
        flags[part] = true;
    return flags;
}

void MarkMeshChanged(gomb::XSubToy& part)
{
    part.meshChanged = true;
    part.mesh3D.AverageELenValid = false;
    part.mesh3D.BoxValid = false;
}

} // namespace

// ------------------------------------------------------------------ the edit itself

// Runs the cut or trim along m_surfaceCurve on part k, carries its paint over
// and records one undo step; false, the part unchanged and nothing recorded,
// when the mesh edit fails.
static bool EditAlongCurve(FFreeHandDrawToy& tool, ToolDocument& doc, int k, Edit edit)
{
    if (k < 0 || k >= doc.Model().size())
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy& part = doc.Model().subToys[k];
    const uint32_t colour = part.color;
    const partpaint::PaintBefore oldPaint = partpaint::PaintOf(part.mesh3D);
    bool done = false;
    if (edit == Edit::Cut) {
        done = part.mesh3D.CutMesh(tool.m_surfaceCurve, tool.GetView()->m_viewVec1);
    } else {
        gomb::cvector<Pnt3> resampled;
        done = part.mesh3D.TrimMesh(tool.m_surfaceCurve, resampled);
    }
    if (!done)
        return false;
    MarkMeshChanged(part);
    partpaint::TransferPaintToNewMesh(doc, part.mesh3D, oldPaint, colour);
    tool.RecordUndoStep(FFreeHandDrawToy::ModelRecord::Geometry, OnlyPart(doc.Model(), k), false);
    return true;
}

// The stroke kept as an editable divide sketch with its dialog open; no sketch
// when it comes out 10 model units long or shorter.
static void MakeDivideSketch(FFreeHandDrawToy& tool, const gomb::cvector<Pnt3>& model, int kind, int sketchSubMode,
    bool mayClose)
{
    const double u = tool.GetPixelLength();
    gomb::cvector<Pnt3> simple, even;
    SimplifyPolyLine(model, simple, 10 * u);
    UniformPolyLine(simple, even, 80 * u);
    gomb::CSpline spline;
    spline.ChangeMode(1);
    const int n = int(even.size());
    const bool ends = n > 1 && (even[n - 1] - even[0]).Magnitude() < 0.001;
    for (int i = 0; i < (ends ? n - 1 : n); ++i)
        spline.AddCtrlPoint(even[i]);
    if (ends && mayClose)
        spline.ChangeMode(4);
    tool.m_sketch.Reset();
    tool.m_sketch.SetSketch(spline, kind, false);
    tool.m_sketch.RebuildPolyLines();
    if (!tool.m_sketch.IsLongerThan(kShortestSketch)) {
        tool.m_sketch.Reset();
        return;
    }
    tool.m_nSketchSubMode = sketchSubMode;
    tool.m_nSubMode = 11;
    tool.ShowSketchDialog(true);
    tool.RecordUndoStep(FFreeHandDrawToy::ModelRecord::Placement, gomb::cvector<bool>(), true);
}

// ------------------------------------------------------------------ cut, trim, split

void FFreeHandDrawToy::CommitCut()
{
    if (m_stroke3D.size() <= 2 || !m_pDoc)
        return;
    if (!StrokeToSurfaceCurve(m_nFirstPickedToy, m_stroke2D, m_surfaceCurve, SurfaceStroke::kAround))
        return;
    if (m_pView->m_advanceFun) {
        MakeDivideSketch(*this, m_stroke3D, kCutSketch, 12, false);
        return;
    }
    EditAlongCurve(*this, *m_pDoc, m_nFirstPickedToy, Edit::Cut);
    m_nFirstPickedToy = -1;
}

void FFreeHandDrawToy::CommitTrim()
{
    if (m_stroke3D.size() <= 2 || !m_pDoc)
        return;
    // The stroke as drawn: laying it on the part may add and remove a closing point.
    const gomb::cvector<CPoint> drawn = m_stroke2D;
    if (!StrokeToSurfaceCurve(m_nFirstPickedToy, m_stroke2D, m_surfaceCurve, SurfaceStroke::kClosed))
        return;
    if (m_pView->m_advanceFun) {
        gomb::cvector<Pnt3> model;
        {
            ModelSpaceScope scope(*m_pView);
            for (int i = 0; i < int(drawn.size()); ++i)
                model.push_back(m_pView->m_gl.Cvt2Dto3D(drawn[i].x, drawn[i].y, Pnt3(0, 0, 0)));
        }
        MakeDivideSketch(*this, model, kTrimSketch, 13, true);
        return;
    }
    EditAlongCurve(*this, *m_pDoc, m_nFirstPickedToy, Edit::Trim);
    m_nFirstPickedToy = -1;
}

void FFreeHandDrawToy::CommitSplit()
{
    if (m_stroke3D.size() <= 2 || !m_pDoc)
        return;
    if (!BuildSplitLoop(m_nFirstPickedToy, m_stroke2D, m_surfaceCurve))
        return;
    if (m_pView->m_advanceFun) {
        // The dialog's OK splits the edited sketch with the split's own loop, so
        // it keeps the side a direct split keeps.
        MakeDivideSketch(*this, m_stroke3D, kTrimSketch, 19, true);
        return;
    }
    // The part stays chosen: a split is often followed by another.
    EditAlongCurve(*this, *m_pDoc, m_nFirstPickedToy, Edit::Trim);
}

// ------------------------------------------------------------------ the sketch dialog's operations

namespace {

// The sketch's poly-line as window points; the part under the first control
// point over one when none is chosen yet.
gomb::cvector<CPoint> SketchWindowPoints(FFreeHandDrawToy& tool)
{
    gomb::cvector<Pnt3> points;
    tool.m_sketch.GetPolyLinePoints(points);
    gomb::cvector<CPoint> out;
    ToolView& view = *tool.GetView();
    ModelSpaceScope scope(view);
    for (int i = 0; i < int(points.size()); ++i) {
        Pnt3 w;
        view.m_gl.Cvt3Dto2D(&w, &points[i]);
        out.push_back(CPoint(int(w.x), int(w.y)));
    }
    return out;
}

void ChoosePartUnderSketch(FFreeHandDrawToy& tool)
{
    if (tool.m_nFirstPickedToy >= 0)
        return;
    const gomb::CSpline& s = tool.m_sketch.m_spline;
    ToolView& view = *tool.GetView();
    for (int i = 0; i < s.size(); ++i) {
        Pnt3 w;
        {
            ModelSpaceScope scope(view);
            view.m_gl.Cvt3Dto2D(&w, &s.p(i));
        }
        gomb::cvector<int> hit;
        if (tool.PickToys(hit, int(w.x), int(w.y))) {
            tool.m_nFirstPickedToy = hit[0];
            return;
        }
    }
}

} // namespace

void FFreeHandDrawToy::CutFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(*this);
    ChoosePartUnderSketch(*this);
    if (m_nFirstPickedToy < 0 || pts.size() < 4 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, pts, m_surfaceCurve, SurfaceStroke::kAround))
        EditAlongCurve(*this, *m_pDoc, m_nFirstPickedToy, Edit::Cut);
}

void FFreeHandDrawToy::TrimFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(*this);
    ChoosePartUnderSketch(*this);
    if (m_nFirstPickedToy < 0 || pts.size() < 4 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, pts, m_surfaceCurve, SurfaceStroke::kClosed))
        EditAlongCurve(*this, *m_pDoc, m_nFirstPickedToy, Edit::Trim);
    ClearStrokes();
}

// ------------------------------------------------------------------ local smoothing and refinement

namespace {

enum class Local { Smooth, Refine };

// Smooths or refines the region of part k that m_surfaceCurve encloses and
// records one undo step; false, the part unchanged, when the kernel changed
// nothing. Smoothing keeps the paint on the moved faces; refinement makes new
// faces, so the part starts again from its plain colour, and the undo step
// holds the whole mesh, not only the paint.
bool LocalEdit(FFreeHandDrawToy& tool, ToolDocument& doc, int k, Local what)
{
    if (k < 0 || k >= doc.Model().size())
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy& part = doc.Model().subToys[k];
    if (what == Local::Smooth) {
        if (!part.mesh3D.SmoothenMesh(tool.m_surfaceCurve))
            return false;
        MarkMeshChanged(part);
        tool.RecordUndoStep(FFreeHandDrawToy::ModelRecord::Placement, OnlyPart(doc.Model(), k), false);
        return true;
    }
    const uint32_t colour = part.color;
    if (!part.mesh3D.RefineLocalMesh(tool.m_surfaceCurve))
        return false;
    MarkMeshChanged(part);
    doc.InitSubToyTexPaint(k, colour);
    tool.RecordUndoStep(FFreeHandDrawToy::ModelRecord::Geometry, OnlyPart(doc.Model(), k), false);
    return true;
}

} // namespace

void FFreeHandDrawToy::CommitLocalSmooth()
{
    if (m_stroke2D.size() < 3 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, m_stroke2D, m_surfaceCurve, SurfaceStroke::kClosed))
        LocalEdit(*this, *m_pDoc, m_nFirstPickedToy, Local::Smooth);
    m_nFirstPickedToy = -1;
}

void FFreeHandDrawToy::CommitLocalRefine()
{
    if (m_stroke2D.size() < 3 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, m_stroke2D, m_surfaceCurve, SurfaceStroke::kClosed))
        LocalEdit(*this, *m_pDoc, m_nFirstPickedToy, Local::Refine);
    m_nFirstPickedToy = -1;
}

void FFreeHandDrawToy::SmoothFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(*this);
    ChoosePartUnderSketch(*this);
    if (m_nFirstPickedToy < 0 || pts.size() < 4 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, pts, m_surfaceCurve, SurfaceStroke::kClosed))
        LocalEdit(*this, *m_pDoc, m_nFirstPickedToy, Local::Smooth);
}

void FFreeHandDrawToy::RefineFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(*this);
    ChoosePartUnderSketch(*this);
    if (m_nFirstPickedToy < 0 || pts.size() < 4 || !m_pDoc)
        return;
    if (StrokeToSurfaceCurve(m_nFirstPickedToy, pts, m_surfaceCurve, SurfaceStroke::kClosed))
        LocalEdit(*this, *m_pDoc, m_nFirstPickedToy, Local::Refine);
}

// ------------------------------------------------------------------ the divide dialog

namespace {

// The split of the sketch: its own loop, trimmed.
void SplitFromSketch(FFreeHandDrawToy& tool)
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(tool);
    ChoosePartUnderSketch(tool);
    ToolDocument* doc = tool.GetDocument();
    if (tool.m_nFirstPickedToy < 0 || pts.size() < 4 || !doc)
        return;
    if (tool.BuildSplitLoop(tool.m_nFirstPickedToy, pts, tool.m_surfaceCurve))
        EditAlongCurve(tool, *doc, tool.m_nFirstPickedToy, Edit::Trim);
    tool.ClearStrokes();
}

void CleanUp(FFreeHandDrawToy& tool)
{
    tool.EndSketchEdit();
}

} // namespace

namespace dividesketch {

bool IsDivideSubMode(int m)
{
    return m == 12 || m == 13 || m == 14 || m == 15 || m == 19;
}

void OnOK(FFreeHandDrawToy& tool)
{
    const int m = tool.m_nSketchSubMode;
    if (IsDivideSubMode(m)) {
        tool.m_nSubMode = m;
        switch (m) {
        case 12: tool.CutFromSketch(); break;
        case 13: tool.TrimFromSketch(); break;
        case 14: tool.SmoothFromSketch(); break;
        case 15: tool.RefineFromSketch(); break;
        default: SplitFromSketch(tool); break;
        }
        tool.m_nFirstPickedToy = -1;
    }
    CleanUp(tool);
}

void OnCancel(FFreeHandDrawToy& tool)
{
    const int m = tool.m_nSketchSubMode;
    if (IsDivideSubMode(m)) {
        tool.m_nSubMode = m;
        tool.m_nFirstPickedToy = -1;
    }
    CleanUp(tool);
}

} // namespace dividesketch
