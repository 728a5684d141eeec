// The fingerprint that decides when the 3D view compiles a part's drawing again:
// every edit of what a frame draws changes it, copies and changes of what is not
// drawn from the lists leave it. The draw stamp that decides when the fingerprint
// is taken again moves with every edit, whichever way it writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/views/part_draw_cache.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

gomb::TMesh PaintedSphere()
{
    gomb::TMeshBase base = meshfix::Icosphere(2, 10);
    base.ComputeNormals(true, true);
    gomb::TMesh mesh(base);
    mesh.InitTMeshTexPaint(512, 16, 3);
    return mesh;
}

struct Edit {
    std::string edit;
    std::function<void(gomb::TMesh&)> apply;
};

// Edits of what is drawn, by every kind of write: through the element accessors,
// the array sizes, the paint atlas, and the mesh's own operations.
const std::vector<Edit>& DrawnEdits()
{
    static const std::vector<Edit> cases = {
        {"one vertex moved", [](gomb::TMesh& m) { m.GetV(7).Pos().x += 1e-9; }},
        {"one normal turned", [](gomb::TMesh& m) { m.GetV(3).Norm() = Pnt3(0, 0, 1); }},
        {"every vertex moved",
            [](gomb::TMesh& m) {
                for (int v = 0; v < m.GetVNum(); ++v)
                    m.GetV(v).Pos() += Pnt3(5, 0, 0);
            }},
        {"smoothed",
            [](gomb::TMesh& m) {
                m.GetV(0).Pos() = m.GetV(0).Pos() * 1.3;
                m.SurfaceSmoothing(2);
            }},
        {"face turned over",
            [](gomb::TMesh& m) {
                gomb::TFace& f = m.GetF(0);
                f.SetIndex(f.p(0), f.p(2), f.p(1));
            }},
        {"face hidden", [](gomb::TMesh& m) { m.GetF(4).GetVisible() = false; }},
        {"face removed", [](gomb::TMesh& m) { m.SetFNum(m.GetFNum() - 1); }},
        {"face given a strip of its own",
            [](gomb::TMesh& m) {
                m.GetTexPaint().TransDrawFacePos(2);
                m.GetTexPaint().ComputeStripUV(2);
            }},
        {"face moved to another image",
            [](gomb::TMesh& m) {
                m.GetTexPaint().imageFaces.resize(2);
                m.GetTexPaint().imageFaces[1].push_back(5);
            }},
        {"atlas laid out for another colour", [](gomb::TMesh& m) { m.InitTMeshTexPaint(512, 16, 4); }},
        {"emptied", [](gomb::TMesh& m) { m.Clear(); }},
        {"vertex deleted", [](gomb::TMesh& m) { m.DeleteVertex(5); }},
        {"mirrored", [](gomb::TMesh& m) { m.CreateSymMesh(Pnt3(3, 0, 0), Pnt3(1, 0, 0)); }},
        {"another mesh assigned", [](gomb::TMesh& m) { m = gomb::TMesh(meshfix::Cube(10)); }},
    };
    return cases;
}

} // namespace

TEST(PartDrawFingerprint, EveryEditOfWhatIsDrawnChangesIt)
{
    const gomb::TMesh original = PaintedSphere();
    const uint64_t before = MeshDrawFingerprint(original);
    for (const Edit& c : DrawnEdits()) {
        gomb::TMesh m = original;
        c.apply(m);
        EXPECT_NE(MeshDrawFingerprint(m), before) << c.edit;
    }
}

TEST(PartDrawFingerprint, CopiesAndUndrawnStateKeepIt)
{
    const gomb::TMesh original = PaintedSphere();
    const uint64_t before = MeshDrawFingerprint(original);

    gomb::TMesh copy = original;
    EXPECT_EQ(MeshDrawFingerprint(copy), before);
    // What the lists do not hold: vertex colours and marks, the name, the flat positions.
    copy.GetV(2).Color().v[0] = 0.25f;
    copy.GetV(2).Marked = 1;
    copy.GetV(2).Pos2d() = Pnt3(3, 4, 0);
    copy.MeshTag = 12;
    EXPECT_EQ(MeshDrawFingerprint(copy), before);

    // An edit undone by assigning the earlier state back.
    gomb::TMesh edited = original;
    edited.GetV(1).Pos() += Pnt3(0, 1, 0);
    ASSERT_NE(MeshDrawFingerprint(edited), before);
    edited = original;
    EXPECT_EQ(MeshDrawFingerprint(edited), before);

    // Two parts of different shape never share one.
    gomb::TMesh cube(meshfix::Cube(10));
    EXPECT_NE(MeshDrawFingerprint(cube), before);
}

TEST(PartDrawStamp, EveryEditOfWhatIsDrawnMovesIt)
{
    const gomb::TMesh original = PaintedSphere();
    for (const Edit& c : DrawnEdits()) {
        gomb::TMesh m = original;
        const gomb::MeshStamp before = m.DrawStamp();
        c.apply(m);
        EXPECT_NE(m.DrawStamp(), before) << c.edit;
    }
}

TEST(PartDrawStamp, ReadsKeepItAndEveryOtherMeshHasItsOwn)
{
    gomb::TMesh mesh = PaintedSphere();
    const gomb::MeshStamp before = mesh.DrawStamp();
    // Everything a frame reads, through the const mesh.
    const gomb::TMesh& shown = mesh;
    double sum = 0;
    for (int v = 0; v < shown.GetVNum(); ++v)
        sum += shown.GetV(v).Pos().x + shown.GetV(v).Norm().y;
    for (int f = 0; f < shown.GetFNum(); ++f)
        sum += shown.GetF(f).p(1) + (shown.GetF(f).GetVisible() ? 1 : 0);
    sum += double(shown.GetTexPaint().faceInfo.size());
    EXPECT_GT(sum, 0);
    EXPECT_EQ(mesh.DrawStamp(), before);

    // A copy, or the same contents assigned to another mesh, is another mesh:
    // a part put in another's place is never taken for it.
    const gomb::TMesh copy = mesh;
    EXPECT_NE(copy.DrawStamp(), before);
    gomb::TMesh other = PaintedSphere();
    const gomb::MeshStamp otherBefore = other.DrawStamp();
    other = mesh;
    EXPECT_NE(other.DrawStamp(), otherBefore);
    EXPECT_NE(other.DrawStamp(), before);
    EXPECT_EQ(mesh.DrawStamp(), before);
}
