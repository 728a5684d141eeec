// The sweeps of a footprint along an arch stroke, welded into the part
// (see xsubtoy.h and arch_sweep.h).
#include <cmath>
#include <vector>

#include "kernel/editing/clear_moves.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/arch_sweep.h"
#include "kernel/shape/self_crossing.h"
#include "kernel/shape/sweep_link.h"
#include "kernel/shape/xsubtoy.h"
#include "platform/progress.h"

namespace gomb {

namespace {

// The progress of a sweep welded into a dense part (seconds at 300,000 faces),
// in hundredths, by the share of the time each step took there: the trim most,
// then the checks that the joined part does not pass through itself.
namespace sweepshare {
constexpr double kCopied = 1, kRings = 1, kTrimmed = 62, kLinked = 3, kCrossings = 20, kClosed = 1, kClear = 10;
constexpr double kWhole = 100;
} // namespace sweepshare

ColorF PartColour(uint32_t c)
{
    return ColorF(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                  1.0f);
}

// The trim keeps positions only: a kept vertex gets the colour of the vertex of
// the part it was copied from (found through its face's source face), a vertex
// the trim made on the rim the colour of a kept neighbour.
void CarryColours(const TMeshBase& part, TMeshBase& trimmed)
{
    const int nv = trimmed.GetVNum();
    cvector<char> known(static_cast<unsigned>(nv), 0);
    for (int f = 0; f < trimmed.GetFNum(); ++f) {
        const TFace& face = trimmed.GetF(f);
        const int src = SrcFaceID(face);
        if (src < 0 || src >= part.GetFNum())
            continue;
        for (int c = 0; c < 3; ++c) {
            const int v = face.p(c);
            if (v < 0 || v >= nv || known[v])
                continue;
            for (int k = 0; k < 3; ++k) {
                const TVert& from = part.GetV(part.GetF(src).p(k));
                if ((from.Pos() - trimmed.GetV(v).Pos()).Magnitude() == 0.0) {
                    trimmed.GetV(v).Color() = from.Color();
                    known[v] = 1;
                    break;
                }
            }
        }
    }
    // Rim vertices: a few rounds over the edges reach every one of them.
    for (int round = 0; round < 4; ++round) {
        bool more = false;
        for (int e = 0; e < trimmed.GetENum(); ++e) {
            const int a = trimmed.GetE(e).p(0), b = trimmed.GetE(e).p(1);
            if (a < 0 || b < 0 || a >= nv || b >= nv || (known[a] != 0) == (known[b] != 0))
                continue;
            const int to = known[a] != 0 ? b : a, from = known[a] != 0 ? a : b;
            trimmed.GetV(to).Color() = trimmed.GetV(from).Color();
            known[to] = 2;
            more = true;
        }
        for (int v = 0; v < nv; ++v)
            if (known[v] == 2)
                known[v] = 1;
        if (!more)
            break;
    }
}

// The working copy of the part's mesh that is trimmed along the footprint, with
// its mean edge length refreshed; the part's own mesh is not touched.
TMeshBase WorkingCopy(const TMeshBase& part)
{
    TMeshBase work = part;
    work.AverageLenCalculation();
    platform::ProgressUnits(sweepshare::kCopied);
    return work;
}

void BuildSweptMesh(const cvector<cvector<Pnt3>>& rings, TMeshBase& swept)
{
    swept.clear();
    MakeSweepMesh(rings, swept);
    swept.CreateMeshEdges();
    swept.ComputeNormals(true, true);
    platform::ProgressUnits(sweepshare::kRings);
}

// Trims the working copy; whether the trim worked shows in the link, which
// needs exactly one hole.
void TrimAlong(const TMeshBase& part, TMeshBase& work, C3DSpline& footprint)
{
    cvector<Pnt3> polyline;
    {
        const platform::ProgressShare trim(sweepshare::kTrimmed);
        work.TrimMesh(footprint, polyline);
    }
    CarryColours(part, work);
}

bool Finite(const TMeshBase& mesh)
{
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

// A joined part is handed over only when its coordinates are finite and no two
// of its faces cross: a swept piece that dips through the surface around its
// footprint, or rings that pass through each other, would otherwise be taken
// for a success. A part that was a closed, consistently oriented surface must
// stay one: a piece swept along a low arch can be welded in with faces turned
// against their neighbours, which the crossing test does not see. Nor does it
// see faces that only touch, faces folded flat onto a neighbour across a shared
// corner, or flat faces (a tall arch leaning over a cut part's rim, a profiled
// piece pressed onto the surface beside its foot): a part that was clear of
// them must stay so. A closed part with a sliver flat within rounding must
// stay closed too.
bool Sound(const TMeshBase& mesh, const TMeshBase& before)
{
    platform::ProgressUnits(sweepshare::kLinked);
    if (!Finite(mesh) || shape::CrossesItself(mesh))
        return false;
    platform::ProgressUnits(sweepshare::kCrossings);
    if ((!editing::IsClosedOrientedSurface(mesh) && editing::IsClosedOrientedSurface(before)) ||
        (!editing::IsClosedOrientedTopology(mesh) && editing::IsClosedOrientedTopology(before)))
        return false;
    platform::ProgressUnits(sweepshare::kClosed);
    const std::vector<char> every(static_cast<size_t>(mesh.GetVNum()), 1);
    if (editing::MovedFacesClear(mesh, every))
        return true;
    const std::vector<char> everyBefore(static_cast<size_t>(before.GetVNum()), 1);
    return !editing::MovedFacesClear(before, everyBefore);
}

// The colours of the trimmed part's vertices, before linking renumbers them;
// opaque drops their alpha.
cvector<ColorF> WorkColours(const TMeshBase& work, bool opaque)
{
    cvector<ColorF> kept;
    for (int v = 0; v < work.GetVNum(); ++v) {
        ColorF c = work.GetV(v).Color();
        if (opaque)
            c[3] = 1.0f;
        kept.push_back(c);
    }
    return kept;
}

// The linked mesh's colours: the trimmed part's vertices keep theirs, the swept
// piece's take the part's own colour.
void ColourLinked(TMeshBase& result, const TMeshBase& work, const cvector<ColorF>& kept, const TMeshBase& swept,
                  const ColorF& own)
{
    for (int v = 0; v < work.GetVNum(); ++v)
        result.GetV(work.GetV(v).MapIdx).Color() = kept[v];
    for (int v = 0; v < swept.GetVNum(); ++v)
        result.GetV(swept.GetV(v).MapIdx).Color() = own;
}

// The link merges the trimmed part, the band or patches and the swept piece in
// that order, face for face: the trimmed part's faces keep the part's face each
// came from, so that the part's paint can follow them; the others are new.
void CarrySourceFaces(const TMeshBase& work, TMeshBase& result)
{
    for (int f = 0; f < result.GetFNum(); ++f)
        SrcFaceID(result.GetF(f)) = f < work.GetFNum() ? SrcFaceID(work.GetF(f)) : -1;
}

// What the welded part's vertices are coloured by: as the link left them, or
// the trimmed part's kept colours (with alpha 1, or as they were) and the
// part's own colour on the swept piece.
enum class WeldColours { AsLinked, Kept, KeptOpaque };

// The swept piece welded into the part: the working copy trimmed along the
// footprint, joined to the piece by `link` (work, swept, result), checked,
// coloured and handed to the part, whose mesh is left as it was when the link
// or the checks refuse.
template <typename Link>
bool WeldSweep(TMeshBase& part, uint32_t colour, TMeshBase& work, TMeshBase& swept, C3DSpline& footprint,
               WeldColours colours, Link link)
{
    TrimAlong(part, work, footprint);
    const cvector<ColorF> kept =
        colours == WeldColours::AsLinked ? cvector<ColorF>() : WorkColours(work, colours == WeldColours::KeptOpaque);
    TMeshBase result;
    if (!link(work, swept, result) || !Sound(result, part))
        return false;
    if (colours != WeldColours::AsLinked)
        ColourLinked(result, work, kept, swept, PartColour(colour));
    CarrySourceFaces(work, result);
    part = result;
    return true;
}

// A sweep from its set-up to the weld: the arch prepared, the part's working
// copy made, the rings built over both by `rings` (prepared, work; null when it
// refuses), the swept piece built from them and welded in by `link`.
template <typename Rings, typename Link>
bool SweepAndWeld(TMeshBase& part, uint32_t colour, TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch,
                  cvector<CPoint>& archOnScreen, WeldColours colours, Rings rings, Link link)
{
    const platform::ProgressWithin progress(sweepshare::kWhole);
    shape::SweepArch prepared;
    if (!shape::PrepareSweep(footprint, arch, archOnScreen, prepared))
        return false;
    TMeshBase work = WorkingCopy(part);
    const cvector<cvector<Pnt3>>* built = rings(prepared, work);
    if (!built)
        return false;
    BuildSweptMesh(*built, swept);
    return WeldSweep(part, colour, work, swept, footprint, colours, link);
}

} // namespace

float XSubToy::GetSclForExtrusion(float t, float a, float b) { return shape::SweepProfile(t, a, b); }

bool XSubToy::LinkTwoMeshsNew(TMeshBase& surface, TMeshBase& swept, TMeshBase& result, cvector<Pnt3>& side1,
                              cvector<Pnt3>& side2, cvector<Pnt3>& half1, cvector<Pnt3>& half2)
{
    return shape::LinkSweptPart(surface, swept, result, side1, side2, half1, half2);
}

bool XSubToy::Extrusion(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch, cvector<CPoint>& archOnScreen)
{
    cvector<cvector<Pnt3>> rings;
    return SweepAndWeld(mesh3D, color, swept, footprint, arch, archOnScreen, WeldColours::Kept,
                        [&](const shape::SweepArch& prepared, TMeshBase& work) {
                            const float m = static_cast<float>(work.GetAverageELen());
                            float spacing = m;
                            if (10 * unitLen < m)
                                spacing = (m + 10 * unitLen) / 2;
                            return shape::PlainSweepRings(prepared, spacing, rings) ? &rings : nullptr;
                        },
                        [](TMeshBase& w, TMeshBase& s, TMeshBase& r) { return LinkTwoMeshs(w, s, r); });
}

bool XSubToy::Extrusion_2(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch,
                          cvector<CPoint>& archOnScreen)
{
    shape::ProfiledSweep sweep;
    return SweepAndWeld(mesh3D, color, swept, footprint, arch, archOnScreen, WeldColours::KeptOpaque,
                        [&](const shape::SweepArch& prepared, TMeshBase& work) {
                            return shape::ProfiledSweepRings(prepared, footprint, work.GetAverageELen(), sweep)
                                ? &sweep.rings
                                : nullptr;
                        },
                        [&sweep](TMeshBase& w, TMeshBase& s, TMeshBase& r) {
                            return shape::LinkSweptPart(w, s, r, sweep.side1, sweep.side2, sweep.half1, sweep.half2);
                        });
}

bool XSubToy::Extrusion_1(TMeshBase& swept, C3DSpline& footprint, cvector<Pnt3>& arch,
                          cvector<CPoint>& archOnScreen)
{
    cvector<cvector<Pnt3>> rings;
    return SweepAndWeld(mesh3D, color, swept, footprint, arch, archOnScreen, WeldColours::AsLinked,
                        [&](const shape::SweepArch& prepared, TMeshBase& work) {
                            return shape::BulgeSweepRings(prepared, work.GetAverageELen(), rings) ? &rings : nullptr;
                        },
                        [](TMeshBase& w, TMeshBase& s, TMeshBase& r) { return LinkTwoMeshs(w, s, r); });
}

} // namespace gomb
