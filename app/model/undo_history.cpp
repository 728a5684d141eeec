#include "app/model/undo_history.h"

#include "app/model/model_snapshot_access.h"
#include "platform/late_release.h"

#include <vector>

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
    // Step 0 goes right after: each of its copies moves into the first record
    // that receives it, and further records receive a copy from that one.
    gomb::CtrlEntPtrArray& first = m_undoSteps[0];
    gomb::CtrlEntPtrArray& second = m_undoSteps[1];
    struct Receiver {
        gomb::CtrlEntity* to = nullptr;
        int record = -1;
    };
    for (unsigned a = 0; a < first.size(); ++a) {
        gomb::CtrlEntity* old = first[int(a)];
        if (!ModelSnapshotAccess::IsModelSnapshot(old))
            continue;
        for (int r = 0; r < m_access.RecordCount(*old); ++r) {
            const int id = m_access.PartId(*old, r);
            const bool mesh = m_access.MeshFlag(*old, r);
            const bool paint = m_access.PaintFlag(*old, r);
            Receiver meshTo, paintTo;
            for (unsigned b = 0; b < second.size(); ++b) {
                gomb::CtrlEntity* next = second[int(b)];
                if (!ModelSnapshotAccess::IsModelSnapshot(next))
                    continue;
                const int n = m_access.RecordCount(*next);
                if (mesh)
                    for (int s = 0; s < n; ++s)
                        if (m_access.PartId(*next, s) == id && !m_access.MeshFlag(*next, s)) {
                            if (meshTo.to)
                                m_access.TakeMesh(*next, s, *meshTo.to, meshTo.record);
                            else
                                m_access.MoveMesh(*next, s, *old, r);
                            meshTo = {next, s};
                            break;
                        }
                if (paint)
                    for (int s = 0; s < n; ++s)
                        if (m_access.PartId(*next, s) == id && !m_access.PaintFlag(*next, s)) {
                            if (paintTo.to)
                                m_access.TakePaint(*next, s, *paintTo.to, paintTo.record);
                            else
                                m_access.MovePaint(*next, s, *old, r);
                            paintTo = {next, s};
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
    // The steps before k go right after: their copies move into step k. A copy
    // that two records of step k lack moves into the first and is copied from
    // there into the second.
    struct Moved {
        RecordPlace from;
        bool paint;
        gomb::CtrlEntity* to;
        int record;
    };
    std::vector<Moved> moved;
    auto take = [&](gomb::CtrlEntity& target, int r, int id, bool paint) {
        RecordPlace from;
        if (!Locate(k - 1, id, paint, from))
            return;
        for (const Moved& m : moved)
            if (m.paint == paint && m.from == from) {
                if (paint)
                    m_access.TakePaint(target, r, *m.to, m.record);
                else
                    m_access.TakeMesh(target, r, *m.to, m.record);
                return;
            }
        gomb::CtrlEntity& source = *m_undoSteps[from.step][int(from.entity)];
        if (paint)
            m_access.MovePaint(target, r, source, from.record);
        else
            m_access.MoveMesh(target, r, source, from.record);
        moved.push_back({from, paint, &target, r});
    };
    gomb::CtrlEntPtrArray& step = m_undoSteps[k];
    for (unsigned a = 0; a < step.size(); ++a) {
        gomb::CtrlEntity* e = step[int(a)];
        if (!ModelSnapshotAccess::IsModelSnapshot(e))
            continue;
        for (int r = 0; r < m_access.RecordCount(*e); ++r) {
            const int id = m_access.PartId(*e, r);
            if (!m_access.MeshFlag(*e, r))
                take(*e, r, id, false);
            if (!m_access.PaintFlag(*e, r))
                take(*e, r, id, true);
        }
    }
}

bool UndoHistory::FindRecord(int from, int partId, bool paint, const gomb::CtrlEntity*& snapshot,
    int& record) const
{
    RecordPlace place;
    if (!Locate(from, partId, paint, place))
        return false;
    snapshot = m_undoSteps[place.step][int(place.entity)];
    record = place.record;
    return true;
}

bool UndoHistory::FindRecord(int from, int partId, bool paint, gomb::CtrlEntity*& snapshot, int& record)
{
    RecordPlace place;
    if (!Locate(from, partId, paint, place))
        return false;
    snapshot = m_undoSteps[place.step][int(place.entity)];
    record = place.record;
    return true;
}

bool UndoHistory::Locate(int from, int partId, bool paint, RecordPlace& place) const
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
                    place = {i, a, r};
                    return true;
                }
            }
        }
    }
    return false;
}
