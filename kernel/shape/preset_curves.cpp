/*
 * Fills a point list with one of two closed outlines, sampled at 129 angles over a full turn so
 * that the last point falls on the first, up to rounding.
 */
#include "kernel/shape/preset_curves.h"

#include <cmath>

#include "kernel/geometry/centres_bounds.h"

using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

void CreateCurvePts(gomb::cvector<Pnt3>& points, int type)
{
    points.clear();
    if (type == 1) {
        for (int k = 0; k <= 128; ++k) {
            const double t = k * kPi / 64.0 - kPi / 2.0;
            points.push_back(Pnt3(std::cos(t), std::sin(t), 0));
        }
    } else if (type == 2) {
        for (int k = 0; k <= 128; ++k) {
            const double t = k * kPi / 64.0;
            // The angle runs from +y towards +x while the radius climbs from 0 to 1 and falls
            // back: k = 32 gives rho 0.5 and the point (0.5, 0), k = 64 the tip (0, -1).
            const double rho = k < 64 ? t / kPi : (2.0 * kPi - t) / kPi;
            points.push_back(Pnt3(rho * std::sin(t), rho * std::cos(t), 0));
        }
        // Width and height are scaled separately, so the raw curve's proportions are not kept.
        Pnt3 lo, hi;
        Compute3DBoundingBox(points, lo, hi);
        const double halfW = (hi.x - lo.x) / 2.0;
        const double halfH = (hi.y - lo.y) / 2.0;
        for (unsigned i = 0; i < points.size(); ++i) {
            Pnt3& p = points[i];
            p.x = (p.x - lo.x) / halfW - 1.0;
            p.y = (p.y - lo.y) / halfH - 1.0;
        }
    }
}
