// The OBJ reader and writers: groups and their numbering, the refusal of hostile
// files as a whole, the written layouts, poly-lines and sub-mesh ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange/data_io.h"
#include "foundation/spline.h"
#include "foundation/stream_file.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace {

// Compared text for text with what the whole-file LoadObj reports for bad face numbers. Too few
// points or no face at all also fails there, but without a message.
const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";

using Faces = std::vector<std::vector<int>>;

// A mesh as plain lists: positions and 0-based faces.
struct Shape {
    std::vector<gomb::Pnt3> points;
    // Corners index into points and keep their order in the mesh, so a comparison notices a
    // reversed winding as well as a wrong corner.
    Faces faces;
};

// Copies the mesh into plain vectors, which gtest can compare in one step and print when they
// differ.
Shape ShapeOf(const gomb::TMeshBase& m)
{
    Shape s;
    for (int i = 0; i < m.GetVNum(); ++i)
        s.points.push_back(m.GetV(i).Pos());
    for (int f = 0; f < m.GetFNum(); ++f)
        s.faces.push_back({m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2)});
    return s;
}

// Hands meshes on as it stands, so a test can put a mesh in beforehand and see whether the reader
// cleared it.
ObjRead Read(const std::string& text, gomb::cvector<gomb::TMeshBase>& meshes)
{
    return CDataIO::ReadObjGroupsFromText(text.data(), text.size(), meshes);
}

// Ends in a line feed so that texts can be joined from it. Used a second time in one text, the
// same three lines become points 4, 5 and 6.
const char* const kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

} // namespace

namespace {

// Mesh m of a read as its point positions (x only, which the fixtures keep apart)
// and faces.
struct MeshWant {
    // In the mesh's own order, which is the order of the point lines and not of first use: "f 9 8
    // 10" keeps points 8, 9, 10 and gives the face {1, 0, 2}.
    std::vector<double> xs;
    Faces faces;
};

// Four points of distinct x, the issue's smallest shared-numbering file.
const char* const kFour = "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 3 0 1\n";

} // namespace

// Every row must read as Ok and give exactly the listed meshes. In the shared-numbering row, group
// b uses points 1, 3 and 4, so its mesh holds x = 0, 2, 3 and its face is renumbered to {0, 1, 2}.
// With four points read, "f -1 -2 -4" means points 4, 3 and 1, which is {3, 2, 0} counted from
// zero.
TEST(ObjGroups, LayoutsThatOtherProgramsWriteGiveTheirGroupsAndPoints)
{
    const std::string tri(kTriangle);
    struct Case {
        const char* name;
        std::string text;
        // One entry for each group that has faces, in file order. A group line with no face after
        // it adds no entry, and a text without faces is still Ok with an empty list.
        std::vector<MeshWant> meshes;
    } cases[] = {
        {"one mesh, no group line", tri + "f 1 2 3\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"shared numbering across three groups",
            std::string(kFour) + "g a\nf 1 2 3\ng b\nf 1 3 4\ng c\nf 2 3 4\nf 4 3 2\n",
            {{{0, 1, 2}, {{0, 1, 2}}}, {{0, 2, 3}, {{0, 1, 2}}}, {{1, 2, 3}, {{0, 1, 2}, {2, 1, 0}}}}},
        {"object lines end groups as group lines do",
            std::string(kFour) + "o a\nf 1 2 3\no b\ng b1\nf 2 3 4\n",
            {{{0, 1, 2}, {{0, 1, 2}}}, {{1, 2, 3}, {{0, 1, 2}}}}},
        {"each group's points before its group line",
            tri + "g a\nf 1 2 3\n" + tri + "v 9 9 9\ng b\nf 4 5 6\nf 4 6 7\n" + tri + "g c\nf 9 8 10\n",
            {{{0, 1, 0}, {{0, 1, 2}}}, {{0, 1, 0, 9}, {{0, 1, 2}, {0, 2, 3}}}, {{0, 1, 0}, {{1, 0, 2}}}}},
        {"points no face uses are left out", tri + "v 7 7 7\ng a\nf 1 2 3\nv 8 8 8\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"negative numbers count back from the last point",
            tri + "f -3 -2 -1\nv 5 5 5\nf -1 -2 -4\n", {{{0, 1, 0, 5}, {{0, 1, 2}, {3, 2, 0}}}}},
        {"v/vt/vn, v//vn and v/vt corners take the point",
            std::string(kFour) + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf 1//1 3//1 4//1\nf 2/1 3/1 4/1\n",
            {{{0, 1, 2, 3}, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}}}}},
        {"a byte-order mark before the first line", "\xEF\xBB\xBF" + tri + "f 1 2 3\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"comments after numbers and on lines of their own",
            "# made by hand\nv 0 0 0 # origin\nv 1 0 0\nv 0 1 0#tight\nf 1 2 3 # x\n#f 3 2 1\n",
            {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"indented lines, CRLF endings, blanks and tabs around numbers",
            "  v 0 0 0\r\n\tv  1\t0 0\r\n v 0 1 0 1.0\r\n   f 1 2 3 \r\n \tg a\r\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"convex quad as a fan of its corners", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n",
            {{{0, 1, 1, 0}, {{0, 1, 2}, {0, 2, 3}}}}},
        {"a repeated corner is dropped", tri + "f 1 2 2 3\nf 1 2 2\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"points without faces build nothing", tri + "g a\n", {}},
        {"a face continued over lines by a backslash", tri + "f 1 \\\n 2 \\\n3\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"a backslash right after a number parts it from the next line's",
            "v 0 0 0\nv 1\\\n0 0\nv 0 1\\\r\n0\r\nf 1\\ \n2 3\n", {{{0, 1, 0}, {{0, 1, 2}}}}},
        {"a backslash in a comment continues nothing",
            "# saved in C:\\models\\\n" + tri + "f 1 2 3 # last \\\ng a\nf 3 2 1\n",
            {{{0, 1, 0}, {{0, 1, 2}}}, {{0, 1, 0}, {{2, 1, 0}}}}},
        {"the file's last line continued into nothing", tri + "f 1 2 3 \\", {{{0, 1, 0}, {{0, 1, 2}}}}},
    };
    for (const Case& c : cases) {
        gomb::cvector<gomb::TMeshBase> meshes;
        // Without the clearing this mesh would make the size one too large, even in the row that
        // expects no mesh.
        meshes.push_back(meshfix::Tetrahedron()); // emptied first
        ASSERT_EQ(Read(c.text, meshes), ObjRead::Ok) << c.name;
        // Has to stop the test on a mismatch, because the loop below indexes c.meshes by the
        // number of meshes that were read.
        ASSERT_EQ(meshes.size(), c.meshes.size()) << c.name;
        for (unsigned m = 0; m < meshes.size(); ++m) {
            const Shape s = ShapeOf(meshes[int(m)]);
            std::vector<double> xs;
            for (const gomb::Pnt3& p : s.points)
                xs.push_back(p.x);
            // Exact comparison of doubles holds here because the coordinates in the table are
            // small whole numbers.
            EXPECT_EQ(xs, c.meshes[m].xs) << c.name << " mesh " << m;
            EXPECT_EQ(s.faces, c.meshes[m].faces) << c.name << " mesh " << m;
        }
    }
}

// Checks the cut without fixing which triangles come out: there must be corners - 2 of them, each
// turned like the polygon, and their areas must add up to the polygon's area.
TEST(ObjGroups, LongConcavePolygonLinesAreCutIntoTrianglesOfTheirWinding)
{
    struct Case {
        const char* name;
        int corners;
        double inner; // radius of every other corner: below 1 makes the polygon concave
    } cases[] = {{"64-corner concave star", 64, 0.4}, {"468-corner disc on a line of over 1 800 characters", 468, 1.0}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.corners; ++i) {
            // Corners run counter-clockwise, which makes the areas below positive. In the star,
            // corner 1 lies at 5.625 degrees on the inner radius, 40 units from the centre against
            // 100 for corner 0.
            const double a = 2 * M_PI * i / c.corners, r = i % 2 ? c.inner : 1.0;
            text += "v " + std::to_string(100 * r * std::cos(a)) + " " + std::to_string(100 * r * std::sin(a)) + " 0\n";
        }
        // The texture and normal numbers refer to no vt or vn line in the text. They lengthen the
        // line, and the reader needs just the point number of each corner.
        std::string face = "f";
        for (int i = 0; i < c.corners; ++i)
            face += " " + std::to_string(i + 1) + "/" + std::to_string(i + 1) + "/1";
        // Keeps the disc a real test of long lines: its 468 corners take 54 + 720 + 3690
        // characters, 4465 with the "f".
        if (c.corners > 400) {
            ASSERT_GT(face.size(), 1800u);
        }
        gomb::cvector<gomb::TMeshBase> meshes;
        ASSERT_EQ(Read(text + face + "\n", meshes), ObjRead::Ok) << c.name;
        ASSERT_EQ(meshes.size(), 1u) << c.name;
        const gomb::TMeshBase& m = meshes[0];
        // The cut may add no points and lose none, so the mesh has the polygon's corners in file
        // order. The area sum further down relies on that order.
        EXPECT_EQ(m.GetVNum(), c.corners) << c.name;
        // A simple polygon of n corners splits into n - 2 triangles: 62 for the star, 466 for the
        // disc.
        ASSERT_EQ(m.GetFNum(), c.corners - 2) << c.name;
        double area = 0;
        for (int f = 0; f < m.GetFNum(); ++f) {
            const gomb::Pnt3 &a = m.GetV(m.GetF(f).p(0)).Pos(), &b = m.GetV(m.GetF(f).p(1)).Pos(),
                             &d = m.GetV(m.GetF(f).p(2)).Pos();
            // Half the z of the cross product is the signed area in the xy plane, positive for a
            // counter-clockwise triangle. A flat triangle gives zero and fails the check too.
            const double z = ((b - a).Cross(d - a)).z / 2;
            EXPECT_GT(z, 0) << c.name << ": face " << f << " turned against the polygon";
            area += z;
        }
        // The polygon's area by the shoelace sum, taken from the mesh's points and not from the
        // formula above, because the text rounded them to six decimals. The remainder joins the
        // last corner to the first.
        double polygon = 0;
        for (int i = 0; i < c.corners; ++i)
            polygon += (m.GetV(i).Pos().Cross(m.GetV((i + 1) % c.corners).Pos())).z / 2;
        // The tolerance is relative: for the disc, with an area of about 31400, it is about 0.03.
        EXPECT_NEAR(area, polygon, 1e-6 * polygon) << c.name;
    }
}

TEST(ObjGroups, NumbersReadTheSameInALocaleWithADecimalComma)
{
    // Has to live across the Read call. A number parser that follows the locale would stop at the
    // point in "0.5" and take 0.
    testsupport::CommaDecimalLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no locale with a decimal comma";
    gomb::cvector<gomb::TMeshBase> meshes;
    // The first point covers a fraction, a sign and an exponent; 2e1 must come out as 20.
    ASSERT_EQ(Read("v 0.5 -1.25 2e1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", meshes), ObjRead::Ok);
    EXPECT_DOUBLE_EQ(meshes[0].GetV(0).Pos().x, 0.5);
    EXPECT_DOUBLE_EQ(meshes[0].GetV(0).Pos().y, -1.25);
    EXPECT_DOUBLE_EQ(meshes[0].GetV(0).Pos().z, 20.0);
}

// One bad line refuses everything, including good groups before it. A face can use just the points
// read so far: in the row with groups a and b, "f 1 2 4" fails although a fourth point follows.
// Exponents are fine in coordinates but not in face numbers. The continued point joins into "v 0 0
// v 1 0 0", whose third coordinate is a letter.
TEST(ObjGroups, BrokenFilesAreRefusedAsAWhole)
{
    const std::string tri(kTriangle);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"zero", tri + "f 0 1 2\n"},
        {"beyond the points", tri + "f 1 2 4\n"},
        {"counting back past the first point", tri + "f -1 -2 -4\n"},
        {"faces before their points", "f 1 2 3\n" + tri},
        {"a point read only after the face", tri + "g a\nf 1 2 4\n" + tri + "g b\nf 4 5 6\n"},
        {"number beyond int", tri + "f 1 2 99999999999\n"},
        {"number in exponent form", tri + "f 1 2 3e0\n"},
        {"hexadecimal number", tri + "f 1 2 0x3\n"},
        {"corner without its point number", tri + "f /1 /2 /3\n"},
        {"plus before minus", tri + "f 1 2 +-1\n"},
        {"missing coordinate", "v 0 0 0\nv 1 0\nv 0 1 0\nf 1 2 3\n"},
        {"coordinate not a number", "v 0 0 0\nv 1 0 zero\nv 0 1 0\nf 1 2 3\n"},
        {"infinite coordinate", "v 0 0 0\nv inf 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"nan coordinate", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n"},
        {"overflowing coordinate", "v 0 0 0\nv 1e400 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"faces without points", "f 1 2 3\n"},
        {"a point continued into the next point", "v 0 0 \\\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n"},
    };
    for (const Case& c : cases) {
        gomb::cvector<gomb::TMeshBase> meshes;
        // A refusal must also remove what the list held before the call, so that the caller is not
        // left with meshes of another file.
        meshes.push_back(meshfix::Tetrahedron());
        EXPECT_EQ(Read(c.text, meshes), ObjRead::Refused) << c.name;
        EXPECT_EQ(meshes.size(), 0u) << c.name;
    }
}

// Too many points or triangles has its own result, TooLarge, apart from the Refused of a malformed
// file.
TEST(ObjGroups, HugeCountsAreRefusedAsTooLargeWithoutBuildingThem)
{
    // One point line more than allowed, the faces never come; or one triangle
    // more than allowed on three points.
    std::string points, triangles = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // Both kinds of line are 8 bytes long with their line feed. Reserving the full size first
    // spares the repeated copying of a very large string as it grows.
    points.reserve(std::size_t(kObjPointsMax + 1) * 8);
    // Running up to and including the maximum gives one line too many. With no face in the text,
    // the limit has to act on the points alone.
    for (int i = 0; i <= kObjPointsMax; ++i)
        points += "v 0 0 0\n";
    triangles.reserve(std::size_t(kObjTrianglesMax + 1) * 8 + triangles.size());
    // The same triangle over and over, so the limit counts face lines and not distinct faces.
    for (int i = 0; i <= kObjTrianglesMax; ++i)
        triangles += "f 1 2 3\n";
    // Pointers, because a list of the strings themselves would copy both large texts.
    for (const std::string* text : {&points, &triangles}) {
        gomb::cvector<gomb::TMeshBase> meshes;
        meshes.push_back(meshfix::Tetrahedron());
        EXPECT_EQ(Read(*text, meshes), ObjRead::TooLarge);
        EXPECT_EQ(meshes.size(), 0u);
    }
}

TEST(ObjFile, ListFormFromAFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("two.obj");
    ASSERT_TRUE(testsupport::WriteFile(path, std::string(kTriangle) + "g a\nf 1 2 3\n" + kTriangle + "g b\nf 4 5 6\n"));
    gomb::cvector<gomb::TMeshBase> meshes;
    EXPECT_TRUE(CDataIO::GetInstance()->LoadObj(path, meshes));
    EXPECT_EQ(meshes.size(), 2u);
    // ReadObjGroups tells a file that cannot be opened from a refused one; LoadObj reduces both to
    // false.
    EXPECT_EQ(CDataIO::ReadObjGroups(dir.file("missing.obj"), meshes), ObjRead::CannotOpen);
    EXPECT_FALSE(CDataIO::GetInstance()->LoadObj(dir.file("missing.obj"), meshes));
}

TEST(ObjFile, AContinuedFaceReadsTheSameAcrossTheFileReadersBlocks)
{
    // The file is read in 64 KiB blocks: the continued face's middle line spans
    // the first block's end.
    const std::string face = "f 1 \\\n2 \\\n3\n";
    // A single comment line serves as filler, so the reader has to pass almost a whole block
    // before it meets the face.
    std::string text = std::string(kTriangle) + "#";
    // Pads the text to 65528 bytes, the last of them the line feed that ends the comment.
    text += std::string(std::size_t(65536 - 8) - text.size() - 1, 'x') + "\n";
    // The face's first line, "f 1 \" with its line feed, takes the 6 bytes added here. The middle
    // line then starts at offset 65534: "2 " ends the first block, and the backslash and line feed
    // open the second.
    ASSERT_EQ(text.size() + 6, 65534u); // the line "2 \\" starts two bytes before the block's end
    testsupport::TempDir dir;
    const std::string path = dir.file("continued.obj");
    ASSERT_TRUE(testsupport::WriteFile(path, text + face));
    gomb::cvector<gomb::TMeshBase> meshes;
    ASSERT_EQ(CDataIO::ReadObjGroups(path, meshes), ObjRead::Ok);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(ShapeOf(meshes[0]).faces, (Faces{{0, 1, 2}}));
}

// This form reads the file into one mesh and keeps all its points, used or not. In the first row
// points 1 and 4 coincide, so "f 1 2 4" has no area and is dropped, while point 4 stays: 4 points,
// 1 face.
TEST(ObjFile, WholeFileFormChecksAndDropsDegenerateFaces)
{
    servicestest::RecordingPrompter prompter;
    testsupport::TempDir dir;
    CDataIO* io = CDataIO::GetInstance();
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // Looked at just for rows that succeed; the failing rows carry zeros as fillers.
        int points, faces;
        bool message;
    } cases[] = {
        {"degenerate face dropped", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 0\nf 1 2 3\nf 1 2 4\n", true, 4, 1, false},
        {"groups ignored", std::string(kTriangle) + "g a\nf 1 2 3\n" + kTriangle + "g b\nf 4 5 6\n", true, 6, 2,
            false},
        {"face beyond the points", std::string(kTriangle) + "f 1 2 4\n", false, 0, 0, true},
        {"hostile number", std::string(kTriangle) + "f 1 2 1e3\n", false, 0, 0, true},
        {"fewer than three points", "v 0 0 0\nv 1 0 0\nf 1 2 1\n", false, 0, 0, false},
        {"no face", kTriangle, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Texts adds up over calls, so without this a message from an earlier row would count
        // against the next one.
        prompter.Clear();
        const std::string path = dir.file("one.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        // Has four points, which is what a failed load must leave behind. The first row also
        // expects four, and there the face count shows that the file was read.
        gomb::TMeshBase mesh = meshfix::Tetrahedron();
        EXPECT_EQ(io->LoadObj(path, &mesh), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(mesh.GetVNum(), c.points) << c.name;
            EXPECT_EQ(mesh.GetFNum(), c.faces) << c.name;
        } else {
            EXPECT_EQ(mesh.GetVNum(), 4) << c.name << ": the mesh is kept on failure";
        }
        EXPECT_EQ(prompter.Texts(), c.message ? std::vector<std::string>{kBadTopology} : std::vector<std::string>{})
            << c.name;
    }
}

// The base is what the earlier groups have used up. Corner 11 with base 10 becomes 11 - 10 - 1 =
// 0, and on success the base moves on by the three points to 13, ready for the next group.
TEST(ObjFile, CreateMeshShiftsByBaseAndRefusesForeignNumbers)
{
    gomb::cvector<gomb::Pnt3> points;
    points.push_back(gomb::Pnt3(0, 0, 0));
    points.push_back(gomb::Pnt3(1, 0, 0));
    points.push_back(gomb::Pnt3(0, 1, 0));
    gomb::cvector<gomb::IntVec3> faces;
    faces.push_back(gomb::IntVec3(11, 12, 13));
    int base = 10;
    gomb::TMeshBase mesh;
    ASSERT_TRUE(CDataIO::GetInstance()->CreateMesh(points, faces, base, mesh));
    EXPECT_EQ(base, 13);
    EXPECT_EQ(ShapeOf(mesh).faces, (Faces {{0, 1, 2}}));
    // Corner 14 would become index 3, past the three points 0 to 2.
    faces[0] = gomb::IntVec3(11, 12, 14);
    // The successful call moved the base to 13. It is set back so that the check below shows a
    // refusal leaving it alone.
    base = 10;
    EXPECT_FALSE(CDataIO::GetInstance()->CreateMesh(points, faces, base, mesh));
    EXPECT_EQ(base, 10);
}

namespace {

// Runs a writer on a temporary file and returns the bytes it produced. A false result from the
// writer fails nothing here; a caller that cares passes ok.
std::string Written(const std::function<bool(gomb::CStreamFile&)>& write, bool* ok = nullptr)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("out.obj");
    {
        gomb::CStreamFile out;
        EXPECT_TRUE(out.open(path.c_str(), gomb::CStreamFile::modeCreate));
        const bool r = write(out);
        if (ok)
            *ok = r;
        // Closing comes before the file is read back, since bytes still held by the stream would
        // be missing from the result.
        out.close();
    }
    return testsupport::ReadFile(path);
}

gomb::TMeshBase OneTriangle()
{
    // Counter-clockwise in the plane z = 0, so the three normals are 0 0 1, as the expected texts
    // have them.
    gomb::TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {{0, 1, 2}});
    m.ComputeNormals();
    // Just the middle vertex gets a coordinate of its own, which shows in the plain layout whether
    // coordinates stay with their vertices.
    m.GetV(1).ST() = gomb::Pnt2(0.25, 0.5);
    return m;
}

} // namespace

// The last number passed is the first face's place in the coordinate list, at three entries a
// face: face 2 starts at uv[6] and is written with numbers 7, 8, 9. The second coordinate is
// written as 1 - y, so 0.25 becomes 0.75 and 0 becomes 1.
TEST(ObjWriter, TexturedLayoutNumbersCoordinatesOnFromFirstFace)
{
    const gomb::TMeshBase m = OneTriangle();
    gomb::cvector<gomb::Pnt2> uv(9);
    uv[6] = gomb::Pnt2(0.5, 0.25);
    uv[7] = gomb::Pnt2(0.5, 0.75);
    uv[8] = gomb::Pnt2(1, 0);
    const std::string text =
        Written([&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveObj(out, &m, uv, 2); });
    EXPECT_EQ(text,
        "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\nv 0.000000 2.000000 0.000000\n"
        "vn 0.000000 0.000000 1.000000\nvn 0.000000 0.000000 1.000000\nvn 0.000000 0.000000 1.000000\n"
        "vt 0.500000 0.750000\nvt 0.500000 0.250000\nvt 1.000000 1.000000\n"
        "usemtl quillon\ns off\nf 1/7/1 2/8/2 3/9/3\ng \n");
    // A named group holds the faces: its line comes before the material.
    const std::string named = Written(
        [&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveObj(out, &m, uv, 2, "Toy4"); });
    EXPECT_NE(named.find("vt 1.000000 1.000000\ng Toy4\nusemtl quillon\ns off\nf 1/7/1 2/8/2 3/9/3\n"),
        std::string::npos) << named;
    // The line with an empty group name closes the unnamed layout alone.
    EXPECT_EQ(named.find("g \n"), std::string::npos) << named;

    // Starts as true, so that a false can come from the writer alone.
    bool ok = true;
    // First face 3 would need uv[9] to uv[11], but the list ends at uv[8]. The check has to
    // precede all output, as the file must stay empty.
    const std::string none = Written(
        [&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveObj(out, &m, uv, 3); }, &ok);
    EXPECT_FALSE(ok) << "coordinates beyond the list";
    EXPECT_EQ(none, "");
}

TEST(ObjWriter, PlainLayoutUsesEachVertexOwnCoordinate)
{
    const gomb::TMeshBase m = OneTriangle();
    const std::string text = Written([&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveObj(out, &m); });
    // Here the second coordinate is negated and not taken from 1: 0.5 becomes -0.5, and 0 prints
    // as -0.000000. Point, texture and normal share one number in each corner.
    EXPECT_NE(text.find("vt 0.000000 -0.000000\nvt 0.250000 -0.500000\nvt 0.000000 -0.000000\ng default\n"
                        "f 1/1/1 2/2/2 3/3/3\ng \n"),
        std::string::npos)
        << text;
}

TEST(ObjPolyLines, WrittenListsContinueAndReadBack)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("lines.obj");
    gomb::cvector<gomb::CSpline> curves;
    gomb::CSpline a;
    // Ten points are enough to break the list, which continues after eight numbers with a
    // backslash and an indented line.
    for (int i = 0; i < 10; ++i)
        a.AddCtrlPoint(gomb::Pnt3(i, i * 0.5, -i));
    gomb::CSpline b;
    b.AddCtrlPoint(gomb::Pnt3(1, 2, 3));
    b.AddCtrlPoint(gomb::Pnt3(4, 5, 6));
    curves.push_back(a);
    curves.push_back(b);
    curves[0].SetName("first");
    curves[1].SetName("second");
    ASSERT_TRUE(CDataIO::GetInstance()->SaveObjLines(path, curves));
    const std::string text = testsupport::ReadFile(path);
    EXPECT_NE(text.find("g first\n# Poly-curve (number of vertices: 10)\n"), std::string::npos);
    EXPECT_NE(text.find("l 1 2 3 4 5 6 7 8 \\\n  9 10 \n"), std::string::npos) << text;
    // Point numbers run on through the file, so the second curve begins at 11 after the ten points
    // of the first.
    EXPECT_NE(text.find("l 11 12 \n"), std::string::npos) << text;
    // The closing text is 23 characters long and has no line feed after it.
    EXPECT_EQ(text.substr(text.size() - 23), "# \n# Units: millimeters");

    gomb::cvector<gomb::CSpline> read;
    // The curves from the file therefore follow at places 1 and 2.
    read.push_back(gomb::CSpline()); // entries already there stay
    ASSERT_TRUE(CDataIO::GetInstance()->LoadObjLines(path, read));
    ASSERT_EQ(read.size(), 3u);
    ASSERT_EQ(read[1].size(), 10);
    EXPECT_EQ(read[1].GetName(), "first");
    EXPECT_DOUBLE_EQ(read[1].GetCtrlPointArr()[9].y, 4.5);
    EXPECT_EQ(read[2].size(), 2);
    EXPECT_EQ(read[2].GetName(), "second");
}

// Unlike the face reader, this one skips a number it has no point for: "l 1 2 3" after two points
// gives a curve of two, though a third point follows. A list left with one point makes no curve,
// and a file without any curve fails.
TEST(ObjPolyLines, ReaderCases)
{
    testsupport::TempDir dir;
    // A line holds at most 1989 characters besides its end (a CR before the LF
    // counts as the end); a longer one refuses the file.
    const std::string longest = "l 1 2" + std::string(1989 - 5, ' ');
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // The number of points in each curve expected, in file order; empty for a refused file,
        // which must leave the list empty.
        std::vector<int> sizes;
    } cases[] = {
        {"number beyond the points read so far adds nothing", "v 0 0 0\nv 1 0 0\nl 1 2 3\nv 2 0 0\n", true, {2}},
        {"CR LF line ends", "v 0 0 0\r\nv 1 0 0\r\nl 1 \\\r\n 2\r\n", true, {2}},
        {"the longest line", "v 0 0 0\nv 1 0 0\n" + longest + "\n", true, {2}},
        {"the longest line before CR LF", "v 0 0 0\nv 1 0 0\n" + longest + "\r\n", true, {2}},
        {"the longest line without a line end", "v 0 0 0\nv 1 0 0\n" + longest, true, {2}},
        {"a line one character longer", "v 0 0 0\nv 1 0 0\n" + longest + " \n", false, {}},
        {"a longer line before the points", std::string(5000, '#') + "\nv 0 0 0\nv 1 0 0\nl 1 2\n", false, {}},
        {"number 0 is the origin", "v 5 0 0\nv 1 0 0\nl 0 1\n", true, {2}},
        {"continuation without a next line", "v 0 0 0\nv 1 0 0\nl 1 \\", false, {}},
        {"one point only", "v 0 0 0\nl 1\n", false, {}},
        {"no list", "v 0 0 0\nv 1 0 0\n", false, {}},
        {"point that is not a number", "v 0 0 0\nv 1 x 0\nl 1 2\n", false, {}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("l.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        gomb::cvector<gomb::CSpline> read;
        EXPECT_EQ(CDataIO::GetInstance()->LoadObjLines(path, read), c.ok) << c.name;
        ASSERT_EQ(int(read.size()), int(c.sizes.size())) << c.name;
        for (unsigned i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[int(i)].size(), c.sizes[i]) << c.name;
    }
}

TEST(SubMeshIds, TenPerLineThenTheRest)
{
    testsupport::TempDir dir;
    gomb::TMeshBase mesh;
    // 23 faces make two full lines of ten and a last line of three, so both the full and the short
    // line are read.
    mesh.SetFNum(23);
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18 19\n20 21 22\n", true},
        {"0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18 19\n", false},
        {"0 1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18 19\n20 x 22\n", false},
    };
    for (const Case& c : cases) {
        // A mark that no text in the table contains. After a failure all 23 faces must still carry
        // it, so ids read before the fault may not reach the mesh. In the good text each id equals
        // its face's index.
        for (int f = 0; f < 23; ++f)
            mesh.GetF(f).GetSubMeshID() = -7;
        const std::string path = dir.file("ids.txt");
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        std::FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(CDataIO::GetInstance()->LoadSubMeshId(file, &mesh), c.ok) << c.text;
        // The loader works on a handle opened by its caller, and closing it stays with the caller.
        std::fclose(file);
        for (int f = 0; f < 23; ++f)
            EXPECT_EQ(mesh.GetF(f).GetSubMeshID(), c.ok ? f : -7) << c.text;
    }
}

namespace {

// Writes bytes to a file and reads them back as a library mesh record.
bool ReadLibRecord(const std::string& bytes, int version, gomb::TMeshBase& mesh)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("mesh.lib");
    testsupport::WriteFile(path, bytes);
    gomb::CStreamFile in;
    EXPECT_TRUE(in.open(path.c_str(), gomb::CStreamFile::modeRead));
    return CDataIO::GetInstance()->LoadToyLib(in, &mesh, version);
}

} // namespace

TEST(LibraryMeshRecord, RoundTripsScrambledAndReadsTheOlderForms)
{
    gomb::TMeshBase src = meshfix::Icosphere(1, 10);
    // The first channel changes from vertex to vertex, so a colour that lands on a neighbour is
    // noticed.
    for (int v = 0; v < src.GetVNum(); ++v)
        src.GetV(v).Color() = gomb::ColorF(0.1f * (v % 10), 0.5f, 0.25f, 1.0f);
    const std::string bytes =
        Written([&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveToyLib(out, &src); });

    // The layout: the count, then each value with its one separator byte; the
    // first vertex (an even place) is written z, x, y.
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, src.GetVNum());
    EXPECT_EQ(bytes[4], '\n');
    double first = 0;
    // The value starts at byte 5, after the 4-byte count and its separator, where a double is not
    // aligned; copying the bytes avoids reading through a misaligned pointer.
    std::memcpy(&first, bytes.data() + 5, 8);
    EXPECT_EQ(first, src.GetV(0).Pos().z);
    // A vertex takes 3 doubles of 8 + 1 bytes and 4 floats of 4 + 1, together 47. The face count
    // takes 5 and a face 3 x 5 = 15. A mesh of 4 vertices and 4 faces thus needs 5 + 188 + 5 + 60
    // = 258 bytes.
    EXPECT_EQ(bytes.size(), 5u + src.GetVNum() * (3 * 9 + 4 * 5) + 5 + src.GetFNum() * 3 * 5);

    gomb::TMeshBase got;
    ASSERT_TRUE(ReadLibRecord(bytes, kLibScrambleVersion, got));
    ASSERT_EQ(got.GetVNum(), src.GetVNum());
    ASSERT_EQ(got.GetFNum(), src.GetFNum());
    for (int v = 0; v < src.GetVNum(); ++v) {
        // Exact equality is right, as the values are stored as raw bytes and never pass through
        // decimal text.
        EXPECT_EQ(got.GetV(v).Pos().x, src.GetV(v).Pos().x);
        EXPECT_EQ(got.GetV(v).Pos().y, src.GetV(v).Pos().y);
        EXPECT_EQ(got.GetV(v).Pos().z, src.GetV(v).Pos().z);
        EXPECT_EQ(got.GetV(v).Color().v[0], src.GetV(v).Color().v[0]);
    }
    for (int f = 0; f < src.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got.GetF(f).p(k), src.GetF(f).p(k));

    // Below the scramble version the same bytes read as plain values, which put
    // the corners of most faces outside the mesh: refused, the mesh unchanged.
    gomb::TMeshBase kept = meshfix::Tetrahedron();
    EXPECT_FALSE(ReadLibRecord(bytes, kLibScrambleVersion - 1, kept));
    EXPECT_EQ(kept.GetVNum(), 4);
}

TEST(LibraryMeshRecord, DamagedRecordsAreRefusedWithTheMeshUnchanged)
{
    gomb::TMeshBase src = meshfix::Tetrahedron();
    const std::string bytes =
        Written([&](gomb::CStreamFile& out) { return CDataIO::GetInstance()->SaveToyLib(out, &src); });
    std::string noVertices = bytes;
    std::memset(&noVertices[0], 0, 4);
    std::string hugeCount = bytes;
    // At 47 bytes a vertex this count stands for about 50 GB of data, far beyond what the short
    // record holds.
    const int32_t huge = 1 << 30;
    std::memcpy(&hugeCount[0], &huge, 4);
    std::string notFinite = bytes;
    const double nan = std::nan("");
    // Replaces the first stored coordinate, which follows the count and its separator.
    std::memcpy(&notFinite[5], &nan, 8);
    // The first vertex ends at byte 52, so 40 bytes stop inside it. Taking 3 bytes off the end
    // leaves 2 of the 5 that hold the last corner and its separator.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no vertices", noVertices},
        {"a count beyond any mesh", hugeCount},
        {"a coordinate that is no number", notFinite},
        {"cut in the vertices", bytes.substr(0, 40)},
        {"cut in the faces", bytes.substr(0, bytes.size() - 3)},
    };
    for (const auto& c : cases) {
        // A cube, because the damaged bytes describe a tetrahedron: a partly stored result would
        // change the vertex count.
        gomb::TMeshBase kept = meshfix::Cube(5);
        const int before = kept.GetVNum();
        EXPECT_FALSE(ReadLibRecord(c.bytes, kLibScrambleVersion, kept)) << c.what;
        EXPECT_EQ(kept.GetVNum(), before) << c.what;
    }

    // The oldest form: plain positions without colours, plain corners.
    std::string plain;
    // Adds one value and its separator byte. A space is used here where the saved record has a
    // line feed after the count, and the reader must accept it.
    auto put = [&plain](const void* p, size_t n) {
        plain.append(static_cast<const char*>(p), n);
        plain += ' ';
    };
    const int32_t three = 3, one = 1;
    put(&three, 4);
    // Three points in plain x, y, z order: (0, 0, 0), (1, 0, 0) and (0, 1, 0).
    for (double x : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        put(&x, 8);
    put(&one, 4);
    // Corners count from 0 in this record, not from 1 as in OBJ text.
    for (int32_t k : {0, 1, 2})
        put(&k, 4);
    gomb::TMeshBase got;
    ASSERT_TRUE(ReadLibRecord(plain, 1, got));
    EXPECT_EQ(got.GetVNum(), 3);
    EXPECT_EQ(got.GetV(1).Pos().x, 1.0);
    EXPECT_EQ(got.GetF(0).p(2), 2);
}
