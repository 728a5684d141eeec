/*
 * Finds the faces whose strip meets changed texels and keeps, part by part, what must be drawn
 * again. m_parts is sorted by part with one record each, so Of and Find can use a binary search. A
 * part marked whole holds no faces and takes in no more until Clear.
 */
#include "app/views/paint_stale_faces.h"

#include <algorithm>

#include "app/views/texel_changes.h"
#include "kernel/mesh/texpaint.h"

void FacesMeetingChanges(const TexPaint& paint, int image, const TexelChanges& changes, std::vector<int>& out)
{
    if (!changes.Any() || image < 0 || image >= int(paint.imageFaces.size()))
        return;
    // A face's texture coordinates lie on the centres of its strip's outer
    // texels (TexPaint::ComputeStripUV): what it shows is drawn from its strip
    // alone.
    const int b = paint.blockWidth;
    const gomb::cvector<int>& faces = paint.imageFaces[image];
    const int records = int(paint.faceInfo.size());
    for (int n = 0; n < int(faces.size()); ++n) {
        const int f = faces[n];
        if (f < 0 || f >= records)
            continue;
        const FacePaintInfo& info = paint.faceInfo[f];
        // The strip is three blocks wide and one high: with blocks of 8 texels, a strip at (16, 8)
        // is tested from there to (40, 16).
        if (changes.Meets(info.x, info.y, info.x + 3 * b, info.y + b))
            out.push_back(f);
    }
}

// Inserting at the place found keeps the order. The reference holds only until the next insertion.
PaintStaleFaces::Part& PaintStaleFaces::Of(int part)
{
    auto at = std::lower_bound(m_parts.begin(), m_parts.end(), part,
        [](const Part& p, int value) { return p.part < value; });
    if (at == m_parts.end() || at->part != part) {
        Part p;
        p.part = part;
        at = m_parts.insert(at, p);
    }
    return *at;
}

const PaintStaleFaces::Part* PaintStaleFaces::Find(int part) const
{
    auto at = std::lower_bound(m_parts.begin(), m_parts.end(), part,
        [](const Part& p, int value) { return p.part < value; });
    return at != m_parts.end() && at->part == part ? &*at : nullptr;
}

void PaintStaleFaces::Add(int part, const std::vector<int>& faces)
{
    Part& p = Of(part);
    // Of has made the record by now, so the part is noted even when faces is empty.
    if (p.whole || faces.empty())
        return;
    p.faces.insert(p.faces.end(), faces.begin(), faces.end());
    std::sort(p.faces.begin(), p.faces.end());
    // unique drops only equal neighbours, hence the sort before it.
    p.faces.erase(std::unique(p.faces.begin(), p.faces.end()), p.faces.end());
}

void PaintStaleFaces::AddWhole(int part)
{
    Part& p = Of(part);
    p.whole = true;
    // Swapping with an empty vector gives the memory back, which clear would not.
    std::vector<int>().swap(p.faces);
}

std::vector<int> PaintStaleFaces::Parts() const
{
    std::vector<int> out;
    for (const Part& p : m_parts)
        out.push_back(p.part);
    return out;
}

bool PaintStaleFaces::Whole(int part) const
{
    const Part* p = Find(part);
    return p && p->whole;
}

const std::vector<int>& PaintStaleFaces::Faces(int part) const
{
    // Static, because the returned reference must outlive the call.
    static const std::vector<int> none;
    const Part* p = Find(part);
    return p ? p->faces : none;
}

std::size_t PaintStaleFaces::FaceCount() const
{
    std::size_t n = 0;
    for (const Part& p : m_parts)
        n += p.faces.size();
    return n;
}

int PaintStaleFaces::WholeParts() const
{
    int n = 0;
    for (const Part& p : m_parts)
        n += p.whole ? 1 : 0;
    return n;
}
