#include "app/model/paint_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "app/model/paint_strips.h"
#include "app/model/tool_document.h"
#include "foundation/texture.h"
#include "kernel/mesh/pencil_carry.h"
#include "kernel/mesh/tmesh.h"
#include "platform/progress.h"

using gomb::Pnt3;

namespace partpaint {

namespace {

using Corners = std::array<Pnt3, 3>;

// Old faces a new face's texels try before a scan of all the candidates.
constexpr std::size_t kRecentFaces = 4;

// The old faces listed by the cubes of side `side` their boxes (grown by
// `reach`) meet, so that the faces near a point are found without a pass over
// every face.
class FaceCells {
public:
    FaceCells(const std::vector<Corners>& faces, double side, double reach) : m_side(side)
    {
        for (int f = 0; f < int(faces.size()); ++f) {
            Pnt3 lo, hi;
            if (!Bounds(faces[unsigned(f)], reach, lo, hi))
                continue;
            ForCells(lo, hi, [&](std::int64_t key) { m_cells[key].push_back(f); });
        }
    }

    // The faces listed in the cells that the box of corners grown by reach meets,
    // each once (seen is a stamp per face, stamp a value new to it).
    void FacesNear(const Corners& corners, double reach, std::vector<int>& seen, int stamp, std::vector<int>& out) const
    {
        out.clear();
        Pnt3 lo, hi;
        if (!Bounds(corners, reach, lo, hi))
            return;
        ForCells(lo, hi, [&](std::int64_t key) {
            const auto at = m_cells.find(key);
            if (at == m_cells.end())
                return;
            for (int f : at->second)
                if (seen[unsigned(f)] != stamp) {
                    seen[unsigned(f)] = stamp;
                    out.push_back(f);
                }
        });
    }

private:
    static constexpr std::int64_t kSpan = 1 << 20;

    static bool Bounds(const Corners& c, double reach, Pnt3& lo, Pnt3& hi)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min({c[0][a], c[1][a], c[2][a]}) - reach;
            hi[a] = std::max({c[0][a], c[1][a], c[2][a]}) + reach;
            if (!std::isfinite(lo[a]) || !std::isfinite(hi[a]))
                return false;
        }
        return true;
    }
    std::int64_t Coord(double v) const
    {
        const double c = std::floor(v / m_side);
        return std::int64_t(std::max(-double(kSpan / 2), std::min(double(kSpan / 2 - 1), c)));
    }
    template <typename Visit>
    void ForCells(const Pnt3& lo, const Pnt3& hi, Visit visit) const
    {
        for (std::int64_t x = Coord(lo.x); x <= Coord(hi.x); ++x)
            for (std::int64_t y = Coord(lo.y); y <= Coord(hi.y); ++y)
                for (std::int64_t z = Coord(lo.z); z <= Coord(hi.z); ++z)
                    visit(((x + kSpan / 2) * kSpan + (y + kSpan / 2)) * kSpan + (z + kSpan / 2));
    }

    double m_side;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

Pnt3 At(const Corners& c, const Pnt3& bary)
{
    return c[0] * bary.x + c[1] * bary.y + c[2] * bary.z;
}

// Whether p lies over the inside or the rim of face c within `close`, its
// nearest point there being bary: then, on a surface remade within a fraction
// of an edge of the old one, no other face comes nearer. A nearest point on
// the rim that p does not lie over (it lies beside the face) does not count.
bool LiesOver(const Corners& c, const Pnt3& p, double close, Pnt3& bary)
{
    bary = gomb::NearestInTriangle(p, c[0], c[1], c[2]);
    if (bary.x < 0 || bary.y < 0 || bary.z < 0)
        return false;
    const double d = (At(c, bary) - p).GetLength();
    if (!(d < close))
        return false;
    const Pnt3 n = (c[1] - c[0]).Cross(c[2] - c[0]);
    const double area = n.GetLength();
    if (!(area > 0))
        return false;
    const double above = std::abs((p - c[0]).dotmultiple(n)) / area;
    return d <= above + 1e-9 * (close + above);
}

// The old face among candidates nearest p, with p's nearest point in it as
// barycentric coordinates; -1 when there is no candidate. The faces found for
// the texels before (recent, newest last) are tried first and taken when p
// lies over one: the texels of a new face lie over a few old faces, and a scan
// of the candidates for each texel made a refinement of a painted part of
// 200,000 faces take half a minute. A face found by the scan joins recent.
int Nearest(const std::vector<Corners>& faces, const std::vector<int>& candidates, const Pnt3& p,
    std::vector<int>& recent, double close, Pnt3& bary)
{
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if (LiesOver(faces[unsigned(*it)], p, close, bary))
            return *it;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (int f : candidates) {
        const Corners& c = faces[unsigned(f)];
        const Pnt3 b = gomb::NearestInTriangle(p, c[0], c[1], c[2]);
        const double d = (At(c, b) - p).GetLength();
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
            bary = b;
        }
    }
    if (best >= 0) {
        if (recent.size() >= kRecentFaces)
            recent.erase(recent.begin());
        recent.push_back(best);
    }
    return best;
}

// A block k of a strip covers the quad corner k, middle of edge k, centroid,
// middle of the edge before k, at block coordinates (s, t) = (0, 0), (0, 1),
// (1, 1), (1, 0). The barycentric weights, in the face's corner order, of
// block point (s, t).
Pnt3 BlockPointWeights(int k, double s, double t)
{
    const double next = t / 2 - s * t / 6, prev = s / 2 - s * t / 6;
    double w[3];
    w[k] = 1 - next - prev;
    w[(k + 1) % 3] = next;
    w[(k + 2) % 3] = prev;
    return Pnt3(w[0], w[1], w[2]);
}

// The texel the old paint shows at barycentric point bary of face o: the block
// of the heaviest corner, and in it the point whose weights are bary.
gomb::ColorI OldColour(ToolDocument& doc, const TexPaint& old, int o, const Pnt3& bary)
{
    const FacePaintInfo& info = old.faceInfo[o];
    if (!info.painted)
        return PaletteColour(doc, old.GetColorIdx(o));
    const double w[3] = {bary.x, bary.y, bary.z};
    const int k = w[0] >= w[1] && w[0] >= w[2] ? 0 : (w[1] >= w[2] ? 1 : 2);
    const double next = w[(k + 1) % 3], prev = w[(k + 2) % 3];
    // prev = s/2 - st/6 and next = t/2 - st/6, so t = s + 2 (next - prev) and s
    // is the root in [0, 1] of s^2 + (2 (next - prev) - 3) s + 6 prev = 0.
    const double q = 3 - 2 * (next - prev);
    const double s = std::clamp((q - std::sqrt(std::max(0.0, q * q - 24 * prev))) / 2, 0.0, 1.0);
    const double t = std::clamp(s + 2 * (next - prev), 0.0, 1.0);
    const StripUV strip = old.FaceStripUV(o);
    const float(&uv)[4][2] = strip.uv[k];
    double u = 0, v = 0;
    const double weight[4] = {(1 - s) * (1 - t), (1 - s) * t, s * t, s * (1 - t)};
    for (int c = 0; c < 4; ++c) {
        u += weight[c] * uv[c][0];
        v += weight[c] * uv[c][1];
    }
    const gomb::ColorI* texel = Texel(ImageOf(doc.Scene(), old, info.image), int(std::floor(u * old.texWidth)),
        int(std::floor(v * old.texWidth)));
    return texel ? *texel : PaletteColour(doc, old.GetColorIdx(o));
}

// Whether the faces all show one palette colour; their first is `first`.
bool OnePlainColour(const TexPaint& old, const std::vector<int>& faces)
{
    for (int f : faces)
        if (old.faceInfo[f].painted || old.GetColorIdx(f) != old.GetColorIdx(faces.front()))
            return false;
    return !faces.empty();
}

// The work of laying paint onto a face, counted in faces: one for a face that
// keeps a palette strip, one more for each texel of a strip laid again.
double FaceWork(int blockWidth, bool ownStrip)
{
    return ownStrip ? 1 + 3.0 * blockWidth * blockWidth : 1;
}

} // namespace

double PaintedShare(const TexPaint& paint)
{
    int painted = 0;
    for (const FacePaintInfo& info : paint.faceInfo)
        painted += info.painted ? 1 : 0;
    return paint.faceInfo.empty() ? 0 : double(painted) / double(paint.faceInfo.size());
}

void ResamplePaintOntoNewMesh(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before,
    std::uint32_t baseColorRef)
{
    const TexPaint& old = before.paint;
    StartAtlas(mesh, old, doc, doc.AddTexPaintColor(Packed(baseColorRef)));
    TexPaint& paint = mesh.GetTexPaint();
    const int oldFaces = std::min(int(before.corners.size()), int(old.faceInfo.size()));
    const int b = paint.blockWidth;
    if (oldFaces == 0 || b < 2 || old.texWidth <= 0)
        return;
    const std::vector<Corners> faces(before.corners.begin(), before.corners.begin() + oldFaces);
    double edges = 0;
    for (const Corners& c : faces)
        edges += (c[1] - c[0]).GetLength() + (c[2] - c[1]).GetLength() + (c[0] - c[2]).GetLength();
    const double reach = std::isfinite(edges) && edges > 0 ? edges / (3.0 * oldFaces) : 1.0;
    const FaceCells cells(faces, 2 * reach, reach);
    // The new faces are expected to carry paint of their own in the share the
    // old ones did; each reports its work as it is laid.
    const platform::ProgressWithin progress(
        mesh.GetFNum() * (FaceWork(b, false) + PaintedShare(old) * (FaceWork(b, true) - FaceWork(b, false))));

    std::vector<int> seen(unsigned(oldFaces), -1), near, leaving, recent;
    for (int i = 0; i < mesh.GetFNum(); ++i) {
        const gomb::TFace& face = mesh.GetF(i);
        const Corners corners = {
            mesh.GetV(face.p(0)).Pos(), mesh.GetV(face.p(1)).Pos(), mesh.GetV(face.p(2)).Pos()};
        cells.FacesNear(corners, reach, seen, i, near);
        const bool plain = near.empty() || OnePlainColour(old, near);
        platform::ProgressUnits(FaceWork(b, !plain));
        if (near.empty())
            continue; // nothing of the old surface near: the base colour
        if (plain) {
            KeepUnpaintedPlace(paint, i, old.faceInfo[near.front()]);
            continue;
        }
        GiveOwnStrip(doc.Scene(), paint, i, &leaving);
        const FacePaintInfo& strip = paint.faceInfo[i];
        gomb::Texture* texture = ImageOf(doc.Scene(), paint, strip.image);
        recent.clear();
        for (int k = 0; k < 3; ++k)
            for (int row = 0; row < b; ++row)
                for (int column = 0; column < b; ++column) {
                    const Pnt3 p = At(corners, BlockPointWeights(k, double(column) / (b - 1), double(row) / (b - 1)));
                    Pnt3 bary;
                    const int o = Nearest(faces, near, p, recent, 0.25 * reach, bary);
                    if (o >= 0)
                        SetColour(texture, strip.x + k * b + column, strip.y + row, OldColour(doc, old, o, bary));
                }
    }
    if (paint.imageFaces.size() > 0)
        RemoveFirstOf(paint.imageFaces[0], leaving);
}

} // namespace partpaint
