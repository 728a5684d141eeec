// Decimation by shortest-edge collapses. The collapses and the edge flips run on
// compact working records taken from the source (positions, edges, faces and
// the adjacency lists of the vertices); the full records of the source are read
// once more only for the vertices and faces that remain, and the result is
// written once. During the collapses the arrays keep their sizes: removed
// records stay in place, marked. Then the kept records move down in place,
// renumbered in their order as ReorganizeMesh would, and the flips and the
// writing run on those. No allocation is made per collapse: the adjacency
// lists share one pool and the queue grows in one vector. All of it lives in
// one scratch arena, freed at once when the run ends. The marks:
// - edge state: 0 live, 1 removed, 2 refused;
// - vertex mark: 0 untouched, 1 removed, 2 changed;
// - face removed flag.
// The boundary flags and marks of the result are rebuilt at the end, so no mark
// is left where a later merge would read a boundary tag.
// The working records are in decimation_work.h, the check that a change keeps
// the surface clear of itself in decimation_crossing.h, the queue of the
// candidates in decimation_queue.h, the collapses themselves in
// decimation_collapses.h, the index of the faces by place that the check
// asks in decimation_face_grid.h, the writing of the result in
// decimation_result.cpp; a run of them over a mesh, the judgement of the
// whole result and the run again where it fails, here.
#include "kernel/editing/decimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/scratch_arena.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/editing/decimation_collapses.h"
#include "kernel/editing/decimation_crossing.h"
#include "kernel/editing/decimation_kept_records.h"
#include "kernel/editing/decimation_queue.h"
#include "kernel/editing/decimation_work.h"
#include "kernel/editing/edge_flips.h"
#include "kernel/editing/face_folds.h"
#include "kernel/editing/moved_faces_check.h"
#include "kernel/editing/rounding_clear.h"
#include "platform/progress.h"

namespace gomb {
namespace editing {

using namespace decimwork;

namespace {

// The bytes of a decimation's working memory: records, adjacency lists,
// queue, renumbering and the result's normals, so that one mapping holds it
// all (an arena that runs out takes a second one as large).
size_t WorkingBytes(const TMeshBase& in)
{
    const size_t nv = static_cast<size_t>(in.GetVNum());
    const size_t ne = static_cast<size_t>(in.GetENum());
    const size_t nf = static_cast<size_t>(in.GetFNum());
    // As the pool reserves it (Work).
    const size_t lists = 2 * (2 * ne + 3 * nf + 2 * ListPool::kSlack * nv) * sizeof(int);
    // Records, for the renumbering a map and a list of the kept ones, and
    // for each vertex the result's normal and whether a face uses it.
    const size_t perVertex = sizeof(Vert) + 2 * sizeof(int) + sizeof(Pnt3) + sizeof(char);
    const size_t perEdge = sizeof(Edge) + 2 * sizeof(int);
    const size_t perFace = sizeof(Face) + 2 * sizeof(int);
    // Alignment and the arena's gaps between allocations.
    const size_t slack = 64 * 1024;
    // The index of the faces by place (FaceGrid): a record a face and a
    // table of up to eight slots a face.
    const size_t grid = nf * (64 + 8 * 16);
    return nv * perVertex + ne * perEdge + nf * perFace + lists + CandidateQueue::ReservedBytes(ne) + grid + slack;
}

// One decimation of `in` into `out`, as DecimateMeasured. Each collapse and
// flip is judged against the faces near it; with `near` positive, a change
// that lays a face nearer than that to a face it shares no corner with is
// refused too.
bool DecimateOnce(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice,
                  double* lengthSum, double near)
{
    const int nv = in.GetVNum();
    if (target >= nv) {
        if (&out != &in)
            out = in;
        return false;
    }
    // A source that is also the result is read from a copy while it is written.
    const TMeshBase* source = &in;
    TMeshBase copy;
    bool normalsWritten = false;
    {
        // The working memory goes before the edges are built, so that their
        // own working memory can reuse it instead of fresh pages.
        ScratchArena arena(WorkingBytes(in));
        Work work(in, arena);
        if (lengthSum)
            *lengthSum = work.lengthSum;
        CrossingCheck crossing(work, arena);
        crossing.KeepApartBy(near);
        const bool collapsed = Collapser(work, collapseBoundary, choice, crossing, arena).Run(nv, target) < nv;
        if (!collapsed) {
            // Nothing collapsed: hand back a plain copy.
            if (&out != &in)
                out = in;
            return false;
        }
        if (&out == &in) {
            copy = in;
            source = &copy;
        }
        // Compaction and flips on the working records; the result is written once.
        const Renumbering renumbering(work, arena);
        work.Compact(renumbering);
        crossing.Renumbered();
        KeptRecords records{work, crossing};
        FlipEdges(records);
        normalsWritten = WriteKept(*source, work, renumbering, out, arena);
    }
    CopyMeshValues(*source, out);
    out.EdgeLenInited = true;
    out.AverageELenValid = true;
    out.CreateMeshEdges();
    if (!normalsWritten)
        out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    return true;
}

bool ClearOfItself(const TMeshBase& m)
{
    return MovedFacesClear(m, std::vector<char>(static_cast<size_t>(m.GetVNum()), 1));
}

// A closed mesh encloses its space with its faces pointing out: a positive
// volume. The last collapses of a small part can turn it inside out, each
// face within the allowed turn of where it pointed in the source, none
// crossing another. An open mesh encloses nothing to judge.
bool FacesOutward(const TMeshBase& m)
{
    const int nv = m.GetVNum();
    if (nv == 0)
        return true;
    for (int e = 0; e < m.GetENum(); ++e)
        if (m.GetE(e).GetFIdx(0) < 0 || m.GetE(e).GetFIdx(1) < 0)
            return true;
    // About a vertex of the mesh, so that far from the origin the terms stay
    // the size of the part.
    const Pnt3 o = m.GetV(0).Pos();
    double volume = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int a = m.GetF(f).p(0), b = m.GetF(f).p(1), c = m.GetF(f).p(2);
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv)
            return false;
        volume += (m.GetV(a).Pos() - o).dotmultiple((m.GetV(b).Pos() - o).Cross(m.GetV(c).Pos() - o));
    }
    return volume > 0;
}

// No face folded back onto a neighbour within rounding: such a pair crosses
// nothing where it lies, but can once the part is moved or scaled.
bool Unfolded(const TMeshBase& m)
{
    cvector<int> every;
    for (int f = 0; f < m.GetFNum(); ++f)
        every.push_back(f);
    return facefolds::SharpestFold(m, every) >= facefolds::kFlatFold;
}

// Decimate, which also sets lengthSum (when given) to the source's edge
// lengths added up in edge order when it returns true.
bool DecimateMeasured(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice,
                      double* lengthSum)
{
    // A source that is also the result is read from a copy while it is written.
    TMeshBase copy;
    const TMeshBase& source = &out == &in ? (copy = in) : in;
    if (!DecimateOnce(source, out, target, collapseBoundary, choice, lengthSum, 0))
        return false;
    // Each collapse and flip was judged against the faces near it, and faces
    // that only touch pass there; corners a hair apart (a sliver beside a
    // needle) can still leave faces lying on or through each other, fold two
    // faces back onto each other within rounding, or lay a face about one end
    // of a needle's short side within rounding of a face about the other; and
    // the last collapses of a small part can turn it inside out, no face
    // crossing another. So the result is judged whole, at any size, each judge
    // asked only where the source passes it: one that fails is made again
    // with every change also kept beyond rounding of the faces near it, and
    // comes back as it was when that fails too.
    const double near = RoundingDistance(source);
    const auto clear = [](const TMeshBase& m) { return ClearOfItself(m) && Unfolded(m) && FacesOutward(m); };
    const bool outClear = clear(out), outRounding = ClearBeyondRounding(out, near);
    if (outClear && outRounding)
        return true;
    const bool askClear = clear(source), askRounding = ClearBeyondRounding(source, near);
    if ((outClear || !askClear) && (outRounding || !askRounding))
        return true;
    if (DecimateOnce(source, out, target, collapseBoundary, choice, lengthSum, near) &&
        (!askClear || clear(out)) && (!askRounding || ClearBeyondRounding(out, near)))
        return true;
    out = source;
    return false;
}

} // namespace

bool Decimate(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice)
{
    return DecimateMeasured(in, out, target, collapseBoundary, choice, nullptr);
}

} // namespace editing

bool TMeshBase::Simplification(TMeshBase& out, int target, bool collapseBoundary, bool (*callback)(double)) const
{
    (void)callback; // accepted for callers that pass one; the decimation is not interrupted
    const TMeshBase copy(&out == this ? *this : TMeshBase());
    const TMeshBase& source = &out == this ? copy : *this;
    double sum = 0.0;
    if (!editing::DecimateMeasured(source, out, target, collapseBoundary, editing::EdgeChoice::Queue, &sum))
        return false;
    // The mean edge length the decimated copy was measured with: the source's.
    out.m_averageELen = source.GetENum() > 0 ? sum / source.GetENum() : 0.0;
    return true;
}

} // namespace gomb
