// The region under a brush, as the push and the paint start it (a whole face,
// a radius above zero) and as the flattening brush does (each corner in the
// mesh, a zero radius included).
#include <gtest/gtest.h>

#include <set>

#include "kernel/editing/brush_region.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::BrushStart;
using gomb::editing::CollectBrush;

TEST(BrushRegion, EachStartFloodsFromTheCornersItMay)
{
    const int n = 8;
    auto id = [n](int i, int j) { return j * (n + 1) + i; };
    // The lower face of the square at (4, 4): corners (4, 4), (5, 4), (5, 5).
    const int face = 2 * (4 * n + 4);
    const std::set<int> none, centreOnly{id(4, 4)};
    std::set<int> block; // within 1.5 of (4, 4)
    for (int j = 3; j <= 5; ++j)
        for (int i = 3; i <= 5; ++i)
            block.insert(id(i, j));
    struct Case {
        const char* name;
        int face;
        double radius;
        bool badCorner; // the face's third corner points outside the mesh
        std::set<int> wholeFace, eachCorner;
    };
    const Case cases[] = {
        {"a radius over a block of vertices", face, 1.5, false, block, block},
        {"a zero radius with a corner at the centre", face, 0.0, false, none, centreOnly},
        {"a corner outside the mesh", face, 1.5, true, none, block},
        {"a negative radius", face, -1.0, false, none, none},
        {"a face outside the mesh", -1, 1.5, false, none, none},
    };
    for (const Case& c : cases) {
        for (const BrushStart start : {BrushStart::WholeFace, BrushStart::EachCorner}) {
            SCOPED_TRACE(std::string(c.name) + (start == BrushStart::WholeFace ? ", whole face" : ", each corner"));
            TMeshBase m = meshfix::Grid(n);
            for (int v = 0; v < m.GetVNum(); ++v)
                m.GetV(v).Marked = 0;
            if (c.badCorner)
                m.GetF(face).p(2) = m.GetVNum() + 3;
            const gomb::cvector<int> list = CollectBrush(m, c.face, Pnt3(4, 4, 0), c.radius, start);
            std::set<int> got;
            for (unsigned k = 0; k < list.size(); ++k)
                EXPECT_TRUE(got.insert(list[k]).second) << "vertex " << list[k] << " collected twice";
            EXPECT_EQ(got, start == BrushStart::WholeFace ? c.wholeFace : c.eachCorner);
            for (int v = 0; v < m.GetVNum(); ++v)
                EXPECT_EQ(m.GetV(v).Marked, got.count(v) ? 1 : 0) << "vertex " << v;
        }
    }
    // A vertex already tagged is not collected and stops the flood: a ring
    // tagged round the centre leaves the corners inside it.
    TMeshBase m = meshfix::Grid(n);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Marked = 0;
    for (int j = 2; j <= 6; ++j)
        for (int i = 2; i <= 6; ++i)
            if (i == 2 || i == 6 || j == 2 || j == 6)
                m.GetV(id(i, j)).Marked = 1;
    const gomb::cvector<int> list = CollectBrush(m, face, Pnt3(4, 4, 0), 5.0, BrushStart::EachCorner);
    EXPECT_EQ(list.size(), 9u);
}
