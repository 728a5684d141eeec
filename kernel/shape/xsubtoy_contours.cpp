// Contour searches, the strip patch between two lines and the corner refinement
// of a flat mesh.
#include <cmath>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/shape/xsubtoy.h"

namespace gomb {

namespace {

const double kTwoPi = 6.283185307179586;
const double kSharpCorner = 1.8849555921538759; // 0.6 pi: 108 degrees

// Unit vector from a to b in the x-y plane; zero when they coincide there.
Pnt3 FlatUnit(const Pnt3& a, const Pnt3& b) { return Pnt3(b.x - a.x, b.y - a.y, 0).Normalize(); }

// Differences are taken at the points' own precision and only then narrowed to float, so large
// coordinates lose little in the subtraction.
float DistF(const Pnt3& a, const Pnt3& b)
{
    const float dx = float(a.x - b.x), dy = float(a.y - b.y), dz = float(a.z - b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Arc-length fractions of each point along pts, summed in single precision.
cvector<float> Fractions(const cvector<Pnt3>& pts, float total)
{
    cvector<float> t;
    float s = 0;
    for (int i = 0; i < int(pts.size()); ++i) {
        if (i > 0)
            s += DistF(pts[i], pts[i - 1]);
        t.push_back(s / total);
    }
    return t;
}

} // namespace

bool XSubToy::SearchContEdge(Pnt3 dir)
{
    TMesh& m = mesh3D;
    const int ne = m.GetENum();
    // An index outside the face list counts as turned away, so an edge with a single face is on
    // the silhouette exactly when that face looks along dir.
    auto faces = [&](int f) {
        return f >= 0 && f < m.GetFNum() &&
               dir.x * m.GetF(f).Norm().x + dir.y * m.GetF(f).Norm().y + dir.z * m.GetF(f).Norm().z > 0.000001;
    };
    cvector<bool> silhouette(unsigned(ne), false);
    int first = -1;
    for (int e = 0; e < ne; ++e) {
        silhouette[e] = faces(m.GetE(e).GetFIdx(0)) != faces(m.GetE(e).GetFIdx(1));
        if (silhouette[e] && first < 0)
            first = e;
    }
    contEdges = cvector<int>();
    if (first < 0)
        return false;

    // The walk leaves from end 1 of the first edge and is finished when it comes back to end 0. No
    // edge is appended for the closing step, since the last one found already ends at start.
    contEdges.push_back(first);
    const int start = m.GetE(first).GetIndex(0);
    int current = m.GetE(first).GetIndex(1);
    int previous = first;
    // The bound of ne rounds ends a walk that circles without meeting start. At a dead end neither
    // current nor previous changes, so the remaining rounds add nothing, and the open chain still
    // gives true.
    for (int round = 0; round < ne && current != start; ++round) {
        const TVert& v = m.GetV(current);
        for (int k = 0; k < v.GetAdjENum(); ++k) {
            const int e = v.AdjE(k);
            if (e < 0 || e >= ne || e == previous || !silhouette[e])
                continue;
            contEdges.push_back(e);
            current = m.GetE(e).OtherEnd(current);
            previous = e;
            break;
        }
    }
    return true;
}

bool XSubToy::SearchContEdge1()
{
    TMesh& m = mesh3D;
    int start = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        m.GetV(v).IsVisited() = false;
        // The strict comparison keeps the lowest index among vertices that share the largest x. No
        // neighbour then lies further right, which makes start a point of the outer contour.
        if (m.GetV(v).Pos2d().x > m.GetV(start).Pos2d().x)
            start = v;
    }
    contEdges = cvector<int>();
    contVerts = cvector<int>();
    if (m.GetVNum() == 0)
        return true;
    contVerts.push_back(start);
    // d is the direction back to where the walk came from. At the start there is no such vertex,
    // so straight up stands in for it.
    Pnt3 d(0, 1, 0);
    int previous = start, current = start;
    for (int round = 0; round < m.GetENum(); ++round) {
        TVert& cv = m.GetV(current);
        cv.IsVisited() = true;
        const Pnt3 at = cv.Pos2d();
        float best = -1000000.0f;
        int chosen = -1, next = -1;
        for (int k = 0; k < cv.GetAdjENum(); ++k) {
            const int e = cv.AdjE(k);
            const int other = m.GetE(e).OtherEnd(current);
            if (other == previous || other < 0)
                continue;
            const Pnt3 u = FlatUnit(at, m.GetV(other).Pos2d());
            // The angle between the two directions has no sign, so the cross product supplies the
            // side and theta becomes the anticlockwise turn from d. With d = (0, 1), u = (-1, 0)
            // gives a cross product of 1 and stays at 1.571, while u = (1, 0) gives -1 and becomes
            // 6.283 - 1.571 = 4.712. The -0.0001 tolerance keeps a nearly parallel u from jumping
            // from about 0 to about a full turn.
            float theta = float(GetAngleOf2Vector(d, u));
            if (d.x * u.y - d.y * u.x < -0.0001)
                theta = float(kTwoPi - theta);
            // The largest turn keeps the walk on the outer side: going down the right-hand edge, d
            // points up, and an edge to the right (4.712) beats one straight on (3.142) or one
            // inwards to the left (1.571).
            if (best < theta && theta < 5.0f) {
                chosen = e;
                next = other;
                best = theta;
            }
            m.GetV(other).IsVisited() = true;
        }
        if (chosen < 0)
            break;
        contEdges.push_back(chosen);
        contVerts.push_back(next);
        if (next == start)
            break;
        // Must be computed from at before current moves on, since it points from the new vertex
        // back to the one being left.
        d = FlatUnit(m.GetV(next).Pos2d(), at);
        previous = current;
        current = next;
    }
    return true;
}

bool XSubToy::Triangulation3D(const cvector<Pnt3>& first, const cvector<Pnt3>& second, TMesh& mesh, int)
{
    if (first.empty() || second.empty())
        return false;
    // Because first runs P to Q and second Q to P, the start of one has to meet the end of the
    // other at both tips.
    if (DistF(first[0], second[second.size() - 1]) > 0.001f || DistF(first[first.size() - 1], second[0]) > 0.001f)
        return false;
    const float L1 = GetVtsArrLen(first), L2 = GetVtsArrLen(second);
    // R is second reversed, so that equal fractions on first and R lie opposite each other across
    // the strip.
    cvector<Pnt3> R;
    for (int j = int(second.size()) - 1; j >= 0; --j)
        R.push_back(second[j]);
    // A strip without length has no fractions to unroll it by.
    if (!(L1 > 0) || !(L2 > 0))
        return false;

    const cvector<float> t1 = Fractions(first, L1), t2 = Fractions(R, L2);
    cvector<float> h1, h2;
    float H = 0;
    for (int i = 0; i < int(first.size()); ++i) {
        // Half the gap to the point at the same fraction of the other line. H ends as the largest
        // half-width over both lines and scales the flat outline to heights between -1 and 1.
        h1.push_back(DistF(first[i], GetPointByScl(R, t1[i], L2)) / 2);
        H = std::fmax(H, h1[i]);
    }
    for (int j = 0; j < int(R.size()); ++j) {
        h2.push_back(DistF(R[j], GetPointByScl(first, t2[j], L1)) / 2);
        H = std::fmax(H, h2[j]);
    }
    // Two lines that lie on each other enclose no strip.
    if (!(H > 0))
        return false;

    // The outline goes out along first above the axis and back along R below it. The second loop
    // skips both ends of R, because those tips are already in as the ends of first and the
    // triangulation wants each point once.
    cvector<Pnt2> outline;
    for (int i = 0; i < int(first.size()); ++i)
        outline.push_back(Pnt2(t1[i], h1[i] / H));
    for (int j = int(R.size()) - 2; j >= 1; --j)
        outline.push_back(Pnt2(t2[j], -h2[j] / H));

    // The flat strip is about 1 by 2 units: the part's triangle area is scaled to
    // it for this one triangulation.
    const float saved = refArea;
    // One flat unit is the mean length (L1 + L2) / 2 in x and H in y, so areas shrink by their
    // product. With L1 = L2 = 100, H = 10 and refArea 50 the bound becomes 50 / 1000 = 0.05.
    refArea = float(refArea / ((L1 + L2) * H * 0.5));
    Triangulation(outline, mesh, 1);
    refArea = saved;

    mesh.SetBoundaryFlag(0, 0, 0);
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        Pnt3& p = mesh.GetV(v).Pos();
        // s and lift have to be read first, as p refers to the position that is overwritten below.
        const float s = float(p.x);
        const double lift = p.y;
        const Pnt3 A = GetPointByScl(first, s, L1), B = GetPointByScl(R, s, L2);
        const Pnt3 w = (A - B).Normalize();
        // Undoes the unrolling: a flat point (t1[i], h1[i] / H) is lifted h1[i] from the midpoint
        // of A and B towards A, half their distance, and so lands on A.
        p = (A + B) * 0.5 + w * (lift * H);
    }

    // The rim lists each outline point once, leaving out the two ends of second that first already
    // has.
    cvector<Pnt3> rim = first;
    for (int j = 1; j + 1 < int(second.size()); ++j)
        rim.push_back(second[j]);
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        TVert& vert = mesh.GetV(v);
        if (!vert.IsOnBoundary())
            continue;
        int nearest = 0;
        float bestD = DistF(vert.Pos(), rim[0]);
        for (int k = 1; k < int(rim.size()); ++k) {
            const float dk = DistF(vert.Pos(), rim[k]);
            if (dk < bestD) {
                bestD = dk;
                nearest = k;
            }
        }
        // Snapping makes the patch border consist of the given points themselves, which removes
        // rounding from the unrolling and moves border vertices added between them.
        vert.Pos() = rim[nearest];
    }
    mesh.ComputeNormals(true, true);
    return true;
}

void XSubToy::Adpative2DMesh(TMesh& mesh)
{
    mesh.AverageLenCalculation();
    const double a = mesh.GetAverageELen();
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    const int ne = mesh.GetENum();

    // The outline loop from the first boundary edge.
    cvector<int> loop;
    for (int e = 0; e < ne; ++e)
        if (mesh.GetE(e).IsBoundary()) {
            loop.push_back(mesh.GetE(e).GetIndex(0));
            loop.push_back(mesh.GetE(e).GetIndex(1));
            int via = e;
            for (int guard = 0; guard < ne; ++guard) {
                const TVert& last = mesh.GetV(loop[loop.size() - 1]);
                int nextEdge = -1;
                for (int k = 0; k < last.GetAdjENum() && nextEdge < 0; ++k) {
                    const int c = last.AdjE(k);
                    if (c != via && c >= 0 && c < ne && mesh.GetE(c).IsBoundary())
                        nextEdge = c;
                }
                if (nextEdge < 0)
                    break;
                const int next = mesh.GetE(nextEdge).OtherEnd(loop[loop.size() - 1]);
                if (next == loop[0])
                    break;
                loop.push_back(next);
                via = nextEdge;
            }
            break;
        }

    // Sharp corners and narrow places of the outline.
    const int n = int(loop.size());
    cvector<bool> marked(unsigned(n), false);
    for (int i = 0; i < n; ++i) {
        const Pnt3& P = mesh.GetV(loop[i]).Pos();
        const Pnt3& prev = mesh.GetV(loop[(i + n - 1) % n]).Pos();
        const Pnt3& next = mesh.GetV(loop[(i + 1) % n]).Pos();
        // The angle has no sign, so inward and outward corners are treated alike. A square corner
        // (1.571) is marked, a regular hexagon's corner (2.094) is not.
        if (GetAngleOf2Vector(prev - P, next - P) < kSharpCorner) {
            marked[i] = true;
            continue;
        }
        // Starting four points on skips neighbours that are close merely because they follow each
        // other along the outline. A loop of eight points or fewer compares no pairs.
        for (int j = i + 4; j < n - 4; ++j)
            if ((mesh.GetV(loop[j]).Pos() - P).Magnitude() < 3 * a)
                marked[i] = marked[j] = true;
    }

    const int nv = mesh.GetVNum();
    // The marks spread to all direct neighbours, so every edge at a marked vertex has two flagged
    // ends and gets split.
    cvector<bool> flagged(unsigned(nv), false);
    for (int i = 0; i < n; ++i) {
        if (!marked[i])
            continue;
        const int v = loop[i];
        flagged[v] = true;
        const TVert& vert = mesh.GetV(v);
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const int other = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
            if (other >= 0 && other < nv)
                flagged[other] = true;
        }
    }

    // A midpoint on every edge between two flagged vertices.
    cvector<int> mid(unsigned(ne), -1);
    for (int e = 0; e < ne; ++e) {
        const int p = mesh.GetE(e).GetIndex(0), q = mesh.GetE(e).GetIndex(1);
        if (p < 0 || q < 0 || p >= nv || q >= nv || !flagged[p] || !flagged[q])
            continue;
        TVert m;
        m.Pos() = (mesh.GetV(p).Pos() + mesh.GetV(q).Pos()) * 0.5;
        mid[e] = mesh.GetVNum();
        mesh.SetV(m);
    }

    // The count is taken before any face is added, so the loop visits the old faces only.
    const int nf = mesh.GetFNum();
    auto addFace = [&](int x, int y, int z) {
        TFace f;
        f.SetIndex(x, y, z);
        mesh.SetF(f);
    };
    for (int f = 0; f < nf; ++f) {
        const int p0 = mesh.GetF(f).GetIndex(0), p1 = mesh.GetF(f).GetIndex(1), p2 = mesh.GetF(f).GetIndex(2);
        const int e01 = mesh.GetF(f).GetEdgeRef(0), e12 = mesh.GetF(f).GetEdgeRef(1), e20 = mesh.GetF(f).GetEdgeRef(2);
        const int m01 = e01 >= 0 && e01 < ne ? mid[e01] : -1;
        const int m12 = e12 >= 0 && e12 < ne ? mid[e12] : -1;
        const int m20 = e20 >= 0 && e20 < ne ? mid[e20] : -1;
        // Two flagged edges of a triangle flag all three corners, so with valid edge references a
        // face has zero, one or three midpoints. The first new face reuses slot f and the others
        // are appended.
        if (m01 >= 0 && m12 >= 0 && m20 >= 0) {
            mesh.GetF(f).SetIndex(p0, m01, m20);
            addFace(p1, m12, m01);
            addFace(m01, m12, m20);
            addFace(p2, m20, m12);
        } else if (m01 >= 0 && m12 < 0 && m20 < 0) {
            mesh.GetF(f).SetIndex(p0, m01, p2);
            addFace(p1, p2, m01);
        } else if (m12 >= 0 && m01 < 0 && m20 < 0) {
            mesh.GetF(f).SetIndex(p0, p1, m12);
            addFace(p2, p0, m12);
        } else if (m20 >= 0 && m01 < 0 && m12 < 0) {
            mesh.GetF(f).SetIndex(p0, p1, m20);
            addFace(p1, p2, m20);
        }
    }

    // The edge list and the faces' edge references still describe the unsplit mesh here. Boundary
    // flags follow the rebuild, so that midpoints on the outline count as boundary and stay put
    // while relaxing.
    mesh.CreateMeshEdges();
    mesh.ComputeNormals(false, true);
    mesh.SetBoundaryFlag(0, 0, 0);

    for (int round = 0; round < 20; ++round)
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            TVert& vert = mesh.GetV(v);
            if (vert.IsOnBoundary() || vert.GetAdjENum() == 0)
                continue;
            Pnt3 sum;
            int count = 0;
            for (int k = 0; k < vert.GetAdjENum(); ++k) {
                const int other = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
                if (other < 0 || other >= mesh.GetVNum())
                    continue;
                sum += mesh.GetV(other).Pos();
                ++count;
            }
            if (count == 0)
                continue;
            const Pnt3 mean = sum * (1.0 / count);
            // Positions change in place, so later vertices in the same round already see the moved
            // ones. Each step covers a thirtieth of the way: against a fixed mean, 20 rounds leave
            // (29/30)^20, about 0.51 of the distance.
            vert.Pos() = vert.Pos() + (mean - vert.Pos()) * (1.0 / 30);
        }
}

} // namespace gomb
