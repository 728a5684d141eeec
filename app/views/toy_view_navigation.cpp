// The 3D view's camera work: Alt-drag navigation, the Ctrl drag of the background
// picture, the wheel cases of the free-hand tool, the fit to the model, the
// standard views and the scene resets of a new project.
#include <GL/gl.h>

#include <cmath>

#include "app/model/view_document.h"
#include "app/views/part_screen_rect.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "foundation/scene.h"
#include "foundation/spline.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

namespace {

Pnt3 Normalised(const Pnt3& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0 ? Pnt3(v.x / len, v.y / len, v.z / len) : Pnt3(0, 0, 0);
}

Pnt3 TurnDirection(const gomb::MatX4& m, const Pnt3& v)
{
    gomb::Pnt4 r = m * gomb::Pnt4(v.x, v.y, v.z, 0);
    return Pnt3(r.x, r.y, r.z);
}

} // namespace

void CToyView::RecomputeViewVectors()
{
    SetViewDir();
}

void CToyView::BuildScene()
{
    if (m_gl.Initialized()) {
        m_gl.SceneBegin();
        SetProjection();
        m_gl.SceneEnd();
    }
    m_node.SetIdentity();
    m_orientNode.SetIdentity();
    RecomputeViewVectors();
}

void CToyView::BaseViewMouseMove(unsigned flags, int x, int y)
{
    const bool L = flags & panorel::kMkLButton;
    const bool R = flags & panorel::kMkRButton;
    const bool M = flags & panorel::kMkMButton;
    const bool ctrl = flags & panorel::kMkControl;
    const bool alt = platform::keystate::IsAltDown();

    if (alt) {
        if (FreeHandToolOps* f = FreeHand()) {
            if (f->EditsSketch()) {
                f->TransformSketch(x, y);
                Render();
                return;
            }
            if (f->MapsPicture() && m_mapping.Active()) {
                f->AdjustMappedPicture(x, y);
                Render();
                return;
            }
        }
    }
    if (!m_gl.Initialized())
        return;

    const double dx = double(x) - m_lastPoint.x;
    const double dy = double(y) - m_lastPoint.y;

    // The cursor at the working depth and the screen's right (I) and up (J)
    // directions in model space, through the camera and the node.
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    RotAxis();
    const Pnt3 r = TurnDirection(m_node.GetInvGlobalMatrix(), Pnt3(0, 0, m_halfWidth - 50));
    const Pnt3 c = m_gl.Cvt2Dto3D(x, y, r);
    const Pnt3 o = Pnt3(0, 0, 0);
    const Pnt3 w0 = m_gl.Cvt2Dto3D(0, 0, o);
    const Pnt3 w1 = m_gl.Cvt2Dto3D(10, 0, o);
    const Pnt3 w2 = m_gl.Cvt2Dto3D(0, -10, o);
    m_gl.SceneEnd();
    const Pnt3 I = Normalised(w1 - w0);
    const Pnt3 J = Normalised(w2 - w0);

    // Only a drag that moves the camera or the picture changes the frame: a move
    // that changes nothing draws nothing.
    bool moved = false;
    if (alt && (L || R || M)) {
        moved = true;
        NoteDragMove();
        SetCapture();
        if ((L && R) || M) {
            SetViewCursor(views::kCursorZoom);
            Zoom(std::fabs(dx) >= std::fabs(dy) ? -dx : dy);
        } else if (L) {
            SetViewCursor(views::kCursorRotate);
            double x0 = 0, x1 = 0, y1 = 0, y0 = 0, z1 = 0, z0 = 0;
            if (m_pDoc)
                m_pDoc->Model().GetToyBox(x0, x1, y1, y0, z1, z0);
            const Pnt3 b((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
            const double a = -0.01f * dx;
            const double e = -0.01f * dy;
            if (m_rotateAxis == 1) {
                m_node.Rotate(nullptr, Pnt3(1, 0, 0), e);
                m_orientNode.Rotate(nullptr, Pnt3(1, 0, 0), e);
            } else if (m_rotateAxis == 2 || ctrl) {
                m_node.Rotate(&m_node, Pnt3(0, 1, 0), a);
                m_orientNode.Rotate(&m_orientNode, Pnt3(0, 1, 0), a);
            } else if (m_rotateAxis == 3) {
                m_node.Rotate(&m_node, Pnt3(0, 0, 1), a);
                m_orientNode.Rotate(&m_orientNode, Pnt3(0, 0, 1), a);
            } else {
                m_node.Translate(&m_node, b);
                m_node.Rotate(&m_node, J, a);
                m_node.Rotate(&m_node, I, e);
                m_node.Translate(&m_node, Pnt3(-b.x, -b.y, -b.z));
                m_orientNode.Rotate(&m_orientNode, J, a);
                m_orientNode.Rotate(nullptr, I, e);
            }
        } else if (R) {
            SetViewCursor(views::kCursorPan);
            m_gl.SceneBegin();
            SetProjection();
            SetModelView();
            const Pnt3 p0 = m_gl.Cvt2Dto3D(m_lastPoint.x, m_lastPoint.y, o);
            const Pnt3 p1 = m_gl.Cvt2Dto3D(x, y, o);
            m_gl.SceneEnd();
            m_node.Translate(nullptr, p1 - p0);
        }
    }

    if (ctrl && !alt && m_showPicture && m_pDoc && m_pDoc->HasBackgroundPicture()) {
        moved = R;
        m_gl.SceneBegin();
        SetProjection();
        SetModelView();
        const Pnt3 p0 = m_gl.Cvt2Dto3D(m_lastPoint.x, m_lastPoint.y, o);
        const Pnt3 p1 = m_gl.Cvt2Dto3D(x, y, o);
        m_gl.SceneEnd();
        const Pnt3 v = p1 - p0;
        if (R && L) {
            double s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            const bool grow = (std::fabs(dx) >= std::fabs(dy) && dx >= 0)
                || (std::fabs(dx) < std::fabs(dy) && dy <= 0);
            if (!grow)
                s = -s;
            const double q = s / m_halfWidth;
            if (q > -0.999999) {
                double w = (q + 1) * m_pictureHalfWidth;
                if (w < m_pictureBaseWidth / 50)
                    w = m_pictureBaseWidth / 50;
                if (w < 1)
                    w = 1;
                m_pictureHalfWidth = float(w);
            }
        } else if (R) {
            m_pictureOffset += v;
        }
    }

    m_cursorPoint = c;
    m_lastPoint = CPoint(x, y);
    RecomputeViewVectors();
    if (moved)
        Render();
}

bool CToyView::OnMouseWheelMsg(unsigned flags, short delta, const CPoint& point)
{
    if (FreeHandToolOps* f = FreeHand()) {
        if (platform::keystate::IsAltDown()) {
            const double k = views::AltWheelScale(delta);
            if (f->EditsSketch()) {
                f->ScaleSketch(k);
                Render();
                return true;
            }
            if (f->MapsPicture()) {
                m_mapping.scale = float(m_mapping.scale * k);
                Render();
                return true;
            }
        }
    }
    return CBaseView::OnMouseWheel(flags, delta, point);
}

// The fit is for the size the window has now: a project closed just before
// (an import, an open) shows the flat view beside this one, and the window's
// resize event comes only after the command.
void CToyView::FollowWindowSize()
{
    if (const CGLWindow* window = GetGLWindow(); window && window->isVisible())
        if (window->DeviceWidth() != m_gl.Width() || window->DeviceHeight() != m_gl.Height())
            MsgSize(window->DeviceWidth(), window->DeviceHeight());
}

void CToyView::ZoomToModel(bool render, bool besideTips)
{
    if (!FitFromTheFront(besideTips))
        return;
    // The status line and the view menu still name the standard view shown: the
    // fit keeps it rather than turning the model to the front behind them.
    if (m_viewIndex >= 1 && m_viewIndex <= 6)
        TurnToStandardView(m_viewIndex);
    if (render)
        Render();
}

bool CToyView::FitFromTheFront(bool besideTips)
{
    if (!m_pDoc || m_pDoc->Model().size() == 0)
        return false;
    if (FreeHandToolOps* f = FreeHand()) {
        if (f->EditsSketch())
            return false;
        m_pTool->Reset();
        f->ClearDeformSelection(0, true);
    }
    double x0 = 0, x1 = 0, y1 = 0, y0 = 0, z1 = 0, z0 = 0;
    m_pDoc->Model().GetToyBox(x0, x1, y1, y0, z1, z0);
    BuildScene();
    FollowWindowSize();
    const double ex = x1 - x0, ey = y1 - y0, ez = z1 - z0;
    const double r = std::sqrt(ex * ex + ey * ey + ez * ez) / 2;
    // The model goes where the tips window leaves it in sight.
    int cornerWidth = 0, cornerHeight = 0;
    if (m_companion && besideTips)
        m_companion->TipsCorner(m_gl.Width(), m_gl.Height(), cornerWidth, cornerHeight);
    const views::CornerFreeFit fit =
        views::FitBesideCorner(m_gl.Width(), m_gl.Height(), cornerWidth, cornerHeight, r);
    m_halfWidth = fit.halfWidth;
    const double perPixel = m_gl.Width() > 0 ? 2 * m_halfWidth / m_gl.Width() : 0;
    m_center = Pnt3((x0 + x1) / 2 - fit.dx * perPixel, (y0 + y1) / 2 - fit.dy * perPixel, 0);
    m_auxPoint = Pnt3((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
    return true;
}

// A project keeps the view's zoom but not where a fit or a standard view moved
// its centre, so a model fitted away from the origin could open wholly outside
// the view, as if the project were lost.
void CToyView::FitIfNothingInSight()
{
    if (!m_pDoc || m_pDoc->Model().size() == 0 || !m_gl.Initialized())
        return;
    FollowWindowSize();
    double projection[16], modelview[16];
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    RotAxis();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    SetProjection();
    SetModelView();
    m_gl.SceneEnd();
    gomb::XToyModel& model = m_pDoc->Model();
    double x0 = 0, x1 = 0, y1 = 0, y0 = 0, z1 = 0, z0 = 0;
    model.GetToyBox(x0, x1, y1, y0, z1, z0); // makes every part's box valid
    for (int i = 0; i < model.size(); ++i) {
        const gomb::TMesh& mesh = model.subToys[i].mesh3D;
        if (mesh.GetVNum() == 0)
            continue;
        const ScreenRect r =
            BoxOnScreen(mesh.MeshBox.pmin, mesh.MeshBox.pmax, projection, modelview, m_gl.Width(), m_gl.Height(), 0);
        if (!r.valid || !r.Empty())
            return;
    }
    ZoomToModel(false);
}

void CToyView::SetStandardView(int index)
{
    if (FreeHandToolOps* f = FreeHand())
        if (f->EditsSketch())
            return;
    FitFromTheFront(false);
    m_lButtonHeld = false;
    m_viewIndex = index;
    TurnToStandardView(index);
    ShowToolHint();
    ShowViewName();
    if (FreeHandToolOps* f = FreeHand())
        f->ClearDeformSelection(0, true);
    Render();
}

void CToyView::TurnToStandardView(int index)
{
    double x0 = 0, x1 = 0, y1 = 0, y0 = 0, z1 = 0, z0 = 0;
    if (m_pDoc)
        m_pDoc->Model().GetToyBox(x0, x1, y1, y0, z1, z0);
    const views::StandardView sv =
        views::StandardViewFor(index, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
    if (m_gl.Initialized()) {
        m_gl.SceneBegin();
        SetProjection();
    }
    m_node.SetIdentity();
    m_orientNode.SetIdentity();
    for (const views::AxisTurn& t : sv.turns) {
        m_node.Rotate(&m_node, t.axis, t.angle);
        m_orientNode.Rotate(&m_orientNode, t.axis, t.angle);
    }
    if (sv.centreTurned) {
        const gomb::Pnt4 c = m_node.GetGlobalMatrix() * gomb::Pnt4((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, 1);
        m_center = Pnt3(c.x, c.y, 0);
    } else if (!sv.keepCentre) {
        m_center = Pnt3(sv.cx, sv.cy, 0);
    }
    if (m_gl.Initialized())
        m_gl.SceneEnd();
    RecomputeViewVectors();
}

void CToyView::BackToFrontView()
{
    m_viewIndex = 0;
    ShowViewName();
}

void CToyView::ShowViewName()
{
    // The status line names the view at once, not only when the pointer moves.
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(2, views::ViewNameText(m_viewIndex));
}

void CToyView::ResetForProject()
{
    if (m_pDoc) {
        gomb::TScene& scene = m_pDoc->Scene();
        scene.ClearTexture();
    }
    BuildScene();
    if (m_pPatView)
        m_pPatView->BuildScene();
    m_halfWidth = 500;
    // A fresh project is looked at as at the program's start: the centre a fit
    // of the old project moved, and the box centre a delete of every part
    // moves the model by, would shift the new one.
    m_center = Pnt3(0, 0, 0);
    m_auxPoint = Pnt3(0, 0, 0);
    m_renderMode = 1;
    // The last drag's part was one of the old project's.
    m_lastDragPart = -1;
    if (m_pDoc) {
        gomb::TScene& scene = m_pDoc->Scene();
        const unsigned i = scene.CreateTexture();
        if (gomb::Texture* t = scene.GetTexture(i))
            t->Reload(false);
    }
}

void CToyView::MeasureViewCorners()
{
    BuildScene();
    m_halfWidth = 500;
    if (!m_gl.Initialized() || !m_pDoc)
        return;
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    RotAxis();
    const Pnt3 c0 = m_gl.Cvt2Dto3D(0, 0, Pnt3(0, 0, 0));
    const Pnt3 c1 = m_gl.Cvt2Dto3D(m_gl.Width(), m_gl.Height(), Pnt3(0, 0, 0));
    m_gl.SceneEnd();
    m_pDoc->SetViewCorners(c0, c1);
}
