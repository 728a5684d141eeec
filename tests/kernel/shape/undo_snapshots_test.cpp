// Undo snapshots: class ids, clones, the class-checked assignment, clearing, and
// recording and restoring parts and models.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/scene.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "tests/kernel/shape/part_fixtures.h"

namespace {

using gomb::CtrlEntity;
using gomb::MeshSnapshot;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::TScene;
using gomb::XSketchUndoRedoData;
using gomb::XSubToy;
using gomb::XSubToyUndoRedoData;
using gomb::XToyModel;
using gomb::XToyModelUndoRedoData;
using gomb::XViewDirUndoRedoData;

// Exposes the protected base type for the checks.
template <typename T>
struct Probe : T {
    // The `this->` is needed because the base class depends on T; a bare `type` would not be
    // looked up there. Being inside a derived struct is what makes the protected member reachable.
    int Type() const { return this->type; }
};

// Builds a snapshot in which every heavy array holds something. Record is asked for the meshes but
// not the paint, so the paint members below are filled by hand. The clearing test relies on the
// result: two extra meshes and three textures.
XSubToyUndoRedoData FilledPartSnap()
{
    TScene scene;
    XSubToyUndoRedoData s;
    s.Record(partfix::FilledPart(1.0), true, false, scene);
    // Record leaves one extra mesh from the filled part, and this second entry brings the count to
    // the 2 that ClearReleasesHeavyArraysOnly asserts.
    s.extraSnaps.push_back(s.meshSnap);
    // Four image indices go with three textures. The paint test further down shows the same
    // relation: indices {0, 2} give one saved texture, since the first image gets no copy.
    s.paintSnap.imageTexIdx = curvefix::List<int>({0, 1, 2, 3});
    for (int k = 0; k < 3; ++k)
        s.paintSnap.textures.push_back(gomb::Texture());
    s.paintSnap.texWidth = 512;
    return s;
}

// One row per snapshot class: its id, a filled instance, and a member that a
// clone must not share.
struct SnapCase {
    const char* name;
    uint32_t id;
    // Returns a new object that the caller must own; the tests wrap it in a unique_ptr at once.
    // Each call has to build the same contents, because objects from separate calls are compared
    // through `show`.
    std::function<CtrlEntity*()> make;
    // Must alter something that `show` prints, otherwise the test could not tell a shared member
    // from a copied one.
    std::function<void(CtrlEntity&)> change;
    // Turns the members under test into one string, so objects known only by their base type can
    // be compared with a plain ==.
    std::function<std::string(const CtrlEntity&)> show;
};

// The lambdas downcast with static_cast and no check, so a row's `change` and `show` may only be
// given objects of that row's own class. `make` and CreateMe on such an object both satisfy this.
std::vector<SnapCase> Cases()
{
    return {
        {"part", 0x09D3FC31u,
         [] { return new XSubToyUndoRedoData(FilledPartSnap()); },
         [](CtrlEntity& e) { static_cast<XSubToyUndoRedoData&>(e).meshSnap.positions.Edit()[0].x = 99; },
         [](const CtrlEntity& e) {
             // The string mixes a value from a mesh array, a plain name and a list size, so a copy
             // that misses one of these kinds of member gives a different text.
             const auto& s = static_cast<const XSubToyUndoRedoData&>(e);
             return std::to_string(s.meshSnap.positions[0].x) + " " + s.toyName + " " +
                    std::to_string(s.sonIdx.size());
         }},
        {"model", 0x05F3C031u,
         [] {
             // The part snapshot is nested two levels deep here: changing its first vertex in a
             // clone must not reach the source through the toySnaps list. Mesh arrays may share
             // storage between copies, so Edit() has to separate them before the write.
             auto* m = new XToyModelUndoRedoData;
             m->toySnaps.push_back(FilledPartSnap());
             m->meshFlags.push_back(true);
             m->paintFlags.push_back(false);
             m->toolMode = 3;
             return m;
         },
         [](CtrlEntity& e) { static_cast<XToyModelUndoRedoData&>(e).toySnaps[0].meshSnap.positions.Edit()[0].x = 99; },
         [](const CtrlEntity& e) {
             const auto& s = static_cast<const XToyModelUndoRedoData&>(e);
             return std::to_string(s.toySnaps[0].meshSnap.positions[0].x) + " " + std::to_string(s.toolMode) +
                    " " + std::to_string(s.meshFlags.size());
         }},
        {"sketch", 0x06F7C031u,
         [] {
             // The index, the symmetry flag and both modes get values other than their defaults,
             // so a member the copy forgets does not pass by looking like a fresh object.
             auto* s = new XSketchUndoRedoData;
             s->sketch.AddCtrlPoint(Pnt3(1, 2, 3));
             s->sketchIndex = 4;
             s->symmetric = true;
             s->toolMode = 2;
             s->drawMode = 1;
             return s;
         },
         [](CtrlEntity& e) { static_cast<XSketchUndoRedoData&>(e).sketch.SetCtrlPoint(0, Pnt3(99, 0, 0)); },
         [](const CtrlEntity& e) {
             const auto& s = static_cast<const XSketchUndoRedoData&>(e);
             return std::to_string(s.sketch.p(0).x) + " " + std::to_string(s.sketchIndex) + " " +
                    std::to_string(s.symmetric) + std::to_string(s.drawMode);
         }},
        {"view", 0x07F3C031u,
         [] {
             // The four matrices get the different values 5, 6, 7 and 8, so a copy that swaps
             // scene with view, or the current pair with the one before, yields another string.
             // `change` writes 99 into one of the "before" nodes, the members easiest to leave out
             // of a copy.
             auto* v = new XViewDirUndoRedoData;
             v->sceneNode.GetLocalMatrix()[12] = 5;
             v->viewNode.GetLocalMatrix()[13] = 6;
             v->toolMode = 1;
             v->keepsCameraBefore = true;
             v->sceneNodeBefore.GetLocalMatrix()[12] = 7;
             v->viewNodeBefore.GetLocalMatrix()[13] = 8;
             return v;
         },
         [](CtrlEntity& e) { static_cast<XViewDirUndoRedoData&>(e).sceneNodeBefore.GetLocalMatrix()[12] = 99; },
         [](const CtrlEntity& e) {
             const auto& s = static_cast<const XViewDirUndoRedoData&>(e);
             return std::to_string(s.sceneNode.GetLocalMatrix()[12]) + " " +
                    std::to_string(s.viewNode.GetLocalMatrix()[13]) + " " + std::to_string(s.toolMode) + " " +
                    std::to_string(s.keepsCameraBefore) + " " + std::to_string(s.sceneNodeBefore.GetLocalMatrix()[12]) +
                    " " + std::to_string(s.viewNodeBefore.GetLocalMatrix()[13]);
         }},
    };
}

// Takes each class through four stages on objects held by base pointer: its id, a clone,
// assignment from the other three classes, and assignment from its own. The order matters, because
// the clone changed in the second stage serves as the source in the last.
TEST(UndoSnapshots, ClassIdsClonesAndCheckedAssignment)
{
    const std::vector<SnapCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const SnapCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::unique_ptr<CtrlEntity> a(c.make());
        a->SetName("source");
        a->SetType(7);
        a->Backup(); // a clone never shares the source's backup
        EXPECT_EQ(a->ClassID(), c.id);

        // A clone is a full, independent copy, base part included.
        std::unique_ptr<CtrlEntity> clone(a->CreateMe());
        EXPECT_EQ(clone->ClassID(), c.id);
        EXPECT_EQ(clone->GetName(), "source");
        // Taken before anything is changed; it is the reference for the clone, for the source
        // after the clone was edited, and for each target that must refuse an assignment.
        const std::string before = c.show(*a);
        EXPECT_EQ(c.show(*clone), before);
        c.change(*clone);
        EXPECT_EQ(c.show(*a), before);
        // Proves that `change` had a visible effect. Without it, the check above that the source
        // stayed the same would also pass if nothing had been written.
        EXPECT_NE(c.show(*clone), before);

        // Assignment from every other class changes nothing.
        for (size_t j = 0; j < cases.size(); ++j) {
            if (j == i)
                continue;
            // With four classes this makes 12 mismatched pairs. The target is a clone of the
            // source, so its expected string is `before`. The assignment is between CtrlEntity
            // references, and the class check has to happen at run time, before any member is read
            // as the wrong type.
            std::unique_ptr<CtrlEntity> other(cases[j].make());
            std::unique_ptr<CtrlEntity> target(a->CreateMe());
            *target = *other;
            EXPECT_EQ(c.show(*target), before) << "from " << cases[j].name;
            EXPECT_EQ(target->GetName(), "source");
        }
        // From its own class it copies the members but keeps its name and type.
        std::unique_ptr<CtrlEntity> target(c.make());
        // A fresh target shows the same string as `before`, while the clone was changed to hold
        // 99. The strings therefore match after the assignment only if the members were really
        // copied.
        target->SetName("target");
        target->SetType(3);
        // Through a CtrlEntity reference the base's assignment is chosen at compile time, so the
        // derived members arrive only because that operator dispatches on the object's class.
        CtrlEntity& base = *target;
        base = *clone;
        EXPECT_EQ(c.show(*target), c.show(*clone));
        EXPECT_EQ(target->GetName(), "target");
        // Assigning an object to itself through the base changes nothing.
        base = base;
        // An assignment that released the target's arrays before reading the source would leave
        // this string different.
        EXPECT_EQ(c.show(*target), c.show(*clone));
    }
    // The four ids are distinct.
    for (size_t i = 0; i < cases.size(); ++i)
        for (size_t j = i + 1; j < cases.size(); ++j)
            EXPECT_NE(cases[i].id, cases[j].id);
}

// Two assignments treat the base part differently: through CtrlEntity the target keeps its type,
// while the snapshot class's own operator= copies it as well. Probe is needed to read the
// protected value.
TEST(UndoSnapshots, BaseTypeFollowsTheAssignmentKind)
{
    Probe<XSubToyUndoRedoData> a, b;
    a.SetType(5);
    a.toyId = 11;
    b.SetType(9);
    // The cast picks CtrlEntity's operator. The members still come across, so toyId becomes 11,
    // but the type stays at b's own 9.
    static_cast<CtrlEntity&>(b) = a;
    EXPECT_EQ(b.Type(), 9);
    EXPECT_EQ(b.toyId, 11);
    // The qualified name is required: Probe has an implicit operator= of its own that hides the
    // inherited one, and it would not accept a plain snapshot reference. Now the type turns from 9
    // into a's 5.
    b.XSubToyUndoRedoData::operator=(static_cast<const XSubToyUndoRedoData&>(a));
    EXPECT_EQ(b.Type(), 5);
}

// A mode of -1 means that none was recorded, which keeps it apart from mode 0. The lists start
// empty, the view nodes start as identity, and a snapshot no one has named reports "None".
TEST(UndoSnapshots, Defaults)
{
    XToyModelUndoRedoData m;
    EXPECT_EQ(m.toolMode, -1);
    EXPECT_TRUE(m.toySnaps.empty() && m.meshFlags.empty() && m.paintFlags.empty());
    XSketchUndoRedoData s;
    EXPECT_EQ(s.toolMode, -1);
    EXPECT_EQ(s.drawMode, -1);
    EXPECT_EQ(s.sketch.size(), 0);
    XViewDirUndoRedoData v;
    EXPECT_EQ(v.toolMode, -1);
    EXPECT_FALSE(v.keepsCameraBefore);
    gomb::MatX4 identity;
    identity.SetIdentity();
    // One node is read through its global matrix and the other through its local one; on a fresh
    // node both have to be identity.
    partfix::ExpectSameMatrix(v.sceneNode.GetGlobalMatrix(), identity);
    partfix::ExpectSameMatrix(v.viewNode.GetLocalMatrix(), identity);
    XSubToyUndoRedoData p;
    EXPECT_TRUE(p.meshSnap.empty() && p.extraSnaps.empty() && p.toyName.empty());
    EXPECT_EQ(p.GetName(), "None");
}

TEST(UndoSnapshots, ClearReleasesHeavyArraysOnly)
{
    XSubToyUndoRedoData s = FilledPartSnap();
    // These sizes are asserted first because the emptiness checks after clear() would prove
    // nothing on a snapshot that had been empty from the start.
    ASSERT_EQ(s.extraSnaps.size(), 2u);
    ASSERT_EQ(s.paintSnap.textures.size(), 3u);
    s.clear();
    EXPECT_TRUE(s.extraSnaps.empty());
    // A size of zero is not enough: a vector keeps its memory after an ordinary clear(), so zero
    // capacity is what shows that the storage was given back.
    EXPECT_EQ(s.extraSnaps.capacity(), 0u);
    EXPECT_TRUE(s.paintSnap.textures.empty());
    EXPECT_TRUE(s.paintSnap.imageTexIdx.empty());
    EXPECT_TRUE(s.meshSnap.empty());
    EXPECT_EQ(s.fineMesh2D.GetVNum(), 0);
    // From here on the members are small ones that clear() must leave alone: name, id, texture
    // width, parent index and spline. A version of clear() that reset the whole object would fail
    // here.
    EXPECT_EQ(s.toyName, "Toy7 玩具");
    EXPECT_EQ(s.toyId, 7);
    EXPECT_EQ(s.paintSnap.texWidth, 512);
    EXPECT_EQ(s.fatherIdx, 2);
    EXPECT_EQ(s.surfSpline.GetCtrlPointCount(), partfix::FilledPart().surfSpline.GetCtrlPointCount());
}

// Assigning from an empty snapshot has to drop what the target held. A copy that skipped empty
// arrays to save work would leave the old mesh behind, and a later restore would bring back the
// wrong shape.
TEST(UndoSnapshots, EmptyMeshSnapshotReplacesAFullOne)
{
    XSubToyUndoRedoData full = FilledPartSnap();
    XSubToyUndoRedoData empty;
    full = empty;
    EXPECT_TRUE(full.meshSnap.faces.empty());
    EXPECT_TRUE(full.meshSnap.positions.empty());
    EXPECT_TRUE(full.extraSnaps.empty());
}

// Restore has two ways to work. A mesh with the same layout gets its positions and colours written
// back; one with a different layout is rebuilt from the recorded faces. The test goes through the
// first with a moved copy and the second with a tetrahedron and an empty mesh.
TEST(UndoSnapshots, MeshSnapshotRestoresPositionsOrRebuilds)
{
    TMesh mesh(meshfix::Cube(1));
    // One vertex gets its own colour, with fractions a float holds exactly, so the restored value
    // can be compared with EXPECT_EQ.
    mesh.GetV(3).Color() = gomb::ColorF(0.5f, 0.25f, 0.125f, 1.0f);
    MeshSnapshot snap;
    snap.Record(mesh);
    ASSERT_EQ(int(snap.positions.size()), mesh.GetVNum());
    ASSERT_EQ(int(snap.faces.size()), mesh.GetFNum());

    TMesh moved = mesh;
    moved.GetV(0).Pos() = Pnt3(9, 9, 9);
    moved.GetV(3).Color() = gomb::ColorF(0, 0, 0, 1);
    // The flag is raised by hand so that Restore has something to reset: a box computed from the
    // moved vertices no longer fits once the old positions are back.
    moved.BoxValid = true;
    snap.Restore(moved);
    EXPECT_TRUE(curvefix::Same(moved.GetV(0).Pos(), mesh.GetV(0).Pos()));
    EXPECT_EQ(moved.GetV(3).Color().v[1], 0.25f);
    EXPECT_FALSE(moved.BoxValid);

    TMesh other(meshfix::Tetrahedron());
    // The tetrahedron's vertices and faces do not match the cube's, so overwriting positions
    // cannot work here. The edges are not in the snapshot and must be derived again from the
    // faces, which is why their number is compared too.
    snap.Restore(other);
    ASSERT_EQ(other.GetVNum(), mesh.GetVNum());
    ASSERT_EQ(other.GetFNum(), mesh.GetFNum());
    EXPECT_EQ(other.GetENum(), mesh.GetENum());
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(other.GetF(f).GetIndex(k), mesh.GetF(f).GetIndex(k));
    // A face naming a vertex the snapshot lacks is left out.
    snap.faces.Edit().push_back(gomb::IntVec3(0, 1, 1000));
    TMesh third;
    snap.Restore(third);
    EXPECT_EQ(third.GetFNum(), mesh.GetFNum());
}

// Paint lives in two places: the atlas records in the mesh and the textures in the scene. Record
// and Restore therefore take both, and the test spoils both in between.
TEST(UndoSnapshots, PaintSnapshotCopiesAtlasAndTextures)
{
    TScene scene;
    for (int k = 0; k < 3; ++k) {
        // The rest of the test counts on a fresh scene handing out the indices 0, 1 and 2 in
        // order, so that texture 2 is the one named "tex2".
        const unsigned t = scene.CreateTexture();
        scene.GetTexture(t)->SetName(("tex" + std::to_string(k)).c_str());
    }
    TMesh mesh(meshfix::Tetrahedron());
    mesh.GetTexPaint().texWidth = 64;
    mesh.GetTexPaint().blockWidth = 4;
    mesh.GetTexPaint().blockSize = 16;
    mesh.GetTexPaint().nDrawFace = 2;
    mesh.GetTexPaint().faceInfo.Edit().resize(4);
    mesh.GetTexPaint().faceInfo.Edit()[1].image = 1;
    mesh.GetTexPaint().nImage = 2;
    // Two images are in use, on scene textures 0 and 2. The snapshot saves one texture, that of
    // the second image, so textures[0] is "tex2" although its image index is 1.
    mesh.GetTexPaint().imageTexIdx = curvefix::List<int>({0, 2});
    mesh.GetTexPaint().imageFaces.resize(2);
    mesh.GetTexPaint().imageFaces[1].push_back(1);

    gomb::TexPaintSnapshot snap;
    snap.Record(mesh, scene);
    ASSERT_EQ(snap.textures.size(), 1u);
    EXPECT_EQ(std::string(snap.textures[0].GetName()), "tex2");
    EXPECT_EQ(snap.blocksPerSide, 16);
    EXPECT_EQ(snap.facesPlaced, 2);

    // Changes one item of each kind after recording: a counter, a per-image face list and a scene
    // texture. Restore must bring back 2, a list of one face and the name "tex2".
    mesh.GetTexPaint().nDrawFace = 4;
    mesh.GetTexPaint().imageFaces[1].push_back(2);
    scene.GetTexture(2)->SetName("painted");
    snap.Restore(mesh, scene);
    EXPECT_EQ(mesh.GetTexPaint().nDrawFace, 2);
    EXPECT_EQ(mesh.GetTexPaint().imageFaces[1].size(), 1u);
    EXPECT_EQ(std::string(scene.GetTexture(2)->GetName()), "tex2");
    EXPECT_EQ(std::string(scene.GetTexture(0)->GetName()), "tex0");
}

// The atlas is changed to various sizes between Record and Restore, and the five recorded faces
// have to return exactly each time, strip coordinates included.
TEST(UndoSnapshots, PaintSnapshotBringsBackEveryFaceRecordWhateverTheAtlasHoldsMeanwhile)
{
    // The records between the snapshot and its restore: fewer faces (the slots
    // past them still hold old values), as many with other values, more faces,
    // none at all.
    struct Case {
        const char* what;
        // The number of face records present when Restore runs, against the 5 recorded.
        unsigned meanwhile;
    };
    const Case cases[] = {{"fewer", 2}, {"as many", 5}, {"more", 8}, {"none", 0}};
    for (const Case& c : cases) {
        TScene scene;
        TMesh mesh(meshfix::Tetrahedron());
        // A reference into the mesh, so the checks at the end see what Restore wrote there.
        TexPaint& paint = mesh.GetTexPaint();
        paint.faceInfo.Edit().resize(5);
        for (int i = 0; i < 5; ++i) {
            // Each field depends on i, so a record that lands in the wrong slot is noticed: face 3
            // gets x = 36, y = 7, painted and image 1.
            FacePaintInfo& r = paint.faceInfo.Edit()[i];
            r.x = 12 * i;
            r.y = 4 + i;
            r.painted = i % 2 == 1;
            r.image = i % 2;
        }
        for (int i = 0; i < 5; ++i) {
            // Every corner gets a value of its own: face 2, k = 1, q = 3 gives 0.001 * 213. Since
            // q stays below 10 and 10k + q below 100, no two combinations coincide. The check
            // repeats the same float expression, so exact equality is fair.
            StripUV own;
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 4; ++q)
                    own.uv[k][q][0] = own.uv[k][q][1] = 0.001f * float(100 * i + 10 * k + q);
            paint.SetStripUV(i, own);
        }
        gomb::TexPaintSnapshot snap;
        snap.Record(mesh, scene);

        // Fills eight slots with wrong values before cutting down to the case's size. With 2 left,
        // a Restore that merely grew the array again could expose old 777 entries in slots 2 to 4
        // unless it writes every record.
        paint.faceInfo.clear();
        paint.faceInfo.Edit().resize(8);
        for (int i = 0; i < 8; ++i) {
            paint.faceInfo.Edit()[i].x = paint.faceInfo.Edit()[i].y = 777;
            paint.faceInfo.Edit()[i].painted = true;
            StripUV other;
            other.uv[2][3][1] = 9.0f;
            paint.SetStripUV(i, other);
        }
        paint.faceInfo.Edit().resize(c.meanwhile);
        snap.Restore(mesh, scene);

        // Fatal, because the loop below indexes five records.
        ASSERT_EQ(paint.faceInfo.size(), 5u) << c.what;
        for (int i = 0; i < 5; ++i) {
            const FacePaintInfo& r = paint.faceInfo[i];
            EXPECT_EQ(r.x, 12 * i) << c.what << " face " << i;
            EXPECT_EQ(r.y, 4 + i) << c.what << " face " << i;
            EXPECT_EQ(r.painted, i % 2 == 1) << c.what << " face " << i;
            EXPECT_EQ(r.image, i % 2) << c.what << " face " << i;
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 4; ++q)
                    EXPECT_EQ(paint.FaceStripUV(i).uv[k][q][1], 0.001f * float(100 * i + 10 * k + q))
                        << c.what << " face " << i;
        }
    }
}

// Three parts: 0 is the parent of 1 and 2, 1 the parent of nothing; 1 carries
// the path of a stretch.
XToyModel TreeModel()
{
    // Parent and child links are indices into subToys, not ids: the ids run from 10 to 12 while
    // the links use 0, 1 and 2, so code that mixes the two fails. A fatherIdx of -1 marks the
    // root. The links that the filled part brings along are replaced first.
    XToyModel m;
    for (int i = 0; i < 3; ++i) {
        XSubToy t = partfix::FilledPart(i * 5.0);
        t.id = 10 + i;
        t.fatherIdx = i == 0 ? -1 : 0;
        t.sonIdx.clear();
        t.pivot = Pnt3(i, i, i);
        t.axisNode.GetBaseMatrix()[12] = i;
        m.subToys.push_back(t);
    }
    m.subToys[0].sonIdx = curvefix::List<int>({1, 2});
    m.subToys[1].sweepPts = curvefix::List<Pnt3>({Pnt3(0, 0, 1), Pnt3(1, 2, 3), Pnt3(2, 0, 1)});
    return m;
}

// Compares identity, links, frames and curves but leaves the meshes out, because callers record
// meshes for different sets of parts and check them separately. A size mismatch ends only this
// helper, not the calling test.
void ExpectSameTree(const XToyModel& m, const XToyModel& original)
{
    ASSERT_EQ(m.size(), original.size());
    for (int i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(i);
        const XSubToy& a = original.subToys[i];
        const XSubToy& b = m.subToys[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.fatherIdx, a.fatherIdx);
        EXPECT_TRUE(curvefix::SameList(b.sonIdx, a.sonIdx));
        EXPECT_TRUE(curvefix::Same(b.pivot, a.pivot));
        partfix::ExpectSameMatrix(b.axisNode.GetBaseMatrix(), a.axisNode.GetBaseMatrix());
        EXPECT_TRUE(curvefix::SamePoints(b.outline.GetCtrlPointArr(), a.outline.GetCtrlPointArr()));
        EXPECT_TRUE(curvefix::SamePoints(b.boundCtrlPts, a.boundCtrlPts));
        EXPECT_TRUE(curvefix::SamePoints(b.sweepPts, a.sweepPts));
    }
}

TEST(UndoSnapshots, ModelUndoKeepsTheTreeAndRecordedMeshes)
{
    TScene scene;
    XToyModel m = TreeModel();
    const XToyModel original = m;
    XToyModelUndoRedoData snap;
    // Asks for the meshes of parts 0 and 2. The empty second list means that no part's paint is
    // recorded. Links, frames and curves are kept for all three parts whatever the flags say.
    snap.Record(m, curvefix::List<bool>({true, false, true}), gomb::cvector<bool>(), scene);
    EXPECT_TRUE(snap.meshFlags[0] && !snap.meshFlags[1] && snap.meshFlags[2]);
    EXPECT_TRUE(snap.toySnaps[1].meshSnap.empty());

    // A tool moves part 0's mesh and rebuilds its flat meshes, turns part 1's frame
    // and hangs part 2 below part 1; a stretch on part 0 leaves its path there
    // and part 1's path goes.
    m.subToys[0].mesh3D.GetV(0).Pos().x += 100;
    m.subToys[0].sweepPts = curvefix::List<Pnt3>({Pnt3(5, 5, 5), Pnt3(6, 7, 5)});
    m.subToys[1].sweepPts.clear();
    m.subToys[0].fineMesh2D.clear();
    m.subToys[0].axisLines.clear();
    m.subToys[1].axisNode.GetBaseMatrix()[12] = 50;
    m.subToys[1].mesh3D.GetV(0).Pos().x += 100;
    m.subToys[0].sonIdx = curvefix::List<int>({1});
    m.subToys[1].sonIdx = curvefix::List<int>({2});
    m.subToys[2].fatherIdx = 1;

    snap.Restore(m, scene);
    ExpectSameTree(m, original);
    partfix::ExpectSameMesh(m.subToys[0].mesh3D, original.subToys[0].mesh3D);
    partfix::ExpectSameMesh(m.subToys[0].fineMesh2D, original.subToys[0].fineMesh2D);
    EXPECT_EQ(m.subToys[0].axisLines.size(), original.subToys[0].axisLines.size());
    // Restoring a mesh has to raise this flag, since the vertices are no longer those the part
    // held a moment ago.
    EXPECT_TRUE(m.subToys[0].meshChanged);
    // Part 1's mesh was not recorded: it keeps the tool's change.
    EXPECT_EQ(m.subToys[1].mesh3D.GetV(0).Pos().x, original.subToys[1].mesh3D.GetV(0).Pos().x + 100);
}

// A step holds a part's coarse flat mesh compactly, in arrays its copies share;
// put back, the part has the mesh recorded, with the edges its axis lines index
// and each face's axis type, whether its faces changed since or only its
// vertices moved.
TEST(UndoSnapshots, TheCoarseFlatMeshComesBackWithItsEdgesAndTypesFromASharedRecord)
{
    TScene scene;
    XToyModel m;
    for (int i = 0; i < 2; ++i)
        m.subToys.push_back(partfix::FilledPart(i * 4.0));
    // Shifting the types by i makes the parts differ: faces 0, 1, 2 get 0, 1, 2 in part 0 but 1,
    // 2, 0 in part 1. Types put back on the wrong part would show.
    for (int i = 0; i < 2; ++i)
        for (int f = 0; f < m.subToys[i].coarseMesh2D.GetFNum(); ++f)
            m.subToys[i].coarseMesh2D.GetF(f).SetType((f + i) % 3);
    const XToyModel original = m;
    const gomb::cvector<bool> all = curvefix::List<bool>({true, true});
    XToyModelUndoRedoData snap;
    snap.Record(m, all, all, scene);
    const XToyModelUndoRedoData copy(snap);
    for (int i = 0; i < 2; ++i) {
        const gomb::FlatMeshSnapshot& a = snap.toySnaps[i].coarseMesh2D;
        const gomb::FlatMeshSnapshot& b = copy.toySnaps[i].coarseMesh2D;
        // Equal contents would not be enough here. The copy must refer to the same storage, so
        // copying a step does not duplicate its flat meshes.
        EXPECT_TRUE(a.mesh.positions.Shares(b.mesh.positions) && a.mesh.faces.Shares(b.mesh.faces)
            && a.faceTypes.Shares(b.faceTypes))
            << i;
    }

    // Part 0's vertices move; part 1 gets a flat mesh of other faces.
    m.subToys[0].coarseMesh2D.GetV(0).Pos().x += 9;
    m.subToys[1].coarseMesh2D = m.subToys[1].fineMesh2D;
    // Restoring from the copy instead of the snapshot it came from shows that sharing leaves the
    // copy complete.
    copy.Restore(m, scene);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TMesh& back = m.subToys[i].coarseMesh2D;
        const TMesh& was = original.subToys[i].coarseMesh2D;
        partfix::ExpectSameMesh(back, was);
        for (int f = 0; f < back.GetFNum(); ++f)
            EXPECT_EQ(back.GetF(f).GetType(), was.GetF(f).GetType()) << f;
        // Edge numbers have to match, not just the set of edges, because axis lines refer to edges
        // by index. An edge rebuilt in another order would silently move those lines.
        for (int e = 0; e < back.GetENum(); ++e)
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(back.GetE(e).GetIndex(k), was.GetE(e).GetIndex(k)) << e;
                EXPECT_EQ(back.GetE(e).GetFIdx(k), was.GetE(e).GetFIdx(k)) << e;
            }
    }

    // A part recorded without a flat mesh gets none back.
    m.subToys[0].coarseMesh2D = TMesh();
    // Records into a snapshot already in use, so the flat mesh it held for part 0 must be dropped.
    // The part then gets a mesh again, and Restore has to empty it rather than leave it alone.
    snap.Record(m, all, all, scene);
    m.subToys[0].coarseMesh2D = original.subToys[0].coarseMesh2D;
    snap.Restore(m, scene);
    EXPECT_EQ(m.subToys[0].coarseMesh2D.GetVNum() + m.subToys[0].coarseMesh2D.GetFNum(), 0);
}

TEST(UndoSnapshots, ManyPartsEachComeBackFromTheirOwnSnapshot)
{
    // The parts' snapshots are taken side by side: each slot must hold its own part,
    // with its own flags.
    TScene scene;
    XToyModel m;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        XSubToy t = partfix::FilledPart(i * 3.0);
        t.id = 100 + i;
        t.name = "Part" + std::to_string(i);
        m.subToys.push_back(t);
    }
    const XToyModel original = m;
    gomb::cvector<bool> meshes;
    for (int i = 0; i < n; ++i)
        meshes.push_back(i % 3 != 1);
    XToyModelUndoRedoData snap;
    snap.Record(m, meshes, gomb::cvector<bool>(), scene);
    ASSERT_EQ(int(snap.toySnaps.size()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(snap.toySnaps[i].toyId, 100 + i);
        EXPECT_EQ(bool(snap.meshFlags[i]), i % 3 != 1);
        EXPECT_EQ(snap.toySnaps[i].meshSnap.empty(), i % 3 == 1);
        m.subToys[i].mesh3D.GetV(0).Pos().x += 1000;
        m.subToys[i].name = "changed";
    }
    snap.Restore(m, scene);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(m.subToys[i].name, original.subToys[i].name);
        // Part 4 keeps the shift of 1000 because its mesh was not recorded, while part 5 is back
        // at its old x. Names return for both.
        const double moved = i % 3 == 1 ? 1000 : 0;
        EXPECT_EQ(m.subToys[i].mesh3D.GetV(0).Pos().x, original.subToys[i].mesh3D.GetV(0).Pos().x + moved) << i;
    }
}

TEST(UndoSnapshots, ModelUndoBringsBackADeletedPart)
{
    TScene scene;
    XToyModel m = TreeModel();
    const XToyModel original = m;
    XToyModelUndoRedoData snap;
    // All meshes are recorded, since a deleted part's mesh can come back only from the snapshot.
    snap.Record(m, curvefix::List<bool>({true, true, true}), gomb::cvector<bool>(), scene);
    m.DeleteOneModel(1);
    ASSERT_EQ(m.size(), 2);
    snap.Restore(m, scene);
    ExpectSameTree(m, original);
    // A mesh snapshot holds positions, colours and faces.
    for (int i = 0; i < 3; ++i) {
        const TMesh& a = original.subToys[i].mesh3D;
        const TMesh& b = m.subToys[i].mesh3D;
        ASSERT_EQ(b.GetVNum(), a.GetVNum());
        for (int v = 0; v < a.GetVNum(); ++v)
            EXPECT_TRUE(curvefix::Same(b.GetV(v).Pos(), a.GetV(v).Pos()));
        ASSERT_EQ(b.GetFNum(), a.GetFNum());
        for (int f = 0; f < a.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b.GetF(f).GetIndex(k), a.GetF(f).GetIndex(k));
    }
}

TEST(UndoSnapshots, ModelUndoRemovesPartsAddedSince)
{
    TScene scene;
    XToyModel m = TreeModel();
    XToyModelUndoRedoData snap;
    snap.Record(m, gomb::cvector<bool>(), gomb::cvector<bool>(), scene);
    XSubToy extra;
    extra.fatherIdx = 2;
    m.subToys.push_back(extra);
    // Links the new part from its parent as a real edit would. If Restore removed the part but
    // kept this entry, index 3 would point past the end of a three-part model.
    m.subToys[2].sonIdx.push_back(3);
    snap.Restore(m, scene);
    ASSERT_EQ(m.size(), 3);
    EXPECT_TRUE(m.subToys[2].sonIdx.empty());
}

} // namespace
