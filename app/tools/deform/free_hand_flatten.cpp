// The free-hand tool's flattening brush: each move of a drag flattens the
// surface under the pointer.
#include "app/tools/deform/free_hand_flatten.h"

#include <algorithm>

#include "app/tools/shared/face_window_grid.h"
#include "app/views/tool_view.h"
#include "kernel/editing/dab_clear_check.h"
#include "kernel/editing/flatten_dab.h"
#include "kernel/mesh/tmesh.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace {

bool LeftDown()
{
    return platform::keystate::IsDown(platform::keystate::kLButton);
}

} // namespace

void FreeHandFlatten::OnFlattenLButtonDown(int x, int y)
{
    // The grid of an earlier drag may follow another mesh in that part's place.
    m_tool.FlattenGrid().Clear();
    m_tool.FlattenCheck().Reset();
    m_tool.FlattenGridPart() = -1;
    m_tool.FlattenedParts().clear();
    gomb::cvector<int> hit;
    if (!m_tool.PickPartAt(hit, x, y))
        return;
    m_tool.PickedParts() = hit;
    gomb::TMesh* mesh = m_tool.DeformMesh(m_tool.PickedParts()[0]);
    if (!mesh)
        return;
    mesh->AverageLenCalculation();
    for (int v = 0; v < mesh->GetVNum(); ++v) {
        mesh->GetV(v).Marked = 0;
        mesh->GetV(v).Pos_Org() = mesh->GetV(v).Pos();
    }
}

void FreeHandFlatten::OnFlattenMouseMove(int x, int y)
{
    if (!LeftDown())
        return;
    // The part under the pointer is the nearest part within a pick of 10 pixels.
    // While the part of the last move is the only one whose box reaches that
    // pick, and a visible face of it lies under the pointer, the pick of the
    // parts can only give that part: the face pick on it stands alone. A pick
    // of the parts at every move took most of each move's time.
    Pnt3 point;
    auto pickFace = [&](int part, gomb::TMesh& on) {
        if (part != m_tool.FlattenGridPart()) {
            m_tool.FlattenGrid().Clear();
            m_tool.FlattenCheck().Reset();
            m_tool.FlattenGridPart() = part;
        }
        return m_tool.PickPointInGridAt(on, m_tool.FlattenGrid(), point, x, y);
    };
    int f = -1;
    gomb::TMesh* mesh = nullptr;
    int part = m_tool.StrokeParts().size() == 1 ? m_tool.StrokeParts()[0] : -1;
    if (part >= 0 && m_tool.View().OnlyPartMayBeUnder(CPoint(x, y), 10, part)) {
        mesh = m_tool.DeformMesh(part);
        if (mesh)
            f = pickFace(part, *mesh);
        if (f < 0 || !mesh->GetF(f).GetVisible())
            mesh = nullptr;
    }
    if (!mesh) {
        m_tool.PickPartAt(m_tool.StrokeParts(), x, y);
        part = m_tool.StrokeParts().size() > 0 ? m_tool.StrokeParts()[0] : -1;
        mesh = m_tool.DeformMesh(part);
        f = mesh ? pickFace(part, *mesh) : -1;
    }
    if (mesh && f >= 0) {
        const double r = 2 * m_tool.View().PixelsToModelLength();
        gomb::editing::FlattenDab(*mesh, f, point, r, &m_tool.FlattenCheck());
        m_tool.FlattenStarted() = true;
        gomb::cvector<int>& flattened = m_tool.FlattenedParts();
        if (std::find(flattened.begin(), flattened.end(), part) == flattened.end())
            flattened.push_back(part);
    }
    m_tool.View().Render();
}

void FreeHandFlatten::OnFlattenLButtonUp()
{
    m_tool.FlattenStarted() = false;
    m_tool.DeformState() = DeformStep::Idle;
    // The step holds every part the drag flattened, not only the one under the
    // pointer at the release: a part left out would lose its flattening at a
    // redo, and at the undo of any later step, which finds its older record.
    gomb::cvector<int> parts;
    parts.swap(m_tool.FlattenedParts());
    if (parts.size() == 0) {
        if (m_tool.StrokeParts().size() > 0)
            parts.push_back(m_tool.StrokeParts()[0]);
        else if (m_tool.PickedParts().size() > 0)
            parts.push_back(m_tool.PickedParts()[0]);
    }
    m_tool.RecordDeformStep(parts);
}

void FreeHandFlatten::BrushRadiusKey(unsigned key)
{
    namespace keys = platform::keystate;
    int& size = m_tool.View().Tools().brushRadius;
    if (key == keys::kUp)
        size = std::min(size + 2, 40);
    else if (key == keys::kDown)
        size = std::max(size - 2, 5);
    m_tool.View().Render();
}
