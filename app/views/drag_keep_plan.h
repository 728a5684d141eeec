#pragma once
// Which parts a drag's kept scene leaves out, and whether that scene still
// serves. A drag of a part (moved, turned, scaled, flattened, bent, its handle
// pulled) changes that part, or a few, at every move, and nothing else of the
// scene: the view keeps the scene drawn without those parts and draws each
// later frame as the kept scene put back with the changed parts and the
// overlays over it, instead of a whole frame of every part.
//
// The changed parts are found, not announced: a part whose mesh stamp moved
// since the last frame changed (a read through a non-const mesh moves it too,
// which at worst costs a whole frame). The kept scene serves while every part
// it holds is as it was drawn and nothing else it was drawn from (the camera,
// the render mode, the selection, the tool's state: the "look") changed.
// Holds no GL object.
#include <cstddef>
#include <vector>

#include "kernel/mesh/change_counted.h"

// What is drawn of one part: its mesh's stamp and its flags (shown, selected,
// under the stroke, its marked corners shown).
struct PartDrawState {
    gomb::MeshStamp stamp;
    unsigned flags = 0;
    bool operator!=(const PartDrawState& o) const { return stamp != o.stamp || flags != o.flags; }
};

class DragKeepPlan {
public:
    // At the start of a frame, the state of the parts and the look now: what
    // changed since the last frame (FrameEnds) is noted, and a kept scene
    // holding a part that changed, or drawn from another look, no longer serves.
    void FrameBegins(const std::vector<PartDrawState>& parts, const std::vector<double>& look);
    // At the end of a frame: the parts' state its drawing left (drawing may read
    // a mesh as if it changed it).
    void FrameEnds(std::vector<PartDrawState> parts) { m_stamps = std::move(parts); }

    // The kept scene serves the frame begun.
    bool KeptServes() const { return m_kept; }
    // The parts a new keep leaves out, in order: `always` (a part whose handles
    // the frame draws; -1 for none) and, while dragging, those changed since
    // the last frame and those left out earlier in the drag. False when there
    // are none, or too many of the parts for drawing them over a kept scene to
    // be worth the keep.
    bool PlanKeep(int always, bool dragging, std::vector<int>& parts) const;
    // The scene without `parts` (none: the scene whole) was kept, drawn from
    // the look of the frame begun.
    void Kept(const std::vector<int>& parts);
    // At the frame begun: the scene kept (LeftOut: the parts it left out, none
    // when kept whole) still held at the end of the last frame and was drawn
    // from this look; of the parts it shows, those changed since (Changed) are
    // the only ones it shows as they no longer are. A keep that leaves those
    // out too is then that scene drawn again where they lay.
    bool KeptServesBut() const { return m_servesBut; }
    const std::vector<int>& Changed() const { return m_changed; }
    // The parts the kept scene leaves out.
    const std::vector<int>& LeftOut() const { return m_leftOut; }
    // The drag ended, or the keep went: nothing is kept and no part is left out.
    void Forget();

private:
    std::vector<PartDrawState> m_stamps; // at the end of the last frame
    std::vector<int> m_changed;            // since then, at the frame begun
    std::vector<double> m_look, m_keptLook;
    std::vector<int> m_leftOut;
    size_t m_parts = 0; // at the frame begun
    bool m_kept = false;
    bool m_servesBut = false;
};
