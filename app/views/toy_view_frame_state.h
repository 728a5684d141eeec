#pragma once
// What the 3D view's frames keep from one frame to the next: the scene kept
// under the tool's overlay and the drag's scene kept without the parts it
// changes (with the plan of which parts those are), the rectangles and states
// the scene kept whole was drawn with, the paint drawn over a kept scene since,
// the frames the moves asked for, and the pacing of a drag's light and exact
// frames. CToyView holds it as a private base; its frame code
// (toy_view_render.cpp, toy_view_drag_frames.cpp, toy_view_drag_scene.cpp,
// toy_view_parts.cpp, toy_view_priming.cpp) reads and changes it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/model/sub_mode.h"
#include "app/views/drag_keep_plan.h"
#include "app/views/paint_stale_faces.h"
#include "app/views/part_screen_rect.h"
#include "app/views/scene_keep.h"
#include "app/views/texel_changes.h"
#include "app/views/tool_view.h" // FActionT, the tool that drew an overlay
#include "foundation/points.h"
#include "kernel/mesh/change_counted.h"

class OffscreenFrame;

struct ToyViewFrameState {
    // The last frame's scene without the tool's overlay.
    SceneKeep m_sceneKeep;
    // A tool drag's scene without the parts it changes (toy_view_drag_frames.cpp),
    // which parts those are and whether it still serves; the parts a whole
    // frame leaves out while it keeps that scene.
    SceneKeep m_dragKeep;
    DragKeepPlan m_dragPlan;
    // Where a frame read back while the window is hidden is drawn instead of
    // the window's buffers (ReadFramePixels); kept scenes are not taken from it.
    OffscreenFrame* m_frameTarget = nullptr;
    std::vector<int> m_partsLeftOut;
    // For the frame that draws the scene kept whole again where the parts left
    // out lay: that rectangle, and the parts that lie wholly outside it.
    ScreenRect m_patchRect;
    std::vector<int> m_partsOutsidePatch;
    // Each part's box and the stamp it was found at, and each part's
    // rectangle and state in the scene kept whole.
    struct PartBox {
        gomb::MeshStamp stamp;
        gomb::Pnt3 lo, hi;
        bool known = false;
    };
    std::vector<PartBox> m_partBoxes;
    std::vector<ScreenRect> m_keptRects;
    std::vector<PartDrawState> m_keptStates;
    // The camera of the frame begun: projection, then model view (column-major).
    std::vector<double> m_frameLook;
    // The one part the last drag of one part changed.
    int m_lastDragPart = -1;
    int m_wholeFramesShown = 0;
    int m_patchedKeeps = 0;
    // What was drawn over the kept scene since with newer paint: the kept
    // picture of it is old. Every overlay over that scene draws it again; past
    // a few parts or faces, the overlay keeps the scene with them instead.
    PaintStaleFaces m_staleParts;
    TexelChanges m_texelChanges, m_paletteChanges; // FollowPaintedParts', kept for their memory
    std::vector<int> m_changedFaces;
    std::vector<unsigned char> m_facePicked; // per face of the part DrawPaintFaces draws
    // What the moves since the last shown frame asked for: a whole frame, and
    // the tool's overlay over the kept scene (a whole frame when both).
    bool m_frameWanted = false;
    bool m_overlayWanted = false;
    // A whole frame that keeps its scene (RenderKeepingScene) was asked for.
    bool m_keepWanted = false;
    // The tool and sub-mode that last drew an overlay (NoteOverlayGesture).
    const FActionT* m_overlayTool = nullptr;
    SubMode m_overlaySubMode = SubMode::Outline;
    // The parts whose paint changed since the last shown frame.
    std::vector<int> m_paintedParts;
    int m_framesShown = 0;
    // A menu closed over the window since the last frame shown.
    bool m_coveredByMenu = false;
    // The drag: under way, its moves so far, the frames shown when it began;
    // the next frame may be light; the frame being drawn is light; a light frame
    // is on screen; how long the last exact whole frame took.
    bool m_dragging = false;
    // A press of the left button (no Alt) is held: a tool's drag may follow.
    bool m_toolDragging = false;
    // The pause of a drag asked for the exact frame.
    bool m_exactWanted = false;
    unsigned m_dragMoves = 0;
    int m_framesAtDragStart = 0;
    bool m_lightWanted = false;
    bool m_lightFrame = false;
    bool m_lightShown = false;
    double m_exactFrameMs = 0;
    // The whole frame being drawn may stop when the pointer moves on; it did;
    // where the pointer was when it began, and when it was last asked; the
    // frames of the drag that stopped since the last one shown, and all the
    // frames that stopped.
    bool m_mayStop = false;
    bool m_stopped = false;
    int m_pointerX = 0, m_pointerY = 0;
    std::chrono::steady_clock::time_point m_pointerAskedAt;
    int m_stopsInARow = 0;
    int m_framesStopped = 0;
    std::function<bool()> m_moveProbe;
    // A hand's mouse sends a move every 8 to 16 ms: 30 ms without one is a
    // pause. The last move of a drag shows only in the exact frame after the
    // pause, so a light frame pays only when whole frames are slow.
    double m_slowFrameMs = 100;
    int m_dragPauseMs = 30;
    static constexpr int kKeptScenePauseMs = 100;
    // The contexts whose pipelines PrimePipelines built.
    uint64_t m_keepPrimedSerial = 0;
    uint64_t m_picksPrimedSerial = 0;
    bool m_primingAsked = false;
};
