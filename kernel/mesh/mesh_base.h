#pragma once
// The triangle mesh of the modelling kernel: vertex, edge and face arrays with full
// adjacency, and the measures, curvature, location, smoothing and chordal-axis
// operations that work on it.
//
// Cached values (normals, boundary flags, corner angles, face classes, box,
// rectangle, centre, mean edge length) are filled on request and marked by flags.
// Nothing invalidates them when vertices or faces change: whoever changes a mesh
// recomputes what it needs, typically CreateMeshEdges, SetBoundaryFlag(0, 0, 0) and
// ComputeNormals.
#include <cstdint>

#include "foundation/box.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/change_counted.h"
#include "kernel/mesh/mesh_elements.h"

namespace gomb {

class C3DLine;
class C3DSpline;
struct _CuttedFace;
struct _Polygon;
struct _NewFace;

class TMeshBase {
public:
    static constexpr uint32_t kClassID = 0x2BE712E8u;

    TMeshBase();
    TMeshBase(const TMeshBase&) = default;
    TMeshBase& operator=(const TMeshBase&) = default;
    // Moving hands the arrays over and leaves the source's arrays empty.
    TMeshBase(TMeshBase&&) = default;
    TMeshBase& operator=(TMeshBase&&) = default;
    ~TMeshBase() = default;

    uint32_t ClassID() const { return kClassID; }
    void CopyMesh(TMeshBase& target) const { target = *this; }
    // Frees the arrays and forgets the angle, edge-length, boundary and face-class
    // caches; scale, smoothing angle, box, rectangle and centre stay.
    void clear();

    // ---- arrays -------------------------------------------------------------
    TVert& GetV(int i) { return guard::InRange(i, m_verts.size()) ? m_verts[i] : guard::Scratch<TVert>(); }
    const TVert& GetV(int i) const { return guard::InRange(i, m_verts.size()) ? m_verts[i] : guard::Scratch<TVert>(); }
    void SetV(const TVert& v) { m_verts.push_back(v); }
    int GetVNum() const { return static_cast<int>(m_verts.size()); }
    void SetVNum(int n) { m_verts.resize(n > 0 ? static_cast<unsigned>(n) : 0u); }
    // The vertices become n new ones, each handed to set(vertex, index) as it
    // is made: one pass over the array for vertices written whole.
    template <typename Set>
    void MakeVerts(int n, Set set) { m_verts.AssignEach(n > 0 ? static_cast<unsigned>(n) : 0u, set); }

    TEdge& GetE(int i) { return guard::InRange(i, m_edges.size()) ? m_edges[i] : guard::Scratch<TEdge>(); }
    const TEdge& GetE(int i) const { return guard::InRange(i, m_edges.size()) ? m_edges[i] : guard::Scratch<TEdge>(); }
    void SetE(const TEdge& e) { m_edges.push_back(e); }
    int GetENum() const { return static_cast<int>(m_edges.size()); }
    void SetENum(int n) { m_edges.resize(n > 0 ? static_cast<unsigned>(n) : 0u); }

    TFace& GetF(int i) { return guard::InRange(i, m_faces.size()) ? m_faces[i] : guard::Scratch<TFace>(); }
    const TFace& GetF(int i) const { return guard::InRange(i, m_faces.size()) ? m_faces[i] : guard::Scratch<TFace>(); }
    void SetF(const TFace& f) { m_faces.push_back(f); }
    int GetFNum() const { return static_cast<int>(m_faces.size()); }
    void SetFNum(int n) { m_faces.resize(n > 0 ? static_cast<unsigned>(n) : 0u); }
    // As MakeVerts, for the faces.
    template <typename Set>
    void MakeFaces(int n, Set set) { m_faces.AssignEach(n > 0 ? static_cast<unsigned>(n) : 0u, set); }

    // Differs from any earlier stamp of this object once its vertices or faces
    // may have changed, and from every other object's (see change_counted.h).
    MeshStamp VertexFaceStamp() const
    {
        return MeshStamp{m_identity.Id(), m_verts.Changes() + m_faces.Changes()};
    }

    // ---- cached values --------------------------------------------------------
    double GetAverageELen() const { return m_averageELen; }
    bool HasBoundaryFlagSet() const { return m_boundaryFlagSet; }
    bool& IsAngleInited() { return m_angleInited; }
    bool IsAngleInited() const { return m_angleInited; }
    double GetScale() const { return m_scale; }
    double GetSmoothAngle() const { return m_smoothAngle; }
    void SetSmoothAngle(double a) { m_smoothAngle = a; }
    void ResetRect() { RectValid = false; }
    void ResetCentre() { CentreValid = false; }
    bool IsEdgeLenComp() const { return m_edgeLenComp; }

    // ---- topology ---------------------------------------------------------------
    void AddMesh(const TMeshBase& other);
    void CreateMeshEdges();
    void SetBoundaryFlag(int vStart, int fStart, int eStart);

    int GetSharedEdge(int f, int g) const;
    int GetFaceIdxBy(int e1, int e2) const;
    int GetFaceIdxBy(int v, int a, int b) const;
    int GetEdgeIdBy(int a, int b) const;
    int GetAdjFid(int f, int e) const;
    bool IsEdgeOnFace(int e, int f) const;
    bool IsAdjacent(int f, int g) const;
    int GetOppEid(int f, int v) const;
    int GetTirVid(int f, int e) const;
    void GetTirVid(int f, int g, int v, int& pos, int& w, int& x) const;
    void GetLinkedEidInAFace(int f, int v, int& e1, int& e2) const;
    void GetEidByVertexAndFace(int v, int f, cvector<int>& out) const;
    int GetAnotherEdgeOnVert(int f, int v, int e) const;
    int GetAdjacentBoundaryEdge(int v, int e) const;
    bool GetBoundEidOnVert(int v, int& e1, int& e2);
    int GetFaceAnotherVert(int a, int b) const;
    int GetAdjFaceID(const cvector<bool>* done, int f, int e) const;
    bool GetEidOnwise(int v, int e, cvector<int>& edges, cvector<int>& faces) const;
    bool GetAdjVOnWise(int v, cvector<int>& out) const;
    void GetAdjFids(const cvector<int>& verts, cvector<int>& faces) const;
    void GetAdjFids(int f, cvector<int>& faces, int rings) const;
    bool IsTwoPtsAtSameArea(int f, const Pnt3& p, int g, const Pnt3& q) const;
    int GetLoopNum(cvector<int>& loops, int vStart, int eStart, int unused = 0) const;
    bool IsCloseMesh();
    void ClearVisitedFlags();

    // ---- measures ---------------------------------------------------------------
    void ComputeNormals(bool all = false, bool normalise = true);
    Pnt3 ComputeFaceNormal(int f);
    Pnt3 ComputeVertNormal(int v);
    void ChangeNorm();
    void ChangeModelNorm();
    void ReviseNormal();
    int ComputeFaceNormalIn2D(int f);
    void InitNormal2D();
    void InitEdgeLen();
    void AverageLenCalculation();
    double GetELength(int e) const;
    double Get3DFaceArea(int f) const;
    double Get2DFaceArea(int f) const;
    double Get3DArea() const;
    double Get2DArea() const;
    double Get3DVolume();
    void ComputeMeshBox3D();
    Pnt3 GetMeshBoxCenter3D();
    void GetRect3D(Pnt3& max, Pnt3& min) const;
    Pnt4 GetRect();
    Pnt3 GetMeshCenter();
    Pnt3 GetMeshCenter3D();
    void GetBarycentCoorIn3D(const Pnt3& p, int f, double& a, double& b, double& c) const;
    void GetBarycentCoorIn2D(const Pnt3& p, int f, double& a, double& b, double& c) const;
    Pnt3 GetVertFromBarycentCoorIn3D(int f, const double* w) const;
    Pnt3 GetVertFromBarycentCoorIn3D(int f, const Pnt3& w) const;
    Pnt3 GetVertFromBarycentCoorIn2D(int f, const double* w) const;
    void SetFaceColor();
    // c is a packed colour with red in bits 0-7, green in 8-15 and blue in 16-23.
    void SetVertColor(uint32_t c);
    void VertReset(double angle);

    // ---- rendering (fixed-function OpenGL into the caller's current context) -------
    // Colours are Windows colour values: red in bits 0-7, green 8-15, blue 16-23.
    // Emitters, to be called between the caller's glBegin(GL_TRIANGLES) and glEnd:
    // every visible face's corners with colour, normal and position.
    void RenderMeshData() const;
    void RenderMeshDataNoVColor() const;
    // Lit triangles in the vertex colours.
    void RenderMeshShade(const unsigned long& colour, double lineWidth) const;
    // The nearest surface blended at 20 % opacity over what lies behind it.
    void RenderMeshTransparent(const unsigned long& colour, double lineWidth) const;
    // Hidden-line wire frame, lifted off the surface by 1 % of the mean edge length.
    void RenderMeshWire(const unsigned long& colour, double lineWidth, bool unused = false);
    // Every vertex as a point.
    void RenderMeshVerts(const unsigned long& colour, float pointSize) const;

    // ---- corner angles and curvature --------------------------------------------
    void AngleInitInAFace(int f);
    void AngleInit();
    void AngleInit(int v);
    double GetOriAngle(int f, int v) const;
    double GetOriAngleOnVert(int f, int v) const;
    double GetInitialAngleInFace(int f, int v) const;
    double Get3DAngleInFace(int f, int v) const;
    double Get2DAngleInFace(int f, int v) const;
    double GetAngleOnVert(int f, int v) const;
    double Comp3DAngOnVert(int f, int v) const;
    double Comput3DAngOnVert(int f, int v) const;
    double Comput3DCosOnVert(int f, int v) const;
    double Comp3DAngOnVertByLength(int f, int v) const;
    double Get3DTotalAngleAtPoint(int v);
    double GetTotalAngleOnVert(int v);
    double Comput3DAngOnVert(int v) const;
    double Compute2DTotalAngleAtPoint(int v) const;
    double GetDihedral(int e) const;
    void CurvatureOnVertexCalculation();
    double CurvatureOnVertexCalculation(int v);
    double CalCurvTFunc(int v);
    double CalDerivativeOfT(int v);

    // ---- chordal axis of a flat triangulation (kernel/curves/mesh_chordal_axis.cpp)
    void LabelXFaceType();
    void GetJunctionFaces(cvector<int>& out);
    void GetChordalAxisLines(cvector<C3DLine>& lines);
    void SearchChordalAxisLinesFromAJFace(int f, cvector<C3DLine>& lines);
    void SearchChordalAxisLinesBetweenTwoTFace(int a, int b, cvector<C3DLine>& lines);

    // ---- line and point location ----------------------------------------------------
    Pnt3 Intersect_Line(const Pnt3& a, const Pnt3& b, int f) const;
    bool IsPtInside(const Pnt3& x, int& e, int f) const;
    int GetIntersectedFace(int f, const Pnt3& a, const Pnt3& b) const;
    bool IntersectWithLineSeg(const Pnt3& a, const Pnt3& b, int f, Pnt3& x) const;
    Pnt3 GetIntersectPlaneNorm(Pnt3& a, int fa, Pnt3& b, int fb);
    Pnt3 GetIntersectPlaneNorm(const Pnt3& a, int fa, const Pnt3& b, int fb, int mode) const;
    bool IntersectionBetweenLineAndFaceIn3D(const Pnt3& a, const Pnt3& b, int fa, int fb, Pnt3& x, int& e) const;
    bool IntersectionBetweenLineAndFaceIn2D(const Pnt3& a, const Pnt3& b, int fa, int fb, Pnt3& x, int& e) const;
    bool IsPointInTriangleIn2D(const Pnt3& x, int f) const;
    bool IsPointIn2DTriangle(const Pnt3& x, int f) const;
    int FindLoacatedFaceIn2D(Pnt3 x) const;
    int PointInWhichTriangle(const Pnt3& x, TMeshBase* mesh) const;
    double V_Edge_InTriangle(Pnt3 x, int f, int& e) const;
    // The loop in which the plane through origin with the given normal cuts the
    // mesh; points receives the loop (count = its size).
    bool IntersectCurLoop(Pnt3 origin, Pnt3 normal, cvector<Pnt3>& points, int& count) const;
    // The same into a caller's array of room for capacity points: false, with count
    // 0, when the loop does not fit.
    bool IntersectCurLoop(Pnt3 origin, Pnt3 normal, Pnt3* points, int capacity, int& count) const;

    // ---- normal-direction smoothing -----------------------------------------------
    void SmoothMesh(int iterations);
    void SurfaceSmoothing(int iterations);
    void SurfaceSmoothingWithConstraint(int iterations, const cvector<int>& fixed);
    void SurfaceSmoothing(int iterations, const cvector<int>& verts);
    double GetOrgLenInCrossingSpring(int e, bool& ok);

    // ---- editing operations (defined in kernel/editing/) ---------------------------
    // Boundary loops and face selection.
    bool FindBLoop(cvector<cvector<int>>& loopVerts, cvector<cvector<int>>& loopEdges);
    bool FindOneBLoop(int first, int second, cvector<int>& verts, cvector<Pnt3>& points,
                      cvector<int>& edges) const;
    void DivideByPlane(Pnt3 normal, Pnt3 point, cvector<bool>& above) const;
    bool CreateMeshByFaceFlag(TMeshBase& out, const cvector<int>& faceFlag) const;
    // Sides of a closed surface spline (see kernel/editing/surface_trim.h): vertSide
    // 1 inside, -1 outside, 0 unreached; faceSide 1 outside, -1 inside, 0 crossed.
    bool DivideByClose3DSpline(C3DSpline& spline, cvector<int>& vertSide, cvector<int>& faceSide,
                               cvector<bool>& edgeCut);

    // Surface trim by a closed surface spline (kernel/editing/surface_trim.h).
    bool SurfaceTrim(C3DSpline& spline, cvector<int>& vertFlags, cvector<int>& faceFlags,
                     cvector<bool>& edgeCut, cvector<Pnt3>& points, cvector<_NewFace>& newFaces);
    bool SurfaceTrim(C3DSpline& spline, TMeshBase* out);
    bool SurfaceTrim(cvector<C3DSpline>& splines, TMeshBase* out, int type);
    bool SetCutFaceInfoByCloseFitSpline(const cvector<C3DLine>& lines, _CuttedFace* records,
                                        int firstCurveIndex) const;
    bool CheckXVertBelongInByCloseFitSpline(const cvector<C3DLine>& lines, _CuttedFace* records,
                                            const cvector<Pnt3>& points, int firstCurveIndex,
                                            cvector<int>& vertFlags, const cvector<bool>& edgeCut) const;
    // Polygons and triangles of the crossed faces (kernel/editing/cut_polygons.h).
    bool GetPolygonByCloseFitSpline(_CuttedFace* records, const cvector<Pnt3>& points, int firstCurveIndex,
                                    cvector<_Polygon>& polygons, const cvector<int>& vertFlags) const;
    bool GetPolygonIncludeVertex(_CuttedFace* records, int face, const cvector<Pnt3>& points,
                                 int firstCurveIndex, cvector<_Polygon>& polygons,
                                 const cvector<int>& vertFlags) const;
    bool GetPolygonExcludeVertex(_CuttedFace* records, int face, const cvector<Pnt3>& points,
                                 int firstCurveIndex, cvector<_Polygon>& polygons) const;
    bool TrigulationByCloseFitSpline(const cvector<Pnt3>& points, const cvector<_Polygon>& polygons,
                                     cvector<_NewFace>& newFaces) const;

    // Trim, cut and cap along a closed surface spline (kernel/editing/trim_cut.h).
    bool TrimMesh(C3DSpline& spline, cvector<Pnt3>& polyline, int firstBand = 0, int* bandUsed = nullptr,
                  bool keepBand = false, const TMeshBase* unchanged = nullptr);
    bool CutMesh(C3DSpline& spline, Pnt3 viewDir);
    bool RepairMesh(cvector<int>& aIds, cvector<Pnt3>& aPts, cvector<int>& bIds, cvector<Pnt3>& bPts, Pnt3 dir);

    // Local refinement and smoothing.
    bool RefineLocalMesh(cvector<int>& flags, bool smooth);
    // The same without smoothing, leaving the normals as they were (those of
    // the new vertices and faces as made): for a caller that moves the
    // vertices again before it works the normals out.
    bool RefineLocalMeshLeavingNormals(cvector<int>& flags);
    // The same for the region of a surface spline, and band smoothing along it.
    bool RefineLocalMesh(C3DSpline spline);
    bool SmoothenMesh(C3DSpline spline);
    // The region of a surface curve given by its chain of surface lines: the band
    // of faces the lines pass through and the smaller side it encloses (flag 1).
    void GetLineRegion(const cvector<C3DLine>& lines, cvector<int>& flags);
    bool RefineLocalMeshByLines(const cvector<C3DLine>& lines);
    bool SmoothenMeshByLines(const cvector<C3DLine>& lines);
    void SmoothenMeshNew(const cvector<int>& verts, int iterations, double divisor, double edgeLen);
    void SmoothenMeshByEvenFilter(const cvector<int>& verts, int iterations, double weight, double edgeLen);
    void SmoothenMeshByLaplacian_HC(const cvector<int>& verts, int iterations, double edgeLen);
    void MakeLocalSmooth(int face, Pnt3 centre, double radius);

    // Plane sections: whole mesh, nearest loop, from a start face, ordered by angle.
    bool IntersectPlane(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const;
    bool IntersectPlaneMultiLoop(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const;
    bool IntersectPlane(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges) const;
    bool IntersectPlane(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges,
                        bool hull) const;
    bool IntersectPlane_2D(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges) const;
    bool IntersectPlane(Pnt3 point, int face, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges,
                        cvector<double>& ratios, bool keep) const;
    bool IntersectPlane_A(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const;
    bool IntersectPlane_A(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges) const;
    // The section by the plane through p with normal n (not normalised) as points
    // in walking order, each with the edge it lies on, kept 1e-4 off the edge ends
    // (an edge of at most 3e-4 gives its midpoint). A mesh without boundary
    // crossings gives one closed loop (closed true); an open mesh gives pieces from
    // boundary edge to boundary edge, each ending with the separator point
    // (1e6, 1e6, 1e6) and edge -1 (piece ends on the boundary are not moved).
    // False, lists empty and closed false, when no section can be walked: a plane
    // that misses, an odd count of boundary crossings, a stuck walk or one longer
    // than 1,000,000 steps. Sets the boundary flags when they are not set.
    bool GetOrderedIntersectPts(Pnt3 p, Pnt3 n, cvector<Pnt3>& points, cvector<int>& edges, bool& closed);
    double Angc(double x1, double y1, double x2, double y2) const;
    int GetFaceIdxByPt(int e1, int e2, Pnt3 p) const;

    // Mirror. Makes the mesh symmetric about the plane through point with the
    // given normal (normalised here): the part on the positive side is kept, faces
    // straddling the plane are flattened onto it, its reflection is added (faces of
    // the kept half get sub-mesh id 0, the reflection 1), the halves are welded on
    // the plane and the seam is smoothed. Faces keep the index of the face they
    // came from as their source face, except those on the seam (-1). A face with
    // two equal corners after the weld shows one warning through the prompter.
    // False, with the mesh unchanged, when nothing lies on the positive side (no
    // face would be kept) or the normal is zero.
    bool CreateSymMesh(Pnt3 point, Pnt3 normal);

    // Vertex editing and paint. Every index is checked: an invalid vertex or face
    // changes nothing (DeleteVertex then returns false).
    // Removes v with its edges and faces and renumbers the rest; each edge opposite
    // v keeps its remaining face in slot 0. Face neighbours, boundary flags and
    // normals are left stale for the caller to rebuild.
    bool DeleteVertex(int v);
    // Pushes the surface under a brush (the vertices within radius of centre,
    // flooded from the corners of face) out (convex: up to 1.5 height) or in
    // (concave: up to 2 height) along the vertex normals, bounded about the rest
    // positions, then relaxes the brushed vertices and one ring around them.
    // point2 is not read. The brush tags (Marked) stay set.
    void ModifyConvexOrConcave(int face, Pnt3 centre, double radius, double height, Pnt3 point2, bool convex);
    // Colours the vertices under the brush; colour has red in bits 0-7, green in
    // 8-15, blue in 16-23 (alpha becomes 1). Clears every tag first.
    void VertexPaint(int face, Pnt3 centre, double radius, uint32_t colour);
    // Colours the connected region of exactly the colour of face's first vertex.
    // hit is not read. Clears every tag first.
    void ColorFill(int face, Pnt3 hit, uint32_t colour);
    // out becomes the colour of face's first vertex; hit is not read. An invalid
    // face leaves out unchanged.
    void GetVertexColor(int face, Pnt3 hit, ColorF& out) const;

    // Decimation. out becomes a copy of this mesh reduced towards target vertices
    // by collapsing the shortest edge that passes the shape and link tests, again
    // and again, then compacted, with long diagonals flipped and edges, normals and
    // boundary flags rebuilt. With collapseBoundary false no boundary vertex is
    // removed; boundary vertices never move. The callback is accepted and never
    // called. False, with out a plain copy, when target is at least the vertex
    // count, no edge could be collapsed, or the result would pass through itself
    // where this mesh did not. This mesh is not changed.
    bool Simplification(TMeshBase& out, int target, bool collapseBoundary, bool (*callback)(double) = nullptr) const;
    // Two passes of edge flips that shorten diagonals of non-acute face pairs;
    // never flips a boundary edge or an edge of a face next to one.
    void Swapping();
    // Drops the vertices, edges and faces that a decimation marked removed (vertex
    // BoundaryMark 1, edge EdgeTag 1, face FaceSpare 1) and renumbers every
    // reference to the rest. Only for a mesh in the middle of a decimation: on
    // any other mesh a boundary tag of 1 would read as removed.
    void ReorganizeMesh();

    // Surface paths cut by a plane through the start point. Three parallel lists
    // are emptied and filled: points, the edge each point lies on (-1 for the
    // start, the end and a point inside a face) and the face the walk enters at
    // each point. Crossings are kept 1e-5 off the vertices.
    // From a in face fa to b in face fb, in the plane through a, b and the mean
    // normal of both faces (or with the given normal when useNormal is set).
    bool InterPlaneWith2P(const Pnt3& a, int fa, const Pnt3& b, int fb, cvector<Pnt3>& points, cvector<int>& edges,
                          cvector<int>& faces, bool useNormal, Pnt3 normal) const;
    bool InterPlaneWith2P_2D(const Pnt3& a, int fa, const Pnt3& b, int fb, cvector<Pnt3>& points,
                             cvector<int>& edges, cvector<int>& faces, bool useNormal, Pnt3 normal) const;
    // From a in face fa along the plane with the given normal, in the sense of dir,
    // until the path is length long (shorter when it meets the boundary). With
    // nearBoundary false a boundary crossing closer than length / 10 to a is
    // ignored at the start.
    bool InterPlaneWithLen(const Pnt3& a, int fa, const Pnt3& normal, Pnt3 dir, double length,
                           cvector<Pnt3>& points, cvector<int>& edges, cvector<int>& faces, bool nearBoundary) const;
    bool InterPlaneWithLen_2D(const Pnt3& a, int fa, const Pnt3& normal, Pnt3 dir, double length,
                              cvector<Pnt3>& points, cvector<int>& edges, cvector<int>& faces,
                              bool nearBoundary) const;

protected:
    // For derived meshes that must start with these caches forgotten.
    void SetBoundaryFlagSet(bool v) { m_boundaryFlagSet = v; }
    void SetEdgeLenComp(bool v) { m_edgeLenComp = v; }

private:
    // The splitting and the new edges of RefineLocalMesh; with `standing`, an
    // edge is left whole where a face along it would split into pieces that
    // stand too low for rounding (kernel/editing/rounding_clear.h).
    bool SplitFlaggedFaces(const cvector<int>& flags, bool standing = false);
    int CornerIndex(int f, int v) const;
    void SmoothAlongNormals(int iterations, const cvector<int>& verts, double divisor);
    double RestAngleSumAt(int v) const;
    double SignedDefect(int v, double angleSum) const;
    Pnt3 FaceCentroid(int f) const;
    Pnt3 EdgeMidpoint(int e) const;
    int ExitEdge(int face, int entry) const;
    int NextFaceAcross(int cur, int edge) const;

    ChangeCountedArray<TVert> m_verts;
    cvector<TEdge> m_edges;
    ChangeCountedArray<TFace> m_faces;
    MeshIdentity m_identity;

public:
    int MeshTag = 0;
    bool EdgeLenInited = false;

private:
    double m_averageELen = 0.0;

public:
    bool AverageELenValid = false;

private:
    bool m_boundaryFlagSet = false;
    bool m_angleInited = false;

public:
    bool SpareFlag = false;
    bool ShowMarkedVert = false;

private:
    double m_scale = 1.0;

public:
    bool BoxValid = false;
    Box MeshBox = Box(Pnt3(), Pnt3());
    Pnt3 SparePnt;
    bool FaceTypeLabelled = false;

private:
    double m_smoothAngle = 180.0;

public:
    Pnt4 Rect2D;
    bool RectValid = false;
    Pnt3 Centre2D;
    bool CentreValid = false;

private:
    bool m_edgeLenComp = false;

public:
    Pnt3 Centre3D;
    Pnt3 SparePnt2;
};

} // namespace gomb
