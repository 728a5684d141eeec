#include "app/model/undo_history.h"

#include "app/model/model_snapshot_access.h"
#include "platform/late_release.h"

void UndoHistory::Reset(int index)
{
    // The steps hold copies of whole models: they are freed on another thread.
    platform::ReleaseLater(std::move(m_undoSteps));
    m_undoSteps.clear();
    m_undoIndex = index;
}

bool UndoHistory::Back()
{
    if (m_undoIndex < 1)
        return false;
    --m_undoIndex;
    return true;
}

bool UndoHistory::Forward()
{
    if (!CanRedo())
        return false;
    ++m_undoIndex;
    return true;
}

namespace {

// dst takes over src's entities without copying them; src is left empty.
void MoveStep(gomb::CtrlEntPtrArray& dst, gomb::CtrlEntPtrArray& src)
{
    dst.clear();
    dst.reserve(src.size());
    for (unsigned i = 0; i < src.size(); ++i) {
        dst.push_back(src[int(i)]);
        src[int(i)] = nullptr;
    }
    src.clear();
}

} // namespace

void UndoHistory::RemoveStep(int i)
{
    // Steps hold whole meshes and images: they move down without being copied.
    const int n = Count();
    for (int j = i; j + 1 < n; ++j)
        MoveStep(m_undoSteps[j], m_undoSteps[j + 1]);
    m_undoSteps[n - 1].clear();
    m_undoSteps.resize(unsigned(n - 1));
}

void UndoHistory::Add(const gomb::CtrlEntPtrArray& records)
{
    MakeRoom();
    m_undoSteps.push_back(records);
    m_undoIndex = Count() - 1;
}

void UndoHistory::Adopt(gomb::CtrlEntPtrArray& records)
{
    MakeRoom();
    m_undoSteps.push_back(gomb::CtrlEntPtrArray());
    MoveStep(m_undoSteps[Count() - 1], records);
    m_undoIndex = Count() - 1;
}

void UndoHistory::MakeRoom()
{
    // 1. The redo tail goes.
    while (Count() > 0 && m_undoIndex < Count() - 1)
        RemoveStep(Count() - 1);
    // 2. The cap: the oldest step is folded into the next one.
    if (Count() > kStepCap) {
        FoldFirstStep();
        RemoveStep(0);
    }
    // 3. While recent steps carry paint images, only three older steps are kept.
    if (Count() > kPaintSteps && RecentStepsCarryPaint()) {
        const int k = Count() - kPaintSteps;
        MakeSelfContained(k);
        for (int i = 0; i < k; ++i)
            RemoveStep(0);
    }
    // 4. Room for the new, current step. The list never holds more than
    // kStepCap + 1 steps: room for them all at once, so that growing never copies steps.
    if (m_undoSteps.capacity() < unsigned(kStepCap + 2))
        m_undoSteps.reserve(unsigned(kStepCap + 2));
}

void UndoHistory::FoldFirstStep()
{
    const gomb::CtrlEntPtrArray& first = m_undoSteps[0];
    gomb::CtrlEntPtrArray& second = m_undoSteps[1];
    for (unsigned a = 0; a < first.size(); ++a) {
        const gomb::CtrlEntity* old = first[int(a)];
        if (!ModelSnapshotAccess::IsModelSnapshot(old))
            continue;
        for (int r = 0; r < m_access.RecordCount(*old); ++r) {
            const int id = m_access.PartId(*old, r);
            const bool mesh = m_access.MeshFlag(*old, r);
            const bool paint = m_access.PaintFlag(*old, r);
            for (unsigned b = 0; b < second.size(); ++b) {
                gomb::CtrlEntity* next = second[int(b)];
                if (!ModelSnapshotAccess::IsModelSnapshot(next))
                    continue;
                const int n = m_access.RecordCount(*next);
                if (mesh)
                    for (int s = 0; s < n; ++s)
                        if (m_access.PartId(*next, s) == id && !m_access.MeshFlag(*next, s)) {
                            m_access.TakeMesh(*next, s, *old, r);
                            break;
                        }
                if (paint)
                    for (int s = 0; s < n; ++s)
                        if (m_access.PartId(*next, s) == id && !m_access.PaintFlag(*next, s)) {
                            m_access.TakePaint(*next, s, *old, r);
                            break;
                        }
            }
        }
    }
}

bool UndoHistory::RecentStepsCarryPaint() const
{
    for (int i = Count() - 1; i >= Count() - kPaintSteps; --i) {
        const gomb::CtrlEntPtrArray& step = m_undoSteps[i];
        for (unsigned a = 0; a < step.size(); ++a) {
            const gomb::CtrlEntity* e = step[int(a)];
            if (!ModelSnapshotAccess::IsModelSnapshot(e))
                continue;
            for (int r = 0; r < m_access.RecordCount(*e); ++r)
                if (m_access.PaintFlag(*e, r) && m_access.PaintImageCount(*e, r) > 1)
                    return true;
        }
    }
    return false;
}

void UndoHistory::MakeSelfContained(int k)
{
    gomb::CtrlEntPtrArray& step = m_undoSteps[k];
    for (unsigned a = 0; a < step.size(); ++a) {
        gomb::CtrlEntity* e = step[int(a)];
        if (!ModelSnapshotAccess::IsModelSnapshot(e))
            continue;
        for (int r = 0; r < m_access.RecordCount(*e); ++r) {
            const int id = m_access.PartId(*e, r);
            const gomb::CtrlEntity* source = nullptr;
            int s = -1;
            if (!m_access.MeshFlag(*e, r) && FindRecord(k - 1, id, false, source, s))
                m_access.TakeMesh(*e, r, *source, s);
            if (!m_access.PaintFlag(*e, r) && FindRecord(k - 1, id, true, source, s))
                m_access.TakePaint(*e, r, *source, s);
        }
    }
}

bool UndoHistory::FindRecord(int from, int partId, bool paint, const gomb::CtrlEntity*& snapshot,
    int& record) const
{
    if (from >= Count())
        from = Count() - 1;
    for (int i = from; i >= 0; --i) {
        const gomb::CtrlEntPtrArray& step = m_undoSteps[i];
        for (unsigned a = 0; a < step.size(); ++a) {
            const gomb::CtrlEntity* e = step[int(a)];
            if (!ModelSnapshotAccess::IsModelSnapshot(e))
                continue;
            for (int r = 0; r < m_access.RecordCount(*e); ++r) {
                if (m_access.PartId(*e, r) != partId)
                    continue;
                if (paint ? m_access.PaintFlag(*e, r) : m_access.MeshFlag(*e, r)) {
                    snapshot = e;
                    record = r;
                    return true;
                }
            }
        }
    }
    return false;
}
