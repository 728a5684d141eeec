#pragma once
// The free-hand tool's flattening brush (sub-mode 16): each move of a drag
// over a part flattens the surface under the pointer, keeping only what leaves
// the part clear of itself; the release records one undo step of every part
// the drag flattened. Its
// state for the length of a drag (FlattenState: the faces binned for the picks
// and the dabs' check) is kept by the tool, reached through FlattenTool.
#include "app/tools/shared/deform_step.h"
#include "app/tools/shared/face_window_grid.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/editing/dab_clear_check.h"

class ToolView;

namespace gomb {
class TMesh;
class TMeshBase;
}

// The flattening brush's state for the length of a drag.
struct FlattenState {
    bool m_bFlattenStarted = false;
    // The faces of the part the flattening brush last picked on, binned in the
    // window: a move picks among those round the pointer.
    FaceWindowGrid m_flattenGrid;
    int m_nFlattenGridPart = -1;
    // What the brush's dabs on that part keep of the check that they leave it
    // clear of itself.
    gomb::editing::DabClearCheck m_flattenCheck;
    // Every part a dab changed since the press, in the order first reached: a
    // drag over the edge between parts changes each of them, and its step
    // must hold them all.
    gomb::cvector<int> m_flattenedParts;
};

// What the flattening brush uses of the free-hand tool.
class FlattenTool {
public:
    virtual ToolView& View() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The face of mesh under the window point among the faces grid bins (the
    // grid is filled on first use), and the point on it; -1 for none.
    virtual int PickPointInGridAt(gomb::TMeshBase& mesh, FaceWindowGrid& grid, gomb::Pnt3& point, int x, int y) = 0;
    virtual gomb::cvector<int>& PickedParts() = 0;
    virtual gomb::cvector<int>& StrokeParts() = 0;
    virtual DeformStep& DeformState() = 0;
    // The main mesh of part, or null for an index outside the model, and the
    // undo step of a deformed part's mesh.
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    virtual void RecordDeformStep(int part) = 0;
    // One undo step of the deformed parts' meshes.
    virtual void RecordDeformStep(const gomb::cvector<int>& parts) = 0;
    // Whether a dab changed the part since the press; the faces of the part
    // the brush last picked on, binned in the window, and that part; what the
    // dabs on that part keep of their check that it stays clear of itself.
    virtual bool& FlattenStarted() = 0;
    virtual FaceWindowGrid& FlattenGrid() = 0;
    virtual int& FlattenGridPart() = 0;
    virtual gomb::editing::DabClearCheck& FlattenCheck() = 0;
    // The parts a dab changed since the press.
    virtual gomb::cvector<int>& FlattenedParts() = 0;

protected:
    ~FlattenTool() = default;
};

class FreeHandFlatten {
public:
    explicit FreeHandFlatten(FlattenTool& tool) : m_tool(tool) {}

    void OnFlattenLButtonDown(int x, int y);
    void OnFlattenMouseMove(int x, int y);
    void OnFlattenLButtonUp();
    // Up and Down: the brush's radius in pixels (5 to 40).
    void BrushRadiusKey(unsigned key);

private:
    FlattenTool& m_tool;
};
