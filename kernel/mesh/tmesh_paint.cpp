// Surface painting: which texels of which face blocks a brush dab or stroke
// covers. Block k of a face covers the quadrilateral Q0 = corner k, Q1 = midpoint
// of the edge towards the next corner, Q2 = centroid, Q3 = midpoint of the edge
// from the previous corner; texel (0, 0) lies at Q0, (0, b-1) at Q1, (b-1, b-1)
// at Q2 and (b-1, 0) at Q3. Masks are row-major: texel (x, y) at y * b + x.
#include <cmath>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

namespace {

// Surface point of texel (x, y) of a block with corners q[0..3] and side b.
Pnt3 TexelPoint(const Pnt3* q, int b, int x, int y)
{
    // Dividing by b - 1 puts the last texel exactly on the far side, so neighbouring blocks share
    // their border points. It needs b of at least 2, which CanPaint and TexelSurfacePoint check.
    const double px = static_cast<double>(x) / (b - 1);
    const double py = static_cast<double>(y) / (b - 1);
    // The block is split along the diagonal Q0 to Q2 and each half is mapped linearly; both
    // formulas agree on the diagonal. With b = 5, texel (4, 2) has px = 1 and py = 0.5 and lies
    // halfway between Q3 and Q2.
    if (y < x)
        return q[3] + py * (q[2] - q[3]) + (1 - px) * (q[0] - q[3]);
    return q[1] + (1 - py) * (q[0] - q[1]) + px * (q[2] - q[1]);
}

// Texel coordinate from a triangle parameter; a point on a centroid or midpoint
// (or just outside its region) is kept inside the block.
int TexelCoord(double t, int b)
{
    const double v = std::trunc(t * b);
    // Written as a negated test so that NaN from a degenerate triangle also ends up at 0. Clamping
    // comes before the cast: with b = 8, t = 0.5 gives 4, while t = 1 gives 8 and is held at 7.
    if (!(v >= 0))
        return 0;
    if (v > b - 1)
        return b - 1;
    return static_cast<int>(v);
}

// Seeds, not mask bits, are what start a search, so a block whose mask was set without seeds
// counts as having none.
bool HasSeeds(const DrawBlock& blk)
{
    return blk.seeds.size() > 0;
}

// Appends (x, y) to the block's seeds and sets it in the mask, unless it is set.
void SeedOnce(DrawBlock& blk, int b, int x, int y)
{
    const int i = y * b + x;
    if (blk.mask[i])
        return;
    blk.mask[i] = true;
    blk.seeds.push_back(CPoint(x, y));
}

// Unlike SeedOnce, this also seeds a texel whose mask bit is already set. PaintEntry needs that
// for the diagonal, which it has just masked as part of a half block.
void SeedAlways(DrawBlock& blk, int b, int x, int y)
{
    blk.mask[y * b + x] = true;
    blk.seeds.push_back(CPoint(x, y));
}

void FillMask(DrawBlock& blk)
{
    for (unsigned i = 0; i < blk.mask.size(); ++i)
        blk.mask[static_cast<int>(i)] = true;
}

// Distance from a surface point to the brush: to p alone for a dab, or to the segment from p to q
// for a stroke. For a dab q is not read.
struct Distance {
    bool segment;
    Pnt3 p, q;
    double operator()(const Pnt3& x) const
    {
        if (!segment)
            return (x - p).Magnitude();
        Pnt3 nearest;
        return GetDistanceFromPtToLineSeg(x, p, q, nearest);
    }
};

} // namespace

FacePaintPoints TMesh::PaintFacePoints(int f) const
{
    FacePaintPoints pts;
    const TFace& face = GetF(f);
    Pnt3 P[3];
    Pnt3 N[3];
    for (int k = 0; k < 3; ++k) {
        P[k] = GetV(face.p(k)).Pos();
        N[k] = GetV(face.p(k)).Norm();
    }
    Pnt3 centreNorm(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        pts.cornerPos[k] = P[k];
        pts.edgeMid[k] = (P[k] + P[n]) * 0.5;
        pts.cornerNorm[k] = N[k];
        // An edge with a neighbouring face gets the normalised sum of its two corner normals; an
        // open edge uses the face normal. The centre normal is built from these three edge
        // normals.
        pts.edgeNorm[k] = face.GetAdjacent(k) != -1 ? (N[k] + N[n]).Normalize() : face.Norm();
        centreNorm += pts.edgeNorm[k];
    }
    pts.centerPos = (P[0] + P[1] + P[2]) * (1.0 / 3.0);
    pts.centerNorm = centreNorm.Normalize();
    return pts;
}

// Corners in the order Q0 to Q3 that TexelPoint expects. For k = 0 they are corner 0, the midpoint
// of edge 0-1, the centroid and the midpoint of edge 2-0.
void TMesh::BlockQuad(int f, int k, Pnt3* q) const
{
    const FacePaintPoints info = PaintFacePoints(f);
    q[0] = info.cornerPos[k];
    q[1] = info.edgeMid[k];
    q[2] = info.centerPos;
    q[3] = info.edgeMid[(k + 2) % 3];
}

// Surface position of one texel, the reverse direction of LocateTexel. A bad face or block, or a
// block side below 2, gives a default-constructed point.
Pnt3 TMesh::TexelSurfacePoint(int f, int k, int x, int y) const
{
    const int b = GetTexPaint().blockWidth;
    if (b < 2 || f < 0 || f >= static_cast<int>(GetTexPaint().faceInfo.size()) || k < 0 || k > 2)
        return Pnt3();
    Pnt3 q[4];
    BlockQuad(f, k, q);
    return TexelPoint(q, b, x, y);
}

DrawFace TMesh::NewDrawFace(int face) const
{
    const int b = GetTexPaint().blockWidth;
    DrawFace d;
    d.face = face;
    for (int k = 0; k < 3; ++k) {
        d.block[k].done = false;
        d.block[k].mask.resize(static_cast<unsigned>(b * b), false);
    }
    return d;
}

// Finds which of the six triangles cut by the medians holds the point, then turns its parameters
// in that triangle into a texel. The two triangles that touch corner k make up block k.
CPoint TMesh::LocateTexel(int f, const Pnt3& point, int& block) const
{
    const int b = GetTexPaint().blockWidth;
    const FacePaintPoints info = PaintFacePoints(f);
    const Pnt3 g = info.centerPos;
    const Pnt3 N = GetF(f).Norm();
    double d[3];
    for (int k = 0; k < 3; ++k) {
        // The normal lies in the face plane, perpendicular to the median through corner k, so the
        // sign of d[k] tells on which side of that median the point lies.
        const Pnt3 n = (info.cornerPos[k] - g).Cross(N).Normalize();
        d[k] = (point - g).dotmultiple(n);
    }
    int r;
    // The three signs select the region; even numbers are the Q1 half of a block and odd ones the
    // Q3 half. At the centroid all distances are 0, which gives region 0.
    if (d[2] <= 0) {
        if (d[1] >= 0)
            r = d[0] <= 0 ? 0 : 1;
        else
            r = 4;
    } else {
        if (d[0] <= 0)
            r = d[1] <= 0 ? 2 : 3;
        else
            r = 5;
    }
    const Pnt3& c0 = info.cornerPos[0];
    const Pnt3& c1 = info.cornerPos[1];
    const Pnt3& c2 = info.cornerPos[2];
    const Pnt3& m01 = info.edgeMid[0];
    const Pnt3& m12 = info.edgeMid[1];
    const Pnt3& m20 = info.edgeMid[2];
    // B is the edge midpoint in every case. A and C swap roles between even and odd regions, which
    // is why the parameters are read differently below.
    Pnt3 A, B, C;
    switch (r) {
    case 0: A = c0; B = m01; C = g; break;
    case 1: A = g; B = m20; C = c0; break;
    case 2: A = c1; B = m12; C = g; break;
    case 3: A = g; B = m01; C = c1; break;
    case 4: A = c2; B = m20; C = g; break;
    default: A = g; B = m12; C = c2; break;
    }
    const Pnt2 st = GetPtstOfTriangle(point, A, B, C);
    const double s = st.x;
    const double t = st.y;
    int x, y;
    // This undoes the two formulas of TexelPoint. With b = 8, s = 0.25 and t = 0.5 an even region
    // gives texel (2, 4) and an odd one gives (6, 4), each on its own side of the diagonal.
    if (r % 2 == 0) {
        x = TexelCoord(s, b);
        y = TexelCoord(1 - t, b);
    } else {
        x = TexelCoord(1 - s, b);
        y = TexelCoord(t, b);
    }
    block = r / 2;
    return CPoint(x, y);
}

// Builds the starting entry for point i of the brush line, with one seed at the texel under that
// point. The seed is set without a distance test, so even a tiny brush marks one texel. Index i
// must be valid in both FaceIdx and SurfacePts.
DrawFace TMesh::GetOriDrawFace(int i)
{
    const int f = GetTexPaint().brushLine.FaceIdx[i];
    DrawFace d = NewDrawFace(f);
    int k = 0;
    const CPoint t = LocateTexel(f, GetTexPaint().brushLine.SurfacePts[i], k);
    SeedAlways(d.block[k], GetTexPaint().blockWidth, t.x, t.y);
    return d;
}

// Spreads from the block's seeds to neighbouring texels, diagonals included, while their surface
// points are closer than the brush radius. The seeds themselves are taken as covered, and
// block.seeds is left unchanged because the search works on a copy.
void TMesh::SearchBlock(bool segment, Pnt3 p, Pnt3 q, DrawBlock& block, const Pnt3* quad)
{
    const int b = GetTexPaint().blockWidth;
    const double r = GetTexPaint().brushRadius;
    const Distance dist{segment, p, q};
    cvector<CPoint> queue(block.seeds);
    for (unsigned head = 0; head < queue.size(); ++head) {
        const CPoint t = queue[static_cast<int>(head)];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int x = t.x + dx;
                const int y = t.y + dy;
                // The mask doubles as the visited set, so the search does not pass through texels
                // that were set beforehand. Areas masked in advance therefore need seeds along
                // their rim.
                if (x < 0 || y < 0 || x >= b || y >= b || block.mask[y * b + x])
                    continue;
                if (dist(TexelPoint(quad, b, x, y)) < r) {
                    block.mask[y * b + x] = true;
                    queue.push_back(CPoint(x, y));
                }
            }
        }
    }
}

void TMesh::DrawBlockBySearch(Pnt3 centre, DrawBlock& block, const Pnt3* q)
{
    SearchBlock(false, centre, centre, block, q);
}

void TMesh::DrawBlockBySearch(Pnt3 p, Pnt3 q, DrawBlock& block, const Pnt3* quad)
{
    SearchBlock(true, p, q, block, quad);
}

// Gives -1 for a missing edge and for one that does not have exactly two faces, so neither paint
// nor fill crosses open or branching edges.
int TMesh::FaceAcross(int f, int e) const
{
    const int ei = GetF(f).GetEdgeRef(e);
    if (ei < 0 || ei >= GetENum())
        return -1;
    const TEdge& edge = GetE(ei);
    if (edge.GetAdjFCount() != 2)
        return -1;
    return edge.GetFIdx(0) == f ? edge.GetFIdx(1) : edge.GetFIdx(0);
}

// The result doubles as a block number, since block c belongs to corner c. It is -1 when g does
// not have the vertex.
int TMesh::CornerOf(int g, int v) const
{
    for (int c = 0; c < 3; ++c) {
        if (GetF(g).p(c) == v)
            return c;
    }
    return -1;
}

// Holds what the rest relies on: a side of at least 2 for the division in TexelPoint, room for a
// strip in an image, and paint info for every face so that lookups by face stay in range.
bool TMesh::CanPaint() const
{
    return GetTexPaint().blockWidth >= 2 && GetTexPaint().StripsPerImage() > 0
        && static_cast<int>(GetTexPaint().faceInfo.size()) >= GetFNum();
}

// Searches one block from its seeds and passes its border on. The entry is addressed by index
// because SearchAdjBlock may append to the list.
void TMesh::ProcessBlock(bool segment, Pnt3 p, Pnt3 q, int k, int j, cvector<DrawFace>& list, cvector<bool>& visited)
{
    Pnt3 quad[4];
    BlockQuad(list[j].face, k, quad);
    SearchBlock(segment, p, q, list[j].block[k], quad);
    list[j].block[k].done = true;
    SearchAdjBlock(k, j, list, visited);
}

// Paints the face of entry j. Whole faces and blocks are filled from their corners alone where
// possible; the rest is searched from seeds. Neighbouring faces only receive seeds here and are
// painted when their own entry is processed.
void TMesh::PaintEntry(bool segment, Pnt3 p, Pnt3 q, int j, cvector<DrawFace>& list, cvector<bool>& visited)
{
    const int b = GetTexPaint().blockWidth;
    const int f = list[j].face;
    const double r = GetTexPaint().brushRadius;
    const Distance dist{segment, p, q};
    const FacePaintPoints info = PaintFacePoints(f);

    // The area within r of a point or a segment is convex, so three covered corners mean that the
    // whole face is covered and no texel needs testing.
    if (dist(info.cornerPos[0]) < r && dist(info.cornerPos[1]) < r && dist(info.cornerPos[2]) < r) {
        for (int k = 0; k < 3; ++k) {
            FillMask(list[j].block[k]);
            list[j].block[k].done = true;
            SearchAdjBlock(k, j, list, visited);
        }
        visited[f] = true;
        return;
    }

    for (int k = 0; k < 3; ++k) {
        Pnt3 quad[4];
        BlockQuad(f, k, quad);
        bool in[4];
        for (int i = 0; i < 4; ++i)
            in[i] = dist(quad[i]) < r;
        DrawBlock& blk = list[j].block[k];
        if (in[0] && in[1] && in[2] && in[3]) {
            FillMask(blk);
            blk.done = true;
            SearchAdjBlock(k, j, list, visited);
            continue;
        }
        // Q0, Q1 and Q2 are covered, so the half with y >= x is filled at once. The diagonal is
        // seeded so that the search can go on into the other half.
        if (in[0] && in[1] && in[2]) {
            for (int y = 0; y < b; ++y)
                for (int x = 0; x <= y; ++x)
                    blk.mask[y * b + x] = true;
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, i, i);
        } else if (in[0] && in[2] && in[3]) {
            for (int y = 0; y < b; ++y)
                for (int x = y; x < b; ++x)
                    blk.mask[y * b + x] = true;
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, i, i);
        } else if (in[0] && in[1]) {
            // Two covered corners cover the whole side between them, so that side seeds the
            // search. Here it is Q0 to Q1, which is x = 0; the branches below do the same for the
            // other sides and the diagonal.
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, 0, i);
        } else if (in[2] && in[3] && !in[0]) {
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, b - 1, i);
        } else if (in[1] && in[2] && !in[0] && !in[3]) {
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, i, b - 1);
        } else if (in[0] && in[3] && !in[1] && !in[2]) {
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, i, 0);
        } else if (in[0] && in[2] && !in[1] && !in[3]) {
            for (int i = 0; i < b; ++i)
                SeedAlways(blk, b, i, i);
        }
        // A block with no covered side or diagonal is still searched if it holds seeds, either
        // from GetOriDrawFace or carried in from another block.
        if (HasSeeds(list[j].block[k]))
            ProcessBlock(segment, p, q, k, j, list, visited);
    }

    // Seeds carried into an earlier block by a later one are searched now.
    int first = -1;
    int done = -1;
    for (int k = 0; k < 3; ++k) {
        if (!list[j].block[k].done && first < 0)
            first = k;
        if (list[j].block[k].done && done < 0)
            done = k;
    }
    // Needs at least one finished block, since only a finished one can have passed seeds on. The
    // indices add up to 3, so with done = 1 and first = 0 the third block is 2.
    if (first >= 0 && done >= 0) {
        const int other = 3 - done - first;
        if (!list[j].block[other].done) {
            if (HasSeeds(list[j].block[first])) {
                // Searching one open block may seed the other, so the other is checked again
                // afterwards. The second branch does the same in the opposite order.
                ProcessBlock(segment, p, q, first, j, list, visited);
                if (HasSeeds(list[j].block[other]))
                    ProcessBlock(segment, p, q, other, j, list, visited);
            } else if (HasSeeds(list[j].block[other])) {
                ProcessBlock(segment, p, q, other, j, list, visited);
                if (HasSeeds(list[j].block[first]))
                    ProcessBlock(segment, p, q, first, j, list, visited);
            }
        } else if (HasSeeds(list[j].block[first])) {
            ProcessBlock(segment, p, q, first, j, list, visited);
        }
    }
    // Set only after all blocks are handled. From then on SearchAdjBlock carries no seeds into
    // this face.
    visited[f] = true;
}

// Handles entry j only. Faces the dab spreads to are appended to the list with their seeds, so the
// caller has to go on through the list as it grows.
void TMesh::TexPaintDrawPoint(Pnt3 centre, int j, cvector<DrawFace>& list, cvector<bool>& visited)
{
    if (!CanPaint() || j < 0 || j >= static_cast<int>(list.size()))
        return;
    PaintEntry(false, centre, centre, j, list, visited);
}

void TMesh::TexPaintDrawLine(Pnt3 p, Pnt3 q, int j, cvector<DrawFace>& list, cvector<bool>& visited)
{
    if (!CanPaint() || j < 0 || j >= static_cast<int>(list.size()))
        return;
    PaintEntry(true, p, q, j, list, visited);
}

// Carries covered border texels of block k into the other blocks of the face and into faces not
// yet visited. They need no distance test there, because they stand for the same surface points.
void TMesh::SearchAdjBlock(int k, int j, cvector<DrawFace>& list, cvector<bool>& visited)
{
    const int b = GetTexPaint().blockWidth;
    const int e1 = b - 1;
    // Works on a copy because entryOf may append to the list; the copy is written back at the end.
    // No seed goes to f through the list meanwhile, as usable excludes it, so the write-back loses
    // nothing.
    DrawFace self = list[j];
    const int f = self.face;
    // Paint reads the geometry: through the const mesh, so that the views do
    // not take the faces and vertices for changed at every dab.
    const TMesh& shape = *this;
    const int vk = shape.GetF(f).p(k);
    const cvector<bool>& M = self.block[k].mask;
    auto set = [&](int x, int y) { return static_cast<bool>(M[y * b + x]); };
    const int next = (k + 1) % 3;
    const int prev = (k + 2) % 3;

    // The entry of face g to carry seeds into, appended when there is none.
    auto entryOf = [&](int g) {
        int i = FindDrawFace(g, list);
        if (i < 0) {
            list.push_back(NewDrawFace(g));
            i = static_cast<int>(list.size()) - 1;
        }
        return i;
    };
    auto usable = [&](int g) { return g >= 0 && g != f && !visited[g]; };

    if (set(0, 0)) {
        const TVert& v = shape.GetV(vk);
        for (int i = 0; i < v.GetAdjFNum(); ++i) {
            const int g = v.AdjF(i);
            if (g < 0 || g >= GetFNum() || !usable(g))
                continue;
            const int c = CornerOf(g, vk);
            if (c < 0)
                continue;
            const int t = entryOf(g);
            SeedOnce(list[t].block[c], b, 0, 0);
        }
    }
    const int acrossK = FaceAcross(f, k);
    const int acrossPrev = FaceAcross(f, prev);
    // The edge midpoint is shared by four blocks: this one, next, and two in the face across,
    // where it is (e1, 0) in the block at vk and (0, e1) in the one before it.
    if (set(0, e1)) {
        SeedOnce(self.block[next], b, e1, 0);
        if (usable(acrossK)) {
            const int c = CornerOf(acrossK, vk);
            if (c >= 0) {
                const int t = entryOf(acrossK);
                SeedOnce(list[t].block[c], b, e1, 0);
                SeedOnce(list[t].block[(c + 2) % 3], b, 0, e1);
            }
        }
    }
    if (set(e1, 0)) {
        SeedOnce(self.block[prev], b, 0, e1);
        if (usable(acrossPrev)) {
            const int c = CornerOf(acrossPrev, vk);
            if (c >= 0) {
                const int t = entryOf(acrossPrev);
                SeedOnce(list[t].block[c], b, 0, e1);
                SeedOnce(list[t].block[(c + 1) % 3], b, e1, 0);
            }
        }
    }
    if (set(e1, e1)) {
        SeedOnce(self.block[next], b, e1, e1);
        SeedOnce(self.block[prev], b, e1, e1);
    }
    if (usable(acrossK)) {
        const int c = CornerOf(acrossK, vk);
        // Looks for a covered texel first, so that a face is added to the list only when there is
        // something to carry into it.
        bool any = false;
        for (int y = 1; y <= b - 2 && !any; ++y)
            any = set(0, y);
        if (any && c >= 0) {
            const int t = entryOf(acrossK);
            for (int y = 1; y <= b - 2; ++y)
                if (set(0, y))
                    SeedOnce(list[t].block[c], b, y, 0);
        }
    }
    // The same along edge prev, where this block's side is y = 0 and the neighbour's is x = 0:
    // covered (3, 0) here seeds (0, 3) there.
    if (usable(acrossPrev)) {
        const int c = CornerOf(acrossPrev, vk);
        bool any = false;
        for (int x = 1; x <= b - 2 && !any; ++x)
            any = set(x, 0);
        if (any && c >= 0) {
            const int t = entryOf(acrossPrev);
            for (int x = 1; x <= b - 2; ++x)
                if (set(x, 0))
                    SeedOnce(list[t].block[c], b, 0, x);
        }
    }
    // The sides from the edge midpoints to the centroid stay within the face, so their seeds go
    // into the copy rather than the list.
    for (int x = 1; x <= b - 2; ++x)
        if (set(x, e1))
            SeedOnce(self.block[next], b, e1, x);
    for (int y = 1; y <= b - 2; ++y)
        if (set(e1, y))
            SeedOnce(self.block[prev], b, y, e1);

    list[j] = self;
}

int TMesh::FindDrawFace(int face, cvector<DrawFace>& list) const
{
    // Searched from the back, so the entry added last is found first. A result of -1 makes
    // SearchAdjBlock append a new entry.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (list[i].face == face)
            return i;
    }
    return -1;
}

// Adds to the masks of F the texels that triangle T covers, testing each texel of the three blocks
// directly instead of spreading from seeds. T must point to three corners; without a triangle or a
// valid face F is left as it is.
void TMesh::TexPaintDrawTriangle(const Pnt3* T, DrawFace& F)
{
    const int b = GetTexPaint().blockWidth;
    const int f = F.face;
    if (!CanPaint() || T == nullptr || f < 0 || f >= GetFNum())
        return;
    for (int k = 0; k < 3; ++k) {
        DrawBlock& blk = F.block[k];
        if (static_cast<int>(blk.mask.size()) != b * b)
            blk.mask.resize(static_cast<unsigned>(b * b), false);
        Pnt3 quad[4];
        BlockQuad(f, k, quad);
        for (int y = 0; y < b; ++y) {
            for (int x = 0; x < b; ++x) {
                const Pnt3 sp = TexelPoint(quad, b, x, y);
                bool in;
                // Texels with x or y equal to 0 lie on the face's own edges, where an inside test
                // is sensitive to rounding. They are taken when within 0.01 of one of T's sides
                // instead.
                if (x >= 1 && y >= 1) {
                    in = IsPointInTriangle(sp, T[0], T[1], T[2]);
                } else {
                    Pnt3 nearest;
                    in = GetDistanceFromPtToLineSeg(sp, T[0], T[1], nearest) < 0.01
                        || GetDistanceFromPtToLineSeg(sp, T[1], T[2], nearest) < 0.01
                        || GetDistanceFromPtToLineSeg(sp, T[2], T[0], nearest) < 0.01;
                }
                // Bits are only set and never cleared, so calls with several triangles add up in
                // the same entry.
                if (in)
                    blk.mask[y * b + x] = true;
            }
        }
    }
}

} // namespace gomb
