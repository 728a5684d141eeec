// The document: settings, the modified state, saving and opening projects with
// their refusals, and undo and redo over real parts.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "kernel/shape/toy_records.h"
#include "kernel/shape/undo_snapshots.h"
#include "services/bz_container.h"
#include "services/bz_parallel.h"
#include "services/container_body.h"
#include "services/ini_file.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/draw_doc_test_util.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kReadError = "读入数据时出现错误！";
const char* const kSaveFailed = "保存数据失败！ 该文件可能正被其他用户或程序使用。";

using Texts = std::vector<std::string>;

class DrawDocTest : public docfake::DocFileTest {
public:

    // Records one step the way the tools do: the given parts' meshes and paint.
    void Record(const std::vector<int>& meshParts, const std::vector<int>& paintParts = {}, int mode = -1)
    {
        const unsigned n = unsigned(doc->m_model.size());
        gomb::cvector<bool> mesh(n, false), paint(n, false);
        for (int i : meshParts)
            mesh[i] = true;
        for (int i : paintParts)
            paint[i] = true;
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, mesh, paint);
        data->toolMode = mode;
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }

    // Adds a cube of side 10 at x with its paint in its colour and records the step.
    int AddPart(double x, std::uint32_t colour)
    {
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.name = "Part" + std::to_string(part.id);
        part.mesh3D = gomb::TMesh(meshfix::Cube(10));
        for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
            part.mesh3D.GetV(i).Pos().x += x;
        part.color = colour;
        doc->m_model.subToys.push_back(part);
        const int index = doc->m_model.size() - 1;
        view.InitSubToyTexPaint(index, colour);
        Record({index}, {index});
        return index;
    }

    gomb::Pnt3 FirstVertex(int part) { return doc->m_model.subToys[part].mesh3D.GetV(0).Pos(); }

    // A project with two parts, unit inch, a turned view and a half-width of 812.5,
    // saved through Save as; returns its path.
    std::string SaveSample(const std::string& name = "sample")
    {
        AddPart(0, 0x000000FF);
        AddPart(30, 0x0000FF00);
        doc->m_unit = 2;
        for (int k = 0; k < 16; ++k) {
            view.scene.GetLocalMatrix().m[k] = 0.5 + k / 7.0;
            view.scene.GetGlobalMatrix().m[k] = -1.25 + k / 3.0;
        }
        view.halfWidth = 812.5;
        const std::string path = dir.file(name + ".toy");
        dialog.Choose(dir.file(name));
        EXPECT_TRUE(doc->SaveProject());
        return path;
    }

    static constexpr int kSpheres = 6;

    // Six spheres and a cube, saved as several.toy: a body of several compression
    // blocks. Returns its path.
    std::string SaveSeveralBlocks()
    {
        const gomb::TMesh sphere(meshfix::Icosphere(5, 50));
        for (int i = 0; i < kSpheres; ++i) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Sphere";
            part.mesh3D = sphere;
            for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
                part.mesh3D.GetV(v).Pos().x += 120.0 * i;
            part.color = 0x00336699u + 0x010203u * unsigned(i);
            doc->m_model.subToys.push_back(part);
            view.InitSubToyTexPaint(i, part.color);
        }
        Record({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
        AddPart(-200, 0x0000FF00);
        const std::string path = dir.file("several.toy");
        dialog.Choose(dir.file("several"));
        EXPECT_TRUE(doc->SaveProject());
        // Several blocks of 900 000 bytes.
        CContainerBody whole;
        EXPECT_TRUE(ReadContainer(path, whole));
        EXPECT_GT(whole.BodySize(), 4 * 900000u);
        return path;
    }

    // The plain body of a project holding model: the document's own chunks and
    // model when it is the document's, else the model alone.
    std::string ModelBody(gomb::XToyModel& model)
    {
        gomb::CStreamMem out;
        out.set_ascii(false);
        out << "TYDATA" << "\n";
        if (&model == &doc->m_model) {
            EXPECT_TRUE(doc->SaveToy(out, view.scene, 0, 500));
        } else {
            out << "TOYMSH " << "\n";
            EXPECT_TRUE(model.SaveToy(out, doc->m_scene));
            out << "FILEND";
        }
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    }

    std::string BodyOf(const std::string& path)
    {
        std::string header, body;
        EXPECT_TRUE(doctest::SplitContainer(testsupport::ReadFile(path), header, body));
        return body;
    }
};

// Offset of a chunk's value in a body: after the six-letter tag and its blank.
std::size_t ValueAt(const std::string& body, const char* tag)
{
    const std::size_t at = body.find(tag);
    return at == std::string::npos ? at : at + 7;
}

} // namespace

// ------------------------------------------------------------------ settings

TEST(DrawDocSettings, SessionWritesExactlyTheSevenValues)
{
    const std::string ini = cfg_quil.GetPath();
    {
        CDrawDoc doc;
        doc.m_unit = 1;
        doc.m_gridSize = 2.5;
        doc.m_openPath = "/p/open.toy";
        doc.m_savePath = "/p/保存.toy";
        doc.m_importPath = "/p/i.obj";
        doc.m_appendPath = "/p/a.toy";
        doc.m_exportPath = "/p/e.obj";
    }
    auto values = doctest::ParseIni(testsupport::ReadFile(ini));
    EXPECT_EQ(values["Common"]["Unit"], "1");
    EXPECT_EQ(values["Background"]["GridWidth"], "2.500000");
    EXPECT_EQ(values["FilePath"]["Openfilepath"], "/p/open.toy");
    EXPECT_EQ(values["FilePath"]["Savefilepath"], "/p/保存.toy");
    EXPECT_EQ(values["FilePath"]["Importfilepath"], "/p/i.obj");
    EXPECT_EQ(values["FilePath"]["Appendfilepath"], "/p/a.toy");
    EXPECT_EQ(values["FilePath"]["ExportfilePath"], "/p/e.obj");
    EXPECT_EQ(CSysManager::GetInstance()->m_sysOp, nullptr) << "the document unregisters when destroyed";
}

TEST(DrawDocSettings, OddSettingsAtConstruction)
{
    struct Case {
        const char* unit;
        const char* grid;
        int expectedUnit;
        const char* expectedName;
        double expectedGrid;
        double managerGrid;
    } cases[] = {
        {"-1", "0", 0, "cm", 10.0, 100.0},
        {"5", "3", 0, "cm", 3.0, 30.0}, // no such unit
        {"99999999999", "1e308", 0, "cm", 10.0, 100.0},
        {"2", "-4", 2, "inch", 10.0, 10.0 * double(25.4f)},
        {"1", "nan", 1, "mm", 10.0, 10.0},
    };
    for (const Case& c : cases) {
        cfg_quil.SetValue("Unit", c.unit, "Common");
        cfg_quil.SetValue("GridWidth", c.grid, "Background");
        CDrawDoc doc;
        EXPECT_EQ(doc.m_unit, c.expectedUnit) << c.unit;
        EXPECT_EQ(doc.m_unitName, c.expectedName) << c.unit;
        EXPECT_EQ(doc.GetGridSize(), c.expectedGrid) << c.grid;
        EXPECT_DOUBLE_EQ(CSysManager::GetInstance()->GetGridSize(0), c.managerGrid) << c.grid;
        EXPECT_EQ(CSysManager::GetInstance()->m_sysOp, &doc);
    }
    cfg_quil.SetValue("Unit", "0", "Common");
    cfg_quil.SetValue("GridWidth", "10.000000", "Background");
}

// ------------------------------------------------------------------ saving

TEST_F(DrawDocTest, SavedProjectByteByByte)
{
    const std::string path = SaveSample();
    std::string header, body;
    ASSERT_TRUE(doctest::SplitContainer(testsupport::ReadFile(path), header, body));
    EXPECT_NE(header.find("VER 12100\n"), std::string::npos);

    std::size_t at = 0;
    auto expectText = [&](const std::string& text) {
        EXPECT_EQ(body.substr(at, text.size()), text) << "at " << at;
        at += text.size();
    };
    auto expectInt = [&](std::int32_t v) {
        EXPECT_EQ(doctest::I32(body, at), v) << "at " << at;
        at += 4;
    };
    auto expectDouble = [&](double v) {
        EXPECT_EQ(doctest::F64(body, at), v) << "at " << at;
        at += 8;
    };
    expectText("TYDATA\n");
    expectText("QNUNIT ");
    expectInt(2);
    expectText("\n");
    expectText("QNMATR ");
    for (int k = 0; k < 16; ++k)
        expectDouble(view.scene.GetLocalMatrix().m[k]);
    expectText("QNGMTR ");
    for (int k = 0; k < 16; ++k)
        expectDouble(view.scene.GetGlobalMatrix().m[k]);
    expectText("QNCMRA ");
    expectDouble(812.5);
    expectText("\n");
    expectText("TEXWTH ");
    expectInt(512);
    expectText("\n");
    expectText("BLKWTH ");
    expectInt(16);
    expectText("\n");
    expectText("TEXCOR ");
    expectInt(2);
    expectText("\n");
    // Red first (0x000000FF is red as a colour reference), then green.
    const int rgb[2][3] = {{255, 0, 0}, {0, 255, 0}};
    for (const auto& c : rgb) {
        expectInt(c[0]);
        expectText(" ");
        expectInt(c[1]);
        expectText(" ");
        expectInt(c[2]);
        expectText("\n");
    }
    expectText("TOYMSH \n");
    expectText("TOYSIZ ");
    expectInt(2);
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body.substr(body.size() - 6), "FILEND");
    EXPECT_FALSE(doc->IsNeedSave());
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
}

TEST_F(DrawDocTest, SaveAsAppendsTheExtension)
{
    AddPart(0, 0x00808080);
    dialog.Choose(dir.file("model.v2"));
    ASSERT_TRUE(doc->FileSaveAs());
    EXPECT_TRUE(std::filesystem::exists(dir.file("model.v2.toy")));
    EXPECT_EQ(doc->m_savePath, dir.file("model.v2.toy"));
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_EQ(dialog.Requests()[0].filter, "Toy Files (*.toy)|*.toy||");
    EXPECT_EQ(dialog.Requests()[0].defaultExt, "toy");

    // Saved and unchanged, it is still written under another name when asked.
    ASSERT_FALSE(doc->IsNeedSave());
    dialog.Choose(dir.file("copy.toy"));
    ASSERT_TRUE(doc->FileSaveAs());
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy.toy")));
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), dir.file("copy.toy"));
    EXPECT_FALSE(doc->IsNeedSave());
    EXPECT_FALSE(doc->IsNeedSaveAs()) << "only while it writes";
}

TEST_F(DrawDocTest, ModifiedStateFollowsStepsAndSuccessfulSavesOnly)
{
    EXPECT_FALSE(doc->IsNeedSave());
    AddPart(0, 0x00FF0000);
    EXPECT_TRUE(doc->IsNeedSave()) << "a recorded step";
    AddPart(20, 0x0000FF00);
    dialog.Choose(dir.file("m"));
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_FALSE(doc->IsNeedSave()) << "a successful save";
    EXPECT_FALSE(doc->SaveProject()) << "nothing to save";
    doc->Undo();
    EXPECT_TRUE(doc->IsNeedSave()) << "an undo";
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_FALSE(doc->IsNeedSave());
    doc->Redo();
    EXPECT_TRUE(doc->IsNeedSave()) << "a redo";

    // A save that fails keeps the changes marked: the file's folder is gone.
    std::filesystem::remove_all(dir.path());
    prompter.Clear();
    EXPECT_FALSE(doc->SaveProject());
    EXPECT_TRUE(doc->IsNeedSave());
    EXPECT_EQ(prompter.Texts(), Texts({kSaveFailed}));
}

TEST_F(DrawDocTest, SavingRemovesEmptyPartsAndRefusesAnEmptyModel)
{
    AddPart(0, 0x00FF0000);
    AddPart(20, 0x0000FF00);
    AddPart(40, 0x000000FF);
    doc->m_model.subToys[1].mesh3D.clear();
    const int steps = doc->UndoStepCount();
    dialog.Choose(dir.file("two"));
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_EQ(doc->m_model.size(), 2);
    EXPECT_EQ(doc->UndoStepCount(), steps + 1) << "one step per removed part";
    const std::string body = BodyOf(dir.file("two.toy"));
    EXPECT_EQ(doctest::I32(body, ValueAt(body, "TOYSIZ")), 2);

    // Only empty parts: nothing is written and the changes stay marked.
    doc->m_model.subToys[0].mesh3D.clear();
    doc->m_model.subToys[1].mesh3D.clear();
    Record({0, 1});
    prompter.Clear();
    EXPECT_FALSE(doc->SaveProject());
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_TRUE(doc->IsNeedSave());
    EXPECT_EQ(prompter.Texts(), Texts({kSaveFailed}));
}

// ------------------------------------------------------------------ opening

TEST_F(DrawDocTest, RoundTripThroughTheOpenCommand)
{
    const std::string path = SaveSample();
    const gomb::MatX4 local = view.scene.GetLocalMatrix();
    const gomb::MatX4 global = view.scene.GetGlobalMatrix();
    const gomb::cvector<int> palette = doc->m_palette;
    doc->m_model.subToys[0].id = 40;
    doc->m_model.subToys[1].name = "renamed";
    view.halfWidth = 100;
    view.scene.SetIdentity();
    doc->m_unit = 0;

    dialog.Choose(path);
    doc->OnToyFileOpen();
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(doc->m_unit, 2);
    EXPECT_EQ(doc->m_unitName, "inch");
    EXPECT_EQ(0, std::memcmp(view.scene.GetLocalMatrix().m, local.m, sizeof local.m));
    EXPECT_EQ(0, std::memcmp(view.scene.GetGlobalMatrix().m, global.m, sizeof global.m));
    EXPECT_EQ(view.halfWidth, 812.5);
    EXPECT_EQ(doc->m_texWidth, 512);
    EXPECT_EQ(doc->m_blockWidth, 16);
    ASSERT_EQ(doc->m_palette.size(), palette.size());
    for (unsigned i = 0; i < palette.size(); ++i)
        EXPECT_EQ(doc->m_palette[int(i)], palette[int(i)]);
    // Swatch 1 (green) is back in the first texture.
    const gomb::ColorI swatch = doc->m_scene.GetTexture(0)->GetImage()(48, 0);
    EXPECT_EQ(int(swatch.g), 255);
    EXPECT_EQ(int(swatch.r), 0);
    ASSERT_EQ(doc->m_model.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(doc->m_model.subToys[i].id, i);
        EXPECT_EQ(doc->m_model.subToys[i].name, "Toy" + std::to_string(i));
        EXPECT_EQ(doc->m_model.subToys[i].mesh3D.GetFNum(), 12);
    }
    EXPECT_EQ(doc->m_nextToyId, 2);
    EXPECT_EQ(doc->UndoStepCount(), 1);
    EXPECT_EQ(doc->UndoIndex(), 0);
    EXPECT_FALSE(doc->IsNeedSave());
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
    EXPECT_EQ(doc->m_openPath, path);
    EXPECT_EQ(view.FreeHand()->subMode, -1) << "the tool waits in its selection mode";
}

// A body of several compression blocks is decoded block by block on several
// threads into pieces that end anywhere: the open reads it across them, whether
// the user chooses the file or it is named on the command line.
TEST_F(DrawDocTest, ProjectOfSeveralCompressionBlocksOpensWhole)
{
    const std::string path = SaveSeveralBlocks();
    const gomb::TMesh sphere(meshfix::Icosphere(5, 50));
    const int spheres = kSpheres;
    const gomb::Pnt3 last = doc->m_model.subToys[spheres - 1].mesh3D.GetV(sphere.GetVNum() - 1).Pos();

    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask ? "chosen in the dialog" : "named on the command line");
        CSysManager::GetInstance()->CloseProject(false);
        doc->m_model.clear();
        prompter.Clear();
        doc->m_askOpenFile = ask;
        doc->m_openingPath = path;
        dialog.Choose(path);
        doc->OnToyFileOpenImpl();
        EXPECT_TRUE(prompter.Texts().empty());
        ASSERT_EQ(doc->m_model.size(), spheres + 1);
        for (int i = 0; i < spheres; ++i)
            EXPECT_EQ(doc->m_model.subToys[i].mesh3D.GetFNum(), sphere.GetFNum());
        const gomb::TMesh& mesh = doc->m_model.subToys[spheres - 1].mesh3D;
        const gomb::Pnt3 read = mesh.GetV(mesh.GetVNum() - 1).Pos();
        EXPECT_EQ(read.x, last.x);
        EXPECT_EQ(read.y, last.y);
        EXPECT_EQ(read.z, last.z);
        EXPECT_EQ(doc->m_model.subToys[spheres].mesh3D.GetFNum(), 12);
        EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
    }
    doc->m_askOpenFile = true;
}

// The body is read while its blocks are decoded; damage in a late block, found
// after the blocks before it were read, still refuses the file before anything of
// the open project is closed, whichever way the file is opened, with the one
// message of a damaged file (not the part reader's about the data cut short).
TEST_F(DrawDocTest, ADamagedLateBlockIsRefusedAndTheOpenProjectStays)
{
    const std::string several = SaveSeveralBlocks();
    std::string bytes = testsupport::ReadFile(several);
    bytes[bytes.size() - bytes.size() / 10] ^= 0x21;
    const std::string damaged = dir.file("damaged.toy");
    ASSERT_TRUE(testsupport::WriteFile(damaged, bytes));
    enum Route { Dialog, CommandLine, Manager };
    for (Route route : {Dialog, CommandLine, Manager}) {
        SCOPED_TRACE(route == Dialog ? "dialog" : route == CommandLine ? "command line" : "manager");
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(0, 0x00112233);
        AddPart(40, 0x00445566);
        const std::string current = dir.file("current.toy");
        dialog.Choose(current);
        ASSERT_TRUE(doc->SaveProject());
        AddPart(80, 0x00778899); // a change not saved
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        if (route == Manager) {
            EXPECT_FALSE(CSysManager::GetInstance()->OpenFileVersion(damaged));
        } else {
            doc->m_askOpenFile = route == Dialog;
            doc->m_openingPath = damaged;
            if (route == Dialog)
                dialog.Choose(damaged);
            doc->OnToyFileOpenImpl();
            doc->m_askOpenFile = true;
        }
        EXPECT_EQ(prompter.Texts(), Texts{kCannotOpen});
        ASSERT_EQ(doc->m_model.size(), 3);
        EXPECT_EQ(FirstVertex(2).x, 80 + FirstVertex(0).x);
        EXPECT_TRUE(doc->IsNeedSave());
        EXPECT_EQ(doc->UndoStepCount(), steps);
        EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), current);
        EXPECT_EQ(CSysManager::GetInstance()->GetLockedPath(), current);
    }
}

// The paint pictures, read into a scene of their own while the body is decoded,
// come back as saved, with the palette and its swatches: after the open project
// was closed (the dialog) and while its pictures are still in the scene (the
// manager's open, which puts the new pictures after them).
TEST_F(DrawDocTest, PaintPicturesPaletteAndSwatchesComeBackAfterAnOpen)
{
    const int a = AddPart(0, 0x000000FF);
    const int b = AddPart(30, 0x0000FF00);
    AddPart(60, 0x00FF0000); // plain, on the palette only
    for (int f : {0, 3, 7})
        paintfix::PaintPattern(*doc, doc->m_model.subToys[a].mesh3D, f);
    for (int f : {1, 2})
        paintfix::PaintPattern(*doc, doc->m_model.subToys[b].mesh3D, f);
    Record({}, {a, b});
    // Every texel of every face's strip, in whatever picture it lies.
    auto strips = [this] {
        std::vector<std::uint32_t> all;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
            const TexPaint& paint = mesh.GetTexPaint();
            for (int f = 0; f < mesh.GetFNum(); ++f) {
                const FacePaintInfo& info = paint.faceInfo[f];
                const gomb::Texture* t = doc->m_scene.GetTexture(unsigned(paint.imageTexIdx[info.image]));
                if (!t)
                    return std::vector<std::uint32_t>{};
                for (int r = 0; r < paint.blockWidth; ++r)
                    for (int c = 0; c < 3 * paint.blockWidth; ++c) {
                        const gomb::ColorI px = t->GetImage()(unsigned(info.x + c), unsigned(info.y + r));
                        all.push_back(std::uint32_t(px.r) << 16 | std::uint32_t(px.g) << 8 | px.b);
                    }
            }
        }
        return all;
    };
    auto swatches = [this] {
        const gomb::PixelImage& image = doc->m_scene.GetTexture(0)->GetImage();
        return std::vector<std::uint32_t>(reinterpret_cast<const std::uint32_t*>(image.GetBuffer()),
            reinterpret_cast<const std::uint32_t*>(image.GetBuffer() + image.Width() * image.Height()));
    };
    const std::vector<std::uint32_t> painted = strips();
    ASSERT_FALSE(painted.empty());
    const std::vector<std::uint32_t> palettePicture = swatches();
    const gomb::cvector<int> palette = doc->m_palette;
    const std::string path = dir.file("painted.toy");
    dialog.Choose(dir.file("painted"));
    ASSERT_TRUE(doc->SaveProject());

    for (bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "the open project closed first" : "its pictures still in the scene");
        prompter.Clear();
        const unsigned texturesBefore = doc->m_scene.GetTextureCount();
        if (closedFirst) {
            dialog.Choose(path);
            doc->OnToyFileOpen();
        } else {
            ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
            EXPECT_EQ(doc->m_model.subToys[a].mesh3D.GetTexPaint().imageTexIdx[1], int(texturesBefore))
                << "the pictures read follow those the scene held";
        }
        EXPECT_TRUE(prompter.Texts().empty());
        ASSERT_EQ(doc->m_model.size(), 3);
        EXPECT_EQ(strips(), painted);
        EXPECT_EQ(swatches(), palettePicture);
        ASSERT_EQ(doc->m_palette.size(), palette.size());
        for (unsigned i = 0; i < palette.size(); ++i)
            EXPECT_EQ(doc->m_palette[int(i)], palette[int(i)]);
    }
}

TEST_F(DrawDocTest, RefusedFilesWithTheirMessages)
{
    const std::string good = BodyOf(SaveSample("good"));
    ASSERT_FALSE(good.empty());
    auto patched = [&](const char* tag, std::int32_t value) {
        std::string b = good;
        b.replace(ValueAt(b, tag), 4, doctest::LE32(value));
        return b;
    };
    const std::string noEnd = good.substr(0, good.size() - 6);
    const std::size_t model = good.find("TOYMSH");
    ASSERT_NE(model, std::string::npos);
    const std::string withoutModel = good.substr(0, model) + "FILEND";
    enum Route { Dialog, Manager, Import, Append };
    const std::string objText = "# Blender\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        Route route;
        Texts messages;
        int partsAfter; // -1: the project before the command stays as it was
    } cases[] = {
        {"no end tag", "a.toy", doctest::Container(noEnd), Dialog, {kCannotOpen}, -1},
        {"ends in F and other letters", "b.toy", doctest::Container(noEnd + "FILENX"), Dialog, {kCannotOpen}, -1},
        {"version 9999", "c.toy", doctest::Container(good, 9999), Dialog, {kReadError}, -1},
        {"capitals through the dialog", "D.TOY", doctest::Container(good), Dialog, {kCannotOpen}, -1},
        {"capitals through the manager", "E.TOY", doctest::Container(good), Manager, {}, 2},
        {"texture wider than the texture", "f.toy", doctest::Container(patched("TEXWTH", 4096)), Dialog,
            {kCannotOpen}, -1},
        {"block width zero", "g.toy", doctest::Container(patched("BLKWTH", 0)), Dialog, {kCannotOpen}, -1},
        {"block width above a third", "h.toy", doctest::Container(patched("BLKWTH", 200)), Dialog,
            {kCannotOpen}, -1},
        {"colour count beyond the data", "i.toy", doctest::Container(patched("TEXCOR", 0x7FFFFFFF)), Dialog,
            {kCannotOpen}, -1},
        {"negative colour count", "j.toy", doctest::Container(patched("TEXCOR", -3)), Dialog, {kCannotOpen}, -1},
        {"part count beyond the data", "k.toy", doctest::Container(patched("TOYSIZ", 0x7FFFFFFF)), Dialog,
            {kCannotOpen}, -1},
        {"no model block", "l.toy", doctest::Container(withoutModel), Dialog, {kCannotOpen}, -1},
        {"no model block, by the manager", "m.toy", doctest::Container(withoutModel), Manager, {kCannotOpen}, -1},
        {"text flag over a binary body", "n.toy", doctest::Container(good, 12100, 1), Dialog, {kCannotOpen}, -1},
        {"part count 0 before part records", "o.toy", doctest::Container(patched("TOYSIZ", 0)), Dialog,
            {kCannotOpen}, -1},
        {"an OBJ renamed .toy", "p.toy", objText, Dialog, {kReadError}, -1},
        {"an OBJ in UTF-16 renamed .toy", "q.toy", std::string("\xFF\xFE#\0 \0", 6), Dialog, {kReadError}, -1},
        {"a project renamed .obj, imported", "r.obj", doctest::Container(good), Import, {kCannotOpen}, -1},
        {"a project renamed .obj, added", "r.obj", doctest::Container(good), Append, {kCannotOpen}, -1},
        // Added to the open project, a damaged project is refused as an open refuses it,
        // and says so.
        {"an OBJ renamed .toy, added", "p.toy", objText, Append, {kCannotOpen}, -1},
        {"no end tag, added", "a.toy", doctest::Container(noEnd), Append, {kCannotOpen}, -1},
        {"part count beyond the data, added", "k.toy", doctest::Container(patched("TOYSIZ", 0x7FFFFFFF)), Append,
            {kCannotOpen}, -1},
        {"no model block, added", "l.toy", doctest::Container(withoutModel), Append, {kCannotOpen}, -1},
        {"text flag over a binary body, added", "n.toy", doctest::Container(good, 12100, 1), Append, {kCannotOpen},
            -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        // The project before the command: one part, saved.
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(0, 0x00112233);
        ASSERT_EQ(doc->m_model.size(), 1);
        doc->ClearModify();
        const gomb::Pnt3 vertex = FirstVertex(0);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        if (c.route == Dialog) {
            dialog.Choose(path);
            doc->OnToyFileOpen();
        } else if (c.route == Import) {
            EXPECT_FALSE(doc->ImportFile(path));
        } else if (c.route == Append) {
            dialog.Choose(path);
            EXPECT_FALSE(AppendToy(*doc));
        } else {
            CSysManager::GetInstance()->OpenFileVersion(path);
        }
        EXPECT_EQ(prompter.Texts(), c.messages);
        EXPECT_EQ(doc->m_model.size(), c.partsAfter < 0 ? 1 : c.partsAfter);
        if (!c.messages.empty()) {
            EXPECT_NE(CSysManager::GetInstance()->GetFilePath(), path) << "a refused file never becomes the project's";
        }
        if (c.partsAfter < 0) {
            // Refused before anything of it was closed, even when the file failed
            // deep inside its body.
            EXPECT_EQ(FirstVertex(0).x, vertex.x);
            EXPECT_FALSE(doc->IsNeedSave());
            EXPECT_EQ(doc->UndoStepCount(), steps);
        }
    }
}

TEST_F(DrawDocTest, TextBodyReadsTheSameValuesAsTheBinaryOne)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    doc->m_unit = 1;
    for (int k = 0; k < 16; ++k) {
        view.scene.GetLocalMatrix().m[k] = k * 0.5;
        view.scene.GetGlobalMatrix().m[k] = -k * 0.25;
    }
    gomb::CStreamMem text;
    text.set_ascii(true);
    text << "TYDATA" << "\n";
    ASSERT_TRUE(doc->SaveToy(text, view.scene, 6, 640.25));
    text.flush();
    const std::string body(reinterpret_cast<const char*>(text.get_buffer().begin()), text.get_buffer().size());
    EXPECT_NE(body.find("QNUNIT 1\n"), std::string::npos);
    const std::string path = dir.file("text.toy");
    ASSERT_TRUE(testsupport::WriteFile(path, doctest::Container(body, 12100, 1)));
    const gomb::MatX4 local = view.scene.GetLocalMatrix();
    const gomb::MatX4 global = view.scene.GetGlobalMatrix();
    const gomb::cvector<int> palette = doc->m_palette;
    CSysManager::GetInstance()->CloseProject(false);
    view.scene.SetIdentity();
    view.halfWidth = 1;
    doc->m_unit = 0;

    ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(doc->m_unit, 1);
    EXPECT_EQ(doc->m_unitName, "mm");
    EXPECT_EQ(0, std::memcmp(view.scene.GetLocalMatrix().m, local.m, sizeof local.m));
    EXPECT_EQ(0, std::memcmp(view.scene.GetGlobalMatrix().m, global.m, sizeof global.m));
    EXPECT_EQ(view.halfWidth, 640.25);
    ASSERT_EQ(doc->m_palette.size(), palette.size());
    for (unsigned i = 0; i < palette.size(); ++i)
        EXPECT_EQ(doc->m_palette[int(i)], palette[int(i)]);
    ASSERT_EQ(doc->m_model.size(), 2);
    EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
    EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetV(1).Pos().x, 40.0);
    // The next project written is binary again.
    CSysManager::GetInstance()->CloseProject(false);
    AddPart(0, 0x00FFFFFF);
    dialog.Choose(dir.file("after"));
    ASSERT_TRUE(doc->SaveProject());
    const std::string after = BodyOf(dir.file("after.toy"));
    EXPECT_EQ(doctest::I32(after, ValueAt(after, "QNUNIT")), 1);
}

// Projects as other writers and older versions write them: header lines with
// CR line ends, without their optional lines or with lines of their own, other
// compression levels, the body in several streams or bytes after it, and the
// plain (uncompressed) text files of versions below 11000 with parts in the
// older layout (plain positions). Each opens whole, or is refused with its
// messages before anything of the open project changes (a plain file's body
// too, not only a compressed one's).
TEST_F(DrawDocTest, ProjectsAsOtherWritersWriteThem)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    auto body = [this](bool text) {
        gomb::CStreamMem out;
        out.set_ascii(text);
        out << "TYDATA" << "\n";
        EXPECT_TRUE(doc->SaveToy(out, view.scene, 0, 500));
        out.flush();
        return std::string(reinterpret_cast<const char*>(out.get_buffer().begin()), out.get_buffer().size());
    };
    const std::string current = body(false);
    // The text body with its two parts as an older version wrote them: the older
    // record order, each mesh a block of plain positions and corners.
    std::string older = body(true);
    older.erase(older.find("TOYSIZ", older.find("TOYMSH ")));
    older += "TOYSIZ 2\n";
    for (int i = 0; i < 2; ++i) {
        const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
        older += "QNTYID " + std::to_string(i) + "\nTYCLOR 255\nTYNAME 4 Part\nTYNORM \n0 0 1 0 0 1\n"
                 "TYCENT \n0 0 0 0 0 0\nTYREFA 1\nTY3DMS \nTYMSID 5\nMSVERT " + std::to_string(mesh.GetVNum()) + "\n";
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            older += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        older += "MSFACE " + std::to_string(mesh.GetFNum()) + "\n";
        for (int f = 0; f < mesh.GetFNum(); ++f)
            older += std::to_string(mesh.GetF(f).p(0)) + " " + std::to_string(mesh.GetF(f).p(1)) + " "
                     + std::to_string(mesh.GetF(f).p(2)) + " 0\n";
        older += "MSEND \nTYBLCP 0\n0\nTYEXMS 0\nTYFIDX -1\nTYSIDX 0\n\nTYMPVT \n0 0 0\nENDTOY\n";
    }
    older += "FILEND";
    auto header = [](int version, int ascii) {
        return "An older writer's notice\nVER " + std::to_string(version) + "\nNAME 旧 项目\nASCII "
               + std::to_string(ascii) + "\nBZIP " + (version >= 11000 ? "1" : "0") + "\nHEND\n";
    };
    auto level = [](const std::string& plain, int blockSize) {
        unsigned size = unsigned(plain.size() + plain.size() / 100 + 1024);
        std::string out(size, '\0');
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(plain.data()),
                      unsigned(plain.size()), blockSize, 0, 0),
            BZ_OK);
        out.resize(size);
        return out;
    };
    std::string crlf = header(12100, 0);
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    const std::string cut = older.substr(0, older.rfind("MSFACE")) + "FILEND";
    // The second part's count of extra meshes made negative.
    std::string badCount = current;
    const std::int32_t negative = -5;
    std::memcpy(&badCount[badCount.rfind("TYEXMS ") + 7], &negative, sizeof negative);
    struct Case {
        const char* what;
        std::string bytes;
        Texts messages; // none: the project opens with both parts
    } cases[] = {
        {"block size 1", header(12100, 0) + level(current, 1), {}},
        {"CR line ends in the header", crlf + doctest::Compress(current), {}},
        {"the body in two streams", header(12100, 0) + doctest::Compress(current.substr(0, current.size() / 2))
                                        + level(current.substr(current.size() / 2), 5),
            {}},
        {"zeros after the stream", header(12100, 0) + doctest::Compress(current) + std::string(1000, '\0'), {}},
        {"only the version, the name and HEND", "VER 12100\nNAME n\nHEND\n" + doctest::Compress(current), {}},
        {"header lines of the writer's own",
            "VER 12100\nNAME n\nWRITER other 2.0\nASCII 0\nHEND\n" + doctest::Compress(current), {}},
        {"version 11000, older parts", header(11000, 1) + doctest::Compress(older), {}},
        {"plain version 10500, older parts", header(10500, 1) + older, {}},
        // The part's reader says why; the refusal of the file says nothing more.
        {"plain version 10500, current parts", header(10500, 0) + current, {kCannotOpen}},
        {"plain version 10500, cut in a part", header(10500, 1) + cut, {kCannotOpen}},
        {"version 12100, a negative count in a part", header(12100, 0) + doctest::Compress(badCount), {kCannotOpen}},
        {"plain version 10500, no end", header(10500, 1) + older.substr(0, older.size() - 6), {kCannotOpen}},
    };
    const gomb::Pnt3 second = FirstVertex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("other.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        // The project before the open: one part with a change not saved.
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(prompter.Texts(), c.messages);
        if (c.messages.empty()) {
            EXPECT_TRUE(opened);
            ASSERT_EQ(doc->m_model.size(), 2);
            EXPECT_NEAR(FirstVertex(1).x, second.x, 1e-6);
            EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
            EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
            continue;
        }
        EXPECT_FALSE(opened);
        ASSERT_EQ(doc->m_model.size(), 1);
        EXPECT_EQ(FirstVertex(0).x, 90 + second.x - 30);
        EXPECT_TRUE(doc->IsNeedSave());
        EXPECT_EQ(doc->UndoStepCount(), steps);
    }
}

// Bodies at the edges of what the format allows, as another writer could
// write them: without any of the document's own chunks, with the model before
// them, with no part, with parts a writer of ours never leaves in a file (no
// faces, no vertex), a name of the longest length read, the most parts a model
// takes, and compressed as parallel compressors do, in many streams with an
// empty one among them. Each opens with what it holds or is refused with its
// message, the open project left as it was.
TEST_F(DrawDocTest, ProjectsAtTheEdgesOfTheirFormat)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    doc->m_unit = 2;
    auto bodyOf = [this](gomb::XToyModel& model) { return ModelBody(model); };
    const std::string current = bodyOf(doc->m_model);
    const std::size_t modelAt = current.find("TOYMSH ");
    const std::size_t endAt = current.size() - 6;
    ASSERT_NE(modelAt, std::string::npos);
    const std::string docChunks = current.substr(7, modelAt - 7);
    const std::string model = current.substr(modelAt, endAt - modelAt);
    ASSERT_EQ(current.substr(0, 7), "TYDATA\n");
    const double firstX = FirstVertex(0).x;

    // Parts a writer of ours does not leave in a file, beside a whole one.
    gomb::XToyModel odd;
    odd.subToys.push_back(doc->m_model.subToys[0]);
    gomb::XSubToy noFaces = doc->m_model.subToys[1];
    gomb::TMeshBase points;
    for (int v = 0; v < 4; ++v) {
        gomb::TVert vert;
        vert.Pos() = gomb::Pnt3(v, v * v, 1);
        points.SetV(vert);
    }
    noFaces.mesh3D = gomb::TMesh(points);
    odd.subToys.push_back(noFaces);
    gomb::XSubToy nothing = doc->m_model.subToys[1];
    nothing.mesh3D = gomb::TMesh();
    odd.subToys.push_back(nothing);
    const std::string oddBody = bodyOf(odd);

    gomb::XToyModel longName;
    longName.subToys.push_back(doc->m_model.subToys[0]);
    longName.subToys[0].name = std::string(gomb::toyrec::kMaxNameStored, 'n');
    const std::string longNameBody = bodyOf(longName);
    longName.subToys[0].name += "n";
    const std::string tooLongNameBody = bodyOf(longName);

    gomb::XToyModel many;
    for (int i = 0; i < 51; ++i)
        many.subToys.push_back(doc->m_model.subToys[i % 2]);
    const std::string manyBody = bodyOf(many);

    // As pbzip2 writes: each piece of the body a stream of its own; and an empty
    // stream (what a compressor writes for no bytes) among them.
    std::string streams;
    const std::size_t piece = current.size() / 97 + 1;
    for (std::size_t at = 0; at < current.size(); at += piece) {
        streams += doctest::Compress(current.substr(at, piece));
        if (at == 0)
            streams += doctest::Compress(std::string());
    }
    ASSERT_EQ(doctest::Compress(std::string()).size(), 14u);
    const std::string header = "VER 12100\nNAME t\nASCII 0\nBZIP 1\nHEND\n";

    struct Case {
        const char* what;
        std::string bytes;
        int parts;      // opened with this many parts; -1: refused
        int unit;       // the unit after the open
        Texts messages;
    } cases[] = {
        {"no chunk of the document's", doctest::Container("TYDATA\n" + model + "FILEND"), 2, 0, {}},
        {"the model before the document's chunks", doctest::Container("TYDATA\n" + model + docChunks + "FILEND"), 2,
            2, {}},
        {"no part", doctest::Container("TYDATA\n" + docChunks + "TOYMSH \nTOYSIZ " + doctest::LE32(0) + "\nFILEND"),
            0, 2, {}},
        {"parts without faces or vertices", doctest::Container(oddBody), 3, 0, {}},
        {"a name of the longest length read", doctest::Container(longNameBody), 1, 0, {}},
        {"a name longer than that", doctest::Container(tooLongNameBody), -1, 0, {kCannotOpen}},
        {"more parts than an import makes", doctest::Container(manyBody), 51, 0, {}},
        {"ninety-eight streams and an empty one", header + streams, 2, 2, {}},
        {"bytes after the end tag", doctest::Container(current + "\n\n"), -1, 0, {kCannotOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("edge.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        doc->m_unit = 0;
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(prompter.Texts(), c.messages);
        if (c.parts < 0) {
            EXPECT_FALSE(opened);
            ASSERT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(FirstVertex(0).x, 90 + firstX);
            EXPECT_EQ(doc->UndoStepCount(), steps);
            continue;
        }
        EXPECT_TRUE(opened);
        ASSERT_EQ(doc->m_model.size(), c.parts);
        EXPECT_EQ(doc->m_unit, c.unit);
        for (int i = 0; i < c.parts; ++i)
            EXPECT_EQ(doc->m_model.subToys[i].name, "Toy" + std::to_string(i));
        if (c.parts >= 2 && std::string(c.what).find("faces") == std::string::npos) {
            EXPECT_EQ(doc->m_model.subToys[1].mesh3D.GetFNum(), 12);
        }
        // The project is written again; parts without faces are left out of it.
        if (c.parts > 0) {
            gomb::CStreamMem again;
            EXPECT_TRUE(doc->SaveToy(again, view.scene, 0, 500));
            ASSERT_GT(doc->m_model.size(), 0);
            for (int i = 0; i < doc->m_model.size(); ++i)
                EXPECT_GT(doc->m_model.subToys[i].mesh3D.GetFNum(), 0);
        }
    }
}

// A project cut short, as a full disk or a broken copy leaves it: the body cut
// at the start of each of its chunks and records (an end tag put back, so that
// only the body's own structure can tell), and the compressed file cut at each
// compression block or with each block's check sum wrong. Each is refused with
// the program's message before anything of the open project changes.
TEST_F(DrawDocTest, ProjectsCutAtEveryRecordOrBlockAreRefused)
{
    AddPart(0, 0x000000FF);
    AddPart(30, 0x00FF0000);
    const std::string body = ModelBody(doc->m_model);
    const std::size_t end = body.size() - 6;
    ASSERT_EQ(body.substr(end), "FILEND");
    std::vector<std::pair<std::string, std::string>> files; // what, bytes
    auto isTagLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t at = 7; at < end; ++at)
        if (!isTagLetter(body[at - 1]) && std::all_of(body.begin() + long(at), body.begin() + long(at) + 6, isTagLetter))
            files.emplace_back("body cut before " + body.substr(at, 6) + " at " + std::to_string(at),
                doctest::Container(body.substr(0, at) + "FILEND"));
    ASSERT_GT(files.size(), 30u);

    const std::string several = testsupport::ReadFile(SaveSeveralBlocks());
    const std::size_t hend = several.find("HEND\n") + 5;
    const std::vector<std::uint64_t> blocks = FindBzBlockMagics(
        reinterpret_cast<const unsigned char*>(several.data()) + hend, several.size() - hend);
    ASSERT_GE(blocks.size(), 4u);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t byte = hend + std::size_t(blocks[b] / 8);
        if (b > 0)
            files.emplace_back("compressed file cut at block " + std::to_string(b), several.substr(0, byte));
        // The block's check sum follows its 48-bit magic.
        std::string wrongSum = several;
        const std::uint64_t bit = (hend * 8) + blocks[b] + 48 + 13;
        wrongSum[std::size_t(bit / 8)] = char(wrongSum[std::size_t(bit / 8)] ^ (0x80 >> (bit % 8)));
        files.emplace_back("wrong check sum of block " + std::to_string(b), wrongSum);
    }

    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::string path = dir.file("cut.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const gomb::Pnt3 first = FirstVertex(0);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        EXPECT_FALSE(CSysManager::GetInstance()->OpenFileVersion(path));
        EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
        ASSERT_EQ(doc->m_model.size(), 1);
        EXPECT_EQ(FirstVertex(0).x, first.x);
        EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
        EXPECT_EQ(doc->UndoStepCount(), steps);
    }
}

// Part records a writer of ours never leaves, as a damaged file or another
// program may hold them: each is refused with the program's message, leaving the
// open project as it was, or opens as a sound part.
TEST_F(DrawDocTest, HostilePartRecordsAreRefusedOrOpenSound)
{
    AddPart(0, 0x000000FF);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(gomb::XSubToy&)> change; // made to a copy of a whole part
        std::vector<std::pair<const char*, std::int32_t>> counts; // the first count after each tag set so
        bool opens;
    } cases[] = {
        {"a vertex not a number", [nan](gomb::XSubToy& p) { p.mesh3D.GetV(3).Pos().y = nan; }, {}, false},
        {"a vertex beyond the doubles", [inf](gomb::XSubToy& p) { p.mesh3D.GetV(0).Pos().z = -inf; }, {}, false},
        {"a face naming a vertex the part has not",
            [](gomb::XSubToy& p) { p.mesh3D.GetF(5).SetIndex(0, 1, p.mesh3D.GetVNum()); }, {}, false},
        {"a face naming a vertex before the first", [](gomb::XSubToy& p) { p.mesh3D.GetF(0).SetIndex(-1, 1, 2); },
            {}, false},
        {"a paint record naming a picture the part has not",
            [](gomb::XSubToy& p) { p.mesh3D.GetTexPaint().faceInfo.Edit()[4].image = 99; }, {}, false},
        {"a paint record outside the atlas",
            [](gomb::XSubToy& p) { p.mesh3D.GetTexPaint().faceInfo.Edit()[7].x = p.mesh3D.GetTexPaint().texWidth; },
            {}, false},
        // The view fits and draws the model within a million units of the
        // origin: a part far beyond showed nothing, even after the fit.
        {"a part a million million units out",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos().x += 1e12;
            },
            {}, false},
        {"a part just within a million units",
            [](gomb::XSubToy& p) {
                for (int v = 0; v < p.mesh3D.GetVNum(); ++v)
                    p.mesh3D.GetV(v).Pos().z -= 999000;
            },
            {}, true},
        {"a name not in UTF-8 (GBK, as older Windows programs write)",
            [](gomb::XSubToy& p) { p.name = "\xCD\xE6\xBE\xDF\xFF"; }, {}, true},
        {"a parent and children the model has not",
            [](gomb::XSubToy& p) {
                p.fatherIdx = 7;
                p.sonIdx.push_back(3);
                p.sonIdx.push_back(0);
            },
            {}, true},
        {"more vertices than the data holds", nullptr, {{"MSVERT ", 2000000}}, false},
        {"more faces than the data holds", nullptr, {{"MSFACE ", 2000000}}, false},
        {"more parts than the data holds", nullptr, {{"TOYSIZ ", 1 << 30}}, false},
        {"more paint records than the data holds", nullptr, {{"TPFINF ", 1 << 24}}, false},
        {"a name longer than the data", nullptr, {{"TYNAME ", 1 << 30}}, false},
        {"a negative count", nullptr, {{"MSVERT ", -5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gomb::XToyModel model;
        model.subToys.push_back(doc->m_model.subToys[0]);
        if (c.change)
            c.change(model.subToys[0]);
        std::string body = ModelBody(model);
        for (const auto& [tag, count] : c.counts) {
            const std::size_t at = body.find(tag);
            ASSERT_NE(at, std::string::npos) << tag;
            body.replace(at + 7, 4, doctest::LE32(count));
        }
        const std::string path = dir.file("hostile.toy");
        ASSERT_TRUE(testsupport::WriteFile(path, doctest::Container(body)));
        CSysManager::GetInstance()->CloseProject(false);
        AddPart(90, 0x00112233);
        const int steps = doc->UndoStepCount();
        prompter.Clear();
        const bool opened = CSysManager::GetInstance()->OpenFileVersion(path);
        EXPECT_EQ(opened, c.opens);
        if (!c.opens) {
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            ASSERT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
            EXPECT_EQ(doc->UndoStepCount(), steps);
            // Nor do its parts join the open project, which says so too.
            prompter.Clear();
            dialog.Choose(path);
            EXPECT_FALSE(AppendToy(*doc));
            EXPECT_EQ(doc->m_model.size(), 1);
            EXPECT_EQ(prompter.Texts(), Texts {kCannotOpen});
            continue;
        }
        EXPECT_EQ(prompter.Texts(), Texts {});
        ASSERT_EQ(doc->m_model.size(), 1);
        const gomb::TMesh& m = doc->m_model.subToys[0].mesh3D;
        EXPECT_EQ(m.GetFNum(), 12);
        for (int v = 0; v < m.GetVNum(); ++v)
            EXPECT_TRUE(std::isfinite(m.GetV(v).Pos().x + m.GetV(v).Pos().y + m.GetV(v).Pos().z));
        EXPECT_EQ(doc->m_model.subToys[0].name, "Toy0"); // names in the file never reach the user
        EXPECT_EQ(doc->m_model.subToys[0].fatherIdx, -1);
        EXPECT_EQ(doc->m_model.subToys[0].sonIdx.size(), 0u);
    }
}

TEST_F(DrawDocTest, OpenAsksToSaveChangesFirst)
{
    AddPart(0, 0x00FF0000);
    prompter.Script({platform::MsgAnswer::Cancel});
    doc->OnToyFileOpen();
    EXPECT_TRUE(dialog.Requests().empty());
    prompter.Script({platform::MsgAnswer::No});
    dialog.Cancel();
    doc->OnToyFileOpen();
    EXPECT_EQ(dialog.Requests().size(), 1u);
    EXPECT_FALSE(dialog.Requests()[0].save);
    EXPECT_TRUE(dialog.Requests()[0].fileMustExist);
    EXPECT_EQ(prompter.Texts(), Texts({"要保存数据吗？", "要保存数据吗？"}));
    EXPECT_EQ(doc->m_model.size(), 1) << "a cancelled dialog opens nothing and closes nothing";
}

// ------------------------------------------------------------------ undo and redo

TEST_F(DrawDocTest, TwentyFiveStepsKeepTheLimitAndTheOldestRestoresEveryPart)
{
    AddPart(0, 0x00FF0000);
    AddPart(20, 0x0000FF00);
    AddPart(40, 0x000000FF);
    // 22 more steps, each moving one part up by one.
    std::vector<std::vector<gomb::Pnt3>> state; // first vertex of every part after each step
    for (int n = 0; n < 22; ++n) {
        const int p = n % 3;
        for (int i = 0; i < doc->m_model.subToys[p].mesh3D.GetVNum(); ++i)
            doc->m_model.subToys[p].mesh3D.GetV(i).Pos().y += 1;
        Record({p});
        state.push_back({FirstVertex(0), FirstVertex(1), FirstVertex(2)});
    }
    // 1 base step + 3 parts + 22 moves = 26 recorded.
    EXPECT_EQ(doc->UndoStepCount(), 21);
    EXPECT_EQ(doc->UndoIndex(), 20);
    int undos = 0;
    while (doc->IsCanUnDo()) {
        doc->Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 20);
    // The oldest kept step is the 6th move (index 5 in state).
    ASSERT_EQ(doc->m_model.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(doc->m_model.subToys[p].mesh3D.GetFNum(), 12) << p;
        EXPECT_EQ(FirstVertex(p).x, state[1][p].x) << p;
        EXPECT_EQ(FirstVertex(p).y, state[1][p].y) << p;
    }
    while (doc->IsCanReDo())
        doc->Redo();
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(FirstVertex(p).y, state.back()[p].y) << p;
}

TEST_F(DrawDocTest, UndoScenarios)
{
    struct Case {
        const char* what;
        std::function<void(DrawDocTest&)> run;
    };
    const Case cases[] = {
        {"a new step drops the redo tail",
            [](DrawDocTest& t) {
                t.AddPart(0, 0x00FF0000);
                t.AddPart(20, 0x0000FF00);
                t.AddPart(40, 0x000000FF);
                t.doc->Undo();
                t.doc->Undo();
                EXPECT_TRUE(t.doc->IsCanReDo());
                EXPECT_EQ(t.doc->m_model.size(), 1);
                t.AddPart(60, 0x00000000);
                EXPECT_EQ(t.doc->UndoStepCount(), 3);
                EXPECT_EQ(t.doc->UndoIndex(), 2);
                EXPECT_FALSE(t.doc->IsCanReDo());
            }},
        {"paint with a second image trims to three older steps",
            [](DrawDocTest& t) {
                const int p = t.AddPart(0, 0x00FF0000);
                for (int n = 0; n < 4; ++n)
                    t.Record({p});
                // The part's paint gets a second image.
                TexPaint& paint = t.doc->m_model.subToys[p].mesh3D.GetTexPaint();
                const unsigned tex = t.doc->m_scene.CreateTexture();
                t.doc->m_scene.GetTexture(tex)->Reload(false);
                paint.nImage = 2;
                paint.imageTexIdx.resize(2);
                paint.imageTexIdx[1] = int(tex);
                paint.imageFaces.resize(2);
                t.Record({}, {p}, 22);
                EXPECT_EQ(t.doc->UndoStepCount(), 7);
                t.Record({p});
                EXPECT_EQ(t.doc->UndoStepCount(), 4);
                int undos = 0;
                while (t.doc->IsCanUnDo()) {
                    t.doc->Undo();
                    ++undos;
                }
                EXPECT_EQ(undos, 3);
                EXPECT_EQ(t.doc->m_model.subToys[p].mesh3D.GetFNum(), 12) << "the oldest kept step has the mesh";
            }},
        {"undo of a colour step keeps every part's tree links",
            [](DrawDocTest& t) {
                t.AddPart(0, 0x00FF0000);
                t.AddPart(20, 0x0000FF00);
                t.AddPart(40, 0x000000FF);
                auto& parts = t.doc->m_model.subToys;
                parts[1].fatherIdx = 0;
                parts[2].fatherIdx = 0;
                parts[0].sonIdx.push_back(1);
                parts[0].sonIdx.push_back(2);
                parts[2].visible = false;
                t.Record({});
                parts[1].color = 0x00123456;
                t.Record({}, {}, 22);
                t.view.tree = std::make_unique<docfake::ModelTree>();
                t.doc->Undo();
                EXPECT_EQ(parts[1].color, 0x0000FF00u);
                EXPECT_EQ(parts[1].fatherIdx, 0);
                EXPECT_EQ(parts[2].fatherIdx, 0);
                ASSERT_EQ(parts[0].sonIdx.size(), 2u);
                EXPECT_EQ(parts[0].sonIdx[0], 1);
                EXPECT_EQ(parts[0].sonIdx[1], 2);
                EXPECT_FALSE(parts[2].visible);
                EXPECT_EQ(t.view.tree->updates, 1);
                for (int p = 0; p < 3; ++p)
                    EXPECT_EQ(parts[p].mesh3D.GetFNum(), 12) << p;
                t.doc->Redo();
                EXPECT_EQ(parts[1].color, 0x00123456u);
                EXPECT_TRUE(t.frame.bar.states[0]) << "recorded in brush mode";
                EXPECT_FALSE(t.frame.bar.states[1] || t.frame.bar.states[2] || t.frame.bar.states[3]);
                EXPECT_EQ(t.view.FreeHand()->subMode, 22);
            }},
        {"deleting a part is one step and undo brings it back",
            [](DrawDocTest& t) {
                t.AddPart(0, 0x00FF0000);
                t.AddPart(20, 0x0000FF00);
                const int steps = t.doc->UndoStepCount();
                EXPECT_FALSE(t.doc->DeleteOneModel(2));
                EXPECT_FALSE(t.doc->DeleteOneModel(-1));
                EXPECT_EQ(t.doc->UndoStepCount(), steps);
                EXPECT_TRUE(t.doc->DeleteOneModel(0));
                EXPECT_EQ(t.doc->UndoStepCount(), steps + 1);
                EXPECT_EQ(t.doc->m_model.size(), 1);
                t.doc->Undo();
                ASSERT_EQ(t.doc->m_model.size(), 2);
                EXPECT_EQ(t.doc->m_model.subToys[0].id, 0);
                EXPECT_EQ(t.doc->m_model.subToys[0].mesh3D.GetFNum(), 12);
            }},
        {"undo with the ruler resets it and leaves the rest",
            [](DrawDocTest& t) {
                t.AddPart(0, 0x00FF0000);
                t.AddPart(20, 0x0000FF00);
                auto ruler = std::make_unique<docfake::OtherTool>();
                docfake::OtherTool* r = ruler.get();
                t.view.tool = std::move(ruler);
                t.doc->Undo();
                EXPECT_EQ(r->resets, 1);
                EXPECT_EQ(t.doc->m_model.size(), 1);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        view.tool = std::make_unique<docfake::FreeHandTool>();
        view.tree.reset();
        SetUp();
        doc->OnNewDocument();
        c.run(*this);
    }
}

TEST_F(DrawDocTest, NewDocumentLeavesTheBaseStep)
{
    AddPart(0, 0x00FF0000);
    doc->AddTexPaintColor(0xFF0000FFu); // a swatch painted into the palette texture
    doc->OnNewDocument();
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_EQ(doc->UndoStepCount(), 1);
    EXPECT_EQ(doc->UndoIndex(), 0);
    EXPECT_FALSE(doc->IsNeedSave());
    ASSERT_EQ(doc->m_scene.GetTextureCount(), 1u);
    // The palette texture is blank again, whether it was kept or made anew.
    for (int round = 0; round < 2; ++round) {
        const gomb::PixelImage& palette = doc->m_scene.GetTexture(0)->GetImage();
        ASSERT_EQ(palette.Width(), gomb::Texture::kSize);
        ASSERT_EQ(palette.Height(), gomb::Texture::kSize);
        const gomb::ColorI* p = palette.GetBuffer();
        const std::size_t white = std::size_t(std::count_if(p, palette.GetBufferEnd(), [](const gomb::ColorI& c) {
            return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        }));
        EXPECT_EQ(white, std::size_t(palette.Width()) * palette.Height()) << round;
        // A texture 0 that is not the document's own plain one is replaced.
        doc->m_scene.GetTexture(0)->SetName("other.png");
        doc->m_scene.GetTexture(0)->GetImage().SetSize(4, 4);
        doc->OnNewDocument();
        ASSERT_EQ(doc->m_scene.GetTextureCount(), 1u);
        EXPECT_EQ(doc->m_scene.GetTexture(0)->GetName().len(), 0);
    }
}

TEST_F(DrawDocTest, UndoingBackToANewProjectKeepsTheModeItStartedIn)
{
    // A new project starts with the tool drawing outlines (sub-mode 0); a part is
    // drawn and undone: the next stroke must draw again, not select.
    doc->OnNewDocument();
    ASSERT_NE(view.FreeHand(), nullptr);
    ASSERT_EQ(view.FreeHand()->subMode, 0);
    AddPart(0, 0x00FF0000);
    view.FreeHand()->subMode = -1; // whatever the tool did since
    doc->Undo();
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_EQ(view.FreeHand()->subMode, 0);

    // An opened project starts, and comes back, in selection.
    const std::string path = SaveSample("opened");
    dialog.Choose(path);
    doc->OnToyFileOpen();
    ASSERT_EQ(doc->m_model.size(), 2);
    AddPart(60, 0x0000FF00);
    view.FreeHand()->subMode = 0;
    doc->Undo();
    EXPECT_EQ(view.FreeHand()->subMode, -1);
}

// The first step of an opened project holds the parts' meshes and paint records
// without a copy of its own. Edits after the open leave that step as it was read,
// undoing them gives the opened model back to the last bit and redoing gives the
// edits back.
TEST_F(DrawDocTest, TheFirstStepOfAnOpenedProjectSharesItsRecordsAndGivesTheOpenedModelBack)
{
    const int a = AddPart(0, 0x000000FF);
    AddPart(30, 0x0000FF00);
    // Outlines, from which the open makes the flat meshes the file does not keep.
    for (int i = 0; i < 2; ++i) {
        gomb::XSubToy& part = doc->m_model.subToys[i];
        part.boundCtrlPts.clear();
        for (int k = 0; k < 12; ++k)
            part.boundCtrlPts.push_back(gomb::Pnt3(30 * i + 8 * std::cos(k * M_PI / 6), 8 * std::sin(k * M_PI / 6), 0));
        part.oriBoundCtrlPts = part.boundCtrlPts;
        part.planeNorm = part.oriPlaneNorm = gomb::Pnt3(0, 0, 1);
    }
    paintfix::PaintPattern(*doc, doc->m_model.subToys[a].mesh3D, 3);
    Record({}, {a});
    const std::string path = dir.file("shared.toy");
    dialog.Choose(dir.file("shared"));
    ASSERT_TRUE(doc->SaveProject());

    struct State {
        std::vector<double> positions;
        std::vector<float> colours;
        std::vector<int> corners;
        std::vector<unsigned char> records;
        std::vector<int> images;
        std::vector<std::uint32_t> texels;
        std::vector<int> palette;
        std::vector<double> flat; // the coarse flat meshes: positions, then face corners
        bool operator==(const State& o) const
        {
            return positions == o.positions && colours == o.colours && corners == o.corners && records == o.records
                && images == o.images && texels == o.texels && palette == o.palette && flat == o.flat;
        }
    };
    auto flatOf = [](const gomb::TMesh& mesh) {
        std::vector<double> out;
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                out.push_back(mesh.GetF(f).GetIndex(k));
        out.push_back(mesh.GetENum());
        return out;
    };
    auto take = [this, &flatOf] {
        State s;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const std::vector<double> flat = flatOf(doc->m_model.subToys[i].coarseMesh2D);
            s.flat.insert(s.flat.end(), flat.begin(), flat.end());
            const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                const gomb::Pnt3& p = mesh.GetV(v).Pos();
                const gomb::ColorF& c = mesh.GetV(v).Color();
                s.positions.insert(s.positions.end(), {p.x, p.y, p.z});
                s.colours.insert(s.colours.end(), {c[0], c[1], c[2], c[3]});
            }
            for (int f = 0; f < mesh.GetFNum(); ++f)
                for (int k = 0; k < 3; ++k)
                    s.corners.push_back(mesh.GetF(f).GetIndex(k));
            const TexPaint& paint = mesh.GetTexPaint();
            const auto* bytes = reinterpret_cast<const unsigned char*>(paint.faceInfo.begin());
            s.records.insert(s.records.end(), bytes, bytes + paint.faceInfo.size() * sizeof(FacePaintInfo));
            s.images.push_back(paint.nImage);
            s.images.push_back(paint.nDrawFace);
            for (int t : paint.imageTexIdx)
                s.images.push_back(t);
            for (const gomb::cvector<int>& list : paint.imageFaces)
                s.images.insert(s.images.end(), list.begin(), list.end());
        }
        for (unsigned t = 0; t < doc->m_scene.GetTextureCount(); ++t) {
            const gomb::PixelImage& image = doc->m_scene.GetTexture(t)->GetImage();
            const auto* p = reinterpret_cast<const std::uint32_t*>(image.GetBuffer());
            s.texels.insert(s.texels.end(), p, p + image.Width() * image.Height());
        }
        s.palette.assign(doc->m_palette.begin(), doc->m_palette.end());
        return s;
    };
    // The model snapshot of the step at index i.
    auto snapshot = [this](int i) -> const gomb::XToyModelUndoRedoData& {
        const gomb::CtrlEntPtrArray& step = doc->History().Step(i);
        for (unsigned k = 0; k < step.size(); ++k)
            if (step[int(k)] && step[int(k)]->ClassID() == gomb::classid::XToyModelUndoRedoData)
                return static_cast<const gomb::XToyModelUndoRedoData&>(*step[int(k)]);
        ADD_FAILURE() << "no model snapshot in step " << i;
        static const gomb::XToyModelUndoRedoData none;
        return none;
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened over the saved project" : "opened over a change of the opened one");
        if (round == 1)
            prompter.Script({platform::MsgAnswer::No}); // the change is not saved
        dialog.Choose(path);
        doc->OnToyFileOpen();
        ASSERT_EQ(doc->m_model.size(), 2);
        ASSERT_EQ(doc->UndoStepCount(), 1);
        const State opened = take();
        const gomb::XToyModelUndoRedoData& base = snapshot(0);
        ASSERT_EQ(base.toySnaps.size(), 2u);
        std::vector<std::vector<unsigned char>> baseRecords;
        for (int i = 0; i < 2; ++i) {
            // The flat mesh the step holds is the part's, in a copy of its own.
            const gomb::TMesh& flat = doc->m_model.subToys[i].coarseMesh2D;
            ASSERT_GT(flat.GetFNum(), 0) << i;
            EXPECT_EQ(flatOf(base.toySnaps[i].coarseMesh2D), flatOf(flat)) << i;
            EXPECT_NE(&base.toySnaps[i].coarseMesh2D.GetV(0), &flat.GetV(0)) << i;
            const auto& records = base.toySnaps[i].paintSnap.faceRecords;
            EXPECT_TRUE(records.Shares(doc->m_model.subToys[i].mesh3D.GetTexPaint().faceInfo)) << i;
            const auto* bytes = reinterpret_cast<const unsigned char*>(records.begin());
            baseRecords.emplace_back(bytes, bytes + records.size() * sizeof(FacePaintInfo));
        }
        // The meshes as the step holds them, shared with the lists each part was read from.
        auto meshBytes = [](const gomb::MeshSnapshot& m) {
            std::vector<unsigned char> out;
            auto add = [&out](const auto& array) {
                const auto* bytes = reinterpret_cast<const unsigned char*>(array.begin());
                out.insert(out.end(), bytes, bytes + array.size() * sizeof(*array.begin()));
            };
            add(m.faces);
            add(m.positions);
            add(m.colors);
            return out;
        };
        std::vector<std::vector<unsigned char>> baseMeshes;
        for (int i = 0; i < 2; ++i) {
            const gomb::MeshSnapshot& m = base.toySnaps[i].meshSnap;
            const gomb::MeshReadForm* read = doc->m_model.subToys[i].mesh3D.ReadForm();
            ASSERT_NE(read, nullptr) << i;
            EXPECT_TRUE(m.faces.Shares(read->corners) && m.positions.Shares(read->positions)
                && m.colors.Shares(read->colours))
                << i;
            baseMeshes.push_back(meshBytes(m));
        }

        // A face painted and recoloured on the painted part, a vertex moved on the other.
        gomb::TMesh& painted = doc->m_model.subToys[a].mesh3D;
        paintfix::PaintPattern(*doc, painted, 5);
        paintfix::PlainColour(painted, 0, 1);
        Record({}, {a});
        doc->m_model.subToys[1].mesh3D.GetV(0).Pos().x += 5;
        doc->m_model.subToys[1].coarseMesh2D.GetV(0).Pos().x += 5;
        Record({1});
        const State edited = take();
        ASSERT_FALSE(edited == opened);
        for (int i = 0; i < 2; ++i) {
            const auto& records = base.toySnaps[i].paintSnap.faceRecords;
            const auto* bytes = reinterpret_cast<const unsigned char*>(records.begin());
            EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + records.size() * sizeof(FacePaintInfo)),
                baseRecords[i])
                << "the first step still holds part " << i << " as read";
            EXPECT_EQ(meshBytes(base.toySnaps[i].meshSnap), baseMeshes[i]) << "the mesh of part " << i;
        }

        doc->Undo();
        doc->Undo();
        EXPECT_EQ(doc->UndoIndex(), 0);
        EXPECT_TRUE(take() == opened);
        doc->Redo();
        doc->Redo();
        EXPECT_TRUE(take() == edited);
        doc->Undo();
        doc->Undo();
        EXPECT_TRUE(take() == opened);
        // Changed again, so that the next open replaces a changed project.
        doc->m_model.subToys[1].mesh3D.GetV(1).Pos().y -= 3;
        Record({1});
    }
}

TEST_F(DrawDocTest, FileNewAsksFirst)
{
    AddPart(0, 0x00FF0000);
    const int steps = doc->UndoStepCount();
    prompter.Script({platform::MsgAnswer::No});
    doc->OnFileNew();
    EXPECT_EQ(doc->m_model.size(), 1);
    EXPECT_EQ(doc->UndoStepCount(), steps);
    prompter.Script({platform::MsgAnswer::Yes});
    doc->OnFileNew();
    EXPECT_EQ(prompter.Texts(), Texts({"要清除现有的模型吗？", "要清除现有的模型吗？"}));
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_EQ(doc->UndoStepCount(), 1);
    EXPECT_FALSE(doc->IsNeedSave());
}

TEST_F(DrawDocTest, MeshScaleFitsTheViewAndLeavesFlatMeshes)
{
    gomb::TMesh cube(meshfix::Cube(10));
    doc->SetMeshScale(cube);
    ASSERT_EQ(doc->m_fitScales.size(), 1u);
    // View 200 x 160, cube 10 x 10: 160 / 10 * 0.88.
    EXPECT_DOUBLE_EQ(doc->m_fitScales[0], 16 * 0.88);
    EXPECT_DOUBLE_EQ(doc->m_modelScale, 16 * 0.88);
    EXPECT_DOUBLE_EQ(cube.GetV(0).Pos().x, -5 * 16 * 0.88);

    gomb::TMesh flat(meshfix::Make({{0, 0, 0}, {10, 0, 0}, {5, 0, 5}}, {{0, 1, 2}}));
    doc->SetMeshScale(flat);
    EXPECT_EQ(doc->m_fitScales.size(), 1u);
    EXPECT_EQ(flat.GetV(1).Pos().x, 10.0);
    gomb::TMesh empty;
    doc->SetMeshScale(empty);
    EXPECT_EQ(doc->m_fitScales.size(), 1u);
}

TEST_F(DrawDocTest, ShowHideAndPaletteColours)
{
    AddPart(0, 0x00FF0000);
    doc->ShowHideOneModel(0, false);
    EXPECT_FALSE(doc->m_model.subToys[0].visible);
    doc->ShowHideOneModel(5, true);
    doc->ShowHideOneModel(0, true);
    EXPECT_TRUE(doc->m_model.subToys[0].visible);
    // Blue as a colour reference is 0xFF0000FF packed; adding it again finds it.
    EXPECT_EQ(doc->AddTexPaintColor(0xFF0000FFu), 0);
    EXPECT_EQ(doc->AddTexPaintColor(0xFF00FF00u), 1);
    EXPECT_EQ(doc->m_palette.size(), 2u);
}
