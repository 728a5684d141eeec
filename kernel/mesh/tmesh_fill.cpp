// Region fill: replaces one palette colour by another over the connected area of
// the painted surface that shows it, across texels, blocks and faces. Faces that
// were never painted are recoloured as a whole by pointing them at the fill
// colour's palette strip; texels are written only into paint images of painted
// faces.
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

namespace {

// The fill stops after this many passes even when work remains.
constexpr int kMaxFillPasses = 100001;

// Per image, W x W flags of the texels this fill has written; allocated on
// first use, so that a fill touching one image does not pay for all of them.
bool IsFilled(const cvector<cvector<bool>>& filled, int image, int W, int x, int y)
{
    if (image < 0 || image >= static_cast<int>(filled.size()) || x < 0 || y < 0 || x >= W || y >= W)
        return true; // outside every image: never a target
    // The flags stay empty until SetFilled first writes to this image, so an empty vector means
    // nothing is filled yet. The size test must come before the lookup, which is row-major: with W
    // = 256, texel (3, 2) is flag 515.
    const cvector<bool>& flags = filled[image];
    return flags.size() > 0 && flags[y * W + x];
}

// Texels outside the image are ignored, matching IsFilled, which already reports them as filled.
// The first valid texel of an image allocates its W * W flags.
void SetFilled(cvector<cvector<bool>>& filled, int image, int W, int x, int y)
{
    if (image < 0 || image >= static_cast<int>(filled.size()) || x < 0 || y < 0 || x >= W || y >= W)
        return;
    cvector<bool>& flags = filled[image];
    if (flags.size() == 0)
        flags.resize(static_cast<unsigned>(W * W), false);
    flags[y * W + x] = true;
}

} // namespace

// Finds the block and texel under a picked point by way of LocateTexel. A face out of range or a
// mesh that cannot be painted gives block 0 and texel (0, 0), which a caller cannot tell from a
// real hit there.
CPoint TMesh::GetFillSeed(int face, Pnt3 point, int& block)
{
    block = 0;
    if (!CanPaint() || face < 0 || face >= GetFNum())
        return CPoint(0, 0);
    return LocateTexel(face, point, block);
}

// Drives the fill as a work queue of (face, block, seed texels). FillTheFace handles one entry and
// appends the blocks its hits border on. The result is true on every path, including when the
// arguments are rejected.
bool TMesh::TexPaintFillMesh(cvector<ColorI>& palette, FillFaceSeed& seed, int fillIdx, int oldIdx, TScene& scene)
{
    // Both indices go into the shared paint state because TransFillFacePos and FillTheFace read
    // them from there, not from parameters. They are stored even when the checks below reject the
    // call.
    GetTexPaint().fillColorIdx = fillIdx;
    GetTexPaint().oldColorIdx = oldIdx;
    const int nf = GetFNum();
    const int np = static_cast<int>(palette.size());
    if (!CanPaint() || seed.face < 0 || seed.face >= nf || seed.blockIdx < 0 || seed.blockIdx > 2
        || fillIdx < 0 || fillIdx >= np || oldIdx < 0 || oldIdx >= np || GetTexPaint().nImage < 0)
        return true;

    cvector<cvector<bool>> filled(static_cast<unsigned>(GetTexPaint().nImage));
    cvector<bool> visited(static_cast<unsigned>(nf), false);
    cvector<FillFaceSeed> queue;
    // A painted face has texels to compare and starts with the given seed. An unpainted one has
    // none of its own, so its whole unpainted area is switched first, and that queues the painted
    // faces around it.
    if (GetTexPaint().faceInfo[seed.face].painted)
        queue.push_back(seed);
    else
        TransFillFacePos(seed.face, queue, visited);

    // The queue is handled from its front; entries before `head` are done.
    unsigned head = 0;
    // The size is read again on each pass because FillTheFace appends while the loop runs. An
    // entry appends more only after filling at least one new texel, so the work runs out even when
    // the fill and old colours are equal.
    for (int pass = 0; head < queue.size() && pass < kMaxFillPasses; ++pass) {
        FillTheFace(palette, queue, head, filled, visited, scene);
        ++head;
    }
    return true;
}

// Walks from f over vertices to collect the unpainted faces connected to it, points them all at
// the fill colour's strip, then queues the painted faces met on the way. Faces that share only a
// vertex count as connected.
void TMesh::TransFillFacePos(int f, cvector<FillFaceSeed>& queue, cvector<bool>& visited)
{
    if (visited[f])
        return;
    const int b = GetTexPaint().blockWidth;
    const int perRow = GetTexPaint().StripsPerRow();
    const int q = GetTexPaint().fillColorIdx;
    // Strips are three blocks wide and one block high, laid out row by row. With b = 8, perRow = 4
    // and q = 6 the strip is in column 2 of row 1, so sx = 48 and sy = 8.
    const int sx = (q % perRow) * 3 * b;
    const int sy = (q / perRow) * b;

    const int nf = GetFNum();
    const int nv = GetVNum();
    cvector<bool> seen(static_cast<unsigned>(nf), false);
    cvector<bool> queued(static_cast<unsigned>(nv), false);
    cvector<int> area;
    cvector<int> vq;
    area.push_back(f);
    seen[f] = true;
    // Each vertex enters the walk at most once, which bounds the loop below by the number of
    // vertices.
    auto queueVertex = [&](int v) {
        if (v >= 0 && v < nv && !queued[v]) {
            queued[v] = true;
            vq.push_back(v);
        }
    };
    for (int k = 0; k < 3; ++k)
        queueVertex(GetF(f).p(k));

    // A vertex on the rim of the area, with the painted faces that touch it. The vertex is kept
    // because it decides which corner block of such a face gets the seed.
    struct Kept {
        int v;
        cvector<int> faces;
    };
    cvector<Kept> kept;
    for (unsigned head = 0; head < vq.size(); ++head) {
        const int v = vq[static_cast<int>(head)];
        const TVert& vert = GetV(v);
        Kept entry;
        entry.v = v;
        for (int i = 0; i < vert.GetAdjFNum(); ++i) {
            const int g = vert.AdjF(i);
            if (g < 0 || g >= nf)
                continue;
            // Painted faces stop the walk: they are noted for seeding, but their vertices are not
            // queued from here.
            if (GetTexPaint().faceInfo[g].painted) {
                entry.faces.push_back(g);
            } else if (!seen[g]) {
                seen[g] = true;
                area.push_back(g);
                for (int k = 0; k < 3; ++k)
                    queueVertex(GetF(g).p(k));
            }
        }
        if (entry.faces.size() > 0)
            kept.push_back(entry);
    }

    // The strip position is set before ComputeStripUV is called for the face. Marking the face
    // visited keeps later calls from walking the same area again.
    for (unsigned i = 0; i < area.size(); ++i) {
        const int g = area[static_cast<int>(i)];
        FacePaintInfo& info = GetTexPaint().faceInfo.Edit()[g];
        info.x = sx;
        info.y = sy;
        GetTexPaint().ComputeStripUV(g);
        visited[g] = true;
    }

    cvector<bool> seeded(static_cast<unsigned>(nf), false);
    for (unsigned i = 0; i < kept.size(); ++i) {
        const Kept& entry = kept[static_cast<int>(i)];
        for (unsigned j = 0; j < entry.faces.size(); ++j) {
            const int d = entry.faces[static_cast<int>(j)];
            if (seeded[d])
                continue;
            // Blocks are numbered by corner, so the index of the shared vertex in d is also the
            // block, and texel (0, 0) of that block lies on the vertex. The colour is not checked
            // here; FillTheFace does that when the entry's turn comes.
            const int k = CornerOf(d, entry.v);
            if (k < 0)
                continue;
            FillFaceSeed s;
            s.face = d;
            s.blockIdx = k;
            s.seeds.push_back(CPoint(0, 0));
            queue.push_back(s);
            seeded[d] = true;
        }
    }
}

// Fills one block of a painted face: drops stale seeds, searches the old colour outwards from the
// rest, writes the fill colour, then passes the hits on to SearchAdjBlockSeeds.
void TMesh::FillTheFace(cvector<ColorI>& palette, cvector<FillFaceSeed>& queue, unsigned head,
    cvector<cvector<bool>>& filled, cvector<bool>& visited, TScene& scene)
{
    const int b = GetTexPaint().blockWidth;
    const int W = GetTexPaint().texWidth;
    const FillFaceSeed entry = queue[static_cast<int>(head)];
    const int f = entry.face;
    const int k = entry.blockIdx;
    if (f < 0 || f >= GetFNum() || k < 0 || k > 2)
        return;
    const FacePaintInfo& info = GetTexPaint().faceInfo[f];
    // The three blocks of a face lie side by side in its strip. With info.x = 48, b = 8 and k = 2
    // the block covers columns 64 to 71.
    const int ox = info.x + k * b;
    const int oy = info.y;

    cvector<CPoint> seeds;
    for (unsigned i = 0; i < entry.seeds.size(); ++i) {
        const CPoint t = entry.seeds[static_cast<int>(i)];
        if (t.x < 0 || t.y < 0 || t.x >= b || t.y >= b)
            continue;
        // Tested again although push filtered the seeds, because another entry may have filled the
        // same texels while this one waited.
        if (!IsFilled(filled, info.image, W, ox + t.x, oy + t.y))
            seeds.push_back(t);
    }
    if (seeds.size() == 0)
        return;

    const ColorI c = palette[GetTexPaint().fillColorIdx];
    const ColorI o = palette[GetTexPaint().oldColorIdx];
    if (info.image < 0 || info.image >= static_cast<int>(GetTexPaint().imageTexIdx.size()))
        return;
    const int texIdx = GetTexPaint().imageTexIdx[info.image];
    Texture* tex = texIdx >= 0 ? scene.GetTexture(static_cast<unsigned>(texIdx)) : nullptr;
    if (tex == nullptr)
        return;
    PixelImage& pic = tex->GetImage();
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < static_cast<int>(pic.Width()) && y < static_cast<int>(pic.Height());
    };

    // Marks texels already queued as neighbours. Seeds are not marked beforehand, so one may be
    // queued twice; its second hit only writes the same colour again.
    cvector<bool> local(static_cast<unsigned>(b * b), false);
    cvector<CPoint> work(seeds);
    cvector<CPoint> hits;
    for (unsigned head = 0; head < work.size(); ++head) {
        const CPoint t = work[static_cast<int>(head)];
        const int px = ox + t.x;
        const int py = oy + t.y;
        // Only texels of the old colour are hits, and only hits spread. Nothing is written until
        // the search has ended, so each comparison sees the image as it was before this block was
        // filled.
        if (!inside(px, py) || !colour::SameTexelColour(pic(px, py), o))
            continue;
        hits.push_back(t);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int x = t.x + dx;
                const int y = t.y + dy;
                if (x < 0 || y < 0 || x >= b || y >= b || local[y * b + x])
                    continue;
                local[y * b + x] = true;
                work.push_back(CPoint(x, y));
            }
        }
    }
    if (hits.size() == 0)
        return;
    // From here on the mask means "hit" rather than "queued", which is what SearchAdjBlockSeeds
    // expects. Without the reset, rejected neighbours would be carried into other blocks.
    for (unsigned i = 0; i < local.size(); ++i)
        local[static_cast<int>(i)] = false;
    for (unsigned i = 0; i < hits.size(); ++i) {
        const CPoint t = hits[static_cast<int>(i)];
        colour::SetTexelColour(pic(ox + t.x, oy + t.y), c);
        local[t.y * b + t.x] = true;
        SetFilled(filled, info.image, W, ox + t.x, oy + t.y);
    }
    SearchAdjBlockSeeds(queue, head, local, filled, visited);
}

// Carries hits on the block's border to the texels at the same surface points in other blocks.
// Side x = 0 lies on face edge k and y = 0 on edge prev; y = e1 is shared with block next and x =
// e1 with block prev.
void TMesh::SearchAdjBlockSeeds(cvector<FillFaceSeed>& queue, unsigned head, cvector<bool>& hit,
    cvector<cvector<bool>>& filled, cvector<bool>& visited)
{
    const int b = GetTexPaint().blockWidth;
    const int W = GetTexPaint().texWidth;
    const int e1 = b - 1;
    const int f = queue[static_cast<int>(head)].face;
    const int k = queue[static_cast<int>(head)].blockIdx;
    const int vk = GetF(f).p(k);
    const int next = (k + 1) % 3;
    const int prev = (k + 2) % 3;
    auto isHit = [&](int x, int y) { return static_cast<bool>(hit[y * b + x]); };
    auto painted = [&](int g) { return g >= 0 && GetTexPaint().faceInfo[g].painted; };

    // One queue entry for block c of face g with those of the texels that are not
    // filled yet; nothing when none is left.
    auto push = [&](int g, int c, const cvector<CPoint>& texels) {
        const FacePaintInfo& info = GetTexPaint().faceInfo[g];
        FillFaceSeed s;
        s.face = g;
        s.blockIdx = c;
        for (unsigned i = 0; i < texels.size(); ++i) {
            const CPoint t = texels[static_cast<int>(i)];
            if (!IsFilled(filled, info.image, W, info.x + c * b + t.x, info.y + t.y))
                s.seeds.push_back(t);
        }
        if (s.seeds.size() > 0)
            queue.push_back(s);
    };
    auto one = [](int x, int y) {
        cvector<CPoint> l;
        l.push_back(CPoint(x, y));
        return l;
    };

    // Texel (0, 0) is the vertex itself, so every face around it is reached, including those that
    // share no edge with f. Unpainted ones are switched as a whole area instead of being seeded.
    if (isHit(0, 0)) {
        const TVert& v = GetV(vk);
        const cvector<int> around = v.AdjF();
        for (unsigned i = 0; i < around.size(); ++i) {
            const int g = around[static_cast<int>(i)];
            if (g < 0 || g >= GetFNum() || g == f)
                continue;
            if (painted(g)) {
                const int c = CornerOf(g, vk);
                if (c >= 0)
                    push(g, c, one(0, 0));
            } else if (!visited[g]) {
                TransFillFacePos(g, queue, visited);
            }
        }
    }
    const int acrossK = FaceAcross(f, k);
    const int acrossPrev = FaceAcross(f, prev);
    // The midpoint of edge k belongs to four blocks: k and next here, and the two blocks along the
    // same edge in the face across.
    if (isHit(0, e1)) {
        push(f, next, one(e1, 0));
        if (painted(acrossK)) {
            const int c = CornerOf(acrossK, vk);
            if (c >= 0) {
                push(acrossK, c, one(e1, 0));
                push(acrossK, (c + 2) % 3, one(0, e1));
            }
        }
    }
    if (isHit(e1, 0)) {
        push(f, prev, one(0, e1));
        if (painted(acrossPrev)) {
            const int c = CornerOf(acrossPrev, vk);
            if (c >= 0) {
                push(acrossPrev, c, one(0, e1));
                push(acrossPrev, (c + 1) % 3, one(e1, 0));
            }
        }
    }
    // The centroid is texel (e1, e1) in all three blocks of the face.
    if (isHit(e1, e1)) {
        push(f, next, one(e1, e1));
        push(f, prev, one(e1, e1));
    }
    // Two neighbours run along their shared edge in opposite directions, so x and y swap: hit (0,
    // 3) here becomes seed (3, 0) there. The ends are left out because the corner and midpoint
    // cases handle them.
    if (painted(acrossK)) {
        const int c = CornerOf(acrossK, vk);
        cvector<CPoint> l;
        for (int y = 1; y <= b - 2; ++y)
            if (isHit(0, y))
                l.push_back(CPoint(y, 0));
        if (c >= 0)
            push(acrossK, c, l);
    }
    if (painted(acrossPrev)) {
        const int c = CornerOf(acrossPrev, vk);
        cvector<CPoint> l;
        for (int x = 1; x <= b - 2; ++x)
            if (isHit(x, 0))
                l.push_back(CPoint(0, x));
        if (c >= 0)
            push(acrossPrev, c, l);
    }
    {
        // Side y = e1 runs from the edge midpoint to the centroid, and block next has the same
        // line as x = e1, so (x, e1) becomes (e1, x).
        cvector<CPoint> l;
        for (int x = 1; x <= b - 2; ++x)
            if (isHit(x, e1))
                l.push_back(CPoint(e1, x));
        push(f, next, l);
    }
    {
        cvector<CPoint> l;
        for (int y = 1; y <= b - 2; ++y)
            if (isHit(e1, y))
                l.push_back(CPoint(y, e1));
        push(f, prev, l);
    }
}

} // namespace gomb
