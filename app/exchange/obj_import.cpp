#include "app/exchange/obj_import.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "app/model/palette_swatches.h"
#include "kernel/editing/rim_weld.h"
#include "kernel/mesh/face_orientation.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/texpaint.h"
#include "platform/progress.h"

namespace objimport {

bool FitIntoView(gomb::cvector<gomb::TMeshBase>& meshes, double* lengthScale)
{
    if (lengthScale)
        *lengthScale = 1;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        const gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            const double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = any ? std::min(lo[k], c[k]) : c[k];
                hi[k] = any ? std::max(hi[k], c[k]) : c[k];
            }
            any = true;
        }
    }
    if (!any)
        return false;
    // Halves first: sides and middles of boxes near the largest doubles stay finite.
    double middle[3], half = 0;
    bool outside = false;
    for (int k = 0; k < 3; ++k) {
        middle[k] = lo[k] / 2 + hi[k] / 2;
        half = std::max(half, hi[k] / 2 - lo[k] / 2);
        outside = outside || lo[k] < -kImportReach || hi[k] > kImportReach;
    }
    if (half == 0)
        return false; // a single point has no size to fit
    const double target = std::clamp(half, kImportSmallest, kImportReach);
    const bool scale = target != half;
    if (!scale && !outside)
        return false;
    if (lengthScale && scale)
        *lengthScale = target / half;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            gomb::Pnt3& p = mesh.GetV(v).Pos();
            double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                // The offset from the middle, halved, lies within half / 2.
                const double offset = c[k] / 2 - middle[k] / 2;
                c[k] = scale ? offset / half * 2 * target : offset * 2;
            }
            p = gomb::Pnt3(c[0], c[1], c[2]);
        }
    }
    return true;
}

namespace {

// Whether some face of the mesh spans an area: its sides not along one line (to
// within a millionth of a millionth of a radian).
bool HasArea(const gomb::TMeshBase& mesh)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        const gomb::Pnt3& a = mesh.GetV(face.p(0)).Pos();
        const gomb::Pnt3 u = mesh.GetV(face.p(1)).Pos() - a, v = mesh.GetV(face.p(2)).Pos() - a;
        if (u.Cross(v).Magnitude() > 1e-12 * u.Magnitude() * v.Magnitude())
            return true;
    }
    return false;
}

// The cross product of a face's sides: its normal times twice its area.
gomb::Pnt3 Normal(const gomb::TMeshBase& mesh, int f)
{
    const gomb::TFace& face = mesh.GetF(f);
    const gomb::Pnt3& a = mesh.GetV(face.p(0)).Pos();
    return (mesh.GetV(face.p(1)).Pos() - a).Cross(mesh.GetV(face.p(2)).Pos() - a);
}

// A face's points in their order round, turned to start at the least.
using FaceKey = std::array<int, 3>;

FaceKey KeyOf(int a, int b, int c)
{
    FaceKey p {a, b, c};
    std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
    return p;
}

// A quad written twice, the second time the other way round, is split along
// the other diagonal when its corners are listed from another one: "f 1 2 3 4"
// gives (1 2 3) (1 3 4), "f 4 3 2 1" gives (4 3 2) (4 2 1). Neither triangle
// of the back has its exact twin, yet the two pairs cover the same quad, each
// from one side. Where such pairs are found, each face is given a twin: the
// later pair's faces the earlier pair's first face (to be dropped as the later
// twin), the earlier pair's faces kept (twin past every face number).
//
// Only pieces that may be two-sided are searched: a surface written once has
// about twice as many faces as points, written from both sides about four
// times; small pieces are always searched.
void MatchSplitQuadTwins(const gomb::TMeshBase& mesh, const std::vector<std::pair<FaceKey, int>>& keys,
    const std::vector<char>& repeat, std::vector<int>& twin, const std::vector<int>& root,
    const std::function<int(int)>& find)
{
    constexpr std::size_t kAlwaysSearched = 64;
    constexpr long kMostAcross = 4;
    constexpr double kTwoSided = 2.5;
    std::vector<std::size_t> faces(root.size(), 0), points(root.size(), 0);
    for (std::size_t p = 0; p < root.size(); ++p)
        ++points[std::size_t(find(int(p)))];
    for (const auto& key : keys)
        if (!repeat[std::size_t(key.second)])
            ++faces[std::size_t(find(key.first[0]))];
    // Each side of the faces still without a twin: from, to, the face and its
    // third point.
    std::vector<std::array<int, 4>> sides;
    for (const auto& key : keys) {
        const int f = key.second;
        if (repeat[std::size_t(f)] || twin[std::size_t(f)] >= 0)
            continue;
        const std::size_t piece = std::size_t(find(key.first[0]));
        if (faces[piece] > kAlwaysSearched && double(faces[piece]) <= kTwoSided * double(points[piece]))
            continue;
        for (std::size_t k = 0; k < 3; ++k)
            sides.push_back({key.first[k], key.first[(k + 1) % 3], f, key.first[(k + 2) % 3]});
    }
    if (sides.empty())
        return;
    std::sort(sides.begin(), sides.end());
    // The face on points p in that order round, when it is one still without a
    // twin; else -1.
    const auto faceOn = [&](const FaceKey& p) {
        const auto at = std::lower_bound(keys.begin(), keys.end(), std::make_pair(p, -1));
        if (at == keys.end() || at->first != p || repeat[std::size_t(at->second)] || twin[std::size_t(at->second)] >= 0)
            return -1;
        return at->second;
    };
    const int past = int(twin.size());
    for (const auto& side : sides) {
        // f = (u v w) and a face g = (v u x) across u-v make the quad u x v w,
        // whose back split along x-w is (w v x) and (w x u).
        const int u = side[0], v = side[1], f = side[2], w = side[3];
        if (twin[std::size_t(f)] >= 0)
            continue;
        // A quad's side has at most its own other half and the back's faces
        // across it; an edge with more (pages of a book) is no quad's, and
        // trying them all could take the square of their number.
        const auto across = std::lower_bound(sides.begin(), sides.end(), std::array<int, 4> {v, u, -1, -1});
        const auto end = std::upper_bound(across, sides.end(), std::array<int, 4> {v, u, INT_MAX, INT_MAX});
        if (end - across > kMostAcross)
            continue;
        for (auto s = across; s != end; ++s) {
            const int g = (*s)[2], x = (*s)[3];
            // The two halves of a quad face the same way; a face of the back
            // across a side of the quad lies on f the other way round.
            if (g == f || x == w || twin[std::size_t(g)] >= 0 || Normal(mesh, f).dotmultiple(Normal(mesh, g)) <= 0)
                continue;
            const int b1 = faceOn(KeyOf(w, v, x)), b2 = faceOn(KeyOf(w, x, u));
            if (b1 < 0 || b2 < 0 || b1 == b2)
                continue;
            const bool frontFirst = std::min(f, g) < std::min(b1, b2);
            const int kept = frontFirst ? std::min(f, g) : std::min(b1, b2);
            for (int face : {f, g})
                twin[std::size_t(face)] = frontFirst ? past : kept;
            for (int face : {b1, b2})
                twin[std::size_t(face)] = frontFirst ? kept : past;
            break;
        }
    }
}

} // namespace

int DropRepeatedFaces(gomb::TMeshBase& mesh)
{
    const int nv = mesh.GetVNum(), nf = mesh.GetFNum();
    // Vertices at one position are one point: loose triangles name their own.
    // Sorted as a list of their own, the positions are read in order.
    struct Place {
        double x, y, z;
        int vertex;
        bool operator<(const Place& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
    };
    std::vector<Place> places(std::size_t(nv), Place {});
    for (int v = 0; v < nv; ++v) {
        const gomb::Pnt3& p = mesh.GetV(v).Pos();
        places[std::size_t(v)] = {p.x, p.y, p.z, v};
    }
    std::sort(places.begin(), places.end());
    std::vector<int> point(std::size_t(nv), 0);
    for (std::size_t i = 0, id = 0; i < places.size(); ++i) {
        if (i > 0 && places[i - 1] < places[i])
            ++id;
        point[std::size_t(places[i].vertex)] = int(id);
    }
    places = std::vector<Place>();
    // Each face's points in their order round, then its number: a repeat sorts
    // right after the face it repeats.
    std::vector<std::pair<std::array<int, 3>, int>> keys;
    keys.reserve(std::size_t(nf));
    for (int f = 0; f < nf; ++f) {
        std::array<int, 3> p;
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.GetF(f).p(k);
            if (v < 0 || v >= nv)
                return 0; // not a mesh to judge
            p[std::size_t(k)] = point[std::size_t(v)];
        }
        // Turned to start at its least point, keeping the order round.
        std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
        if (p[0] != p[1] && p[1] != p[2] && p[2] != p[0])
            keys.emplace_back(p, f);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<char> repeat(std::size_t(nf), 0);
    int dropped = 0;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].first == keys[i - 1].first) {
            repeat[std::size_t(keys[i].second)] = 1;
            ++dropped;
        }
    // A piece whose every face has its twin the other way round is a surface
    // written from both sides (a "two-sided" export): its later twins go. A
    // face with a twin on a piece that has others too is where two bodies
    // touch, and both stay.
    std::vector<int> twin(std::size_t(nf), -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int f = keys[i].second;
        if (repeat[std::size_t(f)])
            continue;
        const std::array<int, 3>& p = keys[i].first;
        const std::pair<std::array<int, 3>, int> back {{p[0], p[2], p[1]}, -1};
        auto at = std::lower_bound(keys.begin(), keys.end(), back);
        if (at != keys.end() && at->first == back.first)
            twin[std::size_t(f)] = at->second; // the first of its kind: never a repeat
    }
    std::vector<int> root(point.empty() ? 0 : std::size_t(*std::max_element(point.begin(), point.end()) + 1), 0);
    for (std::size_t i = 0; i < root.size(); ++i)
        root[i] = int(i);
    const auto find = [&root](int a) {
        while (root[std::size_t(a)] != a)
            a = root[std::size_t(a)] = root[std::size_t(root[std::size_t(a)])];
        return a;
    };
    for (const auto& key : keys)
        if (!repeat[std::size_t(key.second)])
            for (int k = 1; k < 3; ++k)
                root[std::size_t(find(key.first[std::size_t(k)]))] = find(key.first[0]);
    MatchSplitQuadTwins(mesh, keys, repeat, twin, root, find);
    std::vector<char> alone(root.size(), 0); // a piece with a face without a twin
    for (const auto& key : keys)
        if (!repeat[std::size_t(key.second)] && twin[std::size_t(key.second)] < 0)
            alone[std::size_t(find(key.first[0]))] = 1;
    for (const auto& key : keys) {
        const int f = key.second, g = twin[std::size_t(f)];
        if (!repeat[std::size_t(f)] && g >= 0 && g < f && !alone[std::size_t(find(key.first[0]))]) {
            repeat[std::size_t(f)] = 1;
            ++dropped;
        }
    }
    if (dropped == 0)
        return 0;
    int kept = 0;
    for (int f = 0; f < nf; ++f)
        if (!repeat[std::size_t(f)])
            mesh.GetF(kept++) = mesh.GetF(f);
    mesh.SetFNum(kept);
    return dropped;
}

double FaceCount(const gomb::cvector<gomb::TMeshBase>& meshes)
{
    double n = 0;
    for (unsigned m = 0; m < meshes.size(); ++m)
        n += meshes[int(m)].GetFNum();
    return n;
}

bool PrepareMeshes(gomb::cvector<gomb::TMeshBase>& meshes, double fileBytes)
{
    const double faces = FaceCount(meshes);
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        // This mesh's part of the file, in bytes, for each step's share.
        const double bytes = faces > 0 ? fileBytes * mesh.GetFNum() / faces : 0;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            gomb::TFace& face = mesh.GetF(f);
            face.SetIndex(std::abs(face.p(0)), std::abs(face.p(1)), std::abs(face.p(2)));
        }
        // Other programs write a vertex per face or per seam, faces either way
        // round, and some faces twice; the tools need faces joined over their
        // edges and take a face's winding for its outward side.
        DropRepeatedFaces(mesh);
        platform::ProgressUnits(importshare::kRepeats * bytes);
        gomb::WeldCoincidentRims(mesh);
        platform::ProgressUnits(importshare::kWeld * bytes);
        gomb::OrientFacesConsistently(mesh);
        platform::ProgressUnits(importshare::kOrient * bytes);
        mesh.CreateMeshEdges();
        platform::ProgressUnits(importshare::kEdges * bytes);
        mesh.ComputeNormals();
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                if (mesh.GetF(f).GetEdgeRef(k) < 0)
                    return false;
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k) {
                gomb::Pnt3& n = mesh.GetV(mesh.GetF(f).p(k)).Norm();
                const double len = n.Magnitude();
                if (len > 0)
                    n = gomb::Pnt3(n.x / len, n.y / len, n.z / len);
            }
        platform::ProgressUnits(importshare::kNormals * bytes);
    }
    // A group whose faces all lie on one point or one line has nothing to show:
    // it would become a part that can be neither seen nor picked.
    unsigned kept = 0;
    for (unsigned m = 0; m < meshes.size(); ++m)
        if (HasArea(meshes[int(m)])) {
            if (kept != m)
                meshes[int(kept)] = std::move(meshes[int(m)]);
            ++kept;
        }
    meshes.resize(kept);
    return true;
}

void ColourVertices(gomb::TMeshBase& mesh, std::uint32_t colorRef, bool setAlpha)
{
    const float r = float(colorRef & 0xFF) / 255.0f;
    const float g = float((colorRef >> 8) & 0xFF) / 255.0f;
    const float b = float((colorRef >> 16) & 0xFF) / 255.0f;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            gomb::ColorF& c = mesh.GetV(mesh.GetF(f).p(k)).Color();
            c[0] = r;
            c[1] = g;
            c[2] = b;
            if (setAlpha)
                c[3] = 1.0f;
        }
}

void MovePlainFacesToSwatches(TexPaint& paint, const gomb::cvector<int>& map, int texWidth, int blockWidth)
{
    const int k = palette::SwatchesPerRow(texWidth, blockWidth);
    if (k <= 0)
        return;
    for (unsigned f = 0; f < paint.faceInfo.size(); ++f) {
        if (paint.faceInfo[int(f)].painted)
            continue;
        const int inFile = paint.GetColorIdx(int(f));
        int m = 0;
        if (inFile >= 0 && inFile < int(map.size()))
            m = map[inFile];
        else if (map.size() > 0)
            m = map[0];
        FacePaintInfo& info = paint.faceInfo.Edit()[int(f)];
        info.x = blockWidth * (m % k) * 3;
        info.y = blockWidth * (m / k);
        paint.SetStripUV(int(f), TexPaint::LaidOutStrip(info.x, info.y, texWidth, blockWidth));
    }
}

} // namespace objimport
