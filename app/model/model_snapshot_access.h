#pragma once
// What the undo list needs to know of the model snapshots in its steps, without
// depending on their class: the records' part ids, their mesh and paint flags and
// image counts, and the copies and moves that fold an older record into a newer one.
// Model snapshots are the entities whose class id is XToyModelUndoRedoData.
#include "foundation/ctrl_entity.h"

class ModelSnapshotAccess {
public:
    virtual ~ModelSnapshotAccess() = default;

    static bool IsModelSnapshot(const gomb::CtrlEntity* e)
    {
        return e && e->ClassID() == gomb::classid::XToyModelUndoRedoData;
    }

    virtual int RecordCount(const gomb::CtrlEntity& snapshot) const = 0;
    virtual int PartId(const gomb::CtrlEntity& snapshot, int record) const = 0;
    // The record holds a copy of the part's meshes.
    virtual bool MeshFlag(const gomb::CtrlEntity& snapshot, int record) const = 0;
    // The record holds a copy of the part's texture paint.
    virtual bool PaintFlag(const gomb::CtrlEntity& snapshot, int record) const = 0;
    // The number of paint images in the record's texture-paint copy.
    virtual int PaintImageCount(const gomb::CtrlEntity& snapshot, int record) const = 0;
    // The target record receives everything of the source record except its
    // texture paint (id, name, colour, surface spline, buffer handles, meshes);
    // its mesh flag is set.
    virtual void TakeMesh(gomb::CtrlEntity& target, int record, const gomb::CtrlEntity& source,
        int sourceRecord) const = 0;
    // The target record receives the source record's texture paint; its paint
    // flag is set.
    virtual void TakePaint(gomb::CtrlEntity& target, int record, const gomb::CtrlEntity& source,
        int sourceRecord) const = 0;
    // As TakeMesh and TakePaint for a source record that goes right after: its
    // copies may move into the target, leaving the source without them. Trimming
    // the list hands a whole model's meshes on at every new step; copying them
    // held up a paint stroke on a large model for a third of a second.
    virtual void MoveMesh(gomb::CtrlEntity& target, int record, gomb::CtrlEntity& source,
        int sourceRecord) const
    {
        TakeMesh(target, record, source, sourceRecord);
    }
    virtual void MovePaint(gomb::CtrlEntity& target, int record, gomb::CtrlEntity& source,
        int sourceRecord) const
    {
        TakePaint(target, record, source, sourceRecord);
    }
};
