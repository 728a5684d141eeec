// The closing and size rules of a stroke in window pixels.
#include <gtest/gtest.h>

#include <vector>

#include "app/tools/shared/stroke_rules.h"
#include "tests/support/window_points.h"

using testsupport::WindowPoints;

// The cases fix the limits from both sides: an end 10 px from the start closes and 11 px does not,
// and a box side of 30 px passes where 29 fails. The end at (6, 8) counts as 10 px away, since 36
// + 64 = 100, so the distance is not the sum of both axes.
TEST(StrokeRules, ReachesStart)
{
    struct Case {
        const char* what;
        std::vector<CPoint> pts;
        bool closes;
    };
    const Case cases[] = {
        {"10 px from the start", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 10}}, true},
        {"11 px from the start", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 11}}, false},
        {"diagonal 6-8-10", {{0, 0}, {100, 0}, {100, 100}, {6, 8}}, true},
        {"3 points back at the start", {{0, 0}, {100, 100}, {0, 0}}, false},
        {"29 px wide", {{0, 0}, {29, 0}, {29, 100}, {0, 100}, {0, 5}}, false},
        {"29 px high", {{0, 0}, {100, 0}, {100, 29}, {0, 29}, {0, 5}}, false},
        {"30 x 30", {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 5}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strokerules::ReachesStart(WindowPoints(c.pts)), c.closes) << c.what;
}

// A closed outline needs 30 px in width and in height, and at least four points counting the
// repeated start. An open line gets by with 30 px in one direction, so (30, 0) passes, while (29,
// 29) fails although it is about 41 px long.
TEST(StrokeRules, IsOutlineValid)
{
    struct Case {
        const char* what;
        std::vector<CPoint> pts;
        bool valid;
    };
    const Case cases[] = {
        {"closed 30 x 30, 3 distinct points", {{0, 0}, {30, 0}, {0, 30}, {0, 0}}, true},
        {"closed 29 wide", {{0, 0}, {29, 0}, {0, 30}, {0, 0}}, false},
        {"closed 29 high", {{0, 0}, {30, 0}, {0, 29}, {0, 0}}, false},
        {"closed with 3 points", {{0, 0}, {300, 300}, {0, 0}}, false},
        {"open line 30 wide", {{0, 0}, {30, 0}}, true},
        {"open line 29 wide, 29 high", {{0, 0}, {29, 29}}, false},
        {"one point", {{5, 5}}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strokerules::IsOutlineValid(WindowPoints(c.pts)), c.valid) << c.what;
}

TEST(StrokeRules, FilledInKeepsTheDrawnPointsAndLeavesNoGapOverTheStep)
{
    const std::vector<CPoint> drawn = {{0, 0}, {100, 0}, {100, 100}, {100, 100}, {90, 98}, {0, 0}};
    const gomb::cvector<CPoint> filled = strokerules::FilledIn(WindowPoints(drawn), 3);
    ASSERT_GT(filled.size(), 0u);
    // Moves on by at most one drawn point per filled point, so the doubled (100, 100) has to come
    // out twice for the count to reach the end.
    size_t next = 0;
    for (int i = 0; i < int(filled.size()); ++i) {
        if (next < drawn.size() && filled[i] == drawn[next])
            ++next;
        if (i > 0) {
            // Compared as squares: 16 is a gap of 4, the step of 3 plus one pixel. A gap of (3, 3)
            // gives 18 and fails.
            const long dx = filled[i].x - filled[i - 1].x, dy = filled[i].y - filled[i - 1].y;
            // Within a pixel of the step: the points are rounded to pixels.
            EXPECT_LE(dx * dx + dy * dy, 16) << i;
        }
    }
    EXPECT_EQ(next, drawn.size());
    EXPECT_EQ(filled[int(filled.size()) - 1], CPoint(0, 0));
    // Nothing to fill: a point alone, and no stroke.
    EXPECT_EQ(strokerules::FilledIn(WindowPoints({{4, 4}}), 3).size(), 1u);
    EXPECT_EQ(strokerules::FilledIn(WindowPoints({}), 3).size(), 0u);
}
