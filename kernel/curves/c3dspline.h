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

namespace gomb {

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

    // Draws the spline's surface lines (when showLines) with the line width, each
    // point lifted by `lift` along dir, and with showPoints a filled GLU sphere
    // (20 x 20, smooth) of pointRadius at every control point. The line width is
    // 1 again afterwards. Needs a current GL context.
    void Render(TMeshBase& mesh, const Pnt3& dir, bool showPoints, bool showLines,
        double pointRadius, double lineWidth, float lift);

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
    // Everything but the entity part, the identity (id, spare index B) and the
    // members Clear empties; shared by the copy forms.
    void CopyState(const C3DSpline& o);
};

} // namespace gomb
