#pragma once
// gomb::CSpline: the control-point curve of the system (part outlines, sketch
// strokes, surface curves, key tracks).
//
// A spline holds its control points, a curve mode that decides how the segment
// between two control points is evaluated, and per-point tangents with incoming
// and outgoing magnitudes. Curve modes (n control points, segment i, t in [0, 1]):
//   0  straight line P[i]..P[i+1]                       segments 0..n-2
//   1  cardinal cubic through the points                 segments 0..n-2
//   2  uniform quadratic B-spline around P[i]            segments 1..n-2
//   3  one Bezier curve over all points (i ignored)      one segment
//   4  cardinal cubic, last point joined to the first    segments 0..n-1
//   5  uniform quadratic B-spline with wrap-around       segments 0..n-1
//   other modes evaluate to the origin.
// Evaluating modes 1 and 4 leaves the computed tangents and magnitudes in the
// arrays; with generate mode 1 the stored values are used instead, so a loaded
// spline keeps the tangents it was saved with.
//
// GetPoint writes the tangent arrays: one spline must not be evaluated from two
// threads at once.
#include <cstdint>
#include <string>

#include "foundation/cvector.h"
#include "foundation/ctrl_entity.h"
#include "foundation/points.h"

namespace gomb {

class CStreamO;
class CStreamI;

class CSpline : public CtrlEntity {
public:
    static constexpr uint32_t ClassId = classid::CSpline;

    CSpline();
    // The entity part of the copy is a fresh one (name "None", type -1, no backup).
    CSpline(const CSpline& o);
    ~CSpline() override;

    // Takes the entity name and type as well as every curve value.
    CSpline& operator=(const CSpline& o);
    // Acts only when o is another spline (by class id).
    CSpline& operator=(const CtrlEntity& o) override;

    uint32_t ClassID() const override { return ClassId; }
    // A new spline assigned from this one; the caller owns it.
    CSpline* CreateMe() const override;

    // Control points (indices are not checked).
    int size() const { return int(m_points.size()); }
    const Pnt3& p(int i) const { return m_points[i]; }
    const Pnt3& pBack() const { return m_points[int(m_points.size()) - 1]; }
    cvector<Pnt3>& GetCtrlPointArr() { return m_points; }
    const cvector<Pnt3>& GetCtrlPointArr() const { return m_points; }
    void SetCtrlPointArr(const cvector<Pnt3>& pts) { m_points = pts; }
    // A negative count means 0.
    void resize(int n) { m_points.resize(n < 0 ? 0u : unsigned(n)); }
    void AddCtrlPoint(const Pnt3& p) { m_points.push_back(p); }
    void SetCtrlPoint(int i, const Pnt3& p) { m_points[i] = p; }
    // Inserts p after control point i; in the closed modes i may be the last point,
    // which puts p on the closing edge. An index out of range changes nothing.
    void InsertCtrlPoint(int i, Pnt3 p);
    // Removes control point i; a spline of fewer than two points is cleared.
    void DelCtrlPoint(int i);
    // Empties control points, tangents and both magnitude arrays.
    void ClearCtrlPoint();

    void ChangeMode(unsigned long mode) { m_mode = uint32_t(mode); }
    unsigned long GetMode() const { return m_mode; }
    void SetSplineGenerateMd(int md) { m_generateMode = md; }
    int GetSplineGenerateMd() const { return m_generateMode; }

    void ClearStatus();
    bool GetStatus() const { return m_status; }
    void SetStatus(bool on) { m_status = on; }
    int GetStatusIndex(int k) const { return m_statusIdx[k]; }
    void SetStatusIndex(int k, int v) { m_statusIdx[k] = v; }
    double GetCurveSetting() const { return m_curveSetting; }
    void SetCurveSetting(double v) { m_curveSetting = v; }

    // Tangents and magnitudes (indices are not checked). side 0 = incoming.
    int GetTangentCount() const { return int(m_tangents.size()); }
    void SetTangentOfCtrlPnt(const Pnt3& t, int i) { m_tangents[i] = t; }
    Pnt3 GetTangentOfCtrlPnt(int i) const { return m_tangents[i]; }
    void SetMagnitudeOfTangent(int i, int side, double m);
    double GetMagnitudeOfTangent(int i, int side) const;
    int GetMagnitudeCount(int side) const;
    // Sizes the three arrays to the control-point count and sets their last entries.
    void AddTangent(Pnt3 t, double in, double out);

    // Point on segment i at parameter t; tension 0 gives Catmull-Rom tangents.
    // A segment outside the mode's range evaluates to the origin.
    Pnt3 GetPoint(int i, double t, double tension);
    // Number of segments of the mode used by the sampling operations:
    // n in mode 4, n - 1 otherwise (never negative).
    int GetSampleSegmentCount() const;
    // Length of the first k edges of the control polygon (edge n closes it).
    double GetLength(int k) const;
    // Point at arc length s along the control polygon (negative s walks backwards).
    Pnt3 GetPointByLength(double s) const;
    // Point at arc length s along the sampled curve; false when s < 0 or the curve
    // is shorter than s.
    bool GetPointByLength(double s, Pnt3& out);
    // Sampled curve length between control points a and b.
    double GetSplLenBetweenTwoPts(int a, int b);

    // The spline record, each value followed by one separator. Always true.
    bool SaveToy(CStreamO& s) const;
    // Reads the record; `separated` drops the separator byte after every value
    // (binary streams). False, with this spline unchanged, when the data ends
    // inside the record. The int and the text are accepted and not used.
    bool LoadToy(CStreamI& s, int version = 0, const std::string& folder = std::string(),
                 bool separated = false);

private:
    bool m_status = false;
    int m_statusIdx[3] = {-1, -1, -1};
    double m_curveSetting = -1.0;
    int m_generateMode = 0;
    cvector<Pnt3> m_tangents;
    cvector<double> m_inMag;
    cvector<double> m_outMag;
    cvector<Pnt3> m_points;
    uint32_t m_mode = 1;

    // Sizes the tangent and magnitude arrays to m, new entries zero.
    void SizeTangents(unsigned m);
    void StoreTangent(int k, const Pnt3& v);
    bool IsClosedForInsertion() const;
};

} // namespace gomb
