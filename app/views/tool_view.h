#pragma once
// ToolView: the 3D view as its tools and their dialogs see it. A tool holds the
// view through this class only, so what is declared here (and in the view base it
// derives from) is all a tool may read and change of its view; the rest of the
// 3D view (its frame, splitter, drawing caches, display switches, symmetry plane
// and status line) stays with the view and the frame.
//
// From the view base the tools take the GL context and its conversions between
// window and model points (m_gl, SetProjection, SetModelView, RotAxis), the
// camera (m_node, m_halfWidth, m_viewVec1), picking (BeginPicking, EndPicking*),
// Render and SetCurCursor, the status panes (m_pStatusBar), the window
// (GetGLWindow, ClientToScreen) and the base's default handlers of the mouse and
// keys, which FAction falls back on.
#include <cstdint>
#include <functional>
#include <string>

#include "app/views/face_screen_index.h"
#include "app/views/faction.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "viewlib/base_view.h"

class ToolDocument;
class ToolView;
class ViewFrame;

// A tool reaches its document only through ToolDocument (tool_document.h) and
// its view only through ToolView.
using FActionT = FAction<ToolDocument, ToolView, CBaseView>;

class ToolView : public CBaseView {
public:
    // Makes a tool of one class bound to the view and the document.
    using ToolFactory = std::function<FActionT*(ToolView*, ToolDocument*)>;
    enum class ToolClass { FreeHand, LocalShape, Ruler };
    // The tools' library registers how its tools are made; the view makes them
    // when its modes are chosen.
    static void SetToolFactory(ToolClass kind, ToolFactory factory);

    // Placement of a picture region mapped onto the model.
    struct Mapping {
        int state = 0;
        gomb::cvector<gomb::Pnt3> outline;
        gomb::cvector<double> texCoords; // (u, v) per outline point
        gomb::Pnt3 centre;
        gomb::Pnt3 offset;
        float scale = 1.0f;
        float angle = 0.0f;
        // The picture's frame in model x and y, fixed when the mapping starts.
        gomb::Pnt3 frameCentre;
        float frameHalfWidth = 0.0f;
        float frameHalfHeight = 0.0f;
        // The scene texture that holds dropped pictures (-1 before the first):
        // a drop never writes into the background picture's texture.
        int droppedTexture = -1;
    };

    // ---- the current tool (a dialog finds its tool through the view, as the
    // tool may be replaced while the dialog is open)
    virtual FActionT* GetTool() const = 0;
    virtual bool IsFreeHandToolActive() const = 0;
    // Runs one of the view's own commands (command_ids.h), as its menu would.
    virtual void RunViewCommand(unsigned command) = 0;

    // ---- redraw requests (see CToyView for when each draws a whole frame)
    virtual void RenderToolOverlay(bool flip = true) = 0;
    virtual void RenderPaintedPart(int part) = 0;
    // paintedPart: the part a paint stroke's press painted, -1 for none.
    virtual void RenderKeepingScene(int paintedPart = -1) = 0;

    // ---- navigation: the view's own handling of a mouse move while Alt is held
    virtual void BaseViewMouseMove(unsigned flags, int x, int y) = 0;

    // ---- camera and conversions
    // s of the size-following markers: (initial width / W) * half-width / 700.
    virtual double ScreenScale() = 0;
    // The model length of m_brushRadius pixels at the depth of the model origin.
    virtual double PixelsToModelLength() = 0;
    // The colour of a window pixel of a freshly drawn frame, as 0x00BBGGRR.
    virtual int GetPixelColor(int x, int y) = 0;

    // ---- picking parts and their drawings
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

    // ---- the tips window: the page of the current tool
    virtual void UpdateTipsPage() = 0;
    // ---- the windows beside the view: the model tree, when it is shown,
    // rebuilt from the model; the flat view drawn again
    virtual void RefreshModelTree() = 0;
    virtual void RenderFlatView() = 0;

    // ---- the frame's colour bar (null while the view has no frame)
    ViewFrame* m_pFrame = nullptr;

    // ---- colours and sizes the tools draw and paint with
    uint32_t m_curColor = 0x33FFFF;
    // The sketch lines' colour. Once the user has chosen one
    // (m_sketchColorChosen), the free-hand tool draws its strokes in it too;
    // until then they keep the tool's own blue.
    uint32_t m_sketchColor = 0x000000;
    bool m_sketchColorChosen = false;
    double m_pointRadius = 5.0;
    int m_brushRadius = 15;

    // ---- the view's size when first shown, the reference of the size-following
    // markers (ScreenScale)
    double m_initialWidth = 0;
    double m_initialHeight = 0;
    bool m_initialSizeKnown = false;

    // ---- the turn the view's navigation added to its standard direction (a
    // tool's views of a plane start from it)
    gomb::TNode m_orientNode;

    // ---- the transform gizmos: the mode (5 rotate, 6 move, 7 scale, -1 none)
    // and the rotation readout's drag and angle
    int m_transformMode = -1;
    gomb::Pnt3 m_rotateDrag[3];
    double m_rotateAngle = 0;

    // ---- the sketch: the advanced functions shown, and a new sketch drawn symmetric
    bool m_advanceFun = false;
    bool m_symmetricSketch = false;

    // ---- the parts the last Copy took (their ids, not indices)
    gomb::cvector<int> m_copyList;

    // ---- the ruler is shown
    bool m_rulerShown = false;

    // ---- the background picture's placement and a picture region being mapped
    gomb::Pnt3 m_pictureOffset;
    float m_pictureHalfWidth = 512.0f;
    bool m_mapActive = false;
    Mapping m_mapping;

    // ---- where the faces of picked meshes lie on screen, while the view and
    // they stand still (the picks of a stroke's moves look only near the point)
    FaceScreenIndex m_pickIndex;
};
