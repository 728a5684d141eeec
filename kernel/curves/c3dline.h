#pragma once
// A polyline on the surface of a triangle mesh: from a start control point in one
// face to an end control point in another, with one inner vertex per mesh edge it
// crosses. Besides its geometry it keeps the bookkeeping of its crossings with the
// other surface lines of the same mesh, barycentric coordinates that let it follow
// the mesh when the mesh is deformed, and its display state. It holds no mesh: face,
// edge and vertex numbers index the arrays of the mesh the caller passes.
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/matrix.h"
#include "foundation/points.h"
#include "kernel/mesh/index_guard.h"

namespace gomb {

// One temporary control crossing point.
struct ContrInterpoint {
    Pnt3 point;
    int32_t index = 0;
    int32_t tag = 0; // 0 when the record is appended

    ContrInterpoint() = default;
};

// One displayed piece of a line in partial display mode.
struct _LineSegment {
    Pnt3 start;
    Pnt3 end;
    int32_t face = -1;
    int32_t tag = 0;
};

// A point where other lines of the set cross this one.
struct _IntersectInform {
    Pnt3 point;
    cvector<int> ids; // ids of the lines that cross here
    int32_t face = -1;
};

// The pieces of lines that pass through one face: for each piece the index of its
// line in the set, its start and its end (the three lists run in step).
struct _InterInfo {
    int32_t faceid = -1;
    cvector<int> clineidx;
    cvector<Pnt3> startpts;
    cvector<Pnt3> endpts;
};

// One crossing while the crossings are ordered along a line.
struct _FaceInfoForSort {
    int32_t faceid = -1;
    Pnt3 pt;
};

} // namespace gomb

// The piece of a line between two consecutive crossings.
struct _SubClineInfo {
    gomb::Pnt3 startpt;
    gomb::Pnt3 endpt;
    int32_t startface = -1;
    int32_t endface = -1;
    gomb::cvector<int> edges;      // mesh edges crossed by the piece
    gomb::cvector<gomb::Pnt3> ipts; // one crossing point per edge
    gomb::cvector<int> ifs;        // faces strictly between the two end faces
    gomb::cvector<int> auxList1;
    gomb::cvector<int> auxList2;
    bool flag = false;
    int32_t subclinetag = -1;
    int32_t spare = -1;
    int32_t clineid = -1;
    int32_t layerid = -1;
    int32_t type = -1;

    // Frees the lists and forgets the faces and the identity of the piece; the
    // tag handed on from the line stays.
    void Clear();
};

namespace gomb {

class TMeshBase;

class C3DLine {
public:
    C3DLine();
    C3DLine(const C3DLine&) = default;
    C3DLine& operator=(const C3DLine&) = default;
    // A list of lines that grows hands its lines over instead of copying
    // every array of each.
    C3DLine(C3DLine&&) noexcept = default;
    C3DLine& operator=(C3DLine&&) noexcept = default;
    ~C3DLine() = default;

    // Empties the geometry and crossing lists and the display pieces; keeps the
    // control points and faces, the heights, the identity (id, layer), the cutting
    // plane normal and the bookkeeping that later passes rebuild themselves.
    void ClearCline();
    void ClearInterInfo();

    // ---- cutting from a mesh (c3dline_cut.cpp) ------------------------------------
    // Every construction takes the mesh, the start face and point, the end face and
    // point (each point inside its face; both faces valid), the normal of a plane
    // through the start point that also holds the end point, and the kind and layer
    // to store. On success the line runs cpt[0], ipt[0] .. ipt[n-1], cpt[1] with
    // ipt[i] on edges[i], ifs[i] the face between crossings i and i + 1 (n - 1 of
    // them), barycentercoor filled (n + 2 entries), and type, layerid and norm from
    // the arguments.
    // Failure before the line is cleared leaves it unchanged; a later failure leaves
    // the control points, faces, kind, layer and normal of the attempt with empty
    // crossing lists. id and the crossing bookkeeping are never touched.
    //
    // Create2 cuts the mesh with the plane from the start face, finds (or, for a point
    // on a shared edge or corner, re-chooses) the two faces on the cut, takes the
    // shorter way round a closed cut, and refuses a line that would leave the start
    // point away from the end point. Two points in one face closer than 0.001 give
    // false. Create calls Create2.
    bool Create(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
        Pnt3 normal, int type, int layer);
    bool Create2(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
        const Pnt3& normal, int type, int layer);
    // Variants with fewer safeguards: both faces must lie on the cut as given (Create1
    // also tries the faces across an edge or corner the point lies on); a closed cut
    // is taken from the start face by the count of crossings alone.
    bool CreateForSpline(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace,
        const Pnt3& end, Pnt3 normal, int type, int layer);
    bool Create1(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
        const Pnt3& normal, int type, int layer);

    // barycentercoor from the current points: cpt[0] in cf[0], ipt[i] in ifs[i]
    // (the last crossing, or one without an ifs entry, in cf[1]), cpt[1] in cf[1].
    void CalulateBaryCenterCoorOfPoints(const TMeshBase& mesh);
    // Moves cpt and ipt to where barycentercoor places them in the mesh's current
    // vertices; nothing unless it holds exactly n + 2 entries.
    void ReCalulatePointsByBaryCenterCoor(const TMeshBase& mesh);

    // The face across the edge from `face`; -1 when there is none.
    int GetEdgeLinkFace(const TMeshBase* mesh, unsigned face, int edge) const;
    // The polyline vertex next to control point i (0 the start, else the end).
    const Pnt3& GetCptNeighborVert(int i) const;
    // The crossing on the edge (its first place in edges); false for -1 or an edge
    // the line does not cross.
    bool GetEdgeInterPoint(Pnt3& out, int edge) const;
    bool IsStartOrEndFace(int face) const { return face == cf[0] || face == cf[1]; }
    // The last crossed edge that is an edge of the face; -1 when none, -2 when the
    // line crosses no edge.
    int GetFaceInterEdge(const TMeshBase* mesh, int face) const;
    // The crossed edge at which the line enters the face (edges[0] for cf[0]); -1
    // when none.
    int GetEdgeIdxBy(int face) const;

    // ---- drawing (c3dline_draw.cpp) ----------------------------------------------------
    // Every piece is drawn as one GL_LINES pair, both ends lifted by lift along dir
    // made unit length; a piece on a face that turns away from dir (normal . dir at
    // most 1e-6), or next to a crossed boundary edge, is left out. Nothing for a
    // missing or empty mesh or a hidden line (mode 2); mode 1 with attached pieces
    // draws those pieces only. Colour and width are the caller's. Needs a current
    // GL context.
    void Draw(const TMeshBase* mesh, const Pnt3& dir, double lift) const;
    void DrawOffByViewDir(const TMeshBase* mesh, const Pnt3& dir, double lift) const;
    void DrawPartialOffByViewDir(const TMeshBase* mesh, const Pnt3& dir, double lift) const;
    // The two control points as GL_POINTS, lifted 0.25 along dir, where their faces
    // face dir and the display mode shows them; in the current colour.
    void DrawCpt(const TMeshBase* mesh, const Pnt3& dir) const;
    // The same lifted 0.35, the start in startColour and the end in endColour
    // (colour values with red in the lowest byte); the last colour stays set.
    void DrawCpt(const TMeshBase* mesh, const Pnt3& dir, unsigned long startColour,
        unsigned long endColour) const;
    // Drawing with the lift along the face and edge normals, each piece clamped in y
    // to one side of level (side 0 at or below, 1 at or above) and left out when it
    // lies wholly on the other side.
    void Draw(const TMeshBase* mesh, const Pnt3& view, double level, int side, double lift) const;
    // Clamps the piece a-b in y to one side of level; false when it lies wholly on
    // the other side (then nothing changes). Any other side gives false.
    static bool JudgeALineUpperOrLowerYvalue(Pnt3& a, Pnt3& b, double level, int side);

    // ---- crossings with other lines (c3dline_crossings.cpp) ----------------------------
    // One empty record per face of the path (cf[0], each ifs entry, cf[1]), sorted by
    // face; true when the list is not empty.
    bool GetInterInfo(cvector<_InterInfo>& out) const;
    // Drops the crossings that are this line's own control points (in their faces).
    void DeleteIncorrectInterCLinesInfo();
    // Orders the crossings along the line; drops those off its path and those on its
    // control points.
    void SortInterPointsInfo();
    // Index of the crossing next to the start (end 0) or the end; -1 without any.
    int GetCptNeighborInterIdx(int end) const;
    // Both lines run through the same points within tol, either way round.
    bool Equals(const C3DLine& other, double tol) const;
    // cptbary and iptbary from the current points.
    void ComupteRelateInfo(const TMeshBase* mesh);
    // Moves cpt and ipt to where cptbary and iptbary place them now.
    void UpdateByRelatedInfo(const TMeshBase& mesh);
    // Orders interinform along the line, framed by the two control points, and
    // rebuilds subclines from it.
    void IntersectionDispose(const TMeshBase* mesh);
    // The positions first .. last in edges that lead from the first to the last
    // face of `faces` through flagged faces; false when there is no such range.
    bool ReturnEdgesIdx(const TMeshBase* mesh, const cvector<bool>& flags, const cvector<int>& faces, int& first,
        int& last) const;

    // ---- from a stroke (c3dline_stroke.cpp) --------------------------------------------
    // Walks the plane through P with normal N face by face from startFace, leaving it
    // towards Q, until it reaches endFace (the line ends at endPt) or the edge of an
    // open mesh at a face whose normal . D >= 0 (endFace and endPt then report where
    // it ended). False when the points coincide in one face (closer than 0.001), the
    // plane misses the start face, the walk meets an invisible face, returns to where
    // it started, or exceeds 100000 steps. The stored start is P moved onto the start
    // face when the plane missed it. barycentercoor and the crossing bookkeeping are
    // not filled. A failure before the walk is done leaves the line unchanged; a walk
    // that reaches the border right at its start, or at a face turned away from D
    // with endFace given, leaves the line cleared with its start data, and endFace
    // and endPt as they were.
    bool CreateInModel(const Pnt3& D, TMeshBase* mesh, int startFace, Pnt3 P, int& endFace, Pnt3& endPt,
        const Pnt3& Q, const Pnt3& N, int type, int layer);
    // The same for a stroke that ends off the model: the walk leaves the start face
    // towards endPt and runs to the edge of an open mesh; endFace and endPt receive
    // where the line ends. False on a closed mesh.
    bool CreateOutOfModel(const Pnt3& D, TMeshBase* mesh, int startFace, Pnt3 P, int& endFace, Pnt3& endPt,
        const Pnt3& N, int type, int layer);

    // ---- pieces, merging, proximity (c3dline_pieces.cpp) --------------------------------
    // The pieces cpt[0]-ipt[0] (cf[0]), ipt[i]-ipt[i+1] (ifs[i]), ipt[n-1]-cpt[1]
    // (cf[1]); cpt[0]-cpt[1] (cf[0]) without crossings. Replaces the list.
    bool GetSegmentsOfCline(cvector<_LineSegment>& list) const;
    // The next three append (the list is not emptied) and answer whether the list
    // holds a piece afterwards. Front: from cpt[0] to p on the first piece of `face`.
    bool GetFrontPartOfCLine(Pnt3 p, int face, cvector<_LineSegment>& list) const;
    // Between p1 (on a piece of face1) and p2 (on a piece of face2), in line order.
    bool GetMiddlePartOfCLine(Pnt3 p1, Pnt3 p2, int face1, int face2, cvector<_LineSegment>& list) const;
    // From p on the first piece of `face` to cpt[1]; the whole line for a face no
    // piece has.
    bool GetBackPartOfCLine(Pnt3 p, int face, cvector<_LineSegment>& list) const;
    // Joins `other` at an end the two share (same point within 1e-4, same face),
    // reversing either as needed; mode 1 only at this line's end, 0 only at its
    // start, -1 either; onlyAppend only other's start onto this line's end. A double
    // crossing of one edge at the joint is removed. False, both unchanged, when no
    // end is shared.
    bool MergeSimpleClines(C3DLine& other, bool onlyAppend, int mode);
    // p lies within tol of a piece and projects inside it.
    bool IsPtIn(Pnt3 p, double tol) const;
    // Smallest distance from p to the polyline (1e6 at most).
    double GetMinDisFromPoint(const Pnt3& p) const;
    // The nearest projection of p that falls inside a piece, with the piece's face;
    // false, out and face unchanged, when none does.
    bool GetMappingVertAndFaceIdx(const Pnt3& p, Pnt3& out, int& face) const;

    // Control points and faces, 0 the start and 1 the end.
    Pnt3& Getcpt(int i) { return guard::InRange(i, 2) ? cpt[i] : guard::Scratch<Pnt3>(); }
    const Pnt3& Getcpt(int i) const { return guard::InRange(i, 2) ? cpt[i] : guard::Scratch<Pnt3>(); }
    void Setcpt(const Pnt3& p, int i)
    {
        if (guard::InRange(i, 2))
            cpt[i] = p;
    }
    int& Getcf(int i) { return guard::InRange(i, 2) ? cf[i] : guard::Scratch<int>(); }
    int Getcf(int i) const { return guard::InRange(i, 2) ? cf[i] : -1; }
    void Setcf(int face, int i)
    {
        if (guard::InRange(i, 2))
            cf[i] = face;
    }

    // Crossed edges.
    int GetedgesCount() const { return static_cast<int>(edges.size()); }
    int& Getedges(int i) { return At(edges, i); }
    int Getedges(int i) const { return guard::InRange(i, edges.size()) ? edges[i] : -1; }
    void Setedges(int e) { edges.push_back(e); }
    void Deleteedge(int i) { Remove(edges, i); }
    void Clearedges() { edges.clear(); }

    // Crossing points, ipt[i] on edge edges[i].
    int GetiptCount() const { return static_cast<int>(ipt.size()); }
    Pnt3& Getipt(int i) { return At(ipt, i); }
    const Pnt3& Getipt(int i) const { return guard::InRange(i, ipt.size()) ? ipt[i] : guard::Scratch<Pnt3>(); }
    void Setipt(const Pnt3& p) { ipt.push_back(p); }
    void Setipt(const Pnt3& p, int i)
    {
        if (guard::Valid(i, ipt.size()))
            ipt[i] = p;
    }
    void Deleteipt(int i) { Remove(ipt, i); }
    void Cleaript() { ipt.clear(); }

    // Faces between consecutive crossings.
    int GetifsCount() const { return static_cast<int>(ifs.size()); }
    int& Getifs(int i) { return At(ifs, i); }
    int Getifs(int i) const { return guard::InRange(i, ifs.size()) ? ifs[i] : -1; }
    void Setifs(int f) { ifs.push_back(f); }
    void Deleteifs(int i) { Remove(ifs, i); }
    void Clearifs() { ifs.clear(); }

    // Crossings with other lines: point, other line's id and face, in step.
    int GetinterpCount() const { return static_cast<int>(interp.size()); }
    Pnt3& Getinterp(int i) { return At(interp, i); }
    const Pnt3& Getinterp(int i) const { return guard::InRange(i, interp.size()) ? interp[i] : guard::Scratch<Pnt3>(); }
    void Setinterp(const Pnt3& p) { interp.push_back(p); }
    void Clearinterp() { interp.clear(); }

    int GetinterclineidCount() const { return static_cast<int>(interclineid.size()); }
    int Getinterclineid(int i) const { return guard::InRange(i, interclineid.size()) ? interclineid[i] : -1; }
    int& GetinterclineidA(int i) { return At(interclineid, i); }
    void Setinterclineid(int id) { interclineid.push_back(id); }
    void Clearinterclineid() { interclineid.clear(); }

    int GetinterpinfidCount() const { return static_cast<int>(interpinfid.size()); }
    int& Getinterpinfid(int i) { return At(interpinfid, i); }
    int Getinterpinfid(int i) const { return guard::InRange(i, interpinfid.size()) ? interpinfid[i] : -1; }
    void Setinterpinfid(int f) { interpinfid.push_back(f); }
    void Clearinterpinfid() { interpinfid.clear(); }

    // Barycentric coordinates of every polyline vertex.
    Pnt3& GetBaryCenterCoor(int i) { return At(barycentercoor, i); }
    const Pnt3& GetBaryCenterCoor(int i) const
    {
        return guard::InRange(i, barycentercoor.size()) ? barycentercoor[i] : guard::Scratch<Pnt3>();
    }
    void AddBaryCenterCoor(const Pnt3& p) { barycentercoor.push_back(p); }
    void SetBaryCenterCoor(int i, const Pnt3& p)
    {
        if (guard::InRange(i, barycentercoor.size()))
            barycentercoor[i] = p;
    }

    // Pieces drawn in partial display mode.
    void AttachSegment(const cvector<_LineSegment>& list) { segments = list; }
    void DetachSegment() { segments.clear(); }

    int GetId() const { return id; }
    void SetId(int v) { id = v; }
    int GetFatherId() const { return fatherid; }
    void SetFatherId(int v) { fatherid = v; }
    int GetType() const { return type; }
    void SetType(int v) { type = v; }
    int GetLayerId() const { return layerid; }
    void SetLayerId(int v) { layerid = v; }
    int GetMode() const { return mode; }
    void SetMode(int v) { mode = v; }
    Pnt3 GetNorm() const { return norm; }
    void SetNorm(const Pnt3& n) { norm = n; }
    bool IsSymLine() const { return symline; }
    void SetSymLine(bool b) { symline = b; }
    bool IsMeasureLine() const { return measure; }

    // Kinds.
    bool IsCuttingLine() const { return type == 0; }
    bool IsBoundary() const { return type == 2; }
    bool IsSuper() const { return type == 3; }
    bool IsFitSpline() const { return type == 5; }
    bool IsCentralLine() const { return type == 6; }
    bool IsBaseFeatureLine() const { return type == 6 || type == 7; }
    bool IsFeatureOrBoundaryLayer() const { return layerid == -1; }

    // True when some other line crosses this one at least twice.
    bool IsInterSameCLineTwoMoreTimes() const;

    // ---- arc length -------------------------------------------------------------
    // The vertices are cpt[0], ipt[0] .. ipt[n-1], cpt[1]; piece 0 ends at the first
    // crossing (at cpt[1] without crossings), piece n starts at the last one.

    // Length of the whole polyline.
    double GetLength() const;
    // Distance along the line from cpt[0] to crossing k: 0 for k < 0, the whole
    // length for k >= n.
    double GetLength(int k) const;
    // The point at distance s from the start. Up to 1e-5 past the end still gives a
    // point (on the last piece's line); s < 0 or farther past the end gives false
    // and leaves out unchanged.
    bool GetPointByLength(double s, Pnt3& out) const;
    // The same and the face that holds the point (cf[0] on the first piece, ifs[i]
    // on the piece from ipt[i] to ipt[i+1], cf[1] on the last); false when no point
    // was found or the face is unknown (-1).
    bool GetPointAndFidByLength(double s, Pnt3& out, int& face) const;
    // The same, but the point is kept inside its piece, at least 1 % of the piece's
    // length away from either end; idx receives the number of crossings before the
    // point. face and idx are -1 when no piece holds s; false when face is -1.
    bool GetPointAndFidAndIdxByLength(float s, Pnt3& out, int& face, int& idx) const;
    // Splits the line at distance s into first (start to the split point) and second
    // (split point to end), both cleared first; their identity, heights and crossing
    // bookkeeping stay as they were. The split point is nudged off the edges of its
    // face in mesh. False, with both targets untouched, when no point lies at s.
    // This line is not changed, also when it is passed as one of the targets.
    bool SeparateIntoTwoLineByLength(float s, const TMeshBase& mesh, C3DLine& first, C3DLine& second) const;

    // ---- rigid motions ------------------------------------------------------------
    // Both move the control points and crossing points only: the crossings with
    // other lines, the barycentric lists, the display pieces and norm keep their
    // old values.
    // p -> (p - centre) * m + centre, m read in OpenGL order (translation 12 to 14).
    void Rotate(Pnt3 centre, MatX4 m);
    void Translate(Pnt3 d);

    // True when both control points share one face and the line crosses no edge.
    bool IsInOneFace() const;

    cvector<float> heights;           // one per polyline vertex (start, crossings, end)
    Pnt3 cpt[2];                      // start and end control points
    Pnt3 cptbary[2];                  // their weights in cf[0] and cf[1]
    int32_t cf[2] = {-1, -1};         // faces of the control points
    cvector<int> edges;               // crossed mesh edges, start to end
    cvector<Pnt3> ipt;                // crossing points, ipt[i] on edges[i]
    cvector<Pnt3> iptbary;            // weights of ipt[i] in the face that follows it
    cvector<int> ifs;                 // face holding the piece ipt[i] .. ipt[i+1]
    cvector<Pnt3> interp;             // crossings with other lines
    cvector<int> interclineid;        // id of the other line, per crossing
    cvector<int> interpinfid;         // face of this line holding the crossing
    cvector<_IntersectInform> interinform;
    cvector<_SubClineInfo> subclines; // pieces between consecutive crossings
    cvector<Pnt3> barycentercoor;     // weights of every polyline vertex
    bool cptonline[2] = {false, false};
    cvector<int> cptonlineid[2];      // lines an end point lies on
    cvector<double> cptonlineratio[2]; // where on each of them, 0 at its start, 1 at its end
    int32_t subclinetag = -1;
    bool measure = false;
    int32_t type = -1;
    bool symline = false;
    cvector<ContrInterpoint> contrinterpoints;
    int32_t layerid = -1; // -1: the feature-or-boundary layer
    int32_t id = -1;
    int32_t fatherid = -1;
    Pnt3 norm; // normal of the plane that cut the line from the mesh
    cvector<_LineSegment> segments;
    int32_t mode = 0; // 0 whole line, 1 only segments, 2 hidden

private:
    void DrawPartial(const TMeshBase* mesh, const Pnt3& dir, double lift) const;
    bool IsCptNeedDisplay(int i) const;
    int GetFaceHasInterPtsSize(int face, const cvector<_FaceInfoForSort>& list) const;
    void IntersectionReArr(const TMeshBase* mesh, cvector<_IntersectInform>& list) const;
    void SetSubCline(const TMeshBase* mesh);
    // The crossings of a closed cut (its repeated first entry removed) from cyclic
    // position u to e, forward or backward; false on a missing face or a runaway.
    bool CollectClosed(const TMeshBase& mesh, const cvector<Pnt3>& P, const cvector<int>& E, int u, int e,
        bool forward, bool limited);
    bool CollectOpen(const TMeshBase& mesh, const cvector<Pnt3>& P, const cvector<int>& E, int s, int t);
    // CreateForSpline, and with lookBeyond Create1.
    bool CreateByCount(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace,
        const Pnt3& end, const Pnt3& normal, int type, int layer, bool lookBeyond);
    // Direction guard and end separation shared by the constructions.
    bool LeavesTowardsEnd(TMeshBase& mesh, double fraction) const;
    void SeparateCoincidentEnds();
    void SetCutMembers(unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
        const Pnt3& normal, int type, int layer);
    void EmptyCrossings();
    void Reverse();

    // The temporary list of control crossing points.
    void Removecontrlinterpointtemp();
    void AddContrInterpointArraytemp(const Pnt3& p, int index);

    // Which piece holds distance s, and where in it (0 at its start, 1 at its end):
    // piece 0 is the first, piece i + 1 the one that starts at ipt[i].
    bool FindPiece(double s, int& piece, double& fraction) const;
    // First and last vertex of piece i.
    const Pnt3& PieceStart(int piece) const;
    const Pnt3& PieceEnd(int piece) const;
    // Face of piece i, -1 when the line does not know it.
    int PieceFace(int piece) const;

    template <typename T>
    static T& At(cvector<T>& list, int i)
    {
        return guard::InRange(i, list.size()) ? list[i] : guard::Scratch<T>();
    }
    template <typename T>
    static void Remove(cvector<T>& list, int i)
    {
        if (guard::Valid(i, list.size()))
            list.erase(list.begin() + i);
    }
};

// Whether p lies on face f: near its plane (a ten-thousandth of its longest
// side), and seen along its normal inside it or on its edges to a part in a
// billion. False for an invalid face or one of no area.
bool HoldsExactly(const TMeshBase& m, const Pnt3& p, int f);

} // namespace gomb
