#include "app/model/paint_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/model/paint_strips.h"
#include "app/model/tool_document.h"
#include "foundation/texture.h"
#include "kernel/editing/face_source.h"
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

namespace {

// The old surface a new mesh's faces take their paint from: the old faces'
// corners, listed by place, with the mean old edge as the reach of a search.
class OldSurface {
public:
    explicit OldSurface(const PaintBefore& before)
        : m_old(before.paint),
          m_faces(before.corners.begin(),
              before.corners.begin() + std::min(int(before.corners.size()), int(before.paint.faceInfo.size()))),
          m_reach(MeanEdge(m_faces)), m_cells(m_faces, 2 * m_reach, m_reach), m_seen(m_faces.size(), -1)
    {
    }
    bool Empty() const { return m_faces.empty() || m_old.texWidth <= 0; }
    const TexPaint& Paint() const { return m_old; }

    // The old faces near a new face with the given corners (stamp: a value new
    // to this call, such as the face's index).
    const std::vector<int>& Near(const Corners& corners, int stamp)
    {
        m_cells.FacesNear(corners, m_reach, m_seen, stamp, m_near);
        return m_near;
    }
    // Whether p lies within a twentieth of an edge of the old faces last found near.
    bool OnIt(const Pnt3& p) const
    {
        for (int f : m_near) {
            const Corners& c = m_faces[unsigned(f)];
            if ((At(c, gomb::NearestInTriangle(p, c[0], c[1], c[2])) - p).GetLength() < 0.05 * m_reach)
                return true;
        }
        return false;
    }
    // Finds, for each texel of a face with the given corners (b texels a block
    // side), the nearest point of the old faces last found near.
    void Find(int b, const Corners& corners)
    {
        m_recent.clear();
        m_found.clear();
        for (int k = 0; k < 3; ++k)
            for (int row = 0; row < b; ++row)
                for (int column = 0; column < b; ++column) {
                    const Pnt3 p = At(corners, BlockPointWeights(k, double(column) / (b - 1), double(row) / (b - 1)));
                    Pnt3 bary;
                    const int o = Nearest(m_faces, m_near, p, m_recent, 0.25 * m_reach, bary);
                    m_found.push_back({o, bary});
                }
    }
    // The one palette colour every texel found shows, or -1.
    int FoundPlainColour() const
    {
        int colour = -1;
        for (const auto& [o, bary] : m_found) {
            if (o < 0 || m_old.faceInfo[o].painted || (colour >= 0 && m_old.GetColorIdx(o) != colour))
                return -1;
            colour = m_old.GetColorIdx(o);
        }
        return colour;
    }
    // Face i's strip, texel by texel, shows what the old paint shows at the
    // points found.
    void Write(ToolDocument& doc, const TexPaint& paint, int i) const
    {
        const int b = paint.blockWidth;
        const FacePaintInfo& strip = paint.faceInfo[i];
        gomb::Texture* texture = ImageOf(doc.Scene(), paint, strip.image);
        std::size_t n = 0;
        for (int k = 0; k < 3; ++k)
            for (int row = 0; row < b; ++row)
                for (int column = 0; column < b; ++column) {
                    const auto& [o, bary] = m_found[n++];
                    if (o >= 0)
                        SetColour(texture, strip.x + k * b + column, strip.y + row, OldColour(doc, m_old, o, bary));
                }
    }
    // The first old face a texel found.
    int FirstFound() const { return m_found.empty() ? -1 : m_found.front().first; }

private:
    static double MeanEdge(const std::vector<Corners>& faces)
    {
        double edges = 0;
        for (const Corners& c : faces)
            edges += (c[1] - c[0]).GetLength() + (c[2] - c[1]).GetLength() + (c[0] - c[2]).GetLength();
        return std::isfinite(edges) && edges > 0 ? edges / (3.0 * double(faces.size())) : 1.0;
    }

    const TexPaint& m_old;
    const std::vector<Corners> m_faces;
    const double m_reach;
    const FaceCells m_cells;
    std::vector<int> m_seen, m_near, m_recent;
    std::vector<std::pair<int, Pnt3>> m_found;
};

Corners CornersOf(const gomb::TMesh& mesh, int i)
{
    const gomb::TFace& face = mesh.GetF(i);
    return {mesh.GetV(face.p(0)).Pos(), mesh.GetV(face.p(1)).Pos(), mesh.GetV(face.p(2)).Pos()};
}

} // namespace

void ResamplePaintOntoNewMesh(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before,
    std::uint32_t baseColorRef)
{
    const TexPaint& old = before.paint;
    StartAtlas(mesh, old, doc, doc.AddTexPaintColor(Packed(baseColorRef)));
    TexPaint& paint = mesh.GetTexPaint();
    const int b = paint.blockWidth;
    OldSurface surface(before);
    if (surface.Empty() || b < 2)
        return;
    // The new faces are expected to carry paint of their own in the share the
    // old ones did; each reports its work as it is laid.
    const platform::ProgressWithin progress(
        mesh.GetFNum() * (FaceWork(b, false) + PaintedShare(old) * (FaceWork(b, true) - FaceWork(b, false))));

    std::vector<int> leaving;
    for (int i = 0; i < mesh.GetFNum(); ++i) {
        const Corners corners = CornersOf(mesh, i);
        const std::vector<int>& near = surface.Near(corners, i);
        const bool plain = near.empty() || OnePlainColour(old, near);
        platform::ProgressUnits(FaceWork(b, !plain));
        if (near.empty())
            continue; // nothing of the old surface near: the base colour
        if (plain) {
            KeepUnpaintedPlace(paint, i, old.faceInfo[near.front()]);
            continue;
        }
        GiveOwnStrip(doc.Scene(), paint, i, &leaving);
        surface.Find(b, corners);
        surface.Write(doc, paint, i);
    }
    if (paint.imageFaces.size() > 0)
        RemoveFirstOf(paint.imageFaces[0], leaving);
}

void LayOldPaintOnMadeFacesOverIt(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before)
{
    TexPaint& paint = mesh.GetTexPaint();
    OldSurface surface(before);
    if (surface.Empty() || paint.blockWidth < 2 || int(paint.faceInfo.size()) != mesh.GetFNum())
        return;
    const TexPaint& old = surface.Paint();
    std::vector<int> leaving;
    for (int i = 0; i < mesh.GetFNum(); ++i) {
        if (gomb::SrcFaceID(mesh.GetF(i)) >= 0)
            continue;
        const Corners corners = CornersOf(mesh, i);
        const std::vector<int>& near = surface.Near(corners, i);
        if (near.empty() || !surface.OnIt(corners[0]) || !surface.OnIt(corners[1]) || !surface.OnIt(corners[2])
            || !surface.OnIt(At(corners, Pnt3(1.0 / 3, 1.0 / 3, 1.0 / 3))))
            continue; // off the old surface: the edit's own piece
        surface.Find(paint.blockWidth, corners);
        // A face whose every texel lies over one plain colour keeps a palette
        // strip (a face the seams gave a strip has its texels rewritten).
        if (!paint.faceInfo[i].painted) {
            if (surface.FoundPlainColour() >= 0) {
                KeepUnpaintedPlace(paint, i, old.faceInfo[surface.FirstFound()]);
                continue;
            }
            GiveOwnStrip(doc.Scene(), paint, i, &leaving);
        }
        surface.Write(doc, paint, i);
    }
    if (paint.imageFaces.size() > 0)
        RemoveFirstOf(paint.imageFaces[0], leaving);
}

} // namespace partpaint
