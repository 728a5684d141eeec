// Trim, cut and the cap that seals a cut.
#include "kernel/editing/trim_cut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/boundary_patch.h"
#include "kernel/editing/cut_cap.h"
#include "kernel/editing/face_folds.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/trim_band.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/angles_distances.h"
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

// Faces the trim keeps (flag 1) that meet no kept face beyond a removed one:
// where the curve runs nearly along an edge, an end of it can be read on the
// wrong side, and the few faces around it stay kept although removed faces
// close round them. Such an island would leave a second rim that no band
// closes. Of the kept pieces that meet removed faces, one under a twentieth
// of the largest goes; a piece the removed faces do not reach (another body)
// is not touched, and pieces of like sizes (a curve whose sides were read
// wrong) are left for the band's checks to refuse.
void DropKeptIslands(const TMeshBase& m, cvector<int>& faceSide)
{
    const int nf = m.GetFNum();
    std::vector<int> piece(static_cast<size_t>(nf), -1);
    std::vector<int> size;
    std::vector<char> meetsRemoved;
    for (int f0 = 0; f0 < nf; ++f0) {
        if (!guard::Valid(f0, faceSide.size()) || faceSide[f0] != 1 || piece[f0] >= 0)
            continue;
        const int id = static_cast<int>(size.size());
        size.push_back(0);
        meetsRemoved.push_back(0);
        std::vector<int> stack{f0};
        piece[f0] = id;
        while (!stack.empty()) {
            const int f = stack.back();
            stack.pop_back();
            ++size[id];
            for (int k = 0; k < 3; ++k) {
                const int g = m.GetF(f).GetAdjacent(k);
                if (!guard::Valid(g, faceSide.size()))
                    continue;
                if (faceSide[g] != 1)
                    meetsRemoved[id] = 1;
                else if (piece[g] < 0) {
                    piece[g] = id;
                    stack.push_back(g);
                }
            }
        }
    }
    int largest = -1;
    for (int id = 0; id < static_cast<int>(size.size()); ++id)
        if (meetsRemoved[id] && (largest < 0 || size[id] > size[largest]))
            largest = id;
    for (int f = 0; f < nf; ++f)
        if (piece[f] >= 0 && meetsRemoved[piece[f]] && 20 * size[piece[f]] < size[largest])
            faceSide[f] = -1;
}

// The faces of the pieces of the mesh (bodies joined by no edge) that the
// curve does not reach. No flood from the curve reaches them, so their sides
// stay undecided, and a trim would drop them with the removed side: a cut of
// one ball of a part made of three took the other two.
std::vector<char> PiecesAside(const TMeshBase& m, const C3DSpline& spline)
{
    const int nf = m.GetFNum();
    std::vector<char> reached(static_cast<size_t>(nf), 0);
    std::vector<int> stack;
    const auto reach = [&](int f) {
        if (guard::Valid(f, static_cast<unsigned>(nf)) && !reached[static_cast<size_t>(f)]) {
            reached[static_cast<size_t>(f)] = 1;
            stack.push_back(f);
        }
    };
    for (unsigned k = 0; k < spline.lines.size(); ++k) {
        const C3DLine& line = spline.lines[k];
        reach(line.Getcf(0));
        reach(line.Getcf(1));
        for (int i = 0; i < line.GetifsCount(); ++i)
            reach(line.Getifs(i));
    }
    while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; ++k)
            reach(m.GetF(f).GetAdjacent(k));
    }
    for (char& r : reached)
        r = !r;
    return reached;
}

// Whether the curve's surface lines run on unbroken: each line leaves its first
// face across its first crossed edge and ends in the face beyond its last, and
// the next line starts in the face where this one ends. A line walked along a
// plane moved off a vertex a hair from it can take another way round the vertex
// than its neighbours, and the crossings it skips leave a gap.
bool LinesJoin(const TMeshBase& m, const cvector<C3DLine>& lines)
{
    const auto onFace = [&](int e, int f) {
        for (int k = 0; k < 3; ++k)
            if (m.GetF(f).GetEdgeRef(k) == e)
                return true;
        return false;
    };
    const unsigned n = lines.size();
    for (unsigned k = 0; k < n; ++k) {
        const C3DLine& line = lines[k];
        const int first = line.Getcf(0), last = line.Getcf(1);
        const unsigned nf = static_cast<unsigned>(m.GetFNum());
        if (!guard::Valid(first, nf) || !guard::Valid(last, nf) || lines[(k + 1) % n].Getcf(0) != last)
            return false;
        const int crossings = line.GetedgesCount();
        if (crossings > 0 && (!onFace(line.Getedges(0), first) || !onFace(line.Getedges(crossings - 1), last)))
            return false;
    }
    return true;
}

// Whether, once the kept islands are dropped, no edge the curve leaves
// uncrossed lies between a kept and a removed face. A curve whose surface lines
// skip crossings (each line walking its own section, the plane moved off a
// vertex a hair from it) has a gap, and the inside floods through it: the trim
// would remove faces on both sides of the curve.
bool SidesAgree(const TMeshBase& m, cvector<int> faceSide, const cvector<bool>& edgeCut)
{
    DropKeptIslands(m, faceSide);
    for (int e = 0; e < m.GetENum(); ++e) {
        if (guard::Valid(e, edgeCut.size()) && edgeCut[e])
            continue;
        const int f = m.GetE(e).GetFIdx(0), g = m.GetE(e).GetFIdx(1);
        if (guard::Valid(f, faceSide.size()) && guard::Valid(g, faceSide.size()) && faceSide[f] * faceSide[g] < 0)
            return false;
    }
    return true;
}

// Whether the curve crosses an edge within `hair` of its kept (outside) end.
bool KeptVertexAtAHair(const TMeshBase& m, const C3DSpline& spline, const cvector<int>& vertSide, double hair)
{
    for (unsigned k = 0; k < spline.lines.size(); ++k) {
        const C3DLine& line = spline.lines[k];
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            const int e = line.Getedges(j);
            if (!guard::Valid(e, static_cast<unsigned>(m.GetENum())))
                continue;
            for (int end = 0; end < 2; ++end) {
                const int v = m.GetE(e).p(end);
                if (guard::Valid(v, vertSide.size()) && vertSide[v] == -1 &&
                    (m.GetV(v).Pos() - line.Getipt(j)).Magnitude() < hair)
                    return true;
            }
        }
    }
    return false;
}

// Whether the face has no area to speak of: its corners on one line, or its
// height across its longest side within the rounding of its coordinates (far
// from the origin, a turn or a mirror of the part could fold it over).
bool Flat(const TMeshBase& m, const TFace& f)
{
    const Pnt3 a = m.GetV(f.p(0)).Pos(), b = m.GetV(f.p(1)).Pos(), c = m.GetV(f.p(2)).Pos();
    const Pnt3 e1 = b - a, e2 = c - a;
    const double scale = std::max(e1.SquareMagnitude(), e2.SquareMagnitude());
    const double area = e1.Cross(e2).Magnitude();
    if (!(area > 1e-12 * scale))
        return true;
    double reach = 0;
    for (const Pnt3* p : {&a, &b, &c})
        for (int i = 0; i < 3; ++i)
            reach = std::max(reach, std::fabs((*p)[i]));
    const double longest = std::sqrt(std::max(scale, (c - b).SquareMagnitude()));
    return !(area > 1e-14 * reach * longest);
}

// A straight curve through a flat face leaves three of its points on one line
// in one piece, and the piece's triangulation can lay a triangle on them. Such
// a triangle a b c, b between a and c, and its neighbour c a d across the long
// side become a b d and b c d (the same surface without the flat one); the
// neighbour joins the split faces. Where the long side is itself on the rim
// (another piece runs along it the same way), the flat triangle is a flap
// folded onto that piece's side: it goes, and the rim runs along the side.
// False when a flat face has neither, or a few passes leave one.
bool MendFlatFaces(TMeshBase& m, cvector<int>& split, std::vector<char>& isSplit)
{
    std::vector<char> flap(static_cast<size_t>(m.GetFNum()), 0);
    bool flaps = false, mended = false;
    for (int pass = 0; pass < 4 && !mended; ++pass) {
        bool flat = false;
        for (unsigned i = 0; i < split.size(); ++i) {
            const int f = split[i];
            if (flap[static_cast<size_t>(f)] || !Flat(m, m.GetF(f)))
                continue;
            flat = true;
            // The corner opposite the longest side lies between the other two.
            int k = 0;
            double longest = -1;
            for (int j = 0; j < 3; ++j) {
                const double d = (m.GetV(m.GetF(f).p((j + 1) % 3)).Pos() - m.GetV(m.GetF(f).p((j + 2) % 3)).Pos())
                                     .SquareMagnitude();
                if (d > longest) {
                    longest = d;
                    k = j;
                }
            }
            const int b = m.GetF(f).p(k), c = m.GetF(f).p((k + 1) % 3), a = m.GetF(f).p((k + 2) % 3);
            int g = -1, d = -1, along = -1;
            for (int h = 0; h < m.GetFNum() && g < 0; ++h)
                for (int j = 0; j < 3; ++j) {
                    if (h == f || flap[static_cast<size_t>(h)])
                        continue;
                    if (m.GetF(h).p(j) == a && m.GetF(h).p((j + 1) % 3) == c) {
                        g = h;
                        d = m.GetF(h).p((j + 2) % 3);
                    } else if (m.GetF(h).p(j) == c && m.GetF(h).p((j + 1) % 3) == a) {
                        along = h;
                    }
                }
            if (g < 0 && along >= 0) {
                flap[static_cast<size_t>(f)] = 1;
                flaps = true;
                continue;
            }
            if (g < 0 || d == b)
                return false;
            m.GetF(f).SetIndex(a, b, d);
            m.GetF(g).SetIndex(b, c, d);
            if (!isSplit[static_cast<size_t>(g)]) {
                isSplit[static_cast<size_t>(g)] = 1;
                split.push_back(g);
            }
        }
        mended = !flat;
    }
    for (unsigned i = 0; i < split.size(); ++i)
        if (!flap[static_cast<size_t>(split[i])] && Flat(m, m.GetF(split[i])))
            return false;
    if (!flaps)
        return true;
    // The flaps go, with the one point of the curve each held alone.
    std::vector<int> face(static_cast<size_t>(m.GetFNum()), -1), vert(static_cast<size_t>(m.GetVNum()), -1);
    int faces = 0, verts = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        if (flap[static_cast<size_t>(f)])
            continue;
        face[static_cast<size_t>(f)] = faces++;
        for (int k = 0; k < 3; ++k)
            vert[static_cast<size_t>(m.GetF(f).p(k))] = 0;
    }
    for (int& v : vert)
        if (v == 0)
            v = verts++;
    TMeshBase without(m);
    without.SetVNum(verts);
    without.SetFNum(faces);
    for (int v = 0; v < m.GetVNum(); ++v)
        if (vert[static_cast<size_t>(v)] >= 0)
            without.GetV(vert[static_cast<size_t>(v)]) = m.GetV(v);
    for (int f = 0; f < m.GetFNum(); ++f) {
        if (face[static_cast<size_t>(f)] < 0)
            continue;
        TFace copy = m.GetF(f);
        copy.SetIndex(vert[static_cast<size_t>(copy.p(0))], vert[static_cast<size_t>(copy.p(1))],
                      vert[static_cast<size_t>(copy.p(2))]);
        without.GetF(face[static_cast<size_t>(f)]) = copy;
    }
    cvector<int> splitLeft;
    std::vector<char> isSplitLeft(static_cast<size_t>(faces), 0);
    for (unsigned i = 0; i < split.size(); ++i) {
        const int f = face[static_cast<size_t>(split[i])];
        if (f < 0)
            continue;
        splitLeft.push_back(f);
        isSplitLeft[static_cast<size_t>(f)] = 1;
    }
    m = without;
    split = splitLeft;
    isSplit = isSplitLeft;
    return true;
}

// The kept side cut exactly along the curve: each crossed face split where the
// curve crosses it and its kept part triangulated, so the new rim is the curve
// itself and no band is needed. Where the crossed faces are long (slivers
// fanned from one corner, the tall sides of a prism), removing them whole
// takes the kept rim far from the curve, and a band laid across that gap
// either cuts across the surface or cannot be laid clear of it. Judged as a
// band is (oriented, one rim more, nothing crossing near the curve, no face
// without area). False, the mesh unchanged, otherwise.
bool SplitAlongCurve(TMeshBase& m, const C3DSpline& spline, int rimsKept)
{
    // The split keeps the curve's left; the trim keeps its right, so the curve
    // is walked the other way round: its surface lines in reverse order, each
    // reversed.
    C3DSpline reversed(spline);
    reversed.lines.clear();
    for (int k = static_cast<int>(spline.lines.size()) - 1; k >= 0; --k) {
        const C3DLine& line = spline.lines[k];
        C3DLine back;
        back.Setcpt(line.Getcpt(1), 0);
        back.Setcpt(line.Getcpt(0), 1);
        back.Setcf(line.Getcf(1), 0);
        back.Setcf(line.Getcf(0), 1);
        for (int j = line.GetedgesCount() - 1; j >= 0; --j) {
            back.Setedges(line.Getedges(j));
            back.Setipt(line.Getipt(j));
        }
        for (int j = line.GetifsCount() - 1; j >= 0; --j)
            back.Setifs(line.Getifs(j));
        reversed.lines.push_back(back);
    }
    TMeshBase kept;
    if (!m.SurfaceTrim(reversed, &kept) || kept.GetFNum() == 0)
        return false;
    cvector<int> aside;
    bool anyAside = false;
    for (const char a : PiecesAside(m, spline)) {
        aside.push_back(a ? 1 : 0);
        anyAside = anyAside || a;
    }
    if (anyAside) {
        TMeshBase pieces;
        m.CreateMeshByFaceFlag(pieces, aside);
        kept.AddMesh(pieces);
    }
    // The split faces are those that are not a whole face of the part.
    cvector<int> split;
    std::vector<char> isSplit(static_cast<size_t>(kept.GetFNum()), 0);
    for (int f = 0; f < kept.GetFNum(); ++f) {
        TFace& face = kept.GetF(f);
        face.GetSubMeshID() = 0;
        const int src = SrcFaceID(face);
        bool whole = guard::Valid(src, static_cast<unsigned>(m.GetFNum()));
        for (int k = 0; whole && k < 3; ++k)
            whole = (kept.GetV(face.p(k)).Pos() - m.GetV(m.GetF(src).p(k)).Pos()).SquareMagnitude() == 0;
        if (!whole) {
            split.push_back(f);
            isSplit[static_cast<size_t>(f)] = 1;
        }
    }
    if (split.empty() || !MendFlatFaces(kept, split, isSplit))
        return false;
    std::vector<char> near(static_cast<size_t>(kept.GetVNum()), 0);
    for (unsigned i = 0; i < split.size(); ++i)
        for (int k = 0; k < 3; ++k)
            near[static_cast<size_t>(kept.GetF(split[i]).p(k))] = 1;
    kept.CreateMeshEdges();
    kept.ComputeNormals(false, true);
    kept.SetBoundaryFlag(0, 0, 0);
    if (rimsKept < 0 || cutcap::OpenRims(kept) != rimsKept + 1 || facefolds::AnyCrosses(kept, split) ||
        !editing::SeamCrossesNothing(kept, near))
        return false;
    m = kept;
    return true;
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

enum class Capped { Sealed, NoRim, Crossed };

// Seals the trimmed copy's opening: finds the rim the trim left beside the
// polyline and lays the cap on it, flat or over a disc, each judged.
Capped CapTrimmed(TMeshBase& copy, const cvector<Pnt3>& polyline)
{
    copy.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, loopEdges;
    copy.FindBLoop(loops, loopEdges);
    const float Lf = static_cast<float>(copy.GetAverageELen());

    Pnt3 centre;
    const int np = static_cast<int>(polyline.size());
    for (int i = 0; i + 1 < np; ++i)
        centre += polyline[i];
    if (np > 1)
        centre = centre * (1.0 / (np - 1));

    int rim = -1;
    float best = 1000000.0f;
    for (unsigned k = 0; k < loops.size(); ++k) {
        const int n = static_cast<int>(loops[k].size());
        if (n < 2)
            continue;
        Pnt3 c;
        for (int i = 0; i + 1 < n; ++i)
            c += copy.GetV(loops[k][i]).Pos();
        c = c * (1.0 / (n - 1));
        const float d = FLen(c - centre);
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
        cvector<int> cap;
        for (int f = F0; f < m.GetFNum(); ++f) {
            MarkCreated(m.GetF(f));
            cap.push_back(f);
        }
        m.CreateMeshEdges();
        m.SetBoundaryFlag(0, 0, 0);
        // The cap closes the one rim; an opening the cut removed stays gone. A
        // rim far from flat can bring the surface through the cap; a cap face
        // that only touches or overlaps a face beside it is caught by the exact
        // check.
        return rimsTrimmed >= 1 && cutcap::OpenRims(m) == rimsTrimmed - 1 && !facefolds::AnyCrosses(m, cap) &&
               editing::SeamCrossesNothing(m, CornersOf(m, cap));
    };
    TMeshBase flat(copy);
    if (seal(flat, true)) {
        copy = flat;
        return Capped::Sealed;
    }
    return seal(copy, false) ? Capped::Sealed : Capped::Crossed;
}

} // namespace

bool TMeshBase::TrimMesh(C3DSpline& spline, cvector<Pnt3>& polyline, int firstBand, int* bandUsed, bool keepBand)
{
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
    if (!DivideByClose3DSpline(spline, vertSide, faceSide, edgeCut) || !LinesJoin(*this, spline.lines))
        return false;
    const std::vector<char> aside = PiecesAside(*this, spline);
    for (int f = 0; f < GetFNum(); ++f) {
        if (!aside[static_cast<size_t>(f)] || !guard::Valid(f, faceSide.size()))
            continue;
        faceSide[f] = 1;
        for (int k = 0; k < 3; ++k)
            if (guard::Valid(GetF(f).p(k), vertSide.size()))
                vertSide[GetF(f).p(k)] = -1;
    }

    if (!SidesAgree(*this, faceSide, edgeCut))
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

    DropKeptIslands(*this, faceSide);

    TMeshBase kept;
    CreateMeshByFaceFlag(kept, faceSide);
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
    const TMeshBase before(*this);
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
        // face beside it needs the exact check.
        if (rimsKept < 0 || cutcap::OpenRims(*this) != rimsKept + 1 || facefolds::AnyCrosses(*this, band) ||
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
    const bool hugged = KeptVertexAtAHair(*this, spline, vertSide, 1e-3 * L);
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
            splitMade = SplitAlongCurve(split, spline, rimsKept) ? 1 : -1;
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
            joined = SplitAlongCurve(*this, spline, rimsKept);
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
    if (!joined)
        return false;
    if (!keepBand && wayTaken != kSplitWay && bandChordsOff(kBandVolumeShare)) {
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
    TMeshBase copy(*this);
    cvector<Pnt3> polyline;
    int firstBand = 0, bandUsed = 0;
    bool keepBand = false;
    if (!copy.TrimMesh(spline, polyline, firstBand, &bandUsed, keepBand)) {
        platform::Message(kCutFailed);
        return false;
    }
    for (;;) {
        switch (CapTrimmed(copy, polyline)) {
        case Capped::Sealed:
            copy.ComputeNormals(false, true);
            *this = copy;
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
        if (firstBand >= kWays || !copy.TrimMesh(spline, polyline, firstBand, &bandUsed, keepBand)) {
            platform::Message(kCutFailed);
            return false;
        }
    }
}

bool TMeshBase::RepairMesh(cvector<int>& aIds, cvector<Pnt3>& aPts, cvector<int>& bIds, cvector<Pnt3>& bPts,
                           Pnt3 dir)
{
    (void)aPts;
    (void)bPts;
    dir = dir.Normalize();
    const float Lf = static_cast<float>(GetAverageELen());
    const int nA = static_cast<int>(aIds.size());
    const int nB = static_cast<int>(bIds.size());
    auto fail = [] {
        platform::Message(kCutFailed);
        return false;
    };
    if (nA <= 2 || nB < 2 || !(Lf > 0.0f))
        return fail();
    for (int i = 0; i < nA; ++i)
        if (!guard::Valid(aIds[i], static_cast<unsigned>(GetVNum())))
            return fail();
    for (int j = 0; j < nB; ++j)
        if (!guard::Valid(bIds[j], static_cast<unsigned>(GetVNum())))
            return fail();

    auto pos = [this](int v) { return GetV(v).Pos(); };
    auto A = [&](int i) { return aIds[i]; };
    auto B = [&](int j) { return bIds[j]; };
    auto face = [this](int a, int b, int c) {
        TFace f;
        f.SetIndex(a, b, c);
        SetF(f);
    };
    auto across = [&](const Pnt3& v) { return FLen(v - dir * Dot(v, dir)); };
    auto dist = [&](int a, int b) { return FLen(pos(a) - pos(b)); };

    // Zips ring R to column C; `endCap` mirrors the corner orders of the start cap.
    auto zip = [&](const std::vector<int>& R, const std::vector<int>& C, bool endCap) {
        if (R.empty() || C.empty())
            return;
        const size_t lr = R.size() - 1, lc = C.size() - 1;
        size_t r = 0, c = 0;
        for (;;) {
            if (r == lr) {
                for (size_t k = c; k < lc; ++k)
                    endCap ? face(R[lr], C[k + 1], C[k]) : face(R[lr], C[k], C[k + 1]);
                return;
            }
            if (c == lc) {
                for (size_t k = r; k < lr; ++k)
                    endCap ? face(C[lc], R[k], R[k + 1]) : face(C[lc], R[k + 1], R[k]);
                return;
            }
            const float d1 = dist(R[r], C[c + 1]);
            const float d2 = dist(C[c], R[r + 1]);
            if (!endCap) {
                if (d2 > d1) {
                    face(R[r], C[c], C[c + 1]);
                    ++c;
                } else {
                    face(R[r + 1], R[r], C[c]);
                    ++r;
                }
            } else {
                if (d1 < d2) {
                    face(R[r], C[c + 1], C[c]);
                    ++c;
                } else {
                    face(R[r], R[r + 1], C[c]);
                    ++r;
                }
            }
        }
    };

    bool started = false;
    std::vector<int> prev;
    int pB = -1, il = -1;
    for (int i = 1; i <= nA - 2; ++i) {
        const float d0 = across(pos(A(i)) - pos(A(0)));
        if (!started && d0 < 0.4f * Lf)
            continue;
        const float d1 = across(pos(A(i)) - pos(A(nA - 1)));
        if (started && d1 < 0.4f * Lf)
            break;
        int k = 0;
        float best = 1000000.0f;
        for (int j = 0; j < nB; ++j) {
            const float d = FLen(dir.Cross(pos(A(i)) - pos(B(j))));
            if (d < best) {
                best = d;
                k = j;
            }
        }
        if (k == 0)
            k = 1;
        if (k == nB - 1)
            k = nB - 2;
        const float h = 0.5f * dist(A(i), B(k));
        const int cnt = static_cast<int>(h / Lf - 0.2f);
        const Pnt3 q = pos(A(i)) - dir * h;
        std::vector<int> cur;
        for (int t = -cnt; t <= cnt; ++t) {
            TVert v;
            v.Pos() = q - dir * (t * static_cast<double>(Lf));
            cur.push_back(GetVNum());
            SetV(v);
        }
        const int nc = static_cast<int>(cur.size());
        if (!started) {
            face(A(i - 1), A(i), cur[0]);
            face(B(k - 1), cur[nc - 1], B(k));
            std::vector<int> R;
            for (int x = i - 1; x >= 0; --x)
                R.push_back(A(x));
            for (int x = 1; x <= k - 1; ++x)
                R.push_back(B(x));
            zip(R, cur, false);
            started = true;
        } else {
            const int np = static_cast<int>(prev.size());
            if (dist(A(i - 1), cur[0]) > dist(A(i), prev[0])) {
                face(prev[0], A(i - 1), A(i));
                face(prev[0], A(i), cur[0]);
            } else {
                face(prev[0], A(i - 1), cur[0]);
                face(A(i - 1), A(i), cur[0]);
            }
            const int hh = std::abs(nc - np) / 2;
            if (np <= nc) {
                for (int j = 0; j < hh; ++j)
                    face(prev[0], cur[j], cur[j + 1]);
                for (int j = 0; j <= np - 2; ++j) {
                    face(prev[j], cur[hh + j], prev[j + 1]);
                    face(prev[j + 1], cur[hh + j], cur[hh + j + 1]);
                }
                for (int j = np - 1 + hh; j <= nc - 2; ++j)
                    face(prev[np - 1], cur[j], cur[j + 1]);
            } else {
                for (int j = 0; j < hh; ++j)
                    face(prev[j], cur[0], prev[j + 1]);
                for (int j = 0; j <= nc - 2; ++j) {
                    face(prev[hh + j], cur[j], prev[hh + j + 1]);
                    face(prev[hh + j + 1], cur[j], cur[j + 1]);
                }
                for (int j = nc - 1 + hh; j <= np - 2; ++j)
                    face(prev[j], cur[nc - 1], prev[j + 1]);
            }
            const int pl = prev[np - 1], cl = cur[nc - 1];
            if (k == pB || pB > k) {
                face(pl, cl, B(k));
            } else {
                bool done = false;
                int m = pB;
                while (m < k) {
                    if (dist(pl, B(m + 1)) <= dist(cl, B(m))) {
                        face(B(m), pl, B(m + 1));
                        ++m;
                    } else {
                        face(pl, cl, B(m));
                        for (int q2 = m; q2 <= k - 1; ++q2)
                            face(B(q2), cl, B(q2 + 1));
                        done = true;
                        break;
                    }
                }
                if (!done)
                    face(pl, cl, B(k));
            }
        }
        prev = cur;
        pB = k;
        il = i;
    }
    if (!started || pB == nB - 1)
        return fail();

    const int np = static_cast<int>(prev.size());
    face(A(il), A(il + 1), prev[0]);
    face(prev[np - 1], B(pB + 1), B(pB));
    std::vector<int> R;
    for (int x = il + 1; x <= nA - 1; ++x)
        R.push_back(A(x));
    for (int x = nB - 2; x >= pB + 1; --x)
        R.push_back(B(x));
    zip(R, prev, true);

    CreateMeshEdges();
    ComputeNormals(false, true);
    SetBoundaryFlag(0, 0, 0);
    return true;
}

} // namespace gomb
