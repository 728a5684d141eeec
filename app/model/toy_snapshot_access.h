#pragma once
// The reads of a toy model snapshot (`XToyModelUndoRedoData`) that the undo
// list's access to them (`NewModelSnapshotAccess`, declared in draw_doc.h) and
// the document's undo and redo share.
#include "foundation/cvector.h"

namespace gomb {
class CtrlEntity;
class XToyModelUndoRedoData;
} // namespace gomb

namespace toysnap {

// A model snapshot (an entity whose class id is XToyModelUndoRedoData).
const gomb::XToyModelUndoRedoData& ModelSnapshot(const gomb::CtrlEntity& e);
gomb::XToyModelUndoRedoData& ModelSnapshot(gomb::CtrlEntity& e);

// Flag i of a snapshot's mesh or paint flags: false where the list is shorter.
bool FlagAt(const gomb::cvector<bool>& flags, int i);

} // namespace toysnap
