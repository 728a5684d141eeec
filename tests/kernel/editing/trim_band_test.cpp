// The trim's band cut into pieces, between the rim of an open dome and a
// closed curve round it a little below, as a trim round a whole part leaves
// them: laid whichever way the curve runs.
#include "kernel/editing/trim_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "tests/kernel/editing/editing_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr double kRadius = 10.0;

// The dome's rim: 12 vertices on the circle of radius 10 in z = 0.
TMeshBase Dome() { return editfix::Hemisphere(kRadius, 4, 12, true); }

// A closed curve of `count` points on the sphere below the rim, starting
// half a rim step round from the rim's first vertex, anticlockwise seen from
// above or (`backwards`) clockwise; its first point repeated at the end.
cvector<Pnt3> CurveBelow(int count, bool backwards)
{
    const double z = -0.3 * kRadius, r = std::sqrt(kRadius * kRadius - z * z);
    cvector<Pnt3> curve;
    for (int i = 0; i <= count; ++i) {
        const double phi = M_PI / 12 + 2 * M_PI * (backwards ? -i : i) / count;
        curve.push_back(Pnt3(r * std::cos(phi), r * std::sin(phi), z));
    }
    return curve;
}

// A point's place in `points`, found by position; -1 when absent.
int Find(const std::vector<Pnt3>& points, const Pnt3& p)
{
    for (size_t i = 0; i < points.size(); ++i)
        if ((points[i] - p).SquareMagnitude() == 0)
            return static_cast<int>(i);
    return -1;
}

// The sides of a mesh's faces, each as its faces run it, as pairs of
// positions' places in `points` (every corner must be there).
std::map<std::pair<int, int>, int> Sides(const TMeshBase& m, const std::vector<Pnt3>& points)
{
    std::map<std::pair<int, int>, int> sides;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = Find(points, m.GetV(m.GetF(f).p(k)).Pos());
            const int b = Find(points, m.GetV(m.GetF(f).p((k + 1) % 3)).Pos());
            EXPECT_TRUE(a >= 0 && b >= 0);
            ++sides[{a, b}];
        }
    return sides;
}

} // namespace

// The band meets the dome along each rim edge running against the dome's face
// there (the two glue into one oriented surface), runs along each side of the
// curve once, and each piece ends at every (count / pieces)th curve point
// joined to the rim vertex nearest it (an edge with a face of a piece on
// either side).
TEST(TrimBand, PiecesGlueToTheRimWhicheverWayTheCurveRuns)
{
    for (const bool backwards : {false, true})
        for (const int pieces : {2, 4}) {
            SCOPED_TRACE(testing::Message() << (backwards ? "clockwise" : "anticlockwise") << ", " << pieces
                                            << " pieces");
            TMeshBase dome = Dome(), band;
            const int count = 24;
            const cvector<Pnt3> curve = CurveBelow(count, backwards);
            ASSERT_TRUE(trimband::PieceRing(dome, curve, pieces, band));

            // Places: the dome's vertices, then the curve's points.
            std::vector<Pnt3> points;
            for (int v = 0; v < dome.GetVNum(); ++v)
                points.push_back(dome.GetV(v).Pos());
            const int nv = dome.GetVNum();
            for (int i = 0; i < count; ++i)
                points.push_back(curve[i]);
            const std::map<std::pair<int, int>, int> domeSides = Sides(dome, points), bandSides = Sides(band, points);
            auto countOf = [](const std::map<std::pair<int, int>, int>& s, int a, int b) {
                const auto it = s.find({a, b});
                return it == s.end() ? 0 : it->second;
            };
            int rimEdges = 0;
            for (const auto& side : domeSides) {
                const int a = side.first.first, b = side.first.second;
                if (countOf(domeSides, b, a) > 0)
                    continue; // inside the dome
                ++rimEdges;
                EXPECT_EQ(countOf(bandSides, b, a), 1) << "rim edge " << a << "-" << b;
                EXPECT_EQ(countOf(bandSides, a, b), 0) << "rim edge " << a << "-" << b;
            }
            EXPECT_EQ(rimEdges, 12);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(countOf(bandSides, nv + i, nv + (i + 1) % count) +
                              countOf(bandSides, nv + (i + 1) % count, nv + i),
                          1)
                    << "curve side " << i;

            for (int j = 0; j < pieces; ++j) {
                const int at = j * count / pieces;
                int nearest = -1;
                for (int v = 0; v < nv; ++v)
                    if (points[v].z == 0 && // on the rim
                        (nearest < 0 || (points[v] - curve[at]).SquareMagnitude() <
                                            (points[nearest] - curve[at]).SquareMagnitude()))
                        nearest = v;
                EXPECT_EQ(countOf(bandSides, nearest, nv + at) + countOf(bandSides, nv + at, nearest), 2)
                    << "piece end at curve point " << at;
            }
        }
}
