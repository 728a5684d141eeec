#include "kernel/editing/clear_moves.h"

#include <algorithm>
#include <cmath>

#include "kernel/editing/dab_clear_check.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

bool Flagged(const std::vector<char>& flags, int v) { return v >= 0 && v < int(flags.size()) && flags[v]; }

// Every edge of the edge table lies between two faces, and the faces enclose
// a positive volume.
bool ClosedOutward(const TMeshBase& m)
{
    if (m.GetENum() == 0)
        return false;
    for (int e = 0; e < m.GetENum(); ++e)
        if (m.GetE(e).GetAdjFCount() != 2)
            return false;
    return EnclosedVolume(m) > 0.0;
}

} // namespace

namespace {

// The flagged vertices' positions, in index order.
std::vector<Pnt3> FlaggedPositions(const TMeshBase& m, const std::vector<char>& moved)
{
    std::vector<Pnt3> p;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (Flagged(moved, v))
            p.push_back(m.GetV(v).Pos());
    return p;
}

void PutFlagged(TMeshBase& m, const std::vector<char>& moved, const std::vector<Pnt3>& p)
{
    size_t k = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (Flagged(moved, v))
            m.GetV(v).Pos() = p[k++];
}

} // namespace

bool MoveKeepingClear(TMeshBase& m, const std::vector<char>& moved, const std::function<void()>& move,
    MovedFacesCheck* kept)
{
    // A move whose displacement falls off faster than it reaches can map a
    // closed part onto its own mirror image: nothing crosses, but the part is
    // inside out. Its volume tells.
    const bool closed = ClosedOutward(m);
    const auto clear = [&] {
        return (kept ? kept->Clear(m, moved) : MovedFacesClear(m, moved)) && (!closed || EnclosedVolume(m) > 0.0);
    };
    const std::vector<Pnt3> before = FlaggedPositions(m, moved);
    move();
    if (clear())
        return true;
    const std::vector<Pnt3> after = FlaggedPositions(m, moved);
    PutFlagged(m, moved, before);
    if (clear())
        return false;
    PutFlagged(m, moved, after);
    return true;
}

namespace {

int PassesKept(TMeshBase& m, const std::vector<char>& moved, int passes, const std::function<void()>& pass,
    DabClearCheck* kept)
{
    // Smoothing passes move each vertex a little towards its neighbours: they
    // can push a sliver's corner through the faces beside it, never map a
    // closed part onto its mirror image without crossing it.
    if (kept)
        kept->Begin(m, moved);
    const auto clear = [&] { return kept ? kept->Clear(m) : MovedFacesClear(m, moved); };
    const std::vector<Pnt3> before = FlaggedPositions(m, moved);
    for (int k = 0; k < passes; ++k)
        pass();
    if (clear())
        return passes;
    const std::vector<Pnt3> after = FlaggedPositions(m, moved);
    PutFlagged(m, moved, before);
    if (!clear()) {
        PutFlagged(m, moved, after);
        return passes;
    }
    // Pass by pass again, keeping the last that stayed clear.
    std::vector<Pnt3> last = before;
    int taken = 0;
    for (int k = 0; k < passes; ++k) {
        pass();
        if (!clear())
            break;
        last = FlaggedPositions(m, moved);
        taken = k + 1;
    }
    PutFlagged(m, moved, last);
    return taken;
}

} // namespace

int PassesKeepingClear(TMeshBase& m, const std::vector<char>& moved, int passes, const std::function<void()>& pass,
    DabClearCheck* kept)
{
    if (!kept)
        return PassesKept(m, moved, passes, pass, nullptr);
    const int n = PassesKept(m, moved, passes, pass, kept);
    kept->End(m);
    return n;
}

} // namespace editing
} // namespace gomb
