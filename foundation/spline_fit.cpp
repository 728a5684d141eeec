// Polyline to spline conversion, spline sampling into a polyline, and the cubic
// B-spline reading of a polyline with knots.
#include "foundation/spline_fit.h"

#include <cmath>
#include <vector>

#include "foundation/polyline.h"
#include "foundation/spline.h"

namespace gomb {

namespace {

inline double Dist(const Pnt3& a, const Pnt3& b) { return (b - a).Magnitude(); }

// Sampling loops never make more points than this per segment (or per curve for
// the B-spline), whatever step they are given.
const double kMaxSamples = 100000.0;

// The step, limited so that one unit of parameter gives at most kMaxSamples
// samples; 0 when the step cannot advance a loop (zero, negative, not a number).
double UsableStep(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0.0;
    return step < 1.0 / kMaxSamples ? 1.0 / kMaxSamples : step;
}

} // namespace

double BSplineBasis(const cvector<double>& t, double u, int i, int k)
{
    if (k < 1 || i < 0 || i + k >= int(t.size()))
        return 0.0;
    if (k == 1)
        return (t[i] <= u && u <= t[i + 1]) ? 1.0 : 0.0;
    // Inside the recursion a knot belongs to the span that starts there only: with
    // both ends closed, two neighbouring spans would both count an inner knot and
    // the bases would sum to 2 there. The last non-empty span keeps its end, so
    // that the last knot is still covered.
    int lastSpan = -1;
    for (int j = int(t.size()) - 2; j >= 0; --j) {
        if (t[j] < t[j + 1]) {
            lastSpan = j;
            break;
        }
    }
    // Bottom-up over the orders: N[j] holds N(i + j, order) for the current order.
    std::vector<double> N(size_t(k), 0.0);
    for (int j = 0; j < k; ++j) {
        const int a = i + j;
        const bool in = t[a] <= u && (u < t[a + 1] || (a == lastSpan && u == t[a + 1]));
        N[j] = in ? 1.0 : 0.0;
    }
    for (int order = 2; order <= k; ++order) {
        for (int j = 0; j + order <= k; ++j) {
            const int a = i + j;
            double left = 0.0, right = 0.0;
            if (!(u == t[a] || t[a + order - 1] == t[a]))
                left = (u - t[a]) / (t[a + order - 1] - t[a]) * N[j];
            if (!(t[a + order] == u || t[a + order] == t[a + 1]))
                right = (t[a + order] - u) / (t[a + order] - t[a + 1]) * N[j + 1];
            N[j] = left + right;
        }
    }
    return N[0];
}

Pnt3 BSplinePoint(const cvector<Pnt3>& pts, const cvector<double>& knots, double u, int order)
{
    Pnt3 r;
    for (int i = 0; i < int(pts.size()); ++i) {
        const double w = BSplineBasis(knots, u, i, order);
        if (w != 0)
            r += pts[i] * w;
    }
    return r;
}

double TLine::GetNFunc(double u, int i, int k) const
{
    return BSplineBasis(m_knots, u, i, k);
}

TLine TLine::GetNurbs() const
{
    TLine r;
    if (m_knots.empty() || m_mode != 1)
        return r;
    const int n = GetVertCount();
    // A cubic reading needs n + 4 knots, and the sampling a positive step.
    if (n == 0 || int(m_knots.size()) < n + 4)
        return r;
    const double K = m_knots[int(m_knots.size()) - 1];
    const double L = GetLength();
    if (!(K > 0) || !std::isfinite(K) || !(L > 0) || !std::isfinite(L))
        return r;
    double step = K / (2 * L);
    if (!(step > 0))
        return r;
    if (K / step > kMaxSamples)
        step = K / kMaxSamples;
    double u = 0.0;
    do {
        if (u + step > K)
            u = K;
        r.Add(BSplinePoint(m_points, m_knots, u, 4));
        u += step;
    } while (u <= K);
    return r;
}

void TLine::SetSpline(CSpline& s, double step)
{
    step = UsableStep(step);
    if (step == 0)
        return;
    Clear();
    const int cnt = s.size();
    for (int i = 0; i + 1 < cnt; ++i)
        for (double t = 0.0; t < 1.0; t += step)
            Add(s.GetPoint(i, t, 0.0));
    if (cnt > 0)
        Add(s.p(cnt - 1));
}

void TLine::SetSpline(CSpline& s, int segment, double step)
{
    step = UsableStep(step);
    if (step == 0)
        return;
    Clear();
    const int cnt = s.size();
    if (cnt < 3) {
        for (int j = 0; j < cnt; ++j)
            Add(s.p(j));
        return;
    }
    const bool closed = s.GetMode() == 4 || s.GetMode() == 5;
    if (segment < 0 || segment > (closed ? cnt - 1 : cnt - 2))
        return;
    double t = 0.0;
    do {
        Add(s.GetPoint(segment, t, 0.0));
        t += step;
    } while (t < 1.0);
    Add(s.p(segment + 1 < cnt ? segment + 1 : 0));
}

void TLine::ChangeToSpline(CSpline& out) const
{
    cvector<bool> used;
    ChangeToSpline(out, used);
}

void TLine::ChangeToSpline(CSpline& out, cvector<bool>& used) const
{
    const int n = GetVertCount();
    used.clear();
    if (n == 0) {
        CSpline empty;
        empty.ChangeMode(1);
        out = empty;
        return;
    }
    used.resize(unsigned(n), false);
    used[0] = true;
    used[n - 1] = true;

    const cvector<Pnt3>& P = m_points;
    auto build = [&](CSpline& S, cvector<int>& vertex) {
        S.ChangeMode(1);
        for (int v = 0; v < n; ++v) {
            if (used[v]) {
                S.AddCtrlPoint(P[v]);
                vertex.push_back(v);
            }
        }
    };
    auto usedBefore = [&](int c) {
        for (int j = c - 1; j >= 0; --j)
            if (used[j])
                return j;
        return -1;
    };
    auto usedAfter = [&](int c) {
        for (int j = c + 1; j < n; ++j)
            if (used[j])
                return j;
        return -1;
    };
    auto pathLength = [&](int from, int to) {
        double sum = 0.0;
        for (int j = from; j < to; ++j)
            sum += Dist(P[j], P[j + 1]);
        return sum;
    };
    const double sampleStep = double(0.2f);

    // The working spline of the last round goes out as it stands, with the
    // tangents its sampling left behind.
    CSpline S;
    bool current = false; // S holds exactly the used vertices
    for (int round = 0; round < n; ++round) {
        S = CSpline();
        cvector<int> vertex;
        build(S, vertex);
        current = true;
        if (S.size() < 2)
            break;

        double best = -1e38;
        int b = -1;
        for (int k = 0; k + 1 < S.size(); ++k) {
            TLine samples;
            samples.SetSpline(S, k, sampleStep);
            for (int v = vertex[k] + 1; v < vertex[k + 1]; ++v) {
                if (used[v])
                    continue;
                const double d = samples.GetSquareDistance(P[v].x, P[v].y);
                if (d > best) {
                    best = d;
                    b = v;
                }
            }
        }
        if (b < 0 || !(best > 0.1))
            break;
        used[b] = true;
        current = false;

        // Keep neighbouring spans from becoming very uneven around the new point.
        const int around[3] = {usedBefore(b), b, usedAfter(b)};
        for (int c : around) {
            if (c < 0)
                continue;
            const int v = usedBefore(c), w = usedAfter(c);
            if (v < 0 || w < 0)
                continue;
            const double B = pathLength(v, c), C = pathLength(c, w);
            if (!(B > 0 && C > 0 && (B >= 3 || C >= 3)))
                continue;
            double sum = 0.0;
            if (B > 3 * C) {
                for (int j = c; j > v; --j) {
                    sum += Dist(P[j - 1], P[j]);
                    if (sum > B / 4.5) {
                        used[j - 1] = true;
                        break;
                    }
                }
            } else if (C > 3 * B) {
                for (int j = c; j < w; ++j) {
                    sum += Dist(P[j], P[j + 1]);
                    if (sum > C / 4.5) {
                        used[j] = true;
                        break;
                    }
                }
            }
        }
    }

    if (!current) {
        S = CSpline();
        cvector<int> vertex;
        build(S, vertex);
    }
    out = S;
}

} // namespace gomb
