// Part libraries through the document: what a saved library holds, read by a
// reader of its own here, where a library's parts land and which colours they
// take, and the libraries that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/exchange/library_commands.h"
#include "app/exchange/part_library.h"
#include "app/model/draw_doc.h"
#include "foundation/stream_file.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "kernel/shape/undo_snapshots.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/draw_doc_test_util.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/bz_layouts/bz_layouts.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace {

using gomb::Pnt3;

constexpr std::uint32_t kRed = 0x000000FF;   // colour references: red in the low byte
constexpr std::uint32_t kGreen = 0x0000FF00;
constexpr std::uint32_t kBlue = 0x00FF0000;

class PartLibraryTest : public docfake::DocFileTest {
public:

    // A cube of side 10 with its lowest corner at `at`, painted in its colour.
    int AddCube(const Pnt3& at, std::uint32_t colour)
    {
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.mesh3D = gomb::TMesh(meshfix::Cube(10));
        for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
            part.mesh3D.GetV(i).Pos() = part.mesh3D.GetV(i).Pos() + at;
        part.color = colour;
        doc->m_model.subToys.push_back(part);
        const int index = doc->m_model.size() - 1;
        view.InitSubToyTexPaint(index, colour);
        // The step a tool records for a new part.
        gomb::cvector<bool> flags(unsigned(doc->m_model.size()), false);
        flags[index] = true;
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, flags, flags);
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
        return index;
    }

    // The readable form of a library of the selected parts, as the project
    // manager writes it before compressing.
    std::string WritePlainLibrary(const std::string& name)
    {
        const std::string path = dir.file(name);
        gomb::CStreamFile out;
        EXPECT_TRUE(out.open(path.c_str(), gomb::CStreamFile::modeCreate));
        out.set_ascii(true);
        out.textout("VER 12200\nHEND\n");
        EXPECT_TRUE(doc->AddToToyLib(out));
        out.flush();
        out.close();
        return path;
    }

    // The readable library of a red cube at the origin and a green one at
    // `second`, both selected in that order.
    std::string TwoCubeLibrary(const std::string& name, const Pnt3& second)
    {
        AddCube(Pnt3(0, 0, 0), kRed);
        AddCube(second, kGreen);
        doc->m_model.selIdx.push_back(0);
        doc->m_model.selIdx.push_back(1);
        return testsupport::ReadFile(WritePlainLibrary(name));
    }

    // The box centre of a part's mesh.
    Pnt3 Centre(int part)
    {
        gomb::TMesh& m = doc->m_model.subToys[part].mesh3D;
        m.ComputeMeshBox3D();
        Pnt3 max, min;
        m.GetRect3D(max, min);
        return (max + min) * 0.5;
    }
};

// Positions of the mesh blocks of a text library, put back in their places by
// the older layout's scramble: records 0, 3, 6, .. hold (y, x, z), the others
// (x, z, y).
std::vector<std::vector<Pnt3>> MeshPositions(const std::string& body)
{
    std::vector<std::vector<Pnt3>> meshes;
    for (std::size_t at = body.find("MSVERT "); at != std::string::npos; at = body.find("MSVERT ", at + 1)) {
        const char* p = body.c_str() + at + 7;
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        p = end;
        std::vector<Pnt3> pts;
        for (long i = 0; i < n; ++i) {
            double w[3];
            for (double& v : w) {
                v = std::strtod(p, &end);
                p = end;
            }
            pts.push_back(i % 3 == 0 ? Pnt3(w[1], w[0], w[2]) : Pnt3(w[0], w[2], w[1]));
        }
        meshes.push_back(pts);
    }
    return meshes;
}

void Extent(const std::vector<Pnt3>& pts, Pnt3& lo, Pnt3& hi, bool first)
{
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            if (first && i == 0) {
                lo[k] = hi[k] = pts[i][k];
            }
            lo[k] = std::min(lo[k], pts[i][k]);
            hi[k] = std::max(hi[k], pts[i][k]);
        }
}

std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST_F(PartLibraryTest, SavedLibraryHoldsTheSelectedPartsCentredOnTheOrigin)
{
    AddCube(Pnt3(0, 0, 0), kRed);
    AddCube(Pnt3(30, 0, 0), kGreen);
    AddCube(Pnt3(100, 0, 0), kBlue);
    doc->m_model.selIdx.push_back(1);
    doc->m_model.selIdx.push_back(0);
    const Pnt3 before = doc->m_model.subToys[1].mesh3D.GetV(0).Pos();

    dialog.Choose(dir.file("parts"));
    OnAddToyToLib(*doc);
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].defaultExt, "tob");

    const std::string file = testsupport::ReadFile(dir.file("parts.tob"));
    const std::string header = "VER 12200\nHEND\n";
    ASSERT_EQ(file.compare(0, header.size(), header), 0);
    const std::string body = doctest::Decompress(file.substr(header.size()));
    // Empty texts, the widths, the whole palette and the count, in this order.
    const std::string records = "CMPY0 \nAUTH0 \nTWTH512\nBWTH16\nTCOR3\n255 0 0\n0 255 0\n0 0 255\nMESH2\n";
    ASSERT_EQ(body.compare(0, records.size(), records), 0) << body.substr(0, 120);
    EXPECT_EQ(body.compare(records.size(), 7, "TYMSID "), 0);

    const auto meshes = MeshPositions(body);
    ASSERT_EQ(meshes.size(), 2u);
    Pnt3 lo, hi, lo0, hi0;
    Extent(meshes[0], lo, hi, true);
    Extent(meshes[1], lo, hi, false);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(lo[k] + hi[k], 0.0, 1e-6) << "axis " << k;
    // In the order of the selection: the cube at 30 first.
    Extent(meshes[0], lo0, hi0, true);
    EXPECT_NEAR(lo0.x, 10, 1e-6);
    EXPECT_NEAR(hi0.x, 20, 1e-6);
    // The model stays where it was.
    EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetV(0).Pos().x, before.x);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(PartLibraryTest, LibraryLandsAtThePointPlusTheModelsDepthTowardTheViewer)
{
    AddCube(Pnt3(0, 0, 0), kRed);
    doc->m_model.selIdx.push_back(0);
    const std::string lib = WritePlainLibrary("one.tob");

    struct Case {
        const char* name;
        bool model;       // a cube lies at `cubeAt` before the library comes
        Pnt3 cubeAt;
        Pnt3 e;
        Pnt3 point;
        bool useOrigin;
        Pnt3 expected;
    };
    const Case cases[] = {
        {"empty model, at the point", false, {}, {0, 0, 1}, {5, 6, 7}, false, {5, 6, 7}},
        {"empty model, at the origin", false, {}, {0, 0, 1}, {5, 6, 7}, true, {0, 0, 0}},
        {"largest z 40 toward the viewer", true, {0, 0, 30}, {0, 0, 1}, {1, 2, 3}, false, {1, 2, 43}},
        {"smallest z 30 away from the viewer", true, {0, 0, 30}, {0, 0, -1}, {1, 2, 3}, false, {1, 2, 33}},
        {"largest y 30 along y", true, {0, 20, 0}, {0, 1, 0}, {1, 2, 3}, false, {1, 32, 3}},
        {"smallest x -50 along -x", true, {-50, 0, 0}, {-1, 0, 0}, {1, 2, 3}, false, {-49, 2, 3}},
        {"an oblique view takes its largest axis", true, {0, 0, 30}, {0.6, 0, 0.8}, {1, 2, 3}, false, {25, 2, 35}},
        {"origin and depth", true, {0, 0, 30}, {0, 0, 1}, {1, 2, 3}, true, {0, 0, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        if (c.model)
            AddCube(c.cubeAt, kBlue);
        view.viewVec = c.e;
        doc->m_unit = 2;
        doc->m_unitName = "inch";
        const int parts = doc->m_model.size();
        const int steps = doc->UndoStepCount();
        const int id = doc->m_nextToyId;
        ASSERT_TRUE(LoadToyLib(*doc, lib, 12200, c.point, c.useOrigin));
        ASSERT_EQ(doc->m_model.size(), parts + 1);
        const Pnt3 got = Centre(parts);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-4) << "axis " << k;
        const gomb::XSubToy& part = doc->m_model.subToys[parts];
        EXPECT_EQ(part.id, id);
        EXPECT_EQ(part.name, "Toy" + std::to_string(id));
        EXPECT_EQ(part.color, kRed);
        EXPECT_EQ(doc->UndoStepCount(), steps + 1);
        EXPECT_EQ(doc->m_unit, 0);
        EXPECT_EQ(doc->m_unitName, "cm");
        EXPECT_EQ(doc->m_appendPath, lib);
    }
    // The new part goes with one undo step.
    doc->Undo();
    EXPECT_EQ(doc->m_model.size(), 1);
}

TEST_F(PartLibraryTest, ColoursMergeIntoThePaletteAndFacesFindTheirSwatches)
{
    AddCube(Pnt3(0, 0, 0), kRed);
    AddCube(Pnt3(30, 0, 0), kGreen);
    doc->m_model.selIdx.push_back(0);
    doc->m_model.selIdx.push_back(1);
    const std::string lib = WritePlainLibrary("two.tob");

    doc->OnNewDocument();
    doc->AddTexPaintColor(0xFF00FF00); // green, entry 0
    doc->AddTexPaintColor(0xFF0000FF); // blue, entry 1
    ASSERT_TRUE(LoadToyLib(*doc, lib, 12200, Pnt3(0, 0, 0), true));
    // Green is found; red is new and takes the next swatch.
    ASSERT_EQ(doc->m_palette.size(), 3u);
    EXPECT_EQ(std::uint32_t(doc->m_palette[2]), 0xFFFF0000u);
    const gomb::ColorI swatch = doc->m_scene.GetTexture(0)->GetImage()(3 * 16 * 2 + 5, 5);
    EXPECT_EQ(int(swatch.r), 255);
    EXPECT_EQ(int(swatch.g), 0);
    ASSERT_EQ(doc->m_model.size(), 2);
    struct Expect {
        int part;
        std::uint32_t colour;
        int x;
    };
    for (const Expect& e : {Expect{0, kRed, 96}, Expect{1, kGreen, 0}}) {
        const gomb::XSubToy& part = doc->m_model.subToys[e.part];
        EXPECT_EQ(part.color, e.colour) << e.part;
        const auto& info = part.mesh3D.GetTexPaint().faceInfo;
        ASSERT_EQ(int(info.size()), part.mesh3D.GetFNum());
        for (unsigned f = 0; f < info.size(); ++f) {
            EXPECT_EQ(info[int(f)].x, e.x) << e.part << " face " << f;
            EXPECT_EQ(info[int(f)].y, 0);
            const StripUV strip = part.mesh3D.GetTexPaint().FaceStripUV(int(f));
            EXPECT_NEAR(strip.uv[1][0][0], (e.x + 0.5) / 512 + 16.0 / 512, 1e-12);
            EXPECT_NEAR(strip.uv[2][2][1], 0.5 / 512 + 15.0 / 512, 1e-12);
        }
    }

    // A colour listed twice that the document lacks is appended twice; a channel
    // keeps its low eight bits.
    const std::string twice = Replace(testsupport::ReadFile(lib), "TCOR2\n255 0 0\n0 255 0\n",
        "TCOR3\n265 9 9\n9 9 9\n0 255 0\n");
    ASSERT_TRUE(testsupport::WriteFile(dir.file("twice.tob"), twice));
    ASSERT_TRUE(LoadToyLib(*doc, dir.file("twice.tob"), 12200, Pnt3(0, 0, 0), true));
    ASSERT_EQ(doc->m_palette.size(), 5u);
    EXPECT_EQ(std::uint32_t(doc->m_palette[3]), 0xFF090909u);
    EXPECT_EQ(std::uint32_t(doc->m_palette[4]), 0xFF090909u);
}

TEST_F(PartLibraryTest, FacesOfColoursTheLibraryDoesNotListTakeThePartColour)
{
    AddCube(Pnt3(0, 0, 0), kRed);
    doc->AddTexPaintColor(0xFF00FF00);
    doc->AddTexPaintColor(0xFF0000FF);
    // Four faces point at swatch 2, which the edited library will not list.
    auto& info = doc->m_model.subToys[0].mesh3D.GetTexPaint().faceInfo.Edit();
    for (int f = 0; f < 4; ++f)
        info[f].x = 96;
    doc->m_model.selIdx.push_back(0);
    const std::string lib = WritePlainLibrary("short.tob");
    const std::string cut =
        Replace(testsupport::ReadFile(lib), "TCOR3\n255 0 0\n0 255 0\n0 0 255\n", "TCOR1\n255 0 0\n");
    ASSERT_TRUE(testsupport::WriteFile(lib, cut));

    doc->OnNewDocument();
    ASSERT_TRUE(LoadToyLib(*doc, lib, 12200, Pnt3(0, 0, 0), true));
    ASSERT_EQ(doc->m_model.size(), 1);
    const gomb::XSubToy& part = doc->m_model.subToys[0];
    EXPECT_EQ(part.color, kRed);
    for (unsigned f = 0; f < part.mesh3D.GetTexPaint().faceInfo.size(); ++f)
        EXPECT_EQ(part.mesh3D.GetTexPaint().faceInfo[int(f)].x, 0) << f;
}

TEST_F(PartLibraryTest, RefusedLibrariesAddNothing)
{
    const std::string base = "VER 12200\nHEND\nCMPY0 \nAUTH0 \nTWTH512\nBWTH16\nTCOR1\n1 2 3\nMESH0\n";
    struct Case {
        const char* name;
        std::string from, to; // the edit of the base library
        bool ok;
        unsigned palette;     // entries after the call
    };
    const Case cases[] = {
        {"no mesh at all", "", "", true, 1},
        {"unknown bytes between records", "TWTH", "JUNKTWTH", true, 1},
        {"a channel beyond 255", "1 2 3", "257 2 3", true, 1},
        {"another texture width", "TWTH512", "TWTH256", false, 0},
        {"block width 0", "BWTH16", "BWTH0", false, 0},
        {"fewer than three blocks a row", "BWTH16", "BWTH200", false, 0},
        {"a text longer than the file", "CMPY0 ", "CMPY2000000000 ", false, 0},
        {"a negative text length", "AUTH0 ", "AUTH-4 ", false, 0},
        {"more colours than the file could hold", "TCOR1", "TCOR2000000000", false, 0},
        {"colours cut short", "TCOR1", "TCOR4", false, 0},
        {"a negative mesh count", "MESH0", "MESH-1", false, 0},
        {"more meshes than a model holds", "MESH0", "MESH51", false, 0},
        {"meshes that are not there", "MESH0", "MESH3", false, 1},
        {"no mesh count", "MESH0\n", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        doc->m_unit = 2;
        const std::string text = c.from.empty() && c.to.empty() ? base : Replace(base, c.from, c.to);
        const std::string path = dir.file("case.tob");
        ASSERT_TRUE(testsupport::WriteFile(path, text));
        const int steps = doc->UndoStepCount();
        EXPECT_EQ(LoadToyLib(*doc, path, 12200, Pnt3(0, 0, 0), false), c.ok);
        EXPECT_EQ(doc->m_model.size(), 0);
        EXPECT_EQ(doc->m_palette.size(), c.palette);
        EXPECT_EQ(doc->UndoStepCount(), steps + (c.ok ? 1 : 0));
        EXPECT_EQ(doc->m_unit, c.ok ? 0 : 2);
        if (c.ok) {
            EXPECT_EQ(std::uint32_t(doc->m_palette[0]), 0xFF010203u);
        }
    }
    EXPECT_FALSE(LoadToyLib(*doc, dir.file("missing.tob"), 12200, Pnt3(0, 0, 0), false));
    EXPECT_TRUE(prompter.Texts().empty());
}

// A library cut anywhere in its last mesh block is refused as a cut in its first
// one is: the whole block, up to the line end after its end tag, must be there.
TEST_F(PartLibraryTest, LibraryCutInItsLastBlockIsRefused)
{
    const std::string whole = TwoCubeLibrary("two.tob", Pnt3(20, 0, 0));
    const std::size_t lastFaces = whole.rfind("MSFACE ");
    const std::size_t lastPaint = whole.rfind("TEXPAT ");
    const std::size_t endTag = whole.rfind("MSEND ");
    ASSERT_NE(lastFaces, std::string::npos);
    ASSERT_LT(lastFaces, lastPaint);
    ASSERT_EQ(endTag + 7, whole.size());
    struct Case {
        const char* name;
        std::size_t length;
        int parts;
    };
    const Case cases[] = {
        {"whole", whole.size(), 2},
        {"in the first block's faces", whole.find("MSFACE ") + 20, 0},
        {"in the last block's faces", lastFaces + 20, 0},
        {"in the last block's paint data", (lastPaint + endTag) / 2, 0},
        {"after the paint data", endTag, 0},
        {"in the end tag", endTag + 3, 0},
        {"one byte short", whole.size() - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->OnNewDocument();
        const std::string path = dir.file("cut.tob");
        ASSERT_TRUE(testsupport::WriteFile(path, whole.substr(0, c.length)));
        EXPECT_EQ(LoadToyLib(*doc, path, 12200, Pnt3(0, 0, 0), true), c.parts > 0);
        EXPECT_EQ(doc->m_model.size(), c.parts);
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(PartLibraryTest, OpenCommandUnpacksTheLibraryAndRefusesOthersWithAMessage)
{
    AddCube(Pnt3(0, 0, 0), kRed);
    doc->m_model.selIdx.push_back(0);
    ASSERT_TRUE(CSysManager::GetInstance()->AddToToyLib(dir.file("cube.tob")));

    doc->OnNewDocument();
    view.viewVec = Pnt3(0, 0, 1);
    dialog.Choose(dir.file("cube.tob"));
    OnOpenToyLib(*doc);
    ASSERT_EQ(doc->m_model.size(), 1);
    const Pnt3 c = Centre(0);
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(c.z, 0, 1e-9);
    // The readable copy in the private temporary folder is no start folder.
    EXPECT_NE(doc->m_appendPath, CSysManager::GetInstance()->GetTempLibraryPath());
    EXPECT_TRUE(prompter.Texts().empty());

    ASSERT_TRUE(testsupport::WriteFile(dir.file("plain.tob"), "VER 12200\nHEND\nnot compressed"));
    dialog.Choose(dir.file("plain.tob"));
    OnOpenToyLib(*doc);
    EXPECT_EQ(doc->m_model.size(), 1);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"无法打开该文件！"});

    // The cube's vertices behind a hundred thousand more, all one vertex: a
    // file of a few kilobytes claiming megabytes of mesh records is refused
    // before they are made, also when a megabyte of random bytes after its
    // stream makes the file large; the same vertices, each its own, come in.
    std::string header, body;
    ASSERT_TRUE(doctest::SplitContainer(testsupport::ReadFile(dir.file("cube.tob")), header, body));
    const std::size_t tag = body.find("MSVERT ");
    ASSERT_NE(tag, std::string::npos);
    const std::size_t values = body.find('\n', tag) + 1;
    const int count = std::stoi(body.substr(tag + 7, values - tag - 8));
    std::mt19937 random(83);
    std::string after(std::size_t(1) << 20, '\0');
    for (char& c : after)
        c = char(random());
    const struct {
        bool repeated;
        bool padded;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeated ? "one vertex repeated" : "each its own");
        SCOPED_TRACE(c.padded ? "random bytes after the stream" : "the stream alone");
        std::string padding;
        for (int i = 0; i < 100000; ++i)
            padding += c.repeated ? "1 2 3\n" : std::to_string(i % 97) + "." + std::to_string(i) + " " + std::to_string(i % 89)
                    + "." + std::to_string(i * 7) + " " + std::to_string(i % 83) + "." + std::to_string(i * 13) + "\n";
        const std::string bomb = body.substr(0, tag + 7) + std::to_string(count + 100000) + "\n" + padding
            + body.substr(values);
        ASSERT_TRUE(testsupport::WriteFile(dir.file("records.tob"),
                                           header + doctest::Compress(bomb) + (c.padded ? after : std::string())));
        doc->OnNewDocument();
        prompter.Clear();
        dialog.Choose(dir.file("records.tob"));
        OnOpenToyLib(*doc);
        EXPECT_EQ(doc->m_model.size(), c.repeated ? 0 : 1);
        EXPECT_EQ(prompter.Texts(), c.repeated ? std::vector<std::string>{"无法打开该文件！"} : std::vector<std::string>{});
    }
}

// Libraries of every version the container takes, as the writers of those
// versions left them: plain files below 11000, binary records up to 12100 (plain
// positions and corners below 12000, scrambled from then on), text records
// after, and a newer writer's text. Each comes in through the unpacking step and
// the reader as a dropped or chosen library does, with the cube where it was;
// a version the container does not take is refused.
TEST_F(PartLibraryTest, LibrariesOfEveryVersionTheContainerTakes)
{
    const std::string text = TwoCubeLibrary("text.tob", Pnt3(40, 0, 0)).substr(std::string("VER 12200\nHEND\n").size());
    const gomb::TMesh cube = doc->m_model.subToys[0].mesh3D;
    doc->OnNewDocument();
    auto binary = [&](bool scrambled, const std::string& company = "") {
        gomb::CStreamMem out;
        out.set_ascii(false);
        partlib::WriteRecords(out, company, "", doc->m_texWidth, doc->m_blockWidth, doc->m_palette, 1);
        if (scrambled) {
            cube.SaveToy(out, doc->m_scene);
        } else {
            // The older writers' block: plain positions and corners.
            out << "TYMSID " << 1 << "\n";
            out << "MSVERT " << cube.GetVNum() << "\n";
            for (int v = 0; v < cube.GetVNum(); ++v) {
                const Pnt3& p = cube.GetV(v).Pos();
                out << p.x << " " << p.y << " " << p.z << "\n";
            }
            out << "MSFACE " << cube.GetFNum() << "\n";
            for (int f = 0; f < cube.GetFNum(); ++f)
                out << cube.GetF(f).p(0) << " " << cube.GetF(f).p(1) << " " << cube.GetF(f).p(2) << " " << 0 << "\n";
            out << "MSEND " << "\n";
        }
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    };
    const std::string plainBlocks = binary(false), scrambledBlocks = binary(true);
    auto header = [](int version) { return "VER " + std::to_string(version) + "\nHEND\n"; };
    const struct {
        const char* what;
        std::string bytes;
        int parts; // 0: refused
    } cases[] = {
        {"12200, text", header(12200) + doctest::Compress(text), 2},
        {"12101, the first text version", header(12101) + doctest::Compress(text), 2},
        {"12300, a newer writer's text", header(12300) + doctest::Compress(text), 2},
        {"12100, binary", header(12100) + doctest::Compress(scrambledBlocks), 1},
        {"12000, binary, the first scrambled version", header(12000) + doctest::Compress(scrambledBlocks), 1},
        {"12100, binary, a company named", header(12100) + doctest::Compress(binary(true, "Toy Co")), 1},
        {"12100, binary, header lines ended by CR LF", "VER 12100\r\nHEND\r\n" + doctest::Compress(scrambledBlocks), 1},
        {"11999, binary, plain values", header(11999) + doctest::Compress(plainBlocks), 1},
        {"11000, binary, plain values", header(11000) + doctest::Compress(plainBlocks), 1},
        {"10999, a plain file", header(10999) + plainBlocks, 1},
        {"10000, a plain file", header(10000) + plainBlocks, 1},
        {"9999, older than any container", header(9999) + plainBlocks, 0},
        {"9999, compressed", header(9999) + doctest::Compress(plainBlocks), 0},
    };
    gomb::TMesh box = cube;
    box.ComputeMeshBox3D();
    Pnt3 max, min;
    box.GetRect3D(max, min);
    const Pnt3 centre = (max + min) * 0.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->OnNewDocument();
        std::string path = dir.file("case.tob");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        int version = 0;
        DecompressToyLib(*doc, path, version);
        EXPECT_EQ(LoadToyLib(*doc, path, version, Pnt3(0, 0, 0), true), c.parts > 0);
        EXPECT_EQ(doc->m_model.size(), c.parts);
        if (c.parts != 1 || doc->m_model.size() != 1)
            continue;
        const gomb::TMesh& got = doc->m_model.subToys[0].mesh3D;
        ASSERT_EQ(got.GetVNum(), cube.GetVNum());
        ASSERT_EQ(got.GetFNum(), cube.GetFNum());
        for (int v = 0; v < got.GetVNum(); ++v) {
            const Pnt3 want = cube.GetV(v).Pos() - centre;
            EXPECT_NEAR((got.GetV(v).Pos() - want).GetLength(), 0, 1e-9) << v;
        }
        for (int f = 0; f < got.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(got.GetF(f).p(k), cube.GetF(f).p(k)) << f;
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

// A library whose line ends a Windows program or a checkout turned into CR LF
// reads as the library it was: the same parts, vertex for vertex, in the same
// colours, whether the header lines, the body or both have them.
TEST_F(PartLibraryTest, LineEndsOfCarriageReturnAndFeedReadAsPlainOnes)
{
    const std::string plain = TwoCubeLibrary("plain.tob", Pnt3(30, 5, 0));
    const std::string header = "VER 12200\nHEND\n";
    ASSERT_EQ(plain.compare(0, header.size(), header), 0);
    const std::string body = plain.substr(header.size());
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const struct {
        const char* what;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"line feeds", header + doctest::Compress(body), true},
        {"carriage returns and line feeds", crlf(header) + doctest::Compress(crlf(body)), true},
        {"only the header's", crlf(header) + doctest::Compress(body), true},
        {"only the body's", header + doctest::Compress(crlf(body)), true},
    };
    std::vector<std::vector<Pnt3>> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->OnNewDocument();
        std::string path = dir.file("case.tob");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        int version = 0;
        DecompressToyLib(*doc, path, version);
        ASSERT_EQ(version, 12200);
        ASSERT_EQ(LoadToyLib(*doc, path, version, Pnt3(0, 0, 0), true), c.reads);
        if (!c.reads)
            continue;
        ASSERT_EQ(doc->m_model.size(), 2);
        std::vector<std::vector<Pnt3>> got;
        for (int i = 0; i < 2; ++i) {
            const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
            EXPECT_EQ(m.GetFNum(), 12);
            got.emplace_back();
            for (int v = 0; v < m.GetVNum(); ++v)
                got.back().push_back(m.GetV(v).Pos());
        }
        EXPECT_EQ(doc->m_model.subToys[0].color, kRed);
        EXPECT_EQ(doc->m_model.subToys[1].color, kGreen);
        if (first.empty()) {
            first = got;
            continue;
        }
        ASSERT_EQ(got.size(), first.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].size(), first[i].size());
            for (std::size_t v = 0; v < got[i].size(); ++v)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(got[i][v][k], first[i][v][k]) << "part " << i << " vertex " << v;
        }
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

// A library's stream is decoded no further than its last part: blocks after its
// stream never reach the readable copy, and a stream that goes on past the
// library (real blocks with their CRCs, some expanding to 45 MB) is refused
// without being decoded to its end.
TEST_F(PartLibraryTest, ALibraryEndsAtItsLastPartAndNothingAfterItReachesTheCopy)
{
    const std::string plain = TwoCubeLibrary("plain.tob", Pnt3(30, 5, 0));
    const std::string header = "VER 12200\nHEND\n";
    ASSERT_EQ(plain.compare(0, header.size(), header), 0);
    const std::vector<bzlayout::Block> library = bzlayout::BlocksOf(plain.substr(header.size()));
    const bzlayout::Block expanding = bzlayout::ExpandingBlock();
    std::vector<bzlayout::Block> goesOn = library;
    for (unsigned i = 0; i < 4; ++i) {
        goesOn.push_back(bzlayout::RandomBlock(i));
        goesOn.push_back(expanding);
    }
    const struct {
        const char* what;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"as written", header + bzlayout::Stream(library), true},
        {"blocks after its stream", header + bzlayout::Stream(library)
             + bzlayout::Stream(std::vector<bzlayout::Block>(16, expanding), false), true},
        {"its stream goes on past its last part", header + bzlayout::Stream(goesOn), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->OnNewDocument();
        std::string path = dir.file("case.tob");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        int version = 0;
        std::uint64_t packed = 0;
        DecompressToyLib(*doc, path, version, &packed);
        EXPECT_EQ(!path.empty(), c.reads);
        if (!c.reads)
            continue;
        EXPECT_TRUE(testsupport::ReadFile(path) == plain);
        // The bytes after the stream buy its records no room.
        EXPECT_EQ(packed, header.size() + bzlayout::Stream(library).size());
        EXPECT_TRUE(LoadToyLib(*doc, path, version, Pnt3(0, 0, 0), true));
        EXPECT_EQ(doc->m_model.size(), 2);
    }
}
