// The kept side of a trim split exactly along its curve, with no band.
#include "kernel/editing/curve_split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/c3dspline.h"
#include "kernel/editing/cut_cap.h"
#include "kernel/editing/face_folds.h"
#include "kernel/editing/face_source.h"
#include "kernel/editing/thin_pieces.h"
#include "kernel/editing/trim_sides.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/index_guard.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace curvesplit {

namespace {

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
    editing::DropFaces(m, flap, split, isSplit);
    return true;
}

} // namespace

// The kept side cut exactly along the curve: each crossed face split where the
// curve crosses it and its kept part triangulated, so the new rim is the curve
// itself and no band is needed. Where the crossed faces are long (slivers
// fanned from one corner, the tall sides of a prism), removing them whole
// takes the kept rim far from the curve, and a band laid across that gap
// either cuts across the surface or cannot be laid clear of it. Judged as a
// band is (oriented, one rim more, nothing crossing near the curve, no face
// without area). False, the mesh unchanged, otherwise.
bool SplitAlongCurve(TMeshBase& m, const C3DSpline& spline, int rimsKept, bool toMeasure)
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
    for (const char a : trimsides::PiecesAside(m, spline)) {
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
    if (split.empty())
        return false;
    if (!toMeasure)
        editing::CloseThinPieces(m, kept, split, isSplit);
    if (!MendFlatFaces(kept, split, isSplit))
        return false;
    std::vector<char> near(static_cast<size_t>(kept.GetVNum()), 0);
    for (unsigned i = 0; i < split.size(); ++i)
        for (int k = 0; k < 3; ++k)
            near[static_cast<size_t>(kept.GetF(split[i]).p(k))] = 1;
    kept.CreateMeshEdges();
    kept.ComputeNormals(false, true);
    kept.SetBoundaryFlag(0, 0, 0);
    if (rimsKept < 0 || cutcap::OpenRims(kept) != rimsKept + 1 || facefolds::AnyCrosses(kept, split) ||
        (!toMeasure && facefolds::SharpestFold(kept, split) < facefolds::kFlatFold) || !editing::SeamCrossesNothing(kept, near))
        return false;
    m = kept;
    return true;
}

} // namespace curvesplit
} // namespace gomb
