#include "foundation/color.h"

#include <cmath>

namespace gomb {

void ColorI::HSV(double& h, double& s, double& v) const
{
    const int R = r, G = g, B = b;
    const int M = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const int m = R < G ? (R < B ? R : B) : (G < B ? G : B);
    double d = M - m;

    v = float(M) * 0.003921569f;
    // Black has no saturation; it is handled as the grey it is.
    s = M == 0 ? 0.0 : d / M;
    if (s == 0) {
        h = -1;
        d = 1;
    }
    // Each matching test overrides the one before, so a grey ends at 4 (240).
    if (R == M)
        h = (G - B) / d;
    if (G == M)
        h = (B - R) / d + 2;
    if (B == M)
        h = (R - G) / d + 4;
    h *= 60;
    if (h < 0)
        h += 360;
}

void ColorI::YUV(double& y, double& u, double& v) const
{
    y = double(0.587f) * g + double(0.299f) * r + double(0.114f) * b;
    u = (b - y) * double(0.492f) + 128;
    v = (r - y) * double(0.877f) + 128;
}

namespace {
unsigned char ClampToByte(double x)
{
    if (!(x > 0))
        return 0; // NaN too
    if (x >= 255)
        return 255;
    return (unsigned char)x;
}
} // namespace

void ColorI::FromYUV(double y, double u, double v)
{
    // The constants are taken in single precision, so that a grey (u and v at
    // 128) comes back exactly.
    const double rr = y + (v - 128) * double(1.1402509f);
    const double bb = y + (u - 128) * double(2.0325203f);
    const double gg = (y - double(0.299f) * rr - double(0.114f) * bb) * double(1.7035775f);
    r = ClampToByte(rr);
    g = ClampToByte(gg);
    b = ClampToByte(bb);
    a = 255;
}

void ColorF::ConvertToColorI(ColorI& out) const
{
    const float sum = v[0] + v[1] + v[2];
    for (int k = 0; k < 3; ++k) {
        // A zero sum has no shares: black. Shares outside [0, 1] (negative
        // elements) are held to the byte range.
        const float x = sum == 0 ? 0.0f : v[k] / sum * 255;
        out[k] = ClampToByte(x);
    }
}

} // namespace gomb
