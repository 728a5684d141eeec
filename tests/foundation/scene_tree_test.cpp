/*
 * Exercises the scene tree: node ownership and re-parenting, local and global matrices, the
 * records of single nodes and the record of a whole scene. Nodes refer to children, objects and
 * properties by pointer in memory and by index in a record, so loading has two stages: indices are
 * first kept as pending, then turned into pointers while the scene loads. Byte strings are
 * compared at fixed offsets or assembled by hand, which ties the tests to the exact layout. The
 * last tests feed cut, cyclic and oversized records and expect loading to end without following
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/scene_tree.h"
#include "foundation/stream_bytes.h"
#include "foundation/streams.h"
#include "tests/foundation/scene_test_support.h"
#include "tests/foundation/stream_test_util.h"

using gomb::MatX4;
using gomb::Pnt3;
using gomb::TNode;
using gomb::TScene;
using scenetest::ExpectPoint;
using streamtest::Bytes;
using streamtest::Fill;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Taking the array by reference to exactly 16 elements makes the compiler refuse a list of another
// length. The translation sits in elements 12 to 14.
void ExpectMatrix(const MatX4& m, const double (&e)[16], double eps = 1e-9)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(m.m[k], e[k], eps) << "element " << k;
}

// GetChild hands back a base pointer. The cast is not checked at run time and relies on the
// children having been made as TNode.
TNode* Child(TNode* n, int i) { return static_cast<TNode*>(n->GetChild(i)); }

// ---- trees ----

TEST(Tree, ChildrenParentsAndDeletion)
{
    TNode root;
    TNode* a = static_cast<TNode*>(root.NewChild());
    TNode* b = static_cast<TNode*>(root.NewChild());
    TNode* a1 = static_cast<TNode*>(a->NewChild());
    EXPECT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(root.GetChildIndex(b), 1);
    // Callers have to compare the index with the child count before using it, since there is no
    // negative value for a node that is not found.
    EXPECT_EQ(root.GetChildIndex(a1), 2); // not a child: the count

    // The node leaves the old parent's list and enters the new one in a single call; being in both
    // would give it two owners.
    a1->ChangeParent(b);
    EXPECT_EQ(a->GetChildCount(), 0u);
    EXPECT_EQ(b->GetChildCount(), 1u);
    EXPECT_EQ(a1->GetParent(), b);

    // A node never moves under itself or its own descendant, nor under nothing.
    b->ChangeParent(a1);
    // At this point a1 is a child of b, so the move would close a ring that hangs on no root. The
    // three refused calls leave both parents as they were.
    b->ChangeParent(b);
    b->ChangeParent(nullptr);
    EXPECT_EQ(b->GetParent(), &root);
    EXPECT_EQ(a1->GetParent(), b);

    root.DeleteChild(a1); // not a child of root: nothing happens
    EXPECT_EQ(root.GetChildCount(), 2u);
    // The index form removes a, and b moves up to position 0.
    root.DeleteChild(0);
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(0), b);
    root.ClearChildren();
    EXPECT_EQ(root.GetChildCount(), 0u);
}

TEST(Tree, DeepChainsNeedNoDeepStack)
{
    // The chain is 100000 levels deep. Updating, copying or deleting it with one nested call per
    // level could exhaust the stack.
    auto* root = new TNode();
    TNode* n = root;
    for (int k = 0; k < 100000; ++k)
        n = static_cast<TNode*>(n->NewChild());
    // Only the last node is moved, and the other matrices on the way down stay identities, so the
    // end of the chain shows exactly this step.
    n->Translate(nullptr, Pnt3(1, 0, 0));
    root->CalcChild();
    ExpectPoint(n->Transform(Pnt3(0, 0, 0)), 1, 0, 0);
    TNode copy(*root);
    EXPECT_EQ(copy.GetChildCount(), 1u);
    // Deleting the root takes the whole chain with it; the copy on the stack has its own chain,
    // which goes at the end of the test.
    delete root;
}

TEST(Tree, CopiesOwnTheirChildren)
{
    TNode root;
    root.SetName("r");
    TNode* a = static_cast<TNode*>(root.NewChild());
    a->SetName("a");
    static_cast<TNode*>(a->NewChild())->SetName("a1");
    root.NewChild();

    TNode copy(root);
    ASSERT_EQ(copy.GetChildCount(), 2u);
    EXPECT_NE(copy.GetChild(0), root.GetChild(0));
    // The copied children must point to the copy. A pointer copied as it stands would still lead
    // to the original root.
    EXPECT_EQ(copy.GetChild(0)->GetParent(), &copy);
    EXPECT_STREQ(Child(Child(&copy, 0), 0)->GetName(), "a1");

    TNode assigned;
    // This child shows that assignment replaces the old children: afterwards there are two, not
    // three.
    assigned.NewChild();
    assigned = root;
    ASSERT_EQ(assigned.GetChildCount(), 2u);
    EXPECT_NE(assigned.GetChild(0), root.GetChild(0));
    assigned = assigned; // self-assignment keeps everything
    EXPECT_EQ(assigned.GetChildCount(), 2u);
    // Assigning a node its own child's contents replaces the subtree safely.
    assigned = *Child(&assigned, 0);
    // The source was part of the children being replaced, so its contents have to be taken over
    // before those are deleted.
    EXPECT_STREQ(assigned.GetName(), "a");
    ASSERT_EQ(assigned.GetChildCount(), 1u);
    EXPECT_STREQ(Child(&assigned, 0)->GetName(), "a1");
}

TEST(Tree, ClearKeepsMaterialAndVisibility)
{
    TNode n;
    n.SetName("x");
    n.SetMaterialID(4);
    n.SetVisible(false);
    n.NewChild();
    n.GetPositionController().AddKey(1, Pnt3(1, 1, 1), false);
    n.GetBaseMatrix().SetTranslate(Pnt3(1, 2, 3));
    // Clear empties the name, the children, the tracks and the base matrix. Code that reuses a
    // node has to reset the material and the visibility itself.
    n.Clear();
    EXPECT_STREQ(n.GetName(), "");
    EXPECT_EQ(n.GetChildCount(), 0u);
    EXPECT_EQ(n.GetPositionController().GetKeyCount(), 0);
    EXPECT_EQ(n.GetBaseMatrix().m[12], 0);
    EXPECT_EQ(n.GetMaterialID(), 4u);
    EXPECT_FALSE(n.GetVisible());
}

TEST(Tree, NamesKeepBlanksInTheirBinaryForm)
{
    gomb::Named n("left arm");
    gomb::CStreamMem mem;
    // The stream is set to text, yet the name is still written as a length in four bytes and its
    // characters, so the blank cannot be taken for the end of a word.
    mem.set_ascii(true);
    EXPECT_TRUE(n.Save(mem));
    // The length 12 is passed because the string contains zero bytes, at which the constructor
    // would otherwise stop.
    EXPECT_EQ(Bytes(mem), std::string("\x08\x00\x00\x00left arm", 12));
    gomb::Named back;
    EXPECT_TRUE(back.Load(mem));
    EXPECT_STREQ(back.GetName(), "left arm");
    gomb::CStreamMem cut;
    // The length says 8 characters and only 4 follow, so loading must report failure.
    Fill(cut, std::string("\x08\x00\x00\x00left", 8));
    EXPECT_FALSE(back.Load(cut));
}

// ---- matrices ----

TEST(NodeMatrices, WithoutParentGlobalIsLocal)
{
    TNode n;
    n.GetLocalMatrix().SetRotateZ(0.3);
    n.GetLocalMatrix().m[12] = 5;
    // The local matrix was changed directly, so the global one is out of date until the node is
    // recalculated. Without a parent the values are copied, hence the exact comparison.
    n.Recursion(0);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(n.GetGlobalMatrix().m[k], n.GetLocalMatrix().m[k]);
    ExpectPoint(n.InverseTransform(n.Transform(Pnt3(1, 2, 3))), 1, 2, 3);
}

TEST(NodeMatrices, TranslateInWorldAndInOwnFrame)
{
    TNode parent;
    TNode* child = static_cast<TNode*>(parent.NewChild());
    parent.Rotate(nullptr, Pnt3(0, 0, 1), kPi / 2);
    // The axis-angle matrix turns (1, 0, 0) into (0, -1, 0).
    const double rot[16] = { 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    ExpectMatrix(parent.GetGlobalMatrix(), rot);
    child->GetLocalMatrix().SetTranslate(Pnt3(2, 0, 0));
    // Setting a local matrix by hand does not pass through a method that updates the global one,
    // so the parent has to recalculate its children first. The child's (2, 0, 0) is then turned to
    // (0, -2, 0).
    parent.CalcChild();
    ExpectPoint(child->Transform(Pnt3(0, 0, 0)), 0, -2, 0);

    // A null node means the world frame. In the turned parent the world's x is the parent's y, so
    // the local translation goes from (2, 0, 0) to (2, 1, 0).
    child->Translate(nullptr, Pnt3(1, 0, 0)); // by (1, 0, 0) in the world
    ExpectPoint(child->Transform(Pnt3(0, 0, 0)), 1, -2, 0);
    const double local[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 1, 0, 1 };
    ExpectMatrix(child->GetLocalMatrix(), local);

    child->Translate(child, Pnt3(1, 0, 0)); // along its own x axis, which is the world's -y
    ExpectPoint(child->Transform(Pnt3(0, 0, 0)), 1, -3, 0);

    // In another node's frame: that node is turned like the parent, so its y
    // axis is the world's x axis.
    TNode other;
    // This node is not in the tree at all; it only lends its axes for the next move.
    other.Rotate(nullptr, Pnt3(0, 0, 1), kPi / 2);
    child->Translate(&other, Pnt3(0, 1, 0));
    ExpectPoint(child->Transform(Pnt3(0, 0, 0)), 2, -3, 0);
}

TEST(NodeMatrices, ScaleAndRotateCompose)
{
    TNode n;
    n.Translate(nullptr, Pnt3(1, 0, 0));
    // The node has no parent, so this is the world frame. (1, 1, 1) is first moved to (2, 1, 1)
    // and then scaled to (4, 3, 4).
    n.Scale(n.GetParentNode(), Pnt3(2, 3, 4)); // world space: the move is scaled too
    ExpectPoint(n.Transform(Pnt3(1, 1, 1)), 4, 3, 4);
    n.SetIdentity();
    n.Translate(nullptr, Pnt3(1, 0, 0));
    n.Scale(&n, Pnt3(2, 3, 4)); // own frame: scale before the move
    ExpectPoint(n.Transform(Pnt3(1, 1, 1)), 3, 3, 4);
    // An operation in the node's own frame acts before what is already there: (1, 0, 0) turns to
    // (0, -1, 0), scales to (0, -3, 0) and moves to (1, -3, 0).
    n.Rotate(&n, Pnt3(0, 0, 1), kPi / 2);
    ExpectPoint(n.Transform(Pnt3(1, 0, 0)), 1 + 0, -3, 0);
    ExpectPoint(n.InverseTransform(n.Transform(Pnt3(0.5, 2, -1))), 0.5, 2, -1);
}

TEST(NodeMatrices, UpdateMatrixFromTracks)
{
    TNode n;
    n.GetBaseMatrix().SetTranslate(Pnt3(0, 0, 10));
    // With no keys the tracks contribute nothing, and the base matrix alone becomes the local one.
    n.UpdateMatrix(0);
    const double base[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1 };
    ExpectMatrix(n.GetLocalMatrix(), base); // empty tracks: local = base

    gomb::CQuat q;
    q.FromRotation(Pnt3(0, 0, 1), kPi / 2);
    n.GetPositionController().AddKey(0, Pnt3(1, 2, 3), false);
    n.GetScalingController().AddKey(0, Pnt3(2, 2, 2), false);
    n.GetRotationController().AddKey(0, q, false);
    // Each track has a single key at time 0, and its value still holds at time 5.
    n.UpdateMatrix(5);
    // UpdateMatrix fills the local matrix, and this call carries the result into the global one
    // that Transform uses.
    n.CalcChild();
    // (1, 0, 0): scaled to (2, 0, 0), turned to (0, -2, 0), moved by (1, 2, 3), then by the base.
    ExpectPoint(n.Transform(Pnt3(1, 0, 0)), 1, 0, 13);
    EXPECT_FALSE(n.CheckUpdate(0));
}

TEST(NodeMatrices, InverseAndLocalFromGlobal)
{
    TNode parent;
    TNode* child = static_cast<TNode*>(parent.NewChild());
    parent.Translate(nullptr, Pnt3(0, 5, 0));
    // Here the global matrix is the input. With the parent at (0, 5, 0), the global (1, 6, 0)
    // becomes the local (1, 1, 0).
    child->GetGlobalMatrix().SetTranslate(Pnt3(1, 6, 0));
    child->CalcLocalMatrixFromGlobalMatrix();
    EXPECT_NEAR(child->GetLocalMatrix().m[12], 1, 1e-12);
    EXPECT_NEAR(child->GetLocalMatrix().m[13], 1, 1e-12);
    child->CalcInvMatrixFromGlobalMatrix();
    EXPECT_NEAR(child->GetInvGlobalMatrix().m[13], -6, 1e-12);
}

// ---- node records ----

TNode MakeRecordNode()
{
    // The values differ from a new node's where they can be told apart, and each track gets one
    // key at its own time, so a field that was skipped or swapped would show up in
    // ExpectRecordNode.
    TNode n;
    n.SetName("axis_1");
    n.SetMaterialID(77);
    n.SetVisible(false);
    n.GetPositionController().AddKey(2, Pnt3(1, 2, 3), true);
    gomb::CQuat q;
    q.FromRotation(Pnt3(1, 0, 0), 0.5);
    n.GetRotationController().AddKey(4, q, false);
    n.GetScalingController().AddKey(6, Pnt3(1, 1, 2), false);
    n.GetBaseMatrix().SetRotateY(0.25);
    n.GetBaseMatrix().m[12] = -3.5;
    return n;
}

void ExpectRecordNode(const TNode& n)
{
    EXPECT_STREQ(n.GetName(), "axis_1");
    EXPECT_EQ(n.GetMaterialID(), 77u);
    EXPECT_FALSE(n.GetVisible());
    // The node is const here, so its position track is read through GetPositioController.
    ASSERT_EQ(n.GetPositioController().GetKeyCount(), 1);
    EXPECT_TRUE(n.GetPositioController().GetKey(0).flag);
    ExpectPoint(n.GetPositioController().GetKey(0).value, 1, 2, 3);
    ASSERT_EQ(n.GetRotationController().GetKeyCount(), 1);
    // The key holds a turn by 0.5 about x, and a quaternion stores half of that angle.
    EXPECT_NEAR(n.GetRotationController().GetKey(0).value.x, std::sin(0.25), 1e-6);
    EXPECT_NEAR(n.GetRotationController().GetKey(0).value.w, std::cos(0.25), 1e-6);
    ASSERT_EQ(n.GetScalingController().GetKeyCount(), 1);
    MatX4 want;
    want.SetRotateY(0.25);
    want.m[12] = -3.5;
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(n.GetBaseMatrix().m[k], want.m[k], 1e-6);
}

TEST(NodeRecord, ProjectRecordRoundTripsInBothModes)
{
    TScene scene;
    // The reference is to the scene's own root, so the next line fills that node in place. It has
    // to be part of the scene for its children to have indices.
    TNode& n = *scene.GetRootNode();
    n = MakeRecordNode();
    n.NewChild();
    static_cast<TNode*>(n.GetChild(0))->NewChild();
    n.NewChild();
    for (bool binary : { true, false }) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        gomb::CStreamMem mem;
        mem.set_ascii(!binary);
        ASSERT_TRUE(n.SaveToy(mem, scene));
        // In both modes the record is framed by the same two words; only the values between them
        // are written differently.
        const std::string b = Bytes(mem);
        EXPECT_EQ(b.substr(0, 7), "NDNAME ");
        EXPECT_EQ(b.substr(b.size() - 7), "NODEND\n");
        // Node indices of the children: depth first from the root.
        const std::string tail = binary ? std::string("\x02\x00\x00\x00\n\x01\x00\x00\x10 \x03\x00\x00\x10 ", 15)
                                        : std::string("2\n268435457 268435459 ");
        // The child count and the indices are checked together. The second child is number 3,
        // since the first child's own child takes number 2. In binary form a line end follows the
        // count and a blank follows each index.
        EXPECT_NE(b.find("NDCHLD " + tail + "NODEND"), std::string::npos);

        TNode back;
        // The reader is told the mode by an argument, which has to agree with the way the stream
        // was written.
        ASSERT_TRUE(back.LoadToy(mem, scene, binary, 0));
        ExpectRecordNode(back);
        // Indices wait for OnLoadDone; the node shows none of them meanwhile.
        EXPECT_EQ(back.PendingObjectIndex(), 0xFFFFFFFFu);
        EXPECT_EQ(back.PendingPropertyIndex(), 0xFFFFFFFFu);
        EXPECT_EQ(back.PendingChildIndices(), (std::vector<uint32_t>{ 0x10000001u, 0x10000003u }));
        EXPECT_EQ(back.GetChildCount(), 0u);
        EXPECT_EQ(back.GetObjectA(), nullptr);
        // Outside a scene's Load no index resolves.
        back.OnLoadDone(scene);
        // The indices are dropped and not kept for a later attempt, so a node loaded on its own
        // ends up without children.
        EXPECT_EQ(back.GetChildCount(), 0u);
        EXPECT_FALSE(back.HasPendingIndices());
    }
}

TEST(NodeRecord, BinaryNodeRecordLayoutAndRoundTrip)
{
    TScene scene;
    TNode n = MakeRecordNode();
    gomb::CStreamMem mem;
    // This form stays binary even when the stream is set to text, as the fixed offsets below
    // require.
    mem.set_ascii(true);
    ASSERT_TRUE(n.Save(mem, scene));
    const std::string b = Bytes(mem);
    EXPECT_EQ(b.substr(0, 4 + 6), std::string("\x06\x00\x00\x00", 4) + "axis_1");
    // Four 0xFF bytes stand for no object, and likewise for no property. Each of these fields is a
    // four-letter tag and four bytes, so they start at 10, 18, 26 and 34.
    EXPECT_EQ(b.substr(10, 8), std::string("OBJE\xff\xff\xff\xff", 8));
    EXPECT_EQ(b.substr(18, 8), std::string("PROP\xff\xff\xff\xff", 8));
    EXPECT_EQ(b.substr(26, 8), std::string("MATE\x4d\x00\x00\x00", 8));
    EXPECT_EQ(b.substr(34, 8), std::string("VISI\x00\x00\x00\x00", 8));
    EXPECT_EQ(b.substr(42, 4), "CTRL");
    // Each track is a four-byte count and its one key. The 48-byte key is a double longer than the
    // others, as a quaternion has four components and not three. The matrix tag thus starts at
    // 186.
    const std::size_t matr = 46 + (4 + 40) + (4 + 40) + (4 + 48);
    EXPECT_EQ(b.substr(matr, 4), "MATR");
    // The matrix is 16 doubles, 128 bytes. After it come the child count, here zero, and the end
    // tag.
    EXPECT_EQ(b.substr(matr + 4 + 128), std::string("CHLD\x00\x00\x00\x00", 8) + "EOND");

    TNode back;
    ASSERT_TRUE(back.Load(mem, scene));
    ExpectRecordNode(back);
}

TEST(NodeRecord, CutRecordsAreRefused)
{
    TScene scene;
    TNode n = MakeRecordNode();
    n.NewChild();
    // Kind 0 is the scene's node record, kind 1 the project record in binary and kind 2 the same
    // record as text.
    for (int kind = 0; kind < 3; ++kind) {
        gomb::CStreamMem mem;
        mem.set_ascii(kind == 2);
        if (kind == 0)
            n.Save(mem, scene);
        else
            n.SaveToy(mem, scene);
        const std::string whole = Bytes(mem);
        // The loop stops while more than eight bytes are still missing, so no prefix contains the
        // closing tag, which is at most seven bytes long.
        for (std::size_t cut = 0; cut + 8 < whole.size(); cut += 7) {
            gomb::CStreamMem part;
            part.set_ascii(kind == 2);
            Fill(part, whole.substr(0, cut));
            TNode back;
            const bool ok = kind == 0 ? back.Load(part, scene) : back.LoadToy(part, scene, kind == 1, 0);
            EXPECT_FALSE(ok) << "kind " << kind << " cut " << cut;
        }
    }
}

TEST(NodeRecord, HostileChildCountEndsWithTheData)
{
    TScene scene;
    gomb::CStreamMem mem;
    // A node called n that announces 0x7FFFFFFF children and then lists one.
    std::string r = std::string("\x01\x00\x00\x00n", 5) + "CHLD" + std::string("\xff\xff\xff\x7f", 4)
        + std::string("\x01\x00\x00\x10", 4);
    Fill(mem, r);
    TNode back;
    EXPECT_FALSE(back.Load(mem, scene));
    // One index was read before the data ran out. The list grows with what is read and not with
    // the announced count.
    EXPECT_EQ(back.PendingChildIndices().size(), 1u);

    // A name that claims four gigabytes.
    gomb::CStreamMem name;
    Fill(name, std::string("\xf0\xff\xff\xff", 4) + "short");
    EXPECT_FALSE(back.Load(name, scene));
    gomb::CStreamMem toy;
    // The project record meets the same oversized name length through its own reader.
    Fill(toy, std::string("NDNAME ") + std::string("\xf0\xff\xff\xff", 4) + "short");
    EXPECT_FALSE(back.LoadToy(toy, scene, true, 0));
}

// ---- scenes ----

class TestEntity : public gomb::CGeomEntity {
public:
    // Scenes store this number with an object and look for a registered prototype that answers
    // with the same one.
    static constexpr unsigned long kId = 0xA11CE001;
    unsigned long ClassID() const override { return kId; }
    // The vertex count is followed by three doubles per vertex, and Load reads them back in that
    // order.
    bool Save(gomb::CStreamO& out, TScene&) override
    {
        out << (unsigned long)vertices.size();
        for (const Pnt3& p : vertices)
            out << p.x << p.y << p.z;
        return true;
    }
    bool Load(gomb::CStreamI& in, TScene&) override
    {
        uint32_t n = 0;
        // The limit is applied before the vertices are allocated, so a damaged count cannot ask
        // for a huge array.
        if (!gomb::ReadU32(in, n) || n > 1000)
            return false;
        SetVertCount(n);
        for (uint32_t k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c)
                gomb::ReadF64(in, vertices[int(k)][c]);
        return true;
    }
    // Prototypes create by returning a fresh instance of their own class. A subclass that does not
    // override this would produce its parent's type.
    gomb::BaseObject* CreateMe() const override { return new TestEntity(); }
};

// Writes the same data as its parent under another number, so a scene that lacks this prototype
// has a filled record to step over.
class OtherEntity : public TestEntity {
public:
    static constexpr unsigned long kId = 0xB0B;
    unsigned long ClassID() const override { return kId; }
    gomb::BaseObject* CreateMe() const override { return new OtherEntity(); }
};

// Has no data of its own, so its record tests that a property is found and linked again even when
// there is nothing to read.
class TestProperty : public gomb::NodeProperty {
public:
    static constexpr unsigned long kId = 0x9909;
    unsigned long ClassID() const override { return kId; }
    bool Save(gomb::CStreamO&, TScene&) override { return true; }
    bool Load(gomb::CStreamI&, TScene&) override { return true; }
    gomb::BaseObject* CreateMe() const override { return new TestProperty(); }
};

// A three-level tree: root -> a -> (a1 -> a1x), b.
void BuildScene(TScene& s)
{
    // Depth first, root is number 0, a is 1, a1 is 2, a1x is 3 and b is 4. The index tests rely on
    // this order, so adding a node here shifts their numbers.
    TNode* root = s.GetRootNode();
    root->SetName("root");
    TNode* a = static_cast<TNode*>(root->NewChild());
    a->SetName("a");
    a->SetMaterialID(3);
    a->GetBaseMatrix().SetTranslate(Pnt3(1, 2, 3));
    TNode* a1 = static_cast<TNode*>(a->NewChild());
    a1->SetName("a1");
    a1->SetVisible(false);
    TNode* a1x = static_cast<TNode*>(a1->NewChild());
    a1x->SetName("a1x");
    a1x->GetBaseMatrix().SetRotateX(0.7);
    TNode* b = static_cast<TNode*>(root->NewChild());
    b->SetName("b");
    b->SetMaterialID(9);
}

TEST(Scene, NodeIndicesCountDepthFirst)
{
    TScene s;
    BuildScene(s);
    TNode* root = s.GetRootNode();
    EXPECT_EQ(s.PointerToIndex(root), 0x10000000u);
    EXPECT_EQ(s.PointerToIndex(Child(root, 0)), 0x10000001u);
    EXPECT_EQ(s.PointerToIndex(Child(Child(Child(root, 0), 0), 0)), 0x10000003u);
    EXPECT_EQ(s.PointerToIndex(Child(root, 1)), 0x10000004u);
    TNode stranger;
    // A node outside the tree gets the same value that records use for no reference.
    EXPECT_EQ(s.PointerToIndex(&stranger), 0xFFFFFFFFu);
    // The index is valid, as the root has just been given it, but the way back works only during
    // Load.
    EXPECT_EQ(s.IndexToPointer(0x10000000u), nullptr); // only while loading
    EXPECT_EQ(s.GetTexture(0), nullptr);
    EXPECT_EQ(s.CreateTexture(), 0u);
    EXPECT_NE(s.GetTexture(0), nullptr);
    EXPECT_EQ(s.GetTexture(1), nullptr);
}

TEST(Scene, EmptySceneRecord)
{
    TScene s;
    gomb::CStreamMem mem;
    ASSERT_TRUE(s.Save(mem));
    const std::string b = Bytes(mem);
    // Even an empty scene has a root, so after three empty lists there is one node entry. The
    // explicit length 32 keeps the zero bytes in the string.
    const std::string head = std::string("OBJS\0\0\0\0PROP\0\0\0\0TEXS\0\0\0\0NODSNODE", 32);
    ASSERT_EQ(b.substr(0, 32), head);
    // The four bytes after the node tag give the size of the node's record, which lets a reader
    // find the end of the entry without understanding its contents.
    const uint32_t size = gomb::GetU32(reinterpret_cast<const uint8_t*>(b.data() + 32));
    EXPECT_EQ(b.size(), 32u + 4 + size + 4);
    EXPECT_EQ(b.substr(b.size() - 4), "EOSC");
}

TEST(Scene, RecordRoundTripsAThreeLevelTree)
{
    TScene s;
    BuildScene(s);
    // Prototypes are registered with the scene and are not part of its list of objects, which is
    // why only one object is counted after loading.
    s.AddObjectInfo(new TestEntity());
    s.AddObjectInfo(new TestProperty());
    auto* e = new TestEntity();
    e->SetVertCount(2);
    e->GetVert(0) = Pnt3(1, 2, 3);
    e->GetVert(1) = Pnt3(-1, 0, 5);
    s.AddObject(e);
    s.AddProperty(new TestProperty());
    // Node b refers to an object and a property that the scene lists. The record can only hold
    // their indices, so this link shows whether they are resolved.
    Child(s.GetRootNode(), 1)->SetObject(e);
    Child(s.GetRootNode(), 1)->SetProperty(s.GetProperty(0));
    const unsigned t = s.CreateTexture();
    s.GetTexture(t)->SetName("no-such-picture.png");
    s.GetTexture(t)->SetType(5);
    s.GetTexture(t)->UseMipMap() = false;

    gomb::CStreamMem mem;
    ASSERT_TRUE(s.Save(mem));

    TScene back;
    // The prototypes must be registered before Load; without them the entity and the property
    // could not be created.
    back.AddObjectInfo(new TestEntity());
    back.AddObjectInfo(new TestProperty());
    // The capture keeps the message about the missing picture out of the test output. Loading
    // still succeeds, and the texture keeps its name and settings.
    testing::internal::CaptureStderr(); // the texture's picture does not exist
    ASSERT_TRUE(back.Load(mem));
    testing::internal::GetCapturedStderr();

    TNode* root = back.GetRootNode();
    EXPECT_STREQ(root->GetName(), "root");
    ASSERT_EQ(root->GetChildCount(), 2u);
    TNode* a = Child(root, 0);
    EXPECT_STREQ(a->GetName(), "a");
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(a->GetMaterialID(), 3u);
    EXPECT_EQ(a->GetBaseMatrix().m[14], 3);
    ASSERT_EQ(a->GetChildCount(), 1u);
    TNode* a1 = Child(a, 0);
    EXPECT_STREQ(a1->GetName(), "a1");
    EXPECT_FALSE(a1->GetVisible());
    ASSERT_EQ(a1->GetChildCount(), 1u);
    EXPECT_STREQ(Child(a1, 0)->GetName(), "a1x");
    // A tolerance of 1e-15 leaves no room for single precision: the scene's record has to store
    // full doubles.
    EXPECT_NEAR(Child(a1, 0)->GetBaseMatrix().m[5], std::cos(0.7), 1e-15);
    TNode* b = Child(root, 1);
    EXPECT_STREQ(b->GetName(), "b");
    EXPECT_EQ(b->GetMaterialID(), 9u);

    ASSERT_EQ(back.GetObjectCount(), 1u);
    auto* obj = static_cast<TestEntity*>(back.GetObjectA(0));
    // The node points to the scene's own instance and not to a second copy.
    EXPECT_EQ(b->GetObjectA(), obj);
    // A loaded object is marked as modified.
    EXPECT_TRUE(obj->Modified());
    ASSERT_EQ(obj->GetVertCount(), 2u);
    ExpectPoint(obj->GetVert(1), -1, 0, 5);
    ASSERT_EQ(back.GetPropertyCount(), 1u);
    EXPECT_EQ(b->GetProperty(), back.GetProperty(0));
    EXPECT_EQ(a->GetObjectA(), nullptr);

    ASSERT_EQ(back.GetTextureCount(), 1u);
    EXPECT_STREQ(back.GetTexture(0)->GetName(), "no-such-picture.png");
    EXPECT_EQ(back.GetTexture(0)->GetType(), 5u);
    EXPECT_FALSE(back.GetTexture(0)->UseMipMap());

    gomb::cvector<TNode*> found;
    back.FindNodeByObject(found, TestEntity::kId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], b);
    gomb::cvector<TNode*> props;
    back.FindNodeByProperty(props, TestProperty::kId);
    EXPECT_EQ(props.size(), 1u);

    // Deleting the object leaves no node pointing at it.
    back.DeleteObject(0);
    // The node outlives the object, so its pointer has to be cleared at the moment the object
    // goes. Clearing the properties does the same for its property.
    EXPECT_EQ(b->GetObjectA(), nullptr);
    back.ClearProperty();
    EXPECT_EQ(b->GetProperty(), nullptr);
}

TEST(Scene, UnsupportedKindsKeepLaterIndicesAligned)
{
    TScene s;
    auto* first = new OtherEntity();
    auto* second = new TestEntity();
    s.AddObject(first);
    s.AddObject(second);
    // In the record the root refers to the second object. After loading that object is the first,
    // because the unknown one before it is left out.
    s.GetRootNode()->SetObject(second);
    gomb::CStreamMem mem;
    ASSERT_TRUE(s.Save(mem));

    TScene back;
    back.AddObjectInfo(new TestEntity()); // OtherEntity is unknown here
    testing::internal::CaptureStderr();
    ASSERT_TRUE(back.Load(mem));
    const std::string err = testing::internal::GetCapturedStderr();
    // 2827 is 0xB0B in decimal, the number of OtherEntity.
    EXPECT_NE(err.find("ClassID:2827 is not supported\n"), std::string::npos);
    ASSERT_EQ(back.GetObjectCount(), 1u);
    // The reference must follow the object and not the bare position: without counting the skipped
    // entry, the saved index would point past the end of the list.
    EXPECT_EQ(back.GetRootNode()->GetObjectA(), back.GetObjectA(0));
}

// A prototype that says which of two it was.
class Tagged : public TestEntity {
public:
    // The class inherits TestEntity's number, so two prototypes with different tags compete for
    // it, and CreateMe passes the tag on to what it makes.
    explicit Tagged(int t) : tag(t) {}
    gomb::BaseObject* CreateMe() const override { return new Tagged(tag); }
    int tag;
};

// Makes the creation method callable from a test; scenes use it while loading.
class ExposedScene : public TScene {
public:
    using TScene::CreateObject;
};

TEST(Scene, FirstMatchingPrototypeCreates)
{
    ExposedScene s;
    s.AddObjectInfo(new Tagged(1));
    s.AddObjectInfo(new Tagged(2));
    gomb::BaseObject* o = s.CreateObject(TestEntity::kId);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(static_cast<Tagged*>(o)->tag, 1);
    // An object created this way has not been added to the scene, so the caller has to delete it.
    delete o;
    EXPECT_EQ(s.CreateObject(12345), nullptr);
}

TEST(Scene, UpdateNodeCacheFollowsTheTracks)
{
    TScene s;
    TNode* a = static_cast<TNode*>(s.GetRootNode()->NewChild());
    s.GetRootNode()->GetPositionController().AddKey(0, Pnt3(0, 0, 0), false);
    s.GetRootNode()->GetPositionController().AddKey(10, Pnt3(10, 0, 0), false);
    a->GetPositionController().AddKey(0, Pnt3(0, 1, 0), false);
    // Time 5 lies half way between the root's keys at 0 and 10, which gives x = 5. The child adds
    // its constant (0, 1, 0), and no separate call is needed to update the global matrices.
    s.UpdateNodeCache(5);
    ExpectPoint(a->Transform(Pnt3(0, 0, 0)), 5, 1, 0);
}

// Hand-made node record: name, child indices, end.
std::string NodeRecord(const std::string& name, const std::vector<uint32_t>& children)
{
    // The record leaves out the object, material, track and matrix fields. The loader accepts
    // this, as the cases below load successfully.
    std::string r;
    uint8_t b[4];
    gomb::PutU32(b, uint32_t(name.size()));
    r.append(reinterpret_cast<char*>(b), 4);
    r += name;
    r += "CHLD";
    gomb::PutU32(b, uint32_t(children.size()));
    r.append(reinterpret_cast<char*>(b), 4);
    for (uint32_t c : children) {
        gomb::PutU32(b, c);
        r.append(reinterpret_cast<char*>(b), 4);
    }
    r += "EOND";
    return r;
}

// Writes three empty lists and then the given nodes in order, each with its tag and size. The
// first becomes the root, and a node's place in the list is its index.
std::string SceneRecord(const std::vector<std::string>& nodes)
{
    std::string r = std::string("OBJS\0\0\0\0PROP\0\0\0\0TEXS\0\0\0\0NODS", 28);
    for (const std::string& n : nodes) {
        uint8_t b[4];
        gomb::PutU32(b, uint32_t(n.size()));
        r += "NODE";
        r.append(reinterpret_cast<char*>(b), 4);
        r += n;
    }
    return r + "EOSC";
}

// The count ends only if the children form a real tree, so a ring that survived loading would make
// this recursion run on without end.
int CountNodes(TNode* n)
{
    int c = 1;
    for (unsigned i = 0; i < n->GetChildCount(); ++i)
        c += CountNodes(Child(n, int(i)));
    return c;
}

TEST(Scene, CyclicAndSharedChildrenAreRefused)
{
    // Node indices start here, so N + 1 means the second record of the list.
    const uint32_t N = 0x10000000u;
    struct Case {
        const char* name;
        std::vector<std::string> nodes;
        int expectedNodes;
    };
    // Links that would break the tree are dropped and the rest is kept. In the case with two
    // parents, z is counted once, which gives 4. In the cycle apart from the root, x and y refer
    // only to each other, so the root stays alone. The last case lists numbers outside the node
    // range and N + 7, which has no record.
    const Case cases[] = {
        { "child of itself", { NodeRecord("r", { N + 1 }), NodeRecord("x", { N + 1 }) }, 2 },
        { "root as a child", { NodeRecord("r", { N + 1 }), NodeRecord("x", { N }) }, 2 },
        { "two parents", { NodeRecord("r", { N + 1, N + 2 }), NodeRecord("x", { N + 3 }), NodeRecord("y", { N + 3 }), NodeRecord("z", {}) }, 4 },
        { "listed twice", { NodeRecord("r", { N + 1, N + 1 }), NodeRecord("x", {}) }, 2 },
        { "cycle below the root", { NodeRecord("r", { N + 1 }), NodeRecord("x", { N + 2 }), NodeRecord("y", { N + 1 }) }, 3 },
        { "cycle apart from the root", { NodeRecord("r", {}), NodeRecord("x", { N + 2 }), NodeRecord("y", { N + 1 }) }, 1 },
        { "indices of other kinds", { NodeRecord("r", { 0x40000000u, 0x80000001u, 0xFFFFFFFFu, N + 7, 1 }) }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gomb::CStreamMem mem;
        Fill(mem, SceneRecord(c.nodes));
        TScene s;
        // A bad link does not make the whole load fail; only the link is refused.
        EXPECT_TRUE(s.Load(mem));
        EXPECT_EQ(CountNodes(s.GetRootNode()), c.expectedNodes);
        // A child kept under the root must also name the root as its parent, or the two directions
        // of the tree would disagree.
        for (unsigned i = 0; i < s.GetRootNode()->GetChildCount(); ++i)
            EXPECT_EQ(s.GetRootNode()->GetChild(int(i))->GetParent(), s.GetRootNode());
    }
}

TEST(Scene, TruncatedRecordsEndWithFalse)
{
    TScene s;
    BuildScene(s);
    // Entity, texture and tree are all present, so the cuts below fall into each kind of section.
    s.AddObjectInfo(new TestEntity());
    auto* e = new TestEntity();
    e->SetVertCount(1);
    e->GetVert(0) = Pnt3(1, 1, 1);
    s.AddObject(e);
    s.CreateTexture();
    s.GetTexture(0)->SetName("t.png");
    gomb::CStreamMem mem;
    ASSERT_TRUE(s.Save(mem));
    const std::string whole = Bytes(mem);
    // The longest prefix still lacks at least one byte of the closing tag, so none of them is a
    // complete scene.
    for (std::size_t cut = 0; cut < whole.size(); cut += 5) {
        gomb::CStreamMem part;
        Fill(part, whole.substr(0, cut));
        TScene back;
        // With the prototype registered, the entity's data is really read and not just skipped as
        // unknown.
        back.AddObjectInfo(new TestEntity());
        EXPECT_FALSE(back.Load(part)) << "cut " << cut;
    }
}

TEST(Scene, HostileCountsEndWithTheData)
{
    // The records announce far more than they contain or carry a tag that does not belong there.
    // Each stops after a few bytes, so a reader that checks for the end of the data returns at
    // once, while one that trusts the count would loop or allocate for billions of entries.
    const std::string records[] = {
        std::string("OBJS\xff\xff\xff\xff", 8),
        std::string("TEXS\xff\xff\xff\xff\x01\x00\x00\x00", 12),
        std::string("OBJS\x01\x00\x00\x00\x05\x00\x00\x00\xff\xff\xff\x7f", 16),
        std::string("ABCD\xff\xff\xff\xff", 8),
        std::string("OBJS\0\0\0\0NODSNODE\xff\xff\xff\xff", 20),
        std::string("NODSJUNK", 8),
    };
    for (const std::string& r : records) {
        gomb::CStreamMem mem;
        Fill(mem, r);
        TScene s;
        EXPECT_FALSE(s.Load(mem));
    }
}

} // namespace
