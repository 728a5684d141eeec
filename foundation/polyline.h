#pragma once
// The foundation library's polylines.
//
// CPickable is the hit-test interface; CLine2Pt is one segment; TLine is a
// polyline of points with an optional knot vector and a mode (mode 1 marks valid
// knots, see the NURBS evaluation); PLine is a polyline given by point indices
// with a few drawing attributes and a tagged binary record.
//
// Distance and hit tests work in the x-y plane (z is ignored, or taken as 0 where
// said); lengths and point comparisons are three-dimensional.
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

class CSpline;
class CStreamO;
class CStreamI;

// Hit-test interface. The flag is carried along with the object and read by no
// operation of these classes.
class CPickable {
public:
    CPickable() = default;
    explicit CPickable(bool flag) : m_flag(flag) {}

    // Contains(a.x, a.y, b.x, b.y).
    virtual bool Contains(const Pnt3& a, const Pnt3& b) = 0;
    // Every point lies strictly inside the rectangle x1 < x < x2, y1 < y < y2.
    virtual bool Contains(double x1, double y1, double x2, double y2) = 0;
    // Contains(p.x, p.y, e).
    virtual bool Contains(const Pnt3& p, double e) = 0;
    // The squared planar distance from (x, y) to the line is less than e.
    virtual bool Contains(double x, double y, double e) = 0;

    bool GetFlag() const { return m_flag; }
    void SetFlag(bool on) { m_flag = on; }

protected:
    // Not deleted through this interface.
    ~CPickable() = default;
    CPickable(const CPickable&) = default;
    CPickable& operator=(const CPickable&) = default;

    bool m_flag = true;
};

// One segment from A to B.
class CLine2Pt : public CPickable {
public:
    CLine2Pt(const Pnt3& a, const Pnt3& b) : m_a(a), m_b(b) {}
    CLine2Pt(const CLine2Pt&) = default;
    CLine2Pt& operator=(const CLine2Pt&) = default;
    ~CLine2Pt() = default;

    int GetVertCount() const { return 2; }
    // The end point for i != 0, else the start point.
    Pnt3& GetVert(int i) { return i != 0 ? m_b : m_a; }
    const Pnt3& GetVert(int i) const { return i != 0 ? m_b : m_a; }

    // Squared planar distance from (x, y) to the segment.
    double GetSquareDistance(double x, double y) const;
    // p lies on the segment in the plane: within 0.001 of its line (cross product
    // measure) and between its ends. A zero-length segment carries no point.
    bool IsOnline(const Pnt3& p) const;
    // The point at distance s from A towards B, z = 0; false when the segment is
    // shorter than 0.001.
    bool GetPointByLength(double s, Pnt3& out) const;
    // Foot of the perpendicular from p in the plane (z = 0); false, with out the
    // origin, when the foot lies outside the segment.
    bool GetNealyCrossPoint(const Pnt3& p, Pnt3& out) const;
    // Crossing with the segment C-D in the plane (z = 0); touching ends count.
    bool GetCrossPoint(const Pnt3& c, const Pnt3& d, Pnt3& out) const;

    bool Contains(const Pnt3& a, const Pnt3& b) override;
    bool Contains(double x1, double y1, double x2, double y2) override;
    bool Contains(const Pnt3& p, double e) override;
    bool Contains(double x, double y, double e) override;

private:
    Pnt3 m_a;
    Pnt3 m_b;
};

class TLine;

// Index polyline and its attributes. The enumerators of the mode and attribute
// types are not named: values are stored and compared as 32-bit numbers.
class PLine {
public:
    enum LINE_MODE : uint32_t {};
    enum LINE_ATT : uint32_t {};

    PLine() = default;
    PLine(const PLine&) = default;
    PLine& operator=(const PLine&) = default;
    ~PLine() = default;

    void Add(int v) { m_indices.push_back(v); }
    // Inserts v before index i (at the end when i is the count).
    void InsertAt(int i, int v) { m_indices.insert(m_indices.begin() + i, v); }
    int& Get(int i) { return m_indices[i]; }
    const int& Get(int i) const { return m_indices[i]; }
    int& GetSPoint() { return m_indices[0]; }
    int& GetEPoint() { return m_indices[int(m_indices.size()) - 1]; }
    int GetCount() const { return int(m_indices.size()); }
    // A negative count means 0.
    void SetCount(int n) { m_indices.resize(n < 0 ? 0u : unsigned(n)); }
    void Clear() { m_indices.clear(); }

    double& GetKnot(int i) { return m_knots[i]; }
    int GetKnotCount() const { return int(m_knots.size()); }
    void SetKnotCount(int n) { m_knots.resize(n < 0 ? 0u : unsigned(n)); }

    void ChangeMode(LINE_MODE m) { m_mode = m; }
    LINE_MODE GetMode() const { return m_mode; }
    void SetAtt(LINE_ATT a) { m_att = a; }
    LINE_ATT& GetAtt() { return m_att; }
    void SetDiv(unsigned d) { m_div = d; }
    unsigned GetDiv() const { return m_div; }
    void SetAngle(double a) { m_angle = a; }
    double GetAngle() const { return m_angle; }
    void SetArrangeAttr(int a) { m_arrange = a; }
    int GetArrangeAttr() const { return m_arrange; }

    // Keeps only the first of every run of equal neighbouring indices.
    void Cleaning();
    // Reverses the index order; knots and attributes stay.
    void Reverse();
    PLine GetReverse() const;

    // Binary: the tagged record (indices, mode, div, attribute, arrange attribute,
    // angle). Ascii: the index list only. Always true.
    bool Save(CStreamO& s) const;
    // Reads the binary record. False, with this polyline unchanged, on an ascii
    // stream, when the data ends inside the record, or when the stored byte
    // length of the indices is not a whole number of indices.
    bool Load(CStreamI& s);

private:
    cvector<int> m_indices;
    cvector<double> m_knots;
    LINE_MODE m_mode = LINE_MODE(0);
    uint32_t m_div = 3;
    LINE_ATT m_att = LINE_ATT(0);
    double m_angle = 0.0;
    int m_arrange = 0;
    int m_extra = -1;
};

// Polyline of points with knots and a mode.
class TLine : public CPickable {
public:
    typedef PLine::LINE_MODE LINE_MODE;

    TLine() = default;
    TLine(const Pnt3& a, const Pnt3& b);
    TLine(double x1, double y1, double z1, double x2, double y2, double z2);
    TLine(const TLine&) = default;
    TLine& operator=(const TLine&) = default;
    ~TLine() = default;

    // Frees points and knots; the mode stays.
    void Clear();
    bool isEmpty() const { return m_points.empty(); }
    int GetVertCount() const { return int(m_points.size()); }
    // A negative count means 0.
    void SetVertCount(int n) { m_points.resize(n < 0 ? 0u : unsigned(n)); }
    Pnt3& GetVert(int i) { return m_points[i]; }
    const Pnt3& GetVert(int i) const { return m_points[i]; }
    Pnt3& GetSPoint() { return m_points[0]; }
    Pnt3& GetEPoint() { return m_points[int(m_points.size()) - 1]; }
    const cvector<Pnt3>& GetPoints() const { return m_points; }

    void Add(const Pnt3& p) { m_points.push_back(p); }
    // Inserts p before index i (at the end when i is the count).
    void InsertAt(int i, const Pnt3& p) { m_points.insert(m_points.begin() + i, p); }
    void Delete(int i) { m_points.erase(m_points.begin() + i); }

    double& GetKnot(int i) { return m_knots[i]; }
    int GetKnotCount() const { return int(m_knots.size()); }
    void SetKnotCount(int n) { m_knots.resize(n < 0 ? 0u : unsigned(n)); }

    void ChangeMode(LINE_MODE m) { m_mode = m; }
    LINE_MODE GetMode() const { return m_mode; }

    void Move(const Pnt3& v);
    void Move(double dx, double dy, double dz) { Move(Pnt3(dx, dy, dz)); }
    void Scale(double s);

    // Sum of the three-dimensional segment lengths.
    double GetLength() const;
    // Smallest squared planar distance to a segment; one point: its squared
    // distance to (x, y, 0); no point: 1e38.
    double GetSquareDistance(double x, double y) const;
    // First segment nearest to p in the plane; -1 for fewer than two points.
    int GetMostNearlyLineIndex(const Pnt3& p) const;
    bool IsOnline(const Pnt3& p) const;
    bool GetNearlyCrossPoint(const Pnt3& p, Pnt3& out) const;
    bool Equals(const TLine& other, double e) const;

    // Puts p into the first segment that carries it; returns the index of the
    // vertex at p, or -1 when no segment carries it.
    int InsertOnLine(const Pnt3& p);
    // Joins other at a common end: 1 appended, 2 prepended, 0 no common end.
    int Insert(const TLine& other);
    // Appends every crossing of a segment of this polyline with one of other.
    bool GetCrossPoint(const TLine& other, cvector<Pnt3>& out) const;
    // The segment of length len through p perpendicular to the nearest segment.
    // A polyline of fewer than two points leaves out unchanged.
    void GetBisector(const Pnt3& p, double len, TLine& out) const;
    // Reverse the point order and drop the knots.
    void Reverse();
    TLine GetReverse() const;

    // Division points between pieces whose lengths have the given ratios.
    bool GetPointsByRatio(const cvector<double>& ratios, cvector<Pnt3>& out) const;
    // k + 1 points at equal arc-length steps from the first to the last point;
    // 0 with out untouched when a step would be shorter than 0.001.
    int GetDividePoints(int k, cvector<Pnt3>& out) const;
    // Splits at the point p (inserted when needed) into one or two polylines.
    bool DivideOnLine(const Pnt3& p, cvector<TLine>& out);
    // Splits at the corners; returns the number of pieces.
    int GetNurbsDivLines(cvector<TLine>& out) const;
    // The part of the polyline between two points brought down onto it.
    bool BringDownLine(const cvector<Pnt3>& pts, cvector<TLine>& out) const;

    bool Contains(const Pnt3& a, const Pnt3& b) override;
    bool Contains(double x1, double y1, double x2, double y2) override;
    bool Contains(const Pnt3& p, double e) override;
    bool Contains(double x, double y, double e) override;

    // Fits a mode-1 spline through selected vertices; used gets one flag per
    // vertex, true for the vertices that became control points.
    void ChangeToSpline(CSpline& out, cvector<bool>& used) const;
    void ChangeToSpline(CSpline& out) const;
    // Replaces the points by samples of every open segment of s.
    void SetSpline(CSpline& s, double step);
    // Replaces the points by samples of one segment of s.
    void SetSpline(CSpline& s, int segment, double step);
    // Samples of the cubic B-spline of the points and knots (mode 1 only).
    TLine GetNurbs() const;

private:
    // B-spline basis N(i, k) at u on this polyline's knots.
    double GetNFunc(double u, int i, int k) const;

    cvector<Pnt3> m_points;
    cvector<double> m_knots;
    LINE_MODE m_mode = LINE_MODE(0);
};

} // namespace gomb
