// Appending a control point to a drawn surface curve or taking its last one away,
// refitting only the segments next to the change and rebuilding their drawing data
// (lifted draw polyline, surface line, visible length per segment).
#include "kernel/curves/c3dspline.h"
#include "kernel/curves/double_crossings.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::FirstBoundaryEdge;
using surface::UnitOrZero;
using surface::Facing;
using surface::Inner;

constexpr int kMaxBridgeCrossings = 20;

// An empty list is left as it is, so the callers can drop an entry without checking the size of
// each list first.
template <typename T>
void PopBack(cvector<T>& list)
{
    if (list.size() > 0)
        list.pop_back();
}

template <typename T>
void PopBack(cvector<T>& list, int count)
{
    for (int i = 0; i < count; ++i)
        PopBack(list);
}

} // namespace

// Walks count steps over count + 1 fit points, treating each step by whether its two faces are the
// same, share an edge or lie apart. Output is added during the walk, so a false return can leave
// part of it in line, draw and len; the callers here pass fresh locals and drop them on failure.
bool C3DSpline::GetSubDrawingFitSplinePts(TMeshBase& mesh, Pnt3 V, int start, int count, double& len, C3DLine& line,
    cvector<Pnt3>& draw)
{
    if (start < 0 || count < 0 || start + count >= int(fitPoints.size()) || fitFaces.size() != fitPoints.size())
        return false;
    const Pnt3 U = UnitOrZero(V) * 0.3;
    line.Setcpt(fitPoints[start], 0);
    line.Setcpt(fitPoints[start + count], 1);
    line.Setcf(fitFaces[start], 0);
    line.Setcf(fitFaces[start + count], 1);
    draw.push_back(fitPoints[start]);
    for (int j = 0; j < count; ++j) {
        Pnt3 p = fitPoints[start + j], q = fitPoints[start + j + 1];
        const int a = fitFaces[start + j], b = fitFaces[start + j + 1];
        if (a == b) {
            draw.push_back(q + U);
            len += (q - p).Magnitude();
            continue;
        }
        Pnt3 np = mesh.GetIntersectPlaneNorm(p, a, q, b);
        const int shared = mesh.GetSharedEdge(a, b);
        if (shared != -1) {
            const TEdge& e = mesh.GetE(shared);
            const Pnt3 X = GetLineFaceIntersectPnt(mesh.GetV(e.GetIndex(0)).Pos(), mesh.GetV(e.GetIndex(1)).Pos(), p, np);
            draw.push_back(X + U);
            draw.push_back(q + U);
            len += (p - X).Magnitude() + (q - X).Magnitude();
            // Each crossing is recorded as a point, its edge and the face entered after it, so the
            // three lists stay in step.
            line.Setipt(X);
            line.Setedges(shared);
            line.Setifs(b);
            continue;
        }
        if (mesh.GetF(a).IsBoundary() && mesh.GetF(b).IsBoundary()) {
            // Along an open border the plane follows the border edges.
            const int ea = FirstBoundaryEdge(mesh, a), eb = FirstBoundaryEdge(mesh, b);
            if (ea != -1 && eb != -1) {
                auto along = [&](int e) {
                    return mesh.GetV(mesh.GetE(e).GetIndex(0)).Pos() - mesh.GetV(mesh.GetE(e).GetIndex(1)).Pos();
                };
                const Pnt3 d1 = along(ea), d2 = along(eb);
                // The ratio tested below is the sine of the angle between the border edges. Under
                // 0.001 they count as parallel and their cross product gives no usable direction,
                // so the edge and the face normal define the plane. For d1 = (2,0,0) and d2 =
                // (0,3,0) the ratio is 6 / 6 = 1 and np becomes (0,0,1); for d2 = (4,0,0) it is 0
                // and the first branch runs.
                const double l = d1.Magnitude() * d2.Magnitude();
                if (l > 0.0 && d1.Cross(d2).Magnitude() / l < 0.001)
                    np = UnitOrZero(mesh.GetF(a).Norm().Cross(UnitOrZero(d1)));
                else
                    np = UnitOrZero(d1.Cross(d2));
            }
        }
        C3DLine cut;
        cut.Create2(&mesh, unsigned(a), p, unsigned(b), q, np, 0, 0);
        const int n = cut.GetiptCount();
        if (n < 2 || n > kMaxBridgeCrossings)
            return false;
        // With n = 2 the step has three pieces: p to crossing 0 in face a, crossing 0 to 1 in
        // ifs[0], and crossing 1 to q in face b. Only pieces that pass the edge and direction
        // tests count as visible.
        if (Inner(mesh, cut.edges[0]) && Facing(mesh, a, V)) {
            draw.push_back(cut.ipt[0] + U);
            len += (p - cut.ipt[0]).Magnitude();
        }
        for (int k = 0; k + 1 < n; ++k) {
            const int f = k < cut.GetifsCount() ? cut.ifs[k] : -1;
            if (Inner(mesh, cut.edges[k]) && (!ValidFace(mesh, f) || Facing(mesh, f, V))) {
                draw.push_back(cut.ipt[k + 1] + U);
                len += (cut.ipt[k] - cut.ipt[k + 1]).Magnitude();
            }
        }
        if (Inner(mesh, cut.edges[n - 1]) && Facing(mesh, b, V)) {
            draw.push_back(q + U);
            len += (q - cut.ipt[n - 1]).Magnitude();
        }
        // The surface line takes all crossings, visible or not, so it has no gaps where draw
        // leaves pieces out. The last one is added separately because the face after it is b.
        for (int k = 0; k + 1 < n; ++k) {
            line.Setipt(cut.ipt[k]);
            line.Setedges(cut.edges[k]);
            line.Setifs(cut.ifs[k]);
        }
        line.Setipt(cut.ipt[n - 1]);
        line.Setedges(cut.edges[n - 1]);
        line.Setifs(b);
    }
    RemoveDoubleCrossings(line);
    // The last recorded face is the one the line ends in, already held as its second end face, so
    // it is dropped: 3 crossings keep the 2 faces between them.
    if (line.GetiptCount() > 0 && line.GetifsCount() > 0)
        line.ifs.pop_back();
    return true;
}

// Entries of segments that the appended point leaves alone are reused; the others are computed
// from the present fit. For an open curve, 3 old entries lose their last, then segments 2 and 3 of
// the new four are added, making 4.
bool C3DSpline::GetDrawingFitSplinePts(TMeshBase& mesh, Pnt3 V, cvector<cvector<Pnt3>>& outDraw,
    cvector<cvector<Pnt3>>& inDraw, cvector<C3DLine>& outLines, cvector<C3DLine>& inLines,
    cvector<double>& outLengths, cvector<double>& inLengths)
{
    cvector<cvector<Pnt3>> draw = inDraw;
    cvector<C3DLine> segLines = inLines;
    cvector<double> lengths = inLengths;
    if (inLines.size() > 0) {
        PopBack(draw);
        PopBack(segLines);
        PopBack(lengths);
    }
    const int segs = int(segFitCounts.size());
    if (segs < 2)
        return false;
    // A count leaves out its segment's first point, which is the last of the segment before, so
    // the earlier counts add up to the start index. Counts 4, 5, 3 put segment 2 at 9, and it runs
    // to point 12.
    auto compute = [&](int s, cvector<Pnt3>& list, C3DLine& line, double& len) {
        int start = 0;
        for (int i = 0; i < s; ++i)
            start += segFitCounts[i];
        return GetSubDrawingFitSplinePts(mesh, V, start, segFitCounts[s], len, line, list);
    };
    // Fits segment s and adds its drawing data at the end.
    auto appendSegment = [&](int s) {
        cvector<Pnt3> list;
        C3DLine line;
        double len = 0.0;
        if (!compute(s, list, line, len))
            return false;
        draw.push_back(list);
        segLines.push_back(line);
        lengths.push_back(len);
        return true;
    };
    const bool closed = spline.GetMode() == 4;
    if (closed && spline.size() == 3) {
        draw.clear();
        segLines.clear();
        lengths.clear();
        for (int s = 0; s < 3 && s < segs; ++s)
            if (!appendSegment(s))
                return false;
    } else {
        // On a closed curve the first segment is redone as well, by swapping entry 0. With 4 old
        // entries, dropping the last leaves 3, the swap keeps 3, and the two added below make 5.
        if (closed) {
            if (draw.size() > 0)
                draw.erase(draw.begin());
            if (segLines.size() > 0)
                segLines.erase(segLines.begin());
            if (lengths.size() > 0)
                lengths.erase(lengths.begin());
            cvector<Pnt3> list;
            C3DLine line;
            double len = 0.0;
            if (!compute(0, list, line, len))
                return false;
            draw.insert(draw.begin(), list);
            segLines.insert(segLines.begin(), line);
            lengths.insert(lengths.begin(), len);
        }
        for (int s = segs - 2; s < segs; ++s)
            if (!appendSegment(s))
                return false;
    }
    outDraw = draw;
    outLines = segLines;
    outLengths = lengths;
    return true;
}

// Only the last of newPoints is added to a curve that already has three or more, so the earlier
// ones must match its own points. Every false return comes before the first change to this spline
// or the caller's lists.
bool C3DSpline::AddLastCptAndReCreate(TMeshBase& mesh, Pnt3 V, cvector<Pnt3> newPoints, cvector<int> newFaces,
    cvector<cvector<Pnt3>>& draw, cvector<C3DLine>& segLines, cvector<double>& lengths)
{
    const int c = int(newPoints.size());
    if (c < 3 || int(newFaces.size()) != c)
        return false;
    // The last two segments are fitted on a temporary spline first, so that a failed
    // refit leaves this one as it was.
    C3DSpline temp(newPoints, newFaces, 0, false);
    // The end is exclusive: with c = 5 this fits segments 2 and 3, so temp's fit points begin at
    // control point 2 and its counts at index 0.
    if (!temp.CreateFitSplineCLinesCfsAndCptsNew(mesh, c - 3, c - 1) || temp.segFitCounts.size() != 2)
        return false;
    const int m0 = temp.segFitCounts[0], m1 = temp.segFitCounts[1];
    if (int(temp.fitPoints.size()) < m0 + m1 + 1)
        return false;
    cvector<Pnt3> lists[2];
    C3DLine segLine[2];
    double segLen[2] = {0.0, 0.0};
    if (!temp.GetSubDrawingFitSplinePts(mesh, V, 0, m0, segLen[0], segLine[0], lists[0])
        || !temp.GetSubDrawingFitSplinePts(mesh, V, m0, m1, segLen[1], segLine[1], lists[1]))
        return false;

    if (spline.size() < 3) {
        Clear();
        // Clear keeps the segment counts, so they are emptied separately to match the empty fit
        // lists.
        segFitCounts.clear();
        spline.AddCtrlPoint(newPoints[0]);
        spline.AddCtrlPoint(newPoints[1]);
        ctrlFaces.push_back(newFaces[0]);
        ctrlFaces.push_back(newFaces[1]);
    } else {
        // Only m points go, not m + 1, because the segment's first point is also the end of the
        // one before. Counts 4, 5, 3 with 13 fit points leave 10.
        const int m = segFitCounts.size() > 0 ? segFitCounts[segFitCounts.size() - 1] : 0;
        PopBack(segFitCounts);
        PopBack(draw);
        PopBack(segLines);
        PopBack(lengths);
        PopBack(fitPoints, m);
        PopBack(fitFaces, m);
    }
    layerId = 0;
    spline.AddCtrlPoint(newPoints[c - 1]);
    ctrlFaces.push_back(newFaces[c - 1]);
    segFitCounts.push_back(m0);
    segFitCounts.push_back(m1);
    // With three points the fit lists are empty and temp's point 0 is needed. Otherwise it is the
    // last point still held, and adding it again would put the counts out of step.
    for (int j = c == 3 ? 0 : 1; j <= m0 + m1; ++j) {
        fitPoints.push_back(temp.fitPoints[j]);
        fitFaces.push_back(temp.fitFaces[j]);
    }
    for (int s = 0; s < 2; ++s) {
        draw.push_back(lists[s]);
        segLines.push_back(segLine[s]);
        lengths.push_back(segLen[s]);
    }
    return true;
}

bool C3DSpline::DelLastCptAndReCreate(TMeshBase& mesh, Pnt3 V, cvector<cvector<Pnt3>>& draw,
    cvector<C3DLine>& segLines, cvector<double>& lengths)
{
    const int c = spline.size();
    if (c < 3)
        return false;
    // Three points are not reduced to two: the control points and the caller's lists are emptied,
    // and the call succeeds.
    if (c == 3) {
        Clear();
        draw.clear();
        segLines.clear();
        lengths.clear();
        return true;
    }
    cvector<Pnt3> points;
    cvector<int> faces;
    for (int i = 0; i <= c - 2; ++i) {
        points.push_back(spline.p(i));
        faces.push_back(GetCtrlFaceIdx(i));
    }
    C3DSpline temp(points, faces, layerId, false);
    // With c = 5 the temporary spline has points 0 to 3, and just segment 2, its last, is fitted.
    if (!temp.CreateFitSplineCLinesCfsAndCptsNew(mesh, c - 3, c - 2) || temp.segFitCounts.size() != 1)
        return false;
    const int m0 = temp.segFitCounts[0];
    cvector<Pnt3> list;
    C3DLine line;
    double len = 0.0;
    if (int(temp.fitPoints.size()) < m0 + 1 || !temp.GetSubDrawingFitSplinePts(mesh, V, 0, m0, len, line, list))
        return false;
    if (segFitCounts.size() < 2)
        return false;

    // The segment to the removed point goes, and so does the one before it, which comes back
    // refitted. Counts 4, 5, 3, 6 give m = 6 + 3 = 9, so 19 fit points fall to 10.
    int m = 0;
    for (int r = 0; r < 2; ++r) {
        m += segFitCounts[segFitCounts.size() - 1];
        PopBack(segFitCounts);
        PopBack(draw);
        PopBack(segLines);
        PopBack(lengths);
    }
    spline.DelCtrlPoint(c - 1);
    PopBack(ctrlFaces);
    PopBack(fitPoints, m);
    PopBack(fitFaces, m);
    segFitCounts.push_back(m0);
    for (int j = 1; j <= m0; ++j) {
        fitPoints.push_back(temp.fitPoints[j]);
        fitFaces.push_back(temp.fitFaces[j]);
    }
    draw.push_back(list);
    segLines.push_back(line);
    lengths.push_back(len);
    return true;
}

// Both old and part must be objects other than this one, because its fit lists are cleared before
// theirs are read.
bool C3DSpline::MergeTwoFitSplinePt(C3DSpline& old, C3DSpline& part)
{
    fitPoints.clear();
    fitFaces.clear();
    segFitCounts.clear();
    const int k = old.spline.size() - 2;
    // Segment i of a spline without its last point, which the next piece supplies.
    auto copySegment = [this](const C3DSpline& from, int i) {
        int j0 = 0;
        for (int s = 0; s < i; ++s)
            j0 += from.segFitCounts[s];
        const int m = from.segFitCounts[i];
        for (int j = j0; j < j0 + m && j < int(from.fitPoints.size()); ++j) {
            fitPoints.push_back(from.fitPoints[j]);
            fitFaces.push_back(from.fitFaces[j]);
        }
        segFitCounts.push_back(m);
    };
    const unsigned long mode = spline.GetMode();
    if (mode == 1) {
        // If old has 5 points, k is 3: segments 0 to 2 are copied and the two of part replace the
        // last, giving 5 segments for 6 points.
        for (int i = 0; i < k && i < int(old.segFitCounts.size()); ++i)
            copySegment(old, i);
        if (part.segFitCounts.size() != 2)
            return false;
        for (unsigned j = 0; j < part.fitPoints.size(); ++j) {
            fitPoints.push_back(part.fitPoints[j]);
            fitFaces.push_back(part.fitFaces[j]);
        }
        segFitCounts.push_back(part.segFitCounts[0]);
        segFitCounts.push_back(part.segFitCounts[1]);
        return true;
    }
    if (mode == 4) {
        if (part.segFitCounts.size() != 3)
            return false;
        // The third segment of part goes first in the closed curve, and n is its start index. With
        // counts 4, 5, 3 and 13 points, n is 9 and points 9 to 11 are copied; point 12 is left to
        // the next piece.
        const int n = part.segFitCounts[0] + part.segFitCounts[1];
        for (int j = n; j <= int(part.fitPoints.size()) - 2; ++j) {
            fitPoints.push_back(part.fitPoints[j]);
            fitFaces.push_back(part.fitFaces[j]);
        }
        segFitCounts.push_back(part.segFitCounts[2]);
        for (int i = 1; i < k && i < int(old.segFitCounts.size()); ++i)
            copySegment(old, i);
        for (int j = 0; j <= n && j < int(part.fitPoints.size()); ++j) {
            fitPoints.push_back(part.fitPoints[j]);
            fitFaces.push_back(part.fitFaces[j]);
        }
        segFitCounts.push_back(part.segFitCounts[0]);
        segFitCounts.push_back(part.segFitCounts[1]);
        return true;
    }
    return true;
}

} // namespace gomb
