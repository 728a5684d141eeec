// Points and sides handed to the triangulator as constraints: only a clean
// plane graph passes (a repeated point among touching sides crashed it).
#include "kernel/geometry/flat_sides.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using gomb::FlatSidesApart;
using gomb::Pnt3;

namespace {

using Sides = std::vector<std::pair<int, int>>;

// Closed loops through the points from each end in `ends` up to the next.
Sides Loops(std::vector<int> ends)
{
    Sides s;
    int from = 0;
    for (int end : ends) {
        for (int i = from; i < end; ++i)
            s.push_back({i, i + 1 < end ? i + 1 : from});
        from = end;
    }
    return s;
}

} // namespace

TEST(FlatSides, OnlyLoopsThatMeetNowhereButAtSharedEndsPass)
{
    const std::vector<Pnt3> square = {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0), Pnt3(0, 4, 0)};
    auto with = [&square](std::vector<Pnt3> more) {
        std::vector<Pnt3> p = square;
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    struct Case {
        std::string name;
        std::vector<Pnt3> points;
        Sides sides;
        bool apart;
    };
    const std::vector<Case> cases = {
        {"square", square, Loops({4}), true},
        {"square in a square", with({Pnt3(1, 1, 0), Pnt3(3, 1, 0), Pnt3(3, 3, 0), Pnt3(1, 3, 0)}), Loops({4, 8}), true},
        {"points differing in z only", with({Pnt3(1, 1, 0), Pnt3(3, 1, 0), Pnt3(3, 3, 0), Pnt3(1, 1, 5)}),
            Loops({4, 8}), false},
        {"a point repeated, no side through it", with({Pnt3(1, 1, 0), Pnt3(1, 1, 0)}), Loops({4}), false},
        {"bow tie", {Pnt3(0, 0, 0), Pnt3(4, 4, 0), Pnt3(4, 0, 0), Pnt3(0, 4, 0)}, Loops({4}), false},
        {"inner loop crossing the outer",
            with({Pnt3(1, 1, 0), Pnt3(5, 1, 0), Pnt3(3, 3, 0)}), Loops({4, 7}), false},
        {"inner corner on an outer side", with({Pnt3(2, 0, 0), Pnt3(3, 1, 0), Pnt3(1, 1, 0)}), Loops({4, 7}), false},
        {"inner side along an outer side", with({Pnt3(1, 0, 0), Pnt3(3, 0, 0), Pnt3(2, 1, 0)}), Loops({4, 7}),
            false},
        {"a side folding back along the one before", {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 3, 0)},
            Loops({4}), false},
        {"one side twice", square, Sides{{0, 1}, {1, 2}, {2, 0}, {1, 0}}, false},
        {"a side from a point to itself", square, Sides{{0, 0}}, false},
        // Sides on one line, end to end but apart: a clean graph.
        {"sides on one line, apart", {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(2, 0, 0), Pnt3(3, 0, 0)},
            Sides{{0, 1}, {2, 3}}, true},
        {"nearly touching", with({Pnt3(2, 1e-12, 0), Pnt3(3, 1, 0), Pnt3(1, 1, 0)}), Loops({4, 7}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlatSidesApart(c.points, c.sides), c.apart) << c.name;
}
