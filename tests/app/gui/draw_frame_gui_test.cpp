// The document window in the main window: what it opens with, its menus,
// accelerators and toolbars, and its commands.
#include "tests/app/gui/draw_frame_fixture.h"

#include <QMenu>

#include "tests/support/recording_progress_bar.h"

using namespace drawframefix;

namespace {

// One line per menu entry the user sees: depth, id (0 for popups and
// separators), text. Hidden entries (the recent files while there are none) are left out.
void DumpMenu(QMenu* menu, int depth, std::ostringstream& out)
{
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        out << std::string(std::size_t(depth) * 2, ' ');
        if (a->isSeparator()) {
            out << "-\n";
        } else if (a->menu()) {
            out << "popup " << a->text().toStdString() << "\n";
            DumpMenu(a->menu(), depth + 1, out);
        } else {
            out << a->data().toUInt() << " " << a->text().toStdString() << "\n";
        }
    }
}

} // namespace

TEST(DrawFrameGui, OpensOneNewDesignWindowWithOnlyThe3DView)
{
    ProgramWindow p;
    ASSERT_TRUE(p.active);
    ASSERT_NE(p.doc, nullptr);
    ASSERT_NE(p.frame, nullptr);
    EXPECT_TRUE(p.exposed);
    EXPECT_EQ(p.main.centralWidget(), p.frame);
    EXPECT_EQ(p.doc->GetTitle(), "Quillon");
    std::string name;
    EXPECT_TRUE(p.tmpl.GetDocString(name, CDocTemplate::docName));
    EXPECT_EQ(name, "New Design");

    EXPECT_TRUE(p.frame->m_pToyView->GetContainer()->isVisible());
    EXPECT_FALSE(p.frame->m_pPatView->GetContainer()->isVisible());
    EXPECT_EQ(p.frame->m_nSplitMode, 0);
    EXPECT_EQ(p.doc->SplitWindowMode(), 0);
    EXPECT_TRUE(p.frame->IsToyViewActive());
    EXPECT_TRUE(p.frame->m_pToyView->IsActive());

    // Pane 0 tells what the sketch tool, on from the start, does.
    const std::string panes[] = {views::ToolHintText(views::ToolKind::FreeHand, SubMode::Outline, TransformMode::None),
        "模型名:  ", "视图: 正视图", "x: 0", "y: 0", "z: 0"};
    ASSERT_EQ(p.statusBar->GetPaneCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.statusBar->GetPaneText(i), panes[i]) << "pane " << i;
    // The document holds its base step only.
    EXPECT_EQ(p.doc->UndoStepCount(), 1);
    EXPECT_EQ(p.doc->UndoIndex(), 0);

    // Opening again keeps the one window and document.
    CDrawDoc* again = p.tmpl.OpenDocumentFile(nullptr);
    EXPECT_EQ(again, p.doc);
    EXPECT_EQ(p.tmpl.Frame(), p.frame);

    // Closing the project shows both views again.
    std::string folder, file;
    p.doc->OnCloseProject(folder, file);
    EXPECT_EQ(p.frame->m_nSplitMode, 2);
    EXPECT_TRUE(p.frame->m_pPatView->GetContainer()->isVisible());

    // Closing the window gives the main window its own content and menus back.
    p.tmpl.CloseAllDocuments();
    EXPECT_EQ(p.tmpl.Frame(), nullptr);
    EXPECT_EQ(p.tmpl.Document(), nullptr);
    EXPECT_EQ(p.main.centralWidget(), p.central);
    EXPECT_TRUE(p.main.menuBar()->actions().isEmpty());
    EXPECT_FALSE(Commands().Query(cmd::kRenderMode).enabled);
}

TEST(DrawFrameGui, MenuTreeAcceleratorsAndToolbarsAreTheResourceTables)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    std::ostringstream dump;
    for (QAction* top : p.main.menuBar()->actions()) {
        dump << "popup " << top->text().toStdString() << "\n";
        DumpMenu(top->menu(), 1, dump);
    }
    const std::string expected = R"(popup 文件(&F)
  57600 新建	Ctrl+N
  32770 打开	Ctrl+O
  32771 保存	Ctrl+S
  32772 另存为
  -
  32877 输入	Ctrl+I
  32878 输出
  32915 增添模型
  -
  33097 读入图片
  -
  33120 保存截图
  -
  33044 打开部件库	Ctrl+L
  33045 保存部件库
  -
  57665 退出	Ctrl+Q
popup 编辑(&E)
  32988 选择
  -
  32790 撤消	Ctrl+Z
  32791 重复	Ctrl+Y
  -
  32975 删除	Del     
  33051 拷贝	Ctrl+C
  33052 粘帖	Ctrl+V
  33055 镜像粘帖	Ctrl+Shift+V
popup 显示(&V)
  32852 主工具栏
  32850 绘制工具栏
  33031 画图工具栏
  33122 基本几何体工具栏
  -
  popup 视向设置
    32788 正视图	F
    32819 后视图	B
    32820 俯视图	T
    32821 仰视图	U
    32824 左视图	L
    32825 右视图	R
    32872 轴视图	P
  32831 缩放至最合适	C
  -
  popup 渲染模式
    32800 线框模式
    32802 阴影模式
    33100 透明模式
  popup 模型变换
    32844 旋转	Q
    32845 平移	W
    32846 缩放	E
  -
  32867 背景网格	Ctrl+G
  32957 模型树结构
  -
  popup 视图窗口
    32864 只显示三维视图
    32865 只显示平面视图
    32866 同时显示两个视图
  -
  33185 显示纹理
  33108 显示图片
popup 绘制(&D)
  32986 草图绘制
  33019 拉伸体绘制
  33080 椭球体绘制
  33150 心型
  33065 回转体绘制
  33161 管道曲面
  popup 基本几何体
    33067 球
    33158 椭球
    33068 立方体
    33069 圆柱
    33070 圆锥
    33114 圆环
  -
  32991 模型合并	M
  33037 模型切割
  32993 模型切除
  33146 切分
  33042 局部变形
  33083 关节变形
  33131 轮廓变形
  32989 轴变形
  33038 拉伸
  33046 拉伸（第二种）
  33047 表面抹平
  33036 镜像对称
  -
  32992 局部表面光滑
  33105 整体表面光滑
  33043 局部网格加密
  33103 整体网格加密
  33107 整体网格简化
popup 画图(&P)
  33135 画笔	D
  33144 曲线
  33163 椭圆
  33162 心形图案
  33064 在模型表面上绘制自由线
  33073 填充	K
  33075 取色
  -
  33167 贴图
popup 设置(&S)
  33078 模型尺寸
  32893 量尺
  -
  32805 长度单位
  32806 网格大小
  -
  33176 对称绘制
  33173 草图线颜色
  32955 背景颜色
  32956 设置三维模型的颜色
  -
  33035 高级设置
popup 帮助(&H)
  32829 用户手册	F1
  33133 操作提示
  57664 关于Quillon
)";
    EXPECT_EQ(dump.str(), expected);

    // Accelerators: key chord and command, as the resource lists them.
    const std::pair<const char*, unsigned> accelerators[] = {{"Ctrl+Q", 57665}, {"B", 32819},
        {"Ctrl+F4", 32801}, {"Ctrl+C", 33051}, {"Del", 32975}, {"Ctrl+Shift+V", 33055},
        {"Ctrl+I", 32877}, {"Ctrl+N", 57600}, {"Ctrl+L", 33044}, {"K", 33073},
        {"Ctrl+M", 33169}, {"W", 32845}, {"Ctrl+Y", 32818}, {"Ctrl+Z", 32817},
        {"Ctrl+V", 33052}, {"Q", 32844}, {"Ctrl+G", 32867}, {"D", 33135}, {"Ctrl+O", 32770},
        {"Ctrl+S", 32771}, {"F1", 32829}, {"U", 32821}, {"F", 32788}, {"L", 32824},
        {"P", 32872}, {"R", 32825}, {"T", 32820}, {"E", 32846}, {"C", 32831}, {"M", 32991}};
    std::map<std::string, unsigned> byKey;
    for (QAction* a : p.main.actions())
        for (const QKeySequence& k : a->shortcuts())
            byKey[k.toString(QKeySequence::PortableText).toStdString()] = a->data().toUInt();
    EXPECT_EQ(byKey.size(), std::size(accelerators));
    for (const auto& [keys, id] : accelerators)
        EXPECT_EQ(byKey[keys], id) << keys;

    // Toolbars: their ids, titles and buttons in order (0 = separator).
    struct Bar {
        int id;
        const char* title;
        std::vector<unsigned> buttons;
        Qt::ToolBarArea area;
    };
    const Bar bars[] = {
        {146, "主工具栏",
            {57600, 32770, 32771, 0, 32817, 32818, 0, 32844, 32845, 32846, 32831, 0, 32833, 0,
                33085, 0, 32893},
            Qt::TopToolBarArea},
        {103, "绘制工具栏",
            {32988, 32986, 33080, 33150, 33065, 33161, 32991, 33042, 33037, 32993, 33146, 33105,
                33103, 33036, 33083, 33131, 32989, 33038, 33046},
            Qt::LeftToolBarArea},
        {271, "基本几何体工具栏", {33067, 33068, 33069, 33070}, Qt::TopToolBarArea},
    };
    for (const Bar& bar : bars) {
        auto* tb = qobject_cast<QToolBar*>(platform::FindDescendantById(&p.main, bar.id));
        ASSERT_NE(tb, nullptr) << bar.id;
        EXPECT_EQ(tb->windowTitle().toStdString(), bar.title);
        EXPECT_EQ(p.main.toolBarArea(tb), bar.area) << bar.id;
        EXPECT_TRUE(tb->isVisible()) << bar.id;
        std::vector<unsigned> buttons;
        for (QAction* a : tb->actions())
            buttons.push_back(a->isSeparator() ? 0u : a->data().toUInt());
        EXPECT_EQ(buttons, bar.buttons) << bar.id;
    }
    // Render mode and view point carry their drop-down menus (150 and 203).
    auto* main = qobject_cast<QToolBar*>(platform::FindDescendantById(&p.main, 146));
    auto* renderButton = qobject_cast<QToolButton*>(main->widgetForAction(Commands().Action(32833)));
    ASSERT_NE(renderButton, nullptr);
    ASSERT_NE(renderButton->menu(), nullptr);
    std::ostringstream drop;
    DumpMenu(renderButton->menu(), 0, drop);
    EXPECT_EQ(drop.str(), "32854 线框模式\n32855 阴影模式\n32858 透明模式\n");
    std::ostringstream views;
    DumpMenu(p.frame->DropDownMenuOf(33085), 0, views);
    EXPECT_EQ(views.str(),
        "32788 正视图\tF\n32819 后视图\tB\n32820 俯视图\tT\n32821 仰视图\tU\n32824 左视图\tL\n"
        "32825 右视图\tR\n32872 轴测图\tP\n");
    EXPECT_EQ(p.frame->DropDownMenuOf(32817), nullptr);

    // Tooltips and prompts come from the string table.
    EXPECT_EQ(Commands().Action(32844)->toolTip().toStdString(),
        ToolTipOf(LocalCommandString(32844)));
}

TEST(DrawFrameGui, RenderModeAndViewPointCycle)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = *p.frame->m_pToyView;
    EXPECT_EQ(view.m_renderMode, 1);
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Commands().Execute(cmd::kRenderMode));
        modes.push_back(view.m_renderMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{3, 0, 1}));
    // A mode outside the cycle stays.
    view.m_renderMode = 2;
    Commands().Execute(cmd::kRenderMode);
    EXPECT_EQ(view.m_renderMode, 2);
    view.m_renderMode = 1;

    std::vector<int> indexes;
    const int start = view.m_viewIndex;
    for (int i = 0; i < 7; ++i) {
        Commands().Execute(cmd::kViewPoint);
        indexes.push_back(view.m_viewIndex);
    }
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(view.m_viewIndex, start);

    // Neither cycles while the flat view is the active view.
    p.frame->SetActiveView(1);
    Commands().Execute(cmd::kRenderMode);
    Commands().Execute(cmd::kViewPoint);
    EXPECT_EQ(view.m_renderMode, 1);
    EXPECT_EQ(view.m_viewIndex, 0);
}

TEST(DrawFrameGui, AClickOnADropDownArrowOpensTheMenuAndOnTheButtonRunsTheCommand)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = *p.frame->m_pToyView;
    auto* main = qobject_cast<QToolBar*>(platform::FindDescendantById(&p.main, 146));
    ASSERT_NE(main, nullptr);
    for (const unsigned id : {cmd::kRenderMode, cmd::kViewPoint}) {
        auto* b = qobject_cast<QToolButton*>(main->widgetForAction(Commands().Action(id)));
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->menu(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(b->window(), testsupport::kEventWaitMs));
        const int mode = view.m_renderMode;
        const int index = view.m_viewIndex;

        // The arrow's part of the button, as the style lays it out.
        QStyleOptionToolButton option;
        option.initFrom(b);
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        const QRect arrow = b->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, b);
        ASSERT_FALSE(arrow.isEmpty()) << id;

        // The menu runs a loop of its own while it is open: it is closed from there.
        bool opened = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (b->menu()->isVisible()) {
                opened = true;
                b->menu()->close();
            }
        });
        closer.start(0);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, arrow.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, testsupport::kEventWaitMs)) << id;
        closer.stop();
        EXPECT_EQ(view.m_renderMode, mode) << id;
        EXPECT_EQ(view.m_viewIndex, index) << id;

        // The rest of the button runs the command and opens nothing.
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(arrow.left() / 2, b->height() / 2));
        EXPECT_FALSE(b->menu()->isVisible()) << id;
        EXPECT_TRUE(view.m_renderMode != mode || view.m_viewIndex != index) << id;
    }
}

TEST(DrawFrameGui, UndoNeedsMoreThanTheBaseStepAndBothIdsRunIt)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    for (unsigned id : {cmd::kUndo, cmd::kMenuUndo, cmd::kRedo, cmd::kMenuRedo})
        EXPECT_FALSE(p.State(id).enabled) << id;
    Commands().UpdateAll();
    QAction* undo = Commands().Action(cmd::kUndo);
    EXPECT_FALSE(undo->isEnabled());
    QTest::keyClick(&p.main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.doc->UndoIndex(), 0);

    // One recorded step: a part deleted.
    p.AddPart();
    ASSERT_TRUE(p.doc->DeleteOneModel(0));
    ASSERT_EQ(p.doc->UndoIndex(), 1);
    Commands().UpdateAll();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(Commands().Action(cmd::kMenuUndo)->isEnabled());
    EXPECT_FALSE(Commands().Action(cmd::kRedo)->isEnabled());
    QTest::keyClick(&p.main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.doc->UndoIndex(), 0);
    // The menu's redo runs the same handler as Ctrl+Y.
    EXPECT_TRUE(Commands().Execute(cmd::kMenuRedo));
    EXPECT_EQ(p.doc->UndoIndex(), 1);
    EXPECT_TRUE(Commands().Execute(cmd::kMenuUndo));
    EXPECT_EQ(p.doc->UndoIndex(), 0);
    QTest::keyClick(&p.main, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(p.doc->UndoIndex(), 1);
}

// A menu that closes over the 3D view leaves its picture there until the
// view's next frame, and an undo that puts back a large model keeps the main
// thread for seconds: after a menu the view is drawn before such an undo's
// work (its first progress). A short undo draws no frame before its work, and
// no undo does when no menu closed.
TEST(DrawFrameGui, ALongUndoAfterAMenuClosedOverTheViewDrawsTheViewFirst)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = *p.frame->m_pToyView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.GetGLWindow(), testsupport::kEventWaitMs));
    QMenu* edit = p.main.menuBar()->actions().at(1)->menu();
    ASSERT_NE(edit, nullptr);
    int atWork = -1;
    testsupport::ProgressRecorder progress;
    progress.bar->heard = [&](unsigned position) {
        if (position > 0 && atWork < 0)
            atWork = view.FramesShown();
    };
    const struct {
        const char* name;
        int parts; // spheres of 81,920 faces; none: a cube of 12
        bool menu;
        bool drawnFirst;
    } cases[] = {
        {"a short undo from the menu", 0, true, false},
        {"a long undo from the menu", 3, true, true},
        {"a long undo by its key", 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.doc->m_model.subToys.clear();
        if (c.parts == 0)
            p.AddPart();
        for (int i = 0; i < c.parts; ++i) {
            gomb::XSubToy part;
            part.mesh3D = gomb::TMesh(meshfix::Icosphere(6, 50));
            p.doc->m_model.subToys.push_back(part);
        }
        p.doc->RecordBaseStep(false);
        ASSERT_TRUE(p.doc->DeleteOneModel(0));
        view.ShowNow();
        if (c.menu) {
            edit->popup(view.GetGLWindow()->mapToGlobal(QPoint(40, 40)));
            ASSERT_TRUE(edit->isVisible());
            // As a click on an item does: the menu closes, then the command runs.
            edit->hide();
        }
        const int before = view.FramesShown();
        atWork = -1;
        ASSERT_TRUE(Commands().Execute(c.menu ? cmd::kMenuUndo : cmd::kUndo));
        ASSERT_EQ(p.doc->UndoIndex(), 0);
        ASSERT_GE(atWork, 0) << "no progress";
        EXPECT_EQ(atWork > before, c.drawnFirst) << atWork << " frames at the work, " << before << " before";
    }
}

TEST(DrawFrameGui, ThePartNamePaneEmptiesWithTheModelBeforeTheMouseMoves)
{
    // After 新建 or an undo back to the start the pane named a part that was
    // gone until the mouse next moved over the view.
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView* view = p.frame->m_pToyView;
    platform::Prompter old = platform::SetPrompter([](const platform::MsgRequest&) {
        return platform::MsgAnswer::Yes;
    });
    const auto paneShows = [&p](const std::string& text) {
        return QTest::qWaitFor([&] { return p.statusBar->GetPaneText(1) == text; }, testsupport::kEventWaitMs);
    };
    for (bool undo : {false, true}) {
        p.AddPart();
        ASSERT_TRUE(p.doc->DeleteOneModel(0));
        p.AddPart();
        p.doc->m_model.selIdx.push_back(0);
        view->Render();
        EXPECT_TRUE(paneShows("模型名:  Toy0")) << undo;
        if (undo) {
            while (p.doc->UndoIndex() > 0)
                ASSERT_TRUE(Commands().Execute(cmd::kUndo));
        } else {
            ASSERT_TRUE(Commands().Execute(cmd::kFileNew));
        }
        EXPECT_EQ(p.doc->m_model.size(), 0) << undo;
        EXPECT_TRUE(paneShows("模型名:  ")) << undo;
    }
    platform::SetPrompter(old);
}

TEST(DrawFrameGui, TransformToolbarAndColourCommands)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = *p.frame->m_pToyView;
    p.AddPart();
    p.doc->m_model.selIdx.push_back(0);
    ASSERT_NE(view.GetTool(), nullptr);

    // Rotate twice: back to no transform and an empty picked list.
    EXPECT_TRUE(Commands().Execute(cmd::kRotate));
    EXPECT_EQ(view.Transform().Mode(), TransformMode::Rotate);
    EXPECT_EQ(p.State(cmd::kRotate).check, 1);
    EXPECT_EQ(p.State(cmd::kMove).check, 0);
    FreeHandToolOps* f = view.GetTool()->FreeHandOps();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSubMode(), SubMode::Select);
    EXPECT_EQ(f->PickedParts().size(), 1u);
    EXPECT_EQ(f->CurPickedPart(), 0);
    EXPECT_TRUE(Commands().Execute(cmd::kRotate));
    EXPECT_EQ(view.Transform().Mode(), TransformMode::None);
    EXPECT_EQ(f->PickedParts().size(), 0u);
    EXPECT_EQ(f->CurPickedPart(), -1);

    // The drawing toolbar's visibility and its tick.
    QWidget* drawBar = p.frame->m_wndDrawToolBar;
    EXPECT_EQ(p.State(cmd::kDrawToolBar).check, 1);
    Commands().Execute(cmd::kDrawToolBar);
    EXPECT_TRUE(drawBar->isHidden());
    EXPECT_EQ(p.State(cmd::kDrawToolBar).check, 0);
    Commands().Execute(cmd::kDrawToolBar);
    EXPECT_FALSE(drawBar->isHidden());

    // The grid switch.
    Commands().Execute(cmd::kGrid);
    EXPECT_TRUE(view.m_showGrid);
    EXPECT_EQ(p.State(cmd::kGrid).check, 1);

    // The model colour command sets the colour parts are made in; the grid colour
    // setting keeps its value.
    const std::uint32_t grid = view.m_gridColorSetting;
    const std::uint32_t background = view.m_bgColor, model = view.Tools().curColor;
    p.frame->m_chooseColour = [](std::uint32_t& c) {
        c = 0x123456;
        return true;
    };
    EXPECT_TRUE(p.State(cmd::kModelColour).enabled);
    Commands().Execute(cmd::kModelColour);
    EXPECT_EQ(view.Tools().curColor, 0x123456u);
    EXPECT_EQ(view.m_gridColorSetting, grid);
    Commands().Execute(cmd::kBackgroundColour);
    EXPECT_EQ(view.m_bgColor, 0x123456u);
    p.frame->m_chooseColour = [](std::uint32_t&) { return false; };
    Commands().Execute(cmd::kSketchColour);
    EXPECT_NE(view.Tools().SketchColor(), 0x123456u);
    // The view writes its colours to the settings when it goes: leave them as found.
    view.m_bgColor = background;
    view.Tools().curColor = model;

    // The ruler: started, then pressed again back to the free-hand tool.
    EXPECT_TRUE(p.State(cmd::kRuler).enabled);
    Commands().Execute(cmd::kRuler);
    EXPECT_EQ(view.CurrentToolKind(), views::ToolKind::Ruler);
    EXPECT_EQ(p.State(cmd::kRuler).check, 1);
    Commands().Execute(cmd::kRuler);
    EXPECT_EQ(view.CurrentToolKind(), views::ToolKind::FreeHand);
    EXPECT_EQ(view.GetTool()->FreeHandOps()->PickedParts().size(), 0u);

    // The document serves Export while the model has parts; a command that no
    // target serves is off.
    EXPECT_TRUE(p.State(cmd::kExport).enabled);
    EXPECT_FALSE(p.State(65000).enabled);
}

TEST(DrawFrameGui, UserManualMissingIsReported)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    std::string shown;
    platform::Prompter old = platform::SetPrompter([&](const platform::MsgRequest& r) {
        shown = r.text;
        return platform::MsgAnswer::OK;
    });
    EXPECT_FALSE(p.frame->OnHelp());
    platform::SetPrompter(old);
    EXPECT_EQ(shown, "找不到用户手册：" + CDrawFrame::ManualPath());
    EXPECT_NE(CDrawFrame::ManualPath().find("/QN-Manual.chm"), std::string::npos);
}

TEST(DrawFrameGui, SymmetricSketchFollowsTheFreeHandSubMode)
{
    ProgramWindow p;
    ASSERT_NE(p.frame, nullptr);
    CToyView& view = *p.frame->m_pToyView;
    ASSERT_TRUE(view.IsFreeHandToolActive());
    FreeHandToolOps* f = view.GetTool()->FreeHandOps();
    struct Case {
        SubMode subMode;
        bool enabled;
        int check; // -1: as the view's flag
    };
    const Case cases[] = {{SubMode::Outline, true, -1}, {SubMode::EllipseOutline, true, -1},
        {SubMode::HeartOutline, true, -1}, {SubMode::Extrude, true, -1}, {SubMode::Revolve, false, 1},
        {SubMode::Sphere, false, -1}, {SubMode::Brush, false, -1}, {SubMode::Select, false, -1}};
    for (bool flag : {false, true}) {
        view.Sketch().symmetric = flag;
        for (const Case& c : cases) {
            f->SetSubMode(c.subMode);
            const platform::CmdUI ui = p.State(cmd::kSymmetricSketch);
            EXPECT_EQ(ui.enabled, c.enabled) << c.subMode;
            EXPECT_EQ(ui.check, c.check < 0 ? int(flag) : c.check) << c.subMode;
        }
    }
    f->SetSubMode(SubMode::Outline);
    view.Sketch().symmetric = false;
    EXPECT_TRUE(Commands().Execute(cmd::kSymmetricSketch));
    EXPECT_TRUE(view.Sketch().symmetric);
    EXPECT_EQ(p.State(cmd::kSymmetricSketch).check, 1);
    // Disabled: the command does not run.
    f->SetSubMode(SubMode::Brush);
    EXPECT_FALSE(Commands().Execute(cmd::kSymmetricSketch));
    EXPECT_TRUE(view.Sketch().symmetric);
}

TEST(DrawFrameGui, TheMainWindowsOwnMenuComesBackAndItsEndTakesTheWindowAlong)
{
    auto main = std::make_unique<QMainWindow>();
    main->setStatusBar(new CProgStatusBar(main.get()));
    main->menuBar()->addMenu(new QMenu("&File", main.get()));
    platform::SetMainWindow(main.get());
    main->show();
    {
        CDocTemplate tmpl;
        ASSERT_NE(tmpl.OpenDocumentFile(nullptr), nullptr);
        EXPECT_EQ(main->menuBar()->actions().size(), 7);
        EXPECT_EQ(main->menuBar()->actions().front()->text().toStdString(), "文件(&F)");
        tmpl.CloseAllDocuments();
        ASSERT_EQ(main->menuBar()->actions().size(), 1);
        EXPECT_EQ(main->menuBar()->actions().front()->text(), "&File");

        // The main window goes first, as at the program's end.
        ASSERT_NE(tmpl.OpenDocumentFile(nullptr), nullptr);
        main.reset();
        EXPECT_EQ(tmpl.Frame(), nullptr);
        EXPECT_EQ(tmpl.Document(), nullptr);
        EXPECT_FALSE(Commands().Query(cmd::kRenderMode).enabled);
    }
    platform::SetMainWindow(nullptr);
}

// Turns the view's tips on and returns their window once it is on the screen;
// null when it never came.
static QDialog* ShowTipsWindow(CToyView& view)
{
    view.m_showTips = true;
    view.UpdateTipsPage();
    QDialog* tips = CommandsOf(view)->m_pTipsDlg.get();
    return tips && QTest::qWaitForWindowExposed(tips, testsupport::kEventWaitMs) ? tips : nullptr;
}

// The tips speak of the 3D view: with only the flat view shown they leave
// with the 3D view (a page asked for meanwhile waits) and come back with it,
// in its corner, instead of sitting over the flat view's drawing.
TEST(DrawFrameGui, TipsWindowLeavesAndComesBackWithThe3DView)
{
    ProgramWindow p;
    ASSERT_TRUE(p.exposed);
    CToyView& view = *p.frame->m_pToyView;
    QDialog* tips = ShowTipsWindow(view);
    ASSERT_NE(tips, nullptr);

    ASSERT_TRUE(Commands().Execute(cmd::kSplitFlatOnly));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tips->isVisible()) << "the tips stayed over the flat view";
    view.UpdateTipsPage();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tips->isVisible()) << "a page showed the tips while the 3D view is hidden";

    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    EXPECT_TRUE(QTest::qWaitFor([tips] { return tips->isVisible(); }, testsupport::kEventWaitMs))
        << "the tips did not come back with the 3D view";
    [[maybe_unused]] const bool settled =
        QTest::qWaitFor([&view] { return bool(tipscheck::TipsWindowFits(view)); }, testsupport::kEventWaitMs);
    EXPECT_TRUE(tipscheck::TipsWindowFits(view));

    // Turned off while away, they stay off when the view returns.
    ASSERT_TRUE(Commands().Execute(cmd::kSplitFlatOnly));
    view.m_showTips = false;
    view.UpdateTipsPage();
    ASSERT_TRUE(Commands().Execute(cmd::kSplitBoth));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tips->isVisible());
}

TEST(DrawFrameGui, TipsWindowFollowsTheViewCornerAndShowsEveryPage)
{
    ProgramWindow p;
    ASSERT_TRUE(p.exposed);
    CToyView& view = *p.frame->m_pToyView;
    ASSERT_NE(ShowTipsWindow(view), nullptr);
    // Resizes reach the view through the window system: wait for the placement.
    auto fitsSoon = [&view] {
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&view] { return bool(tipscheck::TipsWindowFits(view)); }, testsupport::kEventWaitMs);
        return tipscheck::TipsWindowFits(view);
    };
    EXPECT_TRUE(fitsSoon());
    const QSize first = CommandsOf(view)->m_pTipsDlg->size();

    // The frame grows to the whole screen, shrinks to a small window and comes back:
    // the tips window follows the view's corner and fits each time.
    const QRect screen = p.main.screen()->availableGeometry();
    p.main.setGeometry(screen);
    EXPECT_TRUE(fitsSoon());
    const QSize large = CommandsOf(view)->m_pTipsDlg->size();
    EXPECT_GE(large.width(), first.width());
    EXPECT_GE(large.height(), first.height());
    EXPECT_LE(large.width(), 320);
    EXPECT_LE(large.height(), 520);
    p.main.setGeometry(screen.x() + 40, screen.y() + 30, screen.width() / 2, screen.height() / 3);
    EXPECT_TRUE(fitsSoon());
    EXPECT_LT(CommandsOf(view)->m_pTipsDlg->height(), large.height());
    p.main.setGeometry(screen);
    EXPECT_TRUE(fitsSoon());
    EXPECT_EQ(CommandsOf(view)->m_pTipsDlg->size(), large);

    // Every page the program can ask for shows, in the interface's language and in
    // the other one.
    QTextBrowser* html = CommandsOf(view)->m_pTipsDlg->Html();
    const std::string parent = platform::paths::ProgramParentDir();
    const bool interfaceChinese = UiLanguageIsChinese();
    for (bool chinese : {interfaceChinese, !interfaceChinese}) {
        for (int id : modecmd::TipsPageIds()) {
            const std::string page = modecmd::TipsPagePath(parent, id, chinese);
            view.ShowTipsPage(page);
            SCOPED_TRACE(page);
            EXPECT_EQ(CommandsOf(view)->m_pTipsDlg->m_strPage, page);
            const QString text = html->document()->toPlainText();
            EXPECT_FALSE(html->document()->isEmpty());
            EXPECT_TRUE(text.contains(QStringLiteral("Alt + "))) << text.toStdString();
            const QString title = html->documentTitle();
            EXPECT_FALSE(title.isEmpty());
            EXPECT_EQ(tipscheck::HasChinese(title), chinese) << title.toStdString();
            EXPECT_TRUE(text.startsWith(title)) << text.left(40).toStdString();
        }
    }
    // The current tool's page comes in the interface's language.
    view.UpdateTipsPage();
    EXPECT_EQ(CommandsOf(view)->m_pTipsDlg->m_strPage, modecmd::TipsPagePath(parent, 10001, interfaceChinese));
    EXPECT_TRUE(tipscheck::TipsWindowFits(view));
}
