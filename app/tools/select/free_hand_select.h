#pragma once
// The free-hand tool's work on whole parts: selecting them by click and rubber
// band (sub-mode -1), adding mirrored copies across a line dragged in the view
// (34), and merging two parts into one by a mesh union (18). Its state between
// events (SelectionState: the mirror's copies shown, the merge's lines) is kept
// by the tool; it works on that, the tool's press and picked parts through
// SelectionTool, the little the tool lends it.
#include "app/model/sub_mode.h"
#include "app/tools/shared/deform_step.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"
#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"

class ToolDocument;
class ToolView;

namespace gomb {
class C3DLine;
class TMeshBase;
}

// The state of selection, mirror and merge between events.
struct SelectionState {
    // The lines where the two parts of a merge meet, as each part has them.
    gomb::cvector<gomb::C3DLine> m_mergeLinesA, m_mergeLinesB;
    // The mirrored copies shown while the mirror line is dragged.
    bool m_bCopyPreview = false;
    gomb::cvector<gomb::TMeshBase> m_copyMeshes;
};

// What selection, mirror and merge use of the free-hand tool.
class SelectionTool {
public:
    virtual ToolView& View() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    virtual void SetSubMode(SubMode mode) = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    virtual gomb::cvector<int>& PickedParts() = 0;
    // Whether the left button went down in this gesture, where, and where the
    // drag is now.
    virtual bool& Pressed() = 0;
    virtual CPoint& PressPointToSet() = 0;
    virtual CPoint& DragPoint() = 0;
    // The model point under the window point at the depth of the model origin,
    // and the view's viewing direction.
    virtual gomb::Pnt3 ModelPointAt(int x, int y) = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    // The mirrored copies shown while a mirror line is dragged, and whether
    // they are shown.
    virtual gomb::cvector<gomb::TMeshBase>& CopyMeshes() = 0;
    virtual bool& CopyPreview() = 0;
    // Forgets the mirrored copies shown while a mirror line was dragged.
    virtual void DropMirrorPreview() = 0;
    // -1 idle; the first part of a merge.
    virtual DeformStep& DeformState() = 0;
    virtual int& DeformedPart() = 0;
    // The lines where a merge's two meshes cross, drawn over the view.
    virtual gomb::cvector<gomb::C3DLine>& MergeLinesA() = 0;
    virtual gomb::cvector<gomb::C3DLine>& MergeLinesB() = 0;
    // One undo step of the changed meshes of the flagged parts.
    virtual void RecordGeometryStep(const gomb::cvector<bool>& flags) = 0;
    virtual void RefreshModelTree() = 0;

protected:
    ~SelectionTool() = default;
};

class FreeHandSelection {
public:
    explicit FreeHandSelection(SelectionTool& tool) : m_tool(tool) {}

    // Selection: the press picks (Shift adds), a drag draws the band, the
    // release selects every shown part with a vertex inside the band.
    void SelectButtonDown(int x, int y);
    void SelectMouseMove(int x, int y);
    void CommitSelect(int x, int y);
    // Mirror: the drag shows the picked parts mirrored across the line from the
    // press; the release adds the copies as one undo step.
    void PreviewMirror(int x, int y);
    void CommitMirror(int x, int y);
    // Merge: the press picks the first part, the release over another merges
    // the two by a mesh union as one undo step.
    void StartMerge(int x, int y);
    void CommitMerge(int x, int y);

private:
    SelectionTool& m_tool;
};
