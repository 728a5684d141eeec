// The free-hand tool's joint deformation: two handles on a limb, the narrowest
// cross-section at one of them as the joint, a bend about the viewing direction
// by dragging a handle, a twist and the band width with the arrow keys.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "app/model/tool_document.h"
#include "app/tools/deform/joint_deform.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"

using gomb::Pnt3;

namespace keys = platform::keystate;

namespace {

constexpr double kTwistStep = 0.0872664625997165; // 5 degrees

} // namespace

gomb::TMesh* FFreeHandDrawToy::DeformMesh(int part)
{
    if (!m_pDoc || part < 0 || part >= m_pDoc->Model().size())
        return nullptr;
    return &m_pDoc->Model().subToys[part].mesh3D;
}

void FFreeHandDrawToy::ResetDeformations()
{
    m_nDeformToy = -1;
    m_jointRegionA.clear();
    m_jointRegionB.clear();
    m_nJointVertCount = -1;
    m_bJointTwisted = false;
    m_contour.m_vertSide.clear();
    m_contour.m_vertParam.clear();
    m_contour.m_nSelGuide = -1;
    m_contour.m_bChanged = false;
    m_contour.m_editPos.clear();
    m_contour.m_editParam.clear();
    m_bContourPending = false;
    m_contourMoves.clear();
}

void FFreeHandDrawToy::RecordDeformStep(int part)
{
    gomb::cvector<bool> flags;
    if (m_pDoc) {
        flags.resize(unsigned(m_pDoc->Model().size()), false);
        if (part >= 0 && part < int(flags.size())) {
            flags[part] = true;
            m_pDoc->Model().subToys[part].meshChanged = true;
            m_pDoc->Model().subToys[part].mesh3D.AverageELenValid = false;
        }
    }
    RecordUndoStep(ModelRecord::Placement, flags, false);
}

void FFreeHandDrawToy::MarkRegion(gomb::TMesh& mesh, const gomb::cvector<int>& a, const gomb::cvector<int>& b)
{
    for (int v = 0; v < mesh.GetVNum(); ++v)
        mesh.GetV(v).Marked = 0;
    mesh.ShowMarkedVert = true;
    for (const gomb::cvector<int>* list : {&a, &b})
        for (int i = 0; i < int(list->size()); ++i)
            mesh.GetV((*list)[i]).Marked = 1;
}

int FFreeHandDrawToy::PickJointHandle(int x, int y)
{
    const Pnt3 lift = ViewDir() * 1000.0;
    const double radius = 2 * m_pView->m_pointRadius * (m_pView->GetHalfWidth() / 500);
    m_pView->BeginPicking(CPoint(x, y), 10);
    if (m_nDeformState >= 0) {
        glLoadName(0);
        DrawOnePt(m_jointPoints[0] + lift, radius);
    }
    if (m_nDeformState > 0) {
        glLoadName(1);
        DrawOnePt(m_jointPoints[1] + lift, radius);
    }
    const int hit = m_pView->EndPicking();
    return hit == 0 || hit == 1 ? hit : -1;
}

bool FFreeHandDrawToy::FindJointPlane(gomb::XSubToy& part, Pnt3& centre, Pnt3& axis, float& width, const Pnt3& X)
{
    const Pnt3 v = ViewDir();
    ModelSpaceScope scope(*m_pView);
    Cgl& gl = m_pView->m_gl;
    Pnt3 sx;
    gl.Cvt3Dto2D(&sx, &X);
    const Pnt3 right = gl.Cvt2Dto3D(int(sx.x + 1.5), int(sx.y + 0.5), X);
    Pnt3 X1;
    if (!jointdeform::IntersectLineWithPlane(X1, right, v, X, v))
        return false;
    const Pnt3 r = (X1 - X).Normalize();
    axis = r;
    Pnt3 normal;
    gomb::cvector<Pnt3> loop;
    if (!jointdeform::ShortestSection(part.mesh3D, X, r, v, normal, loop))
        return false;
    axis = normal;
    const Pnt3 M = jointdeform::LoopCentre(loop);
    Pnt3 mw;
    gl.Cvt3Dto2D(&mw, &M);
    Pnt3 q0;
    if (loop.size() > 0)
        gl.Cvt3Dto2D(&q0, &loop[0]);
    float side1 = 0, side2 = 0;
    for (int i = 0; i < int(loop.size()); ++i) {
        Pnt3 q;
        gl.Cvt3Dto2D(&q, &loop[i]);
        const Pnt3 d = q - mw;
        const float dist = float(d.Magnitude());
        if (!(dist > 0.001f))
            continue;
        const Pnt3 d0 = q0 - mw;
        if (d0.x * d.x + d0.y * d.y + d0.z * d.z > 0)
            side1 = std::max(side1, dist);
        else
            side2 = std::max(side2, dist);
    }
    width = side1 + side2;
    if (!jointdeform::IntersectLineWithPlane(centre, M, v, X, v))
        centre = M;
    return true;
}

int FFreeHandDrawToy::ActivateJoint(int a)
{
    gomb::TMesh* mesh = DeformMesh(m_nDeformToy);
    if (!mesh || a < 0 || a > 1)
        return 0;
    const int o = 1 - a;
    const Pnt3 dir = (m_jointPoints[a] - m_jointPoints[o]).Normalize();
    int result = 1;
    if (m_jointFaces[o] == -1) {
        m_jointPlanePoint = m_jointPoints[o];
        m_jointAxis = dir;
        m_nDeformState = 2;
    } else {
        float width = 0;
        if (FindJointPlane(m_pDoc->Model().subToys[m_nDeformToy], m_jointPlanePoint, m_jointAxis, width,
                m_jointPoints[o])) {
            // The section's width is measured on the screen: the band is a model
            // length, so the width goes through the model length of one pixel.
            m_fJointUnit = width * GetPixelLength();
            m_fJointRadius = 0.4f * m_fJointUnit;
            result = 2;
        }
        const Pnt3& n = m_jointAxis;
        if (float(n.x * dir.x + n.y * dir.y + n.z * dir.z) < 0)
            m_jointAxis = n * -1.0;
    }
    if (!jointdeform::ComputeJointRegion(*mesh, m_fJointRadius, m_jointPlanePoint, m_jointAxis, m_jointRegionA,
            m_jointRegionB, m_jointBandStart, m_jointBandEnd))
        return -result;
    for (int v = 0; v < mesh->GetVNum(); ++v)
        mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
    m_jointPoints[2] = m_jointPoints[0];
    m_jointPoints[3] = m_jointPoints[1];
    m_nJointVertCount = mesh->GetVNum();
    MarkRegion(*mesh, m_jointRegionA, m_jointRegionB);
    return result;
}

void FFreeHandDrawToy::OnJointLButtonDown(int x, int y)
{
    m_bJointRefused = false;
    gomb::cvector<int> hit;
    if (PickToys(hit, x, y)) {
        m_bJointChanged = false;
        if (m_nDeformState == -1)
            m_pickedToys = hit;
    }
    m_nDraggedChild = PickPivot(x, y);
    if (!DeformMesh(m_nDeformToy))
        return;
    if (m_nDeformState == 3) {
        const int h = PickJointHandle(x, y);
        if (h >= 0 && h == m_nJointPick2) {
            m_nJointPick = h;
            m_nDeformState = 2;
            return;
        }
        if (h != 0 && h != 1)
            return;
        m_nDeformState = 1;
    }
    if (m_nDeformState == 1) {
        const int h = PickJointHandle(x, y);
        m_nJointPick = m_nJointPick2 = h;
        if (h == 0 || h == 1) {
            const int r = ActivateJoint(h);
            if (r == 2 || r == -2)
                m_nDeformState = 2;
            if (r <= 0)
                m_nDeformState = 1;
        }
    }
}

bool FFreeHandDrawToy::BendJoint(const Pnt3& fixedRef, const Pnt3& activeRef, const Pnt3& target)
{
    gomb::TMesh* mesh = DeformMesh(m_nDeformToy);
    if (!mesh || mesh->GetVNum() != m_nJointVertCount)
        return false;
    Pnt3 f, s, t;
    {
        ModelSpaceScope scope(*m_pView);
        m_pView->m_gl.Cvt3Dto2D(&f, &fixedRef);
        m_pView->m_gl.Cvt3Dto2D(&s, &activeRef);
        m_pView->m_gl.Cvt3Dto2D(&t, &target);
    }
    f.z = s.z = t.z = 0;
    if ((s - f).Magnitude() < 0.001)
        return false;
    const Pnt3 u = (s - f).Normalize(), w = (t - f).Normalize();
    float theta = float(GetAngleOf2Vector(u, w));
    if (u.x * w.y - u.y * w.x > 0)
        theta = -theta;
    if (!jointdeform::BendRegions(*mesh, m_jointRegionA, m_jointRegionB, m_jointBandStart, m_jointBandEnd,
            m_jointPlanePoint, ViewDir(), theta, &m_jointCheck)) {
        m_bJointRefused = true;
        return false;
    }
    mesh->ComputeNormals(false, true);
    return true;
}

void FFreeHandDrawToy::OnJointMouseMove(int x, int y)
{
    if (m_nDeformState == 2 && m_nJointPick >= 0 && m_nJointPick <= 1 && DeformMesh(m_nDeformToy)) {
        const int a = m_nJointPick, o = 1 - a;
        const Pnt3 fixedRef = m_jointPoints[2 + o];
        const Pnt3 v = ViewDir();
        const Pnt3 M = WindowToModel(x, y, fixedRef);
        Pnt3 T;
        // The bend (with its check that the part stays clear of itself) costs
        // more than a frame of a small model: the moves queued before the next
        // frame make one bend there (ApplyJointTargets).
        if (jointdeform::IntersectLineWithPlane(T, M, v, fixedRef, v)) {
            m_jointTargets.push_back(T);
            m_pView->Render();
        }
        return;
    }
    // Only the dashed line to the second handle, not yet placed, follows the
    // pointer; any other move shows nothing new. A whole frame per move fell
    // far behind the pointer on a model of many parts.
    if (m_nDeformState == 0)
        m_pView->RenderToolOverlay();
}

void FFreeHandDrawToy::ApplyJointTargets()
{
    if (m_jointTargets.empty())
        return;
    std::vector<Pnt3> targets;
    targets.swap(m_jointTargets);
    if (m_nDeformState != 2 || m_nJointPick < 0 || m_nJointPick > 1 || !DeformMesh(m_nDeformToy))
        return;
    const int a = m_nJointPick, o = 1 - a;
    const Pnt3 fixedRef = m_jointPoints[2 + o], activeRef = m_jointPoints[2 + a];
    // Every bend is made from the part's stored positions (those before the
    // bend), so the latest gives what every move in turn gives. One that would
    // make the part pass through itself is not taken: the handle stays at the
    // last bend taken, the latest of the earlier moves' the part can take.
    for (auto t = targets.rbegin(); t != targets.rend(); ++t)
        if (BendJoint(fixedRef, activeRef, *t)) {
            m_jointPoints[a] = *t;
            m_bJointChanged = true;
            return;
        }
}

void FFreeHandDrawToy::OnJointLButtonUp(int x, int y)
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    if (m_nDeformState == -1) {
        if (model.size() == 0 || m_pickedToys.size() == 0)
            return;
        const int part = m_pickedToys[0];
        gomb::TMesh* mesh = DeformMesh(part);
        if (!mesh)
            return;
        m_nDeformToy = part;
        Pnt3 p;
        const int f = PickMeshFace(*mesh, x, y);
        if (f != -1) {
            GetSurfacePoint(p, f, *mesh, x, y);
            m_jointFaces[0] = f;
            m_nDeformState = 0;
            m_jointPoints[0] = p;
        }
    } else if (m_nDeformState == 0) {
        gomb::TMesh* mesh = DeformMesh(m_nDeformToy);
        if (!mesh)
            return;
        const Pnt3 v = ViewDir();
        const int f = PickMeshFace(*mesh, x, y);
        Pnt3 H;
        if (f == -1) {
            if (!jointdeform::IntersectLineWithPlane(H, WindowToModel(x, y, m_jointPoints[0]), v, m_jointPoints[0], v))
                return;
            m_jointFaces[1] = -1;
        } else {
            Pnt3 p;
            GetSurfacePoint(p, f, *mesh, x, y);
            if (!jointdeform::IntersectLineWithPlane(H, p, v, m_jointPoints[0], v))
                return;
            m_jointFaces[1] = f;
        }
        m_jointPoints[1] = H;
        m_nJointPick = 1;
        // The joint lies at the first handle, on the part: both the section search
        // and the region must succeed.
        m_nDeformState = ActivateJoint(1) == 2 ? 1 : -1;
    } else if (m_nDeformState == 2) {
        if (m_bJointChanged) {
            m_bJointChanged = false;
            m_nDeformState = 3;
            RecordDeformStep(m_nDeformToy);
        }
        // The handle stopped where the part would have passed through itself:
        // said once the drag is over, the bend up to there kept.
        if (m_bJointRefused) {
            m_bJointRefused = false;
            platform::Message(shape::kMsgFailed);
        }
    }
}

void FFreeHandDrawToy::OnJointKeyDown(unsigned key)
{
    gomb::TMesh* mesh = DeformMesh(m_nDeformToy);
    if (m_nDeformState <= 0 || !mesh || m_nJointPick < 0 || m_nJointPick > 1 || m_jointFaces[1 - m_nJointPick] == -1)
        return;
    if (mesh->GetVNum() != m_nJointVertCount)
        return;
    if (key == keys::kUp || key == keys::kDown) {
        m_fJointRadius += float((key == keys::kUp ? 0.05 : -0.05) * m_fJointUnit);
        if (m_fJointRadius < 0.15f * m_fJointUnit)
            m_fJointRadius = 0.15f * m_fJointUnit;
        gomb::cvector<Pnt3> kept(unsigned(mesh->GetVNum()), Pnt3());
        for (int v = 0; v < mesh->GetVNum(); ++v) {
            kept[v] = mesh->GetV(v).Pos();
            mesh->GetV(v).Pos() = mesh->GetV(v).Pos_Org();
        }
        const bool ok = jointdeform::ComputeJointRegion(*mesh, m_fJointRadius, m_jointPlanePoint, m_jointAxis,
            m_jointRegionA, m_jointRegionB, m_jointBandStart, m_jointBandEnd);
        for (int v = 0; v < mesh->GetVNum(); ++v)
            mesh->GetV(v).Pos() = kept[v];
        if (ok) {
            MarkRegion(*mesh, m_jointRegionA, m_jointRegionB);
            if (m_nDeformState == 1)
                m_nDeformState = 3;
            m_pView->Render();
        }
    } else if (key == keys::kLeft || key == keys::kRight) {
        const double angle = key == keys::kLeft ? kTwistStep : -kTwistStep;
        if (!jointdeform::TwistRegions(*mesh, m_jointRegionA, m_jointRegionB, m_jointPlanePoint, m_jointAxis, angle,
                &m_jointCheck)) {
            m_bJointRefused = true;
            return;
        }
        mesh->ComputeNormals(false, true);
        // The twisted shape is the new rest shape, measured from where the handles
        // are now: a following bend keeps the twist instead of starting again from
        // the shape before it.
        for (int v = 0; v < mesh->GetVNum(); ++v)
            mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
        m_jointPoints[2] = m_jointPoints[0];
        m_jointPoints[3] = m_jointPoints[1];
        m_bJointTwisted = true;
        m_pView->Render();
    }
}

void FFreeHandDrawToy::OnJointKeyUp(unsigned key)
{
    if (key != keys::kLeft && key != keys::kRight)
        return;
    if (m_bJointTwisted) {
        m_bJointTwisted = false;
        // The step holds the bend not yet recorded as well.
        m_bJointChanged = false;
        if (m_nDeformState == 2)
            m_nDeformState = 3;
        RecordDeformStep(m_nDeformToy);
    }
    // A twist that would have made the part pass through itself was not taken.
    if (m_bJointRefused) {
        m_bJointRefused = false;
        platform::Message(shape::kMsgFailed);
    }
}
