#pragma once
// CBaseView: the base of every OpenGL view. It owns the view's context, the
// scene node that places the model in front of a fixed orthographic camera
// (its half-width is the zoom), the font of the view's text labels and the
// selection buffer of picking. It keeps the mouse-button state, navigates the
// scene node while Alt is held (rotate, pan, zoom), zooms with the wheel and
// shows the coordinates under the cursor in the document's unit.
//
// The handlers (OnLButtonDown, OnMouseMove, ...) are plain members that derived
// views and tools call as default behaviour. Window messages arrive through the
// virtual Msg* entries, which derived views override to route them to their
// own handlers. All positions are window points in device pixels.
#include <QPointer>

#include <chrono>
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "kernel/geometry/text_agent.h"
#include "platform/status_panes.h"
#include "services/base_operation.h"
#include "viewlib/gl_context.h"
#include "viewlib/gl_window.h"
#include "viewlib/pick_rules.h"
#include "viewlib/win_point.h"

class QWidget;

class CBaseView : public CGLWindowClient {
public:
    CBaseView();
    ~CBaseView() override;
    CBaseView(const CBaseView&) = delete;
    CBaseView& operator=(const CBaseView&) = delete;

    // Creates the view's GL window inside a container widget (to be placed in
    // a layout or splitter) and returns the container; the view owns it.
    QWidget* CreateViewWindow(QWidget* parent);
    CGLWindow* GetGLWindow() const { return m_window.data(); }
    QWidget* GetContainer() const { return m_container.data(); }
    Cgl& GetGL() { return m_gl; }

    // ---- virtual operations of the view base
    virtual void ShowStatusCoordinateInfo(const gomb::Pnt3& model);
    virtual void ShowStatusCoordinateInfo(const CPoint& window);
    virtual void BuildScene() {}
    virtual void SetModelView();
    virtual void SetViewDir();
    virtual void SetProjection();
    virtual void SetProjection(int x, int y, double pickSize);
    virtual void ZoomAll() {}
    virtual void Translate(const gomb::Pnt3& v);
    virtual void Rotate(double, double, double) {}
    virtual void FileNew() {}
    virtual void FileOpen() {}
    virtual bool FileSave() { return false; }
    virtual void FileSaveAs() {}
    virtual bool IsFileOpen() const { return false; }
    virtual void UnDo() {}
    virtual void ReDo() {}
    virtual bool IsCanUnDo() const { return false; }
    virtual bool IsCanReDo() const { return false; }
    virtual bool IsCanCut() const { return false; }
    virtual bool IsCanCopy() const { return false; }
    virtual bool IsCanPaste() const { return false; }
    virtual void SetCurCursor();
    virtual void Render();

    // ---- frames asked for rather than drawn
    // Mouse moves and wheel turns come faster than frames can be drawn: while the
    // view handles one, a view that honours DrawsDeferred() asks for a frame with
    // RequestRender instead of drawing, and the frames asked for before the next
    // display frame are drawn as one (QWindow::requestUpdate coalesces them).
    // A left-button press only asks for its frame too; a left-button release
    // defers its draws, and draws what it asked for as one frame before it
    // returns. Keys ask for their frames as moves do: a held arrow key repeats
    // faster than a big model's frames. A frame asked for waits while input is
    // still coming in quick succession (FrameWaitsForInput).
    // A handler that runs an event loop of its own (a message box, a modal
    // dialog) no longer defers: the view draws at once while that loop runs, as
    // it does outside handlers. Deferred there, the frames of a resize or an
    // exposure waited for an update request and came out wrong or not at all
    // until the box closed; no input reaches the view meanwhile to be paced.
    bool DrawsDeferred() const;
    void RequestRender();
    bool RenderPending() const { return m_renderPending; }
    // Draws the frame asked for now, when one is pending (tests that read the
    // screen right after a move, and the update the window was asked for).
    void FlushRender();

    // ---- the view framework's operations
    // Creates the context and sets the camera and GL state on the first call.
    virtual void OnInitialUpdate();
    // For a view that is not shown at the start: the next initial update sets
    // the camera and builds the scene without making the context, which
    // CreatePutOffContext() or the window's first exposure makes later.
    void PutOffContext() { m_contextPutOff = true; }
    // Makes the context an initial update put off; true when the view has one.
    bool CreatePutOffContext();
    virtual void OnActivateView(bool activate, CBaseView* activated, CBaseView* deactivated);
    virtual void OnDraw();
    // A command chosen from a popup menu of the view, and the state of one.
    virtual void OnCommand(int /*command*/) {}
    virtual void OnUpdateCommand(int /*command*/, bool& /*enabled*/, bool& /*checked*/) {}

    // ---- message entries (window events come in here)
    virtual void MsgLButtonDown(unsigned flags, const CPoint& p) { OnLButtonDown(flags, p); }
    virtual void MsgLButtonUp(unsigned flags, const CPoint& p) { OnLButtonUp(flags, p); }
    virtual void MsgLButtonDblClk(unsigned flags, const CPoint& p) { OnLButtonDblClk(flags, p); }
    virtual void MsgRButtonDown(unsigned flags, const CPoint& p) { OnRButtonDown(flags, p); }
    virtual void MsgRButtonUp(unsigned flags, const CPoint& p) { OnRButtonUp(flags, p); }
    virtual void MsgRButtonDblClk(unsigned flags, const CPoint& p) { OnRButtonDblClk(flags, p); }
    virtual void MsgMButtonDown(unsigned flags, const CPoint& p) { OnMButtonDown(flags, p); }
    virtual void MsgMButtonUp(unsigned flags, const CPoint& p) { OnMButtonUp(flags, p); }
    virtual void MsgMButtonDblClk(unsigned flags, const CPoint& p) { OnMButtonDblClk(flags, p); }
    virtual void MsgMouseMove(unsigned flags, const CPoint& p) { OnMouseMove(flags, p); }
    virtual void MsgMouseWheel(unsigned flags, short delta, const CPoint& p)
    {
        OnMouseWheel(flags, delta, p);
    }
    virtual void MsgKeyDown(unsigned key, unsigned repeat, unsigned flags)
    {
        OnKeyDown(key, repeat, flags);
    }
    virtual void MsgKeyUp(unsigned key, unsigned repeat, unsigned flags)
    {
        OnKeyUp(key, repeat, flags);
    }
    virtual void MsgSetFocus() { OnSetFocus(); }
    virtual void MsgKillFocus() { OnKillFocus(); }
    virtual void MsgSize(int cx, int cy) { OnSize(0, cx, cy); }

    // ---- handlers
    void OnLButtonDown(unsigned flags, const CPoint& point);
    void OnLButtonUp(unsigned flags, const CPoint& point);
    void OnRButtonDown(unsigned flags, const CPoint& point);
    void OnRButtonUp(unsigned flags, const CPoint& point);
    void OnMouseMove(unsigned flags, const CPoint& point);
    void OnMButtonDblClk(unsigned flags, const CPoint& point);
    void OnLButtonDblClk(unsigned, const CPoint&) {}
    void OnRButtonDblClk(unsigned, const CPoint&) {}
    bool OnMouseWheel(unsigned flags, short delta, const CPoint& point);
    bool OnEraseBkgnd() { return true; }
    void OnDestroy();
    void OnSize(unsigned type, int cx, int cy);
    void OnSetFocus() {}
    void OnKillFocus() {}
    void OnKeyDown(unsigned, unsigned, unsigned) {}
    void OnKeyUp(unsigned, unsigned, unsigned) {}
    void OnNcLButtonUp() { m_lButton = false; }
    void OnNcMButtonUp() { m_mButton = false; }
    void OnNcRButtonUp() { m_rButton = false; }
    bool OnSetCursor() { return true; }

    // ---- other operations
    void DetectMouseOp(unsigned flags);
    void Zoom(double step);
    // Multiplies the current GL matrix by the scene node's global matrix.
    void RotAxis();
    void SetPerView(double fovy);
    void SetIdentityView();
    void SetPerspectiveView();
    bool IsActive() const { return m_active; }
    int GetMouseOp() const { return m_mouseOp; }
    int& GetRotateAxis() { return m_rotateAxis; }
    void SetShowDrawingLines() { m_showDrawingLines = true; }
    void SetHideDrawingLines() { m_showDrawingLines = false; }
    bool IsShowDrawingLines() const { return m_showDrawingLines; }
    double GetHalfWidth() const { return m_halfWidth; }
    const gomb::TNode& GetNode() const { return m_node; }

    // ---- picking (see the pick rules)
    using PickPass = panorel::PickPass;
    void BeginPicking(const CPoint& point, double pickSize);
    const PickPass& CurrentPickPass() const { return m_pickPass; }
    int EndPicking();
    void EndPicking(int& nearest, int& farthest);
    bool EndPicking(gomb::cvector<int>& names);
    int EndPicking_Plane();
    bool EndPickingOnView(gomb::cvector<int>& names);

    // ---- drawing aids
    // A screen-aligned square around centre, 2000 units toward the viewer,
    // about size pixels wide; colour as 0x00BBGGRR. The context must be current.
    void DrawRectAroundPoint(const CPoint& point, const gomb::Pnt3& centre, double size,
        uint32_t colour);
    void DrawArrow(double x, double y, double z, int direction, double size);
    void DrawArc(double radius, double angle);
    void billboardCheatSphericalBegin();
    void billboardEnd();
    bool GetHoriPointOrVertPoint(const CPoint& from, const CPoint& to, double tolerance,
        CPoint& snapped);
    void ConvertVecToPoint(gomb::cvector<gomb::Pnt3>& points,
        gomb::cvector<CPoint>& windowPoints);
    // Shows the first submenu of the menu menuId at a screen point (logical
    // screen coordinates) and hands the chosen command to OnCommand.
    void MouseClick(unsigned menuId, const CPoint& screenPoint);
    // A window point (device pixels) in logical screen coordinates.
    CPoint ClientToScreen(const CPoint& point) const;

    // ---- capture of the mouse during a drag
    bool HasCapture() const { return m_hasCapture; }

    // ---- members (the derived views read and write them directly)
    Cgl m_gl;
    CBaseOperation* m_pOperation = nullptr;
    platform::StatusPanes* m_pStatusBar = nullptr;
    double m_halfWidth = 500;
    gomb::Pnt3 m_center;
    gomb::Pnt3 m_viewVec1;
    gomb::Pnt3 m_viewVec2;
    bool m_active = false;
    int m_rotateAxis = 4;
    gomb::TNode m_node;
    CTextAgent m_textAgent;
    uint32_t m_selectBuffer[panorel::kSelectBufferSize];
    PickPass m_pickPass;
    bool m_showDrawingLines = true;
    CPoint m_lastPoint;
    gomb::Pnt3 m_cursorPoint;
    bool m_lButton = false;
    bool m_mButton = false;
    bool m_rButton = false;
    int m_renderMode = 0;
    int m_mouseOp = -1;
    gomb::Pnt3 m_auxPoint;
    uint32_t m_ambient = 0x373737;
    float m_ambientAlpha = 1.0f;

protected:
    void OnMButtonDown(unsigned flags, const CPoint& point);
    void OnMButtonUp(unsigned flags, const CPoint& point);
    void SetCapture();
    void ReleaseCapture();
    // Sets a cursor of the view library by its id on the view's window.
    void SetViewCursor(int id);
    // The model point under a window point at the working depth (context current).
    gomb::Pnt3 WorkingDepthPoint(const CPoint& point);
    // The lights, material, depth test and the other GL state every view starts with.
    void InitGlState();
    // Draws what RequestRender asked for; the base view draws a whole frame.
    virtual void RenderRequested() { Render(); }
    // A frame that showed everything asked for was drawn.
    void RequestServed() { m_renderPending = false; }

    // CGLWindowClient
    void WindowExposed() override;
    void WindowResized() override;
    void WindowSurfaceAboutToBeDestroyed() override;
    void WindowMouse(MouseMsg msg, unsigned flags, const CPoint& point) override;
    void WindowWheel(unsigned flags, int delta, const CPoint& point) override;
    void WindowKey(bool down, unsigned key, unsigned repeat) override;
    void WindowFocus(bool in) override;
    void WindowUpdateRequested() override;

private:
    // Defers the draws of the handler it spans (see DrawsDeferred).
    class DeferDraws {
    public:
        explicit DeferDraws(CBaseView& view);
        ~DeferDraws();
        DeferDraws(const DeferDraws&) = delete;
        DeferDraws& operator=(const DeferDraws&) = delete;

    private:
        CBaseView& m_view;
        int m_outerLoopLevel;
    };

    // The hit records of the pick that just ended (after its common end).
    std::vector<panorel::PickRecord> FinishPicking();

    QPointer<CGLWindow> m_window;
    QPointer<QWidget> m_container;
    bool m_hasCapture = false;
    int m_deferDraws = 0;
    // The event loop level of the innermost deferring handler: a loop run
    // deeper than it (a modal dialog the handler opened) draws at once.
    int m_deferLoopLevel = 0;
    // The initial update is to make no context; it made none and one is still owed.
    bool m_contextPutOff = false;
    bool m_contextOwed = false;
    bool m_renderPending = false;
    // When the pending frame was asked for, when input was last handled, and
    // how long the last frame drawn for a request took (see FrameWaitsForInput).
    std::chrono::steady_clock::time_point m_renderAskedAt, m_inputHandledAt;
    double m_requestedFrameMs = 0;
};
