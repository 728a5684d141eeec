#pragma once
// gomb::XSubToy: one part of a toy. The closed triangle mesh the user sees and edits,
// everything it was built from (outline points and spline, the fine and coarse flat
// triangulations of the outline, the chordal-axis lines with their heights) and the
// part's bookkeeping in the model (id, name, colour, visibility, parent and
// children, pivot, local frame).
//
// A value class: the model keeps its parts by value, every copy is deep and the
// part owns all of its meshes, lists, splines, node and name. Tools work on the
// members directly, so they are public.
#include <cstdint>
#include <string>

#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"
#include "foundation/node.h"
#include "foundation/points.h"
#include "foundation/spline.h"
#include "foundation/triangulateio.h"
#include "foundation/win_point.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

class CStreamI;
class CStreamO;
class TScene;

class XSubToy {
public:
    static constexpr uint32_t kClassID = classid::XSubToy;

    XSubToy();
    XSubToy(const XSubToy& o);
    XSubToy& operator=(const XSubToy& o);
    // Moving hands the meshes and lists over; o is left a valid, emptied part.
    XSubToy(XSubToy&& o);
    XSubToy& operator=(XSubToy&& o);
    ~XSubToy();

    uint32_t ClassID() const { return kClassID; }

    // Saves the current state as the one the deformation tools measure against:
    // the outline points and spline, and every vertex's Pos_Org from its Pos. The
    // plane normal and centre pairs are left to the builders.
    void BackUpOriData();
    void ReviseNormals(TMeshBase&, float, bool) {}
    // Recomputes the boundary flags of mesh and marks each boundary vertex 1 and
    // every other vertex 0, ready for welding with MergeTMeshes.
    void SetVertBoundFlagForMerge(TMesh& mesh);

    // ---- placement ---------------------------------------------------------------
    // Moves the part by v: the main mesh (its vertices and reference point), the
    // extra meshes, the current outline points and spline, the surface spline with
    // its lines, the sweep points, the centre and the pivot. The saved state, the
    // flat meshes, the axis lines and the node stay; the main mesh's box keeps its
    // valid mark (the caller clears it after the move).
    void TransSubToy(Pnt3 v);
    // Turns the part about c by 0.01 * a radians about the y axis, then by
    // -0.01 * b about the x axis (a and b in screen units): the main and extra
    // meshes (normals recomputed), the outline points and spline, the centre and
    // pivot (unless within 0.001 of c), the surface spline with its lines, the sweep
    // points and the node. The saved state, the plane normals, the flat meshes, the
    // axis lines and the main mesh's reference point stay.
    void RotateSubToy(Pnt3 c, float a, float b);
    // Turns the node as RotateSubToy does, then places every vertex of the main mesh
    // at p + (Pos_Org - oriCenter) mapped by the node's global matrix.
    void RotateSubToy1(Pnt3 p, float a, float b);

    // ---- building from a sketched outline --------------------------------------------
    // Inflates the closed outline drawn on the plane of normal into mesh3D: closed,
    // rounded, thickness × the outline's half-width high on either side, turned
    // back into the sketch plane and shifted by translation. keep triangulates the
    // outline as drawn (only resampled) instead of simplifying and smoothing it.
    // The outline list is closed on the way and finally replaced by the resampled
    // outline in the horizontal frame. False on failure, with one of the three
    // messages where the failure has one; mesh3D changes only on success.
    bool Create3dSubToyBy2DInput(cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                                 bool keep);
    // Extrudes the same closed outline into a straight prism in mesh3D: the fine
    // flat triangulation as top and bottom cap, sqrt(width × height) × thickness / 2
    // apart, centred on the sketch plane through the origin, joined by a side
    // strip, turned back into the sketch plane and shifted by translation. The
    // outline, keep, the flat meshes, axis lines and messages as for the
    // inflation; a thickness that is not a positive number is refused with
    // "模型生成失败！", and so is a fine triangulation with a hole, silently.
    // mesh3D changes only on success.
    bool CreateExtrudeBy2DInput(cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                                bool keep);
    // The coarse flat triangulation and its axis lines, which a project file does
    // not keep, made again from the outline the build left: the saved copy first
    // (untouched by moves and turns), else the current one. True when the part
    // has them now; a part built from no outline has none.
    bool RebuildFlatOutline();
    // The loop resampled at unitLen × factor into at least ten pieces, each point once.
    bool Get2DDiscreteLine(const cvector<Pnt2>& loop, cvector<Pnt2>& out, int factor);
    // The open line resampled at 20 units, its last point kept.
    bool Get3DDiscreteLine(const cvector<Pnt3>& line, cvector<Pnt3>& out);
    // The centre of the saved outline: the middle of its extent in the horizontal
    // frame of the saved normal, turned back into the sketch plane unless keepFlat.
    Pnt3 GetCenter(bool keepFlat);

    // Flat triangulations of an outline loop (each point once): type -1 the outline
    // points only, 1 the quality triangulation bounded by refArea, 2 plain.
    bool Triangulation(const cvector<Pnt2>& loop, TMesh& mesh, int type);
    void Triangulation(const cvector<Pnt2>& loop, const cvector<Pnt2>& extra, TMesh& mesh);
    void BuildTriangulateioInfoFromLoop(const cvector<Pnt2>& loop, triangulateio& io);
    bool AddTriedInfoToMesh(TMesh* mesh, const triangulateio& io);
    // Refinement of the fine flat mesh before it is lifted.
    void SplitFace_2DMesh(TMesh& mesh);
    void AdjustMeshToBound(TMesh& mesh, cvector<Pnt3>& outline, cvector<Pnt3>& fixed);
    void Refine2DMesh(TMesh& mesh, double thickness);
    void SplitEdge_2DMesh(TMesh& mesh);
    void Refine2DMesh1(TMesh& mesh);
    void ExpandMesh(TMesh& mesh, cvector<int>& vertices, int rounds);
    // Heights over the chordal axis and the lifted halves.
    void GetElevateValueInToAxisLines(TMesh& coarse, cvector<C3DLine>& lines);
    void ElevateMesh(TMesh& flat, TMesh& out, TMesh& coarse, cvector<C3DLine>& lines, float scale, bool upper);
    float GetElevateValueInTriangle(Pnt3 p, TMesh& coarse, int face, cvector<C3DLine>& lines);
    float GetElevateValueInSleeveOrTerminalT(Pnt3 p, TMesh& coarse, int face, cvector<C3DLine>& lines);
    float GetElevateValue(float d, float r, float h);
    float GetMaxZOffInTriangle(C3DLine& a, C3DLine& b, Pnt3& out);
    float GetElevateValueByANearestEdge(Pnt3 p, TMesh& coarse, cvector<C3DLine>& lines);

    // ---- sweeps along an arch stroke (xsubtoy_sweep.cpp, arch_sweep.h) -----------------
    // Each grows a new piece out of mesh3D: footprint is a closed surface spline on
    // mesh3D, arch the stroke in model coordinates from one point of the footprint
    // over an apex to another, archOnScreen the same stroke in window pixels (one
    // point per model point; it decides the apex). swept receives the swept part
    // alone. On success mesh3D becomes the trimmed part with the swept part welded
    // into the hole, closed and oriented as mesh3D was when the footprint runs
    // anticlockwise seen from outside (the trim removes the left of its travel).
    // The vertices that survive keep their colour and the swept ones take `color`
    // (lowest byte red, alpha 1), except in Extrusion_1. Each face that survives
    // names the face of mesh3D it was copied from as its source face
    // (editing/face_source.h); the faces the sweep made name none (-1). On any
    // failure mesh3D is left bit for bit as it was, with no message; swept may
    // already hold the swept part. The mean edge length is measured on a copy; footprint may be
    // changed by the trim; arch and the other members stay.
    //
    // Extrusion: rings are the footprint turned and scaled with the rails.
    bool Extrusion(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch, cvector<CPoint>& archOnScreen);
    // Extrusion_2: the footprint morphs into a lens between the rails that swells
    // and narrows along the arch by GetSclForExtrusion; linked with
    // LinkTwoMeshsNew. The footprint's control points nearest the arch's ends are
    // its tips. Also false for an arch that folds over itself in its own plane.
    // Surviving vertices get alpha 1.
    bool Extrusion_2(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch, cvector<CPoint>& archOnScreen);
    // Extrusion_1: rings are the footprint scaled across by the rails and along
    // the arch normal by the profile; linked as Extrusion links. Colours are not
    // set: survivors keep theirs, swept vertices keep a new vertex's black.
    bool Extrusion_1(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch, cvector<CPoint>& archOnScreen);
    // The bulge profile over the height fraction t (see shape::SweepProfile).
    static float GetSclForExtrusion(float t, float a, float b);
    // See shape::LinkSweptPart (sweep_link.h).
    bool LinkTwoMeshsNew(TMeshBase& surface, TMeshBase& swept, TMeshBase& result, cvector<Pnt3>& side1,
                         cvector<Pnt3>& side2, cvector<Pnt3>& half1, cvector<Pnt3>& half2);

    // ---- contours, strip patch and corner refinement (xsubtoy_contours.cpp) ----------
    // The silhouette of mesh3D seen along dir as one chain of edges in contEdges
    // (emptied first): a face faces dir when dir · its normal > 0.000001 (normals
    // as stored), an edge is on the silhouette when exactly one of its faces does
    // (a missing second face counts as turned away). The chain starts at the first
    // such edge and follows, from its current end, the first silhouette edge in
    // the vertex's edge order other than the one it came by, until it is back at
    // its start or the mesh's edge count of rounds is used up. False, contEdges
    // empty, when there is no silhouette edge.
    bool SearchContEdge(Pnt3 dir);
    // The outer contour of mesh3D's flat positions (Pos2d, x and y) from the first
    // vertex of largest x: at each vertex the edge with the largest turn below 5
    // radians from the direction back to the previous vertex (straight up at the
    // start) is taken. contVerts gets the vertices (the start first and, when the
    // walk closes, last again), contEdges the edges between them; every vertex's
    // IsVisited mark is cleared first and set where the walk looked. Always true.
    bool SearchContEdge1();
    // A surface patch in mesh between two polylines that together enclose a strip:
    // first runs from P to Q and second from Q back to P (ends within 0.001). The
    // strip is unrolled to the flat outline (fraction of length, ± half the width
    // at that fraction over the largest half-width), triangulated with the quality
    // triangulation at refArea scaled to the strip (refArea itself is restored),
    // and rolled back onto the lines; boundary vertices are snapped onto the
    // nearest point of the two polylines and the normals recomputed. False, mesh
    // unchanged, for an empty list, ends that do not meet, or a strip without
    // length or width. A bound the triangulator refuses leaves mesh empty (and
    // the result true). n has no effect.
    bool Triangulation3D(const cvector<Pnt3>& first, const cvector<Pnt3>& second, TMesh& mesh, int n);
    // Refines a flat mesh with one outline where its outline turns sharper than
    // 108 degrees or comes back within 3 average edge lengths of itself: the
    // faces around such places are split at the midpoints of their edges (four
    // faces for three split edges, two for one, keeping the orientation), then
    // edges, normals and boundary flags are rebuilt and the inner vertices relaxed
    // towards their neighbours' mean over 20 rounds. Boundary vertices never move.
    // A mesh without a boundary edge is only relaxed.
    void Adpative2DMesh(TMesh& mesh);

    // ---- record in the project file (toy_records.cpp) -----------------------------
    // The part record from "QNTYID " to "ENDTOY" in the current layout (main mesh in
    // the current mesh layout) and in the older one (other order, older mesh
    // layout). Stream write faults propagate. Always true.
    bool SaveToyFreeVersion(CStreamO& out, TScene& scene);
    bool SaveToy(CStreamO& out, TScene& scene);
    // Reads one part record, tags in any order, unknown tags skipped; the main mesh
    // with the current mesh reader (files of version 12000 and above) or with the
    // older one (LoadToy, older files). Members whose tags are absent keep their
    // values. A stream fault, a nested block that fails, a negative or oversized
    // count or data that ends before "ENDTOY" shows "无法打开该文件！" once and gives
    // false; the members read before it keep their new values.
    bool LoadToyFreeVersion(CStreamI& in, TScene& scene, int version, std::string pass, bool binary);
    bool LoadToy(CStreamI& in, TScene& scene, int version, std::string pass, bool binary);

    // ---- state ---------------------------------------------------------------------
    int32_t id = -1;                  // the part's id in its model
    TMesh mesh3D;                     // the finished mesh
    TMesh fineMesh2D;                 // fine flat triangulation of the outline
    TMesh coarseMesh2D;               // coarse flat triangulation, axis types on its faces
    cvector<TMesh> extraMeshes;       // further meshes of the part
    cvector<Pnt3> boundCtrlPts;       // outline points, current
    cvector<Pnt3> oriBoundCtrlPts;    // outline points, saved
    CSpline outline;                  // outline spline, current
    CSpline oriOutline;               // outline spline, saved
    cvector<C3DLine> axisLines;       // chordal-axis lines of coarseMesh2D, with heights
    float refArea = 0.0f;             // largest triangle area of the fine triangulation
    cvector<int> vertAxisType;        // per fine vertex: 0 terminal, 1 sleeve, 2 junction
    Pnt3 planeNorm;                   // sketch-plane normal, current
    Pnt3 oriPlaneNorm;                // the normal passed to the last build
    Pnt3 center;                      // centre, current
    Pnt3 oriCenter;                   // centre of the last build
    TNode axisNode;                   // the part's local frame
    cvector<int> contEdges;           // silhouette edges of mesh3D
    cvector<int> contVerts;           // silhouette vertices of mesh3D
    cvector<C3DLine> surfLines;       // lines drawn over the part
    int32_t fatherIdx = -1;           // parent's index in the model, -1 for none
    cvector<int> sonIdx;              // children's indices in the model
    Pnt3 pivot;
    C3DSpline surfSpline;             // curve drawn on the surface by the stretch and sweep tools
    cvector<Pnt3> sweepPts;           // path of the last sweep
    cvector<int> extremeVerts;        // vertices at largest / smallest window x, then y
    uint32_t color = 0;               // packed colour; the builders set it
    std::string name;                 // UTF-8
    float unitLen = 20.0f;            // model length of one screen pixel when drawn
    bool visible = true;
    uint32_t bufferIds[4] = {0, 0, 0, 0}; // OpenGL buffer objects, 0 for none
    bool buffersReady = false;
    bool meshChanged = false;
};

} // namespace gomb
