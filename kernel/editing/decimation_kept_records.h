#pragma once
// The decimation's kept working records as the records the edge flips work
// on (edge_flips.h), each flip judged by the crossing check and followed in
// its index. Only the decimation's own files and their tests include it.
#include "kernel/editing/decimation_crossing.h"
#include "kernel/editing/decimation_work.h"

namespace gomb {
namespace editing {
namespace decimwork {

// The kept working records as the records the flips work on. They come after
// the compaction, which left no removed record: an index names a record that
// is there when it is in range.
struct KeptRecords {
    Work& w;
    CrossingCheck& crossing;
    int Verts() const { return w.nv; }
    int Edges() const { return w.ne; }
    bool VertOk(int v) const { return w.ValidVert(v); }
    bool EdgeOk(int e) const { return guard::Valid(e, static_cast<unsigned>(w.ne)); }
    bool FaceOk(int f) const { return guard::Valid(f, static_cast<unsigned>(w.nf)); }
    int& End(int e, int i) { return w.edges[e].v[i]; }
    int& Face(int e, int i) { return w.edges[e].f[i]; }
    double& Len(int e) { return w.edges[e].len; }
    int& Corner(int f, int i) { return w.faces[f].v[i]; }
    int EdgeRef(int f, int i) const { return w.faces[f].e[i]; }
    void SetEdgeRef(int f, int i, int e) { w.faces[f].e[i] = e; }
    unsigned AdjECount(int v) const { return w.adjE.Size(v); }
    int AdjE(int v, unsigned i) const { return w.adjE.At(v, i); }
    void AddAdjE(int v, int e) { w.adjE.Append(v, e); }
    void DelAdjE(int v, int e) { w.adjE.RemoveFirst(v, e); }
    void AddAdjF(int v, int f) { w.adjF.Append(v, f); }
    void DelAdjF(int v, int f) { w.adjF.RemoveFirst(v, f); }
    bool MayFlip(int d, int f, int p, int q, int s, int u) { return !crossing.FlipCrosses(d, f, p, q, s, u); }
    void Flipped(int d, int f) { crossing.Flipped(d, f); }
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
