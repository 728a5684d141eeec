/*
 * Pins the rules of the growing array: when it allocates and how much, whether elements are moved
 * or copied, and what a slot holds after its element is gone. Helpers build an array from a list
 * and turn one into a std::vector for comparison, while a counting element type shows how many
 * slots exist, spare ones included. Tables of cases drive assignment, insertion and AssignEach.
 * Several tests run again with arrays of more than 8 MB, where the same rules must hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/cvector.h"

using gomb::cvector;

namespace {

std::vector<int> Items(const cvector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

// Pushes one value at a time, so the capacity follows the doubling and not the length of the list:
// three values leave 4 slots, five leave 8. Several tests count on that spare room.
cvector<int> Of(std::initializer_list<int> xs)
{
    cvector<int> v;
    for (int x : xs)
        v.push_back(x);
    return v;
}

// Counts live instances, so that the tests see every slot constructed and destroyed.
struct Tracked {
    // Shared by all tests in the program, so each test that reads it sets it to 0 first.
    static int alive;
    std::string s;
    Tracked() { ++alive; }
    // Declaring the copy constructor and the destructor suppresses the implicit move constructor,
    // so growth has to copy this type.
    Tracked(const Tracked& o) : s(o.s) { ++alive; }
    // Assignment fills an object that already exists and leaves the count alone; this is how the
    // tests tell a reused slot from a new one.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(CVector, StartsEmptyWithoutStorage)
{
    cvector<int> v;
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), 0u);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), nullptr);
    EXPECT_EQ(v.begin(), v.end());
}

TEST(CVector, PushBackDoublesFromTwo)
{
    // Entry i is the capacity after i + 1 pushes. New storage comes with pushes 1, 3, 5, 9 and 17,
    // and the list stops at 17 to take in the step from 16 to 32.
    const unsigned expected[] = {2, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32};
    cvector<int> v;
    for (unsigned i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        v.push_back(int(i) * 10);
        EXPECT_EQ(v.size(), i + 1);
        EXPECT_EQ(v.capacity(), expected[i]) << "after " << i + 1 << " pushes";
    }
    for (unsigned i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[int(i)], int(i) * 10);
}

TEST(CVector, FivePushesLeaveCapacityEight)
{
    cvector<int> v = Of({1, 2, 3, 4, 5});
    EXPECT_EQ(v.capacity(), 8u);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(CVector, PushBackOfOwnElementWhileGrowing)
{
    cvector<std::string> v;
    v.push_back("first element, long enough to live on the heap");
    v.push_back("second");
    // The array must be full here, or the next push would not reallocate and the test would prove
    // nothing.
    ASSERT_EQ(v.capacity(), 2u);
    v.push_back(v[0]); // the reference points into the array that growth frees
    EXPECT_EQ(v.capacity(), 4u);
    EXPECT_EQ(v[2], v[0]);
}

TEST(CVector, SizedConstructors)
{
    // A sized constructor takes exactly the count, 3 slots, where pushing three values would have
    // taken 4.
    cvector<int> a(3);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.capacity(), 3u);
    cvector<int> b(4, 7);
    EXPECT_EQ(Items(b), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(b.capacity(), 4u);
    cvector<int> c(0u, 7);
    EXPECT_EQ(c.capacity(), 0u);
    EXPECT_EQ(c.begin(), nullptr);
}

// One assignment into a target with targetReserve slots. A source that fits keeps the capacity, so
// three into ten leaves 10; one that does not fit gets exactly its count, so five into two gives 5
// and not the 8 of repeated pushes. An empty source gives the storage back.
struct AssignCase {
    const char* what;
    std::vector<int> target;
    unsigned targetReserve;
    std::vector<int> source;
    unsigned capacityAfter;
};

// Googletest finds this by argument-dependent lookup and prints the name of a failed case instead
// of its raw bytes.
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.what; }

class CVectorAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(CVectorAssign, KeepsOrFreesCapacity)
{
    const AssignCase& c = GetParam();
    cvector<int> target;
    // Reserving first fixes the capacity: none of the targets in the table holds more than its
    // reserve, so the pushes below do not grow it.
    target.reserve(c.targetReserve);
    for (int x : c.target)
        target.push_back(x);
    cvector<int> source;
    for (int x : c.source)
        source.push_back(x);
    target = source;
    EXPECT_EQ(Items(target), c.source);
    EXPECT_EQ(target.capacity(), c.capacityAfter);
    if (c.source.empty()) {
        EXPECT_EQ(target.begin(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CVectorAssign, ::testing::Values(
    AssignCase{"three into capacity ten", {9, 9, 9, 9, 9}, 10, {1, 2, 3}, 10},
    AssignCase{"five into capacity two", {9}, 2, {1, 2, 3, 4, 5}, 5},
    AssignCase{"empty frees", {1, 2, 3}, 10, {}, 0},
    AssignCase{"empty into empty", {}, 0, {}, 0},
    AssignCase{"into nothing allocated", {}, 0, {4, 5, 6}, 3}));

TEST(CVector, CopyConstructionAllocatesTheCount)
{
    cvector<int> a = Of({1, 2, 3}); // capacity 4
    cvector<int> b(a);
    EXPECT_EQ(Items(b), Items(a));
    EXPECT_EQ(b.capacity(), 3u);
    cvector<int> e;
    cvector<int> f(e);
    EXPECT_EQ(f.capacity(), 0u);
}

TEST(CVector, SelfAssignmentKeepsEverything)
{
    cvector<int> a = Of({1, 2, 3});
    cvector<int>& alias = a;
    // An assignment that freed the target before copying would read its own freed array here. The
    // capacity of 4 also shows that nothing was reallocated to the count of 3.
    a = alias;
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.capacity(), 4u);
}

TEST(CVector, ReserveAllocatesExactlyAndNeverShrinks)
{
    cvector<int> v = Of({1, 2, 3});
    // Doubling from 4 would have given 8; reserve takes the 7 it is asked for.
    v.reserve(7);
    EXPECT_EQ(v.capacity(), 7u);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2, 3}));
    v.reserve(2);
    EXPECT_EQ(v.capacity(), 7u);
    EXPECT_EQ(v.size(), 3u);
}

TEST(CVector, PoppedValuesStayInTheirSlots)
{
    cvector<int> v = Of({1, 2, 3, 4, 5});
    v.pop_back();
    v.pop_back();
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2, 3}));
    // pop_back lowers only the count, and a resize within the capacity raises it without writing,
    // so the popped 4 and 5 come back.
    v.resize(5);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(v.capacity(), 8u);
}

TEST(CVector, ResizeWithValueFillsOnlyNewSlots)
{
    cvector<int> v = Of({1, 2, 3, 4});
    v.resize(2, 9);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2}));
    // Slots 2 and 3 still hold the old 3 and 4, yet they count as new once the size has been 2, so
    // they must become 9 too. The capacity goes from 4 to exactly 6.
    v.resize(6, 9);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 2, 9, 9, 9, 9}));
    EXPECT_EQ(v.capacity(), 6u);
}

TEST(CVector, PopOnEmptyDoesNothing)
{
    cvector<int> v;
    // Lowering an unsigned count of 0 would wrap round to the largest value, so the empty case has
    // to be caught.
    v.pop_back();
    EXPECT_EQ(v.size(), 0u);
}

TEST(CVector, EraseMovesFollowersDownAndKeepsTheLastSlot)
{
    cvector<int> v = Of({1, 2, 3, 4});
    v.erase(v.begin() + 1);
    EXPECT_EQ(Items(v), (std::vector<int>{1, 3, 4}));
    // Erasing shifted 3 and 4 down by one and left the last slot as it was; raising the count
    // shows its old 4 again.
    v.resize(4);
    EXPECT_EQ(v[3], 4);
    v.erase(v.begin() + 10); // outside: nothing
    EXPECT_EQ(v.size(), 4u);
}

// Inserts a 0 at index at. A full array grows by a single slot, unlike push_back: 3 becomes 4, and
// an empty array gets 1 where a push would take 2. With room to spare the capacity stays.
struct InsertCase {
    const char* what;
    std::vector<int> start;
    unsigned startCapacity;
    int at;
    std::vector<int> result;
    unsigned capacity;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

class CVectorInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(CVectorInsert, GrowsAFullArrayByOne)
{
    const InsertCase& c = GetParam();
    cvector<int> v;
    v.reserve(c.startCapacity);
    for (int x : c.start)
        v.push_back(x);
    ASSERT_EQ(v.capacity(), c.startCapacity);
    // After a reallocation the iterator passed in is stale, so the returned one must point into
    // the new array.
    int* pos = v.insert(v.begin() + c.at, 0);
    EXPECT_EQ(Items(v), c.result);
    EXPECT_EQ(v.capacity(), c.capacity);
    EXPECT_EQ(pos, v.begin() + c.at);
}

INSTANTIATE_TEST_SUITE_P(Cases, CVectorInsert, ::testing::Values(
    InsertCase{"first of full", {1, 2, 3}, 3, 0, {0, 1, 2, 3}, 4},
    InsertCase{"middle of full", {1, 2, 3}, 3, 1, {1, 0, 2, 3}, 4},
    InsertCase{"last of full", {1, 2, 3}, 3, 2, {1, 2, 0, 3}, 4},
    InsertCase{"first with room", {1, 2, 3}, 8, 0, {0, 1, 2, 3}, 8},
    InsertCase{"end of full appends", {1, 2, 3}, 3, 3, {1, 2, 3, 0}, 4},
    InsertCase{"into empty", {}, 0, 0, {0}, 1}));

TEST(CVector, InsertOfOwnElement)
{
    cvector<std::string> v;
    v.reserve(3);
    v.push_back("a");
    v.push_back("b");
    v.push_back("the last element, long enough to live on the heap");
    // All 3 slots are taken, so the insert reallocates while its argument refers into the old
    // array. The argument also lies behind the insert position, among the elements that shift. The
    // second insert meets the same situation with 4 of 4 slots taken.
    v.insert(v.begin(), v[2]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "the last element, long enough to live on the heap");
    EXPECT_EQ(v[1], "a");
    EXPECT_EQ(v[3], v[0]);
    v.insert(v.begin() + 1, v[3]);
    EXPECT_EQ(v[1], v[0]);
}

TEST(CVector, ClearFreesAndAllowsReuse)
{
    cvector<int> v = Of({1, 2, 3});
    v.clear();
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), 0u);
    EXPECT_EQ(v.begin(), nullptr);
    v.push_back(5);
    EXPECT_EQ(v.capacity(), 2u);
}

TEST(CVector, EverySlotIsAConstructedElement)
{
    Tracked::alive = 0;
    {
        cvector<Tracked> v;
        v.reserve(5);
        EXPECT_EQ(Tracked::alive, 5);
        Tracked t;
        t.s = "x";
        // Pushes and inserts within the reserved room assign to slots that exist already, so the
        // count stays at 5 slots plus t.
        v.push_back(t);
        v.push_back(t);
        v.insert(v.begin(), t);
        EXPECT_EQ(Tracked::alive, 6);
        cvector<Tracked> w;
        w = v; // capacity 3
        // The 5 slots of v, t itself and 3 slots of w: assignment follows the source's count, not
        // its capacity.
        EXPECT_EQ(Tracked::alive, 9);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

// Moving hands the allocation over: the target owns the very array (small or
// large), the source is left empty with nothing allocated and stays usable,
// and a target's own array is freed (the leak checker sees a lost one).
TEST(CVector, MovingHandsTheArrayOver)
{
    const unsigned large = 3u << 20; // 12 MB of ints
    for (unsigned n : {3u, large}) {
        cvector<int> source(n, 7);
        // The address is the proof: a copy would hold equal values in another array.
        const int* array = source.begin();
        cvector<int> moved(std::move(source));
        EXPECT_EQ(moved.begin(), array);
        EXPECT_EQ(moved.size(), n);
        EXPECT_EQ(moved.capacity(), n);
        EXPECT_EQ(source.begin(), nullptr);
        EXPECT_EQ(source.capacity(), 0u);
        EXPECT_EQ(source.size(), 0u) << "a count without items reads and writes nowhere";

        cvector<int> target = Of({1, 2, 3, 4, 5}); // capacity 8, to be freed
        target = std::move(moved);
        EXPECT_EQ(target.begin(), array);
        EXPECT_EQ(target.capacity(), n) << "a move takes the source's capacity";
        EXPECT_EQ(target[int(n) - 1], 7);
        EXPECT_EQ(moved.size(), 0u);
        EXPECT_EQ(moved.begin(), nullptr);

        cvector<int>& alias = target;
        // A move that freed the target's array before taking the source's would lose everything
        // when both are the same object.
        target = std::move(alias);
        EXPECT_EQ(target.begin(), array);
        EXPECT_EQ(target.size(), n);

        // Both arrays that were moved from must grow again from nothing, without touching the
        // storage they gave away.
        moved.push_back(1);
        EXPECT_EQ(Items(moved), std::vector<int>{1});
        source.push_back(2);
        EXPECT_EQ(Items(source), std::vector<int>{2});
        target = cvector<int>();
        EXPECT_EQ(target.capacity(), 0u);
        EXPECT_EQ(target.begin(), nullptr);
    }
}

// Growth moves elements that move without throwing (an inner array keeps its
// allocation) and copies the others, whose old array keeps its values until
// it is freed.
TEST(CVector, GrowthMovesElementsThatMoveSafely)
{
    cvector<cvector<int>> lists;
    lists.push_back(Of({1, 2, 3}));
    lists.push_back(Of({4}));
    // The third push takes the outer array from 2 to 4 slots. If this address is unchanged
    // afterwards, lists[0] was moved and its inner array was not copied.
    const int* inner = lists[0].begin();
    lists.push_back(Of({5, 6}));
    ASSERT_EQ(lists.capacity(), 4u);
    EXPECT_EQ(lists[0].begin(), inner);
    EXPECT_EQ(Items(lists[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Items(lists[2]), (std::vector<int>{5, 6}));

    Tracked::alive = 0;
    {
        cvector<Tracked> v;
        Tracked t;
        t.s = "copied, long enough to live on the heap";
        v.push_back(t);
        v.push_back(t);
        v.push_back(t);
        // Four slots and t: the two slots of the old array must be gone after copying.
        EXPECT_EQ(Tracked::alive, 5);
        EXPECT_EQ(v[0].s, t.s);
        EXPECT_EQ(v[1].s, t.s);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

// A large array keeps the rules: value-initialised slots, elements kept through
// growth, every slot constructed and destroyed once.
TEST(CVector, LargeArraysKeepTheRules)
{
    const unsigned n = 3u << 20; // 12 MB of ints
    cvector<int> v(n);
    // Looks at every 4093rd slot, 769 in all, instead of at three million.
    for (unsigned i = 0; i < n; i += 4093)
        ASSERT_EQ(v[i], 0) << i;
    // Marks both ends, so that a growth which carried over too few elements shows at the last one.
    v[0] = 7;
    v[n - 1] = 9;
    v.reserve(n + 5);
    EXPECT_EQ(v.capacity(), n + 5);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[n - 1], 9);
    const cvector<int> copy = v;
    EXPECT_EQ(copy[n - 1], 9);
    v.clear();
    EXPECT_EQ(v.capacity(), 0u);

    Tracked::alive = 0;
    {
        // The smallest count that takes more than 8 MB: with a Tracked of 32 bytes, 262144 + 1.
        const unsigned count = unsigned((8u << 20) / sizeof(Tracked)) + 1;
        cvector<Tracked> t;
        t.reserve(count);
        EXPECT_EQ(Tracked::alive, int(count));
        t.resize(count);
        t[count - 1].s = "last";
        t.reserve(count + 1);
        // One slot more than before and not twice as many, so the old array's slots were
        // destroyed.
        EXPECT_EQ(Tracked::alive, int(count + 1));
        EXPECT_EQ(t[count - 1].s, "last");
    }
    EXPECT_EQ(Tracked::alive, 0);
}

// AssignEach makes every element anew and hands it to set at once, each index
// once and in order: set always finds a value-initialised element, also where a
// large array's memory was given back by another array (freed memory is not
// cleared) or where the array already had the room.
struct AssignEachCase {
    const char* name;
    unsigned before; // elements the array held, each 7
    unsigned n;
    bool freedFirst; // a large array of 9s was freed just before
};

class CVectorAssignEach : public ::testing::TestWithParam<AssignEachCase> {};

TEST_P(CVectorAssignEach, SetFindsEveryElementFreshOnceInOrder)
{
    const AssignEachCase& c = GetParam();
    // The temporary has as many slots as v will need, so the allocator may hand out the same
    // memory again. A slot left as found would then hold a 9 and be counted as stale.
    if (c.freedFirst)
        cvector<int>(c.n, 9).clear();
    cvector<int> v(c.before, 7);
    unsigned next = 0, stale = 0;
    // Comparing i with a running counter catches a skipped, repeated or swapped index. Stale
    // elements are only counted, which spares the log up to three million messages.
    v.AssignEach(c.n, [&](int& element, unsigned i) {
        EXPECT_EQ(i, next++);
        stale += element != 0 ? 1 : 0;
        // The values are 1, 4, 7 and so on, never 0, so an element handed out twice would be stale
        // the second time.
        element = int(i) * 3 + 1;
    });
    EXPECT_EQ(next, c.n) << c.name;
    EXPECT_EQ(stale, 0u) << c.name;
    ASSERT_EQ(v.size(), c.n) << c.name;
    EXPECT_EQ(v.capacity(), std::max(c.before, c.n)) << c.name;
    unsigned wrong = 0;
    for (unsigned i = 0; i < c.n; ++i)
        wrong += v[int(i)] != int(i) * 3 + 1 ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << c.name;
    // With 9 elements before and 5 after, slot 8 lies outside the count but inside the kept
    // capacity, and AssignEach must not touch it.
    if (c.before > c.n) {
        EXPECT_EQ(v.begin()[c.before - 1], 7) << c.name << ": a slot beyond the count keeps its value";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CVectorAssignEach,
    ::testing::Values(AssignEachCase{"small into empty", 0, 5, false},
        AssignEachCase{"small into a fuller array", 9, 5, false},
        AssignEachCase{"none", 4, 0, false},
        AssignEachCase{"large into empty", 0, 3u << 20, false},
        AssignEachCase{"large into memory another array gave back", 0, 3u << 20, true},
        AssignEachCase{"large into a smaller array", 1000, 3u << 20, false},
        AssignEachCase{"large into a fuller array", (3u << 20) + 11, 3u << 20, false}));

// Every slot is constructed once and destroyed once, also when set throws part
// of the way through a large or a small array (the leak checker sees the rest).
TEST(CVector, AssignEachConstructsEverySlotOnceAndCleansUpWhenSetThrows)
{
    const unsigned large = unsigned((8u << 20) / sizeof(Tracked)) + 1;
    for (unsigned n : {6u, large}) {
        Tracked::alive = 0;
        {
            cvector<Tracked> t;
            t.AssignEach(n, [](Tracked& e, unsigned i) { e.s = i == 0 ? "first" : ""; });
            EXPECT_EQ(Tracked::alive, int(n));
            EXPECT_EQ(t[0].s, "first");
            cvector<Tracked> u;
            // Throws half way, at index 3 of 6, when some elements have been set and others not.
            EXPECT_THROW(u.AssignEach(n, [n](Tracked&, unsigned i) {
                if (i == n / 2)
                    throw std::runtime_error("set failed");
            }),
                std::runtime_error);
            EXPECT_EQ(u.size(), 0u);
            EXPECT_EQ(u.begin(), nullptr);
            // Only the n slots of t may be left; everything built for u is destroyed again, and u
            // has no storage.
            EXPECT_EQ(Tracked::alive, int(n)) << n;
        }
        EXPECT_EQ(Tracked::alive, 0) << n;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A large array holds no more than its capacity and is freed when cleared: a
// write just past its last slot, or into it once cleared, is caught.
TEST(CVectorDeathTest, AWriteOutsideALargeArrayIsCaught)
{
    // 12 MB is a whole number of pages. The extra int makes it uneven, so storage rounded up to
    // pages would leave writable room behind the last slot.
    const unsigned n = (3u << 20) + 1; // 12 MB and one int
    cvector<int> v(n);
    int* past = v.begin() + n;
    // The write happens in a child process, so v is intact here and can be cleared below.
    EXPECT_DEATH(*past = 1, "AddressSanitizer");
    // Taken before clear, because begin() is null afterwards.
    int* stale = v.begin();
    v.clear();
    EXPECT_DEATH(*stale = 1, "AddressSanitizer");
}
#endif

TEST(CVector, ConstAccessAndRangeFor)
{
    // Being const, v reaches only the const forms of begin, end, the index operator and at.
    const cvector<int> v = Of({4, 5, 6});
    int sum = 0;
    for (int x : v)
        sum += x;
    EXPECT_EQ(sum, 15);
    EXPECT_EQ(v[1], 5);
    EXPECT_EQ(v.at(2), 6);
}

} // namespace
