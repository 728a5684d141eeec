// The undo list's access to the toy model's snapshots: what it reads of their
// records, and the copies and moves that fold an older record into a newer one.
#include "app/model/toy_snapshot_access.h"

#include <utility>

#include "app/model/draw_doc.h"
#include "app/model/model_snapshot_access.h"
#include "kernel/shape/undo_snapshots.h"

namespace toysnap {

using gomb::XToyModelUndoRedoData;

// The cast is unchecked: the caller must already know that the entity is a model snapshot, as
// UndoHistory does by testing IsModelSnapshot first.
const XToyModelUndoRedoData& ModelSnapshot(const gomb::CtrlEntity& e)
{
    return static_cast<const XToyModelUndoRedoData&>(e);
}

XToyModelUndoRedoData& ModelSnapshot(gomb::CtrlEntity& e)
{
    return static_cast<XToyModelUndoRedoData&>(e);
}

// A negative index also reads as false, so a record without a flag counts as holding no copy.
bool FlagAt(const gomb::cvector<bool>& flags, int i)
{
    return i >= 0 && i < int(flags.size()) && flags[i];
}

} // namespace toysnap

namespace {

using gomb::XSubToyUndoRedoData;
using toysnap::FlagAt;
using toysnap::ModelSnapshot;

// Grows a short list with false first: setting flag 3 in a list of one gives four flags, with 1
// and 2 false.
void SetFlagAt(gomb::cvector<bool>& flags, int i)
{
    if (int(flags.size()) <= i)
        flags.resize(unsigned(i + 1), false);
    flags[i] = true;
}

// Holds no state of its own: the const methods change the snapshots passed in. Record indices are
// not checked, so callers stay below RecordCount.
class ToyModelSnapshotAccess : public ModelSnapshotAccess {
public:
    int RecordCount(const gomb::CtrlEntity& s) const override { return int(ModelSnapshot(s).toySnaps.size()); }
    int PartId(const gomb::CtrlEntity& s, int r) const override { return ModelSnapshot(s).toySnaps[r].toyId; }
    bool MeshFlag(const gomb::CtrlEntity& s, int r) const override { return FlagAt(ModelSnapshot(s).meshFlags, r); }
    bool PaintFlag(const gomb::CtrlEntity& s, int r) const override { return FlagAt(ModelSnapshot(s).paintFlags, r); }
    int PaintImageCount(const gomb::CtrlEntity& s, int r) const override
    {
        return ModelSnapshot(s).toySnaps[r].paintSnap.imageCount;
    }
    // Only the meshes travel: the newer record's name, colour, spline and links are
    // what its own step recorded and stay.
    void TakeMesh(gomb::CtrlEntity& t, int r, const gomb::CtrlEntity& s, int sr) const override
    {
        // Copies, leaving the source intact; UndoHistory uses this when a second record needs what
        // was already moved into a first.
        XSubToyUndoRedoData& to = ModelSnapshot(t).toySnaps[r];
        const XSubToyUndoRedoData& from = ModelSnapshot(s).toySnaps[sr];
        to.meshSnap = from.meshSnap;
        to.pencilLines = from.pencilLines;
        to.extraSnaps = from.extraSnaps;
        to.fineMesh2D = from.fineMesh2D;
        to.coarseMesh2D = from.coarseMesh2D;
        to.axisLines = from.axisLines;
        to.vertAxisType = from.vertAxisType;
        // With the flag set, a search through the steps accepts this record and stops here instead
        // of going on to older ones.
        SetFlagAt(ModelSnapshot(t).meshFlags, r);
    }
    // Paint has its own flag, so a record can receive paint while its meshes still come from
    // another step.
    void TakePaint(gomb::CtrlEntity& t, int r, const gomb::CtrlEntity& s, int sr) const override
    {
        ModelSnapshot(t).toySnaps[r].paintSnap = ModelSnapshot(s).toySnaps[sr].paintSnap;
        SetFlagAt(ModelSnapshot(t).paintFlags, r);
    }
    void MoveMesh(gomb::CtrlEntity& t, int r, gomb::CtrlEntity& s, int sr) const override
    {
        // Moves the same fields that TakeMesh copies; the two lists must stay alike, or a fold
        // would lose a field in one of the paths. The source's mesh flag stays set although its
        // contents are gone, so the source step must be dropped afterwards, as UndoHistory does.
        XSubToyUndoRedoData& to = ModelSnapshot(t).toySnaps[r];
        XSubToyUndoRedoData& from = ModelSnapshot(s).toySnaps[sr];
        to.meshSnap = std::move(from.meshSnap);
        to.pencilLines = std::move(from.pencilLines);
        to.extraSnaps = std::move(from.extraSnaps);
        to.fineMesh2D = std::move(from.fineMesh2D);
        to.coarseMesh2D = std::move(from.coarseMesh2D);
        to.axisLines = std::move(from.axisLines);
        to.vertAxisType = std::move(from.vertAxisType);
        SetFlagAt(ModelSnapshot(t).meshFlags, r);
    }
    void MovePaint(gomb::CtrlEntity& t, int r, gomb::CtrlEntity& s, int sr) const override
    {
        // As with meshes, the source keeps its paint flag but no longer its images, so it must not
        // be searched again.
        ModelSnapshot(t).toySnaps[r].paintSnap = std::move(ModelSnapshot(s).toySnaps[sr].paintSnap);
        SetFlagAt(ModelSnapshot(t).paintFlags, r);
    }
};

} // namespace

std::unique_ptr<ModelSnapshotAccess> NewModelSnapshotAccess()
{
    return std::make_unique<ToyModelSnapshotAccess>();
}
