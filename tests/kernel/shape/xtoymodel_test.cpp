/*
 * Checks a model's list of parts, where parent and child links are stored as indices into that
 * same list. Small models are built by the helpers, linked by hand, then moved, rotated, measured
 * or thinned out, and positions and links are read back. Deleting a part shifts the ones behind
 * it, so the links have to be renumbered. Boxes are cached per part behind a valid flag, which
 * must be cleared after a vertex is changed directly.
 */
#include <gtest/gtest.h>

#include "kernel/shape/xtoymodel.h"
#include "tests/kernel/shape/part_fixtures.h"

using curvefix::List;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::XSubToy;
using gomb::XToyModel;

namespace {

// A part whose main mesh is the two corners of a box, with the given id.
XSubToy BoxPart(const Pnt3& min, const Pnt3& max, int id = -1)
{
    XSubToy t;
    t.id = id;
    gomb::TVert v;
    v.Pos() = min;
    t.mesh3D.SetV(v);
    v.Pos() = max;
    t.mesh3D.SetV(v);
    return t;
}

// A model of n parts, part i with id 100 + i and one vertex at (i, 0, 0).
XToyModel Parts(int n)
{
    XToyModel m;
    for (int i = 0; i < n; ++i)
        m.subToys.push_back(BoxPart(Pnt3(i, 0, 0), Pnt3(i, 0, 0), 100 + i));
    return m;
}

// Writes both directions of the link: moving follows sonIdx, while deleting has to repair
// fatherIdx as well. Both parts must already be in the model. A second call for the same son
// replaces its fatherIdx but leaves it in the former father's sonIdx.
void Link(XToyModel& m, int father, int son)
{
    m.subToys[son].fatherIdx = father;
    m.subToys[father].sonIdx.push_back(son);
}

// Six numbers in the order the box calls fill them: min x, max x, max y, min y, max z, min z. Note
// that y and z give the maximum first.
struct Box6 {
    double o[6];
};

Box6 BoxOf(XToyModel& m, bool selected)
{
    Box6 b;
    const bool ok = selected ? m.GetToyBoxOfSelected(b.o[0], b.o[1], b.o[2], b.o[3], b.o[4], b.o[5])
                             : m.GetToyBox(b.o[0], b.o[1], b.o[2], b.o[3], b.o[4], b.o[5]);
    EXPECT_TRUE(ok);
    return b;
}

// Compares exactly, without tolerance. The failure text counts from 1, so o3 is index 2, the
// largest y.
void ExpectBox(const Box6& b, std::initializer_list<double> want)
{
    int k = 0;
    for (double w : want) {
        EXPECT_EQ(b.o[k], w) << "o" << k + 1;
        ++k;
    }
}

// In a model from Parts, part i starts at x = i, so after translations the result less i is how
// far that part has moved.
double X(const XToyModel& m, int i) { return m.subToys[i].mesh3D.GetV(0).Pos().x; }

} // namespace

TEST(XToyModel, EmptyModel)
{
    XToyModel m;
    EXPECT_EQ(m.ClassID(), 0x10000002u);
    EXPECT_EQ(m.size(), 0);
    ExpectBox(BoxOf(m, false), {0, 0, 0, 0, 0, 0});
    // Without selected parts the starting extremes come back, minimum 1e6 and maximum -1e6,
    // whereas the box of an empty model is six zeros.
    ExpectBox(BoxOf(m, true), {1e6, -1e6, -1e6, 1e6, -1e6, 1e6});
    EXPECT_EQ(m.GetToyIdxBasedonToyID(-1), -1);
    EXPECT_EQ(m.GetToyIdxBasedonToyID(0), -1);
    EXPECT_TRUE(m.DeleteOneModel(0));
    EXPECT_EQ(m.size(), 0);
    m.SetModifiedFlag(true);
    EXPECT_TRUE(m.GetModifiedFlag());
}

TEST(XToyModel, Boxes)
{
    XToyModel m;
    m.subToys.push_back(BoxPart(Pnt3(0, 0, 0), Pnt3(2, 1, 1)));
    m.subToys.push_back(BoxPart(Pnt3(-1, 3, -2), Pnt3(1, 4, 0)));
    ExpectBox(BoxOf(m, false), {-1, 2, 4, 0, 1, -2});
    EXPECT_TRUE(m.subToys[0].mesh3D.BoxValid);
    EXPECT_TRUE(m.subToys[1].mesh3D.BoxValid);

    // Selection: in list order, repeats count again, entries that are no part
    // index are skipped.
    m.selIdx = List<int>({1, 1, -1, 2, 7});
    ExpectBox(BoxOf(m, true), {-1, 1, 4, 3, 0, -2});
    m.selIdx = List<int>({5});
    ExpectBox(BoxOf(m, true), {1e6, -1e6, -1e6, 1e6, -1e6, 1e6});

    // A box that is not marked valid is computed afresh, in either operation.
    m.subToys[0].mesh3D.GetV(1).Pos() = Pnt3(5, 1, 1);
    m.subToys[0].mesh3D.BoxValid = false;
    m.selIdx = List<int>({0});
    ExpectBox(BoxOf(m, true), {0, 5, 1, 0, 1, 0});
    EXPECT_TRUE(m.subToys[0].mesh3D.BoxValid);
    // A valid box is taken as it is.
    m.subToys[0].mesh3D.GetV(1).Pos() = Pnt3(9, 1, 1);
    ExpectBox(BoxOf(m, false), {-1, 5, 4, 0, 1, -2});

    // Parts beyond the starting extremes cannot push the box past them.
    XToyModel far;
    far.subToys.push_back(BoxPart(Pnt3(-3e6, -3e6, -3e6), Pnt3(-2e6, -2e6, -2e6)));
    ExpectBox(BoxOf(far, false), {-3e6, -1e6, -1e6, -3e6, -1e6, -3e6});

    // A part without vertices counts as a box at the origin.
    XToyModel hollow;
    hollow.subToys.push_back(BoxPart(Pnt3(1, 1, 1), Pnt3(2, 2, 2)));
    hollow.subToys.push_back(XSubToy());
    ExpectBox(BoxOf(hollow, false), {0, 2, 2, 0, 2, 0});
}

TEST(XToyModel, LookUpById)
{
    XToyModel m = Parts(4);
    m.subToys[3].id = 101;
    EXPECT_EQ(m.GetToyIdxBasedonToyID(101), 1) << "the first match";
    EXPECT_EQ(m.GetToyIdxBasedonToyID(102), 2);
    EXPECT_EQ(m.GetToyIdxBasedonToyID(7), -1);
}

TEST(XToyModel, TranslationThroughAChain)
{
    XToyModel m = Parts(4);
    Link(m, 0, 2);
    Link(m, 2, 1);
    m.TransSubToy(0, Pnt3(0.5, 1, 0));
    EXPECT_EQ(X(m, 0), 0.5);
    EXPECT_EQ(X(m, 1), 1.5);
    EXPECT_EQ(X(m, 2), 2.5);
    EXPECT_EQ(X(m, 3), 3.0) << "not a descendant";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.subToys[i].mesh3D.GetV(0).Pos().y, 1.0);

    // From the middle of the chain only the part and what lies below it move.
    m.TransSubToy(2, Pnt3(1, 0, 0));
    EXPECT_EQ(X(m, 0), 0.5);
    EXPECT_EQ(X(m, 1), 2.5);
    EXPECT_EQ(X(m, 2), 3.5);

    for (int idx : {-1, 4, 100}) {
        m.TransSubToy(idx, Pnt3(9, 9, 9));
        m.RotateSubToy(idx, Pnt3(), 90.0f, 90.0f);
    }
    EXPECT_EQ(X(m, 0), 0.5);
    EXPECT_EQ(X(m, 3), 3.0);
}

TEST(XToyModel, RotationThroughAChain)
{
    XToyModel m = Parts(3);
    Link(m, 0, 1);
    // Angles are given in hundredths of a radian: 157.08 stands for 1.5708, about a quarter turn.
    // It carries part 1 from (1, 0, 0) to (0, 0, -1), while part 0 sits on the pivot and stays.
    // The rounding of the angle is why the check allows 1e-5.
    m.RotateSubToy(0, Pnt3(0, 0, 0), 157.08f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        const Pnt3 p = m.subToys[i].mesh3D.GetV(0).Pos();
        EXPECT_NEAR(p.x, 0, 1e-5);
        EXPECT_NEAR(p.z, -i, 1e-5);
    }
    EXPECT_EQ(X(m, 2), 2.0);
}

TEST(XToyModel, DeletingRelinks)
{
    XToyModel m = Parts(4);
    Link(m, 0, 1);
    Link(m, 1, 3);
    Link(m, 0, 2);
    m.subToys[2].sonIdx = List<int>({3, 1, 2}); // stray entries elsewhere are renumbered
    m.selIdx = List<int>({0, 1});
    m.pickIdx = List<int>({3});
    // Parts 2 and 3 move up to 1 and 2. In the list {3, 1, 2} the 3 becomes 2, the 1 is dropped
    // and the 2 becomes 1, which leaves {2, 1}. Both selection lists are emptied, though pickIdx
    // named a part that survives.
    EXPECT_TRUE(m.DeleteOneModel(1));

    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m.subToys[0].id, 100);
    EXPECT_EQ(m.subToys[1].id, 102);
    EXPECT_EQ(m.subToys[2].id, 103);
    EXPECT_EQ(m.subToys[2].fatherIdx, -1) << "the orphan has no parent";
    EXPECT_TRUE(curvefix::SameList(m.subToys[0].sonIdx, List<int>({1})));
    EXPECT_EQ(m.subToys[1].fatherIdx, 0);
    EXPECT_TRUE(curvefix::SameList(m.subToys[1].sonIdx, List<int>({2, 1})));
    EXPECT_EQ(m.selIdx.size(), 0u);
    EXPECT_EQ(m.pickIdx.size(), 0u);

    // Out of range: nothing changes, the lists stay.
    m.selIdx = List<int>({0});
    m.pickIdx = List<int>({1});
    EXPECT_TRUE(m.DeleteOneModel(3));
    EXPECT_TRUE(m.DeleteOneModel(-1));
    EXPECT_EQ(m.size(), 3);
    EXPECT_EQ(m.selIdx.size(), 1u);
    EXPECT_EQ(m.pickIdx.size(), 1u);

    // clear destroys the parts only.
    m.SetModifiedFlag(true);
    m.clear();
    EXPECT_EQ(m.size(), 0);
    EXPECT_EQ(m.selIdx.size(), 1u);
    EXPECT_EQ(m.pickIdx.size(), 1u);
    EXPECT_TRUE(m.GetModifiedFlag());
}

TEST(XToyModel, ParentLinkToTheDeletedPartIsDropped)
{
    // Part 2 names part 1 as its parent, but part 1 does not list it.
    XToyModel m = Parts(3);
    m.subToys[2].fatherIdx = 1;
    // Old part 2 moves to index 1, so an untouched fatherIdx of 1 would make it its own parent.
    EXPECT_TRUE(m.DeleteOneModel(1));
    EXPECT_EQ(m.subToys[1].fatherIdx, -1) << "not left pointing at another part";
}

TEST(XToyModel, CopiesAreDeep)
{
    XToyModel m;
    m.subToys.push_back(partfix::FilledPart());
    m.subToys.push_back(partfix::FilledPart(3));
    m.selIdx = List<int>({1});
    m.pickIdx = List<int>({0});
    m.SetModifiedFlag(true);
    XToyModel copy(m);
    XToyModel assigned;
    assigned = m;
    for (XToyModel* c : {&copy, &assigned}) {
        ASSERT_EQ(c->size(), 2);
        partfix::ExpectSamePart(c->subToys[1], m.subToys[1]);
        EXPECT_TRUE(curvefix::SameList(c->selIdx, m.selIdx));
        EXPECT_TRUE(curvefix::SameList(c->pickIdx, m.pickIdx));
        EXPECT_TRUE(c->GetModifiedFlag());
        // Each copy is changed after its comparison; if it shared parts with m, the checks after
        // the loop would fail.
        c->TransSubToy(0, Pnt3(1, 1, 1));
        c->DeleteOneModel(1);
    }
    ASSERT_EQ(m.size(), 2);
    partfix::ExpectSamePart(m.subToys[0], partfix::FilledPart());
    partfix::ExpectSamePart(m.subToys[1], partfix::FilledPart(3));
}

// Links read from a damaged file: cycles, self links, links outside the array.
TEST(XToyModel, BrokenLinksEndQuickly)
{
    XToyModel m = Parts(5);
    Link(m, 0, 1);
    Link(m, 1, 2);
    Link(m, 2, 0); // a cycle through 0, 1, 2
    m.subToys[2].sonIdx.push_back(2);
    m.subToys[1].sonIdx.push_back(99);
    m.subToys[1].sonIdx.push_back(-7);
    m.subToys[3].sonIdx = List<int>({3, 4, 4, 1});
    m.subToys[4].fatherIdx = 42;

    m.TransSubToy(1, Pnt3(10, 0, 0));
    EXPECT_EQ(X(m, 0), 10.0) << "each part moves once";
    EXPECT_EQ(X(m, 1), 11.0);
    EXPECT_EQ(X(m, 2), 12.0);
    EXPECT_EQ(X(m, 3), 3.0);
    // Part 3 reaches 4 and, through 1, the whole cycle, so all five parts move. Part 4 is listed
    // twice yet goes from 4 to 104, not 204.
    m.TransSubToy(3, Pnt3(100, 0, 0));
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(X(m, i), 100.0) << i;
    EXPECT_LT(X(m, 4), 200.0);
    m.RotateSubToy(0, Pnt3(), 10.0f, 20.0f);

    m.selIdx = List<int>({-3, 4, 1000000});
    Box6 b = BoxOf(m, true);
    EXPECT_EQ(b.o[0], X(m, 4));

    // Indices above 1 drop by one even when they point outside the list, so part 4's parent 42
    // becomes 41. Part 3's sons {3, 4, 4, 1} become {2, 3, 3}: the repeat is kept and the deleted
    // part goes.
    EXPECT_TRUE(m.DeleteOneModel(1));
    ASSERT_EQ(m.size(), 4);
    EXPECT_TRUE(curvefix::SameList(m.subToys[0].sonIdx, gomb::cvector<int>()));
    EXPECT_TRUE(curvefix::SameList(m.subToys[1].sonIdx, List<int>({0, 1})));
    EXPECT_TRUE(curvefix::SameList(m.subToys[2].sonIdx, List<int>({2, 3, 3})));
    EXPECT_EQ(m.subToys[0].fatherIdx, 1);
    EXPECT_EQ(m.subToys[1].fatherIdx, -1) << "a child of the deleted part";
    EXPECT_EQ(m.subToys[3].fatherIdx, 41);
    m.TransSubToy(2, Pnt3(1, 0, 0));
    while (m.size() > 0)
        EXPECT_TRUE(m.DeleteOneModel(0));

    // A long chain that closes on itself.
    XToyModel chain = Parts(3000);
    for (int i = 0; i + 1 < chain.size(); ++i)
        Link(chain, i, i + 1);
    chain.subToys[2999].sonIdx.push_back(0);
    // From 1500 the walk runs to 2999, on to 0 and up to 1499, so each of the 3000 parts moves by
    // 1 once. The step from 2999 to 0 exists in sonIdx alone, as Link was not used for it.
    chain.TransSubToy(1500, Pnt3(1, 0, 0));
    EXPECT_EQ(X(chain, 0), 1.0);
    EXPECT_EQ(X(chain, 1499), 1500.0);
    EXPECT_EQ(X(chain, 2999), 3000.0);
}
