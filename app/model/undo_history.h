#pragma once
// The document's linear history of steps. A step is an owning array of snapshot
// entities (view, sketch, model) describing the state reached by one operation.
// Model snapshots copy a part's meshes and paint only when flagged; restoring
// searches older steps for the last copy. The list keeps at most 21 steps, and
// only the last three older steps plus the new one while recent steps carry paint
// images; trimming folds the copies that newer steps lack into the oldest kept step.
#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"

class ModelSnapshotAccess;

class UndoHistory {
public:
    static constexpr int kStepCap = 20;  // above this the oldest step is folded away
    static constexpr int kPaintSteps = 3; // older steps kept while recent ones carry paint images

    explicit UndoHistory(const ModelSnapshotAccess& access) : m_access(access) {}
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    int Count() const { return int(m_undoSteps.size()); }
    int Index() const { return m_undoIndex; }
    const gomb::CtrlEntPtrArray& Step(int i) const { return m_undoSteps[i]; }
    gomb::CtrlEntPtrArray& Step(int i) { return m_undoSteps[i]; }

    // Drops the redo tail, trims the list to its limits and appends a deep copy
    // of records as the new current step.
    void Add(const gomb::CtrlEntPtrArray& records);
    // As Add, but the step takes the records themselves (no copy of a whole
    // model); records is left empty.
    void Adopt(gomb::CtrlEntPtrArray& records);
    // Frees every step; the index becomes `index` (-1 for a new document, 0 before
    // a base step is recorded).
    void Reset(int index);

    bool CanUndo() const { return m_undoIndex > 0; }
    bool CanRedo() const { return Count() > 0 && m_undoIndex < Count() - 1; }
    // Moves the index one step; false (nothing moves) at either end.
    bool Back();
    bool Forward();

    // Searches steps `from` down to 0, each step's entities in order and each model
    // snapshot's records in order, for the first record of the part whose mesh
    // (paint) flag is set. False when there is none.
    bool FindRecord(int from, int partId, bool paint, const gomb::CtrlEntity*& snapshot,
        int& record) const;
    // The same, for a record the caller amends.
    bool FindRecord(int from, int partId, bool paint, gomb::CtrlEntity*& snapshot, int& record);

private:
    // Where a record is: step, entity in the step, record in the snapshot.
    struct RecordPlace {
        int step = -1;
        unsigned entity = 0;
        int record = -1;
        bool operator==(const RecordPlace& o) const
        {
            return step == o.step && entity == o.entity && record == o.record;
        }
    };
    // FindRecord's search, giving the record's place.
    bool Locate(int from, int partId, bool paint, RecordPlace& place) const;
    // Drops the redo tail and trims the list to its limits before a new step.
    void MakeRoom();
    // Removes step i; the later steps move down and the freed slot lets go of its
    // entities at once.
    void RemoveStep(int i);
    // Step 0 into step 1: each mesh or paint copy of step 0 moves to the first
    // record of the same part in step 1 that lacks it.
    void FoldFirstStep();
    bool RecentStepsCarryPaint() const;
    // Moves into step k, from the newest older step that has it, every mesh and
    // paint copy its records lack (the older steps go next).
    void MakeSelfContained(int k);

    const ModelSnapshotAccess& m_access;
    gomb::cvector<gomb::CtrlEntPtrArray> m_undoSteps;
    int m_undoIndex = -1;
};
