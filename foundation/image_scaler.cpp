/*
 * Resamples a source rectangle into the whole destination by building a table of sampling records
 * for each axis and then looping over the output. The function objects check the rectangle first,
 * then sample nearest, linearly or cubically. Columns are recorded in source coordinates but rows
 * relative to the rectangle's top, so y is added when a row is fetched. Linear scaling goes
 * through a temporary picture, one axis at a time, and averages on an axis that does not grow.
 * Cubic scaling needs both axes to grow and otherwise falls back to linear.
 */
#include "foundation/image_scaler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gomb {

namespace {

// Linear weights can be negative: a record at position 0 has the fraction -0.5 and the weight
// -127, so samples 10 and 200 blend to a negative value that must become 0 instead of wrapping in
// the cast.
inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Taps below 1 go to 0, taps past the last sample to the last one.
inline int ClampTap(int v, int limit)
{
    if (v < 1)
        return 0;
    return v > limit ? limit : v;
}

std::vector<ImageExtender> Records(int count, double ratio, int origin, int limit)
{
    // A count of zero gives an empty table, so the ratio computed from an empty size is never
    // used.
    std::vector<ImageExtender> recs(std::size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        recs[std::size_t(i)].Compute(i, ratio, origin, limit);
    return recs;
}

// One line of samples: in[k * inStep] is sample k. Enlarging blends the two
// taps of each record linearly; shrinking (or keeping the size) averages the
// consecutive samples first .. first + count - 1 that fall on each output.
void LinePass(const ColorI* in, std::ptrdiff_t inStep, int first, int count, ColorI* out,
    std::ptrdiff_t outStep, int outCount, const std::vector<ImageExtender>& recs)
{
    // The taps already include the rectangle's origin, so this branch ignores first. Samples 100
    // and 200 with weight 127 give (200 * 127 + 100 * 128) >> 8 = 149.
    if (count < outCount) {
        for (int i = 0; i < outCount; ++i) {
            const ImageExtender& r = recs[std::size_t(i)];
            const ColorI& p0 = in[r.a * inStep];
            const ColorI& p1 = in[r.a1 * inStep];
            ColorI& o = out[i * outStep];
            for (int k = 0; k < 4; ++k)
                o[k] = (unsigned char)ClampByte((int(p1[k]) * r.linear + int(p0[k]) * (255 - r.linear)) >> 8);
        }
        return;
    }
    // Sums in 32 bits: exact for any number of samples per output.
    std::vector<uint32_t> sum(std::size_t(outCount) * 4, 0);
    std::vector<uint32_t> num(std::size_t(outCount), 0);
    for (int s = 0; s < count; ++s) {
        // Four samples on two outputs land on 0, 0, 1, 1; the clamp pulls the last one back from
        // 2. Equal counts give each sample its own output, an exact copy. A single sample stays at
        // 0, which avoids a division by zero.
        int d = 0;
        if (count > 1)
            d = int(std::min<int64_t>(int64_t(outCount) * s / (count - 1), outCount - 1));
        const ColorI& p = in[(first + s) * inStep];
        for (int k = 0; k < 4; ++k)
            sum[std::size_t(d) * 4 + std::size_t(k)] += p[k];
        ++num[std::size_t(d)];
    }
    for (int d = 0; d < outCount; ++d) {
        ColorI& o = out[d * outStep];
        if (num[std::size_t(d)] == 0) {
            // No sample fell here: take the nearest one.
            const int s = int(int64_t(d) * count / outCount);
            o = in[(first + std::min(s, count - 1)) * inStep];
            continue;
        }
        for (int k = 0; k < 4; ++k)
            o[k] = (unsigned char)(sum[std::size_t(d) * 4 + std::size_t(k)] / num[std::size_t(d)]);
    }
}

bool BiLinear(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    const int W = int(dst.Width()), H = int(dst.Height());
    // An empty destination must stop here: LinePass would still add samples to sums that have no
    // room.
    if (W == 0 || H == 0)
        return true;
    const std::vector<ImageExtender> cols = Records(W, double(w) / W, x, x + w - 1);
    const std::vector<ImageExtender> rows = Records(H, double(h) / H, 0, h - 1);

    // Destination width by rectangle height: the first pass settles the columns, the second walks
    // down each of them in steps of W. Each pass picks blending or averaging for itself, so a
    // picture may grow in width while it shrinks in height.
    PixelImage tmp{ unsigned(W), unsigned(h) };
    const std::ptrdiff_t srcW = std::ptrdiff_t(src.Width());
    for (int k = 0; k < h; ++k)
        LinePass(src.GetBuffer() + (y + k) * srcW, 1, x, w, tmp.GetBuffer() + std::ptrdiff_t(k) * W, 1, W, cols);
    for (int i = 0; i < W; ++i)
        LinePass(tmp.GetBuffer() + i, W, 0, h, dst.GetBuffer() + i, W, H, rows);
    return true;
}

// One-dimensional curve values of the two cubic kinds. P(k) is sample k of
// the line through the taps of record r.
struct QuadraticRule {
    template <class Sample>
    static int Value(const ImageExtender& r, Sample P, int k)
    {
        // The weights are not negative and add up to at most 255, so the result needs no clamp.
        return (int(P(r.qt0)[k]) * r.q0 + int(P(r.qt1)[k]) * r.q1 + int(P(r.qt2)[k]) * r.q2) >> 8;
    }
};

struct HermiteRule {
    template <class Sample>
    static int Value(const ImageExtender& r, Sample P, int k)
    {
        const int pa = P(r.a)[k];
        // Both taps were clamped to the last sample, so there is no span to interpolate.
        if (r.a1 == r.a)
            return pa;
        const int pa1 = P(r.a1)[k];
        const int pam1 = P(r.am1)[k];
        const int t0 = r.am1 == r.a ? pa - pam1 : (pa1 - pam1) >> 1;
        const int t1 = r.a2 == r.a1 ? pa - pam1 : (int(P(r.a2)[k]) - pa) >> 1;
        const int v = pa * r.h00 + t0 * r.h10 + pa1 * r.h01 + t1 * r.h11;
        // The slopes can carry the curve past its end samples, so the sum is clamped before the
        // shift; 65280 is 255 * 256.
        if (v < 1)
            return 0;
        if (v >= 65280)
            return 255;
        return v >> 8;
    }
};

template <class Rule>
bool Cubic(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    const int W = int(dst.Width()), H = int(dst.Height());
    // Equal size or shrinking on either axis goes to BiLinear, which also deals with an empty
    // destination.
    if (!(w < W && h < H))
        return BiLinear(dst, src, x, y, w, h);
    const std::vector<ImageExtender> cols = Records(W, double(w) / W, x, x + w - 1);
    const std::vector<ImageExtender> rows = Records(H, double(h) / H, 0, h - 1);
    // Takes a source column but a row relative to the rectangle. The source is read while dst is
    // being written, so they must be different pictures.
    auto P = [&](int c, int r) -> const ColorI& { return src(unsigned(c), unsigned(r + y)); };

    for (int j = 0; j < H; ++j) {
        const ImageExtender& rj = rows[std::size_t(j)];
        const int E = rj.a, F = rj.a1, fy = rj.linear;
        for (int i = 0; i < W; ++i) {
            const ImageExtender& ci = cols[std::size_t(i)];
            const int C = ci.a, D = ci.a1, fx = ci.linear;
            auto alongE = [&](int c) -> const ColorI& { return P(c, E); };
            auto alongF = [&](int c) -> const ColorI& { return P(c, F); };
            auto alongC = [&](int r) -> const ColorI& { return P(C, r); };
            auto alongD = [&](int r) -> const ColorI& { return P(D, r); };
            ColorI& o = dst(unsigned(i), unsigned(j));
            for (int k = 0; k < 4; ++k) {
                const int he = Rule::Value(ci, alongE, k);
                const int hf = Rule::Value(ci, alongF, k);
                const int vc = Rule::Value(rj, alongC, k);
                const int vd = Rule::Value(rj, alongD, k);
                // The blended row curves plus the blended column curves count the bilinear blend
                // of the four corners twice, so it is subtracted once. With fx = fy = 127 the
                // corner weights are 63, 63, 63 and 64.
                const int sum = he * (255 - fy) + hf * fy + vc * (255 - fx) + vd * fx
                    - int(P(D, F)[k]) * ((fx * fy) >> 8) - int(P(C, F)[k]) * (((255 - fx) * fy) >> 8)
                    - int(P(D, E)[k]) * (((255 - fy) * fx) >> 8)
                    - int(P(C, E)[k]) * (((255 - fy) * (255 - fx)) >> 8);
                o[k] = (unsigned char)(sum < 256 ? 0 : (sum >= 65280 ? 255 : sum >> 8));
            }
        }
    }
    return true;
}

} // namespace

void ImageExtender::Compute(int i, double ratio, int origin, int limit)
{
    const double pos = origin + ratio * i;
    nearest = std::min(int(pos), limit);
    // The half-sample shift puts the position between its taps: doubling two samples has ratio
    // 0.5, so i = 2 gives pos 1, p 0.5, taps 0 and 1 and weight 127.
    const double p = pos - 0.5;
    const int c = int(p); // towards zero
    am1 = std::min(std::max(c - 1, 0), limit);
    a = ClampTap(c, limit);
    a1 = ClampTap(c + 1, limit);
    a2 = ClampTap(c + 2, limit);
    double f = p - c;
    linear = int(f * 255);
    h00 = int(255 * (f - 1) * (f - 1) * (2 * f + 1));
    h01 = int(255 * (3 - 2 * f) * f * f);
    h10 = int(255 * f * (1 - f) * (1 - f));
    h11 = int(255 * f * f * (f - 1));
    // The middle quadratic tap is the nearer of a and a + 1, and f is shifted to measure across
    // it, which keeps it from being negative. At pos 0, f goes from -0.5 to 0 and the weights
    // become 127, 127 and 0.
    if (f < 0.5) {
        qt0 = am1;
        qt1 = a;
        qt2 = a1;
        f += 0.5;
    } else {
        qt0 = a;
        qt1 = a1;
        qt2 = a2;
        f -= 0.5;
    }
    q0 = int(255 * 0.5 * (1 - f) * (1 - f));
    q1 = int(255 * (f * (1 - f) + 0.5));
    q2 = int(255 * 0.5 * f * f);
}

bool ImageScaler::RectInside(const PixelImage& src, int x, int y, int w, int h)
{
    // Empty rectangles are refused because the scalers use x + w - 1 and h - 1 as last taps. The
    // sums below are 64-bit, as x + w could overflow an int.
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        return false;
    return int64_t(x) + w <= int64_t(src.Width()) && int64_t(y) + h <= int64_t(src.Height());
}

bool NormalScaleFunction::operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    if (!RectInside(src, x, y, w, h))
        return false;
    const int W = int(dst.Width()), H = int(dst.Height());
    const std::vector<ImageExtender> cols = Records(W, double(w) / W, x, x + w - 1);
    const std::vector<ImageExtender> rows = Records(H, double(h) / H, 0, h - 1);
    // Positions are truncated: two samples doubled are read as 0, 0, 1, 1. As in Cubic, dst must
    // not be the source.
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
            dst(unsigned(i), unsigned(j)) = src(unsigned(cols[std::size_t(i)].nearest),
                unsigned(rows[std::size_t(j)].nearest + y));
    return true;
}

bool BiLinearScaleFunction::operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    if (!RectInside(src, x, y, w, h))
        return false;
    return BiLinear(dst, src, x, y, w, h);
}

bool BiCubicScaleFunction::operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    if (!RectInside(src, x, y, w, h))
        return false;
    return Cubic<QuadraticRule>(dst, src, x, y, w, h);
}

bool BiCubicSplineScaleFunction::operator()(PixelImage& dst, const PixelImage& src, int x, int y, int w, int h)
{
    if (!RectInside(src, x, y, w, h))
        return false;
    return Cubic<HermiteRule>(dst, src, x, y, w, h);
}

} // namespace gomb
