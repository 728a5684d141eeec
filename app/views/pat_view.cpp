/*
 * Draws the flat meshes of the document's parts and their axis lines, and turns Alt drags and the
 * wheel into pan and zoom. The mouse handlers change the view's state and call Render, which asks
 * for a later frame while draws are deferred and otherwise goes straight to RenderFrame. GL work
 * runs between SceneBegin and SceneEnd, with the projection set again each time. The document may
 * be absent, so its users test the pointer first.
 */
#include "app/views/pat_view.h"

#include <GL/gl.h>

#include <cmath>

#include "app/model/doc_settings.h"
#include "app/model/view_document.h"
#include "app/views/toy_view.h"
#include "app/views/view_cursors.h"
#include "app/views/view_frame.h"
#include "app/views/view_rules.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "services/base_operation.h"
#include "services/ini_file.h"
#include "viewlib/gl_window.h"

using gomb::Pnt3;

CPatView::CPatView()
{
    ReadSettings();
}

CPatView::~CPatView() = default;

void CPatView::SetDocument(ViewDocument* doc)
{
    m_pDoc = doc;
}

void CPatView::ReadSettings()
{
    m_bkColor = ReadColourSetting(cfg_quil, "Color", "Background", "ffffff");
}

void CPatView::OnInitialUpdate()
{
    RegisterViewCursors();
    // Taken from the document once, so SetDocument has to come before this call; a later
    // SetDocument does not change m_pOperation.
    m_pOperation = m_pDoc ? &m_pDoc->Operations() : nullptr;
    CBaseView::OnInitialUpdate();
}

void CPatView::BuildScene()
{
    if (m_gl.Initialized()) {
        m_gl.SceneBegin();
        SetProjection();
        m_gl.SceneEnd();
    }
    // Drops the pan gathered so far; m_halfWidth, which the wheel changes, is left alone.
    m_node.SetIdentity();
}

void CPatView::OnActivateView(bool activate, CBaseView* activated, CBaseView* deactivated)
{
    // m_active is read before the base handler at the end is called, so a view that is already
    // active skips this block.
    if (activate && !m_active && m_pToyView) {
        // The 3D view forgets a drag and a transform it was in; the commands that
        // need it read which view is active from the views' states.
        // Only a transform shows in its picture: without one the 3D view, a
        // whole frame of which can take most of a second, is not drawn again
        // before the press that activated this view is handled.
        const bool shown = m_pToyView->Transform().IsActive();
        m_pToyView->m_lButtonHeld = false;
        // Comes after IsActive was read, since the answer decides whether the 3D view needs a new
        // picture.
        m_pToyView->Transform().Clear();
        if (shown)
            m_pToyView->RenderSoon();
        Render();
    }
    CBaseView::OnActivateView(activate, activated, deactivated);
}

void CPatView::MsgSize(int cx, int cy)
{
    OnSize(0, cx, cy);
    // Kept as left, top, right, bottom: a size of 640 x 480 gives 0, 0, 640, 480.
    m_rcClient[0] = 0;
    m_rcClient[1] = 0;
    m_rcClient[2] = cx;
    m_rcClient[3] = cy;
}

void CPatView::Render()
{
    // Moves come faster than frames: while one is handled the frame is only asked for.
    if (DrawsDeferred()) {
        RequestRender();
        return;
    }
    RenderFrame(true);
}

// Draws at once even while draws are deferred, unlike Render, but only into a window that is
// exposed.
void CPatView::ShowNow()
{
    if (GetGLWindow() && GetGLWindow()->isExposed())
        RenderFrame(true);
}

void CPatView::RenderFrame(bool flip)
{
    if (!m_gl.Initialized() || !m_pToyView)
        return;
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    // Set at each frame because ShowToyModel leaves the width at 2, which would otherwise carry
    // over to the axes of the next frame.
    glLineWidth(m_lineWidth);
    float bk[3];
    views::ColourComponents(m_bkColor, bk);
    glClearColor(bk[0], bk[1], bk[2], 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Smoothed lines put their pixel coverage into alpha, so they need the blending set up below
    // to get soft edges.
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    RotAxis();
    if (m_pDoc && m_pDoc->Model().size() > 0)
        ShowToyModel();
    if (flip) {
        m_gl.Flip();
        // Only a flipped frame answers the request; one drawn with flip false leaves it pending.
        RequestServed();
    }
    m_gl.SceneEnd();
}

// Must be called within a scene, as RenderFrame does. The wires of all parts are sent first and
// the axis lines after them in a second pass. The current colour is put back at the end, the line
// width is not.
void CPatView::ShowToyModel()
{
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    gomb::XToyModel& model = m_pDoc->Model();
    for (int i = 0; i < model.size(); ++i)
        model.subToys[i].coarseMesh2D.RenderMeshWire(0, 1);
    glLineWidth(2);
    glColor3f(255, 0, 0);
    for (int i = 0; i < model.size(); ++i) {
        gomb::XSubToy& part = model.subToys[i];
        for (int k = 0; k < int(part.axisLines.size()); ++k)
            part.axisLines[k].Draw(&part.coarseMesh2D, Pnt3(0, 0, 1), 0.5);
    }
    glColor4fv(saved);
}

void CPatView::MsgLButtonDown(unsigned flags, const CPoint& p)
{
    CBaseView::OnLButtonDown(flags, p);
    // The cursor is chosen after the base has handled the press, because SetCurCursor reads the
    // button fields.
    SetCurCursor();
}

void CPatView::MsgRButtonDown(unsigned flags, const CPoint& p)
{
    CBaseView::OnRButtonDown(flags, p);
    SetCurCursor();
}

void CPatView::MsgMouseMove(unsigned flags, const CPoint& p)
{
    if (platform::keystate::IsAltDown())
        BaseViewMouseMove(flags, p);
    else
        SetCurCursor();
}

// Buttons and Alt are read from the key state, not from the flags passed in. Alt with the middle
// button, or with left and right together, zooms; Alt with the right alone pans. Alt with the left
// alone captures the mouse and renders, but changes neither zoom nor pan.
void CPatView::BaseViewMouseMove(unsigned, const CPoint& point)
{
    const double dx = double(float(point.x - m_lastPoint.x));
    const double dy = double(float(point.y - m_lastPoint.y));
    Pnt3 cursor = m_cursorPoint;
    if (m_gl.Initialized()) {
        m_gl.SceneBegin();
        SetProjection();
        cursor = WorkingDepthPoint(point);
        m_gl.SceneEnd();
    }
    namespace ks = platform::keystate;
    const bool L = ks::IsDown(ks::kLButton);
    const bool M = ks::IsDown(ks::kMButton);
    const bool R = ks::IsDown(ks::kRButton);
    const bool alt = ks::IsAltDown();
    if (alt && (L || M || R))
        SetCapture();
    if (alt && ((L && R) || M)) {
        SetViewCursor(views::kCursorZoom);
        // The larger movement decides, and a tie goes to dx: dx -10 with dy 4 zooms by 10, dx 3
        // with dy -8 by -8.
        Zoom(std::fabs(dx) >= std::fabs(dy) ? -dx : dy);
    } else if (alt && R && !L && m_gl.Initialized()) {
        m_gl.SceneBegin();
        SetProjection();
        SetModelView();
        // Both points are converted under the same matrices, so their difference is the drag in
        // model space. m_node is moved only afterwards; moving it between the two would spoil the
        // difference.
        const Pnt3 p0 = m_gl.Cvt2Dto3D(m_lastPoint.x, m_lastPoint.y, Pnt3(0, 0, 0));
        const Pnt3 p1 = m_gl.Cvt2Dto3D(point.x, point.y, Pnt3(0, 0, 0));
        m_gl.SceneEnd();
        m_node.Translate(nullptr, p1 - p0);
        SetViewCursor(views::kCursorSizeAll);
    }
    m_cursorPoint = cursor;
    // Stored last, since the steps above measure from the previous point.
    m_lastPoint = point;
    Render();
    SetViewDir();
}

void CPatView::MsgMouseWheel(unsigned, short delta, const CPoint&)
{
    m_halfWidth = views::FlatWheelHalfWidth(m_halfWidth, delta);
    Render();
}

void CPatView::SetCurCursor()
{
    const int id = views::FlatViewCursorId(platform::keystate::IsAltDown(), m_lButton, m_rButton,
        m_mButton);
    SetViewCursor(id);
}

void CPatView::TransViewPoint(const Pnt3& v)
{
    // Starting from identity makes v the whole offset, not an addition: calls with x 1 and then x
    // 2 end at 2, not 3. No frame is asked for here.
    m_node.SetIdentity();
    m_node.Translate(nullptr, v);
}

void CPatView::FreezePatViewOperation(bool, bool)
{
    // Neither argument is looked at; the call just redraws when there is a model with parts.
    if (m_pDoc && m_pDoc->Model().size() > 0)
        Render();
}

void CPatView::ShowStatusCoordinateInfo(const Pnt3& p)
{
    if (!m_pStatusBar || !m_pDoc)
        return;
    // One factor serves all three coordinates, so the panes stay in the same unit.
    const double s = m_pDoc->Operations().GetUnitScale() * m_pDoc->ModelScale();
    const int precision = m_pDoc->Operations().m_precision;
    m_pStatusBar->SetPaneText(4, views::FormatCoordinate(p.x, s, precision));
    m_pStatusBar->SetPaneText(5, views::FormatCoordinate(p.y, s, precision));
    m_pStatusBar->SetPaneText(6, views::FormatCoordinate(p.z, s, precision));
    m_pStatusBar->SetPaneText(1, "");
}

void CPatView::ShowStatusMsg()
{
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(0, "就绪");
}
