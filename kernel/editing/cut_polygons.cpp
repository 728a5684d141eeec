// Cutting the faces that a closed surface curve crosses into inside polygons and
// triangulating them.
#include "kernel/editing/cut_polygons.h"

#include <algorithm>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/geometry/side_tests.h"

namespace gomb {

namespace {

// Upper limits for the walks below. A run handles the corners of one face once, a leg is one
// passage along the curve from an entry to an exit, and a scan is one search for the next cut
// point.
constexpr int kMaxRuns = 11;
constexpr int kMaxLegs = 10;
constexpr int kMaxScans = 10;
// Bounds a walk that keeps re-entering without closing.
constexpr int kMaxSteps = 10000;

// Polygons mix corner vertex indices with curve point indices, both positions in the one `points`
// array, so a plain comparison tells whether a walk has come back to a place it has already been.
bool Holds(const cvector<int>& list, int value)
{
    for (unsigned i = 0; i < list.size(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

// What the walkers need of one crossed face.
struct FaceView {
    const TMeshBase& mesh;
    // Marks made through this reference land in the caller's record and outlive the view: each
    // walk builds a new FaceView, yet sees what earlier walks on the face have used up.
    _CuttedFace& rec;
    const cvector<Pnt3>& points;
    int first;  // first curve index V
    // Taken from the whole array, so the curve must occupy its tail, indices first to count - 1.
    // Scan relies on this to wrap.
    int count;  // point count
    int face;
    int corner[3];
    Pnt3 normal;

    FaceView(const TMeshBase& m, _CuttedFace& r, const cvector<Pnt3>& pts, int v, int f)
        : mesh(m), rec(r), points(pts), first(v), count(static_cast<int>(pts.size())), face(f)
    {
        for (int k = 0; k < 3; ++k)
            corner[k] = m.GetF(f).p(k);
        normal = m.GetF(f).Norm();
    }

    // An index outside the array yields a default point instead of a read past its end.
    Pnt3 Pos(int p) const { return guard::Valid(p, points.size()) ? points[p] : Pnt3(); }
    int Size() const { return static_cast<int>(rec.CutPoints.size()); }
    const _CutPoint& Cp(int c) const { return rec.CutPoints[c]; }

    // The face's edge joining corner k and corner k + 1.
    int EdgeAfter(int k) const
    {
        // The order of the face's edge references is not assumed to follow its corners, and an
        // edge may be stored in either direction, so both ends are compared both ways. For corners
        // 7, 3, 9 and k = 2 this finds the edge joining 9 and 7.
        const int a = corner[k], b = corner[(k + 1) % 3];
        for (int i = 0; i < 3; ++i) {
            const int e = mesh.GetF(face).GetEdgeRef(i);
            const TEdge& edge = mesh.GetE(e);
            if ((edge.p(0) == a && edge.p(1) == b) || (edge.p(0) == b && edge.p(1) == a))
                return e;
        }
        return -1;
    }

    // One scan through the cut points for o + s; o wraps round the closed curve.
    int Scan(int& o, int s) const
    {
        for (int c = 0; c < Size(); ++c) {
            // With the curve at indices 100 to 139, a step on from 139 meets 140 == count, so o
            // becomes 99 and o + s is 100; a step back from 100 sets o to 140 and looks for 139.
            // The caller's own o is changed and stays one step short of the point sought, so the
            // caller moves it to the point found before scanning on.
            if (o + s == count)
                o = first - 1;
            else if (o + s == first - 1)
                o = count;
            if (Cp(c).PointId == o + s)
                return c;
        }
        return -1;
    }

    struct Turn {
        int vertex = -1;   // the turn vertex t, -1 for none
        int reentry = -1;  // cut point where the walk comes back in, -1 for none
    };

    // Whether the step d along the exit edge goes to the left c of the curve.
    // The margin keeps a curve running along the edge from choosing either
    // way; it shrinks with steps under a unit, so that a corner a hair from
    // the crossing (a curve passing beside a vertex) still counts as left.
    static bool Left(const Pnt3& c, const Pnt3& d)
    {
        // c is a unit vector, so the product is how far d reaches to the left. A step of 5 must
        // reach more than 1e-4, one of 0.01 more than 1e-6. A step of zero length never passes,
        // which keeps a crossing from counting as its own re-entry.
        return Dot(c, d) > 1e-4 * std::min(1.0, d.Magnitude());
    }

    // Left along the exit edge from crossing x, `before` the polygon point before it.
    Turn TurnAt(int x, int before) const
    {
        Turn turn;
        const _CutPoint& X = Cp(x);
        // Seen with the normal towards the viewer, the normal crossed with the walk's last step
        // points to the walk's left, the side a counter-clockwise polygon encloses.
        const Pnt3 c = normal.Cross(X.Pos - Pos(before)).Normalize();
        const TEdge& edge = mesh.GetE(X.EdgeId);
        for (int end = 0; end < 2; ++end) {
            const int t = edge.p(end);
            if (Left(c, mesh.GetV(t).Pos() - X.Pos))
                turn.vertex = t;
        }
        // The corner on the left limits the search: a crossing is a re-entry only if it comes
        // before that corner, and the nearest wins. With the corner 4 away and crossings at 3 and
        // 1, the walk re-enters at 1. Both fields are then set, so callers must look at reentry
        // first.
        double bound = turn.vertex == -1 ? 1e6 : (mesh.GetV(turn.vertex).Pos() - X.Pos).Magnitude();
        for (int q = 0; q < Size(); ++q) {
            if (Cp(q).EdgeId != X.EdgeId || !Left(c, Cp(q).Pos - X.Pos))
                continue;
            const double d = (Cp(q).Pos - X.Pos).Magnitude();
            if (d < bound) {
                bound = d;
                turn.reentry = q;
            }
        }
        return turn;
    }

    void Take(cvector<int>& poly, int c)
    {
        // Adding and marking go together so that later walks do not choose the point as an entry.
        // Scan ignores the mark, so a used point can still be walked through.
        poly.push_back(Cp(c).PointId);
        rec.PointUsed[c] = true;
    }
};

} // namespace

bool TMeshBase::GetPolygonByCloseFitSpline(_CuttedFace* records, const cvector<Pnt3>& points, int firstCurveIndex,
                                           cvector<_Polygon>& polygons, const cvector<int>& vertFlags) const
{
    for (int f = 0; f < GetFNum(); ++f) {
        _CuttedFace& rec = records[f];
        if (!rec.IsCut)
            continue;
        // Only the corner marks are reset. The marks on cut points are taken as the records bring
        // them, and a point marked on arrival cannot start a polygon.
        for (bool& used : rec.CornerUsed)
            used = false;
        // Marks persist between runs, so a repeat starts only from inside corners that an earlier
        // run gave up before reaching. An outside corner is never marked, so a face with one off
        // the boundary goes through all 11 runs; they add nothing once its inside corners are
        // used.
        for (int run = 0; run < kMaxRuns; ++run) {
            GetPolygonIncludeVertex(records, f, points, firstCurveIndex, polygons, vertFlags);
            bool settled = true;
            for (int k = 0; k < 3; ++k)
                if (!GetV(GetF(f).p(k)).IsOnBoundary() && !rec.CornerUsed[k])
                    settled = false;
            if (settled)
                break;
        }
        // Must come after the runs: it works from the crossings they left unmarked, and earlier it
        // could claim ones that belong to a polygon with a corner.
        GetPolygonExcludeVertex(records, f, points, firstCurveIndex, polygons);
    }
    return true;
}

// With only corner 0 inside and the curve crossing edge 0-1 at a and edge 2-0 at b, the polygon
// collects corner 0, a, the curve points between and b; TurnAt then names corner 0, already held,
// and the polygon closes. `poly` lives across passes of the loop, so corner k may be a fresh start
// or the next stop of a polygon under way.
bool TMeshBase::GetPolygonIncludeVertex(_CuttedFace* records, int face, const cvector<Pnt3>& points,
                                        int firstCurveIndex, cvector<_Polygon>& polygons,
                                        const cvector<int>& vertFlags) const
{
    FaceView fv(*this, records[face], points, firstCurveIndex, face);
    _CuttedFace& rec = records[face];
    const int V = firstCurveIndex;
    const int last = fv.count - 1;
    cvector<int> poly;
    auto emit = [&]() {
        _Polygon p;
        p.Points = poly;
        p.FaceId = face;
        polygons.push_back(p);
        poly.clear();
    };

    int k = 0;
    // k moves back when the walk turns to an earlier corner, so it is the count of passes that
    // guarantees an end.
    for (int guardSteps = 0; k <= 2 && guardSteps < kMaxSteps; ++guardSteps) {
        const int vk = fv.corner[k];
        if (!poly.empty() && Holds(poly, vk)) {
            emit();
            ++k;
            continue;
        }
        // A vertex beyond the end of the flags counts as outside.
        const bool inside = guard::Valid(vk, vertFlags.size()) && vertFlags[vk] == 1;
        if (!inside || rec.CornerUsed[k]) {
            ++k;
            continue;
        }
        const int e = fv.EdgeAfter(k);
        poly.push_back(vk);
        rec.CornerUsed[k] = true;

        // The entry crossing: the unused crossing of e nearest the corner.
        int entry = -1, candidates = 0;
        // Crossings farther away than OriLen never lower the bound. The first candidate then
        // stands in, so there is an entry as soon as the edge has one unused crossing.
        double bound = GetE(e).OriLen();
        const Pnt3 corner = GetV(vk).Pos();
        for (int c = 0; c < fv.Size(); ++c) {
            if (fv.Cp(c).EdgeId != e || e == -1 || rec.PointUsed[c])
                continue;
            if (candidates++ == 0 && entry == -1)
                entry = c;
            const double d = (fv.Cp(c).Pos - corner).Magnitude();
            if (d <= bound) {
                bound = d;
                entry = c;
            }
        }
        // Nothing left to enter on this edge, so the walk follows it to the next corner, wrapping
        // from 2 to 0. With corners 0 and 1 inside, it passes from 0 to 1 this way and enters the
        // curve from edge 1-2.
        if (candidates == 0) {
            k = (k + 1) % 3;
            continue;
        }
        if (Holds(poly, fv.Cp(entry).PointId)) {
            emit();
            ++k;
            continue;
        }
        fv.Take(poly, entry);

        int o = fv.Cp(entry).PointId;
        FaceView::Turn turn;
        for (int leg = 0;; ++leg) {
            if (leg >= kMaxLegs)
                return false;
            // The way into the face is the one whose neighbouring curve point is among this face's
            // cut points. The starting values serve the ends of the index range, where that
            // neighbour has wrapped: from V back to the last index, from the last on to V.
            int s = o == V ? -1 : (o == last ? 1 : 0);
            for (int c = 0; c < fv.Size(); ++c) {
                if (fv.Cp(c).PointId == o - 1) {
                    s = -1;
                    break;
                }
                if (fv.Cp(c).PointId == o + 1) {
                    s = 1;
                    break;
                }
            }
            int exit = -1;
            for (int misses = 0; exit == -1;) {
                const int m = fv.Scan(o, s);
                if (m == -1) {
                    if (++misses >= kMaxScans)
                        return false;
                    continue;
                }
                fv.Take(poly, m);
                // Points inside the face only advance o; the first cut point that is no spline
                // point lies on an edge and ends the leg.
                if (fv.Cp(m).IsSplinePoint)
                    o = fv.Cp(m).PointId;
                else
                    exit = m;
                if (static_cast<int>(poly.size()) > kMaxSteps)
                    return false;
            }
            // The exit was added after at least the entry, so size - 2 exists; that point gives
            // the direction in which the curve reaches the edge.
            turn = fv.TurnAt(exit, poly[poly.size() - 2]);
            if (turn.reentry == -1)
                break;
            fv.Take(poly, turn.reentry);
            o = fv.Cp(turn.reentry).PointId;
        }

        // The corner on the left is not in the polygon yet, so the next pass adds it. With corners
        // 0 and 2 inside, the walk from corner 0 leaves through edge 1-2, goes on at corner 2, and
        // edge 2-0 leads it back to 0, where it closes.
        if (turn.vertex != -1 && !Holds(poly, turn.vertex)) {
            if (fv.corner[(k + 1) % 3] == turn.vertex)
                k = (k + 1) % 3;
            else if (fv.corner[(k + 2) % 3] == turn.vertex)
                k = (k + 2) % 3;
            continue;
        }
        // No corner on the left: k still names the corner added in this pass, so the next pass
        // finds it held and closes the polygon there.
        if (turn.vertex == -1)
            continue;
        emit();
        ++k;
    }
    return true;
}

bool TMeshBase::GetPolygonExcludeVertex(_CuttedFace* records, int face, const cvector<Pnt3>& points,
                                        int firstCurveIndex, cvector<_Polygon>& polygons) const
{
    FaceView fv(*this, records[face], points, firstCurveIndex, face);
    _CuttedFace& rec = records[face];
    const int V = firstCurveIndex;
    const int last = fv.count - 1;

    // Taken once, before any edge is tried, so a crossing marked by an attempt that was dropped at
    // one edge can still start an attempt at another.
    std::vector<int> free;
    for (int c = 0; c < fv.Size(); ++c)
        if (!rec.PointUsed[c])
            free.push_back(c);
    if (free.empty())
        return true;

    // 0 means that neither neighbour of o on the curve is among the face's cut points. Scan then
    // finds o itself, already in the polygon, and the walk closes with what it has; a polygon of
    // two points made this way is skipped by the triangulation.
    auto stepAt = [&](int o) {
        for (int c = 0; c < fv.Size(); ++c) {
            if (fv.Cp(c).PointId == o - 1 || o == V)
                return -1;
            if (fv.Cp(c).PointId == o + 1 || o == last)
                return 1;
        }
        return 0;
    };

    for (int k = 0; k < 3; ++k) {
        const int e = fv.EdgeAfter(k);
        std::vector<int> cand;
        for (int c : free)
            if (e != -1 && fv.Cp(c).EdgeId == e)
                cand.push_back(c);
        if (cand.empty())
            continue;
        const Pnt3 corner = GetV(fv.corner[k]).Pos();
        cvector<int> poly;

        size_t pick = 0;
        double bound = GetE(e).OriLen();
        for (size_t i = 0; i < cand.size(); ++i) {
            const double d = (fv.Cp(cand[i]).Pos - corner).Magnitude();
            if (d <= bound) {
                bound = d;
                pick = i;
            }
        }
        const int x0 = cand[pick];
        fv.Take(poly, x0);
        const double d0 = (corner - fv.Cp(x0).Pos).Magnitude();
        cand.erase(cand.begin() + static_cast<long>(pick));
        if (cand.empty())
            continue;

        // The partner lies beyond x0 as seen from corner k, so the polygon's first side runs
        // towards corner k + 1, the way the face is wound. With crossings 2, 5 and 6 from the
        // corner, that side goes from 2 to 5, and the walk then enters the face at 5.
        int x1 = -1;
        bound = GetE(e).OriLen();
        for (int c : cand) {
            if ((fv.Cp(c).Pos - corner).Magnitude() < d0)
                continue;
            const double d = (fv.Cp(c).Pos - fv.Cp(x0).Pos).Magnitude();
            if (d <= bound) {
                bound = d;
                x1 = c;
            }
        }
        if (x1 == -1)
            continue;
        fv.Take(poly, x1);
        bool reentered = false;

        int o = fv.Cp(x1).PointId;
        int s = stepAt(o);
        bool dropped = false;
        for (int steps = 0; !dropped; ++steps) {
            if (steps >= kMaxSteps) {
                dropped = true;
                break;
            }
            int m = -1;
            for (int misses = 0; m == -1 && misses < kMaxScans;) {
                m = fv.Scan(o, s);
                if (m == -1)
                    ++misses;
            }
            if (m == -1) {
                dropped = true;
                break;
            }
            // Back at a point already held, which for a single dip of the curve through the edge
            // is x0. The edges after k are then not tried.
            if (Holds(poly, fv.Cp(m).PointId)) {
                _Polygon p;
                p.Points = poly;
                p.FaceId = face;
                polygons.push_back(p);
                return true;
            }
            fv.Take(poly, m);
            if (fv.Cp(m).IsSplinePoint) {
                o = fv.Cp(m).PointId;
                continue;
            }
            const FaceView::Turn turn = fv.TurnAt(m, poly[poly.size() - 2]);
            // An exit other than x0 needs a further stretch of edge to go on. Until the walk has
            // re-entered once, an exit without one drops the attempt and the next edge is tried;
            // afterwards the walk carries on along the curve from the exit itself.
            if (turn.reentry != -1) {
                fv.Take(poly, turn.reentry);
                reentered = true;
                o = fv.Cp(turn.reentry).PointId;
                s = stepAt(o);
            } else if (reentered) {
                o = fv.Cp(m).PointId;
                s = stepAt(o);
            } else {
                dropped = true;
            }
        }
    }
    return true;
}

namespace {

// Corner b of the polygon (a before it, c after) turns left about n.
double Convexity(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& n)
{
    // The cross product is normalised, so in the face's plane the result is near 1 or -1 whatever
    // the length of the sides: (0,0), (1,0), (1,1) about +z gives 1. It tells the direction of the
    // turn, not its sharpness.
    return Dot(n, (c - b).Cross(a - b).Normalize());
}

double SignedArea(const std::vector<int>& poly, const cvector<Pnt3>& points, const Pnt3& n)
{
    Pnt3 sum;
    // Twice the area for a unit normal, positive when the polygon runs counter-clockwise: the unit
    // square gives 2. Only the sign is used.
    for (size_t i = 0; i < poly.size(); ++i)
        sum += points[poly[i]].Cross(points[poly[(i + 1) % poly.size()]]);
    return Dot(sum, n);
}

} // namespace

bool TMeshBase::TrigulationByCloseFitSpline(const cvector<Pnt3>& points, const cvector<_Polygon>& polygons,
                                            cvector<_NewFace>& newFaces) const
{
    for (unsigned pi = 0; pi < polygons.size(); ++pi) {
        const _Polygon& polygon = polygons[pi];
        std::vector<int> poly;
        bool valid = true;
        for (unsigned i = 0; i < polygon.Points.size(); ++i) {
            if (!guard::Valid(polygon.Points[i], points.size()))
                valid = false;
            poly.push_back(polygon.Points[i]);
        }
        // A degenerate polygon has no area to fill; the others still do.
        if (!valid || poly.size() < 3)
            continue;
        const Pnt3 n = GetF(polygon.FaceId).Norm();
        auto emit = [&](int a, int b, int c) {
            _NewFace f;
            f.PointIds[0] = a;
            f.PointIds[1] = b;
            f.PointIds[2] = c;
            f.FaceId = polygon.FaceId;
            newFaces.push_back(f);
        };
        int quadTries = 0;
        bool turned = false;
        while (poly.size() >= 3) {
            const int cnt = static_cast<int>(poly.size());
            if (cnt == 3) {
                const Pnt3& p0 = points[poly[0]];
                const Pnt3& p1 = points[poly[1]];
                const Pnt3& p2 = points[poly[2]];
                // The last triangle is wound to agree with the normal; the clipped ones keep the
                // polygon's order.
                if (Dot(n, (p1 - p0).Cross(p2 - p0).Normalize()) < 0)
                    emit(poly[2], poly[1], poly[0]);
                else
                    emit(poly[0], poly[1], poly[2]);
                break;
            }
            int ear = -1;
            for (int i = 0; i < cnt && ear == -1; ++i) {
                const Pnt3& A = points[poly[(i + cnt - 1) % cnt]];
                const Pnt3& B = points[poly[i]];
                const Pnt3& C = points[poly[(i + 1) % cnt]];
                // The fourth corner is taken untested, so a quadrilateral never reaches the
                // fallback for polygons without an ear.
                if (cnt == 4 && ++quadTries == 4) {
                    ear = i;
                    break;
                }
                // Points this close give the corner no dependable direction, so it is clipped
                // before the convexity test, and its thin triangle is still emitted.
                if ((C - B).Magnitude() <= 1e-6 || (A - B).Magnitude() <= 1e-6) {
                    ear = i;
                    break;
                }
                if (Convexity(A, B, C, n) <= 0)
                    continue;
                bool empty = true;
                for (int j = 0; j < cnt && empty; ++j) {
                    // The triangle's own corners lie on it and must not rule the ear out.
                    if (j == i || j == (i + cnt - 1) % cnt || j == (i + 1) % cnt)
                        continue;
                    if (IsPointInTriangle(points[poly[j]], A, B, C))
                        empty = false;
                }
                if (empty)
                    ear = i;
            }
            if (ear == -1) {
                // No ear: a polygon running clockwise about the normal has none; turn
                // it once, else clip its most convex corner so the polygon still closes.
                if (!turned && SignedArea(poly, points, n) < 0) {
                    std::reverse(poly.begin(), poly.end());
                    turned = true;
                    continue;
                }
                double best = -1e300;
                for (int i = 0; i < cnt; ++i) {
                    const double c = Convexity(points[poly[(i + cnt - 1) % cnt]], points[poly[i]],
                                               points[poly[(i + 1) % cnt]], n);
                    if (c > best) {
                        best = c;
                        ear = i;
                    }
                }
            }
            // Emitted before the erase, which shifts the positions that ear and its neighbours
            // refer to.
            emit(poly[(ear + cnt - 1) % cnt], poly[ear], poly[(ear + 1) % cnt]);
            poly.erase(poly.begin() + ear);
        }
    }
    return true;
}

} // namespace gomb
