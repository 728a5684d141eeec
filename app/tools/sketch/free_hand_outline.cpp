// The outline commit of the free-hand tool: a closed stroke becomes a new
// inflated part at once, or an editable sketch whose dialog builds the part.
#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/stroke_rules.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/shape/mirror_profile.h"
#include "kernel/shape/sketch_polyline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

bool FFreeHandDrawToy::IsOutlineValid(const gomb::cvector<CPoint>& points)
{
    return strokerules::IsOutlineValid(points);
}

void FFreeHandDrawToy::CloseStroke()
{
    const CPoint first2 = m_stroke2D[0];
    const Pnt3 first3 = m_stroke3D[0];
    m_stroke2D.push_back(first2);
    m_stroke3D.push_back(first3);
}

bool FFreeHandDrawToy::CloseOutlineStroke()
{
    if (!CanAddPart())
        return false;
    if (m_stroke2D.size() < 2 || m_stroke3D.size() < 2)
        return false;
    CloseStroke();
    return IsOutlineValid(m_stroke2D);
}

void FFreeHandDrawToy::CommitOutline()
{
    if (!CloseOutlineStroke())
        return;
    if (m_pView->m_advanceFun)
        MakeOutlineSketch();
    else
        BuildOutlinePart();
}

void FFreeHandDrawToy::BuildOutlinePart()
{
    platform::WaitCursor wait;
    gomb::XSubToy part;
    SetUpAxisNode(part);
    part.unitLen = GetPixelLength();
    const Pnt3 displacement = SurfaceDisplacement(m_stroke3D, false);
    // The kernel replaces the list it is given; the stroke stays as drawn.
    gomb::cvector<Pnt3> outline = m_stroke3D;
    if (!part.Create3dSubToyBy2DInput(outline, ViewDir(), displacement, m_dThickRatio, false))
        return;
    if (AddNewPart(part))
        AfterPartAdded();
}

bool FFreeHandDrawToy::BuildPartFromSketch()
{
    // The dialog's OK adds a part like every other path: the limit holds here too.
    if (!CanAddPart())
        return false;
    platform::WaitCursor wait;
    gomb::XSubToy part;
    SetUpAxisNode(part);
    gomb::cvector<Pnt3> points;
    m_sketch.GetPolyLinePoints(points);
    const Pnt3 displacement = SurfaceDisplacement(points, true);
    part.unitLen = GetPixelLength();
    if (!part.Create3dSubToyBy2DInput(points, ViewDir(), displacement, m_dThickRatio, true))
        return false;
    if (!AddNewPart(part))
        return false;
    AfterPartAdded();
    return true;
}

void FFreeHandDrawToy::MakeOutlineSketch(int sketchSubMode, int kind)
{
    const double u = GetPixelLength();
    gomb::CSpline spline;
    spline.ChangeMode(CSketchCurve::kClosedMode);
    bool symmetric = false;

    if (m_pView->m_symmetricSketch) {
        gomb::cvector<CPoint> right;
        GetRightPartPointsForRevolve(m_stroke2D, right);
        gomb::cvector<Pnt3> rightModel;
        {
            ModelSpaceScope scope(*m_pView);
            for (int i = 0; i < int(right.size()); ++i)
                rightModel.push_back(m_pView->m_gl.Cvt2Dto3D(right[i].x, right[i].y, Pnt3(0, 0, 0)));
        }
        gomb::cvector<Pnt3> simplified, r;
        if (rightModel.size() > 0) {
            SimplifyPolyLine(rightModel, simplified, 10 * u);
            UniformPolyLine(simplified, r, 80 * u);
        }
        // A stroke too short to have a right half has no mirror axis: it is kept
        // as a plain sketch.
        if (r.size() >= 2) {
            const Pnt3 n = ViewDir().Cross(r[int(r.size()) - 1] - r[0]).Normalize();
            if (n.Magnitude() > 0) {
                gomb::cvector<Pnt3> left;
                GetLeftPtsByMirrorRightPts(r, left, n);
                for (int i = 0; i < int(r.size()); ++i)
                    spline.AddCtrlPoint(r[i]);
                for (int i = int(left.size()) - 1; i >= 0; --i)
                    spline.AddCtrlPoint(left[i]);
                symmetric = true;
            }
        }
    }
    if (!symmetric) {
        double t = 10 * u;
        ReComputeTol(m_stroke2D, t);
        gomb::cvector<Pnt3> simplified, pts;
        SimplifyPolyLine(m_stroke3D, simplified, t);
        UniformPolyLine(simplified, pts, 80 * u);
        if (pts.size() > 1 && (pts[int(pts.size()) - 1] - pts[0]).Magnitude() < 0.001)
            RemoveLastPoint(pts);
        for (int i = 0; i < int(pts.size()); ++i)
            spline.AddCtrlPoint(pts[i]);
    }

    m_sketch.Reset();
    m_sketch.SetSketch(spline, kind, symmetric);
    m_sketch.RebuildPolyLines();
    m_sketch.m_bSymmetric = symmetric;

    m_nSketchSubMode = sketchSubMode;
    delete m_pOptionDlg;
    m_pOptionDlg = nullptr;
    ShowSketchDialog(true);
    m_nSubMode = 11;
    RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
}
