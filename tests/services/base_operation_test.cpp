/*
 * Checks the defaults, unit and precision lookups and signed modification counter of
 * CBaseOperation through a small subclass that supplies the save queries. Scales are compared
 * exactly, so a rounding change in one fails the test.
 */
#include <gtest/gtest.h>

#include "services/base_operation.h"
#include "services/sys_notify.h"

namespace {
struct Doc : CBaseOperation {
    // Nonzero rather than positive, so a count of -1 also needs saving.
    bool IsNeedSave() override { return m_modifyCount != 0; }
    bool IsNeedSaveAs() override { return false; }
};
struct Frame : CSysNotify {
    int GetModuleID() override { return 0; }
};
} // namespace

TEST(BaseOperation, DefaultsScalesAndFormats)
{
    Doc d;
    EXPECT_EQ(d.GetUnitScale(), 10.0);
    EXPECT_EQ(d.GetPrecision(), "%.2f");
    EXPECT_EQ(d.m_unitName, "cm");
    EXPECT_EQ(d.m_gridSize, 10.0);
    // The value for unit 2 is 25.4 held as a float and widened to double; a double 25.4 would not
    // compare equal.
    const std::pair<int, double> scales[] = {{0, 10.0}, {1, 1.0}, {2, 25.399999618530273}, {5, 1.0}, {-1, 1.0}};
    for (const auto& s : scales) {
        d.m_unit = s.first;
        EXPECT_EQ(d.GetUnitScale(), s.second) << s.first;
    }
    const std::pair<int, const char*> formats[] = {{0, ""}, {1, "%.1f"}, {3, "%.3f"}, {4, "%.4f"}, {5, ""}};
    for (const auto& f : formats) {
        d.m_precision = f.first;
        EXPECT_EQ(d.GetPrecision(), f.second) << f.first;
    }
    Doc copy(d);
    // The loop left 5 here, so a copy falling back to defaults would fail.
    EXPECT_EQ(copy.m_precision, 5);
    Frame frame;
    EXPECT_EQ(frame.GetModuleID(), 0);
}

TEST(BaseOperation, TheModificationCounterCountsChanges)
{
    Doc d;
    d.SetModify(false); // an undo on a fresh project still leaves something to save
    EXPECT_EQ(d.GetModifyCount(), -1);
    EXPECT_TRUE(d.IsNeedSave());
    // -1 plus 1 gives 0.
    d.SetModify(true);
    EXPECT_FALSE(d.IsNeedSave());
    d.SetModify(true);
    d.m_modified = true;
    d.ClearModify();
    EXPECT_EQ(d.GetModifyCount(), 0);
    EXPECT_FALSE(d.m_modified);
    std::string folder, file;
    EXPECT_TRUE(d.OnCloseProject(folder, file));
    EXPECT_TRUE(d.ImportFile(std::string("x.obj")));
    EXPECT_TRUE(d.CleanResource());
}
