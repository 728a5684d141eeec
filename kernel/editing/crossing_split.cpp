// The union of two crossing closed meshes with the crossed faces split along
// the crossing curves: the union as the meshes lie, then with b moved a
// little, each judged before it is taken (the splitting is crossing_splitter.h).
#include "kernel/editing/crossing_split.h"

#include <algorithm>
#include <array>
#include <map>

#include "kernel/editing/crossing_splitter.h"
#include "kernel/editing/union_soundness.h"

namespace gomb {
namespace editing {

using crossing::CopyRecord;
using crossing::P;
using crossing::Splitter;

namespace {

enum class Outcome { Built, Hopeless, Failed };

// The union of a and b as they lie, then, for a contact that is no clean
// crossing or a union that fails its checks, with b moved by a millionth of
// its size, then by ten millionths: parts drawn in one view plane have their
// outlines in one plane, so their rims meet edge on edge, and a corner laid on
// a corner leaves crossing points a rounding apart. The moved b crosses a
// cleanly, and the union changes by far less than the 0.1 % it may.
// Crossings that the move makes out of mere contacts were not among the seeds,
// so the whole result counts as seam. Each union is judged (IsSoundUnion with
// the volumes given) before it is taken. Faces holding a curve wholly inside
// are added to `loops` (when given).
Outcome Unite(const TMeshBase& a, const TMeshBase& b, const std::vector<FacePair>& seeds,
    const std::vector<int>* const* origin, const double volumes[2], TMeshBase& united, std::vector<char>& seam,
    TMeshBase* outsideB, std::vector<Splitter::LoopInside>* loops)
{
    Pnt3 lo = b.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < b.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], b.GetV(v).Pos()[i]);
        }
    const double size = (hi - lo).Magnitude();
    const Pnt3 directions[] = {Pnt3(0.5377, 0.8322, -0.1349), Pnt3(-0.3091, 0.2764, 0.9100),
        Pnt3(0.8677, -0.4170, 0.2706)};
    std::vector<Pnt3> moves = {Pnt3()};
    for (const double step : {1e-6, 1e-5})
        for (const Pnt3& direction : directions)
            moves.push_back(direction * (step * size));
    for (const Pnt3& move : moves) {
        const bool still = move.x == 0 && move.y == 0 && move.z == 0;
        TMeshBase moved;
        if (!still) {
            moved = b;
            for (int v = 0; v < moved.GetVNum(); ++v)
                moved.GetV(v).Pos() += move;
        }
        Splitter splitter(a, still ? b : moved, origin);
        if (splitter.Trace(seeds) && splitter.Split() && splitter.Classify() && splitter.KeptPiecesStand()) {
            TMeshBase built, builtB;
            std::vector<char> builtSeam;
            splitter.Assemble(built, builtSeam, outsideB ? &builtB : nullptr);
            if (!still)
                builtSeam.assign(builtSeam.size(), 1);
            if (IsSoundUnion(built, builtSeam, volumes[0], volumes[1])) {
                united = std::move(built);
                seam.swap(builtSeam);
                if (outsideB)
                    *outsideB = std::move(builtB);
                return Outcome::Built;
            }
            continue;
        }
        if (splitter.Hopeless())
            return Outcome::Hopeless;
        if (loops)
            loops->insert(loops->end(), splitter.LoopsInside().begin(), splitter.LoopsInside().end());
    }
    return Outcome::Failed;
}

// Face f of m split in three at the point of its plane nearest `centre`, kept
// a hundredth of the way inside: the new face slots go last, origin records
// the face each came from, and seeds naming f are repeated for the new faces.
void SplitAtPoint(TMeshBase& m, int f, const Pnt3& centre, std::vector<int>& origin, int mesh,
    std::vector<FacePair>& seeds)
{
    const TFace face = m.GetF(f);
    const int i0 = face.GetIndex(0), i1 = face.GetIndex(1), i2 = face.GetIndex(2);
    const Pnt3 &p0 = P(m, i0), &p1 = P(m, i1), &p2 = P(m, i2);
    const Pnt3 n = (p1 - p0).Cross(p2 - p0);
    const double area = n.dotmultiple(n);
    if (!(area > 0))
        return;
    double w1 = (centre - p0).Cross(p2 - p0).dotmultiple(n) / area;
    double w2 = (p1 - p0).Cross(centre - p0).dotmultiple(n) / area;
    w1 = std::max(w1, 0.01);
    w2 = std::max(w2, 0.01);
    const double sum = w1 + w2;
    if (sum > 0.99) {
        w1 *= 0.99 / sum;
        w2 *= 0.99 / sum;
    }
    TVert vert;
    CopyRecord(m.GetV(i0), vert);
    vert.Pos() = p0 + (p1 - p0) * w1 + (p2 - p0) * w2;
    const int c = m.GetVNum();
    m.SetV(vert);
    TFace part = face;
    part.FastInit();
    part.SetIndex(i0, i1, c);
    m.GetF(f) = part;
    const int first = m.GetFNum();
    part.SetIndex(i1, i2, c);
    m.SetF(part);
    part.SetIndex(i2, i0, c);
    m.SetF(part);
    origin.push_back(origin[size_t(f)]);
    origin.push_back(origin[size_t(f)]);
    const size_t count = seeds.size();
    for (size_t k = 0; k < count; ++k) {
        const int named = mesh == 0 ? seeds[k].fa : seeds[k].fb;
        if (named != f)
            continue;
        for (int extra : {first, first + 1})
            seeds.push_back(mesh == 0 ? FacePair{extra, seeds[k].fb} : FacePair{seeds[k].fa, extra});
    }
}

// Adds the pairs of faces around a vertex of a and a vertex of b at exactly
// the same place: a corner laid on a corner touches there without crossing,
// and the search for crossing faces may not list those faces at all. Listed,
// their faces are judged as seam, and after a move the curve that the corner
// may then make through the other surface is followed from them.
void AddCornerContacts(const TMeshBase& a, const TMeshBase& b, std::vector<FacePair>& seeds)
{
    std::map<std::array<double, 3>, int> corners;
    for (int v = 0; v < a.GetVNum(); ++v)
        corners.emplace(std::array<double, 3>{P(a, v).x, P(a, v).y, P(a, v).z}, v);
    for (int v = 0; v < b.GetVNum(); ++v) {
        const auto found = corners.find({P(b, v).x, P(b, v).y, P(b, v).z});
        if (found == corners.end())
            continue;
        const TVert& va = a.GetV(found->second);
        const TVert& vb = b.GetV(v);
        for (int i = 0; i < va.GetAdjFNum(); ++i)
            for (int j = 0; j < vb.GetAdjFNum(); ++j)
                seeds.push_back({va.AdjF(i), vb.AdjF(j)});
    }
}

} // namespace

bool SplitUnion(const TMeshBase& a, const TMeshBase& b, const std::vector<FacePair>& seeds, TMeshBase& united,
    std::vector<char>& seam, TMeshBase* outsideB)
{
    if (a.GetFNum() == 0 || b.GetFNum() == 0 || a.GetENum() == 0 || b.GetENum() == 0)
        return false;
    const double volumes[2] = {EnclosedVolume(a), EnclosedVolume(b)};
    std::vector<FacePair> more = seeds;
    AddCornerContacts(a, b, more);
    std::vector<Splitter::LoopInside> loops;
    const Outcome first = Unite(a, b, more, nullptr, volumes, united, seam, outsideB, &loops);
    if (first != Outcome::Failed || loops.empty())
        return first == Outcome::Built;
    // A curve that stays inside one face (the tip of the other part poking
    // through it) crosses no side, so nothing tells its inside from its
    // outside. Split at a point inside the curve, the face's three new sides
    // run from outside the curve to inside it and cross it.
    TMeshBase parts[2] = {a, b};
    std::vector<int> origin[2];
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < parts[s].GetFNum(); ++f)
            origin[s].push_back(f);
    const std::vector<int>* origins[2] = {&origin[0], &origin[1]};
    // The point may fall outside a curve that is not round (or between two
    // curves in one face); the face then holding a curve is split again, a few
    // times at most.
    for (int round = 0; round < 3 && !loops.empty(); ++round) {
        std::unordered_set<std::uint64_t> done;
        for (const Splitter::LoopInside& loop : loops)
            if (done.insert((std::uint64_t(loop.mesh) << 32) | std::uint32_t(loop.face)).second)
                SplitAtPoint(parts[loop.mesh], loop.face, loop.centre, origin[loop.mesh], loop.mesh, more);
        for (TMeshBase& m : parts)
            m.CreateMeshEdges();
        loops.clear();
        const Outcome next = Unite(parts[0], parts[1], more, origins, volumes, united, seam, outsideB, &loops);
        if (next != Outcome::Failed)
            return next == Outcome::Built;
    }
    return false;
}

} // namespace editing
} // namespace gomb
