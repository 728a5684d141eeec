#pragma once
// The whole document behind a 3D view, for the frame's commands and windows that
// change more of it than the view hands on (undo state, the model tree's edits,
// the whole-part commands). Null when the view has no document, or one that is
// not the program's document (a stand-in of a test).
#include "app/model/draw_doc.h"
#include "app/views/toy_view.h"

inline CDrawDoc* DocumentOf(const CToyView& view)
{
    return dynamic_cast<CDrawDoc*>(view.GetHandedDocument());
}
