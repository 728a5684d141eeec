#include "app/model/model_tree_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/shape/xtoymodel.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

// Parts with the given children lists (parent links set to match) and, when
// given, main meshes that are grids of n by n cells.
gomb::XToyModel Model(const std::vector<std::vector<int>>& children, const std::vector<int>& grids = {})
{
    gomb::XToyModel m;
    for (size_t i = 0; i < children.size(); ++i) {
        gomb::XSubToy part;
        part.id = int(i) + 10;
        for (int s : children[i])
            part.sonIdx.push_back(s);
        if (i < grids.size())
            part.mesh3D = gomb::TMesh(meshfix::Grid(grids[i]));
        m.subToys.push_back(part);
    }
    for (size_t i = 0; i < children.size(); ++i)
        for (int s : children[i])
            if (s >= 0 && s < int(children.size()))
                m.subToys[unsigned(s)].fatherIdx = int(i);
    return m;
}

std::vector<int> Sons(const gomb::XToyModel& m, int part)
{
    const gomb::cvector<int>& s = m.subToys[unsigned(part)].sonIdx;
    return std::vector<int>(s.begin(), s.end());
}

void ExpectPoint(const gomb::Pnt3& p, const gomb::Pnt3& q)
{
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
    EXPECT_NEAR(p.z, q.z, 1e-9);
}

} // namespace

TEST(ModelTreeRules, NamesThatThePartsMayTake)
{
    struct Row {
        std::string name;
        bool ok;
    };
    const Row rows[] = {
        {"Toy1", true},
        {"小熊 的 头", true},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
        // 32 Chinese characters are 96 bytes and still fit; 33 do not.
        {[] { std::string s; for (int i = 0; i < 32; ++i) s += "熊"; return s; }(), true},
        {[] { std::string s; for (int i = 0; i < 33; ++i) s += "熊"; return s; }(), false},
        {"", false},
        {"   ", false},
        {"a\nb", false},
        {"a\tb", false},
        {"a\rb", false},
        {std::string("a\0b", 3), false},
        {"a\x7f" "b", false},
        {"a\xc2\x85" "b", false}, // a C1 line break
        {"\xff\xfe", false},      // no UTF-8
        {"a\xe4\xb8", false},     // cut in the middle of a character
    };
    for (const Row& r : rows)
        EXPECT_EQ(treerules::IsAcceptableName(r.name), r.ok) << "name of " << r.name.size() << " bytes";
}

TEST(ModelTreeRules, DescendantsThroughChildrenAndParentLinks)
{
    // 0 -> 1 -> 2, 3 alone; 4 names 0 as its parent without being listed.
    gomb::XToyModel m = Model({{1}, {2}, {}, {}, {}});
    m.subToys[4].fatherIdx = 0;
    struct Row {
        int part, other;
        bool below;
    };
    const Row rows[] = {
        {0, 0, true}, {0, 1, true}, {0, 2, true}, {1, 2, true}, {0, 4, true},
        {2, 0, false}, {1, 0, false}, {0, 3, false}, {3, 0, false}, {0, 7, false}, {-1, 0, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(treerules::IsSelfOrDescendant(m, r.part, r.other), r.below) << r.part << " over " << r.other;

    // A loop in the links ends the walk.
    gomb::XToyModel loop = Model({{1}, {0}, {}});
    EXPECT_TRUE(treerules::IsSelfOrDescendant(loop, 0, 1));
    EXPECT_FALSE(treerules::IsSelfOrDescendant(loop, 0, 2));
}

TEST(ModelTreeRules, ReparentMovesOnePartAndRefusesLoops)
{
    // 0 has children 1 and 2; 1 has child 3.
    const gomb::XToyModel start = Model({{1, 2}, {3}, {}, {}});
    struct Row {
        const char* what;
        int part, parent;
        bool moved;
    };
    const Row rows[] = {
        {"onto a sibling", 2, 1, true},
        {"up to the root", 3, -1, true},
        {"onto an unrelated part", 1, 2, true},
        {"onto its own child", 0, 1, false},
        {"onto its grandchild", 0, 3, false},
        {"onto itself", 1, 1, false},
        {"where it already hangs", 3, 1, false},
        {"a root part to the root", 0, -1, false},
        {"no such part", 9, 0, false},
        {"no such parent", 1, 9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gomb::XToyModel m = start;
        EXPECT_EQ(treerules::Reparent(m, r.part, r.parent), r.moved);
        if (!r.moved) {
            for (int i = 0; i < m.size(); ++i) {
                EXPECT_EQ(Sons(m, i), Sons(start, i)) << "children of " << i;
                EXPECT_EQ(m.subToys[unsigned(i)].fatherIdx, start.subToys[unsigned(i)].fatherIdx);
            }
            continue;
        }
        EXPECT_EQ(m.subToys[unsigned(r.part)].fatherIdx, r.parent);
        // Listed exactly once, under the new parent only.
        int listings = 0;
        for (int i = 0; i < m.size(); ++i)
            for (int s : Sons(m, i))
                if (s == r.part) {
                    ++listings;
                    EXPECT_EQ(i, r.parent);
                }
        EXPECT_EQ(listings, r.parent < 0 ? 0 : 1);
    }

    // A part listed by two parents leaves the stale list as well.
    gomb::XToyModel twice = Model({{2}, {2}, {}});
    ASSERT_TRUE(treerules::Reparent(twice, 2, -1));
    EXPECT_TRUE(Sons(twice, 0).empty());
    EXPECT_TRUE(Sons(twice, 1).empty());
}

TEST(ModelTreeRules, APartHungUnderAnotherTakesItsPivotWhereItMeetsIt)
{
    // Parent: the 4 x 4 grid, middle (2, 2, 0). Child: the 2 x 2 grid lifted
    // and moved to (1.7, 1.2, 1); its vertex nearest that middle is (1.7, 2.2, 1).
    gomb::XToyModel m = Model({{}, {}, {}}, {4, 2});
    for (int i = 0; i < m.subToys[1].mesh3D.GetVNum(); ++i)
        m.subToys[1].mesh3D.GetV(i).Pos() += gomb::Pnt3(1.7, 1.2, 1);
    const gomb::Pnt3 unplaced(-50, 0, 0);
    m.subToys[1].pivot = unplaced;

    ASSERT_TRUE(treerules::Reparent(m, 1, 0));
    ExpectPoint(m.subToys[1].pivot, gomb::Pnt3(1.7, 2.2, 1));

    // Back to the root, or a refused move, leaves the pivot where it is.
    m.subToys[1].pivot = unplaced;
    ASSERT_TRUE(treerules::Reparent(m, 1, -1));
    ExpectPoint(m.subToys[1].pivot, unplaced);
    EXPECT_FALSE(treerules::Reparent(m, 1, 1));
    ExpectPoint(m.subToys[1].pivot, unplaced);

    // A part without a mesh keeps its pivot.
    m.subToys[2].pivot = unplaced;
    ASSERT_TRUE(treerules::Reparent(m, 2, 0));
    ExpectPoint(m.subToys[2].pivot, unplaced);

    // Nearness is counted in all three directions from the middle of all the
    // parent's vertices: the parent lowered to z = -3 (middle (2, 2, -3)), the
    // child's candidates 0.2 below it, 0.3 above it, and one nearer across but
    // far above.
    gomb::XToyModel deep = Model({{}, {}}, {4, 2});
    for (int i = 0; i < deep.subToys[0].mesh3D.GetVNum(); ++i)
        deep.subToys[0].mesh3D.GetV(i).Pos() += gomb::Pnt3(0, 0, -3);
    gomb::TMesh& child = deep.subToys[1].mesh3D;
    for (int i = 0; i < child.GetVNum(); ++i)
        child.GetV(i).Pos() = gomb::Pnt3(100, 100, 100);
    child.GetV(1).Pos() = gomb::Pnt3(2, 2, -2.7);
    child.GetV(3).Pos() = gomb::Pnt3(2, 2, -3.2);
    child.GetV(5).Pos() = gomb::Pnt3(2.05, 2, 5);
    ASSERT_TRUE(treerules::Reparent(deep, 1, 0));
    ExpectPoint(deep.subToys[1].pivot, gomb::Pnt3(2, 2, -3.2));
}

TEST(ModelTreeRules, CountsAreSummedOverTheLeaves)
{
    // Grids of n cells a side have (n+1)^2 vertices and 2n^2 faces.
    // 0 has children 1 and 2, 2 has child 3; 4 stands alone.
    const gomb::XToyModel m = Model({{1, 2}, {}, {3}, {}, {}}, {9, 1, 2, 3, 4});
    const std::vector<ModelTreeItem> items = ModelTreeItems(m);
    ASSERT_EQ(items.size(), 5u);
    // Items: 0, 1 (under 0), 2 (under 0), 3 (under item 2), 4.
    struct Row {
        int from;
        int vertices, faces;
    };
    const Row rows[] = {
        {-1, 4 + 16 + 25, 2 + 18 + 32}, // the leaves 1, 3 and 4; 0 and 2 count through them
        {0, 4 + 16, 2 + 18},
        {2, 16, 18},
        {3, 16, 18},
        {4, 25, 32},
    };
    for (const Row& r : rows) {
        const treerules::Counts c = treerules::LeafCounts(m, items, r.from);
        EXPECT_EQ(c.vertices, r.vertices) << "from " << r.from;
        EXPECT_EQ(c.faces, r.faces) << "from " << r.from;
    }
}
