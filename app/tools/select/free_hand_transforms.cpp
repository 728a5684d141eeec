// The free-hand tool's part transforms: in the view's rotate, move and scale
// states a click picks the part that carries the handles, the handle under the
// cursor is tracked while no button is held, a drag turns, moves or scales the
// picked parts (along one axis when it started on an axis handle), and the
// button up snaps a moved part onto parts lined up with it and records one undo
// step for the whole drag.
#include "app/tools/select/free_hand_transforms.h"

#include <GL/gl.h>

#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/select/part_transform.h"
#include "app/views/gizmo_shapes.h"
#include "app/views/tool_view.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/trackball_point.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace {

bool LeftButtonDown()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

// Handle sizes in units of the view's screen scale.
constexpr double kAxisLength = 110;
constexpr double kCentreRadius = 20;
constexpr double kRingRadius = 150;
constexpr double kOuterRing = 1.2;

} // namespace

bool FreeHandTransforms::HasTransformTarget()
{
    return m_tool.Document() && m_tool.Document()->Model().size() > 0 && m_tool.PickedParts().size() > 0 && m_tool.CurPickedPart() >= 0
        && m_tool.CurPickedPart() < m_tool.Document()->Model().size();
}

void FreeHandTransforms::TransformButtonDown(int x, int y)
{
    m_tool.TransformPressed() = true;
    gomb::cvector<int> hit;
    m_tool.PickPartAt(hit, x, y);
    if (m_tool.CurPickedPart() >= 0) {
        // A click on another part picks that one instead, unless the click grabs
        // a handle or several parts are picked.
        if (hit.size() > 0 && m_tool.ActiveHandle() == parttransform::kNoHandle && m_tool.PickedParts().size() == 1) {
            m_tool.CurPickedPart() = hit[0];
            m_tool.PickedParts()[0] = hit[0];
        }
    } else if (hit.size() > 0) {
        m_tool.CurPickedPart() = hit[0];
        m_tool.PickedParts().push_back(hit[0]);
    }
    const TransformMode mode = m_tool.View().Transform().Mode();
    if (mode == TransformMode::Rotate)
        m_tool.View().Transform().ResetRotateAngle();
    else if (mode == TransformMode::Move)
        FindAlignedToys(m_tool.PartsLinedUp(), m_tool.CurPickedPart());
}

int FreeHandTransforms::PickTransformHandle(int x, int y)
{
    if (!m_tool.Document() || m_tool.CurPickedPart() < 0 || m_tool.CurPickedPart() >= m_tool.Document()->Model().size())
        return parttransform::kNoHandle;
    const double s = m_tool.View().ScreenScale();
    const Pnt3 v = m_tool.ViewDirection();
    // The handles are drawn in front of the model, and picked there.
    const Pnt3 p = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D.Centre3D + v * 1000.0;
    const Pnt3 axes[3] = {Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 1)};
    m_tool.View().BeginPicking(CPoint(x, y), 10);
    if (m_tool.View().Transform().Mode() == TransformMode::Rotate) {
        const double r = kRingRadius * s;
        for (int a = 0; a < 3; ++a) {
            glLoadName(GLuint(a));
            gizmo::DrawArcAroundAxis(r, axes[a], v, p);
        }
        glLoadName(GLuint(parttransform::kCentreHandle));
        gizmo::DrawCircleAroundAxis(kOuterRing * r, v, v, p);
    } else {
        for (int a = 0; a < 3; ++a) {
            glLoadName(GLuint(a));
            DrawLine(p, p + axes[a] * (kAxisLength * s));
        }
        glLoadName(GLuint(parttransform::kCentreHandle));
        gizmo::DrawSphereAt(kCentreRadius * s, p);
    }
    const int hit = m_tool.View().EndPicking();
    return hit >= 0 && hit <= parttransform::kCentreHandle ? hit : parttransform::kNoHandle;
}

void FreeHandTransforms::FindAlignedToys(gomb::cvector<int>& list, int part)
{
    list.clear();
    if (!m_tool.Document() || part < 0 || part >= m_tool.Document()->Model().size())
        return;
    // Lining up on screen means lining up in the model only when the view looks
    // along an axis.
    const Pnt3 v = m_tool.ViewDirection();
    if (std::fabs(v.x) <= 0.99 && std::fabs(v.y) <= 0.99 && std::fabs(v.z) <= 0.99)
        return;
    gomb::XToyModel& model = m_tool.Document()->Model();
    ModelSpaceScope scope(m_tool.View());
    Cgl& gl = m_tool.View().Gl();
    Pnt3 at;
    gl.Cvt3Dto2D(&at, &model.subToys[part].mesh3D.Centre3D);
    for (int i = 0; i < model.size(); ++i) {
        if (i == part)
            continue;
        Pnt3 other;
        gl.Cvt3Dto2D(&other, &model.subToys[i].mesh3D.Centre3D);
        if (parttransform::LinesUp(at, other))
            list.push_back(i);
    }
}

void FreeHandTransforms::MovePartBy(int index, const Pnt3& d)
{
    gomb::XSubToy& part = m_tool.Document()->Model().subToys[index];
    part.TransSubToy(d);
    // The handles sit on this centre: they travel with the part.
    part.mesh3D.Centre3D += d;
    part.mesh3D.BoxValid = false;
    part.mesh3D.AverageELenValid = false;
}

Pnt3 FreeHandTransforms::CursorStep(int x, int y)
{
    ModelSpaceScope scope(m_tool.View());
    const Pnt3 o(0, 0, 0);
    return m_tool.View().Gl().Cvt2Dto3D(x, y, o) - m_tool.View().Gl().Cvt2Dto3D(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y, o);
}

bool FreeHandTransforms::IsTransformDrag(int x, int y)
{
    if (!LeftButtonDown()) {
        // Only the handle under the cursor is drawn differently: a move that
        // leaves it the same draws nothing (a whole frame of a big model per
        // move kept the view busy, and the press after it waited).
        const int handle = PickTransformHandle(x, y);
        if (handle != m_tool.ActiveHandle()) {
            m_tool.ActiveHandle() = handle;
            m_tool.View().Render();
        }
        return false;
    }
    return m_tool.TransformPressed() && HasTransformTarget()
        && (x != m_tool.PreviousPoint().x || y != m_tool.PreviousPoint().y);
}

void FreeHandTransforms::MovePickedParts(int x, int y)
{
    if (!IsTransformDrag(x, y))
        return;
    const Pnt3 d = parttransform::ConstrainMove(CursorStep(x, y), m_tool.ActiveHandle(), m_tool.ViewDirection());
    const int n = m_tool.Document()->Model().size();
    for (int i = 0; i < int(m_tool.PickedParts().size()); ++i)
        if (m_tool.PickedParts()[i] >= 0 && m_tool.PickedParts()[i] < n)
            MovePartBy(m_tool.PickedParts()[i], d);
    FindAlignedToys(m_tool.PartsLinedUp(), m_tool.CurPickedPart());
    m_tool.PreviousPoint() = CPoint(x, y);
    m_tool.Transformed() = true;
    m_tool.View().Render();
}

void FreeHandTransforms::TransformPickedParts(const Pnt3& c, const gomb::MatX4& M)
{
    const int n = m_tool.Document()->Model().size();
    for (int i = 0; i < int(m_tool.PickedParts().size()); ++i)
        if (m_tool.PickedParts()[i] >= 0 && m_tool.PickedParts()[i] < n)
            parttransform::TransformPart(m_tool.Document()->Model().subToys[m_tool.PickedParts()[i]], c, M);
}

void FreeHandTransforms::ScalePickedParts(int x, int y)
{
    if (!IsTransformDrag(x, y))
        return;
    // ScreenScale records the reference size the first time it is needed.
    m_tool.View().ScreenScale();
    const double width = m_tool.View().Gl().Width();
    const double k = 1.0 / ((width > 0 ? m_tool.View().InitialWidth() / width : 1.0) * m_tool.View().HalfWidth());
    const Pnt3 d = CursorStep(x, y);
    const Pnt3 s = parttransform::StepScale(m_tool.ActiveHandle(), d, CPoint(x - m_tool.PreviousPoint().x, y - m_tool.PreviousPoint().y), k, m_tool.ViewDirection());
    const Pnt3 c = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D.GetMeshBoxCenter3D();
    TransformPickedParts(c, parttransform::ScaleMatrix(s));
    m_tool.PreviousPoint() = CPoint(x, y);
    m_tool.Transformed() = true;
    m_tool.View().Render();
}

void FreeHandTransforms::RotatePickedParts(int x, int y)
{
    if (!IsTransformDrag(x, y))
        return;
    const double g = kRingRadius * m_tool.View().ScreenScale();
    const Pnt3 c = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D.Centre3D;
    const Pnt3 v = m_tool.ViewDirection();
    Pnt3 D, B, C;
    {
        ModelSpaceScope scope(m_tool.View());
        Cgl& gl = m_tool.View().Gl();
        gl.Cvt3Dto2D(&D, &c);
        B = gl.Cvt2Dto3D(m_tool.PreviousPoint().x, m_tool.PreviousPoint().y, c);
        C = gl.Cvt2Dto3D(x, y, c);
    }
    const double pixels = std::hypot(double(x - m_tool.PreviousPoint().x), double(y - m_tool.PreviousPoint().y));
    const double span = (C - B).Magnitude();
    if (span <= 0 || g <= 0) {
        m_tool.PreviousPoint() = CPoint(x, y);
        return;
    }
    // The ring's radius in pixels: window positions become trackball positions.
    const double rho = pixels * g / span;
    Pnt3 S0, S1;
    GetMapPtOnSphere(float((m_tool.PreviousPoint().x - D.x) / rho), float((m_tool.PreviousPoint().y - D.y) / rho), S0);
    GetMapPtOnSphere(float((x - D.x) / rho), float((y - D.y) / rho), S1);

    const int handle = m_tool.ActiveHandle();
    Pnt3 axis;
    double angle = 0;
    if (handle == parttransform::kCentreHandle) {
        axis = v;
        angle = -ComputeRotateAng(c, B, C, v);
    } else {
        // The cursor points lifted onto the trackball over the ring, which is g
        // model units wide.
        B = B + v * (S0.z * g);
        C = C + v * (S1.z * g);
        if (handle >= 0 && handle <= 2) {
            const Pnt3 axes[3] = {Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 1)};
            axis = axes[handle];
            angle = -ComputeRotateAng(c, B, C, axis);
        } else {
            const Pnt3 u0 = (B - c).Normalize(), u1 = (C - c).Normalize();
            axis = u0.Cross(u1).Normalize();
            angle = -GetAngleOf2Vector(u0, u1);
        }
    }
    if (handle >= 0 && handle <= parttransform::kCentreHandle) {
        m_tool.View().Transform().NoteRotation(c, c + (B - c).Normalize() * g, c + (C - c).Normalize() * g, angle);
    }
    if (axis.Magnitude() > 0 && std::isfinite(angle))
        TransformPickedParts(c, parttransform::TurnMatrix(axis, angle));
    m_tool.PreviousPoint() = CPoint(x, y);
    m_tool.Transformed() = true;
    m_tool.View().Render();
}

void FreeHandTransforms::CommitTransform(int, int)
{
    if (m_tool.Transformed() && HasTransformTarget()) {
        gomb::XToyModel& model = m_tool.Document()->Model();
        if (m_tool.View().Transform().Mode() == TransformMode::Move && m_tool.PartsLinedUp().size() > 0) {
            const Pnt3 c = model.subToys[m_tool.CurPickedPart()].mesh3D.GetMeshBoxCenter3D();
            gomb::cvector<Pnt3> centres;
            for (int i = 0; i < int(m_tool.PartsLinedUp().size()); ++i)
                if (m_tool.PartsLinedUp()[i] >= 0 && m_tool.PartsLinedUp()[i] < model.size())
                    centres.push_back(model.subToys[m_tool.PartsLinedUp()[i]].mesh3D.GetMeshBoxCenter3D());
            const Pnt3 shift = parttransform::SnapOffset(c, centres, 2.0 * m_tool.PixelLength());
            MovePartBy(m_tool.CurPickedPart(), shift);
        }
    }
    RecordTransformStep();
}

void FreeHandTransforms::RecordTransformStep()
{
    if (m_tool.Transformed() && HasTransformTarget()) {
        gomb::XToyModel& model = m_tool.Document()->Model();
        gomb::cvector<bool> changed(unsigned(model.size()), false);
        for (int i = 0; i < int(m_tool.PickedParts().size()); ++i)
            if (m_tool.PickedParts()[i] >= 0 && m_tool.PickedParts()[i] < model.size())
                changed[m_tool.PickedParts()[i]] = true;
        m_tool.RecordPlacementStep(changed);
    }
    m_tool.PartsLinedUp().clear();
    if (ToolView* view = m_tool.ViewIfAny())
        view->Transform().ResetRotateAngle();
    m_tool.Transformed() = false;
    m_tool.TransformPressed() = false;
}

void FreeHandTransforms::TransformKey(unsigned key)
{
    using platform::keystate::kDown;
    using platform::keystate::kLeft;
    using platform::keystate::kRight;
    using platform::keystate::kUp;
    CPoint to = m_tool.CurrentPoint();
    to.x += key == kLeft ? -3 : key == kRight ? 3 : 0;
    to.y += key == kUp ? -3 : key == kDown ? 3 : 0;
    m_tool.PreviousPoint() = m_tool.CurrentPoint();
    if (m_tool.View().Transform().Mode() == TransformMode::Move)
        MovePickedParts(to.x, to.y);
    else if (key == kUp || key == kDown)
        ScalePickedParts(to.x, to.y);
}
