#pragma once
// The free-hand tool's flattening brush (sub-mode 16): each move of a drag
// over a part flattens the surface under the pointer, keeping only what leaves
// the part clear of itself; the release records the part's undo step. It
// keeps no state: the faces binned for the picks and the dabs' check are the
// tool's for the length of a drag, reached through FlattenTool.
#include "foundation/cvector.h"
#include "foundation/points.h"

class FaceWindowGrid;
class ToolView;

namespace gomb {
class TMesh;
class TMeshBase;
namespace editing {
class DabClearCheck;
}
}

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
    virtual int& DeformState() = 0;
    // The main mesh of part, or null for an index outside the model, and the
    // undo step of a deformed part's mesh.
    virtual gomb::TMesh* DeformMesh(int part) = 0;
    virtual void RecordDeformStep(int part) = 0;
    // Whether a dab changed the part since the press; the faces of the part
    // the brush last picked on, binned in the window, and that part; what the
    // dabs on that part keep of their check that it stays clear of itself.
    virtual bool& FlattenStarted() = 0;
    virtual FaceWindowGrid& FlattenGrid() = 0;
    virtual int& FlattenGridPart() = 0;
    virtual gomb::editing::DabClearCheck& FlattenCheck() = 0;

protected:
    ~FlattenTool() = default;
};

class FreeHandFlatten {
public:
    explicit FreeHandFlatten(FlattenTool& tool) : m_tool(tool) {}

    void OnFlattenLButtonDown(int x, int y);
    void OnFlattenMouseMove(int x, int y);
    void OnFlattenLButtonUp();

private:
    FlattenTool& m_tool;
};
