// One frame of the 3D view: what lies behind the parts (toy_view_backdrop.cpp),
// the brush circle, the tool's overlay, the parts (toy_view_parts.cpp) with
// their gizmos and the symmetry plane; and the frames that keep the scene and
// draw only what changed over it (a tool's overlay, a painted part, the tail of
// a drag, which toy_view_drag_scene.cpp chooses; what a painted part changed is
// found and drawn in toy_view_paint_frames.cpp). Immediate mode.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/model/view_document.h"
#include "app/views/offscreen_frame.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "foundation/scene.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "services/base_operation.h"
#include "services/log.h"
#include "viewlib/gl_window.h"

using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

} // namespace

void CToyView::Render()
{
    if (DrawsDeferred()) {
        RenderSoon();
        return;
    }
    RenderFrame(true);
}

void CToyView::RenderSoon()
{
    m_frameWanted = true;
    // The scene changes: an overlay asked for later must not go over the old one.
    m_sceneKeep.Forget();
    RequestRender();
}

void CToyView::ShowNow()
{
    if (!GetGLWindow() || !GetGLWindow()->isExposed())
        return;
    RenderSoon();
    FlushRender();
}

void CToyView::ShowNowIfCovered()
{
    if (m_coveredByMenu)
        ShowNow();
}

void CToyView::RenderRequested()
{
    // A frame asked for draws the tool's overlay too, and may draw a drag over
    // the drag's kept scene: it goes before an overlay asked for with it (the
    // brush circle's hover move that comes in one burst with the press and
    // moves of a flattening drag), which has no kept scene to go over and
    // would draw a whole frame of every part instead.
    if (m_keepWanted)
        DrawFrame(true, true);
    else if (m_frameWanted)
        DrawFrame(true, false);
    else if (m_overlayWanted)
        DrawToolOverlayFrame(true);
}

void CToyView::FrameShown()
{
    m_frameWanted = false;
    m_overlayWanted = false;
    m_keepWanted = false;
    m_stopsInARow = 0;
    m_paintedParts.clear();
    m_coveredByMenu = false;
    ++m_framesShown;
    RequestServed();
    PrimeWhenIdle();
}

void CToyView::RenderFrame(bool flip)
{
    DrawFrame(flip, false);
}

double CToyView::BrushCircleRadius()
{
    FreeHandToolOps* f = FreeHand();
    if (!f || platform::keystate::IsAltDown())
        return -1;
    const SubMode sub = f->GetSubMode();
    if (!views::SubModeShowsBrushCircle(sub))
        return -1;
    if (sub == SubMode::Flatten)
        return m_tools.brushRadius;
    return views::PaintBrushRadius(f->BrushSize(), f->BrushUnitLength());
}

void CToyView::DrawFrame(bool flip, bool keepScene)
{
    if (!m_gl.Initialized()) {
        cLog.PutLog(1, "CToyView::Render", "no gl initialize");
        return;
    }
    ToolCallScope scope(*this);
    if (m_pTool)
        m_pTool->ApplyPendingMoves();
    const auto start = std::chrono::steady_clock::now();
    // Asked before the frame takes the context: the tool may pick.
    const int pressTarget = flip && !keepScene ? PartAPressWouldDrag() : -1;
    m_gl.SceneBegin();
    if (m_frameTarget)
        m_frameTarget->Bind();
    const DragFrame drag = ChooseDragFrame(flip && !keepScene, keepScene, pressTarget);
    if (drag == DragFrame::OverKept) {
        TakeLightFrame(flip);
        DrawOverDragScene(flip);
        m_gl.SceneEnd();
        return;
    }
    // A frame whose scene is kept, for overlays or for a drag, must be exact.
    const bool light = TakeLightFrame(flip) && !keepScene && drag == DragFrame::Whole;
    const bool keeps = drag == DragFrame::Keep || drag == DragFrame::PatchKept;
    m_lightFrame = light;
    WatchForMovesDuring(flip, light, keepScene || drag != DragFrame::Whole);
    m_sceneKeep.Forget();
    m_sceneTextures.BeginFrame(m_gl.Serial());
    SetProjection();
    SetModelView();

    glLineWidth(1);
    float bg[3];
    views::ColourComponents(m_bgColor, bg);
    glClearColor(bg[0], bg[1], bg[2], 0);
    if (drag == DragFrame::PatchKept) {
        // The scene kept whole, drawn again where the parts left out lay: the
        // same drawing as a whole frame's, in the same order, cut to there.
        m_dragKeep.Restore();
        glScissor(m_patchRect.x0, m_patchRect.y0, m_patchRect.x1 - m_patchRect.x0 + 1,
            m_patchRect.y1 - m_patchRect.y0 + 1);
        glEnable(GL_SCISSOR_TEST);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_LIGHTING);

    DrawAxisGizmo();
    if (m_showGrid)
        DrawGrid();
    DrawPictures();

    RotAxis();

    // A drag's scene is kept without the tool's overlay, and the overlay drawn
    // over it as over the overlays' kept scene.
    const bool keepsOverlayScene =
        (keepScene || (!light && WholeFramesKeepScene())) && m_pTool && !m_frameTarget;
    const bool toolOnTop = keepsOverlayScene || ((keeps || drag == DragFrame::KeepWhole) && m_pTool);
    if (m_pTool) {
        // The brush circle follows the mouse: over a kept scene it goes with the overlay.
        const double brush = BrushCircleRadius();
        if (brush >= 0 && !toolOnTop)
            DrawBrushCircle(brush);
        if (m_pTool->DrawsIntoScene()) {
            DrawModel(m_renderMode);
            if (!toolOnTop)
                m_pTool->Draw(this);
        } else if (m_pTool->TakesPressWithoutAlt()) {
            if (!toolOnTop)
                m_pTool->Draw(this);
            DrawModel(m_renderMode);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    if (m_stopped) {
        // Not shown: the back buffer holds half a frame, which the next clears.
        glDisable(GL_BLEND);
        m_lightFrame = false;
        m_gl.SceneEnd();
        FrameStopped();
        return;
    }
    m_mayStop = false;
    if (keeps) {
        glDisable(GL_BLEND);
        std::vector<int> leftOut;
        leftOut.swap(m_partsLeftOut);
        m_partsOutsidePatch.clear();
        // Without the keep the tail still completes this frame.
        if (m_dragKeep.Keep(m_gl.Serial(), m_gl.Width(), m_gl.Height())) {
            m_dragPlan.Kept(leftOut);
            NoteKeptRects();
            if (drag == DragFrame::PatchKept)
                ++m_patchedKeeps;
        }
        DrawDragTail(leftOut, keepsOverlayScene);
    } else {
        if (drag == DragFrame::KeepWhole) {
            glDisable(GL_BLEND);
            if (m_dragKeep.Keep(m_gl.Serial(), m_gl.Width(), m_gl.Height())) {
                m_dragPlan.Kept({});
                NoteKeptRects();
            }
        }
        DrawPartCurves();
        if (m_symmetry.Shown() && m_pGizmos)
            m_pGizmos->DrawSymmetryPlane(*this);

        glDisable(GL_BLEND);
        if (keepsOverlayScene) {
            m_sceneKeep.Keep(m_gl.Serial(), m_gl.Width(), m_gl.Height());
            m_staleParts.Clear();
        }
        if (toolOnTop)
            DrawToolOverlay();
    }
    m_lightFrame = false;
    m_dragPlan.FrameEnds(PartStamps());
    if (flip) {
        m_exactWanted = false;
        ++m_wholeFramesShown;
        m_gl.Flip();
        FrameShown();
        NoteFrameShown(light, start);
    }
    m_gl.SceneEnd();
    ShowPartAndViewNames();
}

void CToyView::DrawDragTail(const std::vector<int>& parts, bool keepOverlayScene)
{
    SetProjection();
    SetModelView();
    RotAxis();
    DrawPartsOverScene(parts);
    // The local-shape tool's handle and curve go into the scene right after
    // the parts, as in a whole frame, their depths written: drawn over the
    // finished scene instead, their own pieces would not hide one another.
    const bool toolInScene = m_pTool && m_pTool->DrawsIntoScene();
    if (toolInScene) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_LIGHTING);
        glColor4f(1, 1, 1, 1);
        glLineWidth(1);
        m_pTool->Draw(this);
    }
    DrawPartCurves();
    if (m_symmetry.Shown() && m_pGizmos)
        m_pGizmos->DrawSymmetryPlane(*this);
    glDisable(GL_BLEND);
    if (keepOverlayScene && m_sceneKeep.Keep(m_gl.Serial(), m_gl.Width(), m_gl.Height()))
        m_staleParts.Clear();
    if (!toolInScene)
        DrawToolOverlay();
}

void CToyView::DrawOverDragScene(bool flip)
{
    // The overlays' kept scene is not what is on screen any more; where the
    // tool draws overlays, the whole scene drawn here is kept for them again.
    m_sceneKeep.Forget();
    RestoreKeptScene(m_dragKeep);
    DrawDragTail(m_dragPlan.LeftOut(), WholeFramesKeepScene() && m_pTool);
    m_dragPlan.FrameEnds(PartStamps());
    if (flip) {
        m_gl.Flip();
        FrameShown();
        // It looks as the exact frame: that one can wait for a longer pause.
        ExactFrameToFollow(std::max(m_dragPauseMs, kKeptScenePauseMs));
    }
}

void CToyView::RenderKeepingScene(int paintedPart)
{
    NoteOverlayGesture();
    // Asked for, not drawn: the moves queued behind the press are handled first
    // and shown in the same frame. The scene the last whole frame kept serves
    // when nothing changed since but the paint of that part.
    if (m_sceneKeep.Holds(m_gl.Serial(), m_gl.Width(), m_gl.Height())
        && (paintedPart < 0 || PaintShowsOverScene())) {
        if (paintedPart >= 0)
            NotePaintedPart(paintedPart);
        m_overlayWanted = true;
    } else {
        m_keepWanted = true;
        m_sceneKeep.Forget();
    }
    RequestRender();
}

void CToyView::NoteOverlayGesture()
{
    FreeHandToolOps* f = FreeHand();
    m_overlayTool = f ? m_pTool : nullptr;
    m_overlaySubMode = f ? f->GetSubMode() : SubMode::Outline;
}

bool CToyView::WholeFramesKeepScene()
{
    FreeHandToolOps* f = FreeHand();
    const bool overlayGesture = f && m_pTool == m_overlayTool && f->GetSubMode() == m_overlaySubMode;
    // The view's first frame is drawn before the renderer has built the keep's
    // pipeline, and building it there would hold back the window's first
    // picture; the idle priming builds it right after, and later frames keep.
    const bool pressDrawsOverScene = f && f->PressDrawsOverScene() && m_framesShown > 0;
    return f && (overlayGesture || pressDrawsOverScene) && !platform::keystate::IsAltDown()
        && !m_transform.IsActive();
}

void CToyView::RenderToolOverlay(bool flip)
{
    NoteOverlayGesture();
    if (flip && DrawsDeferred()) {
        m_overlayWanted = true;
        RequestRender();
        return;
    }
    DrawToolOverlayFrame(flip);
}

void CToyView::RenderPaintedPart(int part)
{
    if (part < 0) {
        RenderToolOverlay();
        return;
    }
    if (!PaintShowsOverScene()) {
        Render();
        return;
    }
    NotePaintedPart(part);
    RenderToolOverlay();
}

void CToyView::DrawToolOverlayFrame(bool flip)
{
    if (!m_gl.Initialized())
        return;
    if (!m_sceneKeep.Holds(m_gl.Serial(), m_gl.Width(), m_gl.Height()) || !m_pTool) {
        DrawFrame(flip, true);
        return;
    }
    ToolCallScope scope(*this);
    if (m_pTool)
        m_pTool->ApplyPendingMoves();
    // No paint changed since the last frame: a hover of the brush after its
    // stroke, say.
    const bool paintStill = m_paintedParts.empty();
    m_gl.SceneBegin();
    if (!FollowPaintedParts()) {
        m_gl.SceneEnd();
        m_sceneKeep.Forget();
        DrawFrame(flip, true);
        return;
    }
    RestoreKeptScene(m_sceneKeep);
    DrawStaleOverScene();
    // Paint strokes on one part after another pile up faces and parts drawn
    // again here while no whole frame comes (their releases draw over the
    // scene too): past a few, the scene with them is kept instead, which costs
    // less than drawing them again at every frame. Once the paint stands still
    // it is kept at once: the hovers between strokes then draw the brush
    // circle alone.
    constexpr int kKeepAgainAtParts = 4;
    constexpr std::size_t kKeepAgainAtFaces = 2000;
    if (!m_staleParts.Empty()
        && (paintStill || m_staleParts.WholeParts() >= kKeepAgainAtParts
            || m_staleParts.FaceCount() >= kKeepAgainAtFaces)
        && m_sceneKeep.Keep(m_gl.Serial(), m_gl.Width(), m_gl.Height()))
        m_staleParts.Clear();
    DrawToolOverlay();
    if (flip) {
        m_gl.Flip();
        FrameShown();
    }
    m_gl.SceneEnd();
}

// The overlay over a finished scene: tested against the scene's depths but not
// written into them, so that it looks as when drawn before the parts, and the
// depths stay those of the scene for the next overlay.
void CToyView::DrawToolOverlay()
{
    if (!m_pTool)
        return;
    SetProjection();
    SetModelView();
    RotAxis();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glLineWidth(1);
    const double brush = BrushCircleRadius();
    if (brush >= 0)
        DrawBrushCircle(brush);
    m_pTool->Draw(this);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void CToyView::DrawBrushCircle(double radius)
{
    const double s = ScreenScale();
    if (!(s > 0))
        return;
    const double r = radius / s;
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    Pnt3 pts[17];
    for (int k = 0; k <= 16; ++k) {
        const double a = k * kPi / 8;
        const Pnt3 p = m_gl.Cvt2Dto3D(int(m_mousePoint.x + r * std::cos(a)),
            int(m_mousePoint.y + r * std::sin(a)), Pnt3(0, 0, 0));
        pts[k] = Pnt3(p.x + 5000 * m_viewVec1.x, p.y + 5000 * m_viewVec1.y,
            p.z + 5000 * m_viewVec1.z);
    }
    // Red as drawn: lit, the line took the material's shading (near black).
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glLineWidth(1);
    glColor3f(1, 0, 0);
    glBegin(GL_LINE_LOOP);
    for (const Pnt3& p : pts)
        Vertex(p);
    glEnd();
    glColor4fv(saved);
    if (lit)
        glEnable(GL_LIGHTING);
}
