/*
 * Inflates drawn outlines into closed solid parts and checks both the result and the state the
 * part keeps. The whole path runs through Create3dSubToyBy2DInput, which leaves the flat coarse
 * and fine meshes, the axis lines and the lifted mesh3D in the part; unitLen is set before each
 * build. Other tests call single steps directly, resampling, triangulation and lifting, on inputs
 * small enough to work out by hand. A MessageLog set up before a build collects the messages, so
 * that silence and the one failure text can both be checked. The last test drops the flat data and
 * has RebuildFlatOutline make it again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/shape/inflate.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"
#include "tests/support/test_support.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::XSubToy;
using namespace inflatetest;

TEST(PartInflation, SuccessfulBuildSavesItsState)
{
    MessageLog log;
    XSubToy part;
    part.unitLen = 1.0f;
    part.id = 7;
    cvector<Pnt3> outline = OnPlane(Heart(), Pnt3(0, 1, 1), 30.0);
    // The length is about 1.414, not 1, so the checks below also show that the part saves the
    // normal as given: a normalised copy would have a z of about 0.707.
    const Pnt3 normal(0, 1, 1);
    ASSERT_TRUE(part.Create3dSubToyBy2DInput(outline, normal, Pnt3(1, 2, 3), 1.0, false));
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(part.id, 7);

    EXPECT_TRUE(shape::IsUsableMesh(part.mesh3D));
    EXPECT_TRUE(IsClosedAndOriented(part.mesh3D));
    EXPECT_GT(SignedVolume(part.mesh3D), 0.0);
    EXPECT_EQ(part.planeNorm.x, normal.x);
    EXPECT_EQ(part.oriPlaneNorm.z, normal.z);
    EXPECT_GT(part.refArea, 0.0f);
    EXPECT_FALSE(part.axisLines.empty());
    for (unsigned i = 0; i < part.axisLines.size(); ++i)
        EXPECT_EQ(part.axisLines[i].heights.size(), part.axisLines[i].ipt.size() + 2);
    // vertAxisType runs parallel to the vertices of fineMesh2D, one entry per vertex index, so
    // code that adds or drops fine vertices has to keep the two in step.
    EXPECT_EQ(int(part.vertAxisType.size()), part.fineMesh2D.GetVNum());
    for (int v = 0; v < part.fineMesh2D.GetVNum(); ++v)
        EXPECT_EQ(part.fineMesh2D.GetV(v).Pos().z, 0.0);

    // The saved copies and the centre.
    ExpectSavedCopiesMatch(part);
    const Pnt3 c = part.GetCenter(false);
    // The centre lies on the plane through the origin (not translated).
    EXPECT_NEAR(c.dotmultiple(normal.Normalize()), 0.0, 1e-4);
    EXPECT_EQ(part.GetCenter(true).z, 0.0);
}

TEST(PartInflation, FailureLeavesTheMeshAndShowsOneMessage)
{
    MessageLog log;
    XSubToy part;
    part.unitLen = 1.0f;
    // A good build comes first, so that the part holds a mesh and a centre which the failed build
    // could damage.
    cvector<Pnt3> first = Circle(100);
    ASSERT_TRUE(part.Create3dSubToyBy2DInput(first, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    const int vertices = part.mesh3D.GetVNum();
    const Pnt3 centre = part.center;

    cvector<Pnt3> eight;
    // A figure eight that crosses itself at the origin: i = 0 gives (0, 0), i = 50 the right tip
    // (100, 0), and i = 100 comes back to (0, 0) up to rounding before the left loop starts.
    for (int i = 0; i < 200; ++i) {
        const double t = 2 * kPi * i / 200;
        eight.push_back(Pnt3(100 * std::sin(t), 60 * std::sin(2 * t), 0));
    }
    EXPECT_FALSE(part.Create3dSubToyBy2DInput(eight, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "绘制的轮廓线不正确，无法生成三维模型！");
    EXPECT_EQ(part.mesh3D.GetVNum(), vertices);
    EXPECT_EQ((part.center - centre).Magnitude(), 0.0);
}

TEST(PartInflation, SameMeshInADecimalCommaLocale)
{
    MessageLog log;
    XSubToy plain;
    plain.unitLen = 1.0f;
    // Separate lists, so that nothing the first build does to its outline can reach the second.
    cvector<Pnt3> first = Circle(100), second = Circle(100);
    ASSERT_TRUE(plain.Create3dSubToyBy2DInput(first, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    // The plain part has to be built before this object exists. Under de_DE, printf writes 5.00 as
    // 5,00, so a step that passes numbers on as text would give another mesh or none.
    testsupport::CommaDecimalLocale locale;
    ASSERT_TRUE(locale.ok()) << "de_DE.UTF-8 is missing: scripts/setup generates it";
    XSubToy comma;
    comma.unitLen = 1.0f;
    ASSERT_TRUE(comma.Create3dSubToyBy2DInput(second, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    EXPECT_TRUE(log.texts.empty());
    ASSERT_EQ(comma.mesh3D.GetVNum(), plain.mesh3D.GetVNum());
    ASSERT_EQ(comma.mesh3D.GetFNum(), plain.mesh3D.GetFNum());
    // The difference has to be exactly zero: the same outline must take the same numeric path in
    // both locales, with no tolerance to hide a rounded or cut-off value.
    for (int v = 0; v < comma.mesh3D.GetVNum(); ++v)
        EXPECT_EQ((comma.mesh3D.GetV(v).Pos() - plain.mesh3D.GetV(v).Pos()).Magnitude(), 0.0);
}

TEST(PartInflation, MemberResamplingAndCentre)
{
    XSubToy part;
    EXPECT_EQ(part.GetCenter(false).Magnitude(), 0.0);

    cvector<Pnt2> square;
    square.push_back(Pnt2(0, 0));
    square.push_back(Pnt2(10, 0));
    square.push_back(Pnt2(10, 10));
    square.push_back(Pnt2(0, 10));
    // The first point again closes the loop, which makes its length 40.
    square.push_back(Pnt2(0, 0));
    cvector<Pnt2> out;
    part.unitLen = 20.0f;
    ASSERT_TRUE(part.Get2DDiscreteLine(square, out, 5));
    EXPECT_EQ(out.size(), 11u);
    part.unitLen = 1.0f;
    ASSERT_TRUE(part.Get2DDiscreteLine(square, out, 1));
    EXPECT_EQ(out.size(), 40u);

    cvector<Pnt3> line, line3;
    line.push_back(Pnt3(0, 0, 0));
    line.push_back(Pnt3(100, 0, 0));
    ASSERT_TRUE(part.Get3DDiscreteLine(line, line3));
    EXPECT_EQ(line3.size(), 6u);

    // Stops before the closing point, leaving four corners with their middle at (5 + 2, 5 + 4) =
    // (7, 9). A plain mean that counted the first corner twice would give (6, 8).
    for (unsigned i = 0; i + 1 < square.size(); ++i)
        part.oriBoundCtrlPts.push_back(Pnt3(square[i].x + 2, square[i].y + 4, 5));
    // With this normal the flat and the spatial centre coincide, and the outline's height of 5
    // along the normal drops out, so z is 0 for both flags.
    part.oriPlaneNorm = Pnt3(0, 0, 1);
    for (bool flat : {true, false}) {
        const Pnt3 c = part.GetCenter(flat);
        EXPECT_EQ(c.x, 7.0);
        EXPECT_EQ(c.y, 9.0);
        EXPECT_EQ(c.z, 0.0);
    }
}

TEST(PartInflation, MemberStepsUseThePartsValues)
{
    XSubToy part;
    cvector<Pnt2> square;
    square.push_back(Pnt2(0, 0));
    square.push_back(Pnt2(10, 0));
    square.push_back(Pnt2(10, 10));
    square.push_back(Pnt2(0, 10));
    gomb::TMesh coarse, fine;
    // This loop is not closed by a repeated point. With -1 no vertices are added, so four corners
    // give two triangles.
    ASSERT_TRUE(part.Triangulation(square, coarse, -1));
    EXPECT_EQ(coarse.GetFNum(), 2);
    part.refArea = 0.001f; // prints as a0.00: refused
    EXPECT_FALSE(part.Triangulation(square, fine, 1));
    // The two halves of the square have an area of 50 each, far above 5, so the fine mesh needs
    // vertices beyond the four corners.
    part.refArea = 5.0f;
    ASSERT_TRUE(part.Triangulation(square, fine, 1));
    EXPECT_GT(fine.GetVNum(), 4);
    fine.SetMeshID(3);
    gomb::TMesh lifted;
    cvector<gomb::C3DLine> none;
    part.ElevateMesh(fine, lifted, coarse, none, 1.0f, true);
    EXPECT_EQ(lifted.GetMeshID(), 3); // a copy of the whole mesh
    // Halfway out, 1 - (5 / 10)^2 = 0.75; its root is about 0.866, times the height 2 about 1.732,
    // as on a quarter ellipse.
    EXPECT_FLOAT_EQ(part.GetElevateValue(5, 10, 2), 2.0f * std::sqrt(0.75f));
}

// The project file keeps a part's outline but not its flat meshes: the coarse
// triangulation and its axis lines made again from the outline are those of the
// build, whether the part was moved or turned since; an outline turned with its
// saved copy, and loops that are no outline, give none, silently.
TEST(PartInflation, TheFlatOutlineIsMadeAgainFromTheKeptOutline)
{
    MessageLog log;
    XSubToy built;
    built.unitLen = 1.0f;
    cvector<Pnt3> outline = OnPlane(Heart(), Pnt3(0, 1, 1), 30.0);
    ASSERT_TRUE(built.Create3dSubToyBy2DInput(outline, Pnt3(0, 1, 1), Pnt3(1, 2, 3), 1.0, false));
    // Without this the comparisons further down could pass on two empty meshes.
    ASSERT_GT(built.coarseMesh2D.GetFNum(), 0);

    struct Case {
        const char* what;
        void (*change)(XSubToy&);
        bool made;
        bool inPlace = true; // made where the build made it, not only the same shape
    } cases[] = {
        {"as built", [](XSubToy&) {}, true},
        {"moved", [](XSubToy& p) { p.TransSubToy(Pnt3(5, -7, 2)); }, true},
        {"turned", [](XSubToy& p) { p.RotateSubToy(Pnt3(3, 3, 3), 40.0f, 25.0f); }, true},
        // Its kept outline turned, its normal as drawn: made in the outline's own plane.
        {"turned with its saved copy",
            [](XSubToy& p) {
                // The turn moves boundCtrlPts but not the saved points or normals; the backup then
                // copies the turned points over the saved ones and still leaves oriPlaneNorm
                // alone, so outline and normal no longer agree.
                p.RotateSubToy(Pnt3(3, 3, 3), 40.0f, 25.0f);
                p.BackUpOriData();
            },
            true, false},
        {"no outline", [](XSubToy& p) { p.boundCtrlPts.clear(), p.oriBoundCtrlPts.clear(); }, false},
        {"a figure eight",
            [](XSubToy& p) {
                p.oriBoundCtrlPts.clear();
                for (double t : {0.0, 1.0, 2.0, 3.0, 0.0})
                    p.oriBoundCtrlPts.push_back(Pnt3(t == 1.0 || t == 2.0 ? 10 : 0, t < 2.0 ? 0 : 10, 0));
                p.oriPlaneNorm = Pnt3(0, 0, 1);
                p.boundCtrlPts = p.oriBoundCtrlPts;
                p.planeNorm = p.oriPlaneNorm;
                // The loop starts as a square; the swap makes it (0, 0), (10, 10), (10, 0), (0,
                // 10), whose diagonals cross at (5, 5).
                std::swap(p.oriBoundCtrlPts[1], p.oriBoundCtrlPts[2]);
                std::swap(p.boundCtrlPts[1], p.boundCtrlPts[2]);
            },
            false},
        {"a point that is no number",
            [](XSubToy& p) {
                p.oriBoundCtrlPts[2].x = std::nan("");
                p.boundCtrlPts[2].x = std::nan("");
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XSubToy part = built;
        c.change(part);
        // Emptied first, so whatever is found afterwards was made by the rebuild, and a refused
        // rebuild must leave the mesh empty.
        part.coarseMesh2D = gomb::TMesh();
        part.axisLines.clear();
        EXPECT_EQ(part.RebuildFlatOutline(), c.made);
        if (!c.made) {
            EXPECT_EQ(part.coarseMesh2D.GetVNum(), 0);
            continue;
        }
        if (!c.inPlace) {
            // Flat, and the outline's area: the same shape, turned in its plane.
            ASSERT_GT(part.coarseMesh2D.GetFNum(), 0);
            for (int v = 0; v < part.coarseMesh2D.GetVNum(); ++v)
                EXPECT_NEAR(part.coarseMesh2D.GetV(v).Pos().z, part.coarseMesh2D.GetV(0).Pos().z, 1e-6);
            EXPECT_NEAR(part.coarseMesh2D.Get3DArea(), built.coarseMesh2D.Get3DArea(),
                        1e-3 * built.coarseMesh2D.Get3DArea());
            EXPECT_FALSE(part.axisLines.empty());
            continue;
        }
        ASSERT_EQ(part.coarseMesh2D.GetVNum(), built.coarseMesh2D.GetVNum());
        ASSERT_EQ(part.coarseMesh2D.GetFNum(), built.coarseMesh2D.GetFNum());
        for (int v = 0; v < part.coarseMesh2D.GetVNum(); ++v)
            EXPECT_LT((part.coarseMesh2D.GetV(v).Pos() - built.coarseMesh2D.GetV(v).Pos()).Magnitude(), 1e-6);
        ASSERT_EQ(part.axisLines.size(), built.axisLines.size());
        for (unsigned i = 0; i < part.axisLines.size(); ++i) {
            ASSERT_EQ(part.axisLines[i].heights.size(), built.axisLines[i].heights.size());
            for (unsigned k = 0; k < part.axisLines[i].heights.size(); ++k)
                EXPECT_NEAR(part.axisLines[i].heights[k], built.axisLines[i].heights[k], 1e-4);
        }
    }
    // Covers the refused cases too: unlike a failed build, a failed rebuild shows no message.
    EXPECT_TRUE(log.texts.empty());
}
