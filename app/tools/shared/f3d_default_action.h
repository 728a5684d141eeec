#pragma once
// F3DDefaultAction: the base of the 3D view's tools, with the picking they share:
// the front-facing triangle of a mesh under the cursor, the surface point on it,
// the box of a mesh under the cursor and the model length of one window pixel.
// Each operation makes the view's context current for its own work and releases
// it again; none may be called while the context is already held (from Draw).
#include "app/views/tool_view.h"
#include "foundation/points.h"

class FaceWindowGrid;
namespace gomb {
class TMeshBase;
}

class F3DDefaultAction : public FActionT {
public:
    F3DDefaultAction(ToolView* view, ToolDocument* doc) : FActionT(view, doc) {}

    // The front-facing triangle of mesh under the window point, or -1.
    int PickMeshFace(gomb::TMeshBase& mesh, int x, int y);
    // The point of triangle face under the window point, kept inside the triangle.
    gomb::Pnt3 GetPointOnFace(gomb::TMeshBase& mesh, int face, int x, int y);
    // Intersects the line a-b with triangle face and keeps the result on it; onFace
    // tells whether the line met the triangle itself. False for face -1 (or no
    // face of the mesh), a line parallel to the face, or no edge or corner chosen.
    bool IntersectLineWithFace(int face, bool& onFace, gomb::Pnt3& point, const gomb::Pnt3& a,
        const gomb::Pnt3& b, const gomb::TMeshBase& mesh);
    // PickMeshFace, then GetPointOnFace into point; the face or -1 (point untouched).
    int PickMeshPoint(gomb::TMeshBase& mesh, gomb::Pnt3& point, int x, int y);
    // PickMeshFace and PickMeshPoint for the mesh `grid` follows (a drag that
    // picks the same part at every move): the same face, from the faces the
    // grid bins round the point instead of every face.
    int PickMeshFace(gomb::TMeshBase& mesh, FaceWindowGrid& grid, int x, int y);
    int PickMeshPoint(gomb::TMeshBase& mesh, FaceWindowGrid& grid, gomb::Pnt3& point, int x, int y);
    // 0 when the window point lies over the mesh's bounding box, else -1.
    int PickMeshBox(gomb::TMeshBase& mesh, int x, int y);
    // The model length of one window pixel at the depth of the model origin.
    float GetPixelLength();

protected:
    // The view's viewing direction (from the scene towards the viewer).
    gomb::Pnt3 ViewDir() const;
    // The model point under a window point at the depth of ref.
    gomb::Pnt3 WindowToModel(int x, int y, const gomb::Pnt3& ref = gomb::Pnt3(0, 0, 0));
    // The window position (x, y, depth) of a model point.
    gomb::Pnt3 ModelToWindow(const gomb::Pnt3& p);
    // The two model points of the ray through a window point (origin depth, then
    // the depth of the unit axis point nearest the viewing direction).
    void CursorRay(int x, int y, gomb::Pnt3& a, gomb::Pnt3& b);
};

// Brackets the view's context with the matrices the model is drawn with, so that
// conversions between window and model points use them.
class ModelSpaceScope {
public:
    explicit ModelSpaceScope(ToolView& view);
    ~ModelSpaceScope();
    ModelSpaceScope(const ModelSpaceScope&) = delete;
    ModelSpaceScope& operator=(const ModelSpaceScope&) = delete;

private:
    ToolView& m_view;
};
