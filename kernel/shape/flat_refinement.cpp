// The refinements of a flat mesh before it is lifted: the faces and chords that
// span the outline split, the rings inside the rim relaxed, and the expansion.
// The rim's fit onto the outline is rim_fit.cpp.
#include "kernel/shape/flat_refinement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TEdge;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

namespace shape {

namespace {

// Twice the signed area of face f seen from +z, with v placed at p.
double FlatArea(const TMeshBase& mesh, int f, int v, const Pnt3& p)
{
    const TFace& face = mesh.GetF(f);
    Pnt3 c[3];
    // Only v is read from p; the other corners come from the mesh, so a move can be judged before
    // the vertex is written.
    for (int k = 0; k < 3; ++k)
        c[k] = face.GetIndex(k) == v ? p : mesh.GetV(face.GetIndex(k)).Pos();
    // Positive for a counter-clockwise face: corners (0,0), (2,0), (0,1) give 2*1 - 0*0 = 2, and
    // swapping any two of them gives -2.
    return (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
}

// Moves v by step, or by the largest of its halves (down to a sixteenth) that
// turns none of its faces over: in a narrow outline a full relaxation step can
// carry a vertex past the far side of its fan, and a folded flat mesh lifts into
// halves that pass through themselves.
void MoveKeepingFaces(TMeshBase& mesh, int v, const Pnt3& step)
{
    TVert& vert = mesh.GetV(v);
    const cvector<int>& faces = vert.AdjF();
    // The areas before the move, on the stack for a fan of usual size: the
    // relaxation moves every inner vertex several times.
    constexpr unsigned kFan = 24;
    double onStack[kFan];
    cvector<double> onHeap;
    if (faces.size() > kFan)
        onHeap.resize(faces.size());
    double* before = faces.size() > kFan ? &onHeap[0] : onStack;
    // Measured once, at the unmoved position. Every try below is compared with these values, not
    // with the try before it.
    for (unsigned k = 0; k < faces.size(); ++k)
        before[k] = FlatArea(mesh, faces[k], v, vert.Pos());
    Pnt3 s = step;
    // The factors tried are 1, 1/2, 1/4, 1/8 and 1/16. When all five fail, the vertex stays where
    // it was.
    for (int tries = 0; tries < 5; ++tries, s = s * 0.5) {
        const Pnt3 p = vert.Pos() + s;
        bool keeps = true;
        for (unsigned k = 0; k < faces.size() && keeps; ++k) {
            const double a = FlatArea(mesh, faces[k], v, p);
            // A face must keep its turning sense and more than a thousandth of its area: from 2 it
            // may shrink to just above 0.002, from -2 to just below -0.002. A face that starts
            // with zero area does not restrict the move.
            keeps = before[k] > 0 ? a > 0.001 * before[k] : (before[k] < 0 ? a < 0.001 * before[k] : true);
        }
        if (keeps) {
            vert.Pos() = p;
            return;
        }
    }
}

} // namespace

// Marks with 1 the corners of faces that span the outline and the ends of chords, leaves every
// other vertex at -1, and hands the marks to RefineLocalMesh. The mesh is only read while marking,
// so the order of faces and edges does not matter.
void SplitFace_2DMesh(TMeshBase& mesh)
{
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const TFace& face = mesh.GetF(f);
        bool allRim = true;
        int rimEdges = 0;
        for (int k = 0; k < 3; ++k) {
            allRim = allRim && mesh.GetV(face.GetIndex(k)).IsOnBoundary();
            const int e = face.GetEdgeRef(k);
            if (e >= 0 && mesh.GetE(e).IsBoundary())
                ++rimEdges;
        }
        // A face with two rim edges is an ear at the outline. It is passed over here, but its
        // third edge is a chord, so the edge loop below still marks that edge's two ends; only the
        // ear's tip gets no mark from it.
        if (allRim && rimEdges != 2)
            for (int k = 0; k < 3; ++k)
                if (face.GetIndex(k) >= 0 && face.GetIndex(k) < nv)
                    flags[face.GetIndex(k)] = 1;
    }
    for (int e = 0; e < mesh.GetENum(); ++e) {
        const TEdge& edge = mesh.GetE(e);
        const int a = edge.GetIndex(0), b = edge.GetIndex(1);
        if (edge.IsBoundary() || a < 0 || b < 0 || a >= nv || b >= nv)
            continue;
        if (mesh.GetV(a).IsOnBoundary() && mesh.GetV(b).IsOnBoundary())
            flags[a] = flags[b] = 1;
    }
    mesh.RefineLocalMesh(flags, false);
}

// Works outward-in with one state per vertex: 0 on the rim, 1 and 2 for the first and second ring
// inside it, -1 for not yet placed. Each ring is drawn towards the one before it and then held,
// while the vertices still at -1 relax around it. The boundary flags must already be set, since
// they are not built here. A thickness under 0.2 leaves the mesh untouched.
void Refine2DMesh(TMeshBase& mesh, double thickness)
{
    if (thickness < 0.2)
        return;
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int e = 0; e < mesh.GetENum(); ++e) {
        TEdge& edge = mesh.GetE(e);
        const double len = (mesh.GetV(edge.GetIndex(0)).Pos() - mesh.GetV(edge.GetIndex(1)).Pos()).Magnitude();
        // The lengths before any vertex moves serve as rest lengths for both relaxations below;
        // they are not updated between the rings.
        edge.OriLen() = len;
        edge.CurLen() = len;
    }
    for (int v = 0; v < nv; ++v)
        if (mesh.GetV(v).IsOnBoundary())
            flags[v] = 0;

    const double weights[2] = {0.4, 0.8};
    for (int ring = 0; ring < 2; ++ring) {
        // w is the share of the distance to the previous ring that a vertex keeps. With its
        // neighbours' mean at x = 0, a vertex at x = 1 goes to 0.4 in the first ring and to 0.8 in
        // the second.
        const double w = weights[ring];
        for (int v = 0; v < nv; ++v) {
            if (flags[v] != -1)
                continue;
            TVert& vert = mesh.GetV(v);
            Pnt3 sum;
            int count = 0;
            for (int k = 0; k < vert.GetAdjENum(); ++k) {
                const int u = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
                if (u >= 0 && u < nv && flags[u] == ring) {
                    sum += mesh.GetV(u).Pos();
                    ++count;
                }
            }
            // No neighbour in the previous ring: the vertex stays at -1, takes part in the
            // relaxation, and may still join the next ring.
            if (count == 0)
                continue;
            // The new state differs from ring, so vertices visited later in this scan do not take
            // this one for a member of the previous ring. It also keeps the vertex out of the
            // relaxation.
            flags[v] = ring + 1;
            MoveKeepingFaces(mesh, v, (sum * (1.0 / count) - vert.Pos()) * (1.0 - w));
        }
        // Positions are updated in place, so a vertex sees the moves already made in the same
        // pass.
        for (int pass = 0; pass < 5; ++pass) {
            for (int v = 0; v < nv; ++v) {
                if (flags[v] != -1)
                    continue;
                TVert& vert = mesh.GetV(v);
                Pnt3 move;
                for (int k = 0; k < vert.GetAdjENum(); ++k) {
                    const TEdge& edge = mesh.GetE(vert.AdjE(k));
                    const int u = edge.OtherEnd(v);
                    if (u < 0 || u >= nv)
                        continue;
                    const Pnt3 d = mesh.GetV(u).Pos() - vert.Pos();
                    const double len = d.Magnitude();
                    // Each edge acts as a spring: longer than its rest length it pulls towards u,
                    // shorter it pushes away. With rest length 1 and length 1.5 it adds 0.5
                    // towards u, of which an eighth, 0.0625, is applied. Coincident ends have no
                    // direction and are skipped.
                    if (len > 0)
                        move += d * ((len - edge.CurLen()) / len);
                }
                MoveKeepingFaces(mesh, v, move * 0.125);
            }
        }
    }
}

// Puts a vertex at the middle of each chord that two faces share and cuts both faces there,
// turning two faces into four. Corner lists are kept up to date during the loop, while edges and
// boundary flags are rebuilt once at the end. Without chords nothing is changed or rebuilt.
void SplitEdge_2DMesh(TMeshBase& mesh)
{
    if (!mesh.HasBoundaryFlagSet())
        mesh.SetBoundaryFlag(0, 0, 0);
    const int nv0 = mesh.GetVNum();
    // The chords: inner edges between two rim vertices. Splitting one never makes
    // another, since every new edge ends at the new inner vertex.
    cvector<int> chords;
    for (int e = 0; e < mesh.GetENum(); ++e) {
        const TEdge& edge = mesh.GetE(e);
        const int a = edge.GetIndex(0), b = edge.GetIndex(1);
        if (edge.IsBoundary() || a < 0 || b < 0 || a >= nv0 || b >= nv0)
            continue;
        if (mesh.GetV(a).IsOnBoundary() && mesh.GetV(b).IsOnBoundary())
            chords.push_back(e);
    }
    if (chords.empty())
        return;
    // Faces per vertex, kept current while faces are cut.
    cvector<cvector<int>> faces(static_cast<unsigned>(nv0));
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.GetF(f).GetIndex(k);
            if (v >= 0 && v < nv0)
                faces[v].push_back(f);
        }
    for (unsigned c = 0; c < chords.size(); ++c) {
        const int a = mesh.GetE(chords[c]).GetIndex(0), b = mesh.GetE(chords[c]).GetIndex(1);
        cvector<int> both;
        // The faces are looked up by their corners because an earlier cut may have moved a side of
        // this chord to a new face, which the edge records do not know yet.
        for (unsigned k = 0; k < faces[a].size(); ++k) {
            const TFace& f = mesh.GetF(faces[a][k]);
            if (f.GetIndex(0) == b || f.GetIndex(1) == b || f.GetIndex(2) == b)
                both.push_back(faces[a][k]);
        }
        // Without exactly two faces on the chord there is no pair to cut, and it is left whole.
        if (both.size() != 2)
            continue;
        TVert mid;
        mid.Pos() = (mesh.GetV(a).Pos() + mesh.GetV(b).Pos()) * 0.5;
        const int m = mesh.GetVNum();
        mesh.SetV(mid);
        faces.push_back(cvector<int>());
        for (int k = 0; k < 2; ++k) {
            const int f = both[k];
            TFace cut = mesh.GetF(f);
            // The face keeps the corner a; the new face takes b.
            TFace added = cut;
            // Replacing one corner in place keeps the winding: (a, b, c) becomes (a, m, c) and (m,
            // b, c), both turning as before.
            for (int i = 0; i < 3; ++i) {
                if (cut.GetIndex(i) == b)
                    cut.p(i) = m;
                if (added.GetIndex(i) == a)
                    added.p(i) = m;
            }
            mesh.GetF(f).SetIndex(cut.GetIndex(0), cut.GetIndex(1), cut.GetIndex(2));
            const int g = mesh.GetFNum();
            // Built from the corner indices alone, so nothing else that the copy carries over from
            // the old face enters the new one.
            TFace fresh;
            fresh.SetIndex(added.GetIndex(0), added.GetIndex(1), added.GetIndex(2));
            mesh.SetF(fresh);
            // b leaves f and joins g; the opposite corner and m are in both.
            for (unsigned i = 0; i < faces[b].size(); ++i)
                if (faces[b][i] == f)
                    faces[b][i] = g;
            for (int i = 0; i < 3; ++i) {
                const int v = added.GetIndex(i);
                if (v != b && v != m && v < int(faces.size()))
                    faces[v].push_back(g);
            }
            faces[m].push_back(f);
            faces[m].push_back(g);
        }
    }
    // The cuts changed only vertices and faces, so edges must be rebuilt before the boundary flags
    // are set again.
    mesh.CreateMeshEdges();
    mesh.SetBoundaryFlag(0, 0, 0);
}

// Marks the rim vertices and all their direct neighbours for RefineLocalMesh, which confines the
// request to a band along the outline. It reads the rim from flags set beforehand and sets them
// anew on the refined mesh.
void Refine2DMesh1(TMeshBase& mesh)
{
    const int nv = mesh.GetVNum();
    cvector<int> flags(static_cast<unsigned>(nv), -1);
    for (int v = 0; v < nv; ++v) {
        const TVert& vert = mesh.GetV(v);
        if (!vert.IsOnBoundary())
            continue;
        flags[v] = 1;
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const int u = mesh.GetE(vert.AdjE(k)).OtherEnd(v);
            if (u >= 0 && u < nv)
                flags[u] = 1;
        }
    }
    mesh.RefineLocalMesh(flags, false);
    mesh.SetBoundaryFlag(0, 0, 0);
}

// Each round pushes the listed vertices out along their faces' normals, then lets stretched edges
// draw them back. Vertices not listed never move and act as anchors. The edge lengths are taken
// once on entry, so later rounds are held to the starting lengths, not to those the previous round
// left.
void ExpandMesh(TMeshBase& mesh, cvector<int>& vertices, int rounds)
{
    const int nv = mesh.GetVNum();
    const int ne = mesh.GetENum();
    const int nf = mesh.GetFNum();
    auto pos = [&](int v) -> Pnt3& { return mesh.GetV(v).Pos(); };
    cvector<float> stored(static_cast<unsigned>(ne), 0.0f);
    for (int e = 0; e < ne; ++e)
        stored[e] = float((pos(mesh.GetE(e).GetIndex(0)) - pos(mesh.GetE(e).GetIndex(1))).Magnitude());

    for (int r = 0; r < rounds; ++r) {
        // Area times unit normal of every face, from the positions at the round's start.
        cvector<Pnt3> areaNormal(static_cast<unsigned>(nf), Pnt3(0, 0, 0));
        cvector<double> area(static_cast<unsigned>(nf), 0.0);
        for (int f = 0; f < nf; ++f) {
            const TFace& face = mesh.GetF(f);
            const Pnt3 a = pos(face.GetIndex(0)), b = pos(face.GetIndex(1)), c = pos(face.GetIndex(2));
            const Pnt3 twice = (b - a).Cross(c - a);
            areaNormal[f] = twice * 0.5;
            area[f] = twice.Magnitude() * 0.5;
        }
        // The pushes are gathered first and applied together, so none depends on the order of the
        // list. A vertex listed twice is pushed twice.
        cvector<Pnt3> moves(vertices.size(), Pnt3(0, 0, 0));
        for (unsigned i = 0; i < vertices.size(); ++i) {
            const int v = vertices[i];
            if (v < 0 || v >= nv)
                continue;
            const TVert& vert = mesh.GetV(v);
            Pnt3 sum;
            double total = 0.0;
            for (int k = 0; k < vert.GetAdjFNum(); ++k) {
                const int f = vert.AdjF(k);
                if (f < 0 || f >= nf)
                    continue;
                sum += areaNormal[f];
                total += area[f];
            }
            if (total > 0)
                moves[i] = sum * (0.25 / total);
        }
        for (unsigned i = 0; i < vertices.size(); ++i)
            if (vertices[i] >= 0 && vertices[i] < nv)
                pos(vertices[i]) += moves[i];

        for (int pass = 0; pass < 10; ++pass) {
            for (unsigned i = 0; i < vertices.size(); ++i) {
                const int v = vertices[i];
                if (v < 0 || v >= nv)
                    continue;
                const TVert& vert = mesh.GetV(v);
                Pnt3 sum;
                double weights = 0.0;
                for (int k = 0; k < vert.GetAdjENum(); ++k) {
                    const int e = vert.AdjE(k);
                    if (e < 0 || e >= ne)
                        continue;
                    const TEdge& edge = mesh.GetE(e);
                    const int u = edge.OtherEnd(v);
                    if (u < 0 || u >= nv)
                        continue;
                    const Pnt3 d = pos(u) - pos(v);
                    const double cur = d.Magnitude();
                    if (!(cur > stored[e]) || cur <= 0)
                        continue;
                    double faceArea = 0.0;
                    for (int s = 0; s < 2; ++s) {
                        const int f = edge.GetFIdx(s);
                        if (f >= 0 && f < nf)
                            faceArea += area[f];
                    }
                    sum += d * (0.5 * (cur - stored[e]) / cur * faceArea);
                    weights += faceArea;
                }
                if (weights > 0)
                    pos(v) += sum * (1.0 / weights);
            }
        }
        mesh.ComputeNormals(true, true);
    }
}

} // namespace shape
