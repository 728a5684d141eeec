/*
 * Places each face's strip in the paint images and answers where its texture coordinates lie.
 * Coordinates normally follow from a face's x and y; once one face's differ, ownStripUV holds them
 * for all faces and takes precedence. InitTexPaint resets the records and the slot counter that
 * TransDrawFacePos advances, but leaves texWidth, blockWidth and blockSize as they are.
 */
#include "kernel/mesh/texpaint.h"

#include <cstring>
#include <utility>

int TexPaint::StripsPerRow() const
{
    return blockSize / 3;
}

int TexPaint::StripsPerImage() const
{
    return blockSize * (blockSize / 3);
}

StripUV TexPaint::LaidOutStrip(int x, int y, int W, int b)
{
    StripUV strip;
    const double w = W;
    const double vt = (y + 0.5) / w;
    // Half a texel in and b - 1 across puts the corners on the centres of the block's outer
    // texels: with x = 24, b = 8, block 1 runs from 32.5 / W to 39.5 / W.
    const double d = (b - 1.0) / w;
    for (int k = 0; k < 3; ++k) {
        const double ul = (x + 0.5) / w + k * double(b) / w;
        float(&uv)[4][2] = strip.uv[k];
        uv[0][0] = float(ul);
        uv[0][1] = float(vt);
        uv[1][0] = float(ul);
        uv[1][1] = float(vt + d);
        uv[2][0] = float(ul + d);
        uv[2][1] = float(vt + d);
        uv[3][0] = float(ul + d);
        uv[3][1] = float(vt);
    }
    return strip;
}

StripUV TexPaint::FaceStripUV(int face) const
{
    if (face >= 0 && face < static_cast<int>(ownStripUV.size()))
        return ownStripUV[face];
    if (texWidth <= 0 || face < 0 || face >= static_cast<int>(faceInfo.size()))
        return StripUV();
    return LaidOutStrip(faceInfo[face].x, faceInfo[face].y, texWidth, blockWidth);
}

void TexPaint::ComputeStripUV(int face)
{
    // Without coordinates of their own every face's follow its place already.
    if (texWidth <= 0 || face < 0 || face >= static_cast<int>(ownStripUV.size())
        || face >= static_cast<int>(faceInfo.size()))
        return;
    ownStripUV.Edit()[face] = LaidOutStrip(faceInfo[face].x, faceInfo[face].y, texWidth, blockWidth);
}

void TexPaint::SetStripUV(int face, const StripUV& uv)
{
    if (face < 0 || face >= static_cast<int>(faceInfo.size()))
        return;
    if (ownStripUV.empty()) {
        const StripUV derived = FaceStripUV(face);
        // Coordinates equal bit for bit to the derived ones need no array for the whole mesh.
        if (std::memcmp(&derived, &uv, sizeof uv) == 0)
            return;
    }
    KeepStripUVs();
    ownStripUV.Edit()[face] = uv;
}

void TexPaint::KeepStripUVs()
{
    // Also when the faces have changed in number since they were kept: those
    // beyond take theirs from their places.
    const int n = static_cast<int>(faceInfo.size());
    if (n == 0 || static_cast<int>(ownStripUV.size()) == n)
        return;
    // Filled apart from ownStripUV, because FaceStripUV still reads the old entries there.
    gomb::cvector<StripUV> all(static_cast<unsigned>(n));
    for (int f = 0; f < n; ++f)
        all[f] = FaceStripUV(f);
    ownStripUV.Adopt(std::move(all));
}

void TexPaint::InitTexPaint(int n, CPoint p)
{
    imageTexIdx.clear();
    imageFaces.clear();
    if (n < 0)
        n = 0;
    // Fresh slots come value-initialised: the default record.
    gomb::cvector<FacePaintInfo> records(static_cast<unsigned>(n));
    gomb::cvector<int> all(static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
        FacePaintInfo& info = records[i];
        info.x = p.x;
        info.y = p.y;
        info.painted = false;
        info.image = 0;
        all[i] = i;
    }
    faceInfo.Adopt(std::move(records));
    ownStripUV.clear();
    imageFaces.push_back(all);
    brushRadius = 1.0;
    // Zero strips handed out and one image make the first TransDrawFacePos open image 1, leaving
    // the palette image alone.
    nDrawFace = 0;
    nImage = 1;
    imageTexIdx.push_back(0);
    fillColorIdx = 0;
    oldColorIdx = -1;
}

void TexPaint::TransDrawFacePos(int face)
{
    const int perImage = StripsPerImage();
    const int perRow = StripsPerRow();
    if (perImage <= 0 || face < 0 || face >= static_cast<int>(faceInfo.size()))
        return;
    // With blockSize 8 a row holds 2 strips and an image 16, so nDrawFace 19 gives q = 3: second
    // row, second strip. A face placed again takes another slot.
    const int q = nDrawFace % perImage;
    if (q == 0)
        ++nImage;
    FacePaintInfo& info = faceInfo.Edit()[face];
    info.y = (q / perRow) * blockWidth;
    info.x = (q % perRow) * blockWidth * 3;
    info.image = nImage - 1;
    // Must follow the new x and y, which it reads; otherwise kept coordinates would still show the
    // old strip.
    ComputeStripUV(face);
    ++nDrawFace;
}

int TexPaint::GetColorIdx(int face) const
{
    if (face < 0 || face >= static_cast<int>(faceInfo.size()) || blockWidth <= 0)
        return 0;
    const FacePaintInfo& info = faceInfo[face];
    // Inverts the placement: x = 3 * blockWidth, y = blockWidth with blockSize 8 gives 1 * 2 + 1 =
    // 3.
    return (info.y / blockWidth) * (blockSize / 3) + info.x / (3 * blockWidth);
}
