// Bends of random parts (inflated, extruded, revolved, cut and capped) along a new
// course for their axis, with a fixed seed: the part seen from above, an axis
// stroke straight across it, and a course that runs straight, turns by up to
// 150 degrees on an arc as tight as 10 pixels and runs straight on. Every
// result is sound, or the bend is refused with the part as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "app/tools/deform/axis_deform.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

// The view: one pixel a model unit, looking down the z axis, window y downwards.
Pnt2 ToWindow(const Pnt3& p) { return Pnt2(400 + p.x, 300 - p.y); }
Pnt3 ToModel(const Pnt2& w) { return Pnt3(w.x - 400, 300 - w.y, 0); }

bool InTriangle(const Pnt2& p, const Pnt2& a, const Pnt2& b, const Pnt2& c)
{
    const auto side = [](const Pnt2& u, const Pnt2& v, const Pnt2& w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

bool Over(const TMeshBase& m, const cvector<Pnt2>& verts, const CPoint& q)
{
    const Pnt2 p(q.x, q.y);
    for (int f = 0; f < m.GetFNum(); ++f)
        if (InTriangle(p, verts[m.GetF(f).p(0)], verts[m.GetF(f).p(1)], verts[m.GetF(f).p(2)]))
            return true;
    return false;
}

// A course from `start` along `dir` (unit): `before` pixels straight, an arc of
// radius `r` turning by `turn`, then straight on to `length` in all, a point
// about every 8 pixels as the mouse gives them.
cvector<CPoint> Course(const Pnt2& start, Pnt2 dir, double length, double before, double r, double turn)
{
    cvector<CPoint> s;
    Pnt2 p = start;
    const double step = 8;
    const double arc = std::fabs(turn) * r;
    for (double t = 0; t <= length; t += step) {
        s.push_back(CPoint(int(std::lround(p.x)), int(std::lround(p.y))));
        if (t >= before && t < before + arc) {
            const double a = (turn > 0 ? 1 : -1) * step / r;
            dir = Pnt2(dir.x * std::cos(a) - dir.y * std::sin(a), dir.x * std::sin(a) + dir.y * std::cos(a));
        }
        p = Pnt2(p.x + dir.x * step, p.y + dir.y * step);
    }
    return s;
}

TEST(AxisBattery, NewCoursesOverRandomParts)
{
    battery::Tally tally("axis (new courses)");
    randomparts::ForEachPart(5380, 2, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        axisdeform::AxisStrokes in;
        Pnt2 lo(1e30, 1e30), hi(-1e30, -1e30);
        for (int v = 0; v < part.GetVNum(); ++v) {
            const Pnt2 w = ToWindow(part.GetV(v).Pos());
            in.verts.push_back(w);
            lo = Pnt2(std::min(lo.x, w.x), std::min(lo.y, w.y));
            hi = Pnt2(std::max(hi.x, w.x), std::max(hi.y, w.y));
        }
        const Pnt2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
        const double half = std::hypot(hi.x - lo.x, hi.y - lo.y) / 2 + 30;
        std::uniform_real_distribution<double> angle(0, 2 * M_PI), share(0.2, 0.8), radius(10, 150), turn(-2.6, 2.6);
        for (int k = 0; k < 3; ++k) {
            const double a = angle(rng);
            const Pnt2 dir(std::cos(a), std::sin(a));
            const Pnt2 start(centre.x - dir.x * half, centre.y - dir.y * half);
            in.axis = Course(start, dir, 2 * half, 2 * half, 1, 0);
            in.axisHits.clear();
            for (unsigned j = 0; j < in.axis.size(); ++j)
                in.axisHits.push_back(Over(part, in.verts, in.axis[j]));
            in.target = Course(start, dir, 2 * half, share(rng) * 2 * half, radius(rng), turn(rng));
            cvector<Pnt2> placed;
            TMeshBase m = part;
            const bool done =
                axisdeform::MapByStrokes(in, placed) && axisdeform::PlaceByWindow(m, in.verts, placed, ToModel);
            tally.Judge(randomparts::Label(kind, seed) + " course " + std::to_string(k), done, m, part,
                        randomparts::ShapeOf(kind));
        }
    });
}

} // namespace
