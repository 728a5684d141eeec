// The document window's two views side by side: the split commands, the tools
// and sketches in the 3D view beside the flat view or with it hidden, the flat
// view drawn after undo, redo and an open, and the menus and frames that
// follow the active view.
#include "tests/app/gui/draw_frame_fixture.h"

using namespace drawframefix;

TEST(DrawFrameGui, SplitCommandsSetTheVisibleSides)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    QWidget* toy = p.frame->m_pToyView->GetContainer();
    QWidget* flat = p.frame->m_pPatView->GetContainer();
    struct Step {
        unsigned command;
        bool toyShown, flatShown;
        int mode;
        unsigned ticked;
    };
    const Step steps[] = {
        {cmd::kSplitBoth, true, true, 2, cmd::kSplitBoth},
        {cmd::kSplitFlatOnly, false, true, 1, cmd::kSplitFlatOnly},
        {cmd::kSplitBoth, true, true, 2, cmd::kSplitBoth},
        {cmd::kSplitToyOnly, true, false, 0, cmd::kSplitToyOnly},
        {cmd::kSplitFlatOnly, false, true, 1, cmd::kSplitFlatOnly},
        {cmd::kSplitToyOnly, true, false, 0, cmd::kSplitToyOnly},
        {cmd::kSplitToyOnly, true, false, 0, cmd::kSplitToyOnly},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Commands().Execute(s.command)) << s.command;
        EXPECT_EQ(toy->isVisible(), s.toyShown) << s.command;
        EXPECT_EQ(flat->isVisible(), s.flatShown) << s.command;
        EXPECT_EQ(p.frame->m_nSplitMode, s.mode) << s.command;
        for (unsigned id : {cmd::kSplitToyOnly, cmd::kSplitFlatOnly, cmd::kSplitBoth}) {
            const platform::CmdUI ui = p.State(id);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.check, id == s.ticked ? 1 : 0) << "after " << s.command << ": " << id;
        }
    }
}

// With both views shown the 3D view is narrower and the tips window takes
// more of it. The tips stay in its bottom-right corner, and the tools work in the
// rest of the view as in the 3D view alone: a sketched outline becomes a part
// (with its undo), a click selects it, Alt and a drag turn the view, and a brush
// stroke over the part is one undo step.
TEST(DrawFrameGui, ToolsWorkInThe3DViewBesideTheFlatView)
{
    ProgramWindow p;
    ASSERT_TRUE(p.exposed);
    CToyView& view = *p.frame->m_pToyView;
    view.m_showTips = true;
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    ASSERT_TRUE(Commands().Execute(cmd::kSketch));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.frame->m_pPatView->GetGLWindow(), testsupport::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&view] { return bool(tipscheck::TipsWindowFits(view)); }, testsupport::kEventWaitMs))
        << tipscheck::TipsWindowFits(view).message();
    EXPECT_TRUE(p.frame->IsToyViewActive());

    ViewMouse m{&view, view.GetGLWindow()};
    const int W = view.m_gl.Width(), H = view.m_gl.Height();
    // The view's size in device pixels, the tips window's corner in window points.
    const double ratio = m.w->devicePixelRatio();
    const QSize corner = CommandsOf(view)->m_pTipsDlg->CornerIn(QSize(W, H) / ratio) * ratio;
    // The outline lies wholly in the larger strip the tips leave free: left of them or above them.
    const QSize free = (W - corner.width()) * H >= W * (H - corner.height()) ? QSize(W - corner.width(), H)
                                                                              : QSize(W, H - corner.height());
    const int radius = std::min(free.width(), free.height()) / 3;
    const CPoint centre(free.width() / 2, free.height() / 2);
    ASSERT_GE(radius, 30) << "view " << W << "x" << H << ", tips corner " << corner.width() << "x"
                          << corner.height();
    std::vector<CPoint> outline;
    for (int i = 0; i < 48; ++i)
        outline.push_back(CPoint(centre.x + int(std::lround(radius * std::cos(i * M_PI / 24))),
            centre.y + int(std::lround(radius * std::sin(i * M_PI / 24)))));
    m.Stroke(outline);
    ASSERT_EQ(p.doc->m_model.size(), 1);
    EXPECT_TRUE(p.State(cmd::kUndo).enabled);

    ASSERT_TRUE(Commands().Execute(cmd::kSelect));
    m.Stroke({centre});
    ASSERT_EQ(p.doc->m_model.selIdx.size(), 1u);
    EXPECT_EQ(p.doc->m_model.selIdx[0], 0);

    const int steps = p.doc->UndoStepCount();
    const gomb::MatX4 before = view.GetNode().GetGlobalMatrix();
    m.Stroke({centre, CPoint(centre.x + 20, centre.y), CPoint(centre.x + 40, centre.y + 10),
                 CPoint(centre.x + 60, centre.y + 30)},
        Qt::AltModifier);
    EXPECT_NE(view.GetNode().GetGlobalMatrix().m[0], before.m[0]);
    EXPECT_EQ(p.doc->m_model.size(), 1);
    EXPECT_EQ(p.doc->UndoStepCount(), steps);

    ASSERT_TRUE(Commands().Execute(cmd::kBrush));
    m.Stroke({CPoint(centre.x - radius / 3, centre.y), centre, CPoint(centre.x + radius / 3, centre.y)});
    EXPECT_EQ(p.doc->UndoStepCount(), steps + 1);
}

// A sketch finished with only the flat view shown: its dialog's OK builds the
// part as it does beside the 3D view. The hidden 3D view was squeezed to a few
// pixels, the outline measured in those pixels, and OK said the outline was
// wrong (绘制的轮廓线不正确，无法生成三维模型！).
TEST(DrawFrameGui, ASketchFinishedWithOnlyTheFlatViewShownBuildsItsPart)
{
    ProgramWindow p;
    ASSERT_TRUE(p.exposed);
    std::vector<std::string> messages;
    const platform::Prompter previous = platform::SetPrompter([&messages](const platform::MsgRequest& r) {
        messages.push_back(r.text);
        return platform::MsgAnswer::OK;
    });
    CToyView& view = *p.frame->m_pToyView;
    view.m_showTips = false;
    view.Sketch().advanceFun = true;
    ASSERT_TRUE(Commands().Execute(cmd::kSketch));
    ViewMouse m{&view, view.GetGLWindow()};
    const int W = view.m_gl.Width(), H = view.m_gl.Height();
    std::vector<CPoint> outline;
    for (int i = 0; i < 48; ++i)
        outline.push_back(CPoint(W / 2 + int(std::lround(100 * std::cos(i * M_PI / 24))),
            H / 2 + int(std::lround(100 * std::sin(i * M_PI / 24)))));
    m.Stroke(outline);
    CSketchDrawDlg* dlg = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<CSketchDrawDlg*>(w); d && d->isVisible())
            dlg = d;
    ASSERT_NE(dlg, nullptr) << "the stroke became a sketch with its dialog";
    ASSERT_EQ(p.doc->m_model.size(), 0);

    ASSERT_TRUE(Commands().Execute(cmd::kSplitFlatOnly));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.m_gl.Width(), W) << "the hidden view keeps the size it was shown at";
    EXPECT_EQ(view.m_gl.Height(), H);
    QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(p.doc->m_model.size(), 1);

    // Shown again, the view takes the size its side has now.
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetGLWindow(), testsupport::kEventWaitMs));
    const CGLWindow* window = view.GetGLWindow();
    EXPECT_EQ(view.m_gl.Width(), std::max(5, window->DeviceWidth()));
    EXPECT_EQ(view.m_gl.Height(), std::max(5, window->DeviceHeight()));
    EXPECT_LT(view.m_gl.Width(), W) << "beside the flat view";
    platform::SetPrompter(previous);
}

TEST(DrawFrameGui, RenderModeItemsFollowThePartsAndTheActiveView)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    const unsigned items[] = {cmd::kMenuWire, cmd::kMenuShade, cmd::kMenuTransparent, cmd::kWire,
        cmd::kShade, cmd::kTransparent};
    for (unsigned id : items) {
        const platform::CmdUI ui = p.State(id);
        EXPECT_FALSE(ui.enabled) << id;
        EXPECT_EQ(ui.check, 0) << id;
    }
    Commands().UpdateAll();
    EXPECT_FALSE(Commands().Action(cmd::kMenuShade)->isEnabled());

    p.AddPart();
    for (unsigned id : {cmd::kMenuShade, cmd::kShade}) {
        EXPECT_TRUE(p.State(id).enabled) << id;
        EXPECT_EQ(p.State(id).check, 1) << id;
    }
    EXPECT_EQ(p.State(cmd::kMenuWire).check, 0);
    EXPECT_TRUE(Commands().Execute(cmd::kWire));
    EXPECT_EQ(p.frame->m_pToyView->m_renderMode, 0);
    EXPECT_EQ(p.State(cmd::kMenuWire).check, 1);
    // The save commands need a part too.
    EXPECT_TRUE(p.State(cmd::kFileSave).enabled);

    // With the flat view active the menu's render modes go off.
    p.frame->SetActiveView(1);
    EXPECT_FALSE(p.State(cmd::kMenuWire).enabled);
    EXPECT_FALSE(p.State(cmd::kRotate).enabled);
}

// Pixels on screen near the flat view's middle that differ from its background.
static int DrawnNearTheMiddle(CPatView& flat)
{
    QWindow* w = flat.GetGLWindow();
    return screenpixels::UnlikeAround(w, QPoint(w->width() / 2 - 20, w->height() / 2 - 20), flat.m_bkColor);
}

TEST(DrawFrameGui, UndoAndRedoRedrawTheFlatView)
{
    // After an undo the flat view went on showing the outline of a part that
    // was gone, until something else redrew it.
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    CPatView& flat = *p.frame->m_pPatView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flat.GetGLWindow(), testsupport::kEventWaitMs));
    const auto drawnInTheMiddle = [&flat] { return DrawnNearTheMiddle(flat); };
    // A part whose flat outline is a square crossing the middle with its diagonal.
    gomb::TMeshBase square = meshfix::Make(
        {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}}, {{0, 1, 2}, {0, 2, 3}});
    square.ComputeNormals(true, true);
    p.AddParts({{meshfix::Cube(50), 0}});
    p.doc->m_model.subToys[0].coarseMesh2D = gomb::TMesh(square);
    flat.Render();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() > 0; }, testsupport::kEventWaitMs));

    // Back to the empty start: the square goes from the flat view.
    ASSERT_TRUE(Commands().Execute(cmd::kUndo));
    ASSERT_EQ(p.doc->m_model.size(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() == 0; }, testsupport::kEventWaitMs));
    // A part brought back has no flat outline (the steps keep none): nothing shows.
    p.doc->m_model.subToys.push_back(gomb::XSubToy());
    p.doc->m_model.subToys[0].coarseMesh2D = gomb::TMesh(square);
    flat.Render();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() > 0; }, testsupport::kEventWaitMs));
    ASSERT_TRUE(Commands().Execute(cmd::kRedo));
    ASSERT_EQ(p.doc->m_model.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() == 0; }, testsupport::kEventWaitMs));
}

// The project file keeps a sketched part's outline but not its flat meshes: an
// opened project showed an empty flat view until the part was drawn again.
TEST(DrawFrameGui, AnOpenedProjectShowsItsFlatOutlines)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    CPatView& flat = *p.frame->m_pPatView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flat.GetGLWindow(), testsupport::kEventWaitMs));
    const auto drawnInTheMiddle = [&flat] { return DrawnNearTheMiddle(flat); };
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    gomb::cvector<gomb::Pnt3> outline;
    for (int i = 0; i < 60; ++i)
        outline.push_back(gomb::Pnt3(150 * std::cos(i * M_PI / 30), 150 * std::sin(i * M_PI / 30), 0));
    ASSERT_TRUE(part.Create3dSubToyBy2DInput(outline, gomb::Pnt3(0, 0, 1), gomb::Pnt3(), 1.0, false));
    const int faces = part.coarseMesh2D.GetFNum();
    p.doc->m_model.subToys.push_back(part);
    p.doc->GetToyView()->InitSubToyTexPaint(0, 0xFF3080C0);
    // A pipe beside it has a tube and no outline: it has no flat outline to
    // show, neither before the save nor after the open.
    gomb::cvector<gomb::Pnt3> centre;
    for (int i = 0; i < 12; ++i)
        centre.push_back(gomb::Pnt3(-120 + 20 * i, 200 + 40 * std::sin(i * M_PI / 11), 0));
    gomb::TMeshBase tube;
    ASSERT_TRUE(CreatePipelineMeshByCurvePts(centre, gomb::Pnt3(0, 0, 1), tube));
    gomb::XSubToy pipe;
    pipe.mesh3D = gomb::TMesh(tube);
    pipe.BackUpOriData();
    p.doc->m_model.subToys.push_back(pipe);
    p.doc->GetToyView()->InitSubToyTexPaint(1, 0xFF3080C0);
    ASSERT_EQ(p.doc->m_model.subToys[1].coarseMesh2D.GetVNum(), 0);
    p.RecordStep();
    flat.Render();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() > 0; }, testsupport::kEventWaitMs));

    testsupport::TempDir dir;
    const std::string path = dir.file("flat.toy");
    CSysManager* manager = CSysManager::GetInstance();
    ASSERT_TRUE(manager->SaveProject(path, false));
    ASSERT_TRUE(manager->OpenFileVersion(path));
    ASSERT_EQ(p.doc->m_model.size(), 2);
    EXPECT_EQ(p.doc->m_model.subToys[0].coarseMesh2D.GetFNum(), faces);
    EXPECT_FALSE(p.doc->m_model.subToys[0].axisLines.empty());
    EXPECT_EQ(p.doc->m_model.subToys[1].coarseMesh2D.GetVNum(), 0);
    EXPECT_TRUE(p.doc->m_model.subToys[1].axisLines.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawnInTheMiddle() > 0; }, testsupport::kEventWaitMs));
}

// Pixels of the 3D view's frame in a strong colour: the painted part's (the
// background is white, and only the small axes beside it are coloured).
static int PartPixels(CToyView& view)
{
    std::vector<unsigned char> px;
    int width = 0, height = 0;
    if (!view.ReadFramePixels(px, width, height))
        return -1;
    int n = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        n += std::max({px[i], px[i + 1], px[i + 2]}) - std::min({px[i], px[i + 1], px[i + 2]}) > 60;
    return n;
}

// The project file keeps the 3D view's node and zoom but no centre, and an
// open looks at the origin: a part fitted far from the origin opened wholly
// outside the view, one fitted a little off opened partly out of it (half a
// ball at the window's top). A save puts the centre into the node it keeps, so
// that the view opens as it was saved, in this program and in a fresh one; a
// file whose view shows nothing (as one written before did) is fitted.
TEST(DrawFrameGui, AnOpenedProjectShowsItsPartsAsTheSavedViewDid)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    CToyView& view = p.View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetGLWindow(), testsupport::kEventWaitMs));
    ASSERT_EQ(view.m_bgColor, 0xFFFFFFu);
    const struct {
        const char* what;
        double x;   // where the cube lies along x
        bool fit;   // the view fitted to it before the save, else zoomed to 300
        double pan; // then moved right by this many half widths
        bool keeps; // the reopened view is the one saved
    } cases[] = {
        {"a cube fitted far from the origin", 900, true, 0, true},
        {"a cube in the middle", 0, false, 0, true},
        {"a cube fitted near the origin", 20, true, 0, true},
        {"a cube fitted far away and moved partly out of sight", 900, true, 0.9, true},
        {"a cube out of sight of the saved view", 900, false, 0, false},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.doc->m_model.subToys.clear();
        p.AddParts({{meshfix::Cube(50), c.x}});
        p.doc->GetToyView()->InitSubToyTexPaint(0, 0xFF3080C0);
        view.m_center = gomb::Pnt3(0, 0, 0);
        view.m_node.SetIdentity();
        if (c.fit)
            ASSERT_TRUE(Commands().Execute(cmd::kZoomToModel));
        else
            view.m_halfWidth = 300;
        view.m_node.Translate(nullptr, gomb::Pnt3(c.pan * view.m_halfWidth, 0, 0));
        const double savedHalfWidth = view.GetHalfWidth();
        const gomb::Pnt3 cube(c.x, 0, 0);
        const gomb::Pnt3 savedAt = WindowPointOf(view, cube);
        const int savedPixels = PartPixels(view);
        const std::string path = dir.file("view.toy");
        ASSERT_TRUE(CSysManager::GetInstance()->SaveProject(path, false));
        ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
        ASSERT_EQ(p.doc->m_model.size(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return PartPixels(view) > 1000; }, testsupport::kEventWaitMs))
            << "half width " << view.GetHalfWidth() << ", centre " << view.m_center.x;
        const gomb::Pnt3 at = WindowPointOf(view, cube);
        if (c.keeps) {
            EXPECT_EQ(view.GetHalfWidth(), savedHalfWidth);
            EXPECT_NEAR(at.x, savedAt.x, 0.01);
            EXPECT_NEAR(at.y, savedAt.y, 0.01);
            EXPECT_NEAR(PartPixels(view), savedPixels, savedPixels / 50);
        } else {
            // Fitted as C fits it.
            ASSERT_TRUE(Commands().Execute(cmd::kZoomToModel));
            const gomb::Pnt3 fitted = WindowPointOf(view, cube);
            EXPECT_NEAR(at.x, fitted.x, 0.5);
            EXPECT_NEAR(at.y, fitted.y, 0.5);
        }
    }
}

// 新建 and an open in the same session look at the new project as a program
// started afresh does. The centre an old fit moved stayed: a stroke drawn in
// the middle of the window made its part far from the origin, and a delete of
// every part then moved the view by the old project's box centre.
TEST(DrawFrameGui, ANewProjectIsLookedAtAsAtTheProgramsStart)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = p.View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetGLWindow(), testsupport::kEventWaitMs));
    // Yes to clearing the model and to the delete, No to saving the old project.
    const platform::Prompter old = platform::SetPrompter([](const platform::MsgRequest& r) {
        const bool clear = r.text.find("清除") != std::string::npos || r.text.find("删除") != std::string::npos;
        return clear ? platform::MsgAnswer::Yes : platform::MsgAnswer::No;
    });
    ViewMouse m{&view, view.GetGLWindow()};
    for (const bool byOpen : {false, true}) {
        SCOPED_TRACE(byOpen ? "an open" : "新建");
        testsupport::TempDir dir;
        const std::string path = dir.file("empty-start.toy");
        if (byOpen) {
            // A project whose view is the start's: a cube at the origin.
            p.AddParts({{meshfix::Cube(50), 0}});
            p.doc->GetToyView()->InitSubToyTexPaint(int(p.doc->m_model.size()) - 1, 0xFF3080C0);
            view.m_center = gomb::Pnt3(0, 0, 0);
            view.m_node.SetIdentity();
            view.m_halfWidth = 500;
            ASSERT_TRUE(CSysManager::GetInstance()->SaveProject(path, false));
        }
        // An old project fitted far from the origin.
        p.doc->m_model.subToys.clear();
        p.AddParts({{meshfix::Cube(50), 900}});
        p.doc->GetToyView()->InitSubToyTexPaint(0, 0xFF3080C0);
        ASSERT_TRUE(Commands().Execute(cmd::kZoomToModel));
        ASSERT_GT(view.m_center.x, 800);
        if (byOpen) {
            ASSERT_TRUE(CSysManager::GetInstance()->OpenFileVersion(path));
            ASSERT_TRUE(p.doc->DeleteOneModel(0));
        } else {
            ASSERT_TRUE(Commands().Execute(cmd::kFileNew));
        }
        ASSERT_EQ(p.doc->m_model.size(), 0);
        EXPECT_EQ(view.GetHalfWidth(), 500);
        // The new project shows the flat view beside this one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.m_gl.Width() == int(std::lround(m.w->width() * m.w->devicePixelRatio())); },
            testsupport::kEventWaitMs));
        // A circle drawn about the middle of the window: a fresh start's view
        // shows the origin there.
        const CPoint c = m.Centre();
        ASSERT_TRUE(Commands().Execute(cmd::kSketch));
        for (int round = 0; round < 2; ++round) {
            std::vector<CPoint> outline;
            for (int i = 0; i < 40; ++i)
                outline.push_back(CPoint(c.x + int(std::lround(60 * std::cos(i * M_PI / 20))),
                    c.y + int(std::lround(60 * std::sin(i * M_PI / 20)))));
            m.Stroke(outline);
            ASSERT_EQ(p.doc->m_model.size(), 1) << "round " << round;
            double x0 = 0, x1 = 0, y1 = 0, y0 = 0, z1 = 0, z0 = 0;
            p.doc->m_model.GetToyBox(x0, x1, y1, y0, z1, z0);
            EXPECT_NEAR((x0 + x1) / 2, 0, 5) << "round " << round;
            EXPECT_NEAR((y0 + y1) / 2, 0, 5) << "round " << round;
            const CPoint at = m.WindowOf(gomb::Pnt3((x0 + x1) / 2, (y0 + y1) / 2, 0));
            EXPECT_NEAR(at.x, c.x, 5) << "round " << round;
            EXPECT_NEAR(at.y, c.y, 5) << "round " << round;
            // Then every part deleted through the menu, and drawn again.
            ASSERT_TRUE(Commands().Execute(cmd::kSelect));
            m.Stroke({c});
            ASSERT_TRUE(Commands().Execute(cmd::kDelete));
            ASSERT_EQ(p.doc->m_model.size(), 0) << "round " << round;
            ASSERT_TRUE(Commands().Execute(cmd::kSketch));
        }
    }
    platform::SetPrompter(old);
}

TEST(DrawFrameGui, EditAndPaintMenusFollowTheActiveView)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    p.AddPart();
    ASSERT_TRUE(p.doc->DeleteOneModel(0));
    QList<QAction*> tops = p.main.menuBar()->actions();
    ASSERT_EQ(tops.size(), 7);
    EXPECT_TRUE(p.State(cmd::kMenuUndo).enabled);

    p.frame->ShowSplitterSide(1);
    p.frame->SetActiveView(1);
    EXPECT_TRUE(p.frame->IsPatViewActive());
    EXPECT_TRUE(p.frame->m_pPatView->IsActive());
    EXPECT_FALSE(p.frame->m_pToyView->IsActive());
    EXPECT_FALSE(tops[1]->isEnabled());
    EXPECT_FALSE(tops[4]->isEnabled());
    EXPECT_TRUE(tops[2]->isEnabled());
    EXPECT_FALSE(p.State(cmd::kMenuUndo).enabled);
    // The toolbar's undo, which acts through the 3D view only, is off as well, and
    // the yellow border has moved to the flat view.
    EXPECT_FALSE(p.State(cmd::kUndo).enabled);
    ST_SplitterWnd& splitter = *p.frame->m_pPatView->m_pSplitter;
    EXPECT_EQ(splitter.GetActivePane(), splitter.CurrentView(1));
    // Shown alone and then beside the 3D view again (the panes change places
    // while one is hidden), the border and the menus still name one view.
    ASSERT_TRUE(Commands().Execute(cmd::kSplitFlatOnly));
    EXPECT_TRUE(p.frame->IsPatViewActive());
    EXPECT_EQ(splitter.GetActivePane(), splitter.CurrentView(1));
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter.GetActivePane(), splitter.CurrentView(p.frame->IsPatViewActive() ? 1 : 0));
    EXPECT_EQ(tops[1]->isEnabled(), !p.frame->IsPatViewActive());

    // Back in the 3D view everything is as its own rules say.
    p.frame->SetActiveView(0);
    EXPECT_TRUE(tops[1]->isEnabled());
    EXPECT_TRUE(tops[4]->isEnabled());
    EXPECT_TRUE(p.State(cmd::kMenuUndo).enabled);
    EXPECT_TRUE(p.State(cmd::kUndo).enabled);
    EXPECT_EQ(splitter.GetActivePane(), splitter.CurrentView(0));
}

// The focus going to the flat view and back draws the 3D view again only when
// a transform of it ends: nothing else in its picture changes, and a whole
// frame of a big model held back the press that moved the focus. That frame is
// asked for, not drawn before the activation returns.
TEST(DrawFrameGui, MovingTheFocusBetweenTheViewsDrawsThe3DViewOnlyWhenATransformEnds)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    p.AddPart();
    CToyView& v = *p.frame->m_pToyView;
    v.Render();
    const int frames = v.FramesShown();
    p.frame->SetActiveView(1);
    p.frame->SetActiveView(0);
    EXPECT_TRUE(v.IsActive());
    EXPECT_FALSE(v.RenderPending());
    EXPECT_EQ(v.FramesShown(), frames);

    v.Transform().SetMode(TransformMode::Move);
    p.frame->SetActiveView(1);
    EXPECT_EQ(v.Transform().Mode(), TransformMode::None);
    EXPECT_EQ(v.FramesShown(), frames);
    EXPECT_TRUE(v.RenderPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.RenderPending(); }, testsupport::kEventWaitMs));
    EXPECT_GT(v.FramesShown(), frames);
}
