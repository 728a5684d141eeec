// Bodies of revolution (sub-mode 1) and pipes (sub-mode 2) of the free-hand
// tool. A revolve turns the right half of a closed outline about the vertical
// line through the middle of its extent; a pipe runs a tube along an open
// stroke. Both build at once, or keep the stroke as an editable sketch whose
// dialog builds the part, and both sit on the part under the stroke when the
// stroke lies wholly over it. A build that yields no mesh adds nothing.
#include "app/tools/part_build/free_hand_sweep.h"

#include "app/model/tool_document.h"
#include "app/tools/part_build/revolve_outline.h"
#include "app/tools/part_build/sweep_profile.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/part_build_tool.h"
#include "app/tools/shared/stroke_rules.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "kernel/curves/cpolyline.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/mirror_profile.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/pipe_mesh.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

// The spline mode of an open sketch.
constexpr unsigned long kOpenMode = 1;
// A sketch no longer than this (model units) is dropped.
constexpr float kMinSketchLength = 10.0f;
// The builders need strokes of this many points.
constexpr unsigned kMinStrokePoints = 10;
// The spacing, in pixels, of the points a stroke of fewer is filled in with.
constexpr int kFillStep = 3;

// The normal of the plane through the profile's ends along the viewing
// direction (zero when the ends lie along it).
Pnt3 MirrorNormal(const Pnt3& viewDir, const cvector<Pnt3>& profile)
{
    if (profile.size() == 0)
        return Pnt3(0, 0, 0);
    return viewDir.Cross(profile[0] - profile[int(profile.size()) - 1]).Normalize();
}

} // namespace

// ------------------------------------------------------------------ shared steps

cvector<Pnt3> FreeHandSweep::LiftToModel(const cvector<CPoint>& pts)
{
    cvector<Pnt3> out;
    ModelSpaceScope scope(m_build.View());
    for (int i = 0; i < int(pts.size()); ++i)
        out.push_back(m_build.View().Gl().Cvt2Dto3D(pts[i].x, pts[i].y, Pnt3(0, 0, 0)));
    return out;
}

cvector<CPoint> FreeHandSweep::ProjectToWindow(const cvector<Pnt3>& pts)
{
    cvector<CPoint> out;
    ModelSpaceScope scope(m_build.View());
    for (int i = 0; i < int(pts.size()); ++i) {
        Pnt3 w;
        m_build.View().Gl().Cvt3Dto2D(&w, &pts[i]);
        out.push_back(CPoint(int(w.x), int(w.y)));
    }
    return out;
}

Pnt3 FreeHandSweep::PlacementOnPart(const CPoint& anchor, const Pnt3& anchorModel, const cvector<CPoint>& cover)
{
    const Pnt3 none(0, 0, 0);
    cvector<int> under;
    if (!m_tool.Document() || !m_tool.PickPartAt(under, anchor.x, anchor.y))
        return none;
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[under[0]].mesh3D;
    for (int i = 0; i < int(cover.size()); ++i)
        if (m_tool.PickFrontFaceAt(mesh, cover[i].x, cover[i].y) < 0)
            return none;
    const int face = m_tool.PickFaceAt(mesh, anchor.x, anchor.y);
    if (face < 0)
        return none;
    return m_tool.PointOnFaceAt(mesh, face, anchor.x, anchor.y) - anchorModel;
}

bool FreeHandSweep::AddSweptPart(const gomb::TMeshBase& mesh)
{
    gomb::XSubToy part;
    m_build.SetUpAxisNode(part);
    part.unitLen = m_build.PixelLength();
    part.mesh3D = gomb::TMesh(mesh);
    part.BackUpOriData();
    if (!m_build.AddNewPart(part))
        return false;
    m_build.AfterPartAdded();
    return true;
}

void FreeHandSweep::KeepSweepSketch(const gomb::CSpline& spline, SketchKind kind, bool symmetric, SubMode sketchSubMode)
{
    m_tool.EditedSketch().Reset();
    m_tool.EditedSketch().SetSketch(spline, kind, symmetric);
    m_tool.EditedSketch().RebuildPolyLines();
    if (!m_tool.EditedSketch().IsLongerThan(kMinSketchLength)) {
        m_tool.EditedSketch().Reset();
        return;
    }
    m_tool.KeepSketchIn(sketchSubMode);
}

// ------------------------------------------------------------------ revolve

bool FreeHandSweep::TakeStroke()
{
    if (m_build.Stroke3D().size() >= kMinStrokePoints)
        return true;
    // A quick stroke, or one whose moves the window system merged on a busy
    // machine, spans a whole outline in a few points: it is filled in along
    // what was drawn, as the outline builders take it. Only a few points in a
    // small box are let go, like a click.
    if (!strokerules::IsOutlineValid(m_tool.Stroke2D()))
        return false;
    m_tool.Stroke2D() = strokerules::FilledIn(m_tool.Stroke2D(), kFillStep);
    m_build.Stroke3D() = LiftToModel(m_tool.Stroke2D());
    return m_build.Stroke3D().size() >= kMinStrokePoints;
}

void FreeHandSweep::CommitRevolve()
{
    if (!TakeStroke())
        return;
    // The limit holds before any work, for the sketch as for the part.
    if (!m_build.CanAddPart())
        return;
    if (!m_build.View().Sketch().advanceFun) {
        SweptPartFromStroke(&FreeHandSweep::BuildRevolveMesh);
        return;
    }

    cvector<CPoint> right;
    GetRightPartPointsForRevolve(m_tool.Stroke2D(), right);
    if (right.size() == 0) {
        platform::Message(shape::kMsgBadOutline);
        return;
    }
    if (revolveoutline::CrossesItself(m_tool.Stroke2D())) {
        platform::Message(shape::kMsgBadOutline);
        return;
    }
    const double S = m_build.PixelLength();
    cvector<Pnt3> simplified, profile;
    SimplifyPolyLine(LiftToModel(right), simplified, 10 * S);
    UniformPolyLine(simplified, profile, 80 * S);
    if (profile.size() < 2)
        return;
    cvector<Pnt3> left;
    GetLeftPtsByMirrorRightPts(profile, left, MirrorNormal(m_build.ViewDirection(), profile));

    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    for (int i = 0; i < int(profile.size()); ++i)
        spline.AddCtrlPoint(profile[i]);
    for (int i = int(left.size()) - 1; i >= 0; --i)
        spline.AddCtrlPoint(left[i]);
    KeepSweepSketch(spline, SketchKind::Revolve, true, SubMode::Revolve);
}

bool FreeHandSweep::BuildRevolveMesh(const cvector<CPoint>& outline, gomb::TMeshBase& mesh)
{
    if (outline.size() <= 9)
        return false;
    cvector<CPoint> W;
    GetRightPartPointsForRevolve(outline, W);
    // An outline with nothing right of its middle line (a vertical stroke)
    // has no profile to turn.
    if (W.size() == 0) {
        platform::Message(shape::kMsgBadOutline);
        return false;
    }
    if (revolveoutline::CrossesItself(outline)) {
        platform::Message(shape::kMsgBadOutline);
        return false;
    }
    cvector<Pnt3> R = LiftToModel(W);
    const CPoint& w0 = W[0];
    const CPoint& w1 = W[int(W.size()) - 1];
    const CPoint M((w0.x + w1.x) / 2, (w0.y + w1.y) / 2);
    const Pnt3 m = m_tool.ModelPointAt(M.x, M.y);

    // The body sits on a part only when its whole silhouette, both halves,
    // lies over that part's front.
    if (m_tool.Document() && m_tool.Document()->Model().size() > 0) {
        cvector<Pnt3> left;
        GetLeftPtsByMirrorRightPts(R, left, MirrorNormal(m_build.ViewDirection(), R));
        cvector<CPoint> cover = ProjectToWindow(left);
        for (int i = 0; i < int(W.size()); ++i)
            cover.push_back(W[i]);
        const Pnt3 shift = PlacementOnPart(M, m, cover);
        for (int i = 0; i < int(R.size()); ++i)
            R[i] += shift;
    }

    const double S = m_build.PixelLength();
    const double K = 10 * S;
    cvector<Pnt3> simplified, uniform;
    SimplifyPolyLine(R, simplified, S);
    UniformPolyLine(simplified, uniform, 0.5 * K);
    const cvector<Pnt3> P = sweepprofile::RevolveProfile(uniform, K);
    if (P.size() < 3)
        return false;

    // A profile that crosses itself on screen would give a body that passes
    // through itself: it is refused, with the message of a bad outline.
    const cvector<CPoint> onScreen = ProjectToWindow(P);
    cvector<gomb::Pnt2> flat;
    for (int i = 0; i < int(onScreen.size()); ++i)
        flat.push_back(gomb::Pnt2(onScreen[i].x, onScreen[i].y));
    if (gomb::CPolyLine(flat).IsSelfIntersection()) {
        platform::Message(shape::kMsgBadOutline);
        return false;
    }

    const Pnt3 last = P[int(P.size()) - 1];
    const Pnt3 axis = (P[0] - last).Normalize();
    return CreateRevolveMeshByAxisAndPts(last, axis, P, mesh);
}

// Without the advanced functions the stroke becomes the part at once; the stroke
// itself is cleared with the others at the button-up.
void FreeHandSweep::SweptPartFromStroke(SweptMeshBuilder build)
{
    platform::WaitCursor wait;
    gomb::TMeshBase mesh;
    if ((this->*build)(m_tool.Stroke2D(), mesh))
        AddSweptPart(mesh);
    m_tool.DeformState() = DeformStep::Idle;
    m_tool.FirstStroke2D().clear();
    m_tool.FirstStroke3D().clear();
}

bool FreeHandSweep::SweptPartFromSketch(SweptMeshBuilder build)
{
    bool added = false;
    if (m_build.CanAddPart()) {
        platform::WaitCursor wait;
        cvector<Pnt3> points;
        m_tool.EditedSketch().GetPolyLinePoints(points);
        gomb::TMeshBase mesh;
        added = (this->*build)(ProjectToWindow(points), mesh) && AddSweptPart(mesh);
    }
    m_tool.ForgetBothStrokes();
    return added;
}

bool FreeHandSweep::RevolveSketch()
{
    return SweptPartFromSketch(&FreeHandSweep::BuildRevolveMesh);
}

// ------------------------------------------------------------------ pipe

void FreeHandSweep::CommitPipe()
{
    if (!TakeStroke())
        return;
    if (!m_build.CanAddPart())
        return;
    if (!m_build.View().Sketch().advanceFun) {
        SweptPartFromStroke(&FreeHandSweep::BuildPipeMesh);
        return;
    }

    const double S = m_build.PixelLength();
    cvector<Pnt3> simplified, pts;
    SimplifyPolyLine(m_build.Stroke3D(), simplified, 10 * S);
    UniformPolyLine(simplified, pts, 80 * S);
    gomb::CSpline spline;
    spline.ChangeMode(kOpenMode);
    for (int i = 0; i < int(pts.size()); ++i)
        spline.AddCtrlPoint(pts[i]);
    KeepSweepSketch(spline, SketchKind::Pipe, false, SubMode::Pipe);
}

bool FreeHandSweep::BuildPipeMesh(const cvector<CPoint>& stroke, gomb::TMeshBase& mesh)
{
    if (stroke.size() <= 9)
        return false;
    cvector<Pnt3> R = LiftToModel(stroke);
    const CPoint M = stroke[int(stroke.size()) / 2];
    const Pnt3 m = m_tool.ModelPointAt(M.x, M.y);
    if (m_tool.Document() && m_tool.Document()->Model().size() > 0) {
        const Pnt3 shift = PlacementOnPart(M, m, stroke);
        for (int i = 0; i < int(R.size()); ++i)
            R[i] += shift;
    }

    const double S = m_build.PixelLength();
    const double K = 10 * S;
    cvector<Pnt3> simplified;
    SimplifyPolyLine(R, simplified, S);
    const cvector<Pnt3> line = sweepprofile::PipeCentreLine(sweepprofile::HalveLongSegments(simplified, K), K, S);
    if (CreatePipelineMeshByCurvePts(line, m_build.ViewDirection(), mesh))
        return true;
    // A line of a few pixels is let go like a click; a longer one was refused
    // (a tube that passes through itself, a line that turns straight back).
    if (line.size() >= 3)
        platform::Message(shape::kMsgFailed);
    return false;
}

bool FreeHandSweep::PipeSketch()
{
    return SweptPartFromSketch(&FreeHandSweep::BuildPipeMesh);
}
