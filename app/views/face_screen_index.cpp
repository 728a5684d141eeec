/*
 * Narrows a pick to the faces of a mesh that can lie under its square region, using a grid of face
 * boxes in window pixels kept per mesh and view. Find looks up or renews a mesh's entry and Build
 * projects the mesh into it; both candidate queries then walk the grid cells the region touches.
 * An entry serves only while the mesh stamp, matrix and viewport are unchanged. By default the
 * first pick in a view merely notes it and the second builds the index, so a view picked once
 * costs no build.
 */
#include "app/views/face_screen_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/mesh/mesh_base.h"

namespace {

// Indexes kept at once (a row of 50 parts and then some), and the faces they
// may hold together (about 30 bytes a face): a mesh beyond it is not indexed.
constexpr std::size_t kMaxEntries = 96;
// 4 << 20 is 4,194,304 faces, roughly 120 MB at that size.
constexpr std::size_t kMaxFaces = std::size_t(4) << 20;
// The margin, in window depth (0 to 1), above the nearest corner of a face
// wholly inside the region within which other faces are still sent: the GL's
// single-precision rounding of a depth is below 1e-7.
constexpr double kDepthMargin = 1e-5;
// Pixels by which a region is widened to look up faces, and narrowed to call a
// face wholly inside it: the GL's rounding of a window position is far below.
constexpr double kWindowMargin = 1.0;
constexpr double kInsideMargin = 0.25;
// The least window area (square pixels) of a face called surely hit: far above
// what rounding to single precision could make of it.
constexpr float kLeastArea = 1e-3f;

// When ok is false the point has no usable window position and its coordinates are mere zeros.
struct WindowPoint {
    double x, y, z;
    bool ok;
};

// The matrix is column-major, as the GL stores it, with the translation in m[12] to m[14]. A clip
// x of 0 in a viewport starting at 0 and 800 wide lands at 400; depth runs from 0 at the near
// plane to 1 at the far one. A point with w not above zero is at or behind the eye and cannot be
// placed.
WindowPoint ToWindow(const gomb::Pnt3& q, const double* m, const int* vp)
{
    const double cx = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
    const double cy = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
    const double cz = m[2] * q.x + m[6] * q.y + m[10] * q.z + m[14];
    const double cw = m[3] * q.x + m[7] * q.y + m[11] * q.z + m[15];
    WindowPoint w;
    w.ok = cw > 0 && std::isfinite(cx) && std::isfinite(cy) && std::isfinite(cz) && std::isfinite(cw);
    if (!w.ok)
        return {0, 0, 0, false};
    w.x = vp[0] + (cx / cw + 1) * 0.5 * vp[2];
    w.y = vp[1] + (cy / cw + 1) * 0.5 * vp[3];
    w.z = (cz / cw + 1) * 0.5;
    // Checked again because dividing by a tiny w can overflow even when all four clip values were
    // finite.
    w.ok = std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z);
    return w;
}

// The bits of a float as an unsigned number in the float's order.
uint32_t OrderedBits(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Positive floats get the top bit set and so sort above negative ones, whose bits are inverted
    // because their magnitude runs the other way. 1.0 (0x3F800000) becomes 0xBF800000 and -1.0
    // (0xBF800000) becomes 0x407FFFFF.
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// Compares bytes, without tolerance: the slightest camera change is another view. The pick's
// position and size are left out, so moving the pointer keeps the index.
bool SameView(const double* clip, const int* vp, const FaceScreenIndex::PickPass& pass)
{
    return std::memcmp(clip, pass.viewClip, sizeof(pass.viewClip)) == 0
        && std::memcmp(vp, pass.viewport, sizeof(pass.viewport)) == 0;
}

} // namespace

// Returns null when the pass cannot be indexed, the mesh is too large, or this is a first pick
// without makeNow. The entry returned may be erased by a later call, so it must not be kept.
FaceScreenIndex::Entry* FaceScreenIndex::Find(const gomb::TMeshBase& mesh, const PickPass& pass, bool makeNow)
{
    if (!m_enabled || !pass.known || !(pass.size > 0) || pass.viewport[2] <= 0 || pass.viewport[3] <= 0)
        return nullptr;
    const gomb::MeshStamp stamp = mesh.VertexFaceStamp();
    auto it = m_entries.find(stamp.identity);
    if (it == m_entries.end()) {
        // Room is made before the insertion, so the new entry cannot be the one dropped.
        if (m_entries.size() >= kMaxEntries) {
            auto oldest = m_entries.begin();
            for (auto i = m_entries.begin(); i != m_entries.end(); ++i)
                if (i->second.lastUse < oldest->second.lastUse)
                    oldest = i;
            m_entries.erase(oldest);
        }
        it = m_entries.emplace(stamp.identity, Entry()).first;
        it->second.stamp.identity = stamp.identity;
        it->second.stamp.changes = stamp.changes + 1; // unlike: noted below
    }
    Entry& e = it->second;
    e.lastUse = ++m_uses;
    if (e.stamp != stamp || !SameView(e.viewClip, e.viewport, pass)) {
        // First pick of this mesh in this view: note it only.
        e = Entry();
        // Assigning a fresh Entry has dropped the old grid and reset lastUse, which is why the
        // stamp, the view and lastUse are all written again.
        e.stamp = stamp;
        std::memcpy(e.viewClip, pass.viewClip, sizeof(e.viewClip));
        std::memcpy(e.viewport, pass.viewport, sizeof(e.viewport));
        e.lastUse = m_uses;
        if (!makeNow)
            return nullptr;
    }
    if (!e.built) {
        const std::size_t faces = std::size_t(std::max(mesh.GetFNum(), 0));
        if (faces > kMaxFaces)
            return nullptr;
        // Room for it: the indexes used longest ago give theirs back.
        for (;;) {
            // An unbuilt entry holds no faces, so only built ones are worth erasing, and never e
            // itself, which is still in use. With 3,000,000 faces held and 1,500,000 wanted, the
            // oldest index goes and the sum is taken anew. Once none is left the new one fits,
            // having passed the limit on its own.
            std::size_t held = 0;
            auto oldest = m_entries.end();
            for (auto i = m_entries.begin(); i != m_entries.end(); ++i) {
                held += i->second.x0.size();
                const bool older = oldest == m_entries.end() || i->second.lastUse < oldest->second.lastUse;
                if (i->second.built && &i->second != &e && older)
                    oldest = i;
            }
            if (held + faces <= kMaxFaces || oldest == m_entries.end())
                break;
            m_entries.erase(oldest);
        }
        Build(e, mesh);
        e.built = true;
        ++m_built;
    }
    return &e;
}

// Expects a fresh entry with its view already set: faces are appended to e.always without clearing
// it.
void FaceScreenIndex::Build(Entry& e, const gomb::TMeshBase& mesh)
{
    const int vertices = mesh.GetVNum(), faces = mesh.GetFNum();
    std::vector<WindowPoint> w(std::size_t(std::max(vertices, 0)));
    for (int v = 0; v < vertices; ++v)
        w[std::size_t(v)] = ToWindow(mesh.GetV(v).Pos(), e.viewClip, e.viewport);
    const std::size_t n = std::size_t(std::max(faces, 0));
    e.x0.assign(n, 0);
    e.x1.assign(n, 0);
    e.y0.assign(n, 0);
    e.y1.assign(n, 0);
    e.zNear.assign(n, 0);
    e.area.assign(n, 0);
    std::vector<unsigned char> placed(n, 0);
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    int placedCount = 0;
    for (int f = 0; f < faces; ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        const WindowPoint* c[3] = {nullptr, nullptr, nullptr};
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const int v = face.p(k);
            ok = v >= 0 && v < vertices && w[std::size_t(v)].ok;
            if (ok)
                c[k] = &w[std::size_t(v)];
        }
        if (!ok) {
            // A face with a bad vertex number or a corner that cannot be placed has no box, yet
            // may still cross the region, so each query returns it.
            e.always.push_back(f);
            continue;
        }
        // In single precision: a look-up widens the region by far more than
        // the rounding, and a face called wholly inside is checked again.
        const double bx0 = std::min({c[0]->x, c[1]->x, c[2]->x}), bx1 = std::max({c[0]->x, c[1]->x, c[2]->x});
        const double by0 = std::min({c[0]->y, c[1]->y, c[2]->y}), by1 = std::max({c[0]->y, c[1]->y, c[2]->y});
        const std::size_t i = std::size_t(f);
        e.x0[i] = float(bx0);
        e.x1[i] = float(bx1);
        e.y0[i] = float(by0);
        e.y1[i] = float(by1);
        e.zNear[i] = float(std::min({c[0]->z, c[1]->z, c[2]->z}));
        // Signed: positive when the corners run counterclockwise with y upwards. Corners (0,0),
        // (4,0), (0,2) give 4, and swapping the last two gives -4.
        e.area[i] = float(0.5 * ((c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) - (c[2]->x - c[0]->x) * (c[1]->y - c[0]->y)));
        placed[i] = 1;
        ++placedCount;
        lo[0] = std::min(lo[0], bx0);
        lo[1] = std::min(lo[1], by0);
        hi[0] = std::max(hi[0], bx1);
        hi[1] = std::max(hi[1], by1);
    }
    if (placedCount == 0) {
        e.nx = e.ny = 0;
        // With nx at 0 a query skips the grid and returns just the faces in e.always.
        e.start.assign(1, 0);
        return;
    }
    // Cells of about eight faces each, at least a pixel wide, at most 512 a side.
    const double width = std::max(hi[0] - lo[0], 1.0), height = std::max(hi[1] - lo[1], 1.0);
    // 60,000 faces over 800 by 600 pixels give sqrt(480000 * 8 / 60000) = 8 pixels, hence 101 by
    // 76 cells.
    double cell = std::max(1.0, std::sqrt(width * height * 8.0 / placedCount));
    // Dividing by 511, not 512, leaves room for the extra cell added to nx and ny below.
    cell = std::max({cell, width / 511.0, height / 511.0});
    e.cell = cell;
    e.ox = lo[0];
    e.oy = lo[1];
    e.nx = std::min(512, int(width / cell) + 1);
    e.ny = std::min(512, int(height / cell) + 1);
    // The clamp catches boxes on the grid's edge, which rounding to float may have pushed just
    // outside it.
    auto column = [&](double x) { return std::clamp(int(std::floor((x - e.ox) / e.cell)), 0, e.nx - 1); };
    auto row = [&](double y) { return std::clamp(int(std::floor((y - e.oy) / e.cell)), 0, e.ny - 1); };
    e.start.assign(std::size_t(e.nx) * std::size_t(e.ny) + 1, 0);
    for (std::size_t f = 0; f < n; ++f) {
        if (!placed[f])
            continue;
        // A face is counted in each cell its box touches. Counts go one slot late, so the running
        // sum turns them into starts: counts 2, 0, 3 become 0, 2, 2, 5, and cell c owns start[c]
        // up to start[c + 1].
        for (int r = row(e.y0[f]); r <= row(e.y1[f]); ++r)
            for (int col = column(e.x0[f]); col <= column(e.x1[f]); ++col)
                ++e.start[std::size_t(r) * std::size_t(e.nx) + std::size_t(col) + 1];
    }
    for (std::size_t c = 1; c < e.start.size(); ++c)
        e.start[c] += e.start[c - 1];
    e.cellFaces.assign(std::size_t(e.start.back()), 0);
    // Filled in order of nearest depth (then of face), so each cell's list is
    // too: a stable sort by depth of the faces in order, by 11 bits at a time.
    m_order.clear();
    for (std::size_t f = 0; f < n; ++f)
        if (placed[f])
            m_order.push_back(uint32_t(f));
    m_sorted.resize(m_order.size());
    // Three passes, at shifts 0, 11 and 22, from the lowest digit up; each must keep the order of
    // equal digits or the earlier passes would be lost.
    for (int shift = 0; shift < 32; shift += 11) {
        std::size_t count[2049] = {};
        auto digit = [&](uint32_t f) { return (OrderedBits(e.zNear[f]) >> shift) & 2047u; };
        for (const uint32_t f : m_order)
            ++count[digit(f) + 1];
        for (std::size_t d = 1; d < 2049; ++d)
            count[d] += count[d - 1];
        for (const uint32_t f : m_order)
            m_sorted[count[digit(f)]++] = f;
        m_order.swap(m_sorted);
    }
    // Write positions are a copy, as start must keep marking the ranges. The loops below have to
    // visit the same cells as the counting loops, or a list would run into its neighbour.
    std::vector<int> fill(e.start.begin(), e.start.end() - 1);
    for (const uint32_t face : m_order) {
        const std::size_t f = face;
        for (int r = row(e.y0[f]); r <= row(e.y1[f]); ++r)
            for (int col = column(e.x0[f]); col <= column(e.x1[f]); ++col)
                e.cellFaces[std::size_t(fill[std::size_t(r) * std::size_t(e.nx) + std::size_t(col)]++)] = int(f);
    }
}

// Works from the corners in double precision, not the stored floats. Depths within 1e-6 of 0 or 1
// are refused too, since near or far clipping could remove such a face.
bool FaceScreenIndex::WhollyInside(const gomb::TMeshBase& mesh, const PickPass& pass, int f)
{
    const double half = pass.size * 0.5 - kInsideMargin;
    if (!(half > 0))
        return false;
    const gomb::TFace& face = mesh.GetF(f);
    for (int k = 0; k < 3; ++k) {
        const int v = face.p(k);
        if (v < 0 || v >= mesh.GetVNum())
            return false;
        const WindowPoint w = ToWindow(mesh.GetV(v).Pos(), pass.viewClip, pass.viewport);
        if (!w.ok || std::abs(w.x - pass.x) > half || std::abs(w.y - pass.y) > half || w.z < 1e-6 || w.z > 1 - 1e-6)
            return false;
    }
    return true;
}

// Facing::None leaves the nearest depth infinite, so no face is dropped for lying behind another.
bool FaceScreenIndex::Candidates(const gomb::TMeshBase& mesh, const PickPass& pass, std::vector<int>& faces)
{
    return NearestCandidates(mesh, pass, Facing::None, false, faces);
}

// False means there is no index to answer from, not that nothing is hit; true with an empty list
// means no face can be hit.
bool FaceScreenIndex::NearestCandidates(const gomb::TMeshBase& mesh, const PickPass& pass, Facing facing,
    bool makeNow, std::vector<int>& faces)
{
    faces.clear();
    Entry* found = Find(mesh, pass, makeNow);
    if (!found)
        return false;
    const Entry& e = *found;
    const double reach = pass.size * 0.5 + kWindowMargin;
    const double qx0 = pass.x - reach, qx1 = pass.x + reach, qy0 = pass.y - reach, qy1 = pass.y + reach;
    const bool onGrid = e.nx > 0 && qx1 >= e.ox && qy1 >= e.oy && qx0 <= e.ox + e.cell * e.nx
        && qy0 <= e.oy + e.cell * e.ny;
    // These empty ranges make both loops below do nothing when the region misses the grid.
    int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    if (onGrid) {
        c0 = std::clamp(int(std::floor((qx0 - e.ox) / e.cell)), 0, e.nx - 1);
        c1 = std::clamp(int(std::floor((qx1 - e.ox) / e.cell)), 0, e.nx - 1);
        r0 = std::clamp(int(std::floor((qy0 - e.oy) / e.cell)), 0, e.ny - 1);
        r1 = std::clamp(int(std::floor((qy1 - e.oy) / e.cell)), 0, e.ny - 1);
    }
    // The nearest depth of a face the pass cannot fail to hit.
    double nearest = std::numeric_limits<double>::infinity();
    if (facing != Facing::None) {
        const double half = pass.size * 0.5 - kInsideMargin;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = std::size_t(r) * std::size_t(e.nx) + std::size_t(c);
                for (int k = e.start[cell]; k < e.start[cell + 1]; ++k) {
                    const std::size_t f = std::size_t(e.cellFaces[std::size_t(k)]);
                    // Cell lists run from near to far, so nothing later in this cell can improve
                    // on the depth already found.
                    if (e.zNear[f] >= nearest)
                        break;
                    if (e.x0[f] < pass.x - half || e.x1[f] > pass.x + half || e.y0[f] < pass.y - half
                        || e.y1[f] > pass.y + half)
                        continue;
                    const float a = e.area[f];
                    // A face seen nearly edge-on, or turned the wrong way for the pass, is not
                    // sure to be hit and so must not hide others.
                    const bool turned = facing == Facing::Both ? std::abs(a) > kLeastArea
                        : facing == Facing::CounterClockwise   ? a > kLeastArea
                                                               : a < -kLeastArea;
                    if (!turned || !mesh.GetF(int(f)).GetVisible() || !WhollyInside(mesh, pass, int(f)))
                        continue;
                    nearest = e.zNear[f];
                    break;
                }
            }
    }
    // With the nearest sure hit at 0.4, a face starting at 0.40002 is left out, while one at
    // 0.400005 still goes in.
    const double limit = nearest + kDepthMargin;
    if (m_seen.size() < e.x0.size())
        m_seen.resize(e.x0.size(), 0);
    // Each query marks faces with its own number, which spares clearing m_seen and lets all meshes
    // share it. Zero is kept for "not seen", so when the counter wraps the marks are wiped and it
    // restarts at 1.
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = std::size_t(r) * std::size_t(e.nx) + std::size_t(c);
            for (int k = e.start[cell]; k < e.start[cell + 1]; ++k) {
                const std::size_t f = std::size_t(e.cellFaces[std::size_t(k)]);
                if (e.zNear[f] > limit)
                    break;
                // A face spanning several cells turns up in each but is taken once. Cells are
                // coarser than the region, so the box is still tested against it.
                if (m_seen[f] == m_query || e.x1[f] < qx0 || e.x0[f] > qx1 || e.y1[f] < qy0 || e.y0[f] > qy1)
                    continue;
                m_seen[f] = m_query;
                faces.push_back(int(f));
            }
        }
    // Faces without a box were left out of the grid, so this adds no duplicates. Sorting restores
    // rising face numbers in place of cell and depth order.
    faces.insert(faces.end(), e.always.begin(), e.always.end());
    std::sort(faces.begin(), faces.end());
    return true;
}
