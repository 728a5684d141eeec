// The free-hand tool's joint deformation: two handles on a limb, the narrowest
// cross-section at one of them as the joint, a bend about the viewing direction
// by dragging a handle, a twist and the band width with the arrow keys.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "app/tools/deform/free_hand_joint.h"

#include "app/model/tool_document.h"
#include "app/tools/deform/joint_deform.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace keys = platform::keystate;

namespace {

constexpr double kTwistStep = 0.0872664625997165; // 5 degrees

} // namespace

void FreeHandJoint::MarkRegion(gomb::TMesh& mesh, const gomb::cvector<int>& a, const gomb::cvector<int>& b)
{
    for (int v = 0; v < mesh.GetVNum(); ++v)
        mesh.GetV(v).Marked = 0;
    mesh.ShowMarkedVert = true;
    for (const gomb::cvector<int>* list : {&a, &b})
        for (int i = 0; i < int(list->size()); ++i)
            mesh.GetV((*list)[i]).Marked = 1;
}

int FreeHandJoint::PickJointHandle(int x, int y)
{
    const Pnt3 lift = m_tool.ViewDirection() * 1000.0;
    const double radius = 2 * m_tool.View().Tools().pointRadius * (m_tool.View().HalfWidth() / 500);
    m_tool.View().BeginPicking(CPoint(x, y), 10);
    if (m_tool.DeformState() != DeformStep::Idle) {
        glLoadName(0);
        DrawOnePt(m_joint.m_jointPoints[0] + lift, radius);
    }
    if (JointHandlesPlaced(m_tool.DeformState())) {
        glLoadName(1);
        DrawOnePt(m_joint.m_jointPoints[1] + lift, radius);
    }
    const int hit = m_tool.View().EndPicking();
    return hit == 0 || hit == 1 ? hit : -1;
}

bool FreeHandJoint::FindJointPlane(gomb::XSubToy& part, Pnt3& centre, Pnt3& axis, float& width, const Pnt3& X)
{
    const Pnt3 v = m_tool.ViewDirection();
    ModelSpaceScope scope(m_tool.View());
    Cgl& gl = m_tool.View().Gl();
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
    if (!m_joint.m_jointMemo.ShortestSection(part.mesh3D, X, r, v, normal, loop))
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

int FreeHandJoint::ActivateJoint(int a)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.DeformedPart());
    if (!mesh || a < 0 || a > 1)
        return 0;
    const int o = 1 - a;
    const Pnt3 dir = (m_joint.m_jointPoints[a] - m_joint.m_jointPoints[o]).Normalize();
    int result = 1;
    if (m_joint.m_jointFaces[o] == -1) {
        m_joint.m_jointPlanePoint = m_joint.m_jointPoints[o];
        m_joint.m_jointAxis = dir;
        m_tool.DeformState() = DeformStep::JointBending;
    } else {
        float width = 0;
        if (FindJointPlane(m_tool.Document()->Model().subToys[m_tool.DeformedPart()], m_joint.m_jointPlanePoint, m_joint.m_jointAxis, width,
                m_joint.m_jointPoints[o])) {
            // The section's width is measured on the screen: the band is a model
            // length, so the width goes through the model length of one pixel.
            m_joint.m_fJointUnit = width * m_tool.PixelLength();
            m_joint.m_fJointRadius = 0.4f * m_joint.m_fJointUnit;
            result = 2;
        }
        const Pnt3& n = m_joint.m_jointAxis;
        if (float(n.x * dir.x + n.y * dir.y + n.z * dir.z) < 0)
            m_joint.m_jointAxis = n * -1.0;
    }
    if (!m_joint.m_jointMemo.ComputeJointRegion(*mesh, m_joint.m_fJointRadius, m_joint.m_jointPlanePoint, m_joint.m_jointAxis,
            m_joint.m_jointRegionA, m_joint.m_jointRegionB, m_joint.m_jointBandStart, m_joint.m_jointBandEnd))
        return -result;
    // The rest positions and the marks are not read by the search or the
    // region: what the memo keeps still holds after them.
    const gomb::MeshStamp before = mesh->VertexFaceStamp();
    for (int v = 0; v < mesh->GetVNum(); ++v)
        mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
    m_joint.m_jointPoints[2] = m_joint.m_jointPoints[0];
    m_joint.m_jointPoints[3] = m_joint.m_jointPoints[1];
    m_joint.m_nJointVertCount = mesh->GetVNum();
    MarkRegion(*mesh, m_joint.m_jointRegionA, m_joint.m_jointRegionB);
    m_joint.m_jointMemo.Touched(before, mesh->VertexFaceStamp());
    return result;
}

void FreeHandJoint::OnJointLButtonDown(int x, int y)
{
    gomb::cvector<int> hit;
    if (m_tool.PickPartAt(hit, x, y)) {
        m_joint.m_bJointChanged = false;
        if (m_tool.DeformState() == DeformStep::Idle)
            m_tool.PickedParts() = hit;
    }
    m_tool.DraggedChild() = m_tool.PickPivotAt(x, y);
    if (!m_tool.DeformMesh(m_tool.DeformedPart()))
        return;
    if (m_tool.DeformState() == DeformStep::JointBendRecorded) {
        const int h = PickJointHandle(x, y);
        if (h >= 0 && h == m_joint.m_nJointPick2) {
            m_joint.m_nJointPick = h;
            m_tool.DeformState() = DeformStep::JointBending;
            return;
        }
        if (h != 0 && h != 1)
            return;
        m_tool.DeformState() = DeformStep::JointRegionShown;
    }
    if (m_tool.DeformState() == DeformStep::JointRegionShown) {
        const int h = PickJointHandle(x, y);
        m_joint.m_nJointPick = m_joint.m_nJointPick2 = h;
        if (h == 0 || h == 1) {
            const int r = ActivateJoint(h);
            if (r == 2 || r == -2)
                m_tool.DeformState() = DeformStep::JointBending;
            if (r <= 0)
                m_tool.DeformState() = DeformStep::JointRegionShown;
        }
    }
}

bool FreeHandJoint::BendJoint(const Pnt3& fixedRef, const Pnt3& activeRef, const Pnt3& target)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.DeformedPart());
    if (!mesh || mesh->GetVNum() != m_joint.m_nJointVertCount)
        return false;
    Pnt3 f, s, t;
    {
        ModelSpaceScope scope(m_tool.View());
        m_tool.View().Gl().Cvt3Dto2D(&f, &fixedRef);
        m_tool.View().Gl().Cvt3Dto2D(&s, &activeRef);
        m_tool.View().Gl().Cvt3Dto2D(&t, &target);
    }
    f.z = s.z = t.z = 0;
    if ((s - f).Magnitude() < 0.001)
        return false;
    const Pnt3 u = (s - f).Normalize(), w = (t - f).Normalize();
    float theta = float(GetAngleOf2Vector(u, w));
    if (u.x * w.y - u.y * w.x > 0)
        theta = -theta;
    if (!jointdeform::BendRegions(*mesh, m_joint.m_jointRegionA, m_joint.m_jointRegionB, m_joint.m_jointBandStart, m_joint.m_jointBandEnd,
            m_joint.m_jointPlanePoint, m_tool.ViewDirection(), theta, &m_joint.m_jointCheck))
        return false;
    mesh->ComputeNormals(false, true);
    return true;
}

void FreeHandJoint::OnJointMouseMove(int x, int y)
{
    if (m_tool.DeformState() == DeformStep::JointBending && m_joint.m_nJointPick >= 0 && m_joint.m_nJointPick <= 1 && m_tool.DeformMesh(m_tool.DeformedPart())) {
        const int a = m_joint.m_nJointPick, o = 1 - a;
        const Pnt3 fixedRef = m_joint.m_jointPoints[2 + o];
        const Pnt3 v = m_tool.ViewDirection();
        const Pnt3 M = m_tool.ModelPointNear(x, y, fixedRef);
        Pnt3 T;
        // The bend (with its check that the part stays clear of itself) costs
        // more than a frame of a small model: the moves queued before the next
        // frame make one bend there (ApplyJointTargets).
        if (jointdeform::IntersectLineWithPlane(T, M, v, fixedRef, v)) {
            m_joint.m_jointTargets.push_back(T);
            m_tool.View().Render();
        }
        return;
    }
    // Only the dashed line to the second handle, not yet placed, follows the
    // pointer; any other move shows nothing new. A whole frame per move fell
    // far behind the pointer on a model of many parts.
    if (m_tool.DeformState() == DeformStep::JointHandlePlaced)
        m_tool.View().RenderToolOverlay();
}

void FreeHandJoint::ApplyJointTargets()
{
    if (m_joint.m_jointTargets.empty())
        return;
    std::vector<Pnt3> targets;
    targets.swap(m_joint.m_jointTargets);
    if (m_tool.DeformState() != DeformStep::JointBending || m_joint.m_nJointPick < 0 || m_joint.m_nJointPick > 1 || !m_tool.DeformMesh(m_tool.DeformedPart()))
        return;
    const int a = m_joint.m_nJointPick, o = 1 - a;
    const Pnt3 fixedRef = m_joint.m_jointPoints[2 + o], activeRef = m_joint.m_jointPoints[2 + a];
    // Every bend is made from the part's stored positions (those before the
    // bend), so the latest gives what every move in turn gives. One that would
    // make the part pass through itself is not taken: the handle stays at the
    // last bend taken, the latest of the earlier moves' the part can take.
    for (auto t = targets.rbegin(); t != targets.rend(); ++t)
        if (BendJoint(fixedRef, activeRef, *t)) {
            m_joint.m_jointPoints[a] = *t;
            m_joint.m_bJointChanged = true;
            return;
        }
}

void FreeHandJoint::OnJointLButtonUp(int x, int y)
{
    if (!m_tool.Document())
        return;
    gomb::XToyModel& model = m_tool.Document()->Model();
    if (m_tool.DeformState() == DeformStep::Idle) {
        if (model.size() == 0 || m_tool.PickedParts().size() == 0)
            return;
        const int part = m_tool.PickedParts()[0];
        gomb::TMesh* mesh = m_tool.DeformMesh(part);
        if (!mesh)
            return;
        m_tool.DeformedPart() = part;
        Pnt3 p;
        const int f = m_tool.PickFaceAt(*mesh, x, y);
        if (f != -1) {
            m_tool.SurfacePointAt(p, f, *mesh, x, y);
            m_joint.m_jointFaces[0] = f;
            m_tool.DeformState() = DeformStep::JointHandlePlaced;
            m_joint.m_jointPoints[0] = p;
        }
    } else if (m_tool.DeformState() == DeformStep::JointHandlePlaced) {
        gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.DeformedPart());
        if (!mesh)
            return;
        const Pnt3 v = m_tool.ViewDirection();
        const int f = m_tool.PickFaceAt(*mesh, x, y);
        Pnt3 H;
        if (f == -1) {
            if (!jointdeform::IntersectLineWithPlane(H, m_tool.ModelPointNear(x, y, m_joint.m_jointPoints[0]), v, m_joint.m_jointPoints[0], v))
                return;
            m_joint.m_jointFaces[1] = -1;
        } else {
            Pnt3 p;
            m_tool.SurfacePointAt(p, f, *mesh, x, y);
            if (!jointdeform::IntersectLineWithPlane(H, p, v, m_joint.m_jointPoints[0], v))
                return;
            m_joint.m_jointFaces[1] = f;
        }
        m_joint.m_jointPoints[1] = H;
        m_joint.m_nJointPick = 1;
        // The joint lies at the first handle, on the part: both the section search
        // and the region must succeed.
        m_tool.DeformState() = ActivateJoint(1) == 2 ? DeformStep::JointRegionShown : DeformStep::Idle;
    } else if (m_tool.DeformState() == DeformStep::JointBending) {
        if (m_joint.m_bJointChanged) {
            m_joint.m_bJointChanged = false;
            m_tool.DeformState() = DeformStep::JointBendRecorded;
            m_tool.RecordDeformStep(m_tool.DeformedPart());
        }
        // A handle that stopped where the part would have passed through
        // itself says so by staying there: the joint shows no messages.
    }
}

void FreeHandJoint::OnJointKeyDown(unsigned key)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.DeformedPart());
    if (!JointHandlesPlaced(m_tool.DeformState()) || !mesh || m_joint.m_nJointPick < 0 || m_joint.m_nJointPick > 1 || m_joint.m_jointFaces[1 - m_joint.m_nJointPick] == -1)
        return;
    if (mesh->GetVNum() != m_joint.m_nJointVertCount)
        return;
    if (key == keys::kUp || key == keys::kDown) {
        m_joint.m_fJointRadius += float((key == keys::kUp ? 0.05 : -0.05) * m_joint.m_fJointUnit);
        if (m_joint.m_fJointRadius < 0.15f * m_joint.m_fJointUnit)
            m_joint.m_fJointRadius = 0.15f * m_joint.m_fJointUnit;
        gomb::cvector<Pnt3> kept(unsigned(mesh->GetVNum()), Pnt3());
        for (int v = 0; v < mesh->GetVNum(); ++v) {
            kept[v] = mesh->GetV(v).Pos();
            mesh->GetV(v).Pos() = mesh->GetV(v).Pos_Org();
        }
        const bool ok = jointdeform::ComputeJointRegion(*mesh, m_joint.m_fJointRadius, m_joint.m_jointPlanePoint, m_joint.m_jointAxis,
            m_joint.m_jointRegionA, m_joint.m_jointRegionB, m_joint.m_jointBandStart, m_joint.m_jointBandEnd);
        for (int v = 0; v < mesh->GetVNum(); ++v)
            mesh->GetV(v).Pos() = kept[v];
        if (ok) {
            MarkRegion(*mesh, m_joint.m_jointRegionA, m_joint.m_jointRegionB);
            if (m_tool.DeformState() == DeformStep::JointRegionShown)
                m_tool.DeformState() = DeformStep::JointBendRecorded;
            m_tool.View().Render();
        }
    } else if (key == keys::kLeft || key == keys::kRight) {
        const double angle = key == keys::kLeft ? kTwistStep : -kTwistStep;
        if (!jointdeform::TwistRegions(*mesh, m_joint.m_jointRegionA, m_joint.m_jointRegionB, m_joint.m_jointPlanePoint, m_joint.m_jointAxis, angle,
                &m_joint.m_jointCheck))
            return; // it would make the part pass through itself: not taken, silently
        mesh->ComputeNormals(false, true);
        // The twisted shape is the new rest shape, measured from where the handles
        // are now: a following bend keeps the twist instead of starting again from
        // the shape before it.
        for (int v = 0; v < mesh->GetVNum(); ++v)
            mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
        m_joint.m_jointPoints[2] = m_joint.m_jointPoints[0];
        m_joint.m_jointPoints[3] = m_joint.m_jointPoints[1];
        m_joint.m_bJointTwisted = true;
        m_tool.View().Render();
    }
}

void FreeHandJoint::OnJointKeyUp(unsigned key)
{
    if (key != keys::kLeft && key != keys::kRight)
        return;
    if (m_joint.m_bJointTwisted) {
        m_joint.m_bJointTwisted = false;
        // The step holds the bend not yet recorded as well.
        m_joint.m_bJointChanged = false;
        if (m_tool.DeformState() == DeformStep::JointBending)
            m_tool.DeformState() = DeformStep::JointBendRecorded;
        m_tool.RecordDeformStep(m_tool.DeformedPart());
    }
}
