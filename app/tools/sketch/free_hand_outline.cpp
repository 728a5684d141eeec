// The outline commit of the free-hand tool: a closed stroke becomes a new
// inflated part at once, or an editable sketch whose dialog builds the part; and
// the one procedure by which every commit adds a part to the model.
#include <cstdio>

#include "app/model/tool_document.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/face_pick.h"
#include "app/tools/shared/point_lists.h"
#include "app/tools/shared/stroke_rules.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/shape/mirror_profile.h"
#include "kernel/shape/sketch_polyline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;

namespace {

const char* const kTooManyParts = "不能生成多于50个模型！";

} // namespace

bool FFreeHandDrawToy::IsOutlineValid(const gomb::cvector<CPoint>& points)
{
    return strokerules::IsOutlineValid(points);
}

bool FFreeHandDrawToy::CanAddPart()
{
    if (!m_pDoc)
        return false;
    if (m_pDoc->Model().size() >= kMaxParts) {
        platform::Message(kTooManyParts);
        return false;
    }
    return true;
}

bool FFreeHandDrawToy::AddNewPart(gomb::XSubToy& part)
{
    if (!CanAddPart())
        return false;
    gomb::XToyModel& model = m_pDoc->Model();
    part.color = m_pView->m_curColor;
    part.id = m_pDoc->NewPartId();
    char name[32];
    std::snprintf(name, sizeof name, "Toy%d", int(part.id));
    part.name = name;
    model.subToys.push_back(part);
    const int last = model.size() - 1;
    m_pDoc->InitSubToyTexPaint(last, part.color);

    gomb::cvector<bool> flags(unsigned(model.size()), false);
    flags[last] = true;
    RecordUndoStep(ModelRecord::Geometry, flags, false);
    return true;
}

void FFreeHandDrawToy::AfterPartAdded()
{
    m_pickedToys.clear();
    if (m_pDoc)
        m_pDoc->Model().selIdx.clear();
    RefreshModelTree();
}

void FFreeHandDrawToy::SetUpAxisNode(gomb::XSubToy& part)
{
    part.axisNode = m_pView->m_node;
    part.axisNode.SetIdentity();
}

Pnt3 FFreeHandDrawToy::SurfaceDisplacement(const gomb::cvector<Pnt3>& outline, bool facePick)
{
    const Pnt3 none(0, 0, 0);
    if (!m_pDoc || outline.size() == 0)
        return none;
    const Pnt3 c = Centroid(outline);
    const Pnt3 w = ModelToWindow(c);
    const int wx = int(w.x), wy = int(w.y);

    gomb::cvector<int> under;
    if (!PickToys(under, wx, wy))
        return none;
    gomb::TMesh& mesh = m_pDoc->Model().subToys[under[0]].mesh3D;

    // The whole outline must lie over the part's front.
    gomb::cvector<Pnt3> windowPts;
    {
        ModelSpaceScope scope(*m_pView);
        for (int i = 0; i < int(outline.size()); ++i) {
            Pnt3 p;
            m_pView->m_gl.Cvt3Dto2D(&p, &outline[i]);
            windowPts.push_back(p);
        }
    }
    for (int i = 0; i < int(windowPts.size()); ++i)
        if (PickAFaceOnMesh(*this, mesh, false, int(windowPts[i].x), int(windowPts[i].y)) < 0)
            return none;

    Pnt3 hit;
    if (facePick) {
        const int face = PickMeshFace(mesh, wx, wy);
        if (face < 0)
            return none;
        hit = GetPointOnFace(mesh, face, wx, wy);
    } else if (PickMeshPoint(mesh, hit, wx, wy) < 0) {
        return none;
    }
    return hit - c;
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
