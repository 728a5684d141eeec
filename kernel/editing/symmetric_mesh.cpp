// Making a mesh symmetric about a plane: keep the positive half, flatten the
// faces that straddle the plane onto it, add the reflection, weld and relax the
// seam; where that folds a closed part, clip the straddling faces at the plane
// instead.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/prompter.h"

namespace gomb {

namespace {

const char* const kSymmetryWarningText = "对称后生成模型的网格可能不正确！请撤销刚才的操作，重新生成。";

// A vertex this close to the plane counts as lying on it.
constexpr double kOnPlane = 0.00001;
constexpr int kSeamPasses = 20;

double PlaneValue(const Pnt3& p, const Pnt3& q, const Pnt3& n) { return n.dotmultiple(p - q); }

// The mirror made by clipping instead: each face that straddles the plane cut
// where its edges cross it (the crossings shared by the faces on each edge),
// its positive part kept and fanned into triangles, faces lying in the plane
// dropped, so that the seam lies on the plane and needs no relaxing; then the
// reflection added and welded. Where flattening the straddling faces onto the
// plane folds them (a plane slanting across long faces), the clipped half
// does not. False, `m` unchanged, when the result is not a closed oriented
// surface clear of itself at the seam.
bool ClippedMirror(TMeshBase& m, const Pnt3& point, const Pnt3& n, double onPlane, double weld)
{
    const int nv = m.GetVNum(), nf = m.GetFNum();
    std::vector<double> side(static_cast<size_t>(nv));
    for (int v = 0; v < nv; ++v) {
        const double s = PlaneValue(m.GetV(v).Pos(), point, n);
        side[static_cast<size_t>(v)] = std::fabs(s) < onPlane ? 0.0 : s;
    }
    TMeshBase half;
    std::vector<int> vertexAt(static_cast<size_t>(nv), -1);
    auto keep = [&](int v) {
        if (vertexAt[static_cast<size_t>(v)] < 0) {
            TVert x;
            const Pnt3 p = m.GetV(v).Pos();
            x.Pos() = side[static_cast<size_t>(v)] == 0.0 ? p - n * PlaneValue(p, point, n) : p;
            vertexAt[static_cast<size_t>(v)] = half.GetVNum();
            half.SetV(x);
        }
        return vertexAt[static_cast<size_t>(v)];
    };
    // The crossing on edge a b, one vertex for both faces along it.
    std::vector<std::pair<std::pair<int, int>, int>> crossings;
    auto cross = [&](int a, int b) {
        const std::pair<int, int> key(std::min(a, b), std::max(a, b));
        for (const auto& c : crossings)
            if (c.first == key)
                return c.second;
        const Pnt3 pa = m.GetV(key.first).Pos(), pb = m.GetV(key.second).Pos();
        const double sa = side[static_cast<size_t>(key.first)], sb = side[static_cast<size_t>(key.second)];
        Pnt3 x = pa + (pb - pa) * (sa / (sa - sb));
        x = x - n * PlaneValue(x, point, n);
        TVert vx;
        vx.Pos() = x;
        crossings.push_back({key, half.GetVNum()});
        half.SetV(vx);
        return crossings.back().second;
    };
    for (int f = 0; f < nf; ++f) {
        const TFace& face = m.GetF(f);
        int c[3];
        double s[3];
        bool below = false, above = false;
        for (int k = 0; k < 3; ++k) {
            c[k] = face.p(k);
            if (!guard::Valid(c[k], static_cast<unsigned>(nv)))
                return false;
            s[k] = side[static_cast<size_t>(c[k])];
            below = below || s[k] < 0;
            above = above || s[k] > 0;
        }
        if (!above)
            continue; // behind the plane or lying in it
        std::vector<int> poly;
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            if (s[k] >= 0)
                poly.push_back(keep(c[k]));
            if ((s[k] < 0 && s[j] > 0) || (s[k] > 0 && s[j] < 0))
                poly.push_back(cross(c[k], c[j]));
        }
        for (unsigned k = 1; k + 1 < poly.size(); ++k) {
            TFace t;
            t.SetIndex(poly[0], poly[k], poly[k + 1]);
            t.GetSubMeshID() = 0;
            SrcFaceID(t) = below ? -1 : SrcFaceID(face);
            half.SetF(t);
        }
    }
    if (half.GetFNum() == 0)
        return false;
    half.CreateMeshEdges();
    half.ComputeNormals(false, true);
    half.SetBoundaryFlag(0, 0, 0);
    TMeshBase mirror(half);
    for (int v = 0; v < mirror.GetVNum(); ++v) {
        Pnt3& p = mirror.GetV(v).Pos();
        p = p - n * (2.0 * PlaneValue(p, point, n));
    }
    for (int f = 0; f < mirror.GetFNum(); ++f) {
        TFace& face = mirror.GetF(f);
        face.SetIndex(face.p(2), face.p(1), face.p(0));
        face.GetSubMeshID() = 1;
    }
    mirror.CreateMeshEdges();
    mirror.ComputeNormals(false, true);
    mirror.SetBoundaryFlag(0, 0, 0);
    TMeshBase out;
    TMeshBase* parts[2] = {&half, &mirror};
    MergeMeshNew(&out, parts, 2, weld);
    std::vector<char> seam(static_cast<size_t>(out.GetVNum()), 0);
    for (int f = 0; f < out.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(PlaneValue(out.GetV(out.GetF(f).p(k)).Pos(), point, n)) < onPlane)
                for (int j = 0; j < 3; ++j)
                    seam[static_cast<size_t>(out.GetF(f).p(j))] = 1;
    // Every face is checked, not only the seam's: see CreateSymMesh.
    if (!editing::IsClosedOrientedSurface(out) ||
        !editing::SeamCrossesNothing(out, std::vector<char>(static_cast<size_t>(out.GetVNum()), 1)))
        return false;
    // As in the flattened mirror, the faces all of whose corners lie on the
    // seam carry no source face's paint.
    for (int f = 0; f < out.GetFNum(); ++f) {
        TFace& face = out.GetF(f);
        if (seam[static_cast<size_t>(face.p(0))] && seam[static_cast<size_t>(face.p(1))] &&
            seam[static_cast<size_t>(face.p(2))])
            SrcFaceID(face) = -1;
    }
    out.ComputeNormals(true, true);
    m = out;
    return true;
}

} // namespace

bool TMeshBase::CreateSymMesh(Pnt3 point, Pnt3 normal)
{
    const Pnt3 n = normal.Normalize();
    if (n.SquareMagnitude() == 0.0)
        return false;
    const int nv = GetVNum();
    const int nf = GetFNum();

    AverageLenCalculation();
    const double push = 0.005 * GetAverageELen();
    // The fixed tolerances suit parts of ordinary size; on a tiny part they
    // would reach across whole faces, so they shrink with the push.
    const double onPlane = std::min(kOnPlane, 1e-3 * push);
    const double weld = std::min(0.001, 0.1 * push);

    // Positions after pushing the vertices that lie on the plane to its positive
    // side: every later test sees them off the plane, so their mirror images stay
    // apart from them.
    cvector<Pnt3> pos(static_cast<unsigned>(nv));
    cvector<char> taken(static_cast<unsigned>(nv), 0);
    for (int v = 0; v < nv; ++v) {
        pos[v] = m_verts[v].Pos();
        const double s = PlaneValue(pos[v], point, n);
        if (s > -onPlane) {
            taken[v] = 1;
            if (std::fabs(s) < onPlane)
                pos[v] += n * push;
        }
    }
    // Both ends of an edge that crosses the plane are taken, so the faces that
    // straddle it are kept and flattened rather than cut.
    for (int e = 0; e < GetENum(); ++e) {
        const int a = m_edges[e].GetIndex(0);
        const int b = m_edges[e].GetIndex(1);
        if (!guard::Valid(a, static_cast<unsigned>(nv)) || !guard::Valid(b, static_cast<unsigned>(nv)))
            continue;
        if (PlaneValue(pos[a], point, n) * PlaneValue(pos[b], point, n) < 0.0)
            taken[a] = taken[b] = 1;
    }
    cvector<int> faceFlags(static_cast<unsigned>(nf), -1);
    int kept = 0;
    for (int f = 0; f < nf; ++f) {
        bool all = true;
        for (int a = 0; a < 3; ++a) {
            const int v = m_faces[f].GetIndex(a);
            all = all && guard::Valid(v, static_cast<unsigned>(nv)) && taken[v];
        }
        if (all) {
            faceFlags[f] = 1;
            ++kept;
        }
    }
    // Nothing on the positive side: the result would be an empty mesh.
    if (kept == 0)
        return false;

    // A closed part must come out closed, oriented and free of crossings at the
    // seam; otherwise the part is given back as it was. A closed part with a
    // sliver flat within rounding is closed too: it was mirrored unchecked,
    // and a face folded onto its neighbours came out on an edge of four.
    // So must an open part (a trimmed one) whose rim lies on the side that goes:
    // it comes out closed, and its mirrored halves can meet as a closed part's.
    const bool wasClosed = editing::IsClosedOrientedTopology(*this);
    const TMeshBase before = *this;

    for (int v = 0; v < nv; ++v)
        m_verts[v].Pos() = pos[v];

    TMeshBase half;
    CreateMeshByFaceFlag(half, faceFlags);
    for (int v = 0; v < half.GetVNum(); ++v) {
        Pnt3& p = half.GetV(v).Pos();
        const double s = PlaneValue(p, point, n);
        if (s < 0.0)
            p = p - n * s;
    }

    TMeshBase mirror(half);
    for (int v = 0; v < mirror.GetVNum(); ++v) {
        Pnt3& p = mirror.GetV(v).Pos();
        const double s = PlaneValue(p, point, n);
        if (s > 0.0)
            p = p - n * (2.0 * s);
    }
    // Reflection turns the faces inside out; reversing the corners turns them back.
    for (int f = 0; f < mirror.GetFNum(); ++f) {
        TFace& face = mirror.GetF(f);
        face.SetIndex(face.p(2), face.p(1), face.p(0));
    }
    mirror.CreateMeshEdges();
    mirror.ComputeNormals(false, true);
    mirror.SetBoundaryFlag(0, 0, 0);
    for (int f = 0; f < half.GetFNum(); ++f)
        half.GetF(f).GetSubMeshID() = 0;
    for (int f = 0; f < mirror.GetFNum(); ++f)
        mirror.GetF(f).GetSubMeshID() = 1;

    TMeshBase* parts[2] = {&half, &mirror};
    MergeMeshNew(this, parts, 2, weld);

    // The seam: the vertices on the plane and their neighbours.
    const int mv = GetVNum();
    cvector<char> seam(static_cast<unsigned>(mv), 0);
    for (int v = 0; v < mv; ++v) {
        if (std::fabs(PlaneValue(m_verts[v].Pos(), point, n)) >= onPlane)
            continue;
        seam[v] = 1;
        const cvector<int>& adj = m_verts[v].AdjE();
        for (unsigned k = 0; k < adj.size(); ++k) {
            const TEdge& e = GetE(adj[k]);
            for (int i = 0; i < 2; ++i)
                if (guard::Valid(e.GetIndex(i), static_cast<unsigned>(mv)))
                    seam[e.GetIndex(i)] = 1;
        }
    }
    // Faces of the seam are reshaped by the relaxation below: no source face's
    // paint fits them any more.
    for (int f = 0; f < GetFNum(); ++f) {
        bool all = true;
        for (int a = 0; a < 3; ++a) {
            const int v = m_faces[f].GetIndex(a);
            all = all && guard::Valid(v, static_cast<unsigned>(mv)) && seam[v];
        }
        if (all)
            SrcFaceID(m_faces[f]) = -1;
    }
    for (int pass = 0; pass < kSeamPasses; ++pass)
        for (int v = 0; v < mv; ++v) {
            Pnt3 mean;
            if (seam[v] && editing::NeighbourMean(*this, v, mean))
                m_verts[v].Pos() += (mean - m_verts[v].Pos()) * (1.0 / kSeamPasses);
        }
    ComputeNormals(true, true);

    if (wasClosed || editing::IsClosedOrientedTopology(*this)) {
        // Every face is checked, not only those at the seam: on a part of long
        // faces slanting across the plane, faces far from it (a third of the
        // part away) came out through each other on the mirrored side.
        const std::vector<char> every(static_cast<size_t>(mv), 1);
        if (!editing::IsClosedOrientedSurface(*this) || !editing::SeamCrossesNothing(*this, every)) {
            *this = before;
            // The clipped half meets its mirror image exactly on the plane: the
            // weld only joins those twins. With the flattened mirror's tolerance
            // it also joined distinct points of the seam lying closer together
            // (a part united with its own mirror image has such a seam) and
            // folded the result. Far from the origin the twins differ by the
            // rounding of their coordinates, which on a tiny part is more
            // than a billionth of the push: the seam was left open there.
            double reach = std::fabs(point.x) + std::fabs(point.y) + std::fabs(point.z);
            for (int v = 0; v < nv; ++v) {
                const Pnt3& p = pos[v];
                reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            }
            return ClippedMirror(*this, point, n, onPlane, std::max(1e-9 * push, 1e-13 * reach));
        }
    }
    for (int f = 0; f < GetFNum(); ++f) {
        const TFace& face = m_faces[f];
        if (face.p(0) == face.p(1) || face.p(1) == face.p(2) || face.p(0) == face.p(2)) {
            platform::Message(kSymmetryWarningText);
            break;
        }
    }
    return true;
}

} // namespace gomb
