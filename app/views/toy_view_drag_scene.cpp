// The frames of a tool's drag over a kept scene. A drag of one part (or a few)
// changes only those at each move, yet every frame drew every part: at ten
// parts and more the frame was the whole cost of a move.
//
// While such parts are known (the part under the transform handles, which a
// press on them drags; the part the tool says a press at the pointer would
// drag, or else the part the last drag changed; during a drag, the parts it
// changed), a whole frame draws them after the other parts, and keeps the
// colours and depths of the scene drawn so far (SceneKeep) before it draws
// them, the curves, the symmetry plane and the tool's overlay. Each later
// frame of the drag, while nothing else changed, puts the kept scene back and
// draws only that tail again: the same drawing in the same order, so the same
// pixels. The depth test gives the parts in front of and behind the others
// what it gives them in the whole frame. When the drag pauses or ends a whole
// frame follows all the same. Kept by the still frame before the press, the
// scene serves the drag's first frame too: in a burst of moves that frame is
// the one that shows them. When no part is known, the still frame keeps the
// scene whole, with each part's rectangle on screen; the first frame that
// leaves parts out then makes its keep from the scene kept before, drawn again
// (the same drawing, cut to that rectangle) only where those parts lay: a
// press on a part no keep left out, and a burst of moves behind it, cost the
// parts near it instead of every part.
//
// Wire-frame and transparent parts keep the whole frame's order of parts; an
// Alt drag, which turns the view at every move, and the strokes' overlays
// (toy_view_render.cpp) draw as before. Here the view chooses the frame;
// toy_view_render.cpp draws it.
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/model/view_document.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

std::vector<PartDrawState> CToyView::PartStamps() const
{
    std::vector<PartDrawState> parts;
    if (!m_pDoc)
        return parts;
    const gomb::XToyModel& model = m_pDoc->Model();
    parts.resize(size_t(model.size()));
    for (int i = 0; i < model.size(); ++i) {
        const gomb::XSubToy& part = model.subToys[i];
        parts[size_t(i)].stamp = part.mesh3D.DrawStamp();
        parts[size_t(i)].flags = (part.visible ? 1u : 0u) | (part.mesh3D.ShowMarkedVert ? 2u : 0u);
    }
    auto flag = [&](const gomb::cvector<int>& list, unsigned bit) {
        for (int k = 0; k < int(list.size()); ++k)
            if (list[k] >= 0 && list[k] < model.size())
                parts[size_t(list[k])].flags |= bit;
    };
    flag(model.selIdx, 4);
    flag(model.pickIdx, 8);
    // The part drawn with the transform handles, and the parts drawn with the
    // highlight, as DrawPart chooses them: a press that picks another part, or
    // a change of sub-mode, changes only the parts whose drawing it changes.
    FreeHandToolOps* f = FreeHand();
    if (!f)
        return parts;
    const int handled = m_transform.IsActive() ? f->CurPickedPart() : -1;
    if (handled >= 0 && handled < model.size())
        parts[size_t(handled)].flags |= 16 | 32;
    if (!views::SelectionHighlightSuppressed(f->GetSubMode()))
        for (PartDrawState& part : parts)
            if (part.flags & 4)
                part.flags |= 32;
    return parts;
}

std::vector<double> CToyView::DragSceneLook()
{
    std::vector<double> look;
    // The camera as the parts are drawn with it.
    SetProjection();
    SetModelView();
    RotAxis();
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    look.insert(look.end(), m, m + 16);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    look.insert(look.end(), m, m + 16);
    SetProjection();
    SetModelView();
    // The handles' state (their axis, the turn's arm and readout) is drawn with
    // their part, which is left out of every keep; the tool's sub-mode changes
    // only its overlay, drawn over every keep, and the parts' highlight
    // (PartStamps).
    const double numbers[] = {double(m_gl.Serial()), double(m_gl.Width()), double(m_gl.Height()),
        double(m_renderMode), double(m_showTexture), double(m_showGrid), double(m_showPicture),
        double(m_bgColor), double(m_mapping.Active()), m_pictureOffset.x, m_pictureOffset.y, m_pictureOffset.z,
        double(m_pictureHalfWidth), double(reinterpret_cast<uintptr_t>(m_pTool)), double(int(CurrentToolKind())),
        double(TransformModeNumber(m_transform.Mode()))};
    look.insert(look.end(), std::begin(numbers), std::end(numbers));
    return look;
}

CToyView::DragFrame CToyView::ChooseDragFrame(bool shown, bool keepScene, int pressTarget)
{
    m_partsLeftOut.clear();
    m_partsOutsidePatch.clear();
    if (!m_pDoc)
        return DragFrame::Whole;
    // Every frame follows the parts' changes, so that a kept scene holding a
    // part changed since is never put back.
    m_frameLook = DragSceneLook();
    m_dragPlan.FrameBegins(PartStamps(), m_frameLook);
    // Frames read back and not shown (snapshots, tests) are drawn whole, in
    // the whole frame's order. Only solid parts give the whole frame's pixels
    // when drawn after the others: the wire frame hides the lines behind a part
    // only when that part's faces come first, and transparent parts blend in
    // the order drawn.
    const bool opaque = m_renderMode == 1 || m_renderMode == 2;
    if (!shown || !m_pTool || keepScene || !opaque || platform::keystate::IsAltDown())
        return DragFrame::Whole;
    if (m_toolDragging && !m_exactWanted && m_dragPlan.KeptServes()
        && m_dragKeep.Holds(m_gl.Serial(), m_gl.Width(), m_gl.Height()))
        return DragFrame::OverKept;
    // The part under the transform handles is drawn with them: a press on
    // them drags it, so it is left out before the drag begins, as is the part
    // the tool says a press would drag: the drag's first frame then finds the
    // scene kept without it.
    FreeHandToolOps* f = FreeHand();
    int always = f && m_transform.IsActive() ? f->CurPickedPart() : -1;
    if (always < 0 && !m_toolDragging)
        always = pressTarget;
    std::vector<int> parts;
    if (!m_dragPlan.PlanKeep(always, m_toolDragging, parts)) {
        // No part known: the next press may name one, and in a burst of
        // moves its drag's first frame is the one that shows them. A keep of
        // one part is never planned with fewer than two; a drag of the view
        // changes the look at every frame. The free-hand tool's overlay alone
        // goes over a keep as it goes over the whole frame (the local-shape
        // tool's handle goes into the scene).
        const bool keepWhole =
            !m_dragging && m_pDoc->Model().size() >= 2 && FreeHand();
        return keepWhole ? DragFrame::KeepWhole : DragFrame::Whole;
    }
    m_partsLeftOut = parts;
    return PlanPatch(parts) ? DragFrame::PatchKept : DragFrame::Keep;
}

namespace {

constexpr int kPatchMargin = 8; // pixels: the lines over a part's faces, rounding

bool Has(const std::vector<int>& sorted, int part)
{
    return std::binary_search(sorted.begin(), sorted.end(), part);
}

} // namespace

bool CToyView::PlanPatch(const std::vector<int>& parts)
{
    if (!m_dragPlan.KeptServesBut() || !m_dragKeep.Holds(m_gl.Serial(), m_gl.Width(), m_gl.Height()))
        return false;
    const int n = m_pDoc->Model().size();
    if (int(m_keptRects.size()) != n || int(m_keptStates.size()) != n)
        return false;
    // The new keep leaves out what the kept scene left out, and every part
    // changed since: the kept scene shows those as they were.
    const std::vector<int>& keptOut = m_dragPlan.LeftOut();
    for (int part : keptOut)
        if (!Has(parts, part))
            return false;
    for (int part : m_dragPlan.Changed())
        if (!Has(parts, part))
            return false;
    ScreenRect patch;
    patch.valid = true;
    for (int part : parts) {
        if (Has(keptOut, part))
            continue;
        // Handles reach beyond their part's box.
        if (!m_keptRects[size_t(part)].valid || (m_keptStates[size_t(part)].flags & 16))
            return false;
        patch.Add(m_keptRects[size_t(part)]);
    }
    m_patchRect = patch;
    for (int i = 0; i < n; ++i)
        if (!Has(parts, i) && m_keptRects[size_t(i)].valid && !m_keptRects[size_t(i)].Meets(patch))
            m_partsOutsidePatch.push_back(i);
    return true;
}

void CToyView::NoteKeptRects()
{
    const gomb::XToyModel& model = m_pDoc->Model();
    const size_t n = size_t(model.size());
    m_partBoxes.resize(n);
    m_keptRects.assign(n, ScreenRect());
    m_keptStates = PartStamps();
    if (m_frameLook.size() < 32)
        return;
    for (size_t i = 0; i < n; ++i) {
        const gomb::TMesh& mesh = model.subToys[int(i)].mesh3D;
        PartBox& box = m_partBoxes[i];
        if (!box.known || box.stamp != mesh.DrawStamp()) {
            box.stamp = mesh.DrawStamp();
            box.known = true;
            box.lo = gomb::Pnt3(1, 1, 1);
            box.hi = gomb::Pnt3(-1, -1, -1);
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                const gomb::Pnt3& p = mesh.GetV(v).Pos();
                for (int k = 0; k < 3; ++k) {
                    box.lo[k] = v == 0 ? p[k] : std::min(box.lo[k], p[k]);
                    box.hi[k] = v == 0 ? p[k] : std::max(box.hi[k], p[k]);
                }
            }
        }
        m_keptRects[i] = BoxOnScreen(box.lo, box.hi, m_frameLook.data(), m_frameLook.data() + 16, m_gl.Width(),
            m_gl.Height(), kPatchMargin);
    }
}

int CToyView::PartAPressWouldDrag()
{
    const bool opaque = m_renderMode == 1 || m_renderMode == 2;
    if (m_toolDragging || !m_pTool || !m_pDoc || !opaque || platform::keystate::IsAltDown())
        return -1;
    const int named = m_pTool->PartAPressWouldChange(m_mousePoint);
    if (named >= 0)
        return named;
    // The pointer is off the part, say after an undo: the part dragged last is
    // likeliest to be dragged again.
    return m_lastDragPart < m_pDoc->Model().size() ? m_lastDragPart : -1;
}
