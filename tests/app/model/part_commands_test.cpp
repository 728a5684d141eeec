// The whole-part commands on a real document: pasted and mirrored copies with
// their names, places, windings and paint, the part limit, stale copies, the
// symmetric copy, delete, the whole-mesh commands with the refinement's vertex
// limit, and one undo step for each command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/mesh_kernel_ops.h"
#include "app/model/part_commands.h"
#include "app/model/part_tex_paint.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"

using gomb::Pnt3;

namespace {

class PartCommandsTest : public docfake::DocTest {
public:

    gomb::XToyModel& Model() { return doc->m_model; }

    // Appends a part with the given mesh moved by at, painted plain in its colour.
    int AddPart(gomb::TMeshBase mesh, const Pnt3& at, uint32_t colour = 0x0000FF)
    {
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Pos() += at;
        return paintfix::AddPlainPart(*doc, mesh, colour);
    }
    int AddCube(const Pnt3& at, double side = 10) { return AddPart(meshfix::Cube(side), at); }
    // n cubes in a row.
    void AddCubes(int n)
    {
        for (int i = 0; i < n; ++i)
            AddCube(Pnt3(20.0 * i, 0, 0));
    }
    gomb::cvector<int> IdsOf(std::initializer_list<int> indices)
    {
        gomb::cvector<int> ids;
        for (int i : indices)
            ids.push_back(Model().subToys[i].id);
        return ids;
    }
    gomb::TMesh& Mesh(int i) { return Model().subToys[i].mesh3D; }
    // A step holding every part as it is now, for undo to come back to.
    void Base() { partcmd::RecordResize(*doc); }
};

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The four points of block k of face f, in the order the strip's texture
// coordinates give them: corner k, midpoint towards the next corner, centroid,
// midpoint from the previous corner.
Pnt3 BlockPoint(gomb::TMeshBase& m, int f, int k, int q)
{
    auto V = [&](int c) { return m.GetV(m.GetF(f).p((c + 3) % 3)).Pos(); };
    auto mid = [](const Pnt3& a, const Pnt3& b) { return Pnt3((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2); };
    switch (q) {
    case 0: return V(k);
    case 1: return mid(V(k), V(k + 1));
    case 2: {
        const Pnt3 a = V(0), b = V(1), c = V(2);
        return Pnt3((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
    }
    default: return mid(V(k - 1), V(k));
    }
}

// The texel under texture coordinates (u, v) of a strip corner.
gomb::ColorI TexelAt(gomb::TScene& scene, const TexPaint& paint, int f, int k, int q)
{
    const FacePaintInfo& info = paint.faceInfo[f];
    gomb::Texture* t = scene.GetTexture(unsigned(paint.imageTexIdx[info.image]));
    const double W = paint.texWidth;
    const StripUV strip = paint.FaceStripUV(f);
    const int x = int(std::floor(strip.uv[k][q][0] * W));
    const int y = int(std::floor(strip.uv[k][q][1] * W));
    return t->GetImage()(unsigned(x), unsigned(y));
}

bool Same(const gomb::ColorI& a, const gomb::ColorI& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST_F(PartCommandsTest, TwoPartsPastedTwiceGiveFourOffsetNamedCopies)
{
    AddCube(Pnt3(0, 0, 0));
    AddCube(Pnt3(50, 0, 0));
    doc->m_nextToyId = 7;
    Base();
    const gomb::cvector<int> ids = IdsOf({0, 1});
    Pnt3 offset(100, 100, 100);
    const int steps = doc->UndoStepCount();

    // The first part carries a stretch's path and a line stretch's piece: they
    // go with each copy.
    Model().subToys[0].sweepPts.push_back(Pnt3(1, 2, 3));
    Model().subToys[0].extraMeshes.push_back(gomb::TMesh(meshfix::Cube(2)));
    ASSERT_EQ(partcmd::PasteParts(*doc, ids, offset, SubMode::Select), partcmd::Outcome::Done);
    ASSERT_EQ(partcmd::PasteParts(*doc, ids, offset, SubMode::Select), partcmd::Outcome::Done);
    ASSERT_EQ(Model().size(), 6);
    EXPECT_EQ(doc->UndoStepCount(), steps + 2);
    const int sources[4] = {0, 1, 0, 1};
    for (int j = 0; j < 4; ++j) {
        const gomb::XSubToy& copy = Model().subToys[2 + j];
        const double d = 100.0 * (j + 1);
        EXPECT_EQ(copy.id, 7 + j);
        EXPECT_EQ(copy.name, "Toy" + std::to_string(7 + j));
        EXPECT_EQ(copy.fatherIdx, -1);
        for (int v = 0; v < copy.mesh3D.GetVNum(); ++v)
            ExpectNear(copy.mesh3D.GetV(v).Pos(), Mesh(sources[j]).GetV(v).Pos() + Pnt3(d, d, d));
        if (sources[j] == 0) {
            ASSERT_EQ(copy.sweepPts.size(), 1u);
            ExpectNear(copy.sweepPts[0], Pnt3(1 + d, 2 + d, 3 + d));
            ASSERT_EQ(copy.extraMeshes.size(), 1u);
            const gomb::TMesh& piece = Model().subToys[0].extraMeshes[0];
            for (int v = 0; v < piece.GetVNum(); ++v)
                ExpectNear(copy.extraMeshes[0].GetV(v).Pos(), piece.GetV(v).Pos() + Pnt3(d, d, d));
        }
    }
    ExpectNear(offset, Pnt3(500, 500, 500));
    EXPECT_TRUE(prompter.Texts().empty());

    // Undo takes back one paste at a time.
    doc->Undo();
    EXPECT_EQ(Model().size(), 4);
    doc->Undo();
    EXPECT_EQ(Model().size(), 2);
}

TEST_F(PartCommandsTest, PartLimitHoldsForEveryCommandThatAddsParts)
{
    struct Case {
        int parts;
        int copies;
        bool accepted;
    };
    const Case cases[] = {{48, 3, false}, {48, 2, true}, {49, 1, true}, {50, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parts) + " parts + " + std::to_string(c.copies));
        Model().clear();
        AddCubes(c.parts);
        Base();
        gomb::cvector<int> ids;
        for (int i = 0; i < c.copies; ++i)
            ids.push_back(Model().subToys[i].id);
        using Run = std::function<partcmd::Outcome()>;
        const Run runs[] = {
            [&] {
                Pnt3 offset(100, 100, 100);
                return partcmd::PasteParts(*doc, ids, offset, SubMode::Select);
            },
            [&] { return partcmd::MirrorPasteParts(*doc, ids, 1, SubMode::Select); },
        };
        for (const Run& run : runs) {
            prompter.Clear();
            const int steps = doc->UndoIndex();
            const partcmd::Outcome got = run();
            if (c.accepted) {
                EXPECT_EQ(got, partcmd::Outcome::Done);
                EXPECT_EQ(Model().size(), c.parts + c.copies);
                EXPECT_TRUE(prompter.Texts().empty());
                EXPECT_EQ(doc->UndoIndex(), steps + 1);
                doc->Undo();
            } else {
                EXPECT_EQ(got, partcmd::Outcome::Refused);
                EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"不能生成多于50个模型！"});
                EXPECT_EQ(doc->UndoIndex(), steps);
            }
            EXPECT_EQ(Model().size(), c.parts);
        }
        if (c.copies == 1) {
            prompter.Clear();
            const partcmd::Outcome got = partcmd::SymmetricCopy(*doc, 0, 1, Pnt3(0, 0, 0), SubMode::Outline);
            EXPECT_EQ(got, c.accepted ? partcmd::Outcome::Done : partcmd::Outcome::Refused);
            EXPECT_EQ(prompter.Texts().size(), c.accepted ? 0u : 1u);
        }
    }
}

TEST_F(PartCommandsTest, CopiesOfDeletedPartsAreSkippedAndMovedPartsFound)
{
    AddCube(Pnt3(0, 0, 0));
    AddCube(Pnt3(40, 0, 0));
    AddCube(Pnt3(80, 0, 0));
    const gomb::cvector<int> ids = IdsOf({0, 2});
    // Part 0 goes; the third part moves to index 1.
    Model().DeleteOneModel(0);
    Pnt3 offset(100, 100, 100);
    ASSERT_EQ(partcmd::PasteParts(*doc, ids, offset, SubMode::Select), partcmd::Outcome::Done);
    ASSERT_EQ(Model().size(), 3);
    ExpectNear(Mesh(2).GetV(0).Pos(), Mesh(1).GetV(0).Pos() + Pnt3(100, 100, 100));
    EXPECT_NEAR(Mesh(1).GetV(0).Pos().x, 80, 1e-12);

    // Nothing left to paste: no step, no message.
    Model().clear();
    const int steps = doc->UndoStepCount();
    EXPECT_EQ(partcmd::PasteParts(*doc, ids, offset, SubMode::Select), partcmd::Outcome::Nothing);
    EXPECT_EQ(partcmd::MirrorPasteParts(*doc, ids, 2, SubMode::Select), partcmd::Outcome::Nothing);
    EXPECT_EQ(doc->UndoStepCount(), steps);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(PartCommandsTest, MirroredPastePerPlaneMirrorsWindsOutwardAndCarriesThePaint)
{
    struct Case {
        int plane;
        int axis;
    };
    const Case cases[] = {{1, 0}, {2, 2}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("plane " + std::to_string(c.plane));
        Model().clear();
        // An irregular part (no symmetry of its own) and a second part that sets
        // the model's maximum.
        gomb::TMeshBase shape = meshfix::Tetrahedron();
        shape.GetV(0).Pos() = Pnt3(3, 2.5, 1.5);
        const int src = AddPart(shape, Pnt3(5, 6, 7));
        AddCube(Pnt3(30, 40, 50));

        // Face 1 of the source is painted with a pattern in a strip of its own.
        TexPaint& paint = Mesh(src).GetTexPaint();
        const unsigned tex = doc->m_scene.CreateTexture();
        doc->m_scene.GetTexture(tex)->Reload(false);
        paint.nImage = 2;
        paint.imageTexIdx.push_back(int(tex));
        paint.imageFaces.push_back(gomb::cvector<int>());
        FacePaintInfo& info = paint.faceInfo.Edit()[1];
        info.x = 96;
        info.y = 32;
        info.image = 1;
        info.painted = true;
        paint.ComputeStripUV(1);
        gomb::PixelImage& img = doc->m_scene.GetTexture(tex)->GetImage();
        for (int y = 0; y < paint.blockWidth; ++y)
            for (int x = 0; x < 3 * paint.blockWidth; ++x)
                img(unsigned(info.x + x), unsigned(info.y + y)) = gomb::ColorI(x * 5, y * 13, 200, 255);

        double minX, maxX, maxY, minY, maxZ, minZ;
        Model().GetToyBox(minX, maxX, maxY, minY, maxZ, minZ);
        const double modelMax[3] = {maxX, maxY, maxZ};
        Mesh(src).ComputeMeshBox3D();
        const double sum = modelMax[c.axis] + Mesh(src).MeshBox.pmax[c.axis];

        gomb::cvector<int> ids = IdsOf({src});
        ASSERT_EQ(partcmd::MirrorPasteParts(*doc, ids, c.plane, SubMode::Select), partcmd::Outcome::Done);
        ASSERT_EQ(Model().size(), 3);
        gomb::TMesh& copy = Mesh(2);
        gomb::TMesh& from = Mesh(src);
        const TexPaint& painted = from.GetTexPaint(); // the parts have moved in memory
        auto mirrored = [&](Pnt3 p) {
            p[c.axis] = sum - p[c.axis];
            return p;
        };
        for (int v = 0; v < from.GetVNum(); ++v)
            ExpectNear(copy.GetV(v).Pos(), mirrored(from.GetV(v).Pos()));
        // Placed against the model's maximum side.
        copy.ComputeMeshBox3D();
        EXPECT_NEAR(copy.MeshBox.pmin[c.axis], modelMax[c.axis], 1e-9);
        EXPECT_GT(from.Get3DVolume(), 0);
        EXPECT_NEAR(copy.Get3DVolume(), from.Get3DVolume(), 1e-9);

        // Every block of every face of the copy shows, at each of its corners, the
        // texel that the source's block around the same (mirrored) face corner
        // shows at the mirrored point. (Points shared by two blocks may show
        // different texels in each: the block around the same corner counts.)
        const TexPaint& cp = copy.GetTexPaint();
        EXPECT_NE(cp.imageTexIdx[1], painted.imageTexIdx[1]);
        for (int f = 0; f < copy.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k) {
                int k2 = -1;
                for (int j = 0; j < 3; ++j)
                    if ((BlockPoint(from, f, j, 0) - mirrored(BlockPoint(copy, f, k, 0))).Magnitude() < 1e-9)
                        k2 = j;
                ASSERT_GE(k2, 0);
                for (int q = 0; q < 4; ++q) {
                    const Pnt3 at = mirrored(BlockPoint(copy, f, k, q));
                    int q2 = -1;
                    for (int j = 0; j < 4; ++j)
                        if ((BlockPoint(from, f, k2, j) - at).Magnitude() < 1e-9)
                            q2 = j;
                    ASSERT_GE(q2, 0);
                    EXPECT_TRUE(Same(TexelAt(doc->m_scene, cp, f, k, q), TexelAt(doc->m_scene, painted, f, k2, q2)))
                        << "face " << f << " block " << k << " corner " << q;
                }
            }
        // The copy's strip is its own: painting it leaves the source's pattern.
        const gomb::ColorI before = TexelAt(doc->m_scene, painted, 1, 0, 0);
        doc->m_scene.GetTexture(unsigned(cp.imageTexIdx[1]))->GetImage().Fill(gomb::ColorI(1, 2, 3, 255));
        EXPECT_TRUE(Same(TexelAt(doc->m_scene, painted, 1, 0, 0), before));
    }
}

TEST_F(PartCommandsTest, SymmetricCopyMirrorsAboutThePlaneThroughTheCentre)
{
    const int src = AddCube(Pnt3(10, 20, 30));
    const Pnt3 centre(4, -7, 100);
    struct Case {
        int plane;
        int axis;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, 1}}) {
        SCOPED_TRACE("plane " + std::to_string(c.plane));
        ASSERT_EQ(partcmd::SymmetricCopy(*doc, src, c.plane, centre, SubMode::Outline), partcmd::Outcome::Done);
        gomb::TMesh& copy = Mesh(Model().size() - 1);
        for (int v = 0; v < copy.GetVNum(); ++v) {
            Pnt3 expected = Mesh(src).GetV(v).Pos();
            expected[c.axis] = 2 * centre[c.axis] - expected[c.axis];
            ExpectNear(copy.GetV(v).Pos(), expected);
        }
        EXPECT_NEAR(copy.Get3DVolume(), 1000, 1e-9);
    }
}

// A mirrored copy is mirrored whole: the stretch path drawn with it, a line
// stretch's piece and the pivot a joint bends about sit on the copy, not where
// the source is.
TEST_F(PartCommandsTest, MirroredCopiesTakeTheirPathPiecesAndPivotAcross)
{
    struct Case {
        const char* name;
        int axis;
        std::function<partcmd::Outcome(PartCommandsTest&)> make;
    };
    const Pnt3 centre(4, -7, 100);
    const Case cases[] = {
        {"mirrored paste, plane 1", 0,
            [](PartCommandsTest& t) {
                return partcmd::MirrorPasteParts(*t.doc, t.IdsOf({0}), 1, SubMode::Select);
            }},
        {"mirrored paste, plane 2", 2,
            [](PartCommandsTest& t) {
                return partcmd::MirrorPasteParts(*t.doc, t.IdsOf({0}), 2, SubMode::Select);
            }},
        {"symmetric copy, plane 3", 1,
            [centre](
                PartCommandsTest& t) { return partcmd::SymmetricCopy(*t.doc, 0, 3, centre, SubMode::Outline); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model().clear();
        const int src = AddCube(Pnt3(10, 20, 30));
        gomb::XSubToy& part = Model().subToys[src];
        part.sweepPts.push_back(Pnt3(11, 22, 33));
        part.sweepPts.push_back(Pnt3(12, 25, 41));
        gomb::TMeshBase piece = meshfix::Cube(2);
        for (int v = 0; v < piece.GetVNum(); ++v)
            piece.GetV(v).Pos() += Pnt3(13, 24, 35);
        part.extraMeshes.push_back(gomb::TMesh(piece));
        part.pivot = Pnt3(15, 21, 37);
        ASSERT_EQ(c.make(*this), partcmd::Outcome::Done);
        ASSERT_EQ(Model().size(), 2);
        const gomb::XSubToy& from = Model().subToys[src];
        const gomb::XSubToy& copy = Model().subToys[1];
        // The main mesh's first vertex and its image give the plane.
        const double sum = copy.mesh3D.GetV(0).Pos()[c.axis] + from.mesh3D.GetV(0).Pos()[c.axis];
        auto mirrored = [&](Pnt3 p) {
            p[c.axis] = sum - p[c.axis];
            return p;
        };
        ASSERT_EQ(copy.sweepPts.size(), 2u);
        for (int k = 0; k < 2; ++k)
            ExpectNear(copy.sweepPts[k], mirrored(from.sweepPts[k]));
        ASSERT_EQ(copy.extraMeshes.size(), 1u);
        for (int v = 0; v < piece.GetVNum(); ++v)
            ExpectNear(copy.extraMeshes[0].GetV(v).Pos(), mirrored(from.extraMeshes[0].GetV(v).Pos()));
        ExpectNear(copy.pivot, mirrored(from.pivot));
    }
}

// A stretch's path is drawn with its part until an edit takes away or reshapes
// the piece it grew: then its tip no longer lies on the part, and the next step
// recorded drops it instead of leaving it in the air.
TEST_F(PartCommandsTest, AStretchPathStaysWhileItsTipLiesOnThePart)
{
    struct Case {
        const char* edit;
        std::function<void(gomb::XSubToy&)> apply;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](gomb::XSubToy&) {}, true},
        {"the part moved", [](gomb::XSubToy& p) { p.TransSubToy(Pnt3(40, -3, 7)); }, true},
        {"the part smoothed a little",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos() = p.mesh3D.GetV(v).Pos() * 0.98;
            },
            true},
        {"the tip cut away",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos().x = std::min(p.mesh3D.GetV(v).Pos().x, 2.0);
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Model().clear();
        const int part = AddPart(meshfix::Icosphere(2, 5), Pnt3());
        gomb::XSubToy& toy = Model().subToys[part];
        toy.sweepPts.push_back(Pnt3(0, 0, 0));
        toy.sweepPts.push_back(Pnt3(5, 0, 0));
        c.apply(toy);
        partcmd::RecordResize(*doc);
        EXPECT_EQ(Model().subToys[part].sweepPts.size(), c.kept ? 2u : 0u);
    }

    // A stretch's arch runs from one side of its base loop to the other over
    // the piece's tip: here half a great circle from the sphere's pole over
    // x = 5 to the other pole. Its ends stay on the part whatever becomes of
    // the tip; the path goes once the tip no longer reaches its apex.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("arch, ") + c.edit);
        Model().clear();
        const int part = AddPart(meshfix::Icosphere(3, 5), Pnt3());
        gomb::XSubToy& toy = Model().subToys[part];
        for (int i = 0; i <= 12; ++i)
            toy.sweepPts.push_back(Pnt3(5 * std::sin(M_PI * i / 12), 0, 5 * std::cos(M_PI * i / 12)));
        c.apply(toy);
        partcmd::RecordResize(*doc);
        EXPECT_EQ(Model().subToys[part].sweepPts.size(), c.kept ? 13u : 0u);
    }
}

TEST_F(PartCommandsTest, SymmetricBodyKeepsTheSideTheNormalPointsToAndItsPaint)
{
    // A sphere about x = 15; the plane x = 17 keeps the part beyond it (side +1)
    // or the part before it (side -1) and mirrors that.
    const int part = AddPart(meshfix::Icosphere(2, 5), Pnt3(15, 0, 0), 0x00FF00);
    Base();
    Mesh(part).ComputeMeshBox3D();
    const double lo = Mesh(part).MeshBox.pmin.x, hi = Mesh(part).MeshBox.pmax.x;
    gomb::TNode scene, view;
    scene.Translate(nullptr, Pnt3(3, 4, 5));
    struct Case {
        int side;
        double min, max;
    };
    for (const Case& c : {Case{1, 34 - hi, hi}, Case{-1, lo, 34 - lo}}) {
        SCOPED_TRACE(c.side);
        const int steps = doc->UndoIndex();
        ASSERT_EQ(
            partcmd::SymmetricBody(*doc, part, 1, c.side, Pnt3(17, 0, 0), scene, view, SubMode::SymmetryPlane),
            partcmd::Outcome::Done);
        gomb::TMesh& mesh = Mesh(part);
        mesh.ComputeMeshBox3D();
        EXPECT_NEAR(mesh.MeshBox.pmin.x, c.min, 1e-6);
        EXPECT_NEAR(mesh.MeshBox.pmax.x, c.max, 1e-6);
        EXPECT_GT(mesh.Get3DVolume(), 0);
        EXPECT_EQ(Model().subToys[part].color, 0x00FF00u);
        EXPECT_EQ(int(mesh.GetTexPaint().faceInfo.size()), mesh.GetFNum());
        EXPECT_EQ(doc->UndoIndex(), steps + 1);
        doc->Undo();
        Mesh(part).ComputeMeshBox3D();
        EXPECT_NEAR(Mesh(part).MeshBox.pmin.x, lo, 1e-9);
        EXPECT_NEAR(Mesh(part).MeshBox.pmax.x, hi, 1e-9);
    }
    // Nothing on the kept side: the user is told, no change, no step.
    const int steps = doc->UndoIndex();
    const int faces = Mesh(part).GetFNum();
    prompter.Clear();
    EXPECT_EQ(partcmd::SymmetricBody(*doc, part, 1, 1, Pnt3(30, 0, 0), scene, view, SubMode::SymmetryPlane),
        partcmd::Outcome::Refused);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"模型生成失败！"});
    EXPECT_EQ(Mesh(part).GetFNum(), faces);
    EXPECT_EQ(doc->UndoIndex(), steps);
}

TEST_F(PartCommandsTest, DeleteTakesShownPickedPartsOnly)
{
    AddCubes(4);
    Model().subToys[2].visible = false;
    gomb::cvector<int> picked;
    for (int i : {0, 2, 3})
        picked.push_back(i);
    Model().selIdx = picked;
    Base();
    std::vector<int> released;
    const int steps = doc->UndoStepCount();
    partcmd::DeleteParts(*doc, picked, [&](int n) { released.push_back(n); });
    EXPECT_EQ(released, (std::vector<int>{3, 0}));
    ASSERT_EQ(Model().size(), 2);
    EXPECT_EQ(Model().subToys[0].name, "Part1");
    EXPECT_EQ(Model().subToys[1].name, "Part2");
    EXPECT_EQ(Model().selIdx.size(), 0u);
    EXPECT_EQ(doc->UndoStepCount(), steps + 1);
    doc->Undo();
    EXPECT_EQ(Model().size(), 4);
}

TEST_F(PartCommandsTest, WholeMeshCommandsWorkOnTheSelectionOrTheOnlyPart)
{
    // A single unselected part is selected and refined; the selection stays.
    AddCube(Pnt3(0, 0, 0));
    const int before = Mesh(0).GetVNum();
    gomb::cvector<int> targets = partcmd::WholeMeshTargets(*doc);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(Model().selIdx.size(), 1u);
    ASSERT_EQ(partcmd::RefineParts(*doc, targets), partcmd::Outcome::Done);
    EXPECT_GT(Mesh(0).GetVNum(), before);
    EXPECT_EQ(int(Mesh(0).GetTexPaint().faceInfo.size()), Mesh(0).GetFNum());

    // Two selected parts are both smoothed; a third stays.
    Model().clear();
    for (int i = 0; i < 3; ++i)
        AddPart(meshfix::Icosphere(2, 20), Pnt3(60.0 * i, 0, 0));
    for (int i = 0; i < 3; ++i)
        Mesh(i).GetV(5).Pos() += Pnt3(0, 0, 15); // a spike for the smoothing to pull in
    const Pnt3 spikes[3] = {Mesh(0).GetV(5).Pos(), Mesh(1).GetV(5).Pos(), Mesh(2).GetV(5).Pos()};
    Model().selIdx.clear();
    Model().selIdx.push_back(0);
    Model().selIdx.push_back(2);
    Model().selIdx.push_back(7); // no part
    targets = partcmd::WholeMeshTargets(*doc);
    EXPECT_EQ(targets.size(), 2u);
    ASSERT_EQ(partcmd::SmoothParts(*doc, targets), partcmd::Outcome::Done);
    EXPECT_GT((Mesh(0).GetV(5).Pos() - spikes[0]).Magnitude(), 1.0);
    ExpectNear(Mesh(1).GetV(5).Pos(), spikes[1]);
    EXPECT_GT((Mesh(2).GetV(5).Pos() - spikes[2]).Magnitude(), 1.0);

    // Simplification halves the vertices of each target; its paint follows.
    const int dense = Mesh(0).GetVNum();
    ASSERT_EQ(partcmd::SimplifyParts(*doc, targets), partcmd::Outcome::Done);
    EXPECT_LE(Mesh(0).GetVNum(), dense / 2 + 2);
    EXPECT_GT(Mesh(0).GetVNum(), 10);
    EXPECT_EQ(int(Mesh(2).GetTexPaint().faceInfo.size()), Mesh(2).GetFNum());
    EXPECT_EQ(Mesh(1).GetVNum(), dense);

    // Nothing selected among several parts: no target.
    Model().selIdx.clear();
    EXPECT_EQ(partcmd::WholeMeshTargets(*doc).size(), 0u);
}

TEST_F(PartCommandsTest, RefinementRefusesAModelOverItsVertexLimitAndChangesNoPart)
{
    AddCube(Pnt3(0, 0, 0));
    AddPart(meshfix::Grid(159), Pnt3(50, 0, 0)); // 160 x 160 vertices
    ASSERT_GT(Mesh(1).GetVNum(), partcmd::kRefineVertexLimit);
    gomb::cvector<int> both;
    both.push_back(0);
    both.push_back(1);
    const int steps = doc->UndoStepCount();
    EXPECT_EQ(partcmd::RefineParts(*doc, both), partcmd::Outcome::Refused);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"模型的网格已经很密了，不能对该模型的网格加密！"});
    EXPECT_EQ(Mesh(0).GetVNum(), 8);
    EXPECT_EQ(doc->UndoStepCount(), steps);
}

TEST_F(PartCommandsTest, ARefinementTheKernelRefusesIsSaidAndLeavesThatPartOutOfTheStep)
{
    // One part made of two closed cubes passing through each other, as an
    // imported model may be: its refined faces would cross, so the kernel
    // leaves it as it was. The plain cube beside it is refined.
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;
    for (int copy = 0; copy < 2; ++copy) {
        const gomb::TMeshBase cube = meshfix::Cube(10);
        const int base = int(points.size());
        for (int v = 0; v < cube.GetVNum(); ++v)
            points.push_back(cube.GetV(v).Pos() + Pnt3(4.0 * copy, 3.0 * copy, 2.0 * copy));
        for (int f = 0; f < cube.GetFNum(); ++f)
            faces.push_back({base + cube.GetF(f).GetIndex(0), base + cube.GetF(f).GetIndex(1),
                base + cube.GetF(f).GetIndex(2)});
    }
    const int crossing = AddPart(meshfix::Make(points, faces), Pnt3(0, 0, 0));
    const int plain = AddCube(Pnt3(50, 0, 0));
    Base();

    gomb::cvector<int> order[2];
    order[0].push_back(crossing);
    order[0].push_back(plain);
    order[1].push_back(crossing);
    for (const gomb::cvector<int>& which : order) {
        SCOPED_TRACE(which.size());
        prompter.Clear();
        const int plainBefore = Mesh(plain).GetVNum();
        const int stepsBefore = doc->UndoStepCount();
        const partcmd::Outcome outcome = partcmd::RefineParts(*doc, which);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"模型生成失败！"});
        EXPECT_EQ(Mesh(crossing).GetVNum(), 16);
        EXPECT_EQ(Mesh(crossing).GetFNum(), 24);
        if (which.size() == 2) {
            EXPECT_EQ(outcome, partcmd::Outcome::Done);
            EXPECT_GT(Mesh(plain).GetVNum(), plainBefore);
            EXPECT_EQ(doc->UndoStepCount(), stepsBefore + 1);
        } else {
            EXPECT_EQ(outcome, partcmd::Outcome::Refused);
            EXPECT_EQ(Mesh(plain).GetVNum(), plainBefore);
            EXPECT_EQ(doc->UndoStepCount(), stepsBefore);
        }
    }
    doc->Undo();
    EXPECT_EQ(Mesh(plain).GetVNum(), 8);
    EXPECT_EQ(Mesh(crossing).GetVNum(), 16);
}

TEST_F(PartCommandsTest, ASimplifyThatRemovesNoVertexRecordsNoStep)
{
    // Points without faces have no edge to collapse: the command finds nothing to do.
    const int part = AddPart(meshfix::Make({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, {}), Pnt3(0, 0, 0));
    Base();
    const int steps = doc->UndoStepCount();
    gomb::cvector<int> targets;
    targets.push_back(part);
    EXPECT_EQ(partcmd::SimplifyParts(*doc, targets), partcmd::Outcome::Nothing);
    EXPECT_EQ(doc->UndoStepCount(), steps);
    EXPECT_EQ(Mesh(part).GetVNum(), 4);
}

TEST_F(PartCommandsTest, EachCommandAddsExactlyOneUndoStep)
{
    struct Case {
        const char* what;
        std::function<void(PartCommandsTest&)> run;
        int partsAfter;
    };
    const Case cases[] = {
        {"paste",
            [](PartCommandsTest& t) {
                Pnt3 offset(100, 100, 100);
                partcmd::PasteParts(*t.doc, t.IdsOf({0, 1}), offset, SubMode::Select);
            },
            4},
        {"mirrored paste",
            [](PartCommandsTest& t) { partcmd::MirrorPasteParts(*t.doc, t.IdsOf({1}), 3, SubMode::Select); }, 3},
        {"symmetric copy",
            [](PartCommandsTest& t) { partcmd::SymmetricCopy(*t.doc, 0, 2, Pnt3(), SubMode::Outline); }, 3},
        {"delete",
            [](PartCommandsTest& t) {
                gomb::cvector<int> picked;
                picked.push_back(1);
                partcmd::DeleteParts(*t.doc, picked, nullptr);
            },
            1},
        {"refine",
            [](PartCommandsTest& t) {
                gomb::cvector<int> one;
                one.push_back(0);
                partcmd::RefineParts(*t.doc, one);
            },
            2},
        {"smooth",
            [](PartCommandsTest& t) {
                gomb::cvector<int> one;
                one.push_back(1);
                partcmd::SmoothParts(*t.doc, one);
            },
            2},
        {"simplify",
            [](PartCommandsTest& t) {
                gomb::cvector<int> one;
                one.push_back(1);
                t.Model().subToys[1].mesh3D = gomb::TMesh(meshfix::Icosphere(2, 10));
                partcmd::SimplifyParts(*t.doc, one);
            },
            2},
        {"symmetric body",
            [](PartCommandsTest& t) {
                partcmd::SymmetricBody(
                    *t.doc, 0, 3, -1, Pnt3(0, 4, 0), gomb::TNode(), gomb::TNode(), SubMode::SymmetryPlane);
            },
            2},
        {"resize",
            [](PartCommandsTest& t) {
                t.Mesh(0).GetV(0).Pos() = Pnt3(-5, -5, -5);
                partcmd::RecordResize(*t.doc);
            },
            2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model().clear();
        doc->OnNewDocument();
        AddCube(Pnt3(0, 0, 0));
        AddCube(Pnt3(30, 0, 0));
        partcmd::RecordResize(*doc);
        const int steps = doc->UndoStepCount();
        const std::vector<Pnt3> first = {Mesh(0).GetV(0).Pos(), Mesh(1).GetV(0).Pos()};
        c.run(*this);
        EXPECT_EQ(doc->UndoStepCount(), steps + 1);
        EXPECT_EQ(Model().size(), c.partsAfter);
        doc->Undo();
        ASSERT_EQ(Model().size(), 2);
        ExpectNear(Mesh(0).GetV(0).Pos(), first[0]);
        ExpectNear(Mesh(1).GetV(0).Pos(), first[1]);
    }
}
