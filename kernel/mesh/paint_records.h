#pragma once
// Working records of surface painting and region fill. The painting tools read the
// DrawFace lists back and set the masked texels; ColorFace tells them which faces
// were given a strip of their own and which palette colour they showed before.
#include "foundation/cvector.h"
#include "foundation/win_point.h"

// One block of a face's strip: the texels to paint and the seeds of its search.
struct DrawBlock {
    // The block has been searched or filled whole.
    bool done = false;
    // Texels from which the block's search starts; each is also set in the mask.
    gomb::cvector<CPoint> seeds;
    // b x b flags, row-major (texel (x, y) at y * b + x): texels to paint.
    gomb::cvector<bool> mask;
};

// A face touched by a brush: block k is the block around corner k.
struct DrawFace {
    int face = -1;
    DrawBlock block[3];
};

// A face given a strip of its own, with the palette index it showed before.
struct ColorFace {
    int face = -1;
    int colorIdx = 0;
};

// Queue entry of the region fill: texels of one block of a face to fill from.
struct FillFaceSeed {
    int face = -1;
    int blockIdx = 0;
    gomb::cvector<CPoint> seeds;
};
