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
