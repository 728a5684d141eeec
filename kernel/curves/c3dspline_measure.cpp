// Measuring a fitted surface spline along its surface lines, resampling a closed one
// into an even loop, and carrying it along when the mesh under it is deformed.
#include "kernel/curves/c3dspline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::Bary;

// Lets a length that rounding has pushed slightly past the end of a line still be found on that
// line.
constexpr double kLengthSlack = 1e-5;

} // namespace

double C3DSpline::GetLength()
{
    length = 0.0;
    for (unsigned i = 0; i < lines.size(); ++i)
        length += lines[i].GetLength();
    return length;
}

double C3DSpline::GetLength(int i) const
{
    const int last = int(lines.size()) - 1;
    if (i > last)
        i = last;
    if (i < 0)
        return 0.0;
    double sum = 0.0;
    for (int k = 0; k <= i; ++k)
        sum += lines[k].GetLength();
    return sum;
}

// Finds the first line whose running range holds s and hands it the rest of the length. With lines
// of length 2, 3 and 4, s = 6 falls in the third, which is asked for 6 - 5 = 1.
bool C3DSpline::GetPointByLength(double s, Pnt3& out) const
{
    // Written as a negation so that NaN is refused along with negative lengths.
    if (!(s >= 0.0) || lines.size() == 0)
        return false;
    if (s <= GetLength(0) + kLengthSlack)
        return lines[0].GetPointByLength(s, out);
    for (int i = 1; i < int(lines.size()); ++i) {
        const double before = GetLength(i - 1);
        if (before <= s && s <= GetLength(i) + kLengthSlack)
            return lines[i].GetPointByLength(s - before, out);
    }
    return false;
}

bool C3DSpline::GetPointAndFidByLength(double s, Pnt3& out, int& face) const
{
    face = -1;
    if (!(s >= 0.0) || lines.size() == 0)
        return false;
    if (s <= GetLength(0) + kLengthSlack)
        return lines[0].GetPointAndFidByLength(s, out, face);
    for (int i = 1; i < int(lines.size()); ++i) {
        const double before = GetLength(i - 1);
        if (before <= s && s <= GetLength(i) + kLengthSlack)
            return lines[i].GetPointAndFidByLength(s - before, out, face);
    }
    return false;
}

void C3DSpline::GetUniformPolyLine(cvector<Pnt3>& out, float step)
{
    out.clear();
    if (spline.GetMode() != 4 || spline.size() == 0 || !(step > 0.0f))
        return;
    cvector<Pnt3> poly;
    poly.push_back(spline.p(0));
    for (unsigned i = 0; i < lines.size(); ++i) {
        for (unsigned k = 0; k < lines[i].ipt.size(); ++k)
            poly.push_back(lines[i].ipt[k]);
        poly.push_back(lines[i].cpt[1]);
    }
    cvector<Pnt3> simple, Q;
    SimplifyPolyLine(poly, simple, step * 0.02);
    // The walk below emits at most one point per segment of Q, so it relies on those segments
    // being no longer than step; hence the finer spacing asked for here.
    UniformPolyLine(simple, Q, step * 0.5);
    if (Q.size() == 0)
        return;
    out.push_back(Q[0]);
    // Points exactly `step` apart along the resampled loop: each lands on the
    // segment where the running length passes the next multiple of step.
    double a = 0.0;
    for (unsigned i = 0; i + 1 < Q.size(); ++i) {
        const double seg = (Q[i] - Q[i + 1]).Magnitude();
        a += seg;
        if (step <= a) {
            // What stays in a is the overshoot past the multiple of step, measured back from Q[i +
            // 1]. With step 1, a = 0.7 and a segment of 0.5, a becomes 1.2 and then 0.2, so the
            // point lies 0.4 of the way back to Q[i].
            a -= step;
            out.push_back(Q[i + 1] + (Q[i] - Q[i + 1]) * (seg > 0.0 ? a / seg : 0.0));
        }
    }
    // A remainder under a fifth of step moves the last point onto the end of Q instead of leaving
    // a very short final piece. With step 10, a remainder of 1.5 moves it, while 4 adds a point.
    if (a < step * 0.2)
        out[out.size() - 1] = Q[Q.size() - 1];
    else
        out.push_back(Q[Q.size() - 1]);
}

void C3DSpline::CalBaryCenterCoor(TMeshBase& mesh)
{
    ctrlCoords.clear();
    for (int i = 0; i < spline.size(); ++i)
        ctrlCoords.push_back(Bary(mesh, spline.p(i), GetCtrlFaceIdx(i)));
    for (unsigned k = 0; k < lines.size(); ++k)
        lines[k].CalulateBaryCenterCoorOfPoints(mesh);
}

// Stores ipt.size() + 2 entries per line, in the order start point, crossings, end point.
void C3DSpline::AddBaryCenterInfo(TMeshBase& mesh)
{
    ctrlCoords.clear();
    for (int i = 0; i < spline.size(); ++i)
        ctrlCoords.push_back(Bary(mesh, spline.p(i), GetCtrlFaceIdx(i)));
    for (unsigned k = 0; k < lines.size(); ++k) {
        C3DLine& l = lines[k];
        l.barycentercoor.clear();
        l.barycentercoor.push_back(Bary(mesh, l.cpt[0], l.cf[0]));
        const int n = int(l.ipt.size());
        for (int i = 0; i < n; ++i) {
            // Each crossing is expressed in the face entered after it, and the last one in the end
            // face, because ifs has no entry for it.
            const int f = i < n - 1 ? (i < int(l.ifs.size()) ? l.ifs[i] : -1) : l.cf[1];
            if (f == -1)
                l.barycentercoor.push_back(l.barycentercoor[l.barycentercoor.size() - 1]);
            else
                l.barycentercoor.push_back(Bary(mesh, l.ipt[i], f));
        }
        l.barycentercoor.push_back(Bary(mesh, l.cpt[1], l.cf[1]));
    }
}

// Puts the points back from weights stored before the mesh was deformed, so the weights must be
// taken first and the faces must keep their indices. A control point without a valid face stays
// where it is.
void C3DSpline::ReCalulatePointsByBaryCenterCoor(TMeshBase& mesh)
{
    for (unsigned k = 0; k < lines.size(); ++k)
        lines[k].ReCalulatePointsByBaryCenterCoor(mesh);
    for (int i = 0; i < spline.size() && i < int(ctrlCoords.size()); ++i) {
        const int f = GetCtrlFaceIdx(i);
        if (ValidFace(mesh, f))
            spline.SetCtrlPoint(i, mesh.GetVertFromBarycentCoorIn3D(f, ctrlCoords[i]));
    }
}

// Works from refCoords instead of ctrlCoords and moves the control points alone; lines keeps its
// old positions until it is rebuilt or recalculated.
void C3DSpline::ReCalCtrlPointsByBaryCenterCoor(TMeshBase& mesh)
{
    for (int i = 0; i < spline.size() && i < int(refCoords.size()); ++i) {
        const int f = GetCtrlFaceIdx(i);
        if (ValidFace(mesh, f))
            spline.SetCtrlPoint(i, mesh.GetVertFromBarycentCoorIn3D(f, refCoords[i]));
    }
}

} // namespace gomb
