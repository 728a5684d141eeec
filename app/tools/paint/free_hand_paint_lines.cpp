// Lines on the surface: a curve stroke (sub-mode 23) or a placed ellipse or
// heart outline (26, 27) painted as a band as wide as the brush, at once or
// after the sketch was edited; and the pencil lines (31) that follow the cursor
// over a part and stay with its mesh without changing a texel.
#include "app/tools/paint/free_hand_paint.h"

#include <GL/gl.h>

#include "app/model/tool_document.h"
#include "app/tools/paint/face_bary.h"
#include "app/tools/shared/surface_stroke.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using facebary::Bary;
using facebary::ClampBary;
using gomb::Pnt3;

namespace {

// The sketch kinds of a painted curve and of a painted outline.
// Pencil points closer than this to the last one add nothing.
constexpr double kPencilStep = 0.01;
// Pencil lines are drawn this far off the surface along the face normal.
constexpr double kPencilLift = 0.25;

void AppendStrokePoint(gomb::FreehandLine& line, const gomb::TMeshBase& mesh, const Pnt3& p, int face, int edge)
{
    line.SurfacePts.push_back(p);
    line.FaceIdx.push_back(face);
    line.EdgeIdx.push_back(edge);
    line.BaryCoords.push_back(Bary(mesh, p, face));
}

// A point of a pencil line with its place in the mesh's flat layout.
void AppendPencilPoint(gomb::FreehandLine& line, const gomb::TMeshBase& mesh, const Pnt3& p, int face, int edge,
    const Pnt3& bary)
{
    const gomb::TFace& f = mesh.GetF(face);
    const Pnt3 flat = mesh.GetV(f.p(0)).Pos2d() * bary.x + mesh.GetV(f.p(1)).Pos2d() * bary.y
        + mesh.GetV(f.p(2)).Pos2d() * bary.z;
    line.FlatPts.push_back(flat);
    line.SurfacePts.push_back(p);
    line.FaceIdx.push_back(face);
    line.EdgeIdx.push_back(edge);
    line.BaryCoords.push_back(bary);
}

} // namespace

// ------------------------------------------------------------------ curve and shape paint

bool FreeHandPaint::LayPaintStroke(gomb::cvector<CPoint>& stroke)
{
    // Followed along the stroke on the part, or the loop around it where a
    // point of the stroke misses the part.
    return m_tool.StrokeToSurfaceCurve(m_tool.CurPickedPart(), stroke, m_tool.SurfaceCurve(), SurfaceStroke::kFollow);
}

void FreeHandPaint::CommitLinePaint()
{
    if (!m_tool.Document() || m_tool.Stroke3D().size() < 3)
        return;
    if (m_tool.View().Sketch().advanceFun) {
        const double p = m_tool.PixelLength();
        gomb::cvector<Pnt3> simple, even;
        SimplifyPolyLine(m_tool.Stroke3D(), simple, 10 * p);
        UniformPolyLine(simple, even, 80 * p);
        gomb::CSpline spline;
        spline.ChangeMode(1);
        if (even.size() >= 2 && (even[0] - even[int(even.size()) - 1]).GetLength() < 0.001) {
            even.pop_back();
            spline.ChangeMode(4);
        }
        if (even.size() < 2)
            return;
        spline.SetCtrlPointArr(even);
        m_tool.EditedSketch().Reset();
        m_tool.EditedSketch().SetSketch(spline, SketchKind::CurvePaint, false);
        m_tool.EditedSketch().RebuildPolyLines();
        m_tool.KeepSketchIn(SubMode::CurvePaint);
        return;
    }
    if (!LayPaintStroke(m_tool.Stroke2D()))
        return;
    PaintLaidStroke(false);
    m_tool.CurPickedPart() = -1;
    m_tool.Painted() = false;
}

void FreeHandPaint::CommitShapePaint()
{
    gomb::CSpline spline;
    spline.ChangeMode(4);
    const int last = int(m_tool.PreviewCurve().size()) - 1;
    for (int i = 0; i < last; i += 8)
        spline.AddCtrlPoint(m_tool.PreviewCurve()[i]);
    m_tool.EditedSketch().Reset();
    m_tool.EditedSketch().SetSketch(spline, SketchKind::ShapePaint, false);
    m_tool.EditedSketch().RebuildPolyLines();
    if (m_tool.View().Sketch().advanceFun) {
        m_tool.KeepSketchIn(m_tool.GetSubMode());
    } else {
        LinePaintFromSketch();
        m_tool.CurPickedPart() = -1;
    }
    m_tool.CurvePreview() = false;
    m_tool.Pressed() = false;
}

void FreeHandPaint::LinePaintFromSketch()
{
    if (!m_tool.Document())
        return;
    gomb::cvector<Pnt3> points;
    m_tool.EditedSketch().GetPolyLinePoints(points);
    gomb::cvector<CPoint> window;
    for (int i = 0; i < int(points.size()); ++i) {
        const Pnt3 w = m_tool.WindowPointOf(points[i]);
        window.push_back(CPoint(int(w.x), int(w.y)));
    }
    if (m_tool.CurPickedPart() < 0) {
        // The last control point over a part decides.
        const gomb::cvector<Pnt3>& ctrl = m_tool.EditedSketch().m_spline.GetCtrlPointArr();
        for (int i = 0; i < int(ctrl.size()); ++i) {
            const Pnt3 w = m_tool.WindowPointOf(ctrl[i]);
            gomb::cvector<int> picks;
            if (m_tool.PickPartAt(picks, int(w.x), int(w.y)))
                m_tool.CurPickedPart() = picks[0];
        }
    }
    if (m_tool.CurPickedPart() == -1 || window.size() < 4)
        return;
    if (!LayPaintStroke(window))
        return;
    PaintLaidStroke(true);
}

void FreeHandPaint::PaintLaidStroke(bool asGeometry)
{
    StrokeFromSurfaceSpline(m_tool.SurfaceCurve());
    if (gomb::XSubToy* part = PaintedPart())
        part->mesh3D.AverageLenCalculation();
    ApplyBrushStroke();
    gomb::cvector<bool> flags(unsigned(m_tool.Document()->Model().size()), false);
    if (m_tool.CurPickedPart() >= 0 && m_tool.CurPickedPart() < int(flags.size()))
        flags[m_tool.CurPickedPart()] = true;
    if (asGeometry)
        m_tool.RecordGeometryStep(flags);
    else
        m_tool.RecordPaintStepAndShow(flags);
}

void FreeHandPaint::FinishLinePaintSketch(bool paint)
{
    if (IsLinePaintSubMode(m_tool.SketchSubMode())) {
        m_tool.SetSubMode(m_tool.SketchSubMode());
        if (paint)
            LinePaintFromSketch();
        m_tool.CurPickedPart() = -1;
    }
    m_tool.EndSketchEdit();
}

bool FreeHandPaint::StrokeFromSurfaceSpline(const gomb::C3DSpline& curve)
{
    gomb::XSubToy* part = PaintedPart();
    if (!part)
        return true;
    gomb::TMesh& mesh = part->mesh3D;
    gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
    line.Clear();
    const int faces = mesh.GetFNum();
    auto valid = [faces](int f) { return f >= 0 && f < faces; };
    const int n = int(curve.lines.size());
    for (int i = 0; i < n; ++i) {
        const gomb::C3DLine& l = curve.lines[i];
        if (valid(l.Getcf(0)))
            AppendStrokePoint(line, mesh, l.Getcpt(0), l.Getcf(0), -1);
        const int crossings = l.GetiptCount();
        for (int j = 0; j < crossings; ++j) {
            // Crossing j leads into the face after it: the next face between the
            // ends, or the end face after the last crossing.
            const int into = j < l.GetifsCount() ? l.Getifs(j) : l.Getcf(1);
            if (valid(into))
                AppendStrokePoint(line, mesh, l.Getipt(j), into, l.Getedges(j));
        }
        if (i == n - 1 && valid(l.Getcf(1)))
            AppendStrokePoint(line, mesh, l.Getcpt(1), l.Getcf(1), -1);
    }
    return true;
}

// ------------------------------------------------------------------ pencil lines

void FreeHandPaint::FreeLineButtonDown(int x, int y)
{
    if (!m_tool.Document())
        return;
    gomb::cvector<int> picks;
    if (!m_tool.PickPartAt(picks, x, y))
        return;
    m_tool.PickedParts() = picks;
    const int part = picks[0];
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[part].mesh3D;
    const int face = m_tool.PickFrontFaceInBoxAt(mesh, x, y);
    if (face < 0)
        return;
    Pnt3 p;
    m_tool.SurfacePointAt(p, face, mesh, x, y);
    gomb::FreehandLine line;
    AppendPencilPoint(line, mesh, p, face, -1, Bary(mesh, p, face));
    mesh.GetPencilLine()->push_back(line);
    mesh.GetCurrPencilLine() = int(mesh.GetPencilLine()->size()) - 1;
    m_tool.PreviousModelPoint() = p;
    m_tool.PreviousPoint() = CPoint(x, y);
    m_tool.FreeLineActive() = true;
    m_tool.FreeLinePart() = part;
}

void FreeHandPaint::FreeLineButtonUp()
{
    if (m_tool.Document() && m_tool.FreeLineActive())
        m_tool.Document()->KeepPencilLines(m_tool.FreeLinePart());
    m_tool.FreeLineActive() = false;
}

void FreeHandPaint::FreeLineMouseMove(int x, int y)
{
    if (!m_tool.Document() || !m_tool.FreeLineActive() || !platform::keystate::IsDown(platform::keystate::kLButton))
        return;
    gomb::cvector<int> picks;
    if (!m_tool.PickPartAt(picks, x, y))
        return;
    m_tool.PickedParts() = picks;
    const int part = picks[0];
    if (part != m_tool.FreeLinePart()) {
        // A line never jumps from one part to another: on a new part a new line
        // starts, so an older line of that part is not extended to here.
        m_tool.Document()->KeepPencilLines(m_tool.FreeLinePart());
        FreeLineButtonDown(x, y);
        m_tool.View().Render();
        return;
    }
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[part].mesh3D;
    const int face = m_tool.PickFrontFaceInBoxAt(mesh, x, y);
    gomb::cvector<gomb::FreehandLine>& lines = *mesh.GetPencilLine();
    if (face >= 0 && lines.size() > 0) {
        gomb::FreehandLine& line = lines[int(lines.size()) - 1];
        Pnt3 p;
        m_tool.SurfacePointAt(p, face, mesh, x, y);
        if (facebary::AddPathCrossings(mesh, line, p, face, [&](const Pnt3& q, int f, int edge, const Pnt3& bary) {
                AppendPencilPoint(line, mesh, q, f, edge, bary);
            })) {
            m_tool.PreviousModelPoint() = line.SurfacePts[int(line.SurfacePts.size()) - 1];
            m_tool.PreviousPoint() = CPoint(x, y);
        }
        if ((p - m_tool.PreviousModelPoint()).GetLength() > kPencilStep) {
            AppendPencilPoint(line, mesh, p, face, -1, ClampBary(Bary(mesh, p, face)));
            m_tool.PreviousModelPoint() = p;
            m_tool.PreviousPoint() = CPoint(x, y);
        }
    }
    m_tool.View().Render();
}

void FreeHandPaint::DrawFreeLines()
{
    if (!m_tool.Document())
        return;
    const gomb::XToyModel& model = m_tool.Document()->Model();
    // Draw restores the colour and the width afterwards.
    glColor3d(0, 0, 0);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < model.size(); ++i) {
        const gomb::TMesh& mesh = model.subToys[i].mesh3D;
        const gomb::cvector<gomb::FreehandLine>& lines = *mesh.GetPencilLine();
        for (int l = 0; l < int(lines.size()); ++l) {
            const gomb::FreehandLine& line = lines[l];
            const int n = int(line.SurfacePts.size());
            if (n < 2 || int(line.FaceIdx.size()) < n)
                continue;
            auto lifted = [&](int k) {
                const int f = line.FaceIdx[k];
                const Pnt3 normal = f >= 0 && f < mesh.GetFNum() ? mesh.GetF(f).Norm() : Pnt3();
                return line.SurfacePts[k] + normal * kPencilLift;
            };
            for (int k = 0; k + 1 < n; ++k) {
                const Pnt3 a = lifted(k), b = lifted(k + 1);
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
            }
        }
    }
    glEnd();
}
