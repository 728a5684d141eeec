// Trim and cut: the ways of closing a trimmed opening tried in turn, and the
// cap that seals a cut. The sides read about the curve are checked in
// trim_sides.cpp, the split exactly along it is curve_split.cpp, and the cap
// between the two halves of a rim is rim_repair.cpp.
#include "kernel/editing/trim_cut.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/boundary_patch.h"
#include "kernel/editing/curve_split.h"
#include "kernel/editing/cut_cap.h"
#include "kernel/editing/face_folds.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/trim_band.h"
#include "kernel/editing/trim_sides.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/angles_distances.h"
#include "platform/progress.h"
#include "platform/prompter.h"

namespace gomb {

namespace {

constexpr unsigned long kClosedMode = 4;
// The ways of closing the trimmed opening: the band laid flat, the zipper, the
// band in 2, 4 and 8 pieces, and the crossed faces split along the curve.
constexpr int kWays = 6;
constexpr int kSplitWay = 5;
// The share of the kept side's volume a band may add or take against the
// surface split along the curve, before the split is taken instead.
constexpr double kBandVolumeShare = 1e-3;
// The share past which a band kept where the split cannot serve is refused.
constexpr double kBandRefusedShare = 1e-2;
const char* const kCutFailed = "切割失败！";
// The progress of a trim and of a cut on a dense part (seconds at 200,000
// faces), in hundredths of each, by the share of the time each step took there.
namespace trimshare {
constexpr double kDivided = 9, kAside = 3, kSides = 2, kKept = 4, kRims = 13, kBefore = 23, kHugged = 2,
                 kJoined = 16;
constexpr double kWhole = 100;
} // namespace trimshare
namespace cutshare {
constexpr double kCopied = 8, kTrimmed = 58, kLoops = 3, kSealed = 8, kEdges = 1, kChecked = 21;
constexpr double kWhole = 100;
} // namespace cutshare
const char* const kRimFailed = "边界错误！";

// One flag per vertex: set for the corners of the given faces.
std::vector<char> CornersOf(const TMeshBase& m, const cvector<int>& faces)
{
    std::vector<char> flags(static_cast<size_t>(m.GetVNum()), 0);
    for (unsigned i = 0; i < faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
            flags[static_cast<size_t>(m.GetF(faces[i]).p(k))] = 1;
    return flags;
}

float FLen(const Pnt3& v) { return static_cast<float>(v.Magnitude()); }

void MarkCreated(TFace& f)
{
    SrcFaceID(f) = -1;
    f.GetSubMeshID() = 0;
}

// Whether a face of a band whose last `points` vertices are the polyline's
// runs from the polyline's first point to its second.
bool RunsWithBand(const TMeshBase& band, int points)
{
    const int first = band.GetVNum() - points;
    for (int f = 0; f < band.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (band.GetF(f).p(k) == first && band.GetF(f).p((k + 1) % 3) == first + 1)
                return true;
    return false;
}

// The signed volume the faces enclose with the origin moved to `about`
// (positive for a closed part whose faces point out). For two surfaces with
// (nearly) the same rims, the difference is the volume between them.
double VolumeAbout(const TMeshBase& m, const Pnt3& about)
{
    double v = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3 a = m.GetV(m.GetF(f).p(0)).Pos() - about, b = m.GetV(m.GetF(f).p(1)).Pos() - about,
                   c = m.GetV(m.GetF(f).p(2)).Pos() - about;
        v += Dot(a, b.Cross(c));
    }
    return v / 6;
}

// The centre of a closed polyline's length (its last point repeats its
// first): each side weighs as much as it is long. A loop of one point, or of
// sides of no length, has the mean of its points.
Pnt3 LengthCentre(const cvector<Pnt3>& loop)
{
    Pnt3 sum, mean;
    double length = 0;
    const int n = static_cast<int>(loop.size());
    for (int i = 0; i + 1 < n; ++i) {
        const double side = (loop[i + 1] - loop[i]).Magnitude();
        sum += (loop[i] + loop[i + 1]) * (0.5 * side);
        length += side;
        mean += loop[i];
    }
    if (length > 0)
        return sum * (1.0 / length);
    return n > 1 ? mean * (1.0 / (n - 1)) : (n == 1 ? loop[0] : Pnt3());
}

enum class Capped { Sealed, NoRim, Crossed };

// Seals the trimmed copy's opening: finds the rim the trim left beside the
// polyline and lays the cap on it, flat or over a disc, each judged.
Capped CapTrimmed(TMeshBase& copy, const cvector<Pnt3>& polyline)
{
    copy.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, loopEdges;
    copy.FindBLoop(loops, loopEdges);
    platform::ProgressUnits(cutshare::kLoops);
    const float Lf = static_cast<float>(copy.GetAverageELen());

    // The centres are those of the loops' lengths, not the means of their
    // points: the polyline's points are evenly spaced, but a rim split along
    // the curve has a point at every edge it crosses, and where it passes the
    // fanned pole of a globe they crowd so thickly that their mean lies many
    // mean edges from the curve's centre.
    const Pnt3 centre = LengthCentre(polyline);
    int rim = -1;
    float best = 1000000.0f;
    for (unsigned k = 0; k < loops.size(); ++k) {
        if (loops[k].size() < 2)
            continue;
        cvector<Pnt3> points;
        for (unsigned i = 0; i < loops[k].size(); ++i)
            points.push_back(copy.GetV(loops[k][i]).Pos());
        const float d = FLen(LengthCentre(points) - centre);
        if (d < best) {
            best = d;
            rim = static_cast<int>(k);
        }
    }
    if (rim == -1 || 2.0f * Lf < best)
        return Capped::NoRim;

    // The cap: the rim's polygon triangulated in its own plane, wound against
    // the faces along the rim. Rows of vertices along the view direction cross
    // the surface wherever the section is not convex along it, and relaxing the
    // rim's neighbourhood shrinks the part; the triangulated cap does neither.
    // A rim that sways so far out of its plane that it folds over itself, seen
    // along its normal, is sealed by a membrane over it instead.
    const int rimsTrimmed = cutcap::OpenRims(copy);
    auto seal = [&](TMeshBase& m, bool flat) {
        const int F0 = m.GetFNum();
        if (!(flat ? cutcap::SealRim(m, loops[rim], Lf) : cutcap::SealRimOverDisc(m, loops[rim], Lf)))
            return false;
        platform::ProgressUnits(cutshare::kSealed);
        cvector<int> cap;
        for (int f = F0; f < m.GetFNum(); ++f) {
            MarkCreated(m.GetF(f));
            cap.push_back(f);
        }
        m.CreateMeshEdges();
        m.SetBoundaryFlag(0, 0, 0);
        platform::ProgressUnits(cutshare::kEdges);
        // The cap closes the one rim; an opening the cut removed stays gone. A
        // rim far from flat can bring the surface through the cap; a cap face
        // that only touches or overlaps a face beside it is caught by the exact
        // check.
        const bool sound = rimsTrimmed >= 1 && cutcap::OpenRims(m) == rimsTrimmed - 1 &&
                           !facefolds::AnyCrosses(m, cap) && facefolds::SharpestFold(m, cap) >= facefolds::kFlatFold &&
                           editing::SeamCrossesNothing(m, CornersOf(m, cap));
        platform::ProgressUnits(cutshare::kChecked);
        return sound;
    };
    TMeshBase flat(copy);
    if (seal(flat, true)) {
        copy = std::move(flat);
        return Capped::Sealed;
    }
    return seal(copy, false) ? Capped::Sealed : Capped::Crossed;
}

} // namespace

bool TMeshBase::TrimMesh(C3DSpline& spline, cvector<Pnt3>& polyline, int firstBand, int* bandUsed, bool keepBand,
    const TMeshBase* unchanged)
{
    const platform::ProgressWithin progress(trimshare::kWhole);
    AverageLenCalculation();
    const double L = GetAverageELen();
    if (spline.GetCtrlPointCount() < 4)
        return false;
    spline.GetUniformPolyLine(polyline, static_cast<float>(0.6 * L));
    // A curve a few mean edges long on a part of long faces (round the tip of
    // a cone fanned from its apex) is sampled at an eighth of its length.
    if (polyline.size() < 4 && spline.GetLength() > 0)
        spline.GetUniformPolyLine(polyline, static_cast<float>(spline.GetLength() / 8));
    if (polyline.size() < 4)
        return false;

    cvector<int> vertSide, faceSide;
    cvector<bool> edgeCut;
    trimsides::BridgeLineJoints(*this, spline.lines);
    if (!DivideByClose3DSpline(spline, vertSide, faceSide, edgeCut) || !trimsides::LinesJoin(*this, spline.lines))
        return false;
    platform::ProgressUnits(trimshare::kDivided);
    const std::vector<char> aside = trimsides::PiecesAside(*this, spline);
    platform::ProgressUnits(trimshare::kAside);
    for (int f = 0; f < GetFNum(); ++f) {
        if (!aside[static_cast<size_t>(f)] || !guard::Valid(f, faceSide.size()))
            continue;
        faceSide[f] = 1;
        for (int k = 0; k < 3; ++k)
            if (guard::Valid(GetF(f).p(k), vertSide.size()))
                vertSide[GetF(f).p(k)] = -1;
    }

    if (!trimsides::SidesAgree(*this, faceSide, edgeCut))
        return false;

    // Outside vertices hugging the curve would leave slivers against the band.
    for (int f = 0; f < GetFNum(); ++f) {
        bool cut = false;
        for (int i = 0; i < 3; ++i) {
            const int e = GetF(f).GetEdgeRef(i);
            if (guard::Valid(e, edgeCut.size()) && edgeCut[e])
                cut = true;
        }
        if (!cut)
            continue;
        for (int c = 0; c < 3; ++c) {
            const int v = GetF(f).p(c);
            if (!guard::Valid(v, vertSide.size()) || vertSide[v] != -1)
                continue;
            int segment = -1;
            const double d = GetDistanceFromPtToPolyLine(GetV(v).Pos(), polyline, segment, -1.0);
            if (d >= 0.25 * L)
                continue;
            const cvector<int>& adj = GetV(v).AdjF();
            for (unsigned a = 0; a < adj.size(); ++a)
                if (guard::Valid(adj[a], faceSide.size()) && faceSide[adj[a]] == 1)
                    faceSide[adj[a]] = -1;
        }
    }

    trimsides::DropKeptIslands(*this, faceSide);
    platform::ProgressUnits(trimshare::kSides);

    TMeshBase kept;
    CreateMeshByFaceFlag(kept, faceSide);
    platform::ProgressUnits(trimshare::kKept);
    for (int f = 0; f < kept.GetFNum(); ++f)
        kept.GetF(f).GetSubMeshID() = 0;
    // The surface the band replaces, seen from outside: the area vector of the
    // faces that go.
    Pnt3 normal;
    for (int f = 0; f < GetFNum(); ++f) {
        if (!guard::Valid(f, faceSide.size()) || faceSide[f] == 1)
            continue;
        const Pnt3 a = GetV(GetF(f).p(0)).Pos(), b = GetV(GetF(f).p(1)).Pos(), c = GetV(GetF(f).p(2)).Pos();
        normal += (b - a).Cross(c - a);
    }

    // The band joins the kept rim to the curve. Triangulated flat, seen along
    // the replaced surface's normal, it cannot fold; where the surface turns
    // too far for one view, the zipper between the two loops is tried. Either
    // result must be an oriented surface whose rims are the old ones the trim
    // kept whole (an opening in the removed region goes with it) and one new
    // one, with a band that passes through no face; else the trim is refused,
    // the mesh left as it was.
    const int rimsKept = cutcap::RimsKept(*this, faceSide);
    platform::ProgressUnits(trimshare::kRims);
    // What a refused way goes back to. Nothing above changed the mesh (the mean
    // edge is worked out again on demand), so a caller's equal mesh serves.
    std::optional<TMeshBase> own;
    const TMeshBase& before = unchanged ? *unchanged : own.emplace(*this);
    platform::ProgressUnits(trimshare::kBefore);
    auto join = [&](TMeshBase& patch) {
        for (int f = 0; f < patch.GetFNum(); ++f)
            MarkCreated(patch.GetF(f));
        TMeshBase keptCopy(kept);
        TMeshBase* parts[2] = {&keptCopy, &patch};
        const int keptFaces = keptCopy.GetFNum();
        MergeMeshNew(this, parts, 2);
        cvector<int> band;
        for (int f = keptFaces; f < GetFNum(); ++f)
            band.push_back(f);
        // Piercing is seen quickly; a band face that only touches or lies on a
        // face beside it needs the exact check. A band face folded back onto
        // its neighbour within rounding crosses nothing yet, but can once the
        // part is moved.
        if (rimsKept < 0 || cutcap::OpenRims(*this) != rimsKept + 1 || facefolds::AnyCrosses(*this, band) ||
            facefolds::SharpestFold(*this, band) < facefolds::kFlatFold ||
            !editing::SeamCrossesNothing(*this, CornersOf(*this, band))) {
            *this = before;
            return false;
        }
        return true;
    };
    // The ways in the order tried. Where the curve crosses faces much thinner
    // than its own steps (slivers fanned from one corner, the tall sides of a
    // prism), a band laid on the polyline cuts across the surface between its
    // points, so the split along the curve comes first there; elsewhere last,
    // where no band joins.
    int crossings = 0;
    for (unsigned k = 0; k < spline.lines.size(); ++k)
        crossings += spline.lines[k].GetedgesCount();
    const bool thinFaces = crossings > 4 * static_cast<int>(polyline.size());
    // A kept vertex a hair from the curve takes all its faces with it (they
    // hug the curve), and where they reach far from it, a band laid across
    // the hole they leave cuts off a slab of the part: the split along the
    // curve comes first there too.
    const bool hugged = trimsides::KeptVertexAtAHair(*this, spline, vertSide, 1e-3 * L);
    platform::ProgressUnits(trimshare::kHugged);
    int order[kWays];
    for (int i = 0; i < kWays; ++i)
        order[i] = thinFaces || hugged ? (i + kWays - 1) % kWays : i;
    bool joined = false;
    int wayTaken = -1;
    const cvector<Pnt3> curvePoints = polyline;
    // A band is laid straight from the kept rim to the curve. Where the faces
    // are large against the part's curves (a coarse revolve, a prism's fans),
    // it chords off a slice of the part the curve never crossed; the split
    // keeps the surface as it was. Whether the band in the mesh chords off
    // more than `share` of the kept side (the split is made once, when first
    // asked for).
    TMeshBase split;
    int splitMade = 0; // 0 not yet tried, 1 made, -1 none
    Pnt3 centre;
    for (const Pnt3& p : curvePoints)
        centre += p;
    centre = centre * (1.0 / curvePoints.size());
    const auto bandChordsOff = [&](double share) {
        if (splitMade == 0) {
            split = before;
            splitMade = curvesplit::SplitAlongCurve(split, spline, rimsKept) ? 1 : -1;
        }
        if (splitMade < 0)
            return false;
        // About a point on the curve, the opening adds next to nothing: the
        // split's volume is the kept side's.
        const double keptVolume = VolumeAbout(split, centre);
        return std::fabs(VolumeAbout(*this, centre) - keptVolume) > share * std::fabs(keptVolume);
    };
    for (int i = std::max(firstBand, 0); !joined && i < kWays; ++i) {
        const int way = order[i];
        wayTaken = way;
        if (way == kSplitWay) {
            joined = curvesplit::SplitAlongCurve(*this, spline, rimsKept);
            if (joined && Dot(WindingNormal(polyline), normal) < 0)
                std::reverse(polyline.begin(), polyline.end());
        } else if (way == 0) {
            TMeshBase flat;
            joined = trimband::FlatRing(kept, polyline, normal, flat) && join(flat);
            // The curve runs the way the band's rim does, as the zipper leaves it.
            if (joined && Dot(WindingNormal(polyline), normal) < 0)
                std::reverse(polyline.begin(), polyline.end());
        } else if (way == 1) {
            TMeshBase patch;
            joined = MakeMeshPatchWithMeshBoundAndLoop(kept, polyline, patch) && join(patch);
        } else {
            // A curve round a whole part turns too far for one view and can
            // defeat the zipper: the band in 2, 4 or 8 pieces, each seen flat
            // along its own area vector.
            TMeshBase band;
            joined = trimband::PieceRing(kept, polyline, 1 << (way - 1), band) && join(band);
            // The curve runs against the band's faces along it, as after the flat ring.
            if (joined && RunsWithBand(band, static_cast<int>(polyline.size()) - 1))
                std::reverse(polyline.begin(), polyline.end());
        }
        // A band kept where the split could not serve (its cap passed
        // through the surface) must not cut off a slab either: one that
        // chords off more than a hundredth of the kept side gives way to the
        // next.
        if (joined && keepBand && way != kSplitWay && bandChordsOff(kBandRefusedShare)) {
            *this = before;
            polyline = curvePoints;
            joined = false;
        }
        if (joined && bandUsed)
            *bandUsed = i;
    }
    platform::ProgressUnits(trimshare::kJoined);
    if (!joined)
        return false;
    const bool chords = !keepBand && wayTaken != kSplitWay && bandChordsOff(kBandVolumeShare);
    // Across faces much thinner than the curve's steps a band cuts across the
    // surface between its points, and without the split there is nothing to
    // measure what it chords off (a slab of 6 % beside the corner of a fanned
    // cap): refused.
    if (thinFaces && wayTaken != kSplitWay && splitMade < 0) {
        *this = before;
        polyline = curvePoints;
        return false;
    }
    if (chords) {
        *this = split;
        polyline = curvePoints;
        if (Dot(WindingNormal(polyline), normal) < 0)
            std::reverse(polyline.begin(), polyline.end());
    }
    // The mean edge length of the mesh before the trim stays the reference for
    // the cap, until something recomputes it.
    m_averageELen = L;
    AverageELenValid = false;
    BoxValid = false;
    return true;
}

bool TMeshBase::CutMesh(C3DSpline& spline, Pnt3 viewDir)
{
    if (spline.spline.GetMode() != kClosedMode)
        return false;
    // The cap lies in the rim's own plane, whichever way the part is seen.
    (void)viewDir;
    const platform::ProgressWithin progress(cutshare::kWhole);
    TMeshBase copy(*this);
    platform::ProgressUnits(cutshare::kCopied);
    cvector<Pnt3> polyline;
    int firstBand = 0, bandUsed = 0;
    bool keepBand = false;
    bool trimmed = false;
    {
        const platform::ProgressShare trim(cutshare::kTrimmed);
        trimmed = copy.TrimMesh(spline, polyline, firstBand, &bandUsed, keepBand, this);
    }
    if (!trimmed) {
        platform::Message(kCutFailed);
        return false;
    }
    for (;;) {
        switch (CapTrimmed(copy, polyline)) {
        case Capped::Sealed:
            copy.ComputeNormals(false, true);
            *this = std::move(copy);
            return true;
        case Capped::NoRim:
            platform::Message(firstBand == 0 ? kRimFailed : kCutFailed);
            return false;
        case Capped::Crossed:
            break;
        }
        // Where the curve runs close to the kept rim, the band can fold so
        // sharply beside it that the surface there leans through any cap; a
        // band made another way may not. Trimmed again with the band the
        // split replaced, then with the next way.
        firstBand = keepBand ? bandUsed + 1 : bandUsed;
        keepBand = true;
        copy = *this;
        polyline.clear();
        if (firstBand >= kWays || !copy.TrimMesh(spline, polyline, firstBand, &bandUsed, keepBand, this)) {
            platform::Message(kCutFailed);
            return false;
        }
    }
}

} // namespace gomb
