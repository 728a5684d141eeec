#include "kernel/mesh/mesh_record_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using gomb::MeshRecordBudget;
using gomb::SpendMeshRecords;

// One budget is spent by every block read under it, as the parts of a project
// each claim theirs: claims that each fit alone are refused once together they
// pass it.
TEST(MeshRecordBudget, ClaimsSpendOneBudgetTogether)
{
    EXPECT_TRUE(SpendMeshRecords(INT64_MAX / 64, 32)); // no budget in force
    {
        const MeshRecordBudget budget(1000);
        struct Claim {
            std::int64_t count;
            unsigned bytes;
            bool granted;
        } claims[] = {
            {10, 40, true},  // 400 spent
            {10, 40, true},  // 800
            {10, 40, false}, // would be 1200: refused, nothing spent
            {0, 40, true},   // nothing to spend
            {-5, 40, true},
            {5, 40, true},   // exactly 1000
            {1, 1, false},
        };
        for (const Claim& c : claims)
            EXPECT_EQ(SpendMeshRecords(c.count, c.bytes), c.granted) << c.count << " x " << c.bytes;
        {
            // A budget made while one is in force is none: the outer one still holds.
            const MeshRecordBudget inner(1 << 30);
            EXPECT_FALSE(SpendMeshRecords(1, 1));
        }
        EXPECT_FALSE(SpendMeshRecords(1, 1));
    }
    EXPECT_TRUE(SpendMeshRecords(INT64_MAX / 64, 32)); // gone with its reading
}

// Parts read on several threads at once share the budget: what they are granted
// in all is the budget, to the byte.
TEST(MeshRecordBudget, ThreadsSpendItTogether)
{
    constexpr int kThreads = 8, kTries = 1000;
    constexpr unsigned kRecord = 8;
    const std::int64_t granted = 3000; // records in the budget, fewer than the claims
    const MeshRecordBudget budget(std::uint64_t(granted) * kRecord);
    std::atomic<std::int64_t> got{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got] {
            for (int i = 0; i < kTries; ++i)
                got += SpendMeshRecords(1, kRecord);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(got.load(), granted);
}

// A budget with an allowance (a read beside its file's decoding) asks it only
// when a claim would pass what is left, with the total the claims would then
// reach, and grows to what it gives; a claim it still cannot cover is refused and
// spends nothing, and a smaller answer never takes back what was granted.
TEST(MeshRecordBudget, AnAllowanceGrowsItOnlyWhenAClaimWouldPassIt)
{
    std::vector<std::uint64_t> asked;
    std::uint64_t gives = 0;
    {
        const MeshRecordBudget budget(100, [&](std::uint64_t wanted) {
            asked.push_back(wanted);
            return gives;
        });
        const struct {
            std::int64_t count;
            unsigned bytes;
            std::uint64_t gives;
            bool granted;
            std::uint64_t asked; // 0: not asked
        } claims[] = {
            {10, 10, 0, true, 0},       // 100 spent, within the budget
            {5, 10, 120, false, 150},   // the budget grows to 120 only: refused
            {2, 10, 0, true, 0},        // 120 spent, within the grown budget
            {1, 1, 50, false, 121},     // a smaller answer takes nothing back
            {1, 1, 1000, true, 121},
            {879, 1, 0, true, 0},       // 1000 spent
            {1, 1, 1000, false, 1001},
        };
        for (const auto& c : claims) {
            SCOPED_TRACE(testing::Message() << c.count << " x " << c.bytes);
            asked.clear();
            gives = c.gives;
            EXPECT_EQ(SpendMeshRecords(c.count, c.bytes), c.granted);
            EXPECT_EQ(asked, c.asked ? std::vector<std::uint64_t>{c.asked} : std::vector<std::uint64_t>{});
        }
    }
    asked.clear();
    EXPECT_TRUE(SpendMeshRecords(INT64_MAX / 64, 32)); // gone with its reading, and its allowance
    EXPECT_TRUE(asked.empty());
}
