/*
 * Checks how a mesh is stored as a tagged block and read back, in the current and the older
 * layout, each as text or binary. Tests write a mesh or hand-made text into a memory stream, load
 * it into another TMesh and compare that with the source, or step through the bytes to pin the
 * layout. Files below version 12000 hold plain values, while later ones reorder coordinates and
 * shift corners by record number, differently in each layout. Loads that leave their finish hand
 * back functions, which the tests run before they look at the mesh. Reading uses up the stream, so
 * each load needs a block of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <string>
#include <thread>
#include <utility>

#include "foundation/image_bmp.h"
#include "foundation/texture.h"
#include "kernel/mesh/block_values.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_fixtures.h"
#include "tests/kernel/mesh/tmesh_block_streams.h"

using namespace blockstreams;

namespace {

// Plain ascii block (version below 12000) of the unit square as two triangles,
// with extra text spliced in where the cases need it.
std::string SquareBlock(const std::string& beforeVerts = "", const std::string& faces = "0 1 2 7\n0 2 3 8\n",
                        const std::string& end = "MSEND \n")
{
    // Version 11000 data, so coordinates and corners stand as they are. Each face line is three
    // corners and a submesh id, so "0 2 3 8" is face 1 with id 8. The text in beforeVerts lands
    // while the mesh still has no vertices, which is what the order-dependent cases rely on, and
    // an empty end leaves the block without its closing tag.
    return "TYMSID 5\nMSANGL 30.000000\n" + beforeVerts
        + "MSVERT 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nMSFACE 2\n" + faces + "MSTFNM 3 a b\nISMSST 0\n" + end;
}

} // namespace

// Takes one painted mesh through the four pairings of layout and mode, and compares both the
// stored fields and what the reader has to rebuild from them.
TEST(MeshBlock, RoundTripsInBothLayoutsAndModes)
{
    const struct {
        const char* name;
        bool current, binary;
    } cases[] = {{"current binary", true, true},
                 {"current ascii", true, false},
                 {"older binary", false, true},
                 {"older ascii", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScene sceneA;
        const TMesh src = blockfix::PaintedMesh(sceneA);
        CStreamMem s(4u << 20);
        Save(src, s, sceneA, c.current, c.binary);

        TScene sceneB;
        // One texture is already in the target scene, so the picture read in must be found through
        // imageTexIdx; an index left at 0 would lead to this texture and the pixel comparison
        // would show it.
        sceneB.CreateTexture();
        TMesh got;
        // The preset name tells a reader that leaves the name alone from one that sets or clears
        // it.
        got.SetTexFileName("kept");
        ASSERT_TRUE(Load(got, s, sceneB, c.current, c.binary));
        // Binary values must come back bit for bit. Text goes through decimal digits, so a small
        // difference is allowed there.
        const double tol = c.binary ? 0.0 : 1e-6;

        EXPECT_EQ(got.MeshID, 42);
        EXPECT_NEAR(got.GetSmoothAngle(), 37.5, tol);
        ASSERT_EQ(got.GetVNum(), src.GetVNum());
        ASSERT_EQ(got.GetFNum(), src.GetFNum());
        for (int v = 0; v < src.GetVNum(); ++v) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got.GetV(v).Pos()[i], src.GetV(v).Pos()[i], tol) << v;
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got.GetV(v).Color().v[i], src.GetV(v).Color().v[i], tol) << v;
            EXPECT_NEAR(got.GetV(v).ST().x, src.GetV(v).ST().x, tol);
            EXPECT_NEAR(got.GetV(v).ST().y, src.GetV(v).ST().y, tol);
        }
        for (int f = 0; f < src.GetFNum(); ++f) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(got.GetF(f).p(i), src.GetF(f).p(i)) << f;
            EXPECT_EQ(got.GetF(f).GetSubMeshID(), 100 + f);
        }
        EXPECT_TRUE(got.IsHasST());
        // The older reader passes over the name; the current one takes it.
        EXPECT_STREQ(static_cast<const char*>(got.GetTexFileName()), c.current ? "tex/пример 1.bmp" : "kept");

        // Derived data is rebuilt from the positions, as for a mesh built afresh
        // (boundary flags are set only after the normals are made).
        std::vector<Pnt3> pts;
        std::vector<meshfix::Tri> tris;
        for (int v = 0; v < src.GetVNum(); ++v)
            pts.push_back(src.GetV(v).Pos());
        for (int f = 0; f < src.GetFNum(); ++f)
            tris.push_back({src.GetF(f).p(0), src.GetF(f).p(1), src.GetF(f).p(2)});
        TMesh ref(meshfix::Make(pts, tris));
        // The reference gets the same derived steps from positions and triangles alone, so a
        // reader that skipped one, or ran it on unfinished data, would differ in normals, edges or
        // boundary flags.
        ref.ComputeNormals(false, true);
        ref.NormDetectAndAdjust(false, nullptr);
        ref.SetBoundaryFlag(0, 0, 0);
        EXPECT_EQ(got.GetENum(), ref.GetENum());
        EXPECT_TRUE(got.HasBoundaryFlagSet());
        for (int v = 0; v < src.GetVNum(); ++v) {
            EXPECT_NEAR((got.GetV(v).Norm() - ref.GetV(v).Norm()).Magnitude(), 0.0, 1e-5) << v;
            EXPECT_EQ(got.GetV(v).IsOnBoundary(), ref.GetV(v).IsOnBoundary()) << v;
        }
        EXPECT_FALSE(got.AverageELenValid);

        // The atlas, its pictures and its derived face data.
        const TexPaint& a = src.GetTexPaint();
        const TexPaint& b = got.GetTexPaint();
        EXPECT_EQ(b.texWidth, 512);
        EXPECT_EQ(b.blockWidth, 16);
        // blockSize is the number of blocks along one side, not a texel count: 512 / 16 = 32. The
        // loader refuses an atlas where the three values disagree.
        EXPECT_EQ(b.blockSize, 32);
        EXPECT_EQ(b.nImage, 2);
        EXPECT_EQ(b.nDrawFace, 2);
        ASSERT_EQ(b.faceInfo.size(), a.faceInfo.size());
        for (int f = 0; f < src.GetFNum(); ++f) {
            const FacePaintInfo& x = a.faceInfo[f];
            const FacePaintInfo& y = b.faceInfo[f];
            EXPECT_EQ(y.x, x.x);
            EXPECT_EQ(y.y, x.y);
            EXPECT_EQ(y.painted, x.painted);
            EXPECT_EQ(y.image, x.image);
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 4; ++q)
                    for (int i = 0; i < 2; ++i)
                        EXPECT_EQ(b.FaceStripUV(f).uv[k][q][i], a.FaceStripUV(f).uv[k][q][i]);
            const FacePaintPoints px = src.PaintFacePoints(f);
            const FacePaintPoints py = got.PaintFacePoints(f);
            EXPECT_NEAR((py.centerPos - px.centerPos).Magnitude(), 0.0, 1e-5);
            EXPECT_NEAR(py.centerNorm.Magnitude(), 1.0, 1e-9);
        }
        ASSERT_EQ(b.imageTexIdx.size(), 2u);
        EXPECT_EQ(b.imageTexIdx[0], 0);
        // The two lists together must cover the faces once: 1 and 4 were painted and belong to
        // image 1, and the remaining FNum - 2 stay in image 0. The lists are not in the block, so
        // they have to be rebuilt from the image number in each face record.
        ASSERT_EQ(b.imageFaces.size(), 2u);
        EXPECT_EQ(b.imageFaces[0].size(), static_cast<unsigned>(src.GetFNum() - 2));
        ASSERT_EQ(b.imageFaces[1].size(), 2u);
        EXPECT_EQ(b.imageFaces[1][0], 1);
        EXPECT_EQ(b.imageFaces[1][1], 4);
        const gomb::PixelImage& pa = sceneA.GetTexture(1)->GetImage();
        const gomb::PixelImage& pb = sceneB.GetTexture(static_cast<unsigned>(b.imageTexIdx[1]))->GetImage();
        ASSERT_EQ(pb.Width(), 512u);
        ASSERT_EQ(pb.Height(), 512u);
        // Differing pixels are counted so that a bad picture gives one failure and not up to
        // 262144. Alpha is left out, since pictures are stored at 24 bits a pixel.
        int differ = 0;
        for (unsigned y = 0; y < 512; ++y)
            for (unsigned x = 0; x < 512; ++x)
                differ += (pa(x, y).b != pb(x, y).b || pa(x, y).g != pb(x, y).g || pa(x, y).r != pb(x, y).r) ? 1 : 0;
        EXPECT_EQ(differ, 0);
        // The block was read whole: nothing is left in the stream.
        EXPECT_EQ(s.size(), 0u);
    }
}

// A block read for an open leaves the mesh holding the lists it was read from
// (corners, positions, colours) exactly as the mesh holds them, so that an undo
// step may share them; copies and moves of the unchanged mesh keep them, and
// any change, or a copy of a changed mesh, has none.
TEST(MeshBlock, AMeshReadForAnOpenHoldsItsReadListsUntilItChanges)
{
    TScene paintedScene;
    const TMesh painted = blockfix::PaintedMesh(paintedScene);
    // The two cases cover a block that stores colours and one that has none. In the second the
    // colour list must still have one entry per vertex, equal to what the mesh itself holds.
    const struct {
        const char* name;
        std::function<void(CStreamMem&)> write;
        bool binary;
        int version;
    } cases[] = {
        {"painted, binary", [&](CStreamMem& s) { Save(painted, s, paintedScene, true, true); }, true, kVersion},
        // No colours: every vertex keeps a new one's.
        {"plain square, ascii", [](CStreamMem& s) { Put(s, SquareBlock()); }, false, 11000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScene scene;
        TMesh read;
        std::function<void()> finish;
        CStreamMem block(4u << 20);
        c.write(block);
        ASSERT_TRUE(read.LoadToyFreeVersionLeavingFinish(block, scene, c.version, "", c.binary, finish));
        // The load leaves part of the work in finish, and the mesh is complete only after it has
        // run, so it comes before any look at the result.
        finish();
        // Reads through a non-const mesh count as changes.
        const TMesh& r = read;
        // form points into what read holds. From here read is only copied from or looked at
        // through the const r, because a change to it would drop the lists and leave this pointer
        // dangling.
        const gomb::MeshReadForm* form = r.ReadForm();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(int(form->positions.size()), r.GetVNum());
        ASSERT_EQ(int(form->colours.size()), r.GetVNum());
        ASSERT_EQ(int(form->corners.size()), r.GetFNum());
        ASSERT_GT(r.GetFNum(), 0);
        for (int v = 0; v < r.GetVNum(); ++v) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(form->positions[v][i], r.GetV(v).Pos()[i]) << v;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(form->colours[v].v[i], r.GetV(v).Color().v[i]) << v;
        }
        for (int f = 0; f < r.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(form->corners[f][k], r.GetF(f).GetIndex(k)) << f;

        TMesh copy = read;
        ASSERT_NE(copy.ReadForm(), nullptr);
        // Shares asks for the same storage and not merely equal values: a copy of an unchanged
        // mesh must cost no second set of lists.
        EXPECT_TRUE(copy.ReadForm()->positions.Shares(form->positions));
        TMesh assigned;
        assigned = read;
        ASSERT_NE(assigned.ReadForm(), nullptr);
        TMesh moved = std::move(copy);
        // Looking at the moved-from mesh is deliberate. The lists go with the move, and the source
        // must not go on claiming lists for contents it has given up.
        EXPECT_EQ(copy.ReadForm(), nullptr);
        ASSERT_NE(moved.ReadForm(), nullptr);
        EXPECT_TRUE(moved.ReadForm()->corners.Shares(form->corners));
        TMesh movedAgain;
        movedAgain = std::move(moved);
        ASSERT_NE(movedAgain.ReadForm(), nullptr);

        // Two ways of changing are tried on two meshes: a position here on movedAgain, and a
        // corner index below on assigned. Both must drop the lists, since a list that no longer
        // matches its mesh would give an undo step the wrong shape. Copying or moving the changed
        // mesh afterwards must not bring them back.
        movedAgain.GetV(0).Pos().x += 1;
        EXPECT_EQ(movedAgain.ReadForm(), nullptr);
        EXPECT_EQ(TMesh(movedAgain).ReadForm(), nullptr);
        TMesh fromChanged;
        fromChanged = std::move(movedAgain);
        EXPECT_EQ(fromChanged.ReadForm(), nullptr);
        assigned.GetF(0).SetIndex(0, 1, 2);
        EXPECT_EQ(assigned.ReadForm(), nullptr);
        // The lists the first reader still holds are not touched by the changes.
        EXPECT_EQ(form->positions[0].x, r.GetV(0).Pos().x);
        EXPECT_NE(r.ReadForm(), nullptr);

        // A block read without leaving its finish keeps no lists.
        CStreamMem again(4u << 20);
        c.write(again);
        TMesh plain;
        ASSERT_TRUE(Load(plain, again, scene, true, c.binary, c.version));
        EXPECT_EQ(plain.ReadForm(), nullptr);
    }
}

// An open finishes a block's paint records on one thread while the rest of the
// mesh is made on another: the mesh is the one a whole read gives.
TEST(MeshBlock, ABlockFinishedInTwoHalvesAtOnceIsTheBlockReadWhole)
{
    TScene paintedScene;
    const TMesh painted = blockfix::PaintedMesh(paintedScene);
    TScene scene;
    // The same mesh is saved twice because a load empties its stream; one block is read whole and
    // the other in halves.
    CStreamMem whole(4u << 20), halves(4u << 20);
    Save(painted, whole, paintedScene, true, true);
    Save(painted, halves, paintedScene, true, true);
    TMesh expected, read;
    ASSERT_TRUE(Load(expected, whole, scene, true, true));
    std::function<void()> finish, finishPaint;
    ASSERT_TRUE(read.LoadToyFreeVersionLeavingFinish(halves, scene, kVersion, "", true, finish, finishPaint));
    // The paint half runs on its own thread while finish runs on this one, so neither may depend
    // on the other having gone first or write what the other uses. The join has to come before the
    // comparisons, which read the records the thread fills.
    std::thread paint(finishPaint);
    finish();
    paint.join();

    const TMesh& a = expected;
    const TMesh& b = read;
    ASSERT_EQ(b.GetVNum(), a.GetVNum());
    ASSERT_EQ(b.GetFNum(), a.GetFNum());
    ASSERT_EQ(b.GetENum(), a.GetENum());
    for (int v = 0; v < a.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            // No tolerance here, not even for the normals, which are computed and not merely
            // stored: splitting the work must not change a single result.
            EXPECT_EQ(b.GetV(v).Pos()[i], a.GetV(v).Pos()[i]) << v;
            EXPECT_EQ(b.GetV(v).Norm()[i], a.GetV(v).Norm()[i]) << v;
        }
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(b.GetF(f).GetIndex(k), a.GetF(f).GetIndex(k)) << f;
    const TexPaint& pa = a.GetTexPaint();
    const TexPaint& pb = b.GetTexPaint();
    // readRecords must be empty once both halves have run, so a paint half that was skipped or
    // stopped early shows up here before the records are compared.
    EXPECT_TRUE(pb.readRecords.empty());
    // Every strip read follows from its place: no coordinates kept per face.
    EXPECT_TRUE(pb.ownStripUV.empty());
    ASSERT_EQ(pb.faceInfo.size(), pa.faceInfo.size());
    ASSERT_EQ(int(pa.faceInfo.size()), a.GetFNum());
    for (int f = 0; f < a.GetFNum(); ++f) {
        const FacePaintInfo& x = pa.faceInfo[f];
        const FacePaintInfo& y = pb.faceInfo[f];
        EXPECT_EQ(y.x, x.x);
        EXPECT_EQ(y.y, x.y);
        EXPECT_EQ(y.painted, x.painted);
        EXPECT_EQ(y.image, x.image);
        const StripUV sx = pa.FaceStripUV(f), sy = pb.FaceStripUV(f);
        EXPECT_EQ(std::memcmp(&sy, &sx, sizeof sx), 0) << f;
    }
    ASSERT_EQ(pb.imageFaces.size(), pa.imageFaces.size());
    // The lists are compared as sequences, so the order of faces within an image has to match as
    // well as the set.
    for (int i = 0; i < int(pa.imageFaces.size()); ++i)
        EXPECT_EQ(std::vector<int>(pb.imageFaces[i].begin(), pb.imageFaces[i].end()),
                  std::vector<int>(pa.imageFaces[i].begin(), pa.imageFaces[i].end()))
            << i;
}

// The marks a load leaves behind are set against those SetBoundaryFlag gives on a copy of the same
// mesh, for edges, vertices and faces, both when the load finishes at once and when it leaves its
// finish.
TEST(MeshBlock, ReadMeshesCarryTheBoundaryMarksOfTheFullPass)
{
    // The shapes are a surface with no open edge, one with an outer rim and a hole inside, and one
    // where three faces meet at an edge, so an edge is shared by more than the usual two.
    const std::pair<const char*, TMesh> cases[] = {
        {"closed", TMesh(meshfix::Icosphere(1, 10.0))},
        {"grid with a hole", TMesh(meshfix::Grid(5, [](int i, int j) { return i == 2 && j >= 1 && j <= 3; }))},
        {"three faces on an edge", TMesh(meshfix::Book())},
    };
    for (const auto& c : cases) {
        for (const bool leaving : {false, true}) {
            SCOPED_TRACE(std::string(c.first) + (leaving ? ", finished later" : ", finished at once"));
            TScene scene;
            CStreamMem block(1u << 20);
            Save(c.second, block, scene, true, true);
            TMesh read;
            if (leaving) {
                std::function<void()> finish;
                ASSERT_TRUE(read.LoadToyFreeVersionLeavingFinish(block, scene, kVersion, "", true, finish));
                finish();
            } else {
                ASSERT_TRUE(Load(read, block, scene, true, true));
            }
            TMesh full = read;
            full.SetBoundaryFlag(0, 0, 0);
            const TMesh& r = read;
            EXPECT_TRUE(r.HasBoundaryFlagSet());
            ASSERT_EQ(r.GetENum(), full.GetENum());
            // Counting the open edges keeps the comparison from passing on marks that are all
            // missing or all set on both sides: the closed shape must have none and the other two
            // at least one.
            int open = 0;
            for (int e = 0; e < r.GetENum(); ++e) {
                EXPECT_EQ(r.GetE(e).IsBoundary(), full.GetE(e).IsBoundary()) << "edge " << e;
                open += r.GetE(e).IsBoundary() ? 1 : 0;
            }
            EXPECT_EQ(open > 0, std::string(c.first) != "closed");
            for (int v = 0; v < r.GetVNum(); ++v) {
                EXPECT_EQ(r.GetV(v).IsOnBoundary(), full.GetV(v).IsOnBoundary()) << "vertex " << v;
                EXPECT_EQ(r.GetV(v).BoundaryMark, full.GetV(v).BoundaryMark) << "vertex " << v;
            }
            for (int f = 0; f < r.GetFNum(); ++f)
                EXPECT_EQ(r.GetF(f).IsBoundary(), full.GetF(f).IsBoundary()) << "face " << f;
        }
    }
}

TEST(MeshBlock, ALayoutIsNotReadByTheOtherLayoutsReader)
{
    for (bool current : {true, false}) {
        TScene scene;
        const TMesh src = blockfix::PaintedMesh(scene);
        CStreamMem s(4u << 20);
        Save(src, s, scene, current, true);
        TMesh got;
        // The wrong reader may refuse the block or may take it and get other positions; both count
        // as not reading it. The test on ok and on the vertex count comes first, so the loop below
        // never asks for a vertex that got does not have.
        const bool ok = Load(got, s, scene, !current, true);
        bool same = ok && got.GetVNum() == src.GetVNum();
        for (int v = 0; same && v < src.GetVNum(); ++v)
            same = (got.GetV(v).Pos() - src.GetV(v).Pos()).Magnitude() == 0.0;
        EXPECT_FALSE(same) << current;
    }
}

TEST(MeshBlock, BinaryLayoutOfTheCurrentWriter)
{
    TScene scene;
    TMesh m(meshfix::Grid(1)); // (0,0) (1,0) (0,1) (1,1); faces (0,1,3) (0,3,2)
    // Every coordinate in the mesh is different, and the fraction tells the axis: .5 is x, .25 is
    // y, .125 is z. These fractions are exact in binary, so the values can be compared with
    // EXPECT_EQ and a swapped axis or vertex cannot pass unnoticed.
    for (int v = 0; v < 4; ++v)
        m.GetV(v).Pos() = Pnt3(v + 0.5, 10 * v + 0.25, 100 * v + 0.125);
    m.MeshID = 9;
    m.SetSmoothAngle(45);
    m.GetF(1).GetSubMeshID() = 6;
    m.SetTexFileName("ab");
    CStreamMem s(4u << 20);
    Save(m, s, scene, true, true);

    Bytes b(s);
    // Binary mode keeps the tags, spaces and line ends as text and only packs the values between
    // them. Each call takes the next field and moves b.pos on, so the calls must follow the order
    // of the block exactly.
    b.Text("TYMSID ");
    EXPECT_EQ(b.I32(), 9);
    b.Text("\nMSANGL ");
    EXPECT_EQ(b.F64(), 45.0);
    b.Text("\nMSVERT ");
    EXPECT_EQ(b.I32(), 4);
    b.Text("\n");
    for (int v = 3; v >= 0; --v) { // last vertex first
        const Pnt3 p = m.GetV(v).Pos();
        // Even vertices are stored as z x y and odd ones as y z x, by the vertex's own number and
        // not its place in the list. Vertex 3 at (3.5, 30.25, 300.125) therefore comes first in
        // the block, as 30.25 300.125 3.5.
        const double want[2][3] = {{p.z, p.x, p.y}, {p.y, p.z, p.x}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.F64(), want[v % 2][i]) << v;
            b.Text(i < 2 ? " " : "\n");
        }
    }
    b.Text("MSNORM ");
    EXPECT_EQ(b.I32(), 4);
    b.Text("\n");
    // Normals and colours follow the same last-to-first order as the positions. The normals are
    // only stepped over to check their width and separators.
    for (int v = 3; v >= 0; --v)
        for (int i = 0; i < 3; ++i) {
            b.F64();
            b.Text(i < 2 ? " " : "\n");
        }
    b.Text("VTCOLR ");
    EXPECT_EQ(b.I32(), 4);
    b.Text("\n");
    for (int v = 3; v >= 0; --v)
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.F32(), m.GetV(v).Color().v[i]);
            b.Text(i < 3 ? " " : "\n");
        }
    b.Text("MSFACE ");
    EXPECT_EQ(b.I32(), 2);
    b.Text("\n");
    // Face 0 (0 % 3 == 0): (c2, c0, c1). Face 1: (c0, c1 + 2, c2 + 2).
    const int want[2][4] = {{3, 0, 1, -1}, {0, 5, 4, 6}};
    // The amounts added grow with the face number, f % 7 + 1 for the second corner and f % 5 + 1
    // for the third, so face 1 with corners (0, 3, 2) is stored as 0 5 4. The fourth number is the
    // submesh id as it stands: -1 for face 0, where none was set, and 6 for face 1.
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.I32(), want[f][i]) << f << " " << i;
            b.Text(i < 3 ? " " : "\n");
        }
    b.Text("MSTFNM ");
    EXPECT_EQ(b.I32(), 2);
    b.Text(" ");
    // In binary the length of the name appears twice, once as the count after the tag and once
    // right before the characters.
    EXPECT_EQ(b.U32(), 2u);
    b.Text("ab\nISMSST ");
    // The flag is a single byte. At 0 no STCORD section follows and the atlas comes next.
    EXPECT_EQ(b.Byte(), 0);
    b.Text("\nTEXPAT \nTPTWTH ");
    // Each round takes the value of the tag before it and then the next tag, so the value of
    // TPNDRF is still to be read after the loop.
    for (const char* tag : {"TPBWTH ", "TPBSZE ", "TPNIMG ", "TPNDRF "}) {
        b.I32();
        b.Text("\n");
        b.Text(tag);
    }
    b.I32();
    b.Text("\nTPFINF ");
    EXPECT_EQ(b.I32(), 0);
    b.Text("\nTPIMAG ");
    b.I32();
    b.Text("\nTPEND \nMSEND \n");
    EXPECT_EQ(b.pos, b.data.size());
}

TEST(MeshBlock, BinaryLayoutOfTheOlderWriterAndItsAtlas)
{
    TScene scene;
    TMesh m(meshfix::Grid(1));
    for (int v = 0; v < 4; ++v)
        m.GetV(v).Pos() = Pnt3(v + 0.5, 10 * v + 0.25, 100 * v + 0.125);
    m.InitTMeshTexPaint(512, 16, 12);
    m.GetTexPaint().TransDrawFacePos(1);
    m.GetTexPaint().faceInfo.Edit()[1].painted = true;
    m.GetTexPaint().nImage = 1; // nothing in image 1 is written in this check
    // Gives the vertices texture coordinates, which turns the ISMSST byte to 1 and adds the STCORD
    // section checked below.
    m.ComputeVertSt(1.0);
    CStreamMem s(4u << 20);
    Save(m, s, scene, false, true);

    Bytes b(s);
    b.Text("TYMSID ");
    b.I32();
    b.Text("\nMSANGL ");
    b.F64();
    b.Text("\nMSVERT ");
    EXPECT_EQ(b.I32(), 4);
    b.Text("\n");
    for (int v = 0; v < 4; ++v) { // first vertex first
        const Pnt3 p = m.GetV(v).Pos();
        // Vertices 0 and 3 are stored as y x z and the others as x z y, so vertex 1 at (1.5,
        // 10.25, 100.125) is stored as 1.5 100.125 10.25. The split is by thirds here and by even
        // and odd in the current layout.
        const double want[2][3] = {{p.y, p.x, p.z}, {p.x, p.z, p.y}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.F64(), want[v % 3 == 0 ? 0 : 1][i]) << v;
            b.Text(i < 2 ? " " : "\n");
        }
    }
    b.Text("MSNORM ");
    b.I32();
    b.Text("\n");
    for (int v = 0; v < 4; ++v) {
        const Pnt3 n = m.GetV(v).Norm();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.F64(), n[i]);
            b.Text(i < 2 ? " " : "\n");
        }
    }
    b.Text("VTCOLR ");
    b.I32();
    b.Text("\n");
    // Steps over the colours: four vertices, each with four 4-byte floats and four one-byte
    // separators, 80 bytes in all.
    b.pos += 4 * (4 * 4 + 4);
    b.Text("MSFACE ");
    b.I32();
    b.Text("\n");
    // Face 0 (even): (c1, c2, c0). Face 1: (c0 + 2, c1, c2 + 2).
    const int want[2][3] = {{1, 3, 0}, {2, 3, 4}};
    // Odd faces add f % 11 + 1 to the first corner and f % 13 + 1 to the third, so face 1 with
    // corners (0, 3, 2) is stored as 2 3 4. Even faces are only rotated. The submesh id after them
    // is stepped over.
    for (int f = 0; f < 2; ++f) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.I32(), want[f][i]);
            b.Text(" ");
        }
        b.I32();
        b.Text("\n");
    }
    b.Text("MSTFNM ");
    EXPECT_EQ(b.I32(), 0);
    b.Text(" ");
    EXPECT_EQ(b.U32(), 0u);
    b.Text("\nISMSST ");
    EXPECT_EQ(b.Byte(), 1);
    b.Text("\nSTCORD ");
    EXPECT_EQ(b.I32(), 4);
    b.Text("\n");
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(b.F64(), m.GetV(v).ST().x);
        b.Text(" ");
        EXPECT_EQ(b.F64(), m.GetV(v).ST().y);
        b.Text("\n");
    }
    b.Text("TEXPAT \nTPTWTH ");
    EXPECT_EQ(b.I32(), 512);
    b.Text("\nTPBWTH ");
    EXPECT_EQ(b.I32(), 16);
    b.Text("\nTPBSZE ");
    EXPECT_EQ(b.I32(), 32);
    b.Text("\nTPNIMG ");
    EXPECT_EQ(b.I32(), 1);
    b.Text("\nTPNDRF ");
    EXPECT_EQ(b.I32(), 1);
    b.Text("\nTPFINF ");
    EXPECT_EQ(b.I32(), 2);
    b.Text("\n");
    // 17 bytes per record: x " " y "\n" painted "\n" image "\n".
    const int rec[2][4] = {{96, 16, 0, 0}, {0, 0, 1, 1}};
    // A strip is three blocks, 48 texels, wide, so ten fit in a row of 512. Palette strip 12 is
    // then the third in the second row, at (2 * 48, 1 * 16) = (96, 16), where face 0 still lies.
    // Face 1 was moved to the first drawing place, (0, 0) in image 1.
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(b.I32(), rec[f][0]);
        b.Text(" ");
        EXPECT_EQ(b.I32(), rec[f][1]);
        b.Text("\n");
        EXPECT_EQ(b.Byte(), rec[f][2]);
        b.Text("\n");
        EXPECT_EQ(b.I32(), rec[f][3]);
        b.Text("\n");
    }
    b.Text("TPIMAG ");
    // Image 0 has no picture in the block, so with one image the count is followed directly by the
    // end tag.
    EXPECT_EQ(b.I32(), 1);
    b.Text("\nTPEND \nMSEND \n");
    EXPECT_EQ(b.pos, b.data.size());
}

TEST(MeshBlock, EmptyMeshWritesZeroCountsAndReadsBackEmpty)
{
    TScene scene;
    TMesh m;
    CStreamMem s(4u << 20);
    Save(m, s, scene, true, false);
    Bytes b(s);
    const std::string text(b.data.begin(), b.data.end());
    EXPECT_EQ(text.substr(0, 10), "TYMSID -1\n");
    EXPECT_NE(text.find("MSVERT 0\nMSNORM 0\nVTCOLR 0\nMSFACE 0\nMSTFNM 0 \nISMSST 0\nTEXPAT \n"), std::string::npos)
        << text;
    // The target already holds faces, an atlas and perhaps a name, so zero counts have to clear
    // what was there and not just add nothing.
    TMesh got = blockfix::PaintedMesh(scene);
    ASSERT_TRUE(Load(got, s, scene, true, false));
    EXPECT_EQ(got.GetVNum(), 0);
    EXPECT_EQ(got.GetFNum(), 0);
    EXPECT_EQ(got.GetENum(), 0);
    EXPECT_STREQ(static_cast<const char*>(got.GetTexFileName()), "");
}

TEST(MeshBlock, PlainBlocksOfOlderFilesAndTheirEdgeCases)
{
    // A section may not be longer than the vertices known when it is read: one normal before
    // MSVERT fails, while an empty list passes. Faces may come first, so their corners can only be
    // judged against the final vertex count, where 4 is already too large for four vertices. A
    // missing end tag is accepted, but a block that stops in the middle of a record is not.
    const struct {
        const char* name;
        std::string block;
        bool ok;
        int faces;
    } cases[] = {
        {"plain values", SquareBlock(), true, 2},
        {"faces before vertices", "TYMSID 5\nMSFACE 2\n0 1 2 7\n0 2 3 8\nMSVERT 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nMSEND \n",
         true, 2},
        {"no end tag", SquareBlock("", "0 1 2 7\n0 2 3 8\n", ""), true, 2},
        {"unknown tag passed over", SquareBlock("ZZZZZZ"), true, 2},
        {"normals before vertices", SquareBlock("MSNORM 1\n0 0 1\n"), false, 0},
        {"empty normal list before vertices", SquareBlock("MSNORM 0\n"), true, 2},
        {"corner beyond the vertices", SquareBlock("", "0 1 2 7\n0 2 4 8\n"), false, 0},
        {"negative corner", SquareBlock("", "0 1 2 7\n-1 2 3 8\n"), false, 0},
        {"texture coordinates beyond the vertices", SquareBlock("", "0 1 2 7\n0 2 3 8\n", "STCORD 5\nMSEND \n"),
         false, 0},
        {"value that is not a number", SquareBlock("", "0 1 x 7\n0 2 3 8\n"), false, 0},
        {"cut inside a record", "TYMSID 5\nMSVERT 4\n0 0 0\n1 0", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScene scene;
        // Below version 12000 the values are plain, so both readers must agree on every case.
        for (bool current : {true, false}) {
            CStreamMem s(4u << 20);
            Put(s, c.block);
            TMesh m = blockfix::PaintedMesh(scene);
            EXPECT_EQ(Load(m, s, scene, current, false, 11000), c.ok);
            EXPECT_EQ(m.GetFNum(), c.faces);
            if (c.ok) {
                EXPECT_EQ(m.GetF(1).p(2), 3);
                EXPECT_EQ(m.GetF(1).GetSubMeshID(), 8);
                EXPECT_EQ(m.GetV(2).Pos().x, 1.0);
                // The two triangles have three sides each and share the diagonal 0-2, which leaves
                // five edges.
                EXPECT_EQ(m.GetENum(), 5);
            } else {
                // The mesh was painted before the load, so this shows that a refused block leaves
                // neither the old contents nor the part already read.
                EXPECT_TRUE(Empty(m));
            }
        }
    }
}

TEST(MeshBlock, NameLongerThanTheReadersBufferIsCut)
{
    TScene scene;
    TMesh m(meshfix::Grid(1));
    const std::string longName(2500, 'n');
    m.SetTexFileName(longName.c_str());
    for (bool binary : {true, false}) {
        CStreamMem s(4u << 20);
        Save(m, s, scene, true, binary);
        TMesh got;
        ASSERT_TRUE(Load(got, s, scene, true, binary));
        // Of 2500 characters the first 1999 come back. The overlong name does not make the load
        // fail, and the rest of the mesh is still there.
        EXPECT_EQ(std::string(static_cast<const char*>(got.GetTexFileName())), longName.substr(0, 1999));
        EXPECT_EQ(got.GetFNum(), 2);
    }
}

TEST(MeshBlock, OlderAtlasFlagSkipsTheCornerCoordinates)
{
    for (const char* flag : {"0", "1"}) {
        TScene scene;
        CStreamMem s(4u << 20);
        // Many of these tags belong only to the older atlas, and the reader has to pass over each
        // with its data to reach the next. TPNIMG is 3, so after TPIMAG come two pictures, for
        // images 1 and 2, each with its length first: 3 bytes "abc", then 4 bytes "wxyz". A wrong
        // length would make the reader take picture bytes for tags.
        Put(s, SquareBlock("ISTEXP " + std::string(flag) + "\n", "0 1 2 7\n0 2 3 8\n",
                           "TEXPAT \nTPNIMG 3\nTPNAME 2\nab\ncd\nTPTWTH 256\nTPBWTH 8\nTPBSZE 32\nTPRATI 0.5\n"
                           "TPNDRF 4\nTPNFIC 1\nTPFILC 1\n1 2 3\nTPFTRF 2\n1\n0\nTPMIDX 1\n7\nTPTPOS 1\n0.5 0.25\n"
                           "TPIMAG 0\n3\nabc4\nwxyzTPEND \nMSEND \n"));
        TMesh m;
        ASSERT_TRUE(Load(m, s, scene, true, false, 11000)) << flag;
        const TexPaint& t = m.GetTexPaint();
        EXPECT_EQ(t.nImage, 3);
        EXPECT_EQ(t.texWidth, 256);
        EXPECT_EQ(t.blockWidth, 8);
        EXPECT_EQ(t.blockSize, 32);
        EXPECT_EQ(t.nDrawFace, 4);
        // The sizes are kept, but the older pictures and face data are dropped, so no texture may
        // be added to the scene. Both values of ISTEXP must end in this same state.
        EXPECT_EQ(t.imageTexIdx.size(), 0u);
        EXPECT_EQ(t.faceInfo.size(), 0u);
        EXPECT_EQ(scene.GetTextureCount(), 0u);
        EXPECT_EQ(m.GetFNum(), 2);
    }
}

namespace {

// The data lines after a tag's count line, each split into numbers.
std::vector<std::vector<double>> RecordsAfter(const std::string& text, const std::string& tag, int count)
{
    std::vector<std::vector<double>> rows;
    std::string::size_type at = text.find(tag);
    // The function returns a value, so gtest's ASSERT macros, which need a void function, cannot
    // be used; the check is followed by a return of no rows instead.
    EXPECT_NE(at, std::string::npos) << tag;
    if (at == std::string::npos)
        return rows;
    at = text.find('\n', at) + 1;
    for (int r = 0; r < count; ++r) {
        const std::string::size_type end = text.find('\n', at);
        std::vector<double> row;
        // The line is copied out on its own because strtod skips line ends as white space and
        // would run on into the next record. It leaves next at p when no number is left, which
        // ends the loop.
        std::string line = text.substr(at, end - at);
        const char* p = line.c_str();
        for (;;) {
            char* next = nullptr;
            const double v = std::strtod(p, &next);
            if (next == p)
                break;
            row.push_back(v);
            p = next;
        }
        rows.push_back(row);
        at = end + 1;
    }
    return rows;
}

// The text between the count line of tag and the next tag, replaced by lines.
std::string ReplaceRecords(const std::string& text, const std::string& tag, const std::string& lines)
{
    // The next tag is found as the first capital letter after the count line, so the records being
    // replaced must contain none. The count line itself is kept, and the new lines must match it
    // in number.
    const std::string::size_type from = text.find('\n', text.find(tag)) + 1;
    const std::string::size_type to = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", from);
    return text.substr(0, from) + lines + text.substr(to);
}

// Compares positions, within what text rounding allows, and corners exactly; colours, normals and
// paint are not looked at. The counts are tested first so that the loops stay inside both meshes.
bool SameShape(const TMesh& got, const TMesh& src)
{
    if (got.GetVNum() != src.GetVNum() || got.GetFNum() != src.GetFNum())
        return false;
    for (int v = 0; v < src.GetVNum(); ++v)
        if ((got.GetV(v).Pos() - src.GetV(v).Pos()).Magnitude() > 1e-5)
            return false;
    for (int f = 0; f < src.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (got.GetF(f).p(k) != src.GetF(f).p(k))
                return false;
    return true;
}

} // namespace

// The part library holds older-layout blocks: positions and corners under the
// older layout's own scramble, as every older-layout block. Its reader takes
// them, and still takes the libraries written before, whose older records carry
// the current layout's scramble; it refuses a block cut anywhere before its end.
TEST(MeshBlock, LibraryBlocksAreOlderLayoutBlocks)
{
    TScene scene;
    const TMesh src = blockfix::PaintedMesh(scene);
    CStreamMem s(4u << 20);
    s.set_ascii(true);
    ASSERT_TRUE(src.SaveToy(s, scene));
    const gomb::cvector<unsigned char>& raw = s.get_buffer();
    const std::string text(raw.begin(), raw.end());

    // Byte layout of the older scramble, as an independent reader sees it.
    const auto verts = RecordsAfter(text, "MSVERT ", src.GetVNum());
    for (int i = 0; i < src.GetVNum(); ++i) {
        const Pnt3& p = src.GetV(i).Pos();
        // A vertex at (1, 2, 3) would be written as 2 1 3 if its number divides by three and as 1
        // 3 2 otherwise.
        const double want[3] = {i % 3 == 0 ? p.y : p.x, i % 3 == 0 ? p.x : p.z, i % 3 == 0 ? p.z : p.y};
        ASSERT_EQ(verts[size_t(i)].size(), 3u);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(verts[size_t(i)][size_t(c)], want[c], 1e-5) << "vertex " << i;
    }
    const auto faces = RecordsAfter(text, "MSFACE ", src.GetFNum());
    for (int j = 0; j < src.GetFNum(); ++j) {
        const gomb::TFace& f = src.GetF(j);
        // For an odd face such as 13, the first corner gains 13 % 11 + 1 = 3 and the third 13 % 13
        // + 1 = 1, while the middle one is unchanged.
        const int want[3] = {j % 2 == 0 ? f.p(1) : f.p(0) + j % 11 + 1, j % 2 == 0 ? f.p(2) : f.p(1),
            j % 2 == 0 ? f.p(0) : f.p(2) + j % 13 + 1};
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(int(faces[size_t(j)][size_t(c)]), want[c]) << "face " << j;
    }

    // The form libraries had before: the same block with the current scramble.
    std::string vertLines, faceLines;
    char line[200];
    // The records run from first to last, unlike those of the current writer, and only the order
    // within each line is the current one. Seventeen significant digits bring a double back
    // exactly, so the text adds no rounding.
    for (int i = 0; i < src.GetVNum(); ++i) {
        const Pnt3& p = src.GetV(i).Pos();
        if (i % 2 == 0)
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.z, p.x, p.y);
        else
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.y, p.z, p.x);
        vertLines += line;
    }
    // For face 8, which does not divide by three, the second corner gains 8 % 7 + 1 = 2 and the
    // third 8 % 5 + 1 = 4.
    for (int j = 0; j < src.GetFNum(); ++j) {
        const gomb::TFace& f = src.GetF(j);
        if (j % 3 == 0)
            std::snprintf(line, sizeof line, "%d %d %d %d\n", f.p(2), f.p(0), f.p(1), int(f.GetSubMeshID()));
        else
            std::snprintf(line, sizeof line, "%d %d %d %d\n", f.p(0), f.p(1) + j % 7 + 1, f.p(2) + j % 5 + 1,
                int(f.GetSubMeshID()));
        faceLines += line;
    }
    const std::string before = ReplaceRecords(ReplaceRecords(text, "MSVERT ", vertLines), "MSFACE ", faceLines);
    // Guards the cases below: had the replacement changed nothing, the earlier form would be the
    // new one under another name.
    ASSERT_NE(before, text);

    struct Case {
        const char* what;
        std::string bytes;
        bool library; // read by the library's reader, else by LoadToy
        bool ok;
        // Whether the mesh must come out with the shape of src; it also requires that the load
        // succeeded.
        bool exact;
    };
    // The block ends in "MSEND" with a space and a line end, seven characters, so a cut of four
    // falls inside the tag and a cut of one removes only the line end. The library reader refuses
    // even that, while LoadToy accepts it.
    const Case cases[] = {
        {"written now, library reader", text, true, true, true},
        {"written now, older reader", text, false, true, true},
        {"written before, library reader", before, true, true, true},
        {"written before, older reader", before, false, false, false},
        {"cut in the paint data", text.substr(0, text.size() - 40), true, false, false},
        {"cut in the end tag", text.substr(0, text.size() - 4), true, false, false},
        {"one byte short", text.substr(0, text.size() - 1), true, false, false},
        {"one byte short, older reader", text.substr(0, text.size() - 1), false, true, true},
    };
    for (const Case& c : cases) {
        CStreamMem in(4u << 20);
        in.set_ascii(true);
        Put(in, c.bytes);
        TMesh got;
        const bool ok = c.library ? got.LoadLibraryToy(in, scene, 12200, ".tob", false)
                                  : got.LoadToy(in, scene, 12200, ".tob", false);
        // The older reader may take the blocks of the earlier form, but never as
        // they were written.
        if (c.ok || c.library) {
            EXPECT_EQ(ok, c.ok) << c.what;
        }
        EXPECT_EQ(ok && SameShape(got, src), c.exact) << c.what;
        if (ok && c.exact) {
            EXPECT_EQ(got.GetTexFileName().len(), 0) << "the older records do not restore the name";
        }
    }

    // Below 12000 the same reader takes plain values.
    CStreamMem plain(4096);
    plain.set_ascii(true);
    Put(plain, "TYMSID 1\nMSVERT 3\n1 2 3\n4 5 6\n7 8 9\nMSFACE 1\n0 1 2 0\nMSEND \n");
    TMesh old;
    ASSERT_TRUE(old.LoadLibraryToy(plain, scene, 11000, ".tob", false));
    ASSERT_EQ(old.GetVNum(), 3);
    // The second vertex tells plain values from scrambled ones: taken as an older-layout record, 4
    // 5 6 would give y = 6, and as a current one x = 6. The corner below does the same, since
    // undoing the older rotation on 0 1 2 would make corner 1 equal to 0.
    EXPECT_EQ(old.GetV(1).Pos().x, 4);
    EXPECT_EQ(old.GetV(1).Pos().y, 5);
    EXPECT_EQ(old.GetF(0).p(1), 1);
}
