// The document: its settings, the modified state, saving and opening projects,
// and the commands around them.
#include "tests/app/model/draw_doc_fixture.h"

using namespace drawdoctest;

// ------------------------------------------------------------------ settings

TEST(DrawDocSettings, SessionWritesExactlyTheSevenValues)
{
    // The settings path is taken up front because the inner block is there only to end the
    // document's life, and the file is read back after that.
    const std::string ini = cfg_quil.GetPath();
    {
        // The members are assigned directly, so nothing reaches the settings file until the
        // destructor runs at the closing brace. The checks below must stay outside this block.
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
    // The grid size is stored as text with six decimals, so 2.5 comes back as "2.500000".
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
    // Each row gives the two raw strings put in the settings and what the document must make of
    // them. An unknown or overflowing unit falls back to 0 (cm). A grid that is zero, negative,
    // not a number or far too large falls back to 10. managerGrid is the same length in
    // millimetres: 3 cm gives 30, and 10 inches gives 10 times 25.4f, widened from float just as
    // the expectation is.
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
    // The document is built inside the loop because the settings are read at construction. Both
    // keys are written again on each pass, since the previous document stored its own values when
    // it was destroyed.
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
    // The settings object is shared with the other tests, and the last document left its inch or
    // millimetre values there, so plain defaults are put back.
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

    // The cursor into the body. Every helper below checks the bytes at this offset and then moves
    // past them, so the calls must stay in file order, and one wrong length makes all later checks
    // fail too.
    std::size_t at = 0;
    auto expectText = [&](const std::string& text) {
        EXPECT_EQ(body.substr(at, text.size()), text) << "at " << at;
        at += text.size();
    };
    auto expectInt = [&](std::int32_t v) {
        EXPECT_EQ(doctest::I32(body, at), v) << "at " << at;
        at += 4;
    };
    // Doubles are compared exactly, because the body holds their eight raw bytes and no rounding
    // through text takes place.
    auto expectDouble = [&](double v) {
        EXPECT_EQ(doctest::F64(body, at), v) << "at " << at;
        at += 8;
    };
    expectText("TYDATA\n");
    expectText("QNUNIT ");
    expectInt(2);
    expectText("\n");
    // A matrix is its tag followed by 16 doubles, 128 bytes, with no newline after them; the next
    // tag starts at once, unlike after the single values.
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
    // The count comes first, then one record per colour: three 4-byte integers, each followed by
    // one separator byte, so 15 bytes per colour.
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
    // The walk stops after the part count. The parts themselves are not compared here, only the
    // end mark that closes the body.
    expectText("TOYSIZ ");
    expectInt(2);
    // Without this check a body shorter than six bytes would make the unsigned subtraction below
    // wrap round, and substr would throw.
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body.substr(body.size() - 6), "FILEND");
    EXPECT_FALSE(doc->IsNeedSave());
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
}

TEST_F(DrawDocTest, SaveAsAppendsTheExtension)
{
    // The chosen name already has a dot in it, but ".v2" is not the project extension, so ".toy"
    // is added after it rather than replacing it. The later "copy.toy" is kept as it is.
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
    // SaveProject returns false for an unchanged document, so this second write shows that
    // FileSaveAs does not depend on the modified state.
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
    // False therefore has two meanings: nothing needed saving, or the save failed. Only the
    // failure shows a message, as the end of this test checks.
    EXPECT_FALSE(doc->SaveProject()) << "nothing to save";
    // The undo leaves one part where the file has two, so the document differs from what was last
    // saved. The redo further down does the same in the other direction.
    doc->Undo();
    EXPECT_TRUE(doc->IsNeedSave()) << "an undo";
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_FALSE(doc->IsNeedSave());
    doc->Redo();
    EXPECT_TRUE(doc->IsNeedSave()) << "a redo";

    // A save that fails keeps the changes marked: the file's folder is gone.
    std::filesystem::remove_all(dir.path());
    // Clearing the recorded messages here means the list checked at the end holds only what the
    // failing save showed.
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
    // The mesh is emptied directly, without recording a step, so the one extra step counted below
    // can only come from the save removing this part.
    doc->m_model.subToys[1].mesh3D.clear();
    const int steps = doc->UndoStepCount();
    dialog.Choose(dir.file("two"));
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_EQ(doc->m_model.size(), 2);
    EXPECT_EQ(doc->UndoStepCount(), steps + 1) << "one step per removed part";
    const std::string body = BodyOf(dir.file("two.toy"));
    // The count in the file must agree with the model after the removal: three parts less the
    // empty one is 2.
    EXPECT_EQ(doctest::I32(body, ValueAt(body, "TOYSIZ")), 2);

    // Only empty parts: nothing is written and the changes stay marked.
    doc->m_model.subToys[0].mesh3D.clear();
    doc->m_model.subToys[1].mesh3D.clear();
    // The save above left the document unmodified. Without a newly recorded step SaveProject would
    // return early with nothing to save, and the refusal of an empty model would not be reached.
    Record({0, 1});
    prompter.Clear();
    EXPECT_FALSE(doc->SaveProject());
    // The empty parts are removed before the save is refused, so the model ends with none even
    // though nothing was written.
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_TRUE(doc->IsNeedSave());
    EXPECT_EQ(prompter.Texts(), Texts({kSaveFailed}));
}

// ------------------------------------------------------------------ opening

TEST_F(DrawDocTest, RoundTripThroughTheOpenCommand)
{
    const std::string path = SaveSample();
    // The expected values are copied before the live ones are spoilt below. After that, a match
    // can only come from what the open read.
    const gomb::MatX4 local = view.scene.GetLocalMatrix();
    const gomb::MatX4 global = view.scene.GetGlobalMatrix();
    const gomb::cvector<int> palette = doc->m_palette;
    // These direct changes record no step, so the document still counts as saved and the open goes
    // ahead without asking. The empty message list below confirms it.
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
    // The matrices are compared byte by byte, which is stricter than comparing numbers: even a
    // zero with its sign changed would fail.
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
    // Column 48 is three block widths of 16, so it is the first column after swatch 0.
    EXPECT_EQ(int(swatch.g), 255);
    EXPECT_EQ(int(swatch.r), 0);
    ASSERT_EQ(doc->m_model.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(doc->m_model.subToys[i].id, i);
        EXPECT_EQ(doc->m_model.subToys[i].name, "Toy" + std::to_string(i));
        EXPECT_EQ(doc->m_model.subToys[i].mesh3D.GetFNum(), 12);
    }
    // Ids start again from 0 for the opened parts, so with ids 0 and 1 in use the next free one is
    // 2. The id of 40 set above must leave no trace.
    EXPECT_EQ(doc->m_nextToyId, 2);
    // The opened state is the only step, at index 0, so there is nothing to undo back into the
    // project that was open before.
    EXPECT_EQ(doc->UndoStepCount(), 1);
    EXPECT_EQ(doc->UndoIndex(), 0);
    EXPECT_FALSE(doc->IsNeedSave());
    EXPECT_EQ(CSysManager::GetInstance()->GetFilePath(), path);
    EXPECT_EQ(doc->m_openPath, path);
    EXPECT_EQ(view.FreeHand()->subMode, SubMode::Select) << "the tool waits in its selection mode";
}

// A body of several compression blocks is decoded block by block on several
// threads into pieces that end anywhere: the open reads it across them, whether
// the user chooses the file or it is named on the command line.
TEST_F(DrawDocTest, ProjectOfSeveralCompressionBlocksOpensWhole)
{
    const std::string path = SaveSeveralBlocks();
    const gomb::TMesh sphere(meshfix::Icosphere(5, 50));
    const int spheres = kSpheres;
    // The last vertex of the last sphere lies late in the body, so it is wrong if any earlier
    // piece was lost or joined badly. It is copied because the model is cleared before each open.
    const gomb::Pnt3 last = doc->m_model.subToys[spheres - 1].mesh3D.GetV(sphere.GetVNum() - 1).Pos();

    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask ? "chosen in the dialog" : "named on the command line");
        // Closing the project and clearing the model make sure that the parts counted below were
        // read from the file and not left from the save or the previous pass.
        CSysManager::GetInstance()->CloseProject(false);
        doc->m_model.clear();
        prompter.Clear();
        // This flag picks the route: true takes the path from the dialog, false takes it from
        // m_openingPath. It is set back to true after the loop.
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
        // The part after the spheres has only 12 faces; finding it whole shows that reading went
        // on correctly past the large meshes.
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
    // The changed byte lies a tenth of the length from the end: in a file of 1000 bytes it is
    // number 900. The exclusive or with a nonzero value always changes the byte, while the file
    // keeps its length.
    bytes[bytes.size() - bytes.size() / 10] ^= 0x21;
    const std::string damaged = dir.file("damaged.toy");
    ASSERT_TRUE(testsupport::WriteFile(damaged, bytes));
    enum Route { Dialog, CommandLine, Manager };
    for (Route route : {Dialog, CommandLine, Manager}) {
        SCOPED_TRACE(route == Dialog ? "dialog" : route == CommandLine ? "command line" : "manager");
        // Every route starts from the same state: two parts saved to current.toy and a third added
        // afterwards, so both the saved and the unsaved work can be checked.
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
            // Only the manager's call reports failure by its return value. The other two routes
            // are judged by the message and by the state left behind.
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
        // The third part was added 80 along x from the first and was never saved, so finding it in
        // its place proves the model was not reloaded from disk.
        EXPECT_EQ(FirstVertex(2).x, 80 + FirstVertex(0).x);
        EXPECT_TRUE(doc->IsNeedSave());
        EXPECT_EQ(doc->UndoStepCount(), steps);
        // The path and the lock must both still belong to the project that stays open; a refused
        // file may take over neither.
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
        // The texels are reached as the mesh reaches them: face to picture number, then to texture
        // number, then to the strip's corner. The result does not depend on where the pictures lie
        // in the scene, so lists taken before and after an open can be compared. With a block
        // width of 16 a strip is 48 by 16, or 768 texels.
        std::vector<std::uint32_t> all;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& mesh = doc->m_model.subToys[i].mesh3D;
            const TexPaint& paint = mesh.GetTexPaint();
            for (int f = 0; f < mesh.GetFNum(); ++f) {
                const FacePaintInfo& info = paint.faceInfo[f];
                const gomb::Texture* t = doc->m_scene.GetTexture(unsigned(paint.imageTexIdx[info.image]));
                // A texture number with no texture behind it gives an empty list, which cannot
                // equal the painted one because that is checked to be non-empty.
                if (!t)
                    return std::vector<std::uint32_t>{};
                for (int r = 0; r < paint.blockWidth; ++r)
                    for (int c = 0; c < 3 * paint.blockWidth; ++c) {
                        const gomb::ColorI px = t->GetImage()(unsigned(info.x + c), unsigned(info.y + r));
                        // Only red, green and blue are packed; the fourth channel is left out of
                        // this comparison. The swatch picture below is compared in whole 32-bit
                        // pixels.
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
        // Textures are numbered from 0, so the count before the open is the number the first added
        // picture gets: with 5 in the scene, the next one is 5.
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


TEST_F(DrawDocTest, OpenAsksToSaveChangesFirst)
{
    AddPart(0, 0x00FF0000);
    // Cancel must stop the command before the file dialog appears, so no request is recorded. No
    // gives up the changes and goes on to the dialog, which is then cancelled.
    prompter.Script({platform::MsgAnswer::Cancel});
    doc->OnToyFileOpen();
    EXPECT_TRUE(dialog.Requests().empty());
    prompter.Script({platform::MsgAnswer::No});
    dialog.Cancel();
    doc->OnToyFileOpen();
    // The fake dialog counts over the whole test, so one request means that the first call made
    // none and the second made exactly one.
    EXPECT_EQ(dialog.Requests().size(), 1u);
    EXPECT_FALSE(dialog.Requests()[0].save);
    EXPECT_TRUE(dialog.Requests()[0].fileMustExist);
    EXPECT_EQ(prompter.Texts(), Texts({"要保存数据吗？", "要保存数据吗？"}));
    EXPECT_EQ(doc->m_model.size(), 1) << "a cancelled dialog opens nothing and closes nothing";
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
    // A new document is not without steps: it holds one, the empty starting state, just as an
    // opened project does.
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
    // The vertices themselves are scaled, not just a display factor: the corner at -5 moves to -5
    // * 14.08 = -70.4.
    EXPECT_DOUBLE_EQ(cube.GetV(0).Pos().x, -5 * 16 * 0.88);

    // All three points have y = 0, so the mesh has no height to divide the view by. It must be
    // left as it is, with no scale recorded. The empty mesh below, with no extent at all, is
    // treated the same way.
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
    // There is only one part, so index 5 names none; the call must do nothing.
    doc->ShowHideOneModel(5, true);
    doc->ShowHideOneModel(0, true);
    EXPECT_TRUE(doc->m_model.subToys[0].visible);
    // Blue as a colour reference is 0xFF0000FF packed; adding it again finds it.
    EXPECT_EQ(doc->AddTexPaintColor(0xFF0000FFu), 0);
    // AddPart already put blue on the palette at index 0, so green is the first new colour and
    // gets index 1. The repeated blue adds no entry, which leaves two.
    EXPECT_EQ(doc->AddTexPaintColor(0xFF00FF00u), 1);
    EXPECT_EQ(doc->m_palette.size(), 2u);
}
