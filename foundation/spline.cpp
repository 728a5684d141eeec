/*
 * Evaluates, measures and edits a curve held as control points, a mode and per-point tangents with
 * incoming and outgoing magnitudes. GetPoint is the centre: it sizes the tangent arrays, picks the
 * formula by mode and, in the two cardinal modes, stores the tangents it computes, so that
 * generate mode 1 can later replay them. The sampled length queries step through GetPoint and so
 * write those arrays too, while the polygon queries read just the control points. Inserting and
 * deleting a point shift the tangent entries when the generate mode is nonzero; in mode 0
 * evaluation computes them afresh.
 */
#include "foundation/spline.h"

#include <algorithm>
#include <cmath>

namespace gomb {

namespace {

// Cubic Hermite weights.
inline double H00(double t) { return (2 * t + 1) * (t - 1) * (t - 1); }
inline double H01(double t) { return (3 - 2 * t) * t * t; }
// H10 and H11 are 0 at t = 0 and t = 1, so tangents bend a segment without moving its end points.
inline double H10(double t) { return t * (1 - t) * (1 - t); }
inline double H11(double t) { return t * t * (t - 1); }

inline double Dist(const Pnt3& a, const Pnt3& b) { return (b - a).Magnitude(); }

// The sampling of a segment used by the length queries: t = 0, then steps of the
// single-precision 0.1 while below the single-precision 1.01, which gives 11
// samples with the last just above 1.
const double kSampleStep = double(0.1f);
const double kSampleBound = double(1.01f);

// C(N, k) stays finite in a double up to this degree (C(1000, 500) is about 1e299).
const int kMaxBinomialDegree = 1000;

} // namespace

CSpline::CSpline() = default;

CSpline::CSpline(const CSpline& o)
    : CtrlEntity(),
      m_status(o.m_status),
      m_curveSetting(o.m_curveSetting),
      m_generateMode(o.m_generateMode),
      m_tangents(o.m_tangents),
      m_inMag(o.m_inMag),
      m_outMag(o.m_outMag),
      m_points(o.m_points),
      m_mode(o.m_mode)
{
    for (int k = 0; k < 3; ++k)
        m_statusIdx[k] = o.m_statusIdx[k];
}

CSpline::~CSpline()
{
    m_points.clear();
    m_tangents.clear();
    m_inMag.clear();
    m_outMag.clear();
}

CSpline& CSpline::operator=(const CSpline& o)
{
    if (&o == this)
        return *this;
    CtrlEntity::operator=(o);
    m_status = o.m_status;
    for (int k = 0; k < 3; ++k)
        m_statusIdx[k] = o.m_statusIdx[k];
    m_curveSetting = o.m_curveSetting;
    m_generateMode = o.m_generateMode;
    m_tangents = o.m_tangents;
    m_inMag = o.m_inMag;
    m_outMag = o.m_outMag;
    m_points = o.m_points;
    m_mode = o.m_mode;
    return *this;
}

CSpline& CSpline::operator=(const CtrlEntity& e)
{
    // Both the class id and the cast must match before the first write, so a refused assignment
    // leaves this spline as it was.
    if (&e == this || e.ClassID() != ClassId)
        return *this;
    const CSpline* o = dynamic_cast<const CSpline*>(&e);
    if (!o)
        return *this;
    CtrlEntity::operator=(e);
    m_points = o->m_points;
    m_mode = o->m_mode;
    m_status = o->m_status;
    for (int k = 0; k < 3; ++k)
        m_statusIdx[k] = o->m_statusIdx[k];
    m_curveSetting = o->m_curveSetting;
    m_generateMode = o->m_generateMode;
    // All three arrays take the source's tangent count; a magnitude the source
    // lacks (its arrays may be shorter after loading a record) becomes 0.
    const unsigned nt = o->m_tangents.size();
    m_tangents.resize(nt);
    m_inMag.resize(nt);
    m_outMag.resize(nt);
    for (unsigned k = 0; k < nt; ++k) {
        m_tangents[k] = o->m_tangents[k];
        m_inMag[k] = k < o->m_inMag.size() ? o->m_inMag[k] : 0.0;
        m_outMag[k] = k < o->m_outMag.size() ? o->m_outMag[k] : 0.0;
    }
    return *this;
}

CSpline* CSpline::CreateMe() const
{
    // Assigned rather than copy-constructed, because the copy constructor starts with a fresh
    // entity part and would lose the name and type.
    CSpline* c = new CSpline();
    *c = *this;
    return c;
}

void CSpline::ClearCtrlPoint()
{
    m_points.clear();
    m_tangents.clear();
    m_inMag.clear();
    m_outMag.clear();
}

void CSpline::ClearStatus()
{
    m_status = false;
    m_statusIdx[0] = m_statusIdx[1] = m_statusIdx[2] = -1;
}

void CSpline::SetMagnitudeOfTangent(int i, int side, double m)
{
    // Any side other than 0 means outgoing.
    if (side == 0)
        m_inMag[i] = m;
    else
        m_outMag[i] = m;
}

double CSpline::GetMagnitudeOfTangent(int i, int side) const
{
    return side == 0 ? m_inMag[i] : m_outMag[i];
}

int CSpline::GetMagnitudeCount(int side) const
{
    return int(side == 0 ? m_inMag.size() : m_outMag.size());
}

void CSpline::AddTangent(Pnt3 t, double in, double out)
{
    const unsigned n = m_points.size();
    if (n == 0)
        return;
    // Entries for earlier points are kept, so calling this after each AddCtrlPoint fills the
    // arrays pair by pair. With no points there is no last entry to set, hence the return above.
    SizeTangents(n);
    m_tangents[n - 1] = t;
    m_inMag[n - 1] = in;
    m_outMag[n - 1] = out;
}

void CSpline::SizeTangents(unsigned m)
{
    m_tangents.resize(m, Pnt3());
    m_inMag.resize(m, 0.0);
    m_outMag.resize(m, 0.0);
}

void CSpline::StoreTangent(int k, const Pnt3& v)
{
    // Direction and length are stored apart; tangent times magnitude gives v back, which is how
    // generate mode 1 rebuilds the same cubic. Both sides get the same length, so the curve keeps
    // its slope across the point.
    const double len = v.Magnitude();
    m_tangents[k] = v.Normalize();
    m_inMag[k] = len;
    m_outMag[k] = len;
}

bool CSpline::IsClosedForInsertion() const
{
    return m_mode > 3;
}

int CSpline::GetSampleSegmentCount() const
{
    const int n = size();
    if (m_mode == 4)
        return n;
    return n > 1 ? n - 1 : 0;
}

Pnt3 CSpline::GetPoint(int i, double t, double u)
{
    const Pnt3 origin;
    const int n = size();
    // Must come before any StoreTangent call, which writes entry i + 1 unchecked. In mode 4 the
    // closing segment n - 1 writes entry n, hence the extra slot.
    SizeTangents(unsigned(n) + (m_mode == 4 ? 1u : 0u));
    // Stored tangents apply to modes 1 and 4 alone. The reset persists: after one evaluation in
    // another mode, going back to mode 1 computes tangents again until the generate mode is set
    // anew.
    if (m_mode != 1 && m_mode != 4)
        m_generateMode = 0;

    const cvector<Pnt3>& P = m_points;

    if (m_generateMode == 1) {
        if (n > 2) {
            if (i < 0 || i >= n)
                return origin;
            // The segment after the last point runs to point 0 and reads its tangent from entry 0,
            // not from the extra entry n. The tension u plays no part with stored tangents.
            int j = i + 1;
            if (j >= n)
                j -= n;
            return P[i] * H00(t) + P[j] * H01(t) + m_tangents[i] * (m_outMag[i] * H10(t)) +
                   m_tangents[j] * (m_inMag[j] * H11(t));
        }
        if (i == 0 && n == 2)
            return P[0] * (1 - t) + P[1] * t;
        return origin;
    }

    switch (m_mode) {
    case 0:
        if (i < 0 || i > n - 2)
            return origin;
        return P[i] * (1 - t) + P[i + 1] * t;

    case 1: {
        if (i < 0 || i > n - 2)
            return origin;
        // Coincident neighbours collapse to a point, and the stored tangents of this segment stay
        // as they were.
        if (Dist(P[i], P[i + 1]) < 1e-6)
            return P[i];
        if (n < 3) {
            const Pnt3 chord = P[i + 1] - P[i];
            StoreTangent(i, chord);
            StoreTangent(i + 1, chord);
            return P[i] * (1 - t) + P[i + 1] * t;
        }
        // An inner tangent is half the vector between the two neighbours, scaled by 1 - u. An end
        // point lacks one neighbour, so its tangent aims at the next point shifted by half that
        // point's offset from the midpoint of its own neighbours. On one axis with points 0, 1, 3
        // and u = 0, the tangents are 0.75, 1.5 and 2.25; evenly spaced points 0, 1, 2 give 1
        // throughout.
        Pnt3 S, E;
        if (i > 0)
            S = (P[i + 1] - P[i - 1]) * ((1 - u) / 2);
        else
            S = (P[1] + (P[1] - (P[0] + P[2]) * 0.5) * 0.5 - P[0]) * (1 - u);
        if (i + 2 < n)
            E = (P[i + 2] - P[i]) * ((1 - u) / 2);
        else
            E = (P[i + 1] - (P[i] + (P[i] - (P[i - 1] + P[i + 1]) * 0.5) * 0.5)) * (1 - u);
        StoreTangent(i, S);
        StoreTangent(i + 1, E);
        return P[i] * H00(t) + P[i + 1] * H01(t) + S * H10(t) + E * H11(t);
    }

    case 2:
        if (i < 1 || i > n - 2)
            return origin;
        // The weights sum to 1. At t = 0 the result is the midpoint of P[i - 1] and P[i], at t = 1
        // that of P[i] and P[i + 1], so consecutive segments join at midpoints and the curve
        // generally misses the control points.
        return P[i - 1] * (0.5 * (1 - t) * (1 - t)) + P[i] * (t * (1 - t) + 0.5) +
               P[i + 1] * (0.5 * t * t);

    case 3: {
        if (n == 0)
            return origin;
        const int N = n - 1;
        if (N > kMaxBinomialDegree) {
            // Binomials of this degree overflow even a double: repeated linear
            // interpolation (de Casteljau) gives the same point without them.
            cvector<Pnt3> b(P);
            // Works in place on the copy: k rises, so b[k + 1] still holds the previous round's
            // value when b[k] is replaced.
            for (int r = 1; r <= N; ++r)
                for (int k = 0; k + r <= N; ++k)
                    b[k] = b[k] * (1 - t) + b[k + 1] * t;
            return b[0];
        }
        // Binomials in double: integer factorials overflow beyond a dozen points.
        Pnt3 r;
        double c = 1.0; // C(N, k)
        for (int k = 0; k <= N; ++k) {
            // Each coefficient follows from the one before: for N = 3 they are 1, 3, 3, 1.
            // Multiplying before dividing keeps small cases exact.
            if (k > 0)
                c = c * double(N - k + 1) / double(k);
            r += P[k] * (c * std::pow(t, k) * std::pow(1 - t, N - k));
        }
        return r;
    }

    case 4: {
        if (i < 0 || i >= n)
            return origin;
        // Neighbours wrap round the ends: with n = 4 and i = 3, prev is 2, b is 0 and c is 1.
        const int prev = i - 1 < 0 ? n - 1 : i - 1;
        const int a = i;
        int b = i + 1;
        if (b >= n)
            b -= n;
        if (Dist(P[a], P[b]) < 1e-6)
            return P[i];
        int c = i + 2;
        if (c >= n)
            c -= n;
        const Pnt3 S = (P[b] - P[prev]) * ((1 - u) / 2);
        const Pnt3 E = (P[c] - P[a]) * ((1 - u) / 2);
        StoreTangent(i, S);
        StoreTangent(i + 1, E); // i < n, and the arrays hold n + 1 entries
        return P[a] * H00(t) + P[b] * H01(t) + S * H10(t) + E * H11(t);
    }

    case 5: {
        if (i < 0 || i >= n)
            return origin;
        const int prev = i - 1 < 0 ? n - 1 : i - 1;
        const int next = i + 1 >= n ? 0 : i + 1;
        return P[prev] * (0.5 * (1 - t) * (1 - t)) + P[i] * (t * (1 - t) + 0.5) +
               P[next] * (0.5 * t * t);
    }

    default:
        return origin;
    }
}

double CSpline::GetLength(int k) const
{
    const int n = size();
    if (k <= 0 || n == 0)
        return 0.0;
    double sum = 0.0;
    // The modulo makes edge n the closing one; a k above n goes round the polygon again.
    for (int e = 1; e <= k; ++e)
        sum += Dist(m_points[(e - 1) % n], m_points[e % n]);
    return sum;
}

Pnt3 CSpline::GetPointByLength(double s) const
{
    const int n = size();
    if (n == 0)
        return Pnt3();
    const cvector<Pnt3>& P = m_points;
    // Walks `edges` edges from P[0]; index(j) gives the j-th point reached.
    auto walk = [&](double len, int edges, auto index) {
        Pnt3 reached = P[0];
        double sum = 0.0;
        for (int j = 1; j <= edges; ++j) {
            const Pnt3& a = P[index(j - 1)];
            const Pnt3& b = P[index(j)];
            const double e = Dist(a, b);
            // On a square with unit edges, s = 2.5 passes two edges with sum = 2 and ends halfway
            // along the third.
            if (sum + e >= len) {
                // A zero-length edge on which the length ends gives its start.
                const double f = e > 0 ? (len - sum) / e : 0.0;
                return a + (b - a) * f;
            }
            sum += e;
            reached = b;
        }
        return reached;
    };
    // Forward, the walk may pass the closing edge into a second round; a length beyond 2n - 1
    // edges ends at the last point. Backward, the index runs 0, n - 1, n - 2 and so on, starting
    // with the closing edge and stopping at P[1] at the latest.
    if (s >= 0)
        return walk(s, 2 * n - 1, [n](int j) { return j % n; });
    if (n < 2)
        return P[0];
    return walk(-s, n - 1, [n](int j) { return (n - j) % n; });
}

bool CSpline::GetPointByLength(double s, Pnt3& out)
{
    // Written as a negation so that a NaN length is refused as well. out is untouched whenever the
    // result is false.
    if (!(s >= 0) || m_points.empty())
        return false;
    if (s == 0) {
        out = m_points[0];
        return true;
    }
    const int segs = GetSampleSegmentCount();
    if (segs <= 0)
        return false;
    Pnt3 prev = m_points[0];
    double sum = 0.0;
    for (int i = 0; i < segs; ++i) {
        for (double t = 0.0; t < kSampleBound; t += kSampleStep) {
            const Pnt3 cur = GetPoint(i, t, 0.0);
            const double d = Dist(prev, cur);
            sum += d;
            if (sum > s) {
                // sum rose above s on this step, so d > 0.
                const double f = (sum - s) / d;
                out = cur * (1 - f) + prev * f;
                return true;
            }
            prev = cur;
        }
    }
    return false;
}

double CSpline::GetSplLenBetweenTwoPts(int a, int b)
{
    const int segs = GetSampleSegmentCount();
    // Clamping keeps each segment index in range; in mode 4 the value n is allowed and takes in
    // the closing segment. The order of a and b does not matter.
    a = std::clamp(a, 0, segs);
    b = std::clamp(b, 0, segs);
    const int lo = std::min(a, b), hi = std::max(a, b);
    // Only the last retained sample matters for the sum, so no sample buffer is
    // kept and any span can be measured.
    bool have = false;
    Pnt3 last;
    double sum = 0.0;
    for (int seg = lo; seg < hi; ++seg) {
        for (double t = 0.0; t < kSampleBound; t += kSampleStep) {
            const Pnt3 cur = GetPoint(seg, t, 0.0);
            if (!have) {
                last = cur;
                have = true;
                continue;
            }
            const double d = Dist(last, cur);
            // A shorter step is not lost: last stays put, so the distance builds up over later
            // samples until it exceeds the threshold.
            if (d > 0.001) {
                sum += d;
                last = cur;
            }
        }
    }
    return sum;
}

void CSpline::InsertCtrlPoint(int i, Pnt3 p)
{
    const int n0 = size();
    // In the closed modes a placeholder after the last point lets an insertion
    // after the last point land on the closing edge.
    const bool placeholder = IsClosedForInsertion() && n0 > 0;
    if (placeholder)
        m_points.push_back(Pnt3(m_points[n0 - 1]));
    const int n = size();
    // With four points in a closed mode the placeholder makes n 5, so i = 3 passes; in an open
    // mode n is 4 and i = 3 is refused. The placeholder must come off on both ways out.
    if (i < 0 || i > n - 2) {
        if (placeholder)
            m_points.pop_back();
        return;
    }
    const Pnt3 a = m_points[i];
    // The real neighbour on the closing edge is the first point, not the placeholder.
    const Pnt3 b = (placeholder && i == n0 - 1) ? m_points[0] : m_points[i + 1];
    const unsigned tangentsBefore = m_tangents.size();

    m_points.insert(m_points.begin() + i + 1, p);

    // With generate mode 0 the entries are left alone, as GetPoint resizes and recomputes them.
    if (tangentsBefore >= 2 && m_generateMode != 0) {
        // One entry per control point: the new point's entry follows entry i.
        const Pnt3 chord = b - a;
        // A chord of (4, 0, 0) gives the tangent (1, 0, 0) and the magnitude 2 on both sides.
        const double half = chord.Magnitude() / 2;
        // The arrays may be shorter than the point list; entries up to i must exist before one can
        // be inserted after it.
        if (m_tangents.size() < unsigned(i + 1))
            SizeTangents(unsigned(i + 1));
        const unsigned len = m_tangents.size();
        m_inMag.resize(len, 0.0);
        m_outMag.resize(len, 0.0);
        m_tangents.insert(m_tangents.begin() + i + 1, chord.Normalize());
        m_inMag.insert(m_inMag.begin() + i + 1, half);
        m_outMag.insert(m_outMag.begin() + i + 1, half);
    }

    if (placeholder)
        m_points.pop_back();
}

void CSpline::DelCtrlPoint(int i)
{
    const int n = size();
    // Tested before the index, so a spline with one point is cleared whatever i is.
    if (n < 2) {
        ClearCtrlPoint();
        return;
    }
    if (i < 0 || i >= n)
        return;
    m_points.erase(m_points.begin() + i);
    // Each array is checked on its own, since their lengths can differ.
    if (m_tangents.size() > 1 && m_generateMode != 0) {
        if (unsigned(i) < m_tangents.size())
            m_tangents.erase(m_tangents.begin() + i);
        if (unsigned(i) < m_inMag.size())
            m_inMag.erase(m_inMag.begin() + i);
        if (unsigned(i) < m_outMag.size())
            m_outMag.erase(m_outMag.begin() + i);
    }
}

} // namespace gomb
