#pragma once
// ToolView: the 3D view as its tools and their dialogs see it. A tool holds the
// view through this interface only, so what is declared here is all a tool may
// read and change of its view; the rest of the 3D view (its frame, splitter,
// drawing caches, display switches, symmetry plane and status line) stays with
// the view and the frame. CToyView implements it.
//
// The settings the tools share with the frame are small objects the view owns
// and hands out here, each keeping the rules that tie its fields: the colours
// and sizes (ToolSettings), the sketch's switches, the transform gizmo and the
// picture mapping.
#include <cstdint>
#include <functional>

#include "app/views/face_screen_index.h"
#include "app/views/faction.h"
#include "app/views/picture_mapping.h"
#include "app/views/tool_settings.h"
#include "app/views/transform_gizmo.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "platform/status_panes.h"
#include "viewlib/gl_context.h"
#include "viewlib/gl_window.h"
#include "viewlib/pick_rules.h"
#include "viewlib/win_point.h"

class QWidget;
class ToolDocument;
class ToolView;

// A tool reaches its document only through ToolDocument (tool_document.h) and
// its view only through ToolView.
using FActionT = FAction<ToolDocument, ToolView>;

class ToolView {
public:
    // Makes a tool of one class bound to the view and the document.
    using ToolFactory = std::function<FActionT*(ToolView*, ToolDocument*)>;
    enum class ToolClass { FreeHand, LocalShape, Ruler };
    // The tools' library registers how its tools are made; the view makes them
    // when its modes are chosen.
    static void SetToolFactory(ToolClass kind, ToolFactory factory);

    virtual ~ToolView() = default;

    // ---- the current tool (a dialog finds its tool through the view, as the
    // tool may be replaced while the dialog is open)
    virtual FActionT* GetTool() const = 0;
    // Runs one of the view's own commands (command_ids.h), as its menu would.
    virtual void RunViewCommand(unsigned command) = 0;

    // ---- the settings the tools share with the frame
    // The colours and sizes the tools draw and paint with.
    virtual ToolSettings& Tools() = 0;
    // The sketch's switches (advanced functions, symmetric sketch).
    virtual SketchSwitches& Sketch() = 0;
    // The transform gizmo shown and its rotation readout.
    virtual TransformGizmo& Transform() = 0;
    // The picture region mapped onto the model.
    virtual PictureMapping& Mapping() = 0;
    // The parts the last Copy took (their ids, not indices).
    virtual gomb::cvector<int>& CopyList() = 0;
    // Shows or hides the ruler's measurement.
    virtual void SetRulerShown(bool shown) = 0;

    // ---- the window and the frame around it
    // The view's GL window (null before it is made).
    virtual CGLWindow* GetGLWindow() const = 0;
    // The widget that embeds the window (the dialogs of the tools stay above it).
    virtual QWidget* GetContainer() const = 0;
    // A window point (device pixels) in logical screen coordinates.
    virtual CPoint ClientToScreen(const CPoint& point) const = 0;
    // The status line's panes (null while the view has none).
    virtual platform::StatusPanes* StatusBar() const = 0;
    // The view is the frame's active view (true without a frame).
    virtual bool IsActiveInFrame() const = 0;
    // The frame's colour bar: its four paint-tool buttons (brush, line, fill,
    // pick) and its palette button's colour; nothing without a frame.
    virtual void ShowPaintButtons(bool brush, bool line, bool fill, bool pick) = 0;
    virtual void ShowPaletteColour(uint32_t colour) = 0;
    // The view's own cursor for the tool and mode, and the view base's arrow.
    virtual void SetCurCursor() = 0;
    virtual void SetBaseCursor() = 0;

    // ---- the GL context and the camera
    // The context, its size and its conversions between window and model points.
    virtual Cgl& Gl() = 0;
    // The camera's projection (whole view, or a pick region of pickSize pixels
    // at x, y) and model view; RotAxis multiplies the current matrix by the
    // scene node's turn.
    virtual void SetProjection() = 0;
    virtual void SetProjection(int x, int y, double pickSize) = 0;
    virtual void SetModelView() = 0;
    virtual void RotAxis() = 0;
    // The scene node that places the model in front of the camera.
    virtual const gomb::TNode& Node() const = 0;
    // The view direction in model space; a face pick of the faces turned away
    // sets it reversed for its while.
    virtual const gomb::Pnt3& ViewVec1() const = 0;
    virtual void SetViewVec1(const gomb::Pnt3& direction) = 0;
    // The half-width of the view in model units (the zoom).
    virtual double HalfWidth() const = 0;
    // The turn the view's navigation added to its standard direction (a tool's
    // views of a plane start from it).
    virtual const gomb::TNode& OrientNode() const = 0;
    // The navigation under way with the mouse (-1 none).
    virtual int GetMouseOp() const = 0;
    // s of the size-following markers: (initial width / W) * half-width / 700.
    virtual double ScreenScale() = 0;
    // The view's width when first shown, the reference of ScreenScale.
    virtual double InitialWidth() const = 0;
    // The model length of the brush radius in pixels at the depth of the model origin.
    virtual double PixelsToModelLength() = 0;
    // The colour of a window pixel of a freshly drawn frame, as 0x00BBGGRR.
    virtual int GetPixelColor(int x, int y) = 0;
    // The background picture's centre and half-width.
    virtual const gomb::Pnt3& PictureOffset() const = 0;
    virtual float PictureHalfWidth() const = 0;

    // ---- redraw requests (see CToyView for when each draws a whole frame)
    virtual void Render() = 0;
    virtual void RenderToolOverlay(bool flip = true) = 0;
    virtual void RenderPaintedPart(int part) = 0;
    // paintedPart: the part a paint stroke's press painted, -1 for none.
    virtual void RenderKeepingScene(int paintedPart = -1) = 0;

    // ---- picking (GL_SELECT over a region of pickSize pixels at point)
    virtual void BeginPicking(const CPoint& point, double pickSize) = 0;
    // The nearest name hit, -1 for none.
    virtual int EndPicking() = 0;
    // The nearest and the farthest name hit (-1 for none).
    virtual void EndPicking(int& nearest, int& farthest) = 0;
    // Every name hit, nearest first; false for none.
    virtual bool EndPicking(gomb::cvector<int>& names) = 0;
    // The plane handle hit, -1 for none.
    virtual int EndPicking_Plane() = 0;
    // Every name hit in the view's own order; false for none.
    virtual bool EndPickingOnView(gomb::cvector<int>& names) = 0;
    // The picking pass last begun.
    virtual const panorel::PickPass& CurrentPickPass() const = 0;
    // Where the faces of picked meshes lie on screen, while the view and they
    // stand still (the picks of a stroke's moves look only near the point).
    virtual FaceScreenIndex& PickIndex() = 0;
    // Draws every part's visible faces, each under its index as the name, for a
    // picking pass the caller has begun (BeginPicking).
    virtual void DrawPartsForPicking(bool recheckParts = true) = 0;
    // False when no shown part can be hit by a pick of pickSize pixels at point.
    virtual bool PartsMayBeUnder(const CPoint& point, double pickSize, bool recheckParts = true) = 0;
    // True when `part` is shown and no other shown part can be hit by a pick of
    // pickSize pixels at point.
    virtual bool OnlyPartMayBeUnder(const CPoint& point, double pickSize, int part) = 0;
    // Drops the compiled drawing of a part whose mesh a tool changed.
    virtual bool ReleaseSubToyBuffers(int part) = 0;

    // ---- the view's own handling of what a tool leaves to it (FAction's
    // defaults): the base view's mouse, wheel, keys, cursor and focus
    virtual void DefaultLButtonDown(unsigned flags, const CPoint& point) = 0;
    virtual void DefaultLButtonUp(unsigned flags, const CPoint& point) = 0;
    virtual void DefaultRButtonDown(unsigned flags, const CPoint& point) = 0;
    virtual void DefaultRButtonUp(unsigned flags, const CPoint& point) = 0;
    virtual void DefaultMouseMove(unsigned flags, const CPoint& point) = 0;
    virtual bool DefaultMouseWheel(unsigned flags, short delta, const CPoint& point) = 0;
    virtual void DefaultKeyDown(unsigned key, unsigned repeat, unsigned flags) = 0;
    virtual void DefaultKeyUp(unsigned key, unsigned repeat, unsigned flags) = 0;
    virtual bool DefaultSetCursor() = 0;
    virtual void DefaultSetFocus() = 0;
    virtual void DefaultKillFocus() = 0;
    // The view's navigation of a mouse move while Alt is held.
    virtual void BaseViewMouseMove(unsigned flags, int x, int y) = 0;

    // ---- the windows beside the view: the tips window's page of the current
    // tool, the model tree when it is shown (rebuilt from the model), the flat
    // view drawn again
    virtual void UpdateTipsPage() = 0;
    virtual void RefreshModelTree() = 0;
    virtual void RenderFlatView() = 0;
};
