#pragma once
// Undo snapshots: what the document keeps of the parts, the free-hand tool's sketch
// curve and the 3D view's placement for one undo or redo step.
//
// All four snapshot classes are controllable entities, so that one step can hold
// any mix of them in a CtrlEntPtrArray, clone them through CreateMe, assign them
// through the base and tell them apart by class id. The assignment through the
// base acts only between objects of the same class and never copies the base part
// (name and type); the copy constructor and the plain assignment copy everything
// but the base's backup, which a snapshot never shares.
//
// A part snapshot keeps the part's place in the model's tree (parent and children),
// its frame node, pivot and outline alongside the fields that identify it, so that
// an undo never loses the tree; its heavy parts (the meshes, the flat meshes with
// the chordal-axis lines that index them, and the paint atlas) are recorded only
// when a step asks for them.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/color.h"
#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "foundation/shared_array.h"
#include "foundation/spline.h"
#include "foundation/texture.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

class TMeshBase;
class TScene;
class XSubToy;
class XToyModel;

// The compact copy of one mesh: face corners, vertex positions and colours. The
// arrays are shared by the steps that hold the same snapshot, and with the mesh
// that still holds the lists it was read from, until one of them changes them.
class MeshSnapshot {
public:
    SharedArray<IntVec3> faces;
    SharedArray<Pnt3> positions;
    SharedArray<ColorF> colors;

    // Releases the three arrays.
    void clear();
    bool empty() const { return faces.empty() && positions.empty(); }

    // Takes the corners of every face and the position and colour of every vertex.
    void Record(const TMeshBase& mesh);
    // The same; the lists an unchanged mesh was read from are shared, not copied.
    void Record(const TMesh& mesh);
    // Puts the recorded state back into mesh. When mesh still has the same vertices
    // and faces, only positions and colours change; otherwise the mesh is rebuilt
    // from the snapshot (faces whose corners are not recorded vertices are left
    // out) with its edges and boundary flags. Normals are recomputed and the box
    // is marked stale either way. True when mesh now holds exactly the recorded
    // lists (no face left out, every vertex's colour recorded).
    bool Restore(TMeshBase& mesh) const;
    // The same; a mesh that then holds exactly the recorded lists keeps them as
    // the lists it was read from (TMesh::ReadForm), for the next step to share.
    void Restore(TMesh& mesh) const;
    // The mesh has exactly the recorded faces (the vertices may have moved).
    bool SameFaces(const TMeshBase& mesh) const;
};

// The compact copy of a part's coarse flat mesh: its corners and positions, and
// each face's chordal-axis type. Put back, the mesh has the edges of the one
// recorded (they follow from the faces in order), which the axis lines index.
// Shared by the steps that hold it, as a mesh snapshot is: a step holds a few
// arrays of the outline's size, not a mesh of its own.
class FlatMeshSnapshot {
public:
    MeshSnapshot mesh;
    SharedArray<int> faceTypes;

    void clear();
    bool empty() const { return mesh.empty(); }
    void Record(const TMeshBase& flat);
    // Makes flat the mesh recorded (empty when nothing was).
    void Restore(TMeshBase& flat) const;
};

// The copy of a mesh's texture-paint atlas and of the scene textures its paint
// images use (the shared palette image 0 is not copied). The face records are
// shared with the mesh they came from and the mesh they are put back into, until
// either changes them.
class TexPaintSnapshot {
public:
    int texWidth = 0;
    int blockWidth = 0;
    int blocksPerSide = 0;
    int facesPlaced = 0;
    SharedArray<FacePaintInfo> faceRecords;
    SharedArray<StripUV> ownStripUV;
    int imageCount = 0;
    cvector<int> imageTexIdx;
    cvector<cvector<int>> imageFaces;
    cvector<Texture> textures;

    // Releases the arrays; the numbers keep their values.
    void clear();

    // Copies the atlas of mesh and, from scene, the texture of every image after
    // the first (a missing one is copied as a default texture, to keep the places).
    void Record(const TMesh& mesh, TScene& scene);
    // Puts the atlas back into mesh and the copied textures back into the scene
    // slots they came from (slots that no longer exist are skipped).
    void Restore(TMesh& mesh, TScene& scene) const;
};

// The snapshot of one part.
class XSubToyUndoRedoData : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::XSubToyUndoRedoData;

    XSubToyUndoRedoData();
    XSubToyUndoRedoData(const XSubToyUndoRedoData& o);
    ~XSubToyUndoRedoData() override;
    // Copies the base part (name and type) and every member.
    XSubToyUndoRedoData& operator=(const XSubToyUndoRedoData& o);
    // Copies every member, not the base part, when o is a part snapshot.
    XSubToyUndoRedoData& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    XSubToyUndoRedoData* CreateMe() const override;

    // Releases the heavy arrays (the mesh snapshots, the flat meshes and axis lines,
    // the paint arrays and textures); the small fields stay.
    void clear();

    // Fills the snapshot from part: always the identity, shown state, surface
    // spline, buffer names, the tree links, node, pivot, outline and stretch path; with
    // withMesh also the main and extra meshes and the flat meshes; with withPaint
    // the main mesh's atlas and its textures. What is not recorded is released.
    void Record(const XSubToy& part, bool withMesh, bool withPaint, TScene& scene);
    // Writes the recorded state back into part; the meshes and the paint only when
    // the flags say they were recorded. Marks the part's mesh changed.
    void Restore(XSubToy& part, bool withMesh, bool withPaint, TScene& scene) const;
    // Puts the recorded main mesh back into mesh with its pencil lines. Drawing a
    // line records no step, so lines drawn since stay: when the faces are the
    // same as recorded every line is seated on its face again; otherwise the
    // recorded lines come back and the others are laid onto the restored surface
    // (CarryPencilLines), those already there left out.
    void RestoreMainMesh(TMesh& mesh) const;

    MeshSnapshot meshSnap;
    // The main mesh's pencil lines, recorded with it.
    cvector<FreehandLine> pencilLines;
    cvector<MeshSnapshot> extraSnaps;
    C3DSpline surfSpline;
    int toyId = -1;
    std::string toyName;
    uint32_t toyColor = 0;
    bool visible = true; // the part is drawn
    uint32_t bufferIds[4] = {0, 0, 0, 0};
    TexPaintSnapshot paintSnap;

    // The part's place in the model and what is built around it.
    int32_t fatherIdx = -1;
    cvector<int> sonIdx;
    TNode axisNode;
    Pnt3 pivot;
    cvector<Pnt3> boundCtrlPts;
    cvector<Pnt3> oriBoundCtrlPts;
    CSpline outline;
    CSpline oriOutline;
    // The path of the part's last stretch, drawn over the piece it grew: a redo
    // of the stretch shows it again, an undo shows the path the part had before.
    cvector<Pnt3> sweepPts;
    // The flat meshes and the axis lines that index them, recorded with the mesh.
    TMesh fineMesh2D;
    FlatMeshSnapshot coarseMesh2D;
    cvector<C3DLine> axisLines;
    cvector<int> vertAxisType;

private:
    void CopyMembers(const XSubToyUndoRedoData& o);
};

// The snapshot of all parts for one step.
class XToyModelUndoRedoData : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::XToyModelUndoRedoData;

    XToyModelUndoRedoData();
    XToyModelUndoRedoData(const XToyModelUndoRedoData& o);
    ~XToyModelUndoRedoData() override;
    XToyModelUndoRedoData& operator=(const XToyModelUndoRedoData& o);
    XToyModelUndoRedoData& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    XToyModelUndoRedoData* CreateMe() const override;

    // One part snapshot per part; part i's meshes when meshFlags[i] and its paint
    // when paintFlags[i] (a missing flag counts as false).
    void Record(const XToyModel& model, const cvector<bool>& meshFlags, const cvector<bool>& paintFlags,
                TScene& scene);
    // Gives the model exactly the recorded parts: parts added since are removed,
    // parts removed since come back with what was recorded of them. The links are
    // made consistent afterwards.
    void Restore(XToyModel& model, TScene& scene) const;

    cvector<XSubToyUndoRedoData> toySnaps;
    cvector<bool> meshFlags;
    cvector<bool> paintFlags;
    int toolMode = -1;

private:
    void CopyMembers(const XToyModelUndoRedoData& o);
};

// The snapshot of the free-hand tool's sketch curve.
class XSketchUndoRedoData : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::XSketchUndoRedoData;

    XSketchUndoRedoData();
    XSketchUndoRedoData(const XSketchUndoRedoData& o);
    ~XSketchUndoRedoData() override;
    XSketchUndoRedoData& operator=(const XSketchUndoRedoData& o);
    XSketchUndoRedoData& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    XSketchUndoRedoData* CreateMe() const override;

    CSpline sketch;
    int sketchIndex = -1;
    bool auxFlag = false;
    bool symmetric = false;
    int toolMode = -1;
    int drawMode = -1;

private:
    void CopyMembers(const XSketchUndoRedoData& o);
};

// The snapshot of the 3D view's placement.
class XViewDirUndoRedoData : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::XViewDirUndoRedoData;

    XViewDirUndoRedoData();
    XViewDirUndoRedoData(const XViewDirUndoRedoData& o);
    ~XViewDirUndoRedoData() override;
    XViewDirUndoRedoData& operator=(const XViewDirUndoRedoData& o);
    XViewDirUndoRedoData& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    XViewDirUndoRedoData* CreateMe() const override;

    TNode sceneNode;
    TNode viewNode;
    int toolMode = -1;
    // A step that moved the camera by itself (deleting the last part puts it
    // back to its start) keeps the camera it found: undoing the step gives that
    // back, where an undo otherwise leaves the camera as the user has it.
    bool keepsCameraBefore = false;
    TNode sceneNodeBefore;
    TNode viewNodeBefore;

private:
    void CopyMembers(const XViewDirUndoRedoData& o);
};

} // namespace gomb
