// Guide curves beside a stroke and the vertex moves they drive.
#include "app/tools/deform/contour_deform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/spline_sampling.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// Index of the piece [s[k], s[k+1]) holding sigma, the last piece closed at its
// end; -1 when none does (or the positions do not rise).
int PieceOf(const cvector<double>& s, double sigma)
{
    const int n = int(s.size());
    for (int k = 0; k + 1 < n; ++k) {
        const bool last = k + 2 == n;
        // The strict upper bound gives a shared border to the later piece: with s = 0, 0.25, 0.5 a
        // sigma of 0.25 falls in piece 1, and 0.5 does too because the last piece is closed.
        // Pieces of zero width are passed over, so callers can divide by s[k + 1] - s[k].
        if (s[k] <= sigma && (sigma < s[k + 1] || (last && sigma <= s[k + 1])) && s[k + 1] > s[k])
            return k;
    }
    return -1;
}

} // namespace

// ApplyDeform pairs spans with control points by index, so a change to m_curve needs this call
// before the guide drives the part again.
void ContourSplineRecord::Rebuild()
{
    ConvertSplineToPolyLines(m_curve, m_spans);
}

namespace contourdeform {

void BuildGuides(ContourDeformRecord& rec, const cvector<Pnt2>& q, const Pnt2& A, const Pnt2& B,
    const WindowToModelFn& toModel)
{
    rec.m_strokeStart = toModel(A.x, A.y);
    rec.m_strokeEnd = toModel(B.x, B.y);
    // d points from the stroke's end back to its start, hence the minus signs below. With A =
    // (100, 0), B = (0, 0) and a vertex at (75, 20), s is 25 / 100 = 0.25: 0 at A, 1 at B. A
    // stroke of no length gives s = 0 instead of a division by zero.
    const double lx = A.x - B.x, ly = A.y - B.y;
    const double len = std::sqrt(lx * lx + ly * ly);
    const Pnt2 d(len > 0 ? lx / len : 0, len > 0 ? ly / len : 0);
    const unsigned n = q.size();
    rec.m_vertSide = cvector<char>(n, 0);
    rec.m_vertParam = cvector<Pnt2>(n, Pnt2(0, 1.0));
    // Both start at 0, so a side without vertices still gets its guide ten pixels off the stroke.
    // Distances from -30 to 45 put the guides at 55 and -40.
    double largest = 0, smallest = 0;
    for (unsigned i = 0; i < n; ++i) {
        Pnt2 foot;
        const double delta = GetDistanceFromPtToLine2D(q[i], A, B, foot, true);
        // A distance of exactly 0 counts to guide 1's side.
        rec.m_vertSide[int(i)] = delta > 0 ? 1 : 0;
        const double s = len > 0 ? (-d.x * (q[i].x - A.x) - d.y * (q[i].y - A.y)) / len : 0;
        rec.m_vertParam[int(i)] = Pnt2(s, 1.0);
        largest = std::max(largest, delta);
        smallest = std::min(smallest, delta);
    }
    const Pnt2 e(d.y, -d.x);
    const double offset[2] = {largest + 10, smallest - 10};
    for (int g = 0; g < 2; ++g) {
        const Pnt3 S = toModel(A.x + offset[g] * e.x, A.y + offset[g] * e.y);
        const Pnt3 E = toModel(B.x + offset[g] * e.x, B.y + offset[g] * e.y);
        ContourSplineRecord& guide = rec.m_guides[g];
        guide.m_curve.ClearCtrlPoint();
        guide.m_curve.ChangeMode(1);
        for (int k = 0; k <= 4; ++k)
            guide.m_curve.AddCtrlPoint(S + (E - S) * (k / 4.0));
        guide.Rebuild();
        // The built line is kept apart from the curve: GuideCoords measures against it, so later
        // edits of the guide do not change the unit of t.
        rec.m_guideLines[g][0] = S;
        rec.m_guideLines[g][1] = E;
        guide.m_nSelPoint = -1;
    }
    rec.m_nSelGuide = -1;
    rec.m_bChanged = false;
    // Positions from an edit under earlier guides must not serve here; with these empty,
    // ApplyDeform takes a new start itself.
    rec.m_editPos.clear();
    rec.m_editParam.clear();
}

Pnt2 GuideCoords(const ContourDeformRecord& rec, int g, const Pnt3& p)
{
    return GetPtstOfTriangle(p, rec.m_guideLines[g][0], rec.m_strokeStart, rec.m_strokeEnd);
}

Pnt3 AcrossDir(const ContourDeformRecord& rec, const Pnt3& view)
{
    return view.Cross(rec.m_strokeStart - rec.m_strokeEnd).Normalize();
}

bool MoveGuide(ContourDeformRecord& rec, Pnt3 delta, bool whole, const Pnt3& view)
{
    const int g = rec.m_nSelGuide;
    if (g < 0 || g > 1)
        return false;
    if (delta.Magnitude() < 0.001)
        return false;
    const Pnt3 u = AcrossDir(rec, view);
    // The edit is tried on a copy, so each refusal below leaves the record as it was.
    gomb::CSpline C = rec.m_guides[g].m_curve;
    const int n = C.size();
    cvector<int> moved;
    if (!whole) {
        const int i = rec.m_guides[g].m_nSelPoint;
        if (i < 0 || i >= n)
            return false;
        // Keeping only the part of delta along u holds the ends at their s, so the guide goes on
        // covering the stroke from 0 to 1.
        if (i == 0 || i == n - 1)
            delta = u * Dot(delta, u);
        C.SetCtrlPoint(i, C.p(i) + delta);
        moved.push_back(i);
    } else {
        delta = u * Dot(delta, u);
        for (int i = 0; i < n; ++i) {
            C.SetCtrlPoint(i, C.p(i) + delta);
            moved.push_back(i);
        }
    }
    for (int k = 0; k < int(moved.size()); ++k) {
        const double side = Dot(C.p(moved[k]) - rec.m_strokeStart, u);
        // Guide 0 may touch the stroke line (side 0), guide 1 may not.
        if (g == 0 ? side < 0 : !(side < 0))
            return false;
    }
    cvector<cvector<Pnt3>> spans;
    ConvertSplineToPolyLines(C, spans);
    // PieceOf needs positions that rise along a span. Equal neighbours pass here and are skipped
    // there as a piece of zero width.
    for (int j = 0; j < int(spans.size()); ++j)
        for (int k = 0; k + 1 < int(spans[j].size()); ++k)
            if (GuideCoords(rec, g, spans[j][k]).x > GuideCoords(rec, g, spans[j][k + 1]).x)
                return false;
    // The spans were sampled from this very curve, so no Rebuild is needed.
    rec.m_guides[g].m_curve = C;
    rec.m_guides[g].m_spans = spans;
    return true;
}

void InsertGuidePoint(ContourDeformRecord& rec, int g, int span, const Pnt3& p)
{
    ContourSplineRecord& guide = rec.m_guides[g];
    guide.m_curve.InsertCtrlPoint(span, p);
    guide.Rebuild();
    rec.m_nSelGuide = g;
    guide.m_nSelPoint = span + 1;
}

bool DeleteGuidePoint(ContourDeformRecord& rec, int g, int i)
{
    ContourSplineRecord& guide = rec.m_guides[g];
    if (i <= 0 || i >= guide.m_curve.size() - 1)
        return false;
    guide.m_curve.DelCtrlPoint(i);
    guide.Rebuild();
    // The indices after i have shifted, so an old selection could name another point.
    guide.m_nSelPoint = -1;
    return true;
}

void BeginEdit(ContourDeformRecord& rec, const gomb::TMeshBase& mesh)
{
    const int nv = mesh.GetVNum();
    // Must run before the edit moves a vertex: positions and guide values are a pair, and
    // ApplyDeform scales by the ratio between the new value and the one stored here.
    rec.m_editPos = cvector<Pnt3>(unsigned(nv), Pnt3());
    for (int i = 0; i < nv; ++i)
        rec.m_editPos[i] = mesh.GetV(i).Pos();
    rec.m_editParam = rec.m_vertParam;
}

bool ApplyDeform(ContourDeformRecord& rec, gomb::TMeshBase& mesh, const Pnt3& view)
{
    const int g = rec.m_nSelGuide;
    // True here means that nothing was refused, so callers do not put the guides back.
    if (g < 0 || g > 1)
        return true;
    const int nv = mesh.GetVNum();
    if (int(rec.m_vertSide.size()) != nv || int(rec.m_vertParam.size()) != nv)
        return true;
    if (int(rec.m_editPos.size()) != nv || int(rec.m_editParam.size()) != nv)
        BeginEdit(rec, mesh);
    ContourSplineRecord& guide = rec.m_guides[g];
    cvector<double> ctrlS;
    for (int i = 0; i < guide.m_curve.size(); ++i)
        ctrlS.push_back(GuideCoords(rec, g, guide.m_curve.p(i)).x);
    cvector<cvector<double>> spanS, spanT;
    for (int j = 0; j < int(guide.m_spans.size()); ++j) {
        cvector<double> s, t;
        for (int k = 0; k < int(guide.m_spans[j].size()); ++k) {
            const Pnt2 st = GuideCoords(rec, g, guide.m_spans[j][k]);
            s.push_back(st.x);
            t.push_back(st.y);
        }
        spanS.push_back(s);
        spanT.push_back(t);
    }
    const Pnt3 u = AcrossDir(rec, view);
    const char wanted = g == 0 ? 1 : 0;
    std::vector<char> moved(static_cast<size_t>(nv), 0);
    // Vertices beyond the stroke's ends (s below 0 or above 1) stay where they are.
    for (int i = 0; i < nv; ++i)
        moved[size_t(i)] = rec.m_vertSide[i] == wanted && rec.m_vertParam[i].x >= 0 && rec.m_vertParam[i].x <= 1;
    // The lambda writes guide values as well as positions, so a refused move has to put these back
    // too.
    const cvector<Pnt2> before = rec.m_vertParam;
    const bool taken = gomb::editing::MoveKeepingClear(mesh, moved, [&] {
        for (int i = 0; i < nv; ++i) {
            if (!moved[size_t(i)])
                continue;
            const double sigma = rec.m_vertParam[i].x;
            // Two steps: the control points choose the span, then its samples choose the segment.
            // A vertex for which either search fails stays put.
            const int j = PieceOf(ctrlS, sigma);
            if (j < 0 || j >= int(spanS.size()))
                continue;
            const int k = PieceOf(spanS[j], sigma);
            if (k < 0)
                continue;
            const cvector<double>& s = spanS[j];
            const cvector<double>& t = spanT[j];
            // Linear between two samples: s from 0.2 to 0.3 and t from 1.0 to 1.2 give 1.1 at
            // sigma 0.25.
            const double tau = t[k] + (sigma - s[k]) / (s[k + 1] - s[k]) * (t[k + 1] - t[k]);
            const double tau0 = rec.m_editParam[i].y;
            if (tau0 == 0)
                continue;
            const Pnt3& from = rec.m_editPos[i];
            const double h = Dot(u, from - rec.m_strokeStart);
            // Scales the distance h from the stroke by tau / tau0. With h = 60 at tau0 = 1.5, a
            // new tau of 1.2 moves the vertex by 60 * (0.8 - 1) = -12 to 48, which is 1.2 times
            // the built distance of 40.
            mesh.GetV(i).Pos() = from + u * (h * (tau / tau0 - 1));
            rec.m_vertParam[i].y = tau;
        }
    }, &rec.m_check);
    if (!taken)
        rec.m_vertParam = before;
    return taken;
}

} // namespace contourdeform
