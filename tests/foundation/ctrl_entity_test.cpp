/*
 * Tests an entity base class with cloning, guarded assignment and a private backup, and then the
 * pointer array that owns such entities. Small test kinds count their live objects in one global,
 * which the fixture zeroes before a test and expects back at zero afterwards, so a leak or a
 * double delete shows as a wrong count. Backup relies on the virtual clone and Restore on the
 * virtual assignment, so derived state travels with the base's. The array tests build on the same
 * two operations: an entity of matching kind may be assigned in place, another kind has to be
 * cloned anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ctrl_entity.h"

using gomb::CtrlEntity;
using gomb::CtrlEntPtrArray;

namespace {

int g_alive = 0; // live test entities, backups included

// A small entity kind with its own state, following the assignment contract.
template <uint32_t Id>
class Shape : public CtrlEntity {
public:
    Shape() { ++g_alive; }
    explicit Shape(int v) : value(v) { ++g_alive; }
    // Has to count as well: clones and backups are made here, and their destructors would
    // otherwise drive g_alive below zero.
    Shape(const Shape& o) : CtrlEntity(o), value(o.value), points(o.points) { ++g_alive; }
    ~Shape() override { --g_alive; }

    uint32_t ClassID() const override { return Id; }
    // Hands the caller a new object of the real class, which the caller must delete or pass to an
    // owner.
    CtrlEntity* CreateMe() const override { return new Shape(*this); }
    CtrlEntity& operator=(const CtrlEntity& o) override
    {
        // Comparing ClassID first is what makes the static_cast below valid; with another kind, or
        // with itself, the assignment leaves the object as it was.
        if (&o != this && o.ClassID() == ClassID()) {
            CtrlEntity::operator=(o);
            const Shape& s = static_cast<const Shape&>(o);
            value = s.value;
            points = s.points;
        }
        return *this;
    }
    // Without this overload the compiler would supply a memberwise assignment that skips the
    // checks above. The cast to the base type selects the virtual operator; without it the
    // function would call itself forever.
    Shape& operator=(const Shape& o)
    {
        *this = static_cast<const CtrlEntity&>(o);
        return *this;
    }

    // These accessors open the base's inherited members to the tests.
    int Type() const { return type; }
    bool HasBackup() const { return backup != nullptr; }
    const CtrlEntity* BackupObject() const { return backup; }

    int value = 0;
    std::vector<int> points;
};

using Circle = Shape<0xA0000001>;
using Square = Shape<0xA0000002>;

// A kind that only the base class's data makes up.
class Plain : public CtrlEntity {
public:
    // Overrides neither ClassID nor the assignment, so the base's id shows through. It does not
    // touch g_alive.
    CtrlEntity* CreateMe() const override { return new Plain(*this); }
};

class Entities : public ::testing::Test {
protected:
    void SetUp() override { g_alive = 0; }
    // Runs after the test body's locals are destroyed, so a remaining count means an object nobody
    // deleted.
    void TearDown() override { EXPECT_EQ(g_alive, 0) << "entities leaked or deleted twice"; }
};

TEST_F(Entities, NewEntityDefaults)
{
    Circle c;
    EXPECT_EQ(c.GetName(), "None");
    EXPECT_EQ(c.Type(), -1);
    EXPECT_FALSE(c.HasBackup());
    Plain p;
    EXPECT_EQ(p.ClassID(), 0xC2405FBCu);
    EXPECT_EQ(gomb::classid::CtrlEntity, 0xC2405FBCu);
    EXPECT_EQ(gomb::classid::CSpline, 0xD4FE5009u);
}

TEST_F(Entities, SetName)
{
    Circle c;
    EXPECT_TRUE(c.SetName("头部"));
    EXPECT_EQ(c.GetName(), "头部");
    EXPECT_FALSE(c.SetName(""));
    EXPECT_EQ(c.GetName(), "None");
    c.SetType(4);
    EXPECT_EQ(c.Type(), 4);
}

TEST_F(Entities, CopyTakesNameTypeAndStateButNoBackup)
{
    Circle a(5);
    a.SetName("a");
    a.SetType(2);
    a.Backup();
    Circle b(a);
    EXPECT_EQ(b.GetName(), "a");
    EXPECT_EQ(b.Type(), 2);
    EXPECT_EQ(b.value, 5);
    // An entity deletes its backup on destruction, so a copied pointer would be deleted twice.
    EXPECT_FALSE(b.HasBackup());
}

TEST_F(Entities, CloneIsOfTheEntitysOwnClass)
{
    Square s(3);
    s.SetName("s");
    s.points = {1, 2, 3};
    const CtrlEntity& base = s;
    CtrlEntity* clone = base.CreateMe();
    EXPECT_EQ(clone->ClassID(), 0xA0000002u);
    EXPECT_EQ(clone->GetName(), "s");
    EXPECT_EQ(static_cast<Square*>(clone)->points, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(clone, &s);
    delete clone;
}

TEST_F(Entities, AssignmentThroughTheBaseActsOnlyBetweenEqualKinds)
{
    Circle target(1);
    target.SetName("target");
    Circle sameKind(2);
    sameKind.SetName("circle");
    sameKind.SetType(7);
    Square otherKind(3);
    otherKind.SetName("square");

    CtrlEntity& t = target;
    // A Square into a Circle: value and name must both stay, which shows that the base part is not
    // copied either.
    t = static_cast<const CtrlEntity&>(otherKind);
    EXPECT_EQ(target.value, 1);
    EXPECT_EQ(target.GetName(), "target");

    t = static_cast<const CtrlEntity&>(sameKind);
    EXPECT_EQ(target.value, 2);
    EXPECT_EQ(target.GetName(), "circle");
    EXPECT_EQ(target.Type(), 7);

    target.Backup();
    // Remembered by address, to show that self-assignment neither replaces nor drops the backup.
    const CtrlEntity* keptBackup = target.BackupObject();
    t = t; // self
    EXPECT_EQ(target.value, 2);
    EXPECT_EQ(target.BackupObject(), keptBackup); // never copied by assignment
}

TEST_F(Entities, RestoreWithoutBackupChangesNothing)
{
    Circle c(9);
    c.SetName("kept");
    c.Restore();
    EXPECT_EQ(c.value, 9);
    EXPECT_EQ(c.GetName(), "kept");
    EXPECT_FALSE(c.HasBackup());
}

TEST_F(Entities, BackupAndRestoreBringBackBaseAndDerivedState)
{
    Circle c(1);
    c.SetName("before");
    c.SetType(1);
    c.points = {1};
    c.Backup();
    // The entity and its backup, which is a full Circle and is counted like one.
    EXPECT_EQ(g_alive, 2);

    c.value = 2;
    c.SetName("after");
    c.SetType(2);
    c.points = {2, 2};
    c.Restore();
    EXPECT_EQ(c.value, 1);
    EXPECT_EQ(c.GetName(), "before");
    EXPECT_EQ(c.Type(), 1);
    EXPECT_EQ(c.points, (std::vector<int>{1}));

    // A second backup overwrites the first in place.
    const CtrlEntity* first = c.BackupObject();
    c.value = 3;
    c.Backup();
    EXPECT_EQ(c.BackupObject(), first);
    // Still two objects: the second backup was assigned into the existing one rather than cloned.
    EXPECT_EQ(g_alive, 2);
    c.value = 4;
    c.Restore();
    EXPECT_EQ(c.value, 3);
    c.value = 5;
    c.Restore(); // any number of times
    EXPECT_EQ(c.value, 3);
}

TEST_F(Entities, DestructionDeletesTheBackup)
{
    auto* c = new Circle(1);
    c->Backup();
    EXPECT_EQ(g_alive, 2);
    CtrlEntity* base = c;
    // Deleting through the base pointer needs the virtual destructor; one delete takes the count
    // from 2 to 0, entity and backup together.
    delete base;
    EXPECT_EQ(g_alive, 0);
}

// ---- the owning array ----

// Builds an array from a pattern: 'c' circle, 's' square, '0' null; values count up from `first`.
void Fill(CtrlEntPtrArray& a, const std::string& kinds, int first)
{
    for (char k : kinds) {
        CtrlEntity* e = nullptr;
        if (k == 'c')
            e = new Circle(first++);
        else if (k == 's')
            e = new Square(first++);
        a.push_back(e);
    }
}

std::string Kinds(const CtrlEntPtrArray& a)
{
    std::string s;
    for (unsigned i = 0; i < a.size(); ++i) {
        const CtrlEntity* e = a[int(i)];
        s += !e ? '0' : e->ClassID() == 0xA0000001u ? 'c' : 's';
    }
    return s;
}

// The entity must not be null. Any id other than the circle's is read as a square, so a third kind
// would need its own branch here and in SetValue.
int Value(const CtrlEntity* e)
{
    if (e->ClassID() == 0xA0000001u)
        return static_cast<const Circle*>(e)->value;
    return static_cast<const Square*>(e)->value;
}

void SetValue(CtrlEntity* e, int v)
{
    if (e->ClassID() == 0xA0000001u)
        static_cast<Circle*>(e)->value = v;
    else
        static_cast<Square*>(e)->value = v;
}

struct ArrayAssignCase {
    const char* what;
    std::string target;
    std::string source;
    std::string kept; // per target index: 'k' the same object assigned, 'n' a new clone, '-' none
    // Expected after the assignment: 1 or 2 entries give 2, 3 give 4, 5 give 8, and an empty
    // source gives 0.
    unsigned capacity;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of its raw
// bytes.
void PrintTo(const ArrayAssignCase& c, std::ostream* os) { *os << c.what; }

class EntityArrayAssign : public Entities, public ::testing::WithParamInterface<ArrayAssignCase> {};

TEST_P(EntityArrayAssign, CopiesDeeplyAndKeepsNoStaleKind)
{
    const ArrayAssignCase& c = GetParam();
    {
        CtrlEntPtrArray target, source;
        Fill(target, c.target, 100);
        // Values start at 1 here and at 100 in the target, so they cannot match unless the
        // assignment copied them.
        Fill(source, c.source, 1);
        // After the assignment some of these pointers may refer to deleted entities, so they are
        // compared but not followed.
        std::vector<CtrlEntity*> before(target.begin(), target.end());

        target = source;
        EXPECT_EQ(Kinds(target), c.source);
        EXPECT_EQ(target.capacity(), c.capacity);
        for (unsigned i = 0; i < source.size(); ++i) {
            const CtrlEntity* mine = target[int(i)];
            const CtrlEntity* theirs = source[int(i)];
            if (!theirs) {
                EXPECT_EQ(mine, nullptr);
                continue;
            }
            ASSERT_NE(mine, nullptr);
            EXPECT_NE(mine, theirs) << "entity " << i << " shared, not cloned";
            EXPECT_EQ(Value(mine), Value(theirs)) << i;
            // Only 'k' is checked by address. A new clone may land where a deleted entity lay, so
            // a differing address cannot be demanded for 'n'.
            if (c.kept[i] == 'k') {
                EXPECT_EQ(mine, before[i]) << "entity " << i << " should be assigned in place";
            }
        }
        // Sources and targets are independent: changing one leaves the other.
        if (!source.empty() && source[0] && target[0]) {
            SetValue(source[0], -1);
            EXPECT_NE(Value(target[0]), -1);
        }
        // Both arrays are still alive here, so the count must equal their non-null entries: 5 + 5
        // = 10 for "another count", with the old circle gone.
        int live = 0;
        for (const auto& kinds : {Kinds(source), Kinds(target)})
            for (char k : kinds)
                live += k != '0';
        EXPECT_EQ(g_alive, live) << "replaced entities must be deleted";
    }
}

// In "mixed kinds", csc taking ccs keeps index 0 and replaces the other two. With differing counts
// even a matching kind is marked 'n', as in "another count", where index 0 is a circle on both
// sides.
INSTANTIATE_TEST_SUITE_P(Cases, EntityArrayAssign, ::testing::Values(
    ArrayAssignCase{"same kinds, same count", "cc", "cc", "kk", 2},
    ArrayAssignCase{"other kinds, same count", "ss", "cc", "nn", 2},
    ArrayAssignCase{"mixed kinds, same count", "csc", "ccs", "knn", 4},
    ArrayAssignCase{"another count", "c", "ccccc", "nnnnn", 8},
    ArrayAssignCase{"fewer", "cccc", "s", "n", 2},
    ArrayAssignCase{"into empty", "", "cs", "nn", 2},
    ArrayAssignCase{"null entries", "c0s", "0cs", "-nk", 4},
    ArrayAssignCase{"empty source", "csc", "", "", 0}));

TEST_F(Entities, EmptySourceLeavesNoStorage)
{
    CtrlEntPtrArray target, empty;
    Fill(target, "ccs", 1);
    target = empty;
    EXPECT_EQ(target.size(), 0u);
    EXPECT_EQ(target.capacity(), 0u);
    EXPECT_EQ(target.begin(), nullptr);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(Entities, SelfAssignmentAndCopyConstruction)
{
    CtrlEntPtrArray a;
    Fill(a, "cs", 1);
    CtrlEntity* first = a[0];
    CtrlEntPtrArray& alias = a;
    // An assignment that released the target first would destroy its own source here.
    a = alias;
    EXPECT_EQ(a[0], first);
    EXPECT_EQ(g_alive, 2);

    CtrlEntPtrArray b(a);
    EXPECT_EQ(Kinds(b), "cs");
    EXPECT_NE(b[0], a[0]);
    EXPECT_EQ(g_alive, 4);
}

TEST_F(Entities, ReleaseDeletesButKeepsTheCount)
{
    CtrlEntPtrArray a;
    Fill(a, "csc", 1);
    // Deletes the entities and nulls their slots but leaves the size at 3; clear is what drops
    // size and storage.
    a.Release();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(Kinds(a), "000");
    a.Release(); // nothing left to delete twice
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    Fill(a, "s", 1); // usable again
    EXPECT_EQ(g_alive, 1);
}

TEST_F(Entities, ArrayOwnsItsEntitiesAndTheirBackups)
{
    {
        CtrlEntPtrArray a;
        Fill(a, "cscs", 1);
        a[1]->Backup();
        // Four entities and one backup; destroying the array must take the backup along with its
        // entity.
        EXPECT_EQ(g_alive, 5);
        const CtrlEntPtrArray& ca = a;
        EXPECT_EQ(ca[1]->ClassID(), 0xA0000002u);
    }
    EXPECT_EQ(g_alive, 0);
}

} // namespace
