#pragma once
// A spline curve on the surface of a triangle mesh. Its control points lie on faces
// of the mesh, each remembered with its face; the curve between them is the inner
// CSpline sampled and projected onto the surface (the fit points), and it is
// realised on the surface by one surface polyline per spline segment. Like the
// surface polyline it holds no mesh: face numbers index the arrays of the mesh the
// caller passes.
//
// Copies: the copy constructor and the plain assignment carry every member. The
// assignment through the entity base (undo backups, entity arrays) carries every
// member except the identity (id and spare index B, which stay as Clear leaves
// them); in every form the fit points, their faces and the per-segment fit counts
// travel together, so that the counts always describe the points beside them.
#include <cstdint>

#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"
#include "foundation/matrix.h"
#include "foundation/points.h"
#include "foundation/spline.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/line_segment.h"

namespace gomb {

class TMeshBase;

class C3DSpline : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::C3DSpline;

    C3DSpline();
    // Control points with the faces they lie on. With close set, a list of at least
    // 4 points whose last repeats the first (closer than 0.001) becomes a closed
    // curve without the repeated point, and the face of that point is dropped.
    C3DSpline(const cvector<Pnt3>& points, const cvector<int>& faces, int layer, bool close);
    // A spline taken as it is (mode included), its faces and the ids of its lines
    // in a line set.
    C3DSpline(CSpline spline, cvector<int>& lineIds, const cvector<int>& faces, int layer);
    C3DSpline(CSpline spline, const cvector<int>& faces, int layer);
    C3DSpline(const C3DSpline& o);
    ~C3DSpline() override;

    C3DSpline& operator=(const C3DSpline& o);
    // Acts only when o is a surface spline (by class id) other than this one.
    C3DSpline& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    // A new surface spline equal to this one in every member; the caller owns it.
    C3DSpline* CreateMe() const override;

    // Forgets the control points, faces, fit points, surface lines, line ids, marks,
    // identity, layer and length. The segment fit counts, both coordinate lists, the
    // segment working lists and the curve mode stay.
    void Clear();
    // Control points from a list, each with the mark -1, open curve (mode 1). With
    // close set, at least 4 points and the last closer than 0.001 to the first, the
    // last point and its mark are dropped and the curve is closed (mode 4).
    void CreateSpline(const cvector<Pnt3>& points, bool close);

    int GetCtrlPointCount() const { return spline.size(); }
    int GetCtrlFaceCount() const { return static_cast<int>(ctrlFaces.size()); }
    // i must lie in 0 .. count-1.
    const Pnt3& GetCtrlPoint(int i) const
    {
        return guard::InRange(i, static_cast<unsigned>(spline.size())) ? spline.p(i) : guard::Scratch<Pnt3>();
    }
    // Nothing for an index outside 0 .. count-1.
    void SetCtrlPoint(int i, const Pnt3& p)
    {
        if (guard::Valid(i, static_cast<unsigned>(spline.size())))
            spline.SetCtrlPoint(i, p);
    }
    // -1 for an index outside 0 .. count-1.
    int GetCtrlFaceIdx(int i) const { return guard::Valid(i, ctrlFaces.size()) ? ctrlFaces[i] : -1; }
    // Nothing for an index outside 0 .. count-1 or a face of -1.
    void SetCtrlFaceIdx(int i, int face)
    {
        if (guard::Valid(i, ctrlFaces.size()) && face != -1)
            ctrlFaces[i] = face;
    }

    // The ids of this spline's lines in a line set (not the surface lines it holds).
    int GetCLineSize() const { return static_cast<int>(lineIds.size()); }
    void SetFitSplineClineId(cvector<int>& ids) { lineIds = ids; }
    bool IsCLineIn(int lineId) const { return GetCLineIdxById(lineId) != -1; }
    // Position of the first equal id, -1 when absent.
    int GetCLineIdxById(int lineId) const;
    // -1 for an index outside 0 .. count-1.
    int GetCLineId(int i) const { return guard::Valid(i, lineIds.size()) ? lineIds[i] : -1; }

    int GetLayerId() const { return layerId; }
    void SetLayerId(int layer) { layerId = layer; }
    int GetID() const { return id; }
    void SetID(int v) { id = v; }
    bool IsFeatureLine() const { return layerId == -1; }
    bool IsPlaneCut() const { return planeCut; }
    void SetAsPlaneCut() { planeCut = true; }

    // Number of samples of segment i at the given step: three per whole step of the
    // segment's control-polygon length, plus three. A step that is not positive
    // (or not a number) gives 3; a count beyond what an int holds is capped there.
    int GetSplineOneSegDivideCount(int i, double step);

    // Rigid motions of the control points and the surface lines; the fit points and
    // every stored coordinate stay. Rotate maps p to (p - c) * m + c, m read in
    // OpenGL order.
    void Rotate(Pnt3 c, MatX4 m);
    void Translate(Pnt3 d);

    // ---- fitting on a mesh (c3dspline_fit.cpp) -------------------------------------
    // Both fitters rebuild the fit points, fit faces and segment fit counts from the
    // control points and faces, and the control coordinates; they need the mesh's
    // adjacency and normals. Each sample of a segment is carried onto the surface
    // along a projection direction, with one extra point in every face the walk
    // crosses; the last sample of a segment is the next control point exactly. False,
    // with the fit data empty, when a sample cannot be placed, a segment would need
    // more than kMaxSegmentSamples samples, or a control point has no face.
    //
    // Segments first .. end-1 (a closed spline wraps over the closing segment, and
    // one of three points always fits all three); the direction is the sum of the two
    // end faces' normals.
    bool CreateFitSplineCLinesCfsAndCptsNew(TMeshBase& mesh, int first, int end);
    // Every segment (type 2 leaves out the last one of an open spline); the direction
    // is half the sum of the end faces' normals, type 1 without its y, type 3 without
    // its x.
    bool CreateFitSplineCLinesCfsAndCpts(TMeshBase& mesh, int type);
    // More samples than this for one segment (a step far below the segment's length)
    // is refused rather than run.
    static constexpr int kMaxSegmentSamples = 300000;

    // ---- surface lines (c3dspline_lines.cpp) ---------------------------------------------
    // Fits the spline and replaces its surface lines with one type-5 line per segment,
    // numbered 1, 2, ... . False, the lines unchanged, when the fit or the build fails.
    bool Create3DSpline(TMeshBase& mesh);
    // One line per fitted segment from the fit points into out (emptied first), each
    // from control point i to the next with an id from the set; ifs holds the face
    // after each crossing. False when there are no fit points, a bridging cut crosses
    // fewer than 2 or more than 20 edges, or the lists do not close up; lines built
    // before a failure stay in out.
    bool CreateCLinesFromCtrlPtsAndFaces(TMeshBase& mesh, CLineSegment& set, cvector<C3DLine>& out);
    // The same with each line from the segment's first to its last fit point, without
    // ids; the set is not used.
    bool CreateCLinesFromCtrlPtsAndFacesNew(TMeshBase& mesh, CLineSegment& set, cvector<C3DLine>& out);

    // ---- measuring, re-projection, drawing (c3dspline_measure.cpp, c3dspline_draw.cpp)
    // Sum of the surface lines' lengths, also kept in `length`.
    double GetLength();
    // Sum of the lengths of lines 0 .. i (i lowered to the last line); 0 for i < 0.
    double GetLength(int i) const;
    // The point at arc length s (up to 1e-5 past a line's end still counts); false
    // for s < 0, no lines, or s beyond the end.
    bool GetPointByLength(double s, Pnt3& out) const;
    bool GetPointAndFidByLength(double s, Pnt3& out, int& face) const;
    // A closed spline as a loop of points step apart along its surface lines (the
    // first and last the loop's start); empty for an open spline.
    void GetUniformPolyLine(cvector<Pnt3>& out, float step);
    // Stores where the control points and the lines' points lie in their faces, so
    // that ReCalulatePointsByBaryCenterCoor can put them back after the mesh's
    // vertices moved (its faces kept).
    void CalBaryCenterCoor(TMeshBase& mesh);
    void AddBaryCenterInfo(TMeshBase& mesh);
    void ReCalulatePointsByBaryCenterCoor(TMeshBase& mesh);
    // Control points from the reference coordinates; the lines are not touched.
    void ReCalCtrlPointsByBaryCenterCoor(TMeshBase& mesh);

    // Fits (CreateFitSplineCLinesCfsAndCpts with `type`), builds the surface lines
    // and draws them lifted 0.3 along dir; with addLength their lengths are summed
    // into `length`; with drawPoints the control points as red GL points. False when
    // the faces are incomplete or the fit or the build fails (the lines may then be
    // empty).
    bool Draw(TMeshBase& mesh, const Pnt3& dir, bool addLength, bool drawPoints, int type);
    // Draws the existing fit points as one line strip without refitting, leaving out
    // pieces on faces that turn away from dir; their length into `length` with
    // addLength; control points in red, the highlighted one green.
    bool Draw(TMeshBase& mesh, const Pnt3& dir, bool addLength, double& length, bool drawPoints, int highlight);
    // Spheres of `radius` at the control points (when spheres), then the surface lines
    // at `width` (when lines), each lifted by `lift` along dir.
    void Render(TMeshBase& mesh, Pnt3 dir, bool spheres, bool lines, double radius, double width, float lift);
    // The same, with clamped each line drawn clamped in y to one side of level.
    void Render(TMeshBase& mesh, Pnt3 dir, double level, bool clamped, bool spheres, bool lines, double radius,
        double width, int side, double lift);
    void Render1(TMeshBase& mesh, Pnt3 dir, float level, bool clamped, bool spheres, bool lines, double radius,
        float width, int side, float lift);

    // ---- editing the last control point (c3dspline_edit.cpp) -----------------------------
    // The drawing data of the segment made of fit points start .. start + count: its
    // lifted draw polyline and surface line (appended to) and its visible length
    // (added to). False when a bridging cut crosses fewer than 2 or more than 20 edges.
    bool GetSubDrawingFitSplinePts(TMeshBase& mesh, Pnt3 V, int start, int count, double& length, C3DLine& line,
        cvector<Pnt3>& draw);
    // Rebuilds the drawing data of the last segments after a point was appended; the
    // outputs change only on success.
    bool GetDrawingFitSplinePts(TMeshBase& mesh, Pnt3 V, cvector<cvector<Pnt3>>& outDraw,
        cvector<cvector<Pnt3>>& inDraw, cvector<C3DLine>& outLines, cvector<C3DLine>& inLines,
        cvector<double>& outLengths, cvector<double>& inLengths);
    // Appends the last of newPoints (this spline's points plus one, with their faces)
    // refitting only the last two segments. False, the spline unchanged, for fewer
    // than 3 new points, lists that disagree, or a failed refit.
    bool AddLastCptAndReCreate(TMeshBase& mesh, Pnt3 V, cvector<Pnt3> newPoints, cvector<int> newFaces,
        cvector<cvector<Pnt3>>& draw, cvector<C3DLine>& lines, cvector<double>& lengths);
    // Removes the last control point refitting only the new last segment. False, the
    // spline unchanged, with fewer than 3 points or a failed refit.
    bool DelLastCptAndReCreate(TMeshBase& mesh, Pnt3 V, cvector<cvector<Pnt3>>& draw, cvector<C3DLine>& lines,
        cvector<double>& lengths);
    // This spline's fit data from an old spline's segments and a freshly fitted part.
    bool MergeTwoFitSplinePt(C3DSpline& old, C3DSpline& part);

    // ---- state (read and written directly by the fitting, editing and drawing) -----
    CSpline spline;              // control points and curve mode (1 open, 4 closed)
    cvector<int> ctrlFaces;      // face of each control point
    cvector<Pnt3> refCoords;     // second list of control-point barycentric weights
    cvector<Pnt3> fitPoints;     // the curve projected onto the surface
    cvector<int> fitFaces;       // face of each fit point
    cvector<int> segFitCounts;   // fit points added by each segment (its first not counted)
    cvector<int> lineIds;        // ids of this spline's lines in a line set
    cvector<C3DLine> lines;      // one surface polyline per segment, in order
    bool planeCut = false;
    cvector<Pnt3> ctrlCoords;    // barycentric weights of each control point in its face
    int32_t spareA = -1;
    cvector<int> ctrlMarks;      // one per control point, -1 when the points are set
    int32_t spareB = -1;
    int32_t layerId = -1;        // -1: a feature line; the surface lines take it
    int32_t id = -1;
    double length = 0.0;         // surface length as last measured
    cvector<Pnt3> segPoints;     // working list of the segment being fitted
    cvector<int> segFaces;       // faces of the segment points
    Pnt3 projCorr;               // sample-to-surface correction carried along a segment

private:
    // Places sample k of e of segment s on the surface along D (appends to the segment
    // points and faces); false when it cannot be placed.
    bool GetSplineFitPtAndFaceIdOnMesh(TMeshBase& mesh, int e, int s, int k, Pnt3& D, double w);
    bool PrepareFit(TMeshBase& mesh);
    bool FitSegment(TMeshBase& mesh, int s, Pnt3 D, double w);
    void ClearFit();
    bool BoundarySearch(TMeshBase& mesh, int H, const Pnt3& S, const Pnt3& D);
    // Fills the crossings of the segment made of fit points j0 .. j0 + m into line.
    bool AppendSegmentLine(TMeshBase& mesh, int j0, int m, C3DLine& line);

    // Everything but the entity part, the identity (id, spare index B) and the
    // members Clear empties; shared by the copy forms.
    void CopyState(const C3DSpline& o);
};

} // namespace gomb
