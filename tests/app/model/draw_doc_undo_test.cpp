// The document's undo and redo over real parts: the step limit, the scenarios,
// the base step of a new or opened project.
#include "tests/app/model/draw_doc_fixture.h"

#include "app/model/part_commands.h"

using namespace drawdoctest;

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
    // Kept step k holds state[k + 1] (the oldest kept is the second move). Each
    // step records the one part it moved: the other two come from older steps,
    // never from the step beside it, which moved one of them again.
    auto expectStep = [&](int k) {
        ASSERT_EQ(doc->m_model.size(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(doc->m_model.subToys[p].mesh3D.GetFNum(), 12) << "step " << k << ", part " << p;
            EXPECT_EQ(FirstVertex(p).x, state[size_t(k) + 1][p].x) << "step " << k << ", part " << p;
            EXPECT_EQ(FirstVertex(p).y, state[size_t(k) + 1][p].y) << "step " << k << ", part " << p;
        }
    };
    int undos = 0;
    while (doc->IsCanUnDo()) {
        doc->Undo();
        ++undos;
        expectStep(doc->UndoIndex());
    }
    EXPECT_EQ(undos, 20);
    while (doc->IsCanReDo()) {
        doc->Redo();
        expectStep(doc->UndoIndex());
    }
    EXPECT_EQ(doc->UndoIndex(), 20);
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
                EXPECT_EQ(t.view.FreeHand()->subMode, SubMode::Brush);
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
    ASSERT_EQ(view.FreeHand()->subMode, SubMode::Outline);
    AddPart(0, 0x00FF0000);
    view.FreeHand()->subMode = SubMode::Select; // whatever the tool did since
    doc->Undo();
    EXPECT_EQ(doc->m_model.size(), 0);
    EXPECT_EQ(view.FreeHand()->subMode, SubMode::Outline);

    // An opened project starts, and comes back, in selection.
    const std::string path = SaveSample("opened");
    dialog.Choose(path);
    doc->OnToyFileOpen();
    ASSERT_EQ(doc->m_model.size(), 2);
    AddPart(60, 0x0000FF00);
    view.FreeHand()->subMode = SubMode::Outline;
    doc->Undo();
    EXPECT_EQ(view.FreeHand()->subMode, SubMode::Select);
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
            // The flat mesh the step holds gives the part's back.
            const gomb::TMesh& flat = doc->m_model.subToys[i].coarseMesh2D;
            ASSERT_GT(flat.GetFNum(), 0) << i;
            gomb::TMesh recorded;
            base.toySnaps[i].coarseMesh2D.Restore(recorded);
            EXPECT_EQ(flatOf(recorded), flatOf(flat)) << i;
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

// The undo of a step over many parts rebuilds them side by side and moves the
// parts it keeps over rather than copying them: every part must come back as
// it was, in its place, with its paint and with the working data the steps do
// not hold; a part rebuilt from a step holds that step's lists, which the next
// step shares instead of copying the mesh again.
TEST_F(DrawDocTest, UndoOverManyPartsGivesEachBackAsItWasAndTheNextStepSharesItsLists)
{
    constexpr int kParts = 11; // more than one group of side jobs on any machine
    for (int i = 0; i < kParts; ++i)
        AddPart(20.0 * i, 0x00010203u * std::uint32_t(i + 1));
    auto& parts = doc->m_model.subToys;
    // Some parts carry paint, a vertex colour or a later move of their own, so
    // that their lists come from different steps.
    for (int i = 0; i < kParts; i += 3) {
        paintfix::PaintPattern(*doc, parts[i].mesh3D, i % 12);
        paintfix::PlainColour(parts[i].mesh3D, (i + 5) % 12, 2);
    }
    Record({}, {0, 3, 6, 9});
    parts[4].mesh3D.GetV(2).Color() = gomb::ColorF(0.25f, 0.5f, 0.75f, 1.0f);
    parts[7].mesh3D.GetV(5).Pos().y += 3.5;
    // Some carry pencil lines, which an undo seats on the faces it puts back.
    for (int i = 1; i < kParts; i += 4) {
        gomb::TMesh& mesh = parts[i].mesh3D;
        gomb::FreehandLine line;
        for (int f = 0; f < 3; ++f) {
            const gomb::Pnt3 bary(0.2, 0.3, 0.5);
            const gomb::TFace& face = mesh.GetF(f);
            line.SurfacePts.push_back(mesh.GetV(face.p(0)).Pos() * bary.x + mesh.GetV(face.p(1)).Pos() * bary.y
                + mesh.GetV(face.p(2)).Pos() * bary.z);
            line.FaceIdx.push_back(f);
            line.EdgeIdx.push_back(-1);
            line.BaryCoords.push_back(bary);
        }
        mesh.GetPencilLine()->push_back(line);
    }
    Record({1, 4, 5, 7, 9});

    // Every part's state, bit for bit, in order.
    auto take = [this] {
        std::vector<unsigned char> out;
        auto add = [&out](const void* p, size_t bytes) {
            const auto* b = static_cast<const unsigned char*>(p);
            out.insert(out.end(), b, b + bytes);
        };
        for (const gomb::XSubToy& part : doc->m_model.subToys) {
            add(&part.id, sizeof part.id);
            add(part.name.data(), part.name.size());
            const gomb::TMesh& mesh = part.mesh3D;
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                add(&mesh.GetV(v).Pos(), sizeof(gomb::Pnt3));
                add(&mesh.GetV(v).Color(), sizeof(gomb::ColorF));
            }
            for (int f = 0; f < mesh.GetFNum(); ++f)
                for (int k = 0; k < 3; ++k) {
                    const int c = mesh.GetF(f).GetIndex(k);
                    add(&c, sizeof c);
                }
            const int edges = mesh.GetENum();
            add(&edges, sizeof edges);
            const TexPaint& paint = mesh.GetTexPaint();
            add(paint.faceInfo.begin(), paint.faceInfo.size() * sizeof(FacePaintInfo));
            add(&paint.nDrawFace, sizeof paint.nDrawFace);
            for (const gomb::FreehandLine& line : *mesh.GetPencilLine())
                add(line.SurfacePts.begin(), line.SurfacePts.size() * sizeof(gomb::Pnt3));
        }
        return out;
    };
    // How many parts the current step's mesh records share with the lists the
    // parts hold, rather than holding copies of their own.
    auto sharedWithTheParts = [this] {
        const gomb::CtrlEntPtrArray& records = doc->History().Step(doc->UndoIndex());
        int shared = 0;
        for (unsigned k = 0; k < records.size(); ++k) {
            if (!records[int(k)] || records[int(k)]->ClassID() != gomb::classid::XToyModelUndoRedoData)
                continue;
            const auto& snap = static_cast<const gomb::XToyModelUndoRedoData&>(*records[int(k)]);
            for (int i = 0; i < int(snap.toySnaps.size()); ++i) {
                const gomb::MeshSnapshot& m = snap.toySnaps[i].meshSnap;
                const gomb::MeshReadForm* read = doc->m_model.subToys[i].mesh3D.ReadForm();
                shared += read && m.positions.Shares(read->positions) && m.faces.Shares(read->corners)
                        && m.colors.Shares(read->colours)
                    ? 1
                    : 0;
            }
        }
        return shared;
    };
    const std::vector<unsigned char> before = take();

    {
        SCOPED_TRACE("every part deleted, the delete undone, redone and undone again");
        gomb::cvector<int> all;
        for (int i = 0; i < kParts; ++i)
            all.push_back(i);
        int released = 0;
        partcmd::DeleteParts(*doc, all, [&released](int) { ++released; });
        ASSERT_EQ(released, kParts);
        ASSERT_EQ(doc->m_model.size(), 0);
        doc->Undo();
        ASSERT_EQ(doc->m_model.size(), kParts);
        EXPECT_TRUE(take() == before);
        doc->Redo();
        EXPECT_EQ(doc->m_model.size(), 0);
        doc->Undo();
        EXPECT_TRUE(take() == before);
        // A step recording every mesh now takes the lists the parts came back from.
        std::vector<int> every(kParts);
        for (int i = 0; i < kParts; ++i)
            every[i] = i;
        Record(every);
        EXPECT_EQ(sharedWithTheParts(), kParts);
        doc->Undo();
    }
    {
        SCOPED_TRACE("every part moved, the move undone");
        for (gomb::XSubToy& part : parts) {
            part.extremeVerts.clear(); // working data no step holds
            part.extremeVerts.push_back(part.id);
            part.TransSubToy(gomb::Pnt3(7, -2, 1));
        }
        std::vector<int> every(kParts);
        for (int i = 0; i < kParts; ++i)
            every[i] = i;
        Record(every);
        doc->Undo();
        ASSERT_EQ(doc->m_model.size(), kParts);
        EXPECT_TRUE(take() == before);
        for (const gomb::XSubToy& part : parts)
            EXPECT_EQ(part.extremeVerts.size() == 1 ? part.extremeVerts[0] : -1, part.id) << "kept with its part";
        // The parts kept their faces, so their pencil lines were seated again on
        // the restored vertices: that reads the mesh, it does not change it.
        Record(every);
        EXPECT_EQ(sharedWithTheParts(), kParts);
        doc->Undo();
    }
}
