#pragma once
// Scalers: function objects that resample the rectangle (x, y, w, h) of a
// source picture into the whole of a destination picture at its current size.
// Every kind refuses (false, destination unchanged) a rectangle that does not
// lie inside the source. They carry no state and may be shared.
#include "foundation/pixel_image.h"

namespace gomb {

// Sampling record of one destination column (or row): taps, weights scaled by
// 255 and the nearest sample, precomputed by the scalers.
struct ImageExtender {
    int a;      // centre tap
    int a1;     // a + 1
    int am1;    // a - 1
    int a2;     // a + 2
    int q0, q1, q2;       // quadratic weights
    int qt0, qt1, qt2;    // quadratic taps
    int h00, h01, h10, h11; // Hermite weights
    int linear; // linear weight of tap a + 1
    int nearest;

    // Record of destination position i for a source range of `count` samples
    // starting at `origin`, enlarged or shrunk by `ratio` (= count / destination
    // count). `limit` is the highest tap allowed.
    void Compute(int i, double ratio, int origin, int limit);
};

class ImageScaler {
public:
    virtual ~ImageScaler() = default;
    virtual bool operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h) = 0;

protected:
    // The rectangle check every kind makes first.
    static bool RectInside(const PixelImage& src, int x, int y, int w, int h);
};

class NormalScaleFunction : public ImageScaler {
public:
    bool operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h) override;
};

class BiLinearScaleFunction : public ImageScaler {
public:
    bool operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h) override;
};

// Quadratic curves along rows and columns, blended as a bilinear patch.
class BiCubicScaleFunction : public ImageScaler {
public:
    bool operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h) override;
};

// Cubic Hermite curves along rows and columns, blended as a bilinear patch.
class BiCubicSplineScaleFunction : public ImageScaler {
public:
    bool operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h) override;
};

} // namespace gomb
