// The document window in the main window: what it opens with, its menus,
// accelerators and toolbars, and its commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <sstream>

#include "app/frame/command_table.h"
#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/model/draw_doc.h"
#include "app/tools/sketch/sketch_draw_dlg.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "kernel/shape/pipe_mesh.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/screen_pixels.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/app/gui/toy_view_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"
#include "viewlib/st_splitter_wnd.h"

namespace {

using platform::Commands;

// The program's window with a recording stand-in for the ruler.
struct ProgramWindow : ProgramWindowFixture {
    ProgramWindow()
        : ProgramWindowFixture("frame test", QSize(1100, 760), [] {
              ToolView::SetToolFactory(ToolView::ToolClass::Ruler, [](ToolView* v, ToolDocument*) {
                  return new RecordingTool(v, toolmagic::kRulerMeasure);
              });
          })
    {
    }
    ~ProgramWindow() { CToyView::SetToolFactory(CToyView::ToolClass::Ruler, nullptr); }
    // Adds a cube part to the document.
    void AddPart()
    {
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(meshfix::Cube(100));
        part.name = "Toy" + std::to_string(doc->m_model.size());
        doc->m_model.subToys.push_back(part);
    }
    platform::CmdUI State(unsigned id) { return Commands().Query(id); }
};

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
    const std::string panes[] = {views::ToolHintText(views::ToolKind::FreeHand, 0, -1), "模型名:  ", "视图: 正视图",
        "x: 0", "y: 0", "z: 0"};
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
    view.m_advanceFun = true;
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

    v.m_transformMode = 6;
    p.frame->SetActiveView(1);
    EXPECT_EQ(v.m_transformMode, -1);
    EXPECT_EQ(v.FramesShown(), frames);
    EXPECT_TRUE(v.RenderPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.RenderPending(); }, testsupport::kEventWaitMs));
    EXPECT_GT(v.FramesShown(), frames);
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
    EXPECT_EQ(view.m_transformMode, 5);
    EXPECT_EQ(p.State(cmd::kRotate).check, 1);
    EXPECT_EQ(p.State(cmd::kMove).check, 0);
    FreeHandToolOps* f = view.GetTool()->FreeHandOps();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSubMode(), -1);
    EXPECT_EQ(f->PickedParts().size(), 1u);
    EXPECT_EQ(f->CurPickedPart(), 0);
    EXPECT_TRUE(Commands().Execute(cmd::kRotate));
    EXPECT_EQ(view.m_transformMode, -1);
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
    const std::uint32_t background = view.m_bgColor, model = view.m_curColor;
    p.frame->m_chooseColour = [](std::uint32_t& c) {
        c = 0x123456;
        return true;
    };
    EXPECT_TRUE(p.State(cmd::kModelColour).enabled);
    Commands().Execute(cmd::kModelColour);
    EXPECT_EQ(view.m_curColor, 0x123456u);
    EXPECT_EQ(view.m_gridColorSetting, grid);
    Commands().Execute(cmd::kBackgroundColour);
    EXPECT_EQ(view.m_bgColor, 0x123456u);
    p.frame->m_chooseColour = [](std::uint32_t&) { return false; };
    Commands().Execute(cmd::kSketchColour);
    EXPECT_NE(view.m_sketchColor, 0x123456u);
    // The view writes its colours to the settings when it goes: leave them as found.
    view.m_bgColor = background;
    view.m_curColor = model;

    // The ruler: started, then pressed again back to the free-hand tool.
    EXPECT_TRUE(p.State(cmd::kRuler).enabled);
    Commands().Execute(cmd::kRuler);
    EXPECT_EQ(view.ToolMagic(), toolmagic::kRulerMeasure);
    EXPECT_EQ(p.State(cmd::kRuler).check, 1);
    Commands().Execute(cmd::kRuler);
    EXPECT_EQ(view.ToolMagic(), toolmagic::kFreeHandDrawToy);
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
        int subMode;
        bool enabled;
        int check; // -1: as the view's flag
    };
    const Case cases[] = {{0, true, -1}, {9, true, -1}, {10, true, -1}, {35, true, -1},
        {1, false, 1}, {3, false, -1}, {22, false, -1}, {-1, false, -1}};
    for (bool flag : {false, true}) {
        view.m_symmetricSketch = flag;
        for (const Case& c : cases) {
            f->SetSubMode(c.subMode);
            const platform::CmdUI ui = p.State(cmd::kSymmetricSketch);
            EXPECT_EQ(ui.enabled, c.enabled) << c.subMode;
            EXPECT_EQ(ui.check, c.check < 0 ? int(flag) : c.check) << c.subMode;
        }
    }
    f->SetSubMode(0);
    view.m_symmetricSketch = false;
    EXPECT_TRUE(Commands().Execute(cmd::kSymmetricSketch));
    EXPECT_TRUE(view.m_symmetricSketch);
    EXPECT_EQ(p.State(cmd::kSymmetricSketch).check, 1);
    // Disabled: the command does not run.
    f->SetSubMode(22);
    EXPECT_FALSE(Commands().Execute(cmd::kSymmetricSketch));
    EXPECT_TRUE(view.m_symmetricSketch);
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
