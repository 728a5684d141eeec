// The window-plane rules of laying a stroke on a part: the turn of a closed
// stroke, the turn of a crossing stroke's ends and the choice of a bridge path.
#include <gtest/gtest.h>

#include <vector>

#include "app/tools/shared/loop_rules.h"
#include "tests/support/window_points.h"

namespace {

using testsupport::WindowPoints;

// A square of side 100 with its first point repeated at the end, drawn
// counter-clockwise as seen on a screen whose y grows downwards.
const std::vector<CPoint> kCounterClockwise = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
const std::vector<CPoint> kClockwise = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};

} // namespace

TEST(LoopRules, ClosedStrokesEndUpCounterClockwiseAsSeen)
{
    EXPECT_GT(looprules::TurnSum(WindowPoints(kCounterClockwise)), 0);
    EXPECT_LT(looprules::TurnSum(WindowPoints(kClockwise)), 0);

    struct Case {
        const char* what;
        std::vector<CPoint> in;
        bool reversed;
    };
    const Case cases[] = {
        {"clockwise closed", kClockwise, true},
        {"counter-clockwise closed", kCounterClockwise, false},
        {"clockwise but open", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false},
        {"straight closed", {{0, 0}, {50, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        gomb::cvector<CPoint> s = WindowPoints(c.in);
        EXPECT_EQ(looprules::MakeCounterClockwise(s), c.reversed) << c.what;
        if (c.reversed) {
            EXPECT_GT(looprules::TurnSum(s), 0) << c.what;
            for (int i = 0; i < int(c.in.size()); ++i)
                EXPECT_EQ(s[i], c.in[c.in.size() - 1 - i]) << c.what << " point " << i;
        }
    }
    // Drawn either way, the same square comes out with the same turn.
    gomb::cvector<CPoint> a = WindowPoints(kClockwise), b = WindowPoints(kCounterClockwise);
    looprules::MakeCounterClockwise(a);
    looprules::MakeCounterClockwise(b);
    EXPECT_EQ(looprules::TurnSum(a), looprules::TurnSum(b));
}

TEST(LoopRules, EndsTurnRightOfTheWayAcross)
{
    // The part covers x in [100, 200]; every stroke crosses it from left to
    // right at y = 100 (or back from right to left).
    auto hitsOf = [](const std::vector<CPoint>& pts) {
        std::vector<bool> h;
        for (const CPoint& p : pts)
            h.push_back(p.x >= 100 && p.x <= 200);
        return h;
    };
    struct Case {
        const char* what;
        std::vector<CPoint> pts;
        bool right;
    };
    const Case cases[] = {
        // Heading right, ends below (screen y larger): the right-hand side.
        {"ends turn down, heading right", {{40, 160}, {70, 110}, {100, 100}, {150, 100}, {200, 100}, {230, 110}, {260, 160}},
            true},
        {"ends turn up, heading right", {{40, 40}, {70, 90}, {100, 100}, {150, 100}, {200, 100}, {230, 90}, {260, 40}},
            false},
        // The same shape drawn the other way: what was left is now right.
        {"ends turn up, heading left", {{260, 40}, {230, 90}, {200, 100}, {150, 100}, {100, 100}, {70, 90}, {40, 40}},
            true},
        {"straight across", {{20, 100}, {60, 100}, {100, 100}, {150, 100}, {200, 100}, {240, 100}, {280, 100}}, true},
        {"one lead point only", {{100, 100}, {150, 100}, {200, 100}, {230, 90}, {260, 40}}, true},
        {"ends on the part", {{40, 40}, {70, 90}, {100, 100}, {150, 100}, {200, 100}}, true},
        {"never on the part", {{10, 10}, {20, 20}, {30, 30}}, true},
        // The tail stops where the stroke comes back over the part.
        {"tail stops at a second crossing",
            {{40, 160}, {70, 110}, {100, 100}, {150, 100}, {200, 100}, {230, 110}, {260, 160}, {150, 20}, {40, 20}},
            true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looprules::EndsTurnRight(WindowPoints(c.pts), hitsOf(c.pts)), c.right) << c.what;
}

TEST(LoopRules, ChooseBridge)
{
    struct Case {
        bool made1;
        int n1;
        bool made2;
        int n2;
        int chosen;
    };
    const Case cases[] = {
        {true, 3, true, 5, 1},   // the shorter way round
        {true, 5, true, 3, 2},
        {true, 4, true, 4, 2},   // a tie goes away from the other end
        {true, 9, false, 0, 1},
        {false, 0, true, 9, 2},
        {false, 0, false, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looprules::ChooseBridge(c.made1, c.n1, c.made2, c.n2), c.chosen)
            << c.made1 << " " << c.n1 << " " << c.made2 << " " << c.n2;
}
