// The document's OBJ exchange: the export read back by an independent reader
// (assimp), the atlas, import and append with their refusals, the part limit and
// the undo steps. The export's sizes, names and cells alone: model_export_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/data_io.h"
#include "app/exchange/model_export.h"
#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/undo_snapshots.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The tests compare these with the recorded messages as whole strings, so a change of wording in
// the program must be made here too.
const char* const kCannotOpen = "无法打开该文件！";
const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";
const char* const kAskSave = "要保存数据吗？";
const char* const kTooManyParts = "不能生成多于50个模型！";
const char* const kSaveFailed = "保存文件失败！";

using Texts = std::vector<std::string>;

// Runs the command through the shell and returns what it prints, with its error output mixed in by
// 2>&1. The exit status is dropped: a tool that fails or is not installed shows up as unexpected
// text, and a popen that fails as an empty string.
std::string Shell(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Single quotes keep blanks and "#" in a path from being read by the shell. The path must hold no
// single quote itself, as that would end the quoting.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// One corner of a face as assimp reads the exported file.
struct Corner {
    // The texture coordinates run from 0 to 1 across the whole atlas, with t counted from the
    // bottom up, so a pixel row from the top is (1 - t) times the height.
    double x, y, z, s, t;
};

// The faces of an OBJ file as assimp reads it, through its ASCII PLY export.
std::vector<std::vector<Corner>> AssimpFaces(const std::string& obj, const std::string& scratch)
{
    // The scratch file has a fixed name, so a second call with the same folder writes over the
    // first one's result.
    const std::string ply = scratch + "/read.ply";
    Shell("assimp export " + Quoted(obj) + " " + Quoted(ply) + " -fply");
    std::istringstream in(testsupport::ReadFile(ply));
    std::string line;
    int vertices = 0, faces = 0;
    // Both patterns are tried on each header line, as sscanf leaves its variable alone when the
    // line does not match. With no readable file both counts stay 0 and the result is empty, which
    // the callers catch by checking the number of faces.
    while (std::getline(in, line) && line != "end_header") {
        std::sscanf(line.c_str(), "element vertex %d", &vertices);
        std::sscanf(line.c_str(), "element face %d", &faces);
    }
    std::vector<Corner> corners(std::size_t(vertices > 0 ? vertices : 0));
    // The values are read by position and not by the header's property names: place, normal, then
    // s and t. The normal is read to get past it and is not kept.
    for (Corner& c : corners) {
        double nx, ny, nz;
        in >> c.x >> c.y >> c.z >> nx >> ny >> nz >> c.s >> c.t;
    }
    std::vector<std::vector<Corner>> out;
    for (int f = 0; f < faces; ++f) {
        int n = 0;
        in >> n;
        std::vector<Corner> face;
        for (int k = 0; k < n; ++k) {
            int i = 0;
            in >> i;
            // An index beyond the vertices throws from at() and fails the test, where a plain
            // subscript would read foreign memory.
            face.push_back(corners.at(std::size_t(i)));
        }
        out.push_back(face);
    }
    return out;
}

// Width and height from a PNG's header.
bool PngSize(const std::string& path, unsigned& w, unsigned& h)
{
    const std::string bytes = testsupport::ReadFile(path);
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then width at 16 and height at 20. The compare starts at 1 because the signature's
    // first byte is not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return false;
    // PNG numbers have their highest byte first: 00 00 04 00 is 4 << 8, or 1024. The step through
    // uint8_t keeps a byte of 0x80 or more from being sign-extended and filling the upper bits.
    auto be = [&](std::size_t at) {
        return unsigned(std::uint8_t(bytes[at])) << 24 | unsigned(std::uint8_t(bytes[at + 1])) << 16
            | unsigned(std::uint8_t(bytes[at + 2])) << 8 | unsigned(std::uint8_t(bytes[at + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

// One pixel of a PNG as ImageMagick reads it: "r,g,b,a" in 0..255.
std::string PngPixel(const std::string& path, double x, double y)
{
    // Coordinates are cut and not rounded, so 95.9 names pixel 95, the one that holds that point
    // when pixel n covers n to n + 1.
    char geometry[64];
    std::snprintf(geometry, sizeof geometry, "%d,%d", int(x), int(y));
    return Shell("convert " + Quoted(path) + " -format '%[fx:int(255*p{" + geometry + "}.r)],%[fx:int(255*p{"
        + geometry + "}.g)],%[fx:int(255*p{" + geometry + "}.b)]' info:");
}

// A last line without a newline still counts, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Adds to the document fixture what the exchange tests share: building parts, recording a step,
// and a print of the model's state to compare before and after.
class ObjExchangeTest : public docfake::DocFileTest {
public:

    // Adds a part of the mesh in the colour, with its paint, as the tools do.
    int AddPart(const gomb::TMeshBase& mesh, std::uint32_t colour)
    {
        // The name follows the id, so the first part of a fresh document is Toy0 and the expected
        // group and part names below can be written out.
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        part.mesh3D = gomb::TMesh(mesh);
        part.mesh3D.CreateMeshEdges();
        part.mesh3D.ComputeNormals();
        // Colours have red in the lowest byte: 0x000000FF is red, 0x0000FF00 green, 0x00FF0000
        // blue.
        part.color = colour;
        // The part must stand in the model before its paint is set up, as InitSubToyTexPaint finds
        // it by index. The push stores a copy, so changes to the local part after this would be
        // lost.
        doc->m_model.subToys.push_back(part);
        const int index = doc->m_model.size() - 1;
        view.InitSubToyTexPaint(index, colour);
        return index;
    }

    // Records one step holding every part, as the tools do after a change.
    void RecordAll()
    {
        // Both masks below need one entry per part, so the count is taken once the parts are in
        // place; a part added later is not in this step.
        const unsigned n = unsigned(doc->m_model.size());
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, gomb::cvector<bool>(n, true), gomb::cvector<bool>(n, true));
        data->toolMode = -1;
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }

    // A model's state that an import or append must not touch when refused.
    std::string State() const
    {
        // Two equal strings mean the same number of parts, steps and palette colours, the same
        // next id, and the same names and vertex counts in the same order. Positions, colours and
        // paint images are not in it, so a test that cares for those checks them itself.
        std::string s = std::to_string(doc->m_model.size()) + " parts, next id " + std::to_string(doc->m_nextToyId)
            + ", " + std::to_string(doc->UndoStepCount()) + " steps, palette " + std::to_string(doc->m_palette.size());
        for (int i = 0; i < doc->m_model.size(); ++i)
            s += ", " + doc->m_model.subToys[i].name + ":" + std::to_string(doc->m_model.subToys[i].mesh3D.GetVNum());
        return s;
    }
};

// A cube's corners along x, y, z: a mesh with n vertices in a row of triangles.
gomb::TMeshBase Strip(int n, double x0)
{
    // The points step by 1 in x and zigzag between 0 and 2 in y. n points give n - 2 triangles, so
    // Strip(100, 0) has 98 faces; fewer than 3 points give none.
    std::vector<gomb::Pnt3> pts;
    std::vector<meshfix::Tri> tris;
    for (int i = 0; i < n; ++i)
        pts.push_back(gomb::Pnt3(x0 + i, (i % 2) * 2.0, i * 0.25));
    // Odd triangles swap their last two corners so that neighbours run their shared edge in
    // opposite directions. Triangle 0 is 0, 1, 2 and passes 1 to 2; triangle 1 is 1, 3, 2 and
    // passes 2 to 1. Without the swap the strip would face both ways in turn.
    for (int i = 0; i + 2 < n; ++i)
        tris.push_back(i % 2 ? meshfix::Tri {i, i + 2, i + 1} : meshfix::Tri {i, i + 1, i + 2});
    return meshfix::Make(pts, tris);
}

} // namespace

// The export is checked twice: as text, for the exact names and numbers written, and through
// assimp, for what another program makes of them. The parts differ in size, place and colour, so a
// mixed-up offset or cell shows.
TEST_F(ObjExchangeTest, ExportReadByAssimpWithExactNamesAndPaletteCells)
{
    AddPart(Strip(100, 0), 0x000000FF);  // red
    // Starting at x = 200 keeps this part clear of the first one, which spans 0 to 99, so a face
    // that took its vertices from the wrong part fails the position checks.
    AddPart(Strip(50, 200), 0x0000FF00); // green
    doc->AddTexPaintColor(0xFF0000FF);   // a third palette colour, blue, unused
    ASSERT_EQ(doc->m_palette.size(), 3u);
    // A folder with a dot and a file name in mixed case: the references must name
    // the files exactly as they are made.
    fs::create_directories(dir.path() / "v1.2");
    const std::string obj = (dir.path() / "v1.2" / "My Toy.OBJ").string();
    ASSERT_TRUE(SaveObj(*doc, obj));
    EXPECT_EQ(prompter.Texts(), Texts {});
    ASSERT_TRUE(fs::exists(dir.path() / "v1.2" / "My_Toy.mtl"));
    ASSERT_TRUE(fs::exists(dir.path() / "v1.2" / "My_Toy.png"));

    const std::vector<std::string> mtl = Lines(testsupport::ReadFile((dir.path() / "v1.2" / "My_Toy.mtl").string()));
    // The picture is named without its folder, so the three files can be moved together.
    EXPECT_EQ(mtl, (std::vector<std::string> {"# Quillon MTL File:", "newmtl quillon", "Ns 0.000000",
                       "Ka 0.200000 0.200000 0.200000", "Kd 0.400000 0.400000 0.400000",
                       "Ks 0.800000 0.800000 0.800000", "Ni 1.000000", "d 1.000000", "illum 2",
                       "map_Kd My_Toy.png"}));
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(obj));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# Quillon v1.0 OBJ File:");
    EXPECT_EQ(lines[2], "mtllib My_Toy.mtl");
    // The line count stands for "not found". If the material line is missing while faces are
    // there, firstUse stays at the count and the comparison fails; if both are missing, they are
    // equal and it fails too.
    std::size_t firstUse = lines.size(), firstFace = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "usemtl quillon" && firstUse == lines.size())
            firstUse = i;
        if (lines[i].rfind("f ", 0) == 0 && firstFace == lines.size())
            firstFace = i;
    }
    EXPECT_LT(firstUse, firstFace) << "the material is chosen before the faces";
    // The second part's faces name its vertices from 101 on, its coordinates from
    // after the first part's three per face.
    const int firstPartFaces = doc->m_model.subToys[0].mesh3D.GetFNum();
    // OBJ numbers start at 1 and run on through the whole file. With 98 faces in the first part,
    // 294 texture coordinates come before the second, so the line sought is "f 101/295/101
    // 102/296/102 103/297/103".
    const std::string secondPartFirstFace = "f 101/" + std::to_string(firstPartFaces * 3 + 1) + "/101 102/"
        + std::to_string(firstPartFaces * 3 + 2) + "/102 103/" + std::to_string(firstPartFaces * 3 + 3) + "/103";
    EXPECT_NE(std::find(lines.begin(), lines.end(), secondPartFirstFace), lines.end()) << secondPartFirstFace;

    const std::string info = Shell("assimp info " + Quoted(obj));
    EXPECT_NE(info.find("'quillon'"), std::string::npos) << info;
    EXPECT_NE(info.find("Texture Refs:\n    'My_Toy.png'"), std::string::npos) << info;
    const int faces = firstPartFaces + doc->m_model.subToys[1].mesh3D.GetFNum();
    EXPECT_NE(info.find("Faces:              " + std::to_string(faces) + "\n"), std::string::npos) << info;

    unsigned w = 0, h = 0;
    ASSERT_TRUE(PngSize((dir.path() / "v1.2" / "My_Toy.png").string(), w, h));
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 1024u);
    const std::string png = (dir.path() / "v1.2" / "My_Toy.png").string();
    // Cells are 64 pixels wide, so the middle of cell k in the top row is at x = 64k + 32. Cells 0
    // to 2 hold the palette, the unused blue included; cell 3 and a point near the far corner must
    // still be white.
    EXPECT_EQ(PngPixel(png, 32, 32), "255,0,0");
    EXPECT_EQ(PngPixel(png, 64 + 32, 32), "0,255,0");
    EXPECT_EQ(PngPixel(png, 128 + 32, 32), "0,0,255");
    EXPECT_EQ(PngPixel(png, 192 + 32, 32), "255,255,255");
    EXPECT_EQ(PngPixel(png, 1000, 1000), "255,255,255");

    // Every corner as assimp reads it: the part's own position, and a texture
    // coordinate inside its colour's cell, 1.5 pixels in.
    const std::vector<std::vector<Corner>> read = AssimpFaces(obj, dir.path().string());
    ASSERT_EQ(int(read.size()), faces);
    // The faces are matched by their order: the first part's come first, then the second's, whose
    // index in its own mesh is f less the first part's count.
    for (int f = 0; f < faces; ++f) {
        const int part = f < firstPartFaces ? 0 : 1;
        const gomb::TMesh& mesh = doc->m_model.subToys[part].mesh3D;
        const gomb::TFace& face = mesh.GetF(part == 0 ? f : f - firstPartFaces);
        const double cellX = part == 0 ? 0 : 64;
        // In a palette cell corner 0 lies at the upper left, corner 1 below it and corner 2 to its
        // right, each 1.5 pixels inside. For the green part, in the cell from 64 on, s * 1024 must
        // be 65.5, 65.5 and 126.5. The inset keeps a filtering reader from mixing in the next
        // cell's colour.
        const double expectS[3] = {cellX + 1.5, cellX + 1.5, cellX + 62.5};
        const double expectRow[3] = {1.5, 62.5, 1.5};
        for (int k = 0; k < 3; ++k) {
            const gomb::Pnt3& p = mesh.GetV(face.p(k)).Pos();
            EXPECT_NEAR(read[std::size_t(f)][std::size_t(k)].x, p.x, 1e-5) << f;
            EXPECT_NEAR(read[std::size_t(f)][std::size_t(k)].y, p.y, 1e-5) << f;
            EXPECT_NEAR(read[std::size_t(f)][std::size_t(k)].z, p.z, 1e-5) << f;
            EXPECT_NEAR(read[std::size_t(f)][std::size_t(k)].s * 1024, expectS[k], 1e-3) << f;
            EXPECT_NEAR((1 - read[std::size_t(f)][std::size_t(k)].t) * 1024, expectRow[k], 1e-3) << f;
        }
    }
}

TEST_F(ObjExchangeTest, PaintedFaceIsResampledIntoItsOwnCell)
{
    // One face alone makes the atlas easy to follow: one palette cell, then one cell for the
    // painted face.
    const int part = AddPart(meshfix::Make({{0, 0, 0}, {40, 0, 0}, {0, 40, 0}}, {{0, 1, 2}}), 0x00808080);
    // The face's three paint blocks: corner 0 red, corner 1 green, corner 2 blue.
    gomb::TMesh& mesh = doc->m_model.subToys[part].mesh3D;
    TexPaint& paint = mesh.GetTexPaint();
    const unsigned tex = doc->m_scene.CreateTexture();
    gomb::PixelImage& image = doc->m_scene.GetTexture(tex)->GetImage();
    image.SetSize(512, 512);
    // The black ground is a trap: a pixel taken from outside the face's three blocks comes out
    // darkened or black and does not match the expected colour.
    image.Fill(gomb::ColorI(0, 0, 0, 255));
    // This sets the face's place in the paint image, so it has to come before the loop below,
    // which reads faceInfo[0].x and y to know where to paint.
    paint.TransDrawFacePos(0);
    paint.faceInfo.Edit()[0].painted = true;
    paint.imageFaces.resize(2);
    // The face moves from list 0, the plain faces, to list 1, the first paint image. Leaving it in
    // list 0 as well would have it counted as plain and painted at once.
    paint.imageFaces[0].clear();
    paint.imageFaces[1].push_back(0);
    // The texture index must stand at the same place as its face list. Cutting to one entry first
    // makes the push land at index 1, beside imageFaces[1].
    paint.imageTexIdx.resize(1);
    paint.imageTexIdx.push_back(int(tex));
    // The blocks lie side by side, one per corner: corner k's block starts at x + k * b in the
    // image.
    const int b = paint.blockWidth;
    const gomb::ColorI blocks[3] = {
        gomb::ColorI(255, 0, 0, 255), gomb::ColorI(0, 255, 0, 255), gomb::ColorI(0, 0, 255, 255)};
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < b; ++y)
            for (int x = 0; x < b; ++x)
                image(unsigned(paint.faceInfo[0].x + k * b + x), unsigned(paint.faceInfo[0].y + y)) = blocks[k];

    const std::string obj = dir.file("painted.obj");
    ASSERT_TRUE(SaveObj(*doc, obj));
    const std::vector<std::vector<Corner>> read = AssimpFaces(obj, dir.path().string());
    ASSERT_EQ(read.size(), 1u);
    // The face lies in the cell after the palette's one colour; each corner's
    // neighbourhood takes that corner's paint.
    const std::string png = dir.file("painted.png");
    const char* expect[3] = {"255,0,0", "0,255,0", "0,0,255"};
    // The middle of the face in atlas pixels is the mean of its three corners, hence the division
    // by 3 in each step.
    double cx = 0, cy = 0;
    for (int k = 0; k < 3; ++k) {
        cx += read[0][std::size_t(k)].s * 1024 / 3;
        cy += (1 - read[0][std::size_t(k)].t) * 1024 / 3;
    }
    for (int k = 0; k < 3; ++k) {
        // Testing slightly inside the face, and not on the corner, keeps clear of the border
        // pixels, where cutting to a whole pixel could land outside the triangle.
        const double px = read[0][std::size_t(k)].s * 1024, py = (1 - read[0][std::size_t(k)].t) * 1024;
        EXPECT_GE(px, 64.0) << "cell 1";
        EXPECT_LE(px, 128.0) << "cell 1";
        EXPECT_LE(py, 64.0);
        // A point a fifth of the way from the corner towards the centre.
        EXPECT_EQ(PngPixel(png, px + (cx - px) * 0.2, py + (cy - py) * 0.2), expect[k]) << "corner " << k;
    }
    EXPECT_EQ(PngPixel(png, 32, 32), "128,128,128") << "the palette colour";
}

// The model has 17 vertices but the selected part, index 1, has 7, so the count of written
// vertices tells whether the selection was heeded.
TEST_F(ObjExchangeTest, SelectionLimitsTheExport)
{
    AddPart(Strip(10, 0), 0x000000FF);
    AddPart(Strip(7, 50), 0x0000FF00);
    doc->m_model.selIdx.push_back(1);
    const std::string obj = dir.file("sel.obj");
    ASSERT_TRUE(SaveObj(*doc, obj));
    const std::string text = testsupport::ReadFile(obj);
    int vLines = 0;
    // The blank in "v " matters: without it the "vt" and "vn" lines would be counted too.
    for (const std::string& l : Lines(text))
        vLines += l.rfind("v ", 0) == 0;
    EXPECT_EQ(vLines, 7);
}

TEST_F(ObjExchangeTest, EachPartIsANamedGroupThatReadsBackAsItsOwnMesh)
{
    AddPart(Strip(10, 0), 0x000000FF);
    AddPart(meshfix::Cube(12.5), 0x0000FF00);
    AddPart(Strip(6, 50), 0x00FF0000);
    doc->m_model.subToys[1].name = "my part"; // a blank would split an OBJ group name
    const std::string obj = dir.file("parts.obj");
    ASSERT_TRUE(SaveObj(*doc, obj));
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(obj));
    std::vector<std::string> groups;
    // Matching a bare "g" also catches an empty or malformed group line, which then makes the list
    // of groups differ.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("g", 0) == 0) {
            groups.push_back(lines[i]);
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1], "usemtl quillon") << lines[i];
        }
    EXPECT_EQ(groups, (std::vector<std::string> {"g Toy0", "g my_part", "g Toy2"}));

    // assimp sees one mesh per part, named after it, with the part's faces.
    std::string info = Shell("assimp info " + Quoted(obj));
    // The search is limited to the mesh list, so that a name elsewhere in the report cannot
    // satisfy it. If the materials heading is missing, the list runs to the end of the text.
    const std::size_t meshList = info.find("Meshes:  (name)"), materials = info.find("Named Materials:");
    ASSERT_NE(meshList, std::string::npos) << info;
    info = info.substr(meshList, materials == std::string::npos ? std::string::npos : materials - meshList);
    for (int i = 0; i < 3; ++i) {
        const std::string name = i == 1 ? "my_part" : "Toy" + std::to_string(i);
        const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
        const std::size_t row = info.find("    " + std::to_string(i) + " (" + name + "): [");
        ASSERT_NE(row, std::string::npos) << name << "\n" << info;
        const std::string faces = " / 0 / " + std::to_string(mesh.GetFNum()) + " | triangle]";
        // The face count must be found exactly at the row's end: its position has to equal the
        // row's length less its own. For the cube the row ends in " / 0 / 12 | triangle]". A count
        // that is absent gives npos, which does not match either.
        EXPECT_EQ(info.substr(row, info.find('\n', row) - row).find(faces), info.find('\n', row) - row - faces.size())
            << name << "\n" << info;
    }
    EXPECT_EQ(info.find("    3 ("), std::string::npos) << "no mesh beyond the parts\n" << info;

    // Our own import gives the same parts back.
    std::vector<int> vertices;
    // The counts are taken before the import, which replaces these parts.
    for (int i = 0; i < 3; ++i)
        vertices.push_back(doc->m_model.subToys[i].mesh3D.GetVNum());
    ASSERT_TRUE(doc->ImportFile(obj));
    ASSERT_EQ(doc->m_model.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->m_model.subToys[i].mesh3D.GetVNum(), vertices[std::size_t(i)]) << i;
}

TEST_F(ObjExchangeTest, TooManyCellsFailsWithAMessageAndNoFile)
{
    // Faces that have no plain colour each need a cell of their own.
    gomb::TMeshBase big;
    big.SetVNum(3);
    big.GetV(1).Pos() = gomb::Pnt3(1, 0, 0);
    big.GetV(2).Pos() = gomb::Pnt3(0, 1, 0);
    // One face more than there are cells is the smallest model that must fail. All the faces share
    // three vertices, which keeps so large a count cheap to build.
    big.SetFNum(int(modelexport::kMaxCells) + 1);
    for (int f = 0; f < big.GetFNum(); ++f)
        big.GetF(f).SetIndex(0, 1, 2);
    // Unlike AddPart this sets up no paint, so the faces have no palette swatch to share and each
    // one asks for a cell.
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(big);
    doc->m_model.subToys.push_back(part);
    const std::string obj = dir.file("big.obj");
    EXPECT_FALSE(SaveObj(*doc, obj));
    EXPECT_EQ(prompter.Texts(), Texts {kSaveFailed});
    // The folder must stay empty of .obj, .mtl and .png alike, so a refusal may not leave a partly
    // written set behind.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no file is made";
}

TEST_F(ObjExchangeTest, UnwritableFolderFailsWithAMessage)
{
    AddPart(Strip(5, 0), 0x000000FF);
    // The folder "missing" is never made, and the export is expected to fail and not to create it.
    EXPECT_FALSE(SaveObj(*doc, dir.file("missing/x.obj")));
    EXPECT_EQ(prompter.Texts(), Texts {kSaveFailed});
}

TEST_F(ObjExchangeTest, ExportThenImportGivesTheSamePositions)
{
    AddPart(meshfix::Icosphere(1, 60), 0x000000FF);
    AddPart(meshfix::Cube(12.5), 0x0000FF00);
    // The positions are copied out first, as the import puts new parts in place of the ones they
    // are read from.
    std::vector<std::vector<gomb::Pnt3>> before;
    for (int i = 0; i < doc->m_model.size(); ++i) {
        before.emplace_back();
        for (int v = 0; v < doc->m_model.subToys[i].mesh3D.GetVNum(); ++v)
            before.back().push_back(doc->m_model.subToys[i].mesh3D.GetV(v).Pos());
    }
    const std::string obj = dir.file("round.obj");
    ASSERT_TRUE(SaveObj(*doc, obj));
    // The imported colour comes from the view and not from the file: the red and the green part
    // must both come back as 0x00204080.
    view.modelColour = 0x00204080;
    ASSERT_TRUE(doc->ImportFile(obj));
    EXPECT_EQ(prompter.Texts(), Texts {});
    ASSERT_EQ(doc->m_model.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
        ASSERT_EQ(m.GetVNum(), int(before[std::size_t(i)].size()));
        for (int v = 0; v < m.GetVNum(); ++v) {
            EXPECT_NEAR(m.GetV(v).Pos().x, before[std::size_t(i)][std::size_t(v)].x, 1e-6);
            EXPECT_NEAR(m.GetV(v).Pos().y, before[std::size_t(i)][std::size_t(v)].y, 1e-6);
            EXPECT_NEAR(m.GetV(v).Pos().z, before[std::size_t(i)][std::size_t(v)].z, 1e-6);
        }
        EXPECT_EQ(doc->m_model.subToys[i].id, i);
        EXPECT_EQ(doc->m_model.subToys[i].color, 0x00204080u);
        // Red is the lowest byte, so 0x00204080 gives 0x80 / 255 in component 0 and 0x20 / 255 in
        // component 2. Checking both ends catches red and blue being swapped.
        EXPECT_NEAR(m.GetV(0).Color()[0], 0x80 / 255.0, 1e-6);
        EXPECT_NEAR(m.GetV(0).Color()[2], 0x20 / 255.0, 1e-6);
        EXPECT_NEAR(m.GetV(0).Norm().Magnitude(), 1.0, 1e-9);
    }
    EXPECT_EQ(doc->m_unit, 0);
    EXPECT_EQ(doc->m_unitName, "cm");
    // The one step is the imported state itself. There is nothing before it to go back to, so undo
    // is not offered.
    EXPECT_EQ(doc->UndoStepCount(), 1);
    EXPECT_FALSE(doc->IsCanUnDo());
    EXPECT_EQ(doc->m_importPath, obj);
    EXPECT_GE(view.zooms, 1);
    // The project's path becomes the imported one without its extension, so round.obj is not the
    // file a later save is aimed at.
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), dir.file("round"));
}

// Other programs write faces either way round, some all inward, some mixed:
// each imported part comes out closed with its faces outward, and its normals
// point away from its middle.
TEST_F(ObjExchangeTest, ImportedFacesAgreeAndFaceOutward)
{
    // A cube of quads counter-clockwise seen from outside; corner i has the
    // coordinates of its bits.
    const std::string points = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\n";
    // File numbers are corner + 1, and a corner's bits 0, 1 and 2 are its x, y and z. So "1 3 4 2"
    // is corners 0, 2, 3, 1, the side at z = 0, and its normal points to -z, away from the cube.
    const char* outward[6] = {"1 3 4 2", "5 6 8 7", "1 2 6 5", "3 7 8 4", "1 5 7 3", "2 4 8 6"};
    // Each entry is the one above it read backwards, which keeps the side and turns its direction:
    // "1 3 4 2" becomes "2 4 3 1".
    const char* inward[6] = {"2 4 3 1", "7 8 6 5", "5 6 2 1", "4 8 7 3", "3 7 5 1", "6 8 4 2"};
    struct Case {
        const char* name;
        bool turned[6];
    } cases[] = {
        {"outward", {false, false, false, false, false, false}},
        {"one side turned", {false, false, true, false, false, false}},
        {"all inward", {true, true, true, true, true, true}},
        {"mixed", {true, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        std::string text = "# " + std::string(c.name) + "\n" + points;
        for (int q = 0; q < 6; ++q)
            text += std::string("f ") + (c.turned[q] ? inward[q] : outward[q]) + "\n";
        const std::string path = dir.file("cube.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, text));
        prompter.Clear();
        // A model just imported counts as changed, so from the second round on a plain ImportFile
        // would first ask to save it.
        ASSERT_TRUE(ImportOver(path)) << c.name;
        EXPECT_EQ(prompter.Texts(), Texts {}) << c.name;
        ASSERT_EQ(doc->m_model.size(), 1) << c.name;
        const gomb::TMesh& m = doc->m_model.subToys[0].mesh3D;
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(m)) << c.name;
        // A cube turned wholly inside out is still closed and consistent, so the check above
        // cannot tell it. The normals can: at an outward corner the normal and the way from the
        // middle point to the same side, and their product is above 0.
        const gomb::Pnt3 middle(0.5, 0.5, 0.5);
        for (int v = 0; v < m.GetVNum(); ++v)
            EXPECT_GT(m.GetV(v).Norm().dotmultiple(m.GetV(v).Pos() - middle), 0) << c.name << ", vertex " << v;
    }
}

// Loose triangles, as a file converted from a triangle list has them, come in
// as one closed part with each corner once.
TEST_F(ObjExchangeTest, LooseTrianglesImportJoined)
{
    // The cube's 12 faces are written with 36 points of their own, which the import has to join
    // into 8.
    const gomb::TMeshBase cube = meshfix::Cube(4);
    std::string text = "# every face its own corners\n";
    for (int f = 0; f < cube.GetFNum(); ++f) {
        for (int k = 0; k < 3; ++k) {
            // Equal coordinates print as equal text, so the copies of a corner match exactly when
            // read back and need no tolerance to be joined.
            const gomb::Pnt3& p = cube.GetV(cube.GetF(f).p(k)).Pos();
            text += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        // Negative numbers count back from the last point read so far, so the same line names the
        // three points just written, whichever face it is.
        text += "f -3 -2 -1\n";
    }
    const std::string path = dir.file("loose.obj");
    ASSERT_TRUE(testsupport::WriteFile(path, text));
    ASSERT_TRUE(doc->ImportFile(path));
    EXPECT_EQ(prompter.Texts(), Texts {});
    ASSERT_EQ(doc->m_model.size(), 1);
    const gomb::TMesh& m = doc->m_model.subToys[0].mesh3D;
    EXPECT_EQ(m.GetVNum(), 8);
    EXPECT_EQ(m.GetFNum(), 12);
    EXPECT_TRUE(meshfix::IsClosedAndConsistent(m));
}

// Importing replaces the project: a changed model is offered for saving first,
// as Open does, and Cancel keeps it. A refused file asks nothing.
TEST_F(ObjExchangeTest, ImportAsksToSaveAChangedModelFirst)
{
    AddPart(meshfix::Cube(10), 0x000000FF);
    RecordAll();
    doc->SetModify(true);
    const std::string before = State();
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string bad = dir.file("bad.obj"), good = dir.file("good.obj");
    // Number 9 is past the file's three points, which makes the file unreadable as a model.
    ASSERT_TRUE(testsupport::WriteFile(bad, tri + "f 1 2 9\n"));
    ASSERT_TRUE(testsupport::WriteFile(good, tri + "f 1 2 3\n"));

    // The single message shows the order: the file is read and checked before the question about
    // saving, so nobody is asked to give up a model for a file that cannot replace it.
    EXPECT_FALSE(doc->ImportFile(bad));
    EXPECT_EQ(prompter.Texts(), Texts {kBadTopology});
    EXPECT_EQ(State(), before);

    prompter.Clear();
    prompter.Script({platform::MsgAnswer::Cancel});
    EXPECT_FALSE(doc->ImportFile(good));
    EXPECT_EQ(prompter.Texts(), Texts {kAskSave});
    EXPECT_EQ(State(), before) << "Cancel keeps the model";
    EXPECT_TRUE(doc->IsCanUnDo()) << "and its history";

    prompter.Clear();
    // No goes on without saving, so the import succeeds and the changed model is gone.
    prompter.Script({platform::MsgAnswer::No});
    EXPECT_TRUE(doc->ImportFile(good));
    EXPECT_EQ(prompter.Texts(), Texts {kAskSave});
    ASSERT_EQ(doc->m_model.size(), 1);
    EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 1);
}

// A model just imported exists nowhere as a project: it is offered for saving
// before anything replaces it, as any changed model is; once saved it is not.
TEST_F(ObjExchangeTest, AModelJustImportedIsOfferedForSavingBeforeItIsReplaced)
{
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string first = dir.file("first.obj"), second = dir.file("second.obj");
    ASSERT_TRUE(testsupport::WriteFile(first, tri + "f 1 2 3\n"));
    // The second file has two faces and the first has one, so the face count tells which of them
    // the document holds after Cancel.
    ASSERT_TRUE(testsupport::WriteFile(second, tri + "v 0 0 1\nf 1 2 3\nf 1 3 4\n"));
    ASSERT_TRUE(doc->ImportFile(first));
    EXPECT_TRUE(doc->IsNeedSave());

    prompter.Clear();
    prompter.Script({platform::MsgAnswer::Cancel});
    EXPECT_FALSE(doc->ImportFile(second));
    EXPECT_EQ(prompter.Texts(), Texts {kAskSave});
    ASSERT_EQ(doc->m_model.size(), 1);
    EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 1) << "Cancel keeps the imported model";

    // The name is chosen without an extension, and the save is expected to add .toy.
    dialog.Choose(dir.file("first"));
    ASSERT_TRUE(doc->SaveProject());
    ASSERT_TRUE(fs::exists(dir.file("first.toy")));
    EXPECT_FALSE(doc->IsNeedSave());
}

TEST_F(ObjExchangeTest, RefusedImportsLeaveTheProjectAsItWas)
{
    AddPart(meshfix::Cube(10), 0x000000FF);
    AddPart(meshfix::Cube(20), 0x0000FF00);
    // A recorded step gives the history something to lose; otherwise the undo check in the loop
    // could not tell a refused import from one that cleared it.
    RecordAll();
    const std::string before = State();
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // One group over the limit of 50. Each group brings its own three points, numbered on through
    // the file: group 0 uses 1 to 3, group 50 uses 151 to 153.
    std::string groups51;
    for (int g = 0; g < 51; ++g)
        groups51 += tri + "g p" + std::to_string(g) + "\nf " + std::to_string(3 * g + 1) + " "
            + std::to_string(3 * g + 2) + " " + std::to_string(3 * g + 3) + "\n";
    // A file with faces that cannot be used reports bad topology, one without a face, or of
    // another extension, cannot be opened. 4294967299 is 2^32 + 3: cut to 32 bits it would become
    // 3, a valid point, so the reader has to notice the overflow. With three points, -4 is one
    // step before the first.
    struct Case {
        const char* name;
        const char* file;
        // A std::string and not a plain pointer, because the binary row holds zero bytes and is
        // built with its length of 16; as a C string it would end at the first zero.
        std::string text;
        Texts messages;
    } cases[] = {
        {"counting back past the first point", "neg.obj", tri + "f -1 -2 -4\n", {kBadTopology}},
        {"zero", "zero.obj", tri + "f 0 1 2\n", {kBadTopology}},
        {"beyond the points", "far.obj", tri + "f 1 2 9\n", {kBadTopology}},
        {"faces before their points", "early.obj", "f 1 2 3\n" + tri, {kBadTopology}},
        {"missing coordinate", "short.obj", "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {kBadTopology}},
        {"non-finite coordinate", "nan.obj", "v 0 0 nan\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {kBadTopology}},
        {"number beyond int", "big.obj", tri + "f 1 2 4294967299\n", {kBadTopology}},
        {"exponent number", "exp.obj", tri + "f 1 2 3e0\n", {kBadTopology}},
        {"51 groups", "many.obj", groups51, {kTooManyParts}},
        {"no face", "none.obj", tri, {kCannotOpen}},
        {"poly-lines only", "lines.obj", tri + "l 1 2 3\n", {kCannotOpen}},
        {"bytes of another kind", "binary.obj", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {kCannotOpen}},
        {"empty file", "empty.obj", "", {kCannotOpen}},
        {"not an obj", "mesh.stl", tri + "f 1 2 3\n", {kCannotOpen}},
    };
    // One state serves all rows, as no row may change the model; a case that did would also fail
    // the ones after it.
    for (const Case& c : cases) {
        prompter.Clear();
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        EXPECT_FALSE(doc->ImportFile(path)) << c.name;
        EXPECT_EQ(prompter.Texts(), c.messages) << c.name;
        EXPECT_EQ(State(), before) << c.name;
        EXPECT_TRUE(doc->IsCanUnDo()) << c.name << ": the history stays";
    }
}

TEST_F(ObjExchangeTest, ImportThroughTheDialogMakesOnePartPerGroup)
{
    AddPart(meshfix::Cube(10), 0x000000FF);
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string path = dir.file("three.obj");
    // Points are numbered through the whole file and do not restart in a group, so the second
    // group's face is 4 5 6 and the third's 7 8 9.
    ASSERT_TRUE(testsupport::WriteFile(path, tri + "g a\nf 1 2 3\n" + tri + "g b\nf 4 5 6\n" + tri + "g c\nf 7 8 9\n"));
    dialog.Choose(path);
    ASSERT_TRUE(doc->ImportFile());
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].title, "输入");
    EXPECT_EQ(dialog.Requests()[0].filter, "Obj Files (*.obj)|*.obj||");
    EXPECT_TRUE(dialog.Requests()[0].fileMustExist);
    ASSERT_EQ(doc->m_model.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->m_model.subToys[i].id, i);
    // Ids start over at 0 with an import: three parts take 0 to 2 and leave 3 as the next,
    // although the replaced part had already used an id.
    EXPECT_EQ(doc->m_nextToyId, 3);
    EXPECT_EQ(doc->UndoStepCount(), 1);

    dialog.Cancel();
    EXPECT_FALSE(doc->ImportFile());
    EXPECT_EQ(doc->m_model.size(), 3);
}

TEST_F(ObjExchangeTest, AppendedObjPartsAreOneUndoStepWithinThePartLimit)
{
    AddPart(meshfix::Cube(10), 0x000000FF);
    AddPart(meshfix::Cube(20), 0x0000FF00);
    RecordAll();
    const int steps = doc->UndoStepCount();
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string path = dir.file("add.obj");
    ASSERT_TRUE(testsupport::WriteFile(path, tri + "f 1 2 3\n"));
    // Blue is the third byte, so the appended part's vertices must have 1 in component 2, and 1 in
    // component 3 as they are opaque.
    view.modelColour = 0x00FF0000;
    dialog.Choose(path);
    ASSERT_TRUE(AppendToy(*doc));
    ASSERT_EQ(doc->m_model.size(), 3);
    EXPECT_EQ(doc->m_model.subToys[2].name, "Toy2");
    EXPECT_EQ(doc->m_model.subToys[2].id, 2);
    EXPECT_EQ(doc->m_model.subToys[2].color, 0x00FF0000u);
    EXPECT_FLOAT_EQ(doc->m_model.subToys[2].mesh3D.GetV(0).Color()[2], 1.0f);
    EXPECT_FLOAT_EQ(doc->m_model.subToys[2].mesh3D.GetV(0).Color()[3], 1.0f);
    // Compared with the count taken before the append, so the step recorded by the setup is left
    // out of it.
    EXPECT_EQ(doc->UndoStepCount(), steps + 1);
    doc->Undo();
    EXPECT_EQ(doc->m_model.size(), 2) << "undo takes the appended part away";
    doc->Redo();
    EXPECT_EQ(doc->m_model.size(), 3);

    // A model of 48 parts takes a file of two groups, up to the limit of 50 ...
    while (doc->m_model.size() < 48)
        AddPart(meshfix::Tetrahedron(), 0x000000FF);
    // Parts added directly by AddPart record no step and ask nothing, so the limit can be reached
    // without touching the prompter.
    const std::string two = dir.file("two.obj");
    ASSERT_TRUE(testsupport::WriteFile(two, tri + "g a\nf 1 2 3\n" + tri + "g b\nf 4 5 6\n"));
    dialog.Choose(two);
    ASSERT_TRUE(AppendToy(*doc));
    EXPECT_EQ(doc->m_model.size(), 50);
    EXPECT_EQ(prompter.Texts(), Texts {});
    // ... and at 49 parts nothing is added.
    doc->m_model.subToys.pop_back();
    // 49 and 2 make 51, so the whole file is refused, not just its second group, though one part
    // would still fit.
    ASSERT_EQ(doc->m_model.size(), 49);
    prompter.Clear();
    const std::string before = State();
    dialog.Choose(two);
    EXPECT_FALSE(AppendToy(*doc));
    EXPECT_EQ(prompter.Texts(), Texts {kTooManyParts});
    EXPECT_EQ(State(), before);

    prompter.Clear();
    const std::string bad = dir.file("bad.obj");
    // The model still has 49 parts here and one more would fit, so the refusal comes from the
    // file's bad face and not from the part limit.
    ASSERT_TRUE(testsupport::WriteFile(bad, tri + "f 1 2 7\n"));
    dialog.Choose(bad);
    EXPECT_FALSE(AppendToy(*doc));
    EXPECT_EQ(prompter.Texts(), Texts {kBadTopology});
    EXPECT_EQ(State(), before);

    // A file with points but no face adds nothing and says so.
    prompter.Clear();
    const std::string none = dir.file("none.obj");
    ASSERT_TRUE(testsupport::WriteFile(none, tri + "# no faces\n"));
    dialog.Choose(none);
    EXPECT_FALSE(AppendToy(*doc));
    EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
    EXPECT_EQ(State(), before);
}

TEST_F(ObjExchangeTest, AppendedProjectMergesItsPaletteIntoTheDocuments)
{
    // The project to append: two parts in blue and in red.
    AddPart(meshfix::Cube(10), 0x00FF0000);
    AddPart(meshfix::Cube(20), 0x000000FF);
    // The red part's last face is painted: the project carries a paint image of
    // its own.
    {
        gomb::TMesh& mesh = doc->m_model.subToys[1].mesh3D;
        TexPaint& paint = mesh.GetTexPaint();
        // The last face is the painted one so that face 0 stays plain: the swatch checks at the
        // end read face 0.
        const int f = mesh.GetFNum() - 1;
        const unsigned tex = doc->m_scene.CreateTexture();
        doc->m_scene.GetTexture(tex)->GetImage().SetSize(512, 512);
        paint.TransDrawFacePos(f);
        paint.faceInfo.Edit()[f].painted = true;
        paint.imageFaces.resize(2);
        // The plain list is built again without face f, so that the face stands in one list alone
        // once it is pushed to the painted one.
        gomb::cvector<int> plain;
        for (unsigned i = 0; i < paint.imageFaces[0].size(); ++i)
            if (paint.imageFaces[0][int(i)] != f)
                plain.push_back(paint.imageFaces[0][int(i)]);
        paint.imageFaces[0] = plain;
        paint.imageFaces[1].push_back(f);
        paint.imageTexIdx.resize(1);
        paint.imageTexIdx.push_back(int(tex));
        // The image count has to agree with the two face lists, plain and painted, when the
        // project is saved.
        paint.nImage = 2;
    }
    RecordAll();
    const std::string project = dir.file("other.toy");
    dialog.Choose(dir.file("other"));
    ASSERT_TRUE(doc->SaveProject());
    ASSERT_TRUE(fs::exists(project));
    // A copy, as the document's palette is replaced once this project is closed. Blue was added
    // first, so entry 0 is blue.
    const gomb::cvector<int> otherPalette = doc->m_palette;
    ASSERT_EQ(otherPalette.size(), 2u);

    // The open project: red, then green.
    CSysManager::GetInstance()->CloseProject(false);
    AddPart(meshfix::Cube(5), 0x000000FF);
    AddPart(meshfix::Cube(6), 0x0000FF00);
    RecordAll();
    const int steps = doc->UndoStepCount();
    // Red and green in this order: the merge must leave them at 0 and 1, as the open parts' faces
    // refer to swatches by index.
    const gomb::cvector<int> ownPalette = doc->m_palette;
    ASSERT_EQ(ownPalette.size(), 2u);

    dialog.Choose(project);
    ASSERT_TRUE(AppendToy(*doc));
    EXPECT_EQ(doc->m_appendPath, project);
    ASSERT_EQ(doc->m_model.size(), 4);
    EXPECT_EQ(doc->m_model.subToys[2].name, "Toy2");
    EXPECT_EQ(doc->m_model.subToys[3].name, "Toy3");
    // Red is shared; only blue joins the palette.
    ASSERT_EQ(doc->m_palette.size(), 3u);
    EXPECT_EQ(doc->m_palette[0], ownPalette[0]);
    EXPECT_EQ(doc->m_palette[1], ownPalette[1]);
    // In the appended project blue was swatch 0 and red swatch 1. Here they have to become 2 and
    // 0, so the appended faces need their indices changed and not merely copied.
    EXPECT_EQ(doc->m_palette[2], otherPalette[0]);
    // The appended parts' plain faces show the document's swatches: the blue part
    // swatch 2, the red one swatch 0.
    const TexPaint& blue = doc->m_model.subToys[2].mesh3D.GetTexPaint();
    const TexPaint& red = doc->m_model.subToys[3].mesh3D.GetTexPaint();
    EXPECT_EQ(blue.GetColorIdx(0), 2);
    EXPECT_EQ(red.GetColorIdx(0), 0);
    // A swatch is three blocks of 16 pixels, so swatch 2 starts at 2 * 3 * 16 = 96. Its second
    // block starts at 112, and half a pixel in gives 112.5 / 512. The row checked next is the
    // block's last pixel centre, 15.5 / 512.
    EXPECT_NEAR(blue.FaceStripUV(0).uv[1][0][0], (2 * 3 * 16 + 0.5) / 512 + 16.0 / 512, 1e-12);
    EXPECT_NEAR(blue.FaceStripUV(0).uv[0][2][1], (0.5 + 15) / 512, 1e-12);
    EXPECT_EQ(doc->UndoStepCount(), steps + 1);

    // A project that would pass 50 parts adds nothing, not even its paint images.
    while (doc->m_model.size() < 49)
        AddPart(meshfix::Tetrahedron(), 0x000000FF);
    prompter.Clear();
    const std::string before = State();
    // State() does not cover the scene's textures, so they are counted apart. The appended project
    // has a paint image of its own, which would raise the count if it were loaded before the part
    // limit is checked.
    const unsigned textures = TexPaint::SceneTextureCount(doc->m_scene);
    // The path is given here, so no file dialog takes part. 49 parts and the project's 2 would
    // make 51.
    EXPECT_FALSE(AppendToy(*doc, project));
    EXPECT_EQ(prompter.Texts(), Texts {kTooManyParts});
    EXPECT_EQ(State(), before);
    EXPECT_EQ(TexPaint::SceneTextureCount(doc->m_scene), textures) << "the refused project's paint images stay";
}
