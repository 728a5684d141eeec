#include "app/frame/model_tree_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/shape/xtoymodel.h"

namespace {

gomb::XToyModel Model(const std::vector<std::vector<int>>& children)
{
    gomb::XToyModel m;
    for (const std::vector<int>& sons : children) {
        gomb::XSubToy part;
        for (int s : sons)
            part.sonIdx.push_back(s);
        m.subToys.push_back(part);
    }
    return m;
}

std::vector<std::pair<int, int>> Items(const gomb::XToyModel& m)
{
    std::vector<std::pair<int, int>> out;
    for (const ModelTreeItem& it : ModelTreeItems(m))
        out.push_back({it.part, it.parent});
    return out;
}

using Pairs = std::vector<std::pair<int, int>>;

} // namespace

TEST(ModelTreeItems, PartsHangUnderTheirParentsDepthFirst)
{
    EXPECT_TRUE(Items(Model({})).empty());
    // 0 has children 2 and 1; 2 has child 3. Items: 0, 2 (under 0), 3 (under 2), 1 (under 0).
    EXPECT_EQ(Items(Model({{2, 1}, {}, {3}, {}})), (Pairs{{0, -1}, {2, 0}, {3, 1}, {1, 0}}));
    // A child of a later part stands under its parent all the same.
    EXPECT_EQ(Items(Model({{}, {0}})), (Pairs{{1, -1}, {0, 0}}));
    EXPECT_EQ(Items(Model({{}, {}, {3}, {1}})), (Pairs{{0, -1}, {2, -1}, {3, 1}, {1, 2}}));
    // Met through the first child before its own parent's list reaches it.
    EXPECT_EQ(Items(Model({{1, 2}, {2}, {}})), (Pairs{{0, -1}, {1, 0}, {2, 1}}));
}

TEST(ModelTreeItems, BrokenLinksAreSkipped)
{
    // A cycle, a link to itself and links that name no part.
    EXPECT_EQ(Items(Model({{1, 0, 7, -1}, {0}})), (Pairs{{0, -1}, {1, 0}}));
}
