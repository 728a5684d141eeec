// The compact copy of a mesh the smoothing rounds work on, made and written back.
#include "kernel/editing/smoothing_compact.h"

namespace gomb {
namespace editing {
namespace smoothwork {

namespace {

// The faces' numbers in the compact copy: the order in which the passes first
// reach them through the listed vertices' fans (the rest after, in their
// order), so that the faces around one vertex lie near those around the
// vertices just before it. After a refinement a vertex's faces are numbered far
// apart, and every look-up of one missed the cache. Nothing the passes work out
// depends on the order of the faces, only on the order of the vertices and of
// each vertex's fan, which stay.
ScratchVector<int> VisitOrder(const Compact& c, const cvector<int>& verts)
{
    ScratchVector<int> id(size_t(c.nf), -1, c.pos.get_allocator());
    int next = 0;
    for (unsigned i = 0; i < verts.size(); ++i) {
        const int u = verts[i];
        if (u < 0 || u >= c.nv)
            continue;
        for (int k = c.fanStart[u]; k < c.fanStart[u + 1]; ++k) {
            const int f = c.fan[k];
            if (f >= 0 && f < c.nf && id[size_t(f)] < 0)
                id[size_t(f)] = next++;
        }
    }
    for (int f = 0; f < c.nf; ++f)
        if (id[size_t(f)] < 0)
            id[size_t(f)] = next++;
    return id;
}

} // namespace

// False when a record refers outside the arrays: such a mesh is left to the
// member functions, which guard every access. The faces are renumbered in the
// order the listed vertices reach them; a reference to a face outside the
// array becomes -1, outside it still.
bool Build(const TMeshBase& mesh, const cvector<int>& verts, Compact& c)
{
    c.nv = mesh.GetVNum();
    c.nf = mesh.GetFNum();
    const int ne = mesh.GetENum();
    c.pos.resize(size_t(c.nv) + 1);
    for (int v = 0; v < c.nv; ++v)
        c.pos[v] = mesh.GetV(v).Pos();
    for (int f = 0; f < c.nf; ++f)
        for (int i = 0; i < 3; ++i) {
            const int v = mesh.GetF(f).GetIndex(i);
            if (v < 0 || v >= c.nv)
                return false;
        }
    c.edgeEnd.resize(size_t(ne) * 2);
    for (int e = 0; e < ne; ++e)
        for (int k = 0; k < 2; ++k) {
            const int v = mesh.GetE(e).GetIndex(k);
            if (v < 0 || v >= c.nv)
                return false;
            c.edgeEnd[size_t(e) * 2 + k] = v;
        }
    size_t edgeEnds = 0, fanFaces = 0;
    for (int v = 0; v < c.nv; ++v) {
        edgeEnds += mesh.GetV(v).AdjE().size();
        fanFaces += mesh.GetV(v).AdjF().size();
    }
    c.nbr.reserve(edgeEnds);
    c.fan.reserve(fanFaces);
    c.nbrStart.assign(size_t(c.nv) + 1, 0);
    c.hasMean.assign(size_t(c.nv), 0);
    c.fanStart.assign(size_t(c.nv) + 1, 0);
    for (int v = 0; v < c.nv; ++v) {
        const cvector<int>& adj = mesh.GetV(v).AdjE();
        bool ok = adj.size() > 0;
        for (unsigned k = 0; k < adj.size() && ok; ++k) {
            ok = adj[k] >= 0 && adj[k] < ne;
            if (ok) {
                const int a = c.edgeEnd[size_t(adj[k]) * 2], b = c.edgeEnd[size_t(adj[k]) * 2 + 1];
                c.nbr.push_back(a != v ? a : b);
            }
        }
        if (!ok)
            c.nbr.resize(size_t(c.nbrStart[v]));
        c.hasMean[v] = ok ? 1 : 0;
        c.nbrStart[v + 1] = int(c.nbr.size());
        const cvector<int>& faces = mesh.GetV(v).AdjF();
        for (unsigned k = 0; k < faces.size(); ++k)
            c.fan.push_back(faces[k]);
        c.fanStart[v + 1] = int(c.fan.size());
    }

    const ScratchVector<int> id = VisitOrder(c, verts);
    auto renumbered = [&id, &c](int f) { return f >= 0 && f < c.nf ? id[size_t(f)] : -1; };
    c.corner.resize(size_t(c.nf) * 3);
    c.adjacent.resize(size_t(c.nf) * 3);
    for (int f = 0; f < c.nf; ++f)
        for (int i = 0; i < 3; ++i) {
            const size_t at = size_t(id[size_t(f)]) * 3 + size_t(i);
            c.corner[at] = mesh.GetF(f).GetIndex(i);
            c.adjacent[at] = renumbered(mesh.GetF(f).GetAdjacent(i));
        }
    for (size_t k = 0; k < c.fan.size(); ++k)
        c.fan[k] = renumbered(c.fan[k]);
    c.fanCorner.resize(c.fan.size() * 3);
    for (int v = 0; v < c.nv; ++v)
        for (int k = c.fanStart[v]; k < c.fanStart[v + 1]; ++k) {
            const int f = c.fan[k];
            for (int i = 0; i < 3; ++i) {
                const int w = f >= 0 && f < c.nf ? c.corner[size_t(f) * 3 + i] : v;
                c.fanCorner[size_t(k) * 3 + i] = w == v ? c.nv : w;
            }
        }
    return true;
}

void WritePositions(const Compact& c, TMeshBase& mesh)
{
    for (int v = 0; v < c.nv; ++v)
        mesh.GetV(v).Pos() = c.pos[v];
}

} // namespace smoothwork
} // namespace editing
} // namespace gomb
