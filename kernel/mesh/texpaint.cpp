#include "kernel/mesh/texpaint.h"

#include <utility>

int TexPaint::StripsPerRow() const
{
    return blockSize / 3;
}

int TexPaint::StripsPerImage() const
{
    return blockSize * (blockSize / 3);
}

void TexPaint::ComputeStripUV(FacePaintInfo& info) const
{
    if (texWidth <= 0)
        return;
    const double W = texWidth;
    const double b = blockWidth;
    const double vt = (info.y + 0.5) / W;
    const double d = (b - 1.0) / W;
    for (int k = 0; k < 3; ++k) {
        const double ul = (info.x + 0.5) / W + k * b / W;
        float(&uv)[4][2] = info.stripUV[k];
        uv[0][0] = float(ul);
        uv[0][1] = float(vt);
        uv[1][0] = float(ul);
        uv[1][1] = float(vt + d);
        uv[2][0] = float(ul + d);
        uv[2][1] = float(vt + d);
        uv[3][0] = float(ul + d);
        uv[3][1] = float(vt);
    }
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
        ComputeStripUV(info);
        all[i] = i;
    }
    faceInfo.Adopt(std::move(records));
    imageFaces.push_back(all);
    brushRadius = 1.0;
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
    const int q = nDrawFace % perImage;
    if (q == 0)
        ++nImage;
    FacePaintInfo& info = faceInfo.Edit()[face];
    info.y = (q / perRow) * blockWidth;
    info.x = (q % perRow) * blockWidth * 3;
    info.image = nImage - 1;
    ComputeStripUV(info);
    ++nDrawFace;
}

int TexPaint::GetColorIdx(int face) const
{
    if (face < 0 || face >= static_cast<int>(faceInfo.size()) || blockWidth <= 0)
        return 0;
    const FacePaintInfo& info = faceInfo[face];
    return (info.y / blockWidth) * (blockSize / 3) + info.x / (3 * blockWidth);
}
