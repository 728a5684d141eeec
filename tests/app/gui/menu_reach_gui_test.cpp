// Every tool and setting within a user's reach: each is chosen the way a user
// chooses it, by a click on the menu bar and a click on the item with its text,
// and starts its mode (the tool's sub-mode and the tips page of that mode) or
// its dialog; the toolbar and colour-bar buttons start the same modes; the unit
// and grid chosen in their dialog reach the ruler, the model-size dialog and the
// status line; the sketch colour chosen reaches the free-hand stroke.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "app/frame/color_toolbar.h"
#include "app/frame/command_table.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/model_size_dlg.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/frame/model_tree_dlg.h"
#include "app/frame/plane_dialogs.h"
#include "app/frame/toy_view_commands.h"
#include "app/frame/unit_grid_dlg.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/ruler/dlg_ruler.h"
#include "app/tools/ruler/ruler_measure.h"
#include "services/sys_manager.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/support/test_support.h"
#include "tests/support/x_input.h"

namespace {

using platform::Commands;
using menuchoice::Choose;
using menuchoice::ReachWindow;

} // namespace

TEST(MenuReachGui, EveryToolModeIsChosenThroughItsMenuAndItsButton)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.View().m_showTips);
    const struct {
        const char* menu;
        const char* item;
        unsigned id;
        SubMode subMode;
        bool toolbar; // a button on the drawing toolbar
    } rows[] = {
        {"绘制(&D)", "心型", cmd::kHeartOutline, SubMode::HeartOutline, true},
        {"绘制(&D)", "管道曲面", cmd::kPipe, SubMode::Pipe, true},
        {"绘制(&D)", "切分", cmd::kSplit, SubMode::Split, true},
        {"绘制(&D)", "轴变形", cmd::kAxisDeform, SubMode::AxisDeform, true},
        {"绘制(&D)", "拉伸", cmd::kLoopStretch, SubMode::LoopStretch, true},
        {"绘制(&D)", "拉伸（第二种）", cmd::kStretch, SubMode::LineStretch, true},
        {"画图(&P)", "心形图案", cmd::kHeartPaint, SubMode::HeartPaint, false},
        {"画图(&P)", "在模型表面上绘制自由线", cmd::kFreeLine, SubMode::FreeLine, false},
    };
    auto* drawBar = qobject_cast<QToolBar*>(platform::FindDescendantById(&p.main, cmd::kToolbarDraw));
    ASSERT_NE(drawBar, nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        ASSERT_TRUE(p.Execute(cmd::kSelect));
        ASSERT_EQ(p.ToolSubMode(), SubMode::Select);
        ASSERT_TRUE(Choose(p.main, {QString::fromUtf8(r.menu), QString::fromUtf8(r.item)}));
        EXPECT_EQ(p.ToolSubMode(), r.subMode);
        EXPECT_EQ(p.TipsPage(), 10001 + StoredSubMode(r.subMode));
        EXPECT_EQ(Commands().Query(r.id).check, 1) << "the item is ticked";
        if (!r.toolbar)
            continue;
        ASSERT_TRUE(p.Execute(cmd::kSelect));
        auto* button = qobject_cast<QToolButton*>(drawBar->widgetForAction(Commands().Action(r.id)));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(p.ToolSubMode(), r.subMode);
        EXPECT_TRUE(button->isChecked());
    }
}

// A mode chosen from its menu takes its keys at once, wherever the keyboard was
// (here the menu bar's, as after an open from the command line): Up sized the
// brush only after a click in the view.
TEST(MenuReachGui, AModeChosenFromItsMenuTakesItsKeysWithoutAClickInTheView)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    CToyView& view = p.View();
    const auto paintBrush = [&view] {
        const FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view.GetTool());
        return tool ? tool->BrushSize() : -1;
    };
    const auto flattenBrush = [&view] { return view.Tools().brushRadius; };
    const struct {
        const char* menu;
        const char* item;
        std::function<int()> size;
    } rows[] = {
        {"画图(&P)", "画笔", paintBrush},
        {"绘制(&D)", "表面抹平", flattenBrush},
    };
    // The keyboard was in the view once, as after any click there.
    QWindow* window = view.GetGLWindow();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; }, testsupport::kEventWaitMs));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        ASSERT_TRUE(p.Execute(cmd::kSelect));
        p.main.menuBar()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() != window; }, testsupport::kEventWaitMs));
        ASSERT_TRUE(Choose(p.main, {QString::fromUtf8(r.menu), QString::fromUtf8(r.item)}));
        const int before = r.size();
        ASSERT_TRUE(x.Tap(XK_Up));
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.size() > before; }, testsupport::kEventWaitMs));
    }
}

// Counts the presses of one key the view's window receives.
class KeyPressCount : public QObject {
public:
    explicit KeyPressCount(int key) : m_key(key) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == m_key)
            ++presses;
        return false;
    }
    int presses = 0;

private:
    int m_key;
};

// A mode started by its key typed in the view leaves the keyboard there: the
// paint modes' button and the marking of the view's pane took it to the main
// window, so that the brush's Up did nothing before a click in the view, and a
// script's key up sent to the view went astray, leaving Ctrl held.
TEST(MenuReachGui, AModeStartedByItsKeyInTheViewLeavesTheViewTheKeyboard)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    CToyView& view = p.View();
    QWindow* window = view.GetGLWindow();
    KeyPressCount ups(Qt::Key_Up);
    window->installEventFilter(&ups);
    const struct {
        const char* mode;
        unsigned long key;
        unsigned long modifier;
        SubMode subMode;
    } rows[] = {
        {"画笔", XK_d, 0, SubMode::Brush},
        {"填色", XK_k, 0, SubMode::Fill},
        {"镜像模型", XK_m, XK_Control_L, SubMode::MirrorPart},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        ASSERT_TRUE(p.Execute(cmd::kSelect));
        // A part picked, as a click on it leaves it (the mirror works on it).
        FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view.GetTool());
        ASSERT_NE(tool, nullptr);
        tool->m_pickedToys.clear();
        tool->m_pickedToys.push_back(0);
        p.doc->m_model.selIdx = tool->m_pickedToys;
        platform::Commands().UpdateAll();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; }, testsupport::kEventWaitMs));
        if (r.modifier) {
            ASSERT_TRUE(x.KeyDown(r.modifier));
        }
        ASSERT_TRUE(x.Tap(r.key));
        if (r.modifier) {
            ASSERT_TRUE(x.KeyUp(r.modifier));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.ToolSubMode() == r.subMode; }, testsupport::kEventWaitMs));
        // Whatever the command asked of the window system is done before the next key.
        QGuiApplication::sync();
        const int before = ups.presses;
        const int size = tool->BrushSize();
        ASSERT_TRUE(x.Tap(XK_Up));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ups.presses > before; }, testsupport::kEventWaitMs));
        if (r.subMode == SubMode::Brush) {
            EXPECT_GT(tool->BrushSize(), size);
        }
    }
    window->removeEventFilter(&ups);
}

TEST(MenuReachGui, ColourBarShapeButtonsStartTheirModesAndShowThemAlone)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    CColorToolbar* bar = p.ColourBar();
    ASSERT_NE(bar, nullptr);
    const SubMode modes[3] = {SubMode::EllipsePaint, SubMode::HeartPaint, SubMode::FreeLine};
    auto pressed = [bar] {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(bar->ToolButtonAt(i)->isChecked());
        for (int k = 0; k < 3; ++k)
            out.push_back(bar->ShapeButtonAt(k)->isChecked());
        return out;
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QToolButton* shape = bar->ShapeButtonAt(k);
        EXPECT_TRUE(shape->isVisible());
        EXPECT_FALSE(shape->icon().isNull());
        EXPECT_EQ(shape->toolTip().toStdString(), CColorToolbar::ShapeButtons()[size_t(k)].tooltip);
        // From the line button to the shape: only the shape shows pressed.
        QTest::mouseClick(bar->ToolButtonAt(1), Qt::LeftButton);
        ASSERT_EQ(p.ToolSubMode(), SubMode::CurvePaint);
        QTest::mouseClick(shape, Qt::LeftButton);
        EXPECT_EQ(p.ToolSubMode(), modes[k]);
        std::vector<bool> want(7, false);
        want[size_t(4 + k)] = true;
        EXPECT_EQ(pressed(), want);
        // Clicked again it stays pressed and the mode stays.
        QTest::mouseClick(shape, Qt::LeftButton);
        EXPECT_EQ(p.ToolSubMode(), modes[k]);
        EXPECT_TRUE(shape->isChecked());
    }
    // The menu's paint commands and the other buttons release the shapes.
    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("画图(&P)"), QString::fromUtf8("椭圆")}));
    EXPECT_EQ(pressed(), (std::vector<bool>{false, false, false, false, true, false, false}));
    QTest::mouseClick(bar->ToolButtonAt(2), Qt::LeftButton);
    EXPECT_EQ(p.ToolSubMode(), SubMode::Fill);
    EXPECT_EQ(pressed(), (std::vector<bool>{false, false, true, false, false, false, false}));

    // Without a part there is nothing to paint on: nothing starts, nothing stays pressed.
    ASSERT_TRUE(p.Execute(cmd::kSelect));
    p.doc->m_model.subToys.clear();
    QTest::mouseClick(bar->ShapeButtonAt(1), Qt::LeftButton);
    EXPECT_EQ(p.ToolSubMode(), SubMode::Select);
    EXPECT_EQ(pressed(), std::vector<bool>(7, false));
}

TEST(MenuReachGui, ViewItemsShowOneOrBothViews)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    const QString view = QString::fromUtf8("显示(&V)");
    const QString panes = QString::fromUtf8("视图窗口");
    auto shown = [&p](int side) { return !p.frame->m_wndSplitter.IsSideHidden(side); };
    ASSERT_TRUE(shown(0));
    ASSERT_FALSE(shown(1));
    ASSERT_TRUE(Choose(p.main, {view, panes, QString::fromUtf8("同时显示两个视图")}));
    EXPECT_TRUE(shown(0) && shown(1));
    EXPECT_EQ(p.frame->SplitWindowMode(), 2);
    ASSERT_TRUE(Choose(p.main, {view, panes, QString::fromUtf8("只显示平面视图")}));
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(p.frame->SplitWindowMode(), 1);
    EXPECT_EQ(Commands().Query(cmd::kSplitFlatOnly).check, 1);
    ASSERT_TRUE(Choose(p.main, {view, panes, QString::fromUtf8("只显示三维视图")}));
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(p.frame->SplitWindowMode(), 0);
    EXPECT_EQ(Commands().Query(cmd::kSplitToyOnly).check, 1);
}

TEST(MenuReachGui, ModelColourItemSetsTheColourOfNewParts)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    std::uint32_t offered = 0;
    p.frame->m_chooseColour = [&offered](std::uint32_t& colour) {
        offered = colour;
        colour = 0x00204080;
        return true;
    };
    const std::uint32_t before = p.View().Tools().curColor;
    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("设置(&S)"), QString::fromUtf8("设置三维模型的颜色")}));
    EXPECT_EQ(offered, before);
    EXPECT_EQ(p.View().Tools().curColor, 0x00204080u);
    EXPECT_EQ(p.ColourBar()->CurrentColour(), 0x00204080u);
}

// 草图线颜色 colours the editable sketch; the stroke the free-hand tool draws
// keeps the tool's own blue whatever colour is chosen.
TEST(MenuReachGui, SketchColourItemColoursTheSketchAndTheStrokeStaysBlue)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ViewMouse mouse;
    mouse.view = &p.View();
    mouse.w = p.View().GetGLWindow();
    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("绘制(&D)"), QString::fromUtf8("草图绘制")}));
    ASSERT_EQ(p.ToolSubMode(), SubMode::Outline);

    // A zigzag held down over an empty stretch of the view above the parts.
    const int w = p.View().m_gl.Width(), h = p.View().m_gl.Height();
    std::vector<CPoint> zigzag;
    for (int i = 0; i <= 8; ++i)
        zigzag.push_back(CPoint(w / 5 + i * w / 40, h / 8 + (i % 2) * h / 12));
    // The pixels of the stroke's neighbourhood on screen in each colour, as
    // colour references (red in the low byte).
    const QPoint corner = mouse.At(w / 5 - 10, h / 8 - 10);
    const QSize size(w / 5 + 20, h / 4 + 20);
    auto count = [&](std::uint32_t ref) {
        const QPoint g = mouse.w->mapToGlobal(corner);
        const QImage shot = mouse.w->screen()->grabWindow(0, g.x(), g.y(), size.width(), size.height()).toImage();
        const QColor colour = QColor::fromRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixelColor(x, y) == colour;
        return n;
    };
    const std::uint32_t blue = 0xFF0000, red = 0x0000FF;
    // Drawn while the button is held; released with Alt, so that nothing is built.
    auto strokeShows = [&](std::uint32_t shown, std::uint32_t notShown) {
        mouse.Drag(zigzag);
        mouse.Flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return count(shown) > 20; }, testsupport::kEventWaitMs));
        EXPECT_EQ(count(notShown), 0);
        mouse.Release(zigzag.back(), Qt::AltModifier);
    };
    strokeShows(blue, red);

    std::uint32_t offered = 1;
    p.frame->m_chooseColour = [&](std::uint32_t& colour) {
        offered = colour;
        colour = red;
        return true;
    };
    ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("设置(&S)"), QString::fromUtf8("草图线颜色")}));
    EXPECT_EQ(offered, 0u);
    EXPECT_EQ(p.View().Tools().SketchColor(), red);
    strokeShows(blue, red);

    // With the sketch workflow on, a closed stroke becomes the editable sketch,
    // drawn in the chosen colour.
    p.View().Sketch().advanceFun = true;
    std::vector<CPoint> loop;
    const int cx = w / 5 + w / 10, cy = h / 8 + h / 8, rx = w / 12, ry = h / 10;
    for (int i = 0; i <= 24; ++i)
        loop.push_back(CPoint(cx + int(rx * std::cos(i * M_PI / 12)), cy + int(ry * std::sin(i * M_PI / 12))));
    mouse.Stroke(loop);
    ASSERT_EQ(p.ToolSubMode(), SubMode::SketchEdit);
    mouse.Flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(red) > 20; }, testsupport::kEventWaitMs)) << count(red);
    EXPECT_EQ(count(blue), 0);
}

TEST(MenuReachGui, UnitAndGridReachTheRulerTheModelSizeAndTheStatusLine)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_EQ(p.doc->m_unit, 0);
    const QString settings = QString::fromUtf8("设置(&S)");

    // Millimetres with three decimals; the grid, 10 cm, becomes 100 mm in the
    // dialog as the unit changes; then a grid of 5 mm.
    int opened = 0;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        ++opened;
        EXPECT_EQ(d->UnitBox()->currentIndex(), 0);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 10.0);
        d->UnitBox()->setCurrentIndex(1);
        EXPECT_NEAR(d->GridBox()->value(), 100.0, 1e-9);
        d->PrecisionBox()->setValue(3);
        d->GridBox()->setValue(5.0);
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("长度单位")}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(p.doc->m_unit, 1);
    EXPECT_EQ(p.doc->m_precision, 3);
    EXPECT_EQ(p.doc->m_unitName, "mm");
    EXPECT_DOUBLE_EQ(p.doc->GetGridSize(), 5.0);
    // Activating the window again takes them back from the manager: the same.
    p.doc->InitialUnitSetting();
    EXPECT_EQ(p.doc->m_unit, 1);
    EXPECT_EQ(p.doc->m_precision, 3);
    EXPECT_NEAR(p.doc->GetGridSize(), 5.0, 1e-9);

    // The status line's coordinates at once: three decimals.
    const std::string x = p.statusBar->GetPaneText(3);
    ASSERT_EQ(x.rfind("x:", 0), 0u) << x;
    const auto dot = x.find('.');
    ASSERT_NE(dot, std::string::npos) << x;
    EXPECT_EQ(x.size() - dot - 1, 3u) << x;

    // The grid item opens the same dialog; Cancel changes nothing.
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        ++opened;
        EXPECT_EQ(d->UnitBox()->currentIndex(), 1);
        EXPECT_EQ(d->PrecisionBox()->value(), 3);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 5.0);
        d->GridBox()->setValue(7.0);
        dlg.reject();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("网格大小")}));
    EXPECT_EQ(opened, 2);
    EXPECT_DOUBLE_EQ(p.doc->GetGridSize(), 5.0);

    // The model-size dialog speaks millimetres: the two cubes are 340 mm wide.
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        auto* d = dynamic_cast<CModelSizeDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        ++opened;
        EXPECT_NEAR(d->Logic().current.size[modelsize::kWidth], 340.0, 1e-6);
        EXPECT_NEAR(d->Logic().current.size[modelsize::kHeight], 100.0, 1e-6);
        bool namesUnit = false;
        for (QLabel* label : d->findChildren<QLabel*>())
            namesUnit = namesUnit || label->text() == QString::fromUtf8("毫米");
        EXPECT_TRUE(namesUnit);
        dlg.reject();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("模型尺寸")}));
    EXPECT_EQ(opened, 3);

    // The ruler, started before the unit changes again, measures in the new unit.
    ToyViewCommands::SetModalRunner(nullptr);
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("量尺")}));
    ASSERT_EQ(p.View().CurrentToolKind(), views::ToolKind::Ruler);
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        d->UnitBox()->setCurrentIndex(2);
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("长度单位")}));
    ASSERT_EQ(p.doc->m_unit, 2);
    auto* ruler = static_cast<CRulerMeasure*>(p.View().GetTool());
    CGLWindow* w = p.View().GetGLWindow();
    for (const QPoint at : {QPoint(100, 200), QPoint(300, 200)}) {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_NE(ruler->m_pDlg, nullptr);
    EXPECT_EQ(ruler->m_pDlg->UnitText(), "inch");

    // A measurement on show speaks a unit chosen after it at once, not only the next one.
    const double inches = std::stod(ruler->m_pDlg->ValueText(1));
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        d->UnitBox()->setCurrentIndex(0);
        d->PrecisionBox()->setValue(1);
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("长度单位")}));
    ASSERT_EQ(p.doc->m_unit, 0);
    ASSERT_TRUE(ruler->m_pDlg->isVisible());
    EXPECT_EQ(ruler->m_pDlg->UnitText(), "cm");
    const std::string cm = ruler->m_pDlg->ValueText(1);
    ASSERT_NE(cm.find('.'), std::string::npos) << cm;
    EXPECT_EQ(cm.size() - cm.find('.') - 1, 1u) << cm;
    EXPECT_NEAR(std::stod(cm), inches * 2.54, 0.06) << cm;
}

// A number typed past a field's bounds and confirmed with Enter is taken as the
// nearest number the field allows, which it then shows; the field does not
// quietly go back to what it held before.
TEST(MenuReachGui, UnitDialogTakesTheNearestAllowedNumberForOneTypedPastItsBounds)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_EQ(p.doc->m_precision, 2);
    ASSERT_DOUBLE_EQ(p.doc->GetGridSize(), 10.0);
    const struct {
        bool precisionField; // else the grid field
        const char* typed;
        int precision; // afterwards
        double grid;
    } rows[] = {
        {true, "0", 1, 10.0},     // no decimals: the fewest there are
        {true, "3", 3, 10.0},     // within the bounds, as typed
        {true, "9", 3, 10.0},     // a key that cannot begin a number there is refused
        {false, "0", 3, 0.001},   // a grid of nothing: the finest at three decimals
        {false, "0.0004", 3, 0.001},
        {false, "2.5", 3, 2.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.precisionField ? "decimals " : "grid ") + r.typed);
        bool accepted = false;
        ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
            auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
            ASSERT_NE(d, nullptr);
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
            QAbstractSpinBox* box = r.precisionField ? static_cast<QAbstractSpinBox*>(d->PrecisionBox())
                                                     : d->GridBox();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(r.typed));
            QTest::keyClick(box, Qt::Key_Return);
            accepted = dlg.result() == QDialog::Accepted && !dlg.isVisible();
        });
        ASSERT_TRUE(Choose(p.main, {QString::fromUtf8("设置(&S)"), QString::fromUtf8("长度单位")}));
        EXPECT_TRUE(accepted);
        EXPECT_EQ(p.doc->m_precision, r.precision);
        EXPECT_NEAR(p.doc->GetGridSize(), r.grid, 1e-12);
    }
    ToyViewCommands::SetModalRunner(nullptr);
}

TEST(MenuReachGui, GoingThroughOtherUnitsLeavesTheGridWhereItWas)
{
    ReachWindow p;
    ASSERT_TRUE(p.exposed);
    ASSERT_EQ(p.doc->m_unit, 0);
    ASSERT_DOUBLE_EQ(p.doc->GetGridSize(), 10.0);
    const QString settings = QString::fromUtf8("设置(&S)");

    // 10 cm shows as 3.94 inch; back in centimetres it is 10, not 10.01, and
    // fewer decimals and back again do not move it either.
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        d->UnitBox()->setCurrentIndex(2);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 3.94);
        d->UnitBox()->setCurrentIndex(0);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 10.0);
        d->UnitBox()->setCurrentIndex(2);
        d->PrecisionBox()->setValue(1);
        d->PrecisionBox()->setValue(4);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 3.937);
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("长度单位")}));
    ASSERT_EQ(p.doc->m_unit, 2);
    EXPECT_NEAR(p.doc->GetGridSize() * 2.54, 10.0, 1e-9);

    // OK without a change keeps the exact size; a number typed in is taken as typed,
    // and a unit chosen after it turns that number.
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("网格大小")}));
    EXPECT_NEAR(p.doc->GetGridSize() * 2.54, 10.0, 1e-9);
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        auto* d = dynamic_cast<CUnitGridDlg*>(&dlg);
        ASSERT_NE(d, nullptr);
        d->GridBox()->selectAll();
        QTest::keyClicks(d->GridBox(), "2");
        d->UnitBox()->setCurrentIndex(1);
        EXPECT_DOUBLE_EQ(d->GridBox()->value(), 50.8);
        dlg.accept();
    });
    ASSERT_TRUE(Choose(p.main, {settings, QString::fromUtf8("网格大小")}));
    ASSERT_EQ(p.doc->m_unit, 1);
    EXPECT_NEAR(p.doc->GetGridSize(), 50.8, 1e-9);
}
