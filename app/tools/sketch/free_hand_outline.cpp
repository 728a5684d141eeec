// The outline commit of the free-hand tool: a closed stroke becomes a new
// inflated part at once, or an editable sketch whose dialog builds the part.
#include "app/tools/sketch/free_hand_outline.h"

#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/part_build_tool.h"
#include "app/tools/shared/stroke_rules.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/mirror_profile.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

bool FreeHandOutline::IsOutlineValid(const gomb::cvector<CPoint>& points)
{
    return strokerules::IsOutlineValid(points);
}

// The part limit and the lengths are tested first, so a refusal there leaves the stroke open.
// After that the stroke is closed even when the validity test then fails, because the test is made
// on the closed stroke.
bool FreeHandOutline::CloseOutlineStroke()
{
    if (!m_build.CanAddPart())
        return false;
    if (m_tool.Stroke2D().size() < 2 || m_build.Stroke3D().size() < 2)
        return false;
    m_tool.CloseStroke();
    return IsOutlineValid(m_tool.Stroke2D());
}

void FreeHandOutline::CommitOutline()
{
    if (!CloseOutlineStroke())
        return;
    if (m_build.View().Sketch().advanceFun)
        MakeOutlineSketch();
    else
        BuildOutlinePart();
}

void FreeHandOutline::BuildOutlinePart()
{
    platform::WaitCursor wait;
    gomb::XSubToy part;
    m_build.SetUpAxisNode(part);
    part.unitLen = m_build.PixelLength();
    const Pnt3 displacement = m_build.SurfaceDisplacement(m_build.Stroke3D(), false);
    // The kernel replaces the list it is given; the stroke stays as drawn.
    gomb::cvector<Pnt3> outline = m_build.Stroke3D();
    // On failure the local part is dropped and nothing is added; AfterPartAdded runs only once
    // AddNewPart has accepted the part.
    if (!part.Create3dSubToyBy2DInput(outline, m_build.ViewDirection(), displacement, m_build.ThickRatio(), false))
        return;
    if (m_build.AddNewPart(part))
        m_build.AfterPartAdded();
}

// The outline comes from the sampled curve, not from the control points, so RebuildPolyLines must
// have run since the last change to them.
bool FreeHandOutline::BuildPartFromSketch()
{
    // The dialog's OK adds a part like every other path: the limit holds here too.
    if (!m_build.CanAddPart())
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    m_build.SetUpAxisNode(part);
    gomb::cvector<Pnt3> points;
    m_tool.EditedSketch().GetPolyLinePoints(points);
    const Pnt3 displacement = m_build.SurfaceDisplacement(points, true);
    part.unitLen = m_build.PixelLength();
    if (!part.Create3dSubToyBy2DInput(points, m_build.ViewDirection(), displacement, m_build.ThickRatio(), true))
        return false;
    if (!m_build.AddNewPart(part))
        return false;
    m_build.AfterPartAdded();
    return true;
}

void FreeHandOutline::MakeOutlineSketch(SubMode sketchSubMode, SketchKind kind)
{
    const double u = m_build.PixelLength();
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    bool symmetric = false;

    // The symmetric path keeps only the right half of the stroke and mirrors it; if that half
    // gives no axis, the plain path below takes the whole stroke.
    if (m_build.View().Sketch().symmetric) {
        gomb::cvector<CPoint> right;
        GetRightPartPointsForRevolve(m_tool.Stroke2D(), right);
        gomb::cvector<Pnt3> rightModel;
        {
            ModelSpaceScope scope(m_build.View());
            for (int i = 0; i < int(right.size()); ++i)
                rightModel.push_back(m_build.View().Gl().Cvt2Dto3D(right[i].x, right[i].y, Pnt3(0, 0, 0)));
        }
        gomb::cvector<Pnt3> simplified, r;
        if (rightModel.size() > 0) {
            // Distances are given in pixels and turned into model units by u: with u = 0.5 the
            // tolerance is 5 and the point spacing 40.
            SimplifyPolyLine(rightModel, simplified, 10 * u);
            UniformPolyLine(simplified, r, 80 * u);
        }
        // A stroke too short to have a right half has no mirror axis: it is kept
        // as a plain sketch.
        if (r.size() >= 2) {
            // The axis runs through the first and last points of the right half. n is
            // perpendicular to it and to the view direction, so it points across the axis; when
            // the ends give no usable direction the test below fails and the sketch stays plain.
            const Pnt3 n = m_build.ViewDirection().Cross(r[int(r.size()) - 1] - r[0]).Normalize();
            if (n.Magnitude() > 0) {
                gomb::cvector<Pnt3> left;
                GetLeftPtsByMirrorRightPts(r, left, n);
                for (int i = 0; i < int(r.size()); ++i)
                    spline.AddCtrlPoint(r[i]);
                // The left half is added backwards, so the loop goes along the right side and
                // returns along the left. Pairing point i with its mirror n - i depends on this
                // order.
                for (int i = int(left.size()) - 1; i >= 0; --i)
                    spline.AddCtrlPoint(left[i]);
                symmetric = true;
            }
        }
    }
    if (!symmetric) {
        double t = 10 * u;
        ReComputeTol(m_tool.Stroke2D(), t);
        gomb::cvector<Pnt3> simplified, pts;
        SimplifyPolyLine(m_build.Stroke3D(), simplified, t);
        UniformPolyLine(simplified, pts, 80 * u);
        // A closed spline joins its last point to the first by itself, so a repeated end point
        // would add a segment of no length.
        if (pts.size() > 1 && (pts[int(pts.size()) - 1] - pts[0]).Magnitude() < 0.001)
            RemoveLastPoint(pts);
        for (int i = 0; i < int(pts.size()); ++i)
            spline.AddCtrlPoint(pts[i]);
    }

    // Reset drops the old selection and curve, which SetSketch does not touch. The curve is
    // sampled before EditSketchFrom, which shows the sketch and records it as an undo step.
    m_tool.EditedSketch().Reset();
    m_tool.EditedSketch().SetSketch(spline, kind, symmetric);
    m_tool.EditedSketch().RebuildPolyLines();
    m_tool.EditedSketch().m_bSymmetric = symmetric;

    m_tool.EditSketchFrom(sketchSubMode);
}
