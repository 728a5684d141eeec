// The free-hand tool's stretching: a base loop laid on a part (a closed stroke,
// or a thin loop around a line), a path stroke stood up on the part, and the
// kernel's sweep that pulls the new piece out of the surface.
#include "app/tools/deform/free_hand_stretch.h"

#include <cmath>
#include <optional>

#include "app/model/paint_resample.h"
#include "app/model/part_paint_copy.h"
#include "app/model/tool_document.h"
#include "app/tools/deform/axis_deform.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "foundation/point_ops.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "viewlib/select_send.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// The progress of a stretch of a dense part (seconds at 300,000 faces), in
// hundredths, by the share of the time each step took there: the path stood
// up on the part, the sweep welded into it, then its paint and undo step.
namespace stretchshare {
constexpr double kPath = 5, kSweep = 92, kAfter = 3;
constexpr double kWhole = 100;
} // namespace stretchshare

// The piece swept along the laid path (the line stretch's profiled sweep, else
// the loop stretch's plain one) and welded into the part, which keeps the path
// (sweepPts); the part's paint as it was before, or nothing when no sound piece
// could be swept and the part stays as it was.
std::optional<partpaint::PaintBefore> SweepPiece(StretchTool& tool, gomb::XSubToy& toy, bool profiled,
    gomb::TMeshBase& swept)
{
    toy.sweepPts = tool.StretchData();
    partpaint::PaintBefore paint = partpaint::PaintOf(toy.mesh3D);
    const platform::ProgressShare share(stretchshare::kSweep);
    const bool made = profiled ? toy.Extrusion_2(swept, toy.surfSpline, tool.StretchData(), tool.Stroke2D())
                               : toy.Extrusion(swept, toy.surfSpline, tool.StretchData(), tool.Stroke2D());
    if (!made)
        return std::nullopt;
    return paint;
}

} // namespace

void FreeHandStretch::AfterStretch(int part, SubMode mode, const partpaint::PaintBefore& paint)
{
    const platform::ProgressShare share(stretchshare::kAfter);
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    toy.mesh3D.AverageELenValid = false;
    // The sweep gave the part new faces: the faces it kept show their paint
    // still, the new piece the part's colour. The faces welded in around the
    // piece's base lie where the old surface was and show its paint: a ring
    // of faces the loop crossed came out in the part's colour.
    partpaint::TransferPaintToNewMesh(*m_tool.Document(), toy.mesh3D, paint, toy.color);
    partpaint::LayOldPaintOnMadeFacesOverIt(*m_tool.Document(), toy.mesh3D, paint);
    gomb::cvector<bool> flags(unsigned(m_tool.Document()->Model().size()), false);
    flags[part] = true;
    const SubMode keep = m_tool.GetSubMode();
    m_tool.SetSubMode(mode);
    m_tool.RecordGeometryStep(flags);
    m_tool.SetSubMode(keep);
}

void FreeHandStretch::CommitLoopStretch(int, int)
{
    // A stroke over no part (or after Alt navigation) has nothing to stretch.
    if (m_tool.StrokeParts().size() == 0 || !m_tool.DeformMesh(m_tool.StrokeParts()[0]))
        return;
    const int part = m_tool.StrokeParts()[0];
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    // A loop whose part went (deleted with the loop waiting) waits for nothing:
    // this stroke may lay a new one.
    if (m_tool.DeformState() == DeformStep::StretchLoopReady && WaitingPart() < 0)
        m_tool.DeformState() = DeformStep::Idle;
    if (m_tool.DeformState() == DeformStep::Idle) {
        if (!axisdeform::IsClosedStroke(m_tool.Stroke2D()))
            return;
        // A pick and a surface line for each point of the stroke.
        const platform::ProgressRun progress(2.0 * m_tool.Stroke2D().size());
        if (BuildStretchLoop(m_tool.SurfaceCurve(), m_tool.Stroke2D(), part)) {
            m_tool.DeformState() = DeformStep::StretchLoopReady;
            toy.surfSpline = m_tool.SurfaceCurve();
            m_tool.StretchState() = part;
            m_tool.StretchPartId() = toy.id;
        } else {
            toy.surfSpline.Clear();
        }
        return;
    }
    if (m_tool.DeformState() != DeformStep::StretchLoopReady || part != WaitingPart())
        return;
    std::optional<platform::ProgressRun> progress(std::in_place, stretchshare::kWhole);
    bool laid = false;
    {
        const platform::ProgressShare share(stretchshare::kPath);
        laid = BuildLoopStretchPath(toy.surfSpline, part, m_tool.Stroke2D(), m_tool.StretchData());
    }
    if (!laid) {
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        return;
    }
    gomb::TMeshBase swept;
    if (const std::optional<partpaint::PaintBefore> paint = SweepPiece(m_tool, toy, false, swept)) {
        m_tool.DeformState() = DeformStep::Idle;
        toy.surfSpline.Clear();
        AfterStretch(part, SubMode::LoopStretch, *paint);
    } else {
        // Loop and path were laid, but no sound piece could be swept along
        // them (a low arch, say): the part stays as it was, and says so.
        progress.reset();
        platform::Message(shape::kMsgFailed);
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.sweepPts.clear();
    }
}

void FreeHandStretch::DropStretchLoop()
{
    // The part carries the loop only for the path stroke that should follow;
    // once the gesture is left no path can use it, and it would stay drawn on
    // the part (and be saved with it).
    const int part = WaitingPart();
    if (m_tool.GetSubMode() == SubMode::LoopStretch && m_tool.DeformState() == DeformStep::StretchLoopReady && part >= 0)
        m_tool.Document()->Model().subToys[part].surfSpline.Clear();
    m_tool.StretchState() = -1;
}

int FreeHandStretch::WaitingPart()
{
    if (!m_tool.Document())
        return -1;
    const gomb::XToyModel& model = m_tool.Document()->Model();
    const int part = m_tool.StretchState();
    if (part >= 0 && part < model.size() && model.subToys[part].id == m_tool.StretchPartId())
        return part;
    // Deleting an earlier part moved it down the model: its id finds it.
    return m_tool.StretchPartId() >= 0 ? model.GetToyIdxBasedonToyID(m_tool.StretchPartId()) : -1;
}

void FreeHandStretch::CommitLineStretch(int, int)
{
    if (m_tool.StrokeParts().size() == 0 || !m_tool.DeformMesh(m_tool.StrokeParts()[0]))
        return;
    const int part = m_tool.StrokeParts()[0];
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    std::optional<platform::ProgressRun> progress(std::in_place, stretchshare::kWhole);
    bool looped = false, laid = false;
    {
        const platform::ProgressShare share(stretchshare::kPath);
        looped = BuildLineStretchLoop(m_tool.Stroke2D(), part, m_tool.SurfaceCurve());
        if (looped)
            toy.surfSpline = m_tool.SurfaceCurve();
        else
            toy.surfSpline.Clear();
        laid = BuildLineStretchPath(toy.surfSpline, part, m_tool.Stroke2D(), m_tool.StretchData());
    }
    if (!laid) {
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.surfSpline.Clear();
        return;
    }
    gomb::TMeshBase swept;
    if (const std::optional<partpaint::PaintBefore> paint = SweepPiece(m_tool, toy, true, swept)) {
        toy.extraMeshes.push_back(gomb::TMesh(swept));
        AfterStretch(part, SubMode::LineStretch, *paint);
    } else {
        // A stroke too short for a loop is refused quietly; a loop and path
        // along which no sound piece could be swept say so.
        progress.reset();
        if (looped)
            platform::Message(shape::kMsgFailed);
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.surfSpline.Clear();
        toy.sweepPts.clear();
    }
}

bool FreeHandStretch::BuildStretchLoop(gomb::C3DSpline& out, cvector<CPoint>& stroke, int part)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(part);
    if (!mesh)
        return false;
    // A pointer held still for a moment repeats its window point; two equal
    // points would ask for a surface line of no length, which cannot be laid,
    // and the whole loop would be lost.
    cvector<CPoint> distinct;
    for (int i = 0; i < int(stroke.size()); ++i)
        if (distinct.size() == 0 || stroke[i] != distinct[int(distinct.size()) - 1])
            distinct.push_back(stroke[i]);
    stroke = distinct;
    if (stroke.size() <= 2)
        return false;
    out.Clear();
    cvector<Pnt2> loop;
    for (int i = 0; i < int(stroke.size()); ++i)
        loop.push_back(Pnt2(stroke[i].x, stroke[i].y));
    if (!IsLoopPtsAnticlockwise(loop)) {
        cvector<CPoint> reversed;
        for (int i = int(stroke.size()) - 1; i >= 0; --i)
            reversed.push_back(stroke[i]);
        stroke = reversed;
    }
    const CPoint first = stroke[0], last = stroke[int(stroke.size()) - 1];
    if (std::hypot(double(last.x - first.x), double(last.y - first.y)) > 0.01)
        stroke.push_back(first);
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (int i = 0; i < int(stroke.size()); ++i) {
        const int f = m_tool.PickFaceAt(*mesh, stroke[i].x, stroke[i].y);
        if (f < 0)
            return false;
        pts.push_back(m_tool.PointOnFaceAt(*mesh, f, stroke[i].x, stroke[i].y));
        faces.push_back(f);
        platform::ProgressUnits();
    }
    const int n = int(pts.size());
    for (int i = 0; i + 1 < n; ++i) {
        out.spline.AddCtrlPoint(pts[i]);
        out.ctrlFaces.push_back(faces[i]);
    }
    out.spline.ChangeMode(4);
    for (int i = 0; i + 1 < n; ++i) {
        Pnt3 p = pts[i], q = pts[i + 1];
        const int f = faces[i], g = faces[i + 1];
        const Pnt3 N = mesh->GetIntersectPlaneNorm(p, f, q, g);
        const Pnt3 D = (mesh->GetF(f).Norm() + mesh->GetF(g).Norm()).Normalize();
        gomb::C3DLine line;
        int endFace = g;
        Pnt3 endPt = q;
        if (!line.CreateInModel(D, mesh, f, p, endFace, endPt, q, N, 0, -1)) {
            out.Clear();
            return false;
        }
        out.lines.push_back(line);
        platform::ProgressUnits();
    }
    return true;
}

bool FreeHandStretch::BuildLineStretchLoop(const cvector<CPoint>& stroke, int part, gomb::C3DSpline& out)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(part);
    if (!mesh || stroke.size() == 0)
        return false;
    const CPoint first = stroke[0], last = stroke[int(stroke.size()) - 1];
    Pnt3 A, B;
    const int fA = m_tool.PickPointAt(*mesh, A, first.x, first.y);
    const int fB = m_tool.PickPointAt(*mesh, B, last.x, last.y);
    if (fA < 0 || fB < 0)
        return false;
    mesh->AverageLenCalculation();
    const float w = float(0.125 * mesh->GetAverageELen());
    const Pnt3 V = m_tool.ViewDirection();
    gomb::C3DSpline guide;
    guide.spline.AddCtrlPoint(A);
    guide.spline.AddCtrlPoint(B);
    guide.ctrlFaces.push_back(fA);
    guide.ctrlFaces.push_back(fB);
    guide.spline.ChangeMode(1);
    {
        ModelSpaceScope scope(m_tool.View());
        if (!guide.Draw(*mesh, V, false, true, 0))
            return false;
    }
    const double C = guide.GetLength();
    if (4 * w > C)
        return false;
    const float f59 = 5.0f / 9.0f, f89 = 8.0f / 9.0f;
    const double W = w;
    const double positions[9] = {W / 3, 2 * W / 3, W, W + (C - 2 * W) / 4, W + (C - 2 * W) / 2,
        W + 3 * (C - 2 * W) / 4, C - W, C - 2 * W / 3, C - W / 3};
    const double halves[9] = {std::sqrt(double(f59)) * W, std::sqrt(double(f89)) * W, W, W, W, W, W,
        std::sqrt(double(f89)) * W, std::sqrt(double(f59)) * W};
    const Pnt3 D = (B - A).Normalize();
    cvector<Pnt3> left, right;
    cvector<int> leftFaces, rightFaces;
    for (int k = 0; k < 9; ++k) {
        Pnt3 p;
        int fid = -1;
        if (!guide.GetPointAndFidByLength(positions[k], p, fid) || fid < 0)
            return false;
        const Pnt3 m = mesh->GetF(fid).Norm();
        // The axis matrix turns a point clockwise seen from the tip of m, so the
        // "left" walk goes to the right of A -> B: the loop A, left points, B,
        // right points then runs anticlockwise seen from outside, and its inside
        // is the thin strip, not the rest of the part.
        gomb::MatX4 quarter;
        GetRotMatrixByAxis(1.5707963267948966, m, quarter);
        const Pnt3 Dq = D * quarter;
        const Pnt3 normal = m.Cross(Dq);
        for (int side = 0; side < 2; ++side) {
            cvector<Pnt3> pts;
            cvector<int> edges, faces;
            const Pnt3 dir = side == 0 ? Dq : Dq * -1.0;
            if (!mesh->InterPlaneWithLen(p, fid, normal, dir, halves[k], pts, edges, faces, false)
                || pts.size() == 0 || faces.size() == 0)
                return false;
            (side == 0 ? left : right).push_back(pts[int(pts.size()) - 1]);
            (side == 0 ? leftFaces : rightFaces).push_back(faces[int(faces.size()) - 1]);
        }
    }
    out.Clear();
    out.spline.AddCtrlPoint(A);
    out.ctrlFaces.push_back(fA);
    for (int k = 0; k < 9; ++k) {
        out.spline.AddCtrlPoint(left[k]);
        out.ctrlFaces.push_back(leftFaces[k]);
    }
    out.spline.AddCtrlPoint(B);
    out.ctrlFaces.push_back(fB);
    for (int k = 8; k >= 0; --k) {
        out.spline.AddCtrlPoint(right[k]);
        out.ctrlFaces.push_back(rightFaces[k]);
    }
    out.spline.ChangeMode(4);
    ModelSpaceScope scope(m_tool.View());
    if (!out.Draw(*mesh, V, true, true, 0)) {
        out.Clear();
        return false;
    }
    return true;
}
