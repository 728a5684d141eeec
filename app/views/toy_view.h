#pragma once
// CToyView: the 3D modelling view. It owns the current interaction tool and hands
// it the window's mouse and key messages, or navigates itself while Alt is held;
// it keeps the view's interaction state (the settings it shares with its tools
// and the frame, button flags, copy list, symmetry plane, background-picture
// placement, grid and display switches),
// writes the status line (tool hint, part name, view name, coordinates) and
// renders the model in wire-frame, solid and transparent modes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "app/model/symmetry_plane.h"
#include "app/views/part_draw_cache.h"
#include "app/views/scene_texture_cache.h"
#include "app/views/tool_view.h"
#include "app/views/toy_view_frame_state.h"
#include "app/views/toy_view_companion.h"
#include "app/views/view_rules.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "platform/command_registry.h"
#include "viewlib/base_view.h"

class CPatView;
class CToyView;
class ST_SplitterWnd;
class ToyViewDocument;
class ViewDocument;
class ViewFrame;

namespace gomb {
class XSubToy;
}

// Where the transform gizmos and the symmetry plane come from: the view calls
// these while it draws (context current, camera node applied).
class ToyViewGizmos {
public:
    virtual ~ToyViewGizmos() = default;
    // Rotate comes with the rotation readout, move with the link lines; axis is
    // the free-hand tool's transform axis.
    virtual void DrawTransformGizmo(CToyView& view, int part, TransformMode mode, int axis) = 0;
    virtual void DrawSymmetryPlane(CToyView& view) = 0;
};

// What the frames keep between frames (the kept scenes, the drag's plan, the
// frames asked for and the drag's pacing) is ToyViewFrameState's
// (toy_view_frame_state.h).
class CToyView : public CBaseView, public ToolView, private ToyViewFrameState {
public:
    // The frame's library registers how a view's companion (its commands, tips
    // window and model tree) is made; a view made without one has none.
    static void SetCompanionFactory(ToyViewCompanionFactory factory);

    CToyView();
    ~CToyView() override;

    // ---- links set by the frame and the document
    // handed: what the view hands on to its tools and to a dropped part library
    // (null: the tools get no document and a dropped library is refused).
    void SetDocument(ViewDocument* doc, ToyViewDocument* handed = nullptr);
    ViewDocument* GetViewDocument() const { return m_pDoc; }
    ToyViewDocument* GetHandedDocument() const { return m_pHandedDoc; }
    void SetGizmos(ToyViewGizmos* gizmos) { m_pGizmos = gizmos; }

    // ---- overridden operations of the view base
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CBaseView* activated, CBaseView* deactivated) override;
    void BuildScene() override;
    void SetModelView() override;
    void UnDo() override;
    void ReDo() override;
    void SetCurCursor() override;
    void Render() override;
    // A command that asks a question in the middle of a left drag: the question
    // will take the release, so the drag ends here as its release would end it.
    void EndDragBeforeQuestion();
    // A whole frame asked for, drawn at the next display frame with whatever
    // else is asked for until then.
    void RenderSoon();
    // A whole frame now, also where frames are only asked for (see
    // DocToyView::ShowNow); nothing while the window is off the screen.
    void ShowNow();
    // A menu closed over the window: what it left there stands until the next
    // frame, which ShowNowIfCovered draws before long work.
    void NoteCoveredByMenu() { m_coveredByMenu = true; }
    void ShowNowIfCovered();
    // One frame; without flip the frame stays in the back buffer (snapshots, tests).
    void RenderFrame(bool flip);
    // For a change of the tool's overlay alone (a stroke being drawn): draws the
    // scene of the last frame from a copy and the tool's overlay over it. A whole
    // frame, which keeps its scene for the next call, when there is no copy, any
    // other frame was drawn or asked for since, or the brush circle follows the
    // mouse. While a move is handled (DrawsDeferred), Render and a shown
    // RenderToolOverlay only ask for the frame: the moves queued before the next
    // display frame are drawn as one.
    void RenderToolOverlay(bool flip = true) override;
    // For paint on a part: the kept scene with that part and the others painted
    // since it was kept drawn again over it, and the tool's overlay; a whole
    // frame when there are more than a handful of those or the render mode is
    // not opaque. No part (-1): the overlay alone.
    void RenderPaintedPart(int part) override;
    // Asks for a frame whose scene is kept for the overlays asked for next. The
    // press of a stroke or a paint stroke (with the part it painted) asks for
    // it: the moves already queued behind the press are shown in that same
    // frame, and the later ones draw only the stroke over the kept scene. When
    // the last whole frame kept a scene that is still current, the frame is
    // the overlay over it, else a whole frame.
    void RenderKeepingScene(int paintedPart = -1) override;
    // Frames shown on screen since the view was made (tests).
    int FramesShown() const { return m_framesShown; }
    // The frame on screen is a light one of a drag, or one drawn over the
    // drag's kept scene: the exact one is to follow.
    bool LightFrameOnScreen() const { return m_lightShown; }
    // The frames of the drag under way are drawn over its kept scene, which
    // leaves out these parts (tests).
    bool DrawsOverDragScene() const { return m_dragPlan.KeptServes(); }
    const std::vector<int>& DragPartsLeftOut() const { return m_dragPlan.LeftOut(); }
    // Shown frames that drew every part, the kept scene's included (tests).
    int WholeFramesShown() const { return m_wholeFramesShown; }
    // Scenes kept by drawing the scene kept before again only where the parts
    // the new keep leaves out lay (tests).
    int PatchedKeeps() const { return m_patchedKeeps; }
    // Whole frames slower than slowFrameMs make an Alt drag's exact frames stop
    // for the moves that overtake them, and its frame after a stop light, and a
    // tool drag's later frames light (below it the pointer is not left behind
    // enough to be worth the change of look); no move of the drag for pauseMs
    // counts as a pause, which draws the exact frame (after a frame over the
    // drag's kept scene, which looks as the exact one, the pause is at least
    // kKeptScenePauseMs). Tests change them; a pause counting starts again at
    // the new length.
    void SetDragFrameTiming(double slowFrameMs, int pauseMs);
    // Whether the pointer has moved since the frame being drawn began: asked
    // between the parts of a frame that may stop halfway. The window system is
    // asked where the pointer is; tests give a probe of their own (none: the
    // window system again).
    void SetMoveProbe(std::function<bool()> probe) { m_moveProbe = std::move(probe); }
    // Frames of a drag that stopped halfway for the moves that came (tests).
    int FramesStopped() const { return m_framesStopped; }
    // Builds, once per context, the renderer's pipelines that a press, the
    // scene's keep and a painted part drawn over it use (toy_view_priming.cpp);
    // asked for after shown frames.
    void PrimePipelines();
    // PrimePipelines built them for the current context, with a part (tests).
    bool PipelinesPrimed() const;

    // ---- message entries
    void MsgLButtonDown(unsigned flags, const CPoint& p) override;
    void MsgLButtonUp(unsigned flags, const CPoint& p) override;
    void MsgLButtonDblClk(unsigned flags, const CPoint& p) override;
    void MsgRButtonDown(unsigned flags, const CPoint& p) override;
    void MsgRButtonUp(unsigned flags, const CPoint& p) override;
    void MsgMButtonUp(unsigned flags, const CPoint& p) override;
    void MsgMouseMove(unsigned flags, const CPoint& p) override;
    void MsgMouseWheel(unsigned flags, short delta, const CPoint& p) override;
    void MsgKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void MsgKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    void MsgSize(int cx, int cy) override;

    // ---- what the tools see of the view (ToolView)
    ToolSettings& Tools() override { return m_tools; }
    SketchSwitches& Sketch() override { return m_sketch; }
    TransformGizmo& Transform() override { return m_transform; }
    PictureMapping& Mapping() override { return m_mapping; }
    gomb::cvector<int>& CopyList() override { return m_copyList; }
    bool RulerShown() const { return m_rulerShown; }
    void SetRulerShown(bool shown) override { m_rulerShown = shown; }
    CGLWindow* GetGLWindow() const override { return CBaseView::GetGLWindow(); }
    QWidget* GetContainer() const override { return CBaseView::GetContainer(); }
    CPoint ClientToScreen(const CPoint& point) const override { return CBaseView::ClientToScreen(point); }
    platform::StatusPanes* StatusBar() const override { return m_pStatusBar; }
    bool IsActiveInFrame() const override;
    void ShowPaintButtons(bool brush, bool line, bool fill, bool pick) override;
    void ShowPaletteColour(uint32_t colour) override;
    void SetBaseCursor() override { CBaseView::SetCurCursor(); }
    Cgl& Gl() override { return m_gl; }
    void SetProjection() override { CBaseView::SetProjection(); }
    void SetProjection(int x, int y, double pickSize) override { CBaseView::SetProjection(x, y, pickSize); }
    void RotAxis() override { CBaseView::RotAxis(); }
    const gomb::TNode& Node() const override { return m_node; }
    const gomb::Pnt3& ViewVec1() const override { return m_viewVec1; }
    void SetViewVec1(const gomb::Pnt3& direction) override { m_viewVec1 = direction; }
    double HalfWidth() const override { return m_halfWidth; }
    const gomb::TNode& OrientNode() const override { return m_orientNode; }
    int GetMouseOp() const override { return CBaseView::GetMouseOp(); }
    double InitialWidth() const override { return m_initialWidth; }
    const gomb::Pnt3& PictureOffset() const override { return m_pictureOffset; }
    float PictureHalfWidth() const override { return m_pictureHalfWidth; }
    void BeginPicking(const CPoint& point, double pickSize) override { CBaseView::BeginPicking(point, pickSize); }
    int EndPicking() override { return CBaseView::EndPicking(); }
    void EndPicking(int& nearest, int& farthest) override { CBaseView::EndPicking(nearest, farthest); }
    bool EndPicking(gomb::cvector<int>& names) override { return CBaseView::EndPicking(names); }
    int EndPicking_Plane() override { return CBaseView::EndPicking_Plane(); }
    bool EndPickingOnView(gomb::cvector<int>& names) override { return CBaseView::EndPickingOnView(names); }
    const panorel::PickPass& CurrentPickPass() const override { return CBaseView::CurrentPickPass(); }
    FaceScreenIndex& PickIndex() override { return m_pickIndex; }
    void DefaultLButtonDown(unsigned flags, const CPoint& point) override { OnLButtonDown(flags, point); }
    void DefaultLButtonUp(unsigned flags, const CPoint& point) override { OnLButtonUp(flags, point); }
    void DefaultRButtonDown(unsigned flags, const CPoint& point) override { OnRButtonDown(flags, point); }
    void DefaultRButtonUp(unsigned flags, const CPoint& point) override { OnRButtonUp(flags, point); }
    void DefaultMouseMove(unsigned flags, const CPoint& point) override { OnMouseMove(flags, point); }
    bool DefaultMouseWheel(unsigned flags, short delta, const CPoint& point) override
    {
        return OnMouseWheel(flags, delta, point);
    }
    void DefaultKeyDown(unsigned key, unsigned repeat, unsigned flags) override { OnKeyDown(key, repeat, flags); }
    void DefaultKeyUp(unsigned key, unsigned repeat, unsigned flags) override { OnKeyUp(key, repeat, flags); }
    bool DefaultSetCursor() override { return OnSetCursor(); }
    void DefaultSetFocus() override { OnSetFocus(); }
    void DefaultKillFocus() override { OnKillFocus(); }

    // ---- the tool
    FActionT* GetTool() const override { return m_pTool; }
    bool IsFreeHandToolActive() const;
    // Which tool is current, from what it hands out and answers.
    views::ToolKind CurrentToolKind() const;
    void RunViewCommand(unsigned command) override;
    // Installs a tool (owned from now on) and renders. The previous tool is
    // deleted, or, while one of its own handlers is still running, as soon as
    // the outermost handler returns.
    void InstallTool(FActionT* tool);
    void ChangeToFreeHandDrawToy();
    void ChangeToEditLocalShape();
    void ChangeToRulerMeasure();

    // ---- status line
    void ShowToolHint();
    // The text ShowToolHint writes for the current tool, sub-mode and transform.
    std::string CurrentToolHint() const;
    void ShowCoordinateReadout(const CPoint& point);
    // The selected part's name and the view's name; also after every whole frame,
    // so that a new, opened or undone model does not keep the old part's name
    // until the mouse moves.
    void ShowPartAndViewNames();

    // ---- navigation and standard views
    void BaseViewMouseMove(unsigned flags, int x, int y) override;
    // besideTips: the model goes where the tips window leaves it in sight; the
    // standard views keep the whole view's fit, centred. The standard view shown
    // stays: a fit looks at the model from the side the user chose.
    void ZoomToModel(bool render, bool besideTips = true);
    // Fits the view to the model, as ZoomToModel, only when no part lies in the
    // view; a view that cannot draw yet is left as it is.
    void FitIfNothingInSight();
    void SetStandardView(int index);
    // The scene nodes were set back to identity: the front view again, ticked
    // and named on the status line at once.
    void BackToFrontView();
    void ResetForProject();
    void MeasureViewCorners();
    void ResetViewState();
    bool OnMouseWheelMsg(unsigned flags, short delta, const CPoint& point);

    // ---- background picture and snapshots (toy_view_picture.cpp)
    // The model points under the top-left and bottom-right corners as the view
    // is now, at the depth of the origin; false before the view has a context.
    bool GetVisibleCorners(gomb::Pnt3& topLeft, gomb::Pnt3& bottomRight);
    // Shows the background picture at this half-width (also the base width that
    // zooming the picture starts from), centred on offset.
    void PlacePicture(float halfWidth, const gomb::Pnt3& offset);
    // Draws a frame without showing it and reads it: four bytes a pixel (blue,
    // green, red, alpha), rows bottom-up; false before the view has a context.
    bool ReadFramePixels(std::vector<unsigned char>& pixels, int& width, int& height);
    // Where a file dropped at window point (x, y) lands: the model point there at
    // the depth of the origin, as the view is turned now; false before the view
    // has a context.
    bool DropPoint(int x, int y, gomb::Pnt3& point);
    // A picture file dropped at window point (x, y) (the frame has checked that it
    // is one): the free-hand tool places it (see FFreeHandDrawToy::
    // HandleDroppedPicture); the other tools take no pictures.
    void DropPicture(const std::string& path, int x, int y);

    // ---- rendering helpers used by tools and gizmos
    // s of the size-following markers: (initial width / W) * half-width / 700.
    double ScreenScale() override;
    bool ReleaseSubToyBuffers(int part) override;
    // The model length of the brush radius in pixels at the depth of the model origin.
    double PixelsToModelLength() override;
    // The colour of a window pixel of a freshly drawn frame, as 0x00BBGGRR; the
    // frame is drawn into the back buffer and not shown. Blue 255, green and red
    // 128 when nothing can be read.
    int GetPixelColor(int x, int y) override;
    // Draws every part's visible faces, each under its index as the name, for a
    // picking pass the caller has begun (BeginPicking).
    // recheckParts false: the parts are not fingerprinted again (see
    // PartDrawCache::BeginFrame).
    void DrawPartsForPicking(bool recheckParts = true) override;
    // Which faces wholly inside a pick region the current GL state surely hits
    // (culling and the depth range).
    FaceScreenIndex::Facing FacingSurelyHit();
    // False when no shown part can be hit by a pick of pickSize pixels at point:
    // the box of every part lies wholly outside the pick region, so the
    // selection pass would send none of them. Answered without a selection pass
    // (a stroke over empty space picks at every move).
    bool PartsMayBeUnder(const CPoint& point, double pickSize, bool recheckParts = true) override;
    // The same test for the parts but `part`, which must be shown: true when it
    // alone could be hit (a flattening drag then keeps to it without a pick of
    // the parts at each move).
    bool OnlyPartMayBeUnder(const CPoint& point, double pickSize, int part) override;

    // ---- settings
    void ReadSettings();
    void SaveSettings();

    // ---- tips window (kept by the companion)
    // Shows the help page of the current tool, or hides the tips window when tips
    // are off.
    void UpdateTipsPage() override;
    void RefreshModelTree() override;
    void RenderFlatView() override;
    // After a gesture: a tool that ended its mode by itself (a mirror or a merge
    // falls back to selection) gets the page of the mode it is in now.
    void FollowToolTips();
    // Shows a page in the tips window, creating the window when needed.
    void ShowTipsPage(const std::string& page);
    // The view's commands, tips window and model tree (null when no factory was
    // registered).
    ToyViewCompanion* Companion() const { return m_companion.get(); }

    // ---- members
    // The frame's colour bar and pane activation (null while the view has no frame).
    ViewFrame* m_pFrame = nullptr;
    // The turn the view's navigation added to its standard direction.
    gomb::TNode m_orientNode;
    // The background picture's placement: its centre and half-width.
    gomb::Pnt3 m_pictureOffset;
    float m_pictureHalfWidth = 512.0f;
    // The view's own commands (modes, views, display switches): the frame puts
    // them first on the command route while the 3D view is the active view.
    platform::CommandMap m_commandMap;
    FActionT* m_pTool = nullptr;
    ST_SplitterWnd* m_pSplitter = nullptr;
    CPatView* m_pPatView = nullptr;
    uint32_t m_bgColor = 0xFFFFFF;
    uint32_t m_gridColorSetting = 0x0000FF;
    int m_viewIndex = 0;
    double m_curveWidth = 1.5;
    int m_clientRect[4] = {0, 0, 0, 0};
    bool m_treeShown = false;
    // Where the next pasted copy goes.
    gomb::Pnt3 m_pasteOffset;
    // The plane the symmetry command shows, while it runs.
    SymmetryPlane& Symmetry() { return m_symmetry; }
    bool m_showTips = false;
    CPoint m_lDownPoint;
    bool m_lButtonHeld = false;
    bool m_rButtonHeld = false;
    bool m_showTexture = true;
    bool m_showGrid = false;
    bool m_showPicture = false;
    float m_pictureBaseWidth = 0.0f;
    uint32_t m_gridColor = 0;
    CPoint m_mousePoint;
    bool m_gridCornersKnown = false;
    gomb::Pnt3 m_gridCorner0;
    gomb::Pnt3 m_gridCorner1;
    // The parts' kept arrays and the scene pictures' textures (toy_view_render.cpp).
    PartDrawCache m_partDraws;
    std::vector<int> m_pickFaces; // a part's faces the index gives a pick
    SceneTextureCache m_sceneTextures;

private:
    SymmetryPlane m_symmetry;
    // The fit from the front, without drawing; false when nothing was fitted.
    bool FitFromTheFront(bool besideTips);
    // Both nodes turned to standard view `index` and the centre set for it.
    void TurnToStandardView(int index);
    // Sizes the GL view to its window now, when a resize is still to come.
    void FollowWindowSize();
    // Pane 2 of the status line names the standard view m_viewIndex.
    void ShowViewName();
    // Counts the view's handlers that are calling into the current tool, so that a
    // tool replaced by its own handler is deleted only after that handler returned.
    class ToolCallScope {
    public:
        explicit ToolCallScope(CToyView& view) : m_view(view) { ++m_view.m_toolCallDepth; }
        ~ToolCallScope()
        {
            if (--m_view.m_toolCallDepth == 0)
                m_view.AfterToolCall();
        }
        ToolCallScope(const ToolCallScope&) = delete;
        ToolCallScope& operator=(const ToolCallScope&) = delete;

    private:
        CToyView& m_view;
    };

    // Whether a shown part other than leaveOut (-1: any) may be hit by a pick
    // of pickSize pixels at point; Unknown without a current context.
    enum class PartsReach { None, Some, Unknown };
    PartsReach PartsUnder(const CPoint& point, double pickSize, bool recheckParts, int leaveOut);
    // The free-hand tool's and the local-shape tool's state (null for others).
    FreeHandToolOps* FreeHand() const;
    LocalShapeToolOps* LocalShape() const;
    // Makes and installs a tool of a class through its registered factory.
    bool MakeTool(ToolClass kind);
    // A tool asked for could not be made: the free-hand tool goes to selection.
    void ToolNotMade();
    void AfterSpecialToolInstalled();
    // After undo or redo: the transform, status hint, cursor, tips and picture
    // follow the restored step.
    void AfterStepRestored();
    void ReleasePaintButtons();
    // A press makes this view the current and the active one at once.
    void ActivateOnPress();
    // The set-cursor message: the free-hand tool chooses, else SetCurCursor.
    void OnSetCursorMsg(unsigned message);
    void ReleaseCaptureWhenButtonsUp(unsigned flags);
    // Ends a left drag whose release the view never saw (see the source).
    void EndUnseenRelease(unsigned flags);
    // Ends such a drag once the keyboard has gone to another window with the
    // button up: a question a key opened took the release.
    void EndReleaseTakenElsewhere();
    QMetaObject::Connection m_keyboardMoves;
    void RecomputeViewVectors();
    // Deletes the tools replaced during a handler once no handler runs.
    void DeleteRetiredTools();
    // Once no handler runs: the retired tools go, and a shown model tree
    // follows the selection the handler may have made.
    void AfterToolCall();
    // The hint of the free-hand tool's current sub-mode (nothing for other tools,
    // whose status texts are their own).
    void ShowFreeHandHint();
    std::string m_shownHint; // the hint ShowToolHint wrote last

    // ---- frame parts (toy_view_render.cpp)
    void RenderRequested() override;
    // RenderToolOverlay's drawing, now.
    void DrawToolOverlayFrame(bool flip);
    // A shown frame showed all that was asked for.
    void FrameShown();
    // The current tool and sub-mode drew an overlay over the kept scene, or
    // their press will: while they stay (and no Alt turn or transform runs),
    // whole frames keep their scene too, so that the next press draws only its
    // overlay (a whole frame of many parts would hold back the moves behind it).
    void NoteOverlayGesture();
    bool WholeFramesKeepScene();
    // Paint can be shown by drawing what it changed again over the kept scene.
    bool PaintShowsOverScene() const;
    // Notes in m_staleParts what the paint of the parts painted since the last
    // frame changed since then, sending the pictures' changed texels. False
    // when a part's shape changed too: only a whole frame shows that.
    bool FollowPaintedParts();
    // The stale faces and parts drawn again over the kept scene.
    void DrawStaleOverScene();
    // Asks for PrimePipelines when the loop is idle, if anything is left to build.
    void PrimeWhenIdle();
    int FirstPickablePart();
    // A whole frame; keepScene draws the tool's overlay last, over a copy of the
    // scene kept for RenderToolOverlay.
    void DrawFrame(bool flip, bool keepScene);

    // ---- lighter frames during a drag (toy_view_drag_frames.cpp)
    // A move of a drag: an Alt drag turned, panned or zoomed the view, or the
    // tool got a move with the left button held (byTool).
    void NoteDragMove(bool byTool = false);
    // A button went up: the drag is over, and the exact frame is drawn if a
    // light one is on screen.
    void DragEnds();
    // Whether the frame about to be drawn (shown when flip) is light.
    bool TakeLightFrame(bool flip);
    // A whole frame begun at `start` was shown, light or exact.
    void NoteFrameShown(bool light, std::chrono::steady_clock::time_point start);
    // A frame not drawn in the whole frame's order was shown: the exact one
    // follows when the drag pauses (no move for pauseMs) or ends.
    void ExactFrameToFollow(int pauseMs);
    // Whether the whole frame about to be drawn (light: a light one) may stop
    // halfway when the pointer moves on while it draws; it then notes where
    // the pointer is.
    bool WatchForMovesDuring(bool shown, bool light, bool keeps);
    // The frame being drawn stops here: the pointer moved since it began.
    bool StopsForMove();
    // The frame stopped before its end: nothing of it is shown, and the frame
    // of the moves that came is asked for.
    void FrameStopped();
    // How the frame about to be drawn goes: whole, or for a tool's drag, a
    // whole frame that keeps its scene without the parts the drag changes, or
    // the kept scene with those parts and the overlays drawn over it.
    // keepScene: the frame keeps its scene for the overlays (RenderKeepingScene);
    // pressTarget: the part a press would drag, for a frame between drags.
    // Between drags, when no part is known to be dragged next, a whole frame
    // keeps its scene with every part (KeepWhole); the first frame that leaves
    // parts out of a keep then makes it from that scene, drawn again only where
    // those parts lay (PatchKept: a press with nothing kept before it).
    enum class DragFrame { Whole, Keep, OverKept, KeepWhole, PatchKept };
    DragFrame ChooseDragFrame(bool shown, bool keepScene, int pressTarget);
    // Whether the keep leaving out `parts` can be made from the scene kept
    // whole: sets m_patchRect and m_partsOutsidePatch when it can.
    bool PlanPatch(const std::vector<int>& parts);
    // The screen rectangles of the parts as the scene kept whole shows them.
    void NoteKeptRects();
    // The part the next drag is likely to change, for a shown frame between
    // drags: the one the tool names for a press at the pointer, else the one
    // the last drag of one part changed; -1 for none.
    int PartAPressWouldDrag();
    // What is drawn of each part now, and what else the kept scene depends on.
    std::vector<PartDrawState> PartStamps() const;
    std::vector<double> DragSceneLook();
    // The parts the drag changes, the tool's overlay, the curves and the
    // symmetry plane, over the scene drawn without them; keepOverlayScene keeps
    // the scene for the overlays too, before the overlay is drawn.
    void DrawDragTail(const std::vector<int>& parts, bool keepOverlayScene = false);
    // The kept scene put back and the tail drawn over it.
    void DrawOverDragScene(bool flip);
    // The brush circle's radius in model units, negative when none is drawn.
    double BrushCircleRadius();
    void DrawToolOverlay();
    // Puts a kept scene back, with the state a whole frame draws its parts in.
    void RestoreKeptScene(SceneKeep& keep);
    void DrawPartsOverScene(const std::vector<int>& parts);
    // The matrices and the state a whole frame draws its parts in, for parts
    // drawn again over a kept scene.
    void PartsOverSceneState();
    // A part whose paint changed since the last shown frame.
    void NotePaintedPart(int part);
    // What a frame draws behind the parts (toy_view_backdrop.cpp).
    void DrawAxisGizmo();
    // The axes' lines and labels from origin (a point of the current model
    // view), each label at its end.
    void DrawAxes(const gomb::Pnt3& origin, const gomb::Pnt3 ends[3], float labelScale);
    // Draws what the axes draw, as a frame draws it, so that the software
    // renderer builds those pipelines; leaves the GL state as it was. Touches
    // only the GL and the label font (run beside the start, see Cgl::BuildAside).
    void BuildGizmoPipelines();
    void DrawGrid();
    void DrawPictures();
    void DrawBrushCircle(double radius);
    void DrawModel(int mode);
    void DrawPart(int index, int mode);
    // The part's lines in `colour`, hidden where its own faces are in front;
    // depthPass false: the part's opaque faces were just drawn and hide them.
    void DrawWireFrame(int index, const float colour[3], double lineWidth, bool depthPass = true);
    // True when every face of the part was drawn (each paint image bound).
    bool DrawSolidPart(int index, int mode);
    // How a change of the part's paint is drawn again over a picture of it:
    // not at all (hidden, or its paint not shown), face by face, or whole (its
    // highlight goes over the faces).
    enum class PaintRedraw { None, Faces, Whole };
    PaintRedraw PaintRedrawOf(int index);
    // The paint blocks of the part's `faces` (ascending), as DrawSolidPart
    // draws them, each paint image's in its order there.
    void DrawPaintFaces(int index, const std::vector<int>& faces);
    void DrawPartCurves();
    bool BindSceneTexture(int index);
    // Brings the texture of scene picture `index` up to date without binding
    // it; `changed` tells where its texels changed. False when the view's
    // textures do not hold the picture.
    bool SyncSceneTexture(int index, TexelChanges& changed);
    // ReadFramePixels while the window is hidden: drawn at the view's kept size
    // into buffers of its own.
    bool ReadHiddenFramePixels(std::vector<unsigned char>& pixels, int& width, int& height);

    // What the tools share with the frame (see ToolView).
    ToolSettings m_tools;
    SketchSwitches m_sketch;
    TransformGizmo m_transform;
    PictureMapping m_mapping;
    gomb::cvector<int> m_copyList;
    bool m_rulerShown = false;
    FaceScreenIndex m_pickIndex;
    // The view's size when first shown, the reference of the size-following
    // markers (ScreenScale).
    double m_initialWidth = 0;
    double m_initialHeight = 0;
    bool m_initialSizeKnown = false;

    ViewDocument* m_pDoc = nullptr;
    ToyViewDocument* m_pHandedDoc = nullptr;
    ToyViewGizmos* m_pGizmos = nullptr;
    std::unique_ptr<ToyViewGizmos> m_ownGizmos;
    int m_toolCallDepth = 0;
    std::vector<FActionT*> m_retiredTools;
    std::unique_ptr<ToyViewCompanion> m_companion;
};
