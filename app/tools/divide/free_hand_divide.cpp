// The free-hand tool's edits along a stroke laid on a part: cutting (the side
// the stroke sets apart goes and the opening is capped), trimming (it goes and
// the opening stays), splitting (the other side goes), and local smoothing and
// refinement of the region a stroke encloses. With "AdvanceFun" on, cut, trim
// and split first keep the stroke as an editable sketch whose dialog's OK runs
// the edit (CutFromSketch, TrimFromSketch and the smoothing pair).
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/tools/divide/free_hand_divide.h"

#include "app/model/paint_resample.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_tex_paint.h"
#include "app/model/tool_document.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/surface_stroke.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/progress.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

enum class Edit { Cut, Trim };

// Sketch kinds of the divide sketches.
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

// The progress of an edit along a stroke on a dense part (a cut of a part of
// 200,000 faces takes seconds). Laying the stroke on the part picks the part
// at each of its points, a mean edge apart, once or twice (a pass in front
// and one behind, for a cut; one along a closed stroke): each pick counts one
// unit. The mesh edit then reads the whole part, and takes far longer than a
// pick for every few dozen of its faces: it has a share of the run in
// proportion to the part's faces, filled as the edit reports its steps. A
// local refinement then lays the paint of the whole part again, which on a
// painted part takes many times the refinement itself: a share of its own.
enum class StrokeEdit { Cut, Trim, Smooth, Refine };

class StrokeEditProgress {
public:
    StrokeEditProgress(DivideTool& tool, int part, const gomb::cvector<CPoint>& stroke, int passes, StrokeEdit edit)
        : m_pass(PassPoints(tool, part, stroke)), m_edit(EditUnits(tool, part, edit)),
          m_paint(edit == StrokeEdit::Refine ? m_edit * kRefinePaintTimes * PaintedShareOf(tool, part) : 0),
          m_run(passes * m_pass + m_edit * (1 + kAfterEdit) + m_paint)
    {
    }
    // The units of the mesh edit's share of the run, then of what follows it
    // (the paint carried over, the undo step).
    double EditShare() const { return m_edit; }
    double AfterEditShare() const { return m_edit * kAfterEdit; }
    // The units of the paint laid again after a local refinement.
    double PaintShare() const { return m_paint; }

private:
    static constexpr double kAfterEdit = 0.05;
    // Laying again the paint of a part whose every face has a strip of its own
    // takes this many times the refinement of a cap of it (bench_paint_resample,
    // a ball of 200,000 faces).
    static constexpr double kRefinePaintTimes = 10;

    static double PaintedShareOf(DivideTool& tool, int part)
    {
        ToolDocument* doc = tool.Document();
        if (!doc || part < 0 || part >= doc->Model().size())
            return 0;
        return partpaint::PaintedShare(doc->Model().subToys[part].mesh3D.GetTexPaint());
    }

    static double PassPoints(DivideTool& tool, int part, const gomb::cvector<CPoint>& stroke)
    {
        ToolDocument* doc = tool.Document();
        if (!doc || part < 0 || part >= doc->Model().size())
            return 1;
        gomb::TMeshBase& mesh = doc->Model().subToys[part].mesh3D;
        if (!mesh.AverageELenValid)
            mesh.AverageLenCalculation();
        double pixels = 0;
        for (int i = 1; i < int(stroke.size()); ++i)
            pixels += std::hypot(double(stroke[i].x - stroke[i - 1].x), double(stroke[i].y - stroke[i - 1].y));
        const double edge = mesh.GetAverageELen();
        return edge > 0 ? std::max(1.0, pixels * tool.PixelLength() / edge) : 1;
    }
    // Faces of the part an edit gets through in the time of one pick, as
    // measured on a ball of 200,000 faces.
    static double EditUnits(DivideTool& tool, int part, StrokeEdit edit)
    {
        ToolDocument* doc = tool.Document();
        if (!doc || part < 0 || part >= doc->Model().size())
            return 1;
        double facesPerPick = 20;
        switch (edit) {
        case StrokeEdit::Cut: facesPerPick = 20; break;
        case StrokeEdit::Trim: facesPerPick = 34; break;
        case StrokeEdit::Smooth: facesPerPick = 120; break;
        case StrokeEdit::Refine: facesPerPick = 80; break;
        }
        return std::max(1.0, doc->Model().subToys[part].mesh3D.GetFNum() / facesPerPick);
    }

    double m_pass;
    double m_edit;
    double m_paint;
    platform::ProgressRun m_run;
};

} // namespace

// ------------------------------------------------------------------ the edit itself

// Runs the cut or trim along m_surfaceCurve on part k, carries its paint over
// and records one undo step; false, the part unchanged and nothing recorded,
// when the mesh edit fails.
static bool EditAlongCurve(DivideTool& tool, ToolDocument& doc, int k, Edit edit, StrokeEditProgress* progress = nullptr)
{
    if (k < 0 || k >= doc.Model().size())
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy& part = doc.Model().subToys[k];
    const uint32_t colour = part.color;
    const partpaint::PaintBefore oldPaint = partpaint::PaintOf(part.mesh3D);
    bool done = false;
    {
        std::optional<platform::ProgressShare> share;
        if (progress)
            share.emplace(progress->EditShare());
        if (edit == Edit::Cut) {
            done = part.mesh3D.CutMesh(tool.SurfaceCurve(), tool.View().ViewVec1());
        } else {
            gomb::cvector<Pnt3> resampled;
            done = part.mesh3D.TrimMesh(tool.SurfaceCurve(), resampled);
        }
    }
    if (!done)
        return false;
    std::optional<platform::ProgressShare> after;
    if (progress)
        after.emplace(progress->AfterEditShare());
    MarkMeshChanged(part);
    partpaint::TransferPaintToNewMesh(doc, part.mesh3D, oldPaint, colour);
    tool.RecordGeometryStep(OnlyPart(doc.Model(), k));
    return true;
}

// The stroke kept as an editable divide sketch with its dialog open; no sketch
// when it comes out 10 model units long or shorter.
static void MakeDivideSketch(DivideTool& tool, const gomb::cvector<Pnt3>& model, SketchKind kind, SubMode sketchSubMode,
    bool mayClose)
{
    const double u = tool.PixelLength();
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
    tool.EditedSketch().Reset();
    tool.EditedSketch().SetSketch(spline, kind, false);
    tool.EditedSketch().RebuildPolyLines();
    if (!tool.EditedSketch().IsLongerThan(kShortestSketch)) {
        tool.EditedSketch().Reset();
        return;
    }
    tool.KeepSketchIn(sketchSubMode);
}

// ------------------------------------------------------------------ cut, trim, split

void FreeHandDivide::CommitCut()
{
    if (m_tool.Stroke3D().size() <= 2 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), m_tool.Stroke2D(), 2, StrokeEdit::Cut);
    if (!m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), m_tool.Stroke2D(), m_tool.SurfaceCurve(), SurfaceStroke::kAround))
        return;
    if (m_tool.View().Sketch().advanceFun) {
        MakeDivideSketch(m_tool, m_tool.Stroke3D(), SketchKind::Cut, SubMode::Cut, false);
        return;
    }
    EditAlongCurve(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Edit::Cut, &progress);
    m_tool.CurPickedPart() = -1;
}

void FreeHandDivide::CommitTrim()
{
    if (m_tool.Stroke3D().size() <= 2 || !m_tool.Document())
        return;
    // The stroke as drawn: laying it on the part may add and remove a closing point.
    const gomb::cvector<CPoint> drawn = m_tool.Stroke2D();
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), drawn, 1, StrokeEdit::Trim);
    if (!m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), m_tool.Stroke2D(), m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        return;
    if (m_tool.View().Sketch().advanceFun) {
        gomb::cvector<Pnt3> model;
        {
            ModelSpaceScope scope(m_tool.View());
            for (int i = 0; i < int(drawn.size()); ++i)
                model.push_back(m_tool.View().Gl().Cvt2Dto3D(drawn[i].x, drawn[i].y, Pnt3(0, 0, 0)));
        }
        MakeDivideSketch(m_tool, model, SketchKind::TrimOrSplit, SubMode::Trim, true);
        return;
    }
    EditAlongCurve(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Edit::Trim, &progress);
    m_tool.CurPickedPart() = -1;
}

void FreeHandDivide::CommitSplit()
{
    if (m_tool.Stroke3D().size() <= 2 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), m_tool.Stroke2D(), 2, StrokeEdit::Trim);
    if (!m_tool.BuildSplitLoop(m_tool.CurPickedPart(), m_tool.Stroke2D(), m_tool.SurfaceCurve()))
        return;
    if (m_tool.View().Sketch().advanceFun) {
        // The dialog's OK splits the edited sketch with the split's own loop, so
        // it keeps the side a direct split keeps.
        MakeDivideSketch(m_tool, m_tool.Stroke3D(), SketchKind::TrimOrSplit, SubMode::Split, true);
        return;
    }
    // The part stays chosen: a split is often followed by another.
    EditAlongCurve(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Edit::Trim, &progress);
}

// ------------------------------------------------------------------ the sketch dialog's operations

namespace {

// The sketch's poly-line as window points; the part under the first control
// point over one when none is chosen yet.
gomb::cvector<CPoint> SketchWindowPoints(DivideTool& tool)
{
    gomb::cvector<Pnt3> points;
    tool.EditedSketch().GetPolyLinePoints(points);
    gomb::cvector<CPoint> out;
    ToolView& view = tool.View();
    ModelSpaceScope scope(view);
    for (int i = 0; i < int(points.size()); ++i) {
        Pnt3 w;
        view.Gl().Cvt3Dto2D(&w, &points[i]);
        out.push_back(CPoint(int(w.x), int(w.y)));
    }
    return out;
}

void ChoosePartUnderSketch(DivideTool& tool)
{
    if (tool.CurPickedPart() >= 0)
        return;
    const gomb::CSpline& s = tool.EditedSketch().m_spline;
    ToolView& view = tool.View();
    for (int i = 0; i < s.size(); ++i) {
        Pnt3 w;
        {
            ModelSpaceScope scope(view);
            view.Gl().Cvt3Dto2D(&w, &s.p(i));
        }
        gomb::cvector<int> hit;
        if (tool.PickPartAt(hit, int(w.x), int(w.y))) {
            tool.CurPickedPart() = hit[0];
            return;
        }
    }
}

} // namespace

void FreeHandDivide::CutFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(m_tool);
    ChoosePartUnderSketch(m_tool);
    if (m_tool.CurPickedPart() < 0 || pts.size() < 4 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), pts, 2, StrokeEdit::Cut);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), pts, m_tool.SurfaceCurve(), SurfaceStroke::kAround))
        EditAlongCurve(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Edit::Cut, &progress);
}

void FreeHandDivide::TrimFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(m_tool);
    ChoosePartUnderSketch(m_tool);
    if (m_tool.CurPickedPart() < 0 || pts.size() < 4 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), pts, 1, StrokeEdit::Trim);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), pts, m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        EditAlongCurve(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Edit::Trim, &progress);
    m_tool.ClearStrokes();
}

// ------------------------------------------------------------------ local smoothing and refinement

namespace {

enum class Local { Smooth, Refine };

// Smooths or refines the region of part k that m_surfaceCurve encloses and
// records one undo step; false, the part unchanged, when the kernel changed
// nothing. Smoothing keeps the paint on the moved faces; refinement makes new
// faces, onto which the paint is laid again where it was, and the undo step
// holds the whole mesh, not only the paint.
bool LocalEdit(DivideTool& tool, ToolDocument& doc, int k, Local what, const StrokeEditProgress* progress = nullptr)
{
    if (k < 0 || k >= doc.Model().size())
        return false;
    platform::WaitCursor wait;
    std::optional<platform::ProgressShare> share;
    if (progress)
        share.emplace(progress->EditShare());
    gomb::XSubToy& part = doc.Model().subToys[k];
    if (what == Local::Smooth) {
        if (!part.mesh3D.SmoothenMesh(tool.SurfaceCurve()))
            return false;
        share.reset();
        MarkMeshChanged(part);
        tool.RecordPlacementStep(OnlyPart(doc.Model(), k));
        return true;
    }
    const uint32_t colour = part.color;
    const partpaint::PaintBefore paint = partpaint::PaintOf(part.mesh3D);
    if (!part.mesh3D.RefineLocalMesh(tool.SurfaceCurve()))
        return false;
    share.reset();
    MarkMeshChanged(part);
    {
        // The paint reports each face it lays within its share.
        if (progress)
            share.emplace(progress->PaintShare());
        partpaint::ResamplePaintOntoNewMesh(doc, part.mesh3D, paint, colour);
        share.reset();
    }
    tool.RecordGeometryStep(OnlyPart(doc.Model(), k));
    return true;
}

} // namespace

void FreeHandDivide::CommitLocalSmooth()
{
    if (m_tool.Stroke2D().size() < 3 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), m_tool.Stroke2D(), 1, StrokeEdit::Smooth);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), m_tool.Stroke2D(), m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        LocalEdit(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Local::Smooth, &progress);
    m_tool.CurPickedPart() = -1;
}

void FreeHandDivide::CommitLocalRefine()
{
    if (m_tool.Stroke2D().size() < 3 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), m_tool.Stroke2D(), 1, StrokeEdit::Refine);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), m_tool.Stroke2D(), m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        LocalEdit(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Local::Refine, &progress);
    m_tool.CurPickedPart() = -1;
}

void FreeHandDivide::SmoothFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(m_tool);
    ChoosePartUnderSketch(m_tool);
    if (m_tool.CurPickedPart() < 0 || pts.size() < 4 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), pts, 1, StrokeEdit::Smooth);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), pts, m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        LocalEdit(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Local::Smooth, &progress);
}

void FreeHandDivide::RefineFromSketch()
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(m_tool);
    ChoosePartUnderSketch(m_tool);
    if (m_tool.CurPickedPart() < 0 || pts.size() < 4 || !m_tool.Document())
        return;
    StrokeEditProgress progress(m_tool, m_tool.CurPickedPart(), pts, 1, StrokeEdit::Refine);
    if (m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), pts, m_tool.SurfaceCurve(), SurfaceStroke::kClosed))
        LocalEdit(m_tool, *m_tool.Document(), m_tool.CurPickedPart(), Local::Refine, &progress);
}

// ------------------------------------------------------------------ the divide dialog

namespace {

// The split of the sketch: its own loop, trimmed.
void SplitFromSketch(DivideTool& tool)
{
    gomb::cvector<CPoint> pts = SketchWindowPoints(tool);
    ChoosePartUnderSketch(tool);
    ToolDocument* doc = tool.Document();
    if (tool.CurPickedPart() < 0 || pts.size() < 4 || !doc)
        return;
    if (tool.BuildSplitLoop(tool.CurPickedPart(), pts, tool.SurfaceCurve()))
        EditAlongCurve(tool, *doc, tool.CurPickedPart(), Edit::Trim);
    tool.ClearStrokes();
}

void CleanUp(DivideTool& tool)
{
    tool.EndSketchEdit();
}

} // namespace

void FreeHandDivide::OnOK()
{
    const SubMode m = m_tool.SketchSubMode();
    if (IsDivideSubMode(m)) {
        m_tool.SetSubMode(m);
        switch (m) {
        case SubMode::Cut: CutFromSketch(); break;
        case SubMode::Trim: TrimFromSketch(); break;
        case SubMode::LocalSmooth: SmoothFromSketch(); break;
        case SubMode::LocalRefine: RefineFromSketch(); break;
        default: SplitFromSketch(m_tool); break;
        }
        m_tool.CurPickedPart() = -1;
    }
    CleanUp(m_tool);
}

void FreeHandDivide::OnCancel()
{
    const SubMode m = m_tool.SketchSubMode();
    if (IsDivideSubMode(m)) {
        m_tool.SetSubMode(m);
        m_tool.CurPickedPart() = -1;
    }
    CleanUp(m_tool);
}
