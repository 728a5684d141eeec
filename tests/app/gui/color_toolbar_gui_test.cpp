// The colour bar in the real document window: swatches and the palette set the
// 3D view's colour, the tool buttons and the free-hand tool's paint sub-modes
// follow each other both ways, and the news pane shows the pictures that load.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/color_toolbar.h"
#include "app/frame/colour_swatch_button.h"
#include "app/frame/command_table.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "services/ini_file.h"
#include "services/last_news.h"
#include "services/sys_manager.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

CColorToolbar* BarOf(ProgramWindowFixture& p)
{
    return dynamic_cast<CColorToolbar*>(p.frame->m_pColorBar);
}

std::vector<bool> Pressed(CColorToolbar& bar)
{
    std::vector<bool> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(bar.ToolButtonAt(i)->isChecked());
    return out;
}

std::optional<SubMode> ToolSubMode(ProgramWindowFixture& p)
{
    FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(p.View().GetTool());
    return tool ? std::optional<SubMode>(tool->m_nSubMode) : std::nullopt;
}

bool SavePicture(const std::string& path, QColor colour)
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace

TEST(ColorToolbarGui, SwatchesAndPaletteSetTheViewsColour)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    CColorToolbar* bar = BarOf(p);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(platform::FindDescendantById(p.frame, CColorToolbar::kPaletteId), bar->PaletteButton());
    // The frame shows the view's model colour on the palette button from the start.
    EXPECT_EQ(bar->CurrentColour(), p.View().Tools().curColor);

    std::uint32_t previous = bar->CurrentColour();
    for (int i = 0; i < 28; ++i) {
        const CColorToolbar::Swatch& s = CColorToolbar::Swatches()[size_t(i)];
        QToolButton* b = bar->SwatchButton(i);
        EXPECT_EQ(platform::ControlId(b), s.control);
        EXPECT_EQ(b->toolTip().toStdString(), s.tooltip);
        EXPECT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(p.View().Tools().curColor, s.colour) << s.tooltip;
        EXPECT_EQ(bar->CurrentColour(), s.colour) << s.tooltip;
        EXPECT_NE(s.colour, previous) << "neighbouring swatches differ";
        previous = s.colour;
    }
    // Two swatches checked by their components: red and light blue.
    EXPECT_EQ(CColorToolbar::Swatches()[16].colour, 0x000000FFu);
    EXPECT_EQ(CColorToolbar::Swatches()[22].colour, 0x00FACE87u);

    // The palette button asks for a colour starting at the current one; cancel keeps it.
    std::uint32_t offered = 0;
    bool answer = false;
    bar->m_chooseColour = [&](std::uint32_t& c) {
        offered = c;
        c = 0x00123456;
        return answer;
    };
    QTest::mouseClick(bar->PaletteButton(), Qt::LeftButton);
    EXPECT_EQ(offered, previous);
    EXPECT_EQ(p.View().Tools().curColor, previous);
    answer = true;
    QTest::mouseClick(bar->PaletteButton(), Qt::LeftButton);
    EXPECT_EQ(p.View().Tools().curColor, 0x00123456u);
    EXPECT_EQ(bar->CurrentColour(), 0x00123456u);
}

// The swatches and the palette button draw what a style sheet of their two
// rules drew: a fill of their colour in a one-pixel frame, grey, black under
// the mouse; pressed or not; on screens of device pixel ratio 1, 1.5 and 2.
TEST(ColorToolbarGui, SwatchesLookAsTheStyleSheetOfTheirRulesDrawsThem)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(255, 255, 255), QColor(0, 0, 0),
                              QColor(128, 128, 128), QColor(135, 206, 250)};
    for (int side : {22, 48}) {
        for (const QColor& colour : colours) {
            QToolButton sheet;
            sheet.setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #808080; }"
                                               "QToolButton:hover { border: 1px solid #000000; }")
                                    .arg(colour.name()));
            ColourSwatchButton swatch;
            swatch.SetColour(colour);
            for (QToolButton* b : {&sheet, static_cast<QToolButton*>(&swatch)})
                b->setFixedSize(side, side);
            for (int state = 0; state < 4; ++state) {
                for (QToolButton* b : {&sheet, static_cast<QToolButton*>(&swatch)}) {
                    b->setAttribute(Qt::WA_UnderMouse, state & 1);
                    b->setDown(state & 2);
                }
                for (qreal ratio : {1.0, 1.5, 2.0}) {
                    auto picture = [ratio, side](QWidget& w) {
                        QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(ratio);
                        image.fill(Qt::transparent);
                        w.render(&image);
                        return image;
                    };
                    EXPECT_EQ(picture(swatch), picture(sheet))
                        << side << " " << colour.name().toStdString() << " state " << state
                        << " ratio " << ratio;
                }
            }
        }
    }
}

TEST(ColorToolbarGui, ToolButtonsAndPaintSubModesFollowEachOther)
{
    ProgramWindowFixture p;
    ASSERT_TRUE(p.exposed);
    CColorToolbar* bar = BarOf(p);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(platform::ControlId(bar->ToolButtonAt(i)), CColorToolbar::ToolButtons()[size_t(i)].control);
        EXPECT_EQ(bar->ToolButtonAt(i)->toolTip().toStdString(), CColorToolbar::ToolButtons()[size_t(i)].tooltip);
    }

    // Without a part there is nothing to paint: the button does not stay pressed.
    const std::optional<SubMode> before = ToolSubMode(p);
    QTest::mouseClick(bar->ToolButtonAt(0), Qt::LeftButton);
    EXPECT_EQ(Pressed(*bar), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(ToolSubMode(p), before);

    p.AddParts({{meshfix::Cube(100), 0}});
    // Button to sub-mode.
    const SubMode modes[4] = {SubMode::Brush, SubMode::CurvePaint, SubMode::Fill, SubMode::PickColour};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(bar->ToolButtonAt(i), Qt::LeftButton);
        std::vector<bool> want(4, false);
        want[size_t(i)] = true;
        EXPECT_EQ(Pressed(*bar), want) << "button " << i;
        EXPECT_EQ(ToolSubMode(p), modes[i]) << "button " << i;
    }
    // A pressed button clicked again stays pressed and does not restart its tool.
    QTest::mouseClick(bar->ToolButtonAt(2), Qt::LeftButton);
    FActionT* tool = p.View().GetTool();
    QTest::mouseClick(bar->ToolButtonAt(2), Qt::LeftButton);
    EXPECT_EQ(p.View().GetTool(), tool);
    EXPECT_EQ(Pressed(*bar), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ToolSubMode(p), SubMode::Fill);

    // Sub-mode to button: the menu commands press the matching button.
    const unsigned commands[4] = {cmd::kBrush, cmd::kCurvePaint, cmd::kFill, cmd::kPickColour};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(p.Execute(commands[i])) << i;
        std::vector<bool> want(4, false);
        want[size_t(i)] = true;
        EXPECT_EQ(Pressed(*bar), want) << "command " << i;
    }
    // Another tool releases them all.
    p.View().ChangeToFreeHandDrawToy();
    EXPECT_EQ(Pressed(*bar), (std::vector<bool>{false, false, false, false}));
    // From the local-shape tool or the ruler a button brings the free-hand tool
    // back in its paint mode; the button used to stay released with the other
    // tool still working.
    for (bool ruler : {false, true}) {
        if (ruler)
            p.View().ChangeToRulerMeasure();
        else
            p.View().ChangeToEditLocalShape();
        ASSERT_EQ(FFreeHandDrawToy::Of(p.View().GetTool()), nullptr) << ruler;
        QTest::mouseClick(bar->ToolButtonAt(0), Qt::LeftButton);
        EXPECT_EQ(ToolSubMode(p), SubMode::Brush) << ruler;
        EXPECT_EQ(Pressed(*bar), (std::vector<bool>{true, false, false, false})) << ruler;
    }
    // Undo and redo press the button of the mode the step was recorded in.
    ASSERT_TRUE(p.Execute(cmd::kBrush));
    p.doc->m_undoRecords.clear();
    auto* data = new gomb::XToyModelUndoRedoData;
    p.doc->SetToysUndoRedoData(data, gomb::cvector<bool>(1, false), gomb::cvector<bool>(1, false));
    data->toolMode = 24;
    p.doc->m_undoRecords.push_back(data);
    p.doc->AddUndoRedoData();
    ASSERT_TRUE(p.Execute(cmd::kUndo));
    EXPECT_EQ(Pressed(*bar), (std::vector<bool>{false, false, false, false}));
    ASSERT_TRUE(p.Execute(cmd::kRedo));
    EXPECT_EQ(Pressed(*bar), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ToolSubMode(p), SubMode::Fill);
}

TEST(ColorToolbarGui, NewsPaneShowsThePicturesThatLoadInTurn)
{
    namespace fs = std::filesystem;
    const std::string folder = lastnews::NewsFolder();
    ASSERT_TRUE(SavePicture(folder + "/red.png", QColor(255, 0, 0)));
    {
        std::ofstream damaged(folder + "/damaged.png", std::ios::binary);
        damaged << "\x89PNG\r\n\x1a\n" << std::string(40, '\x07');
    }
    ASSERT_TRUE(SavePicture(folder + "/blue.png", QColor(0, 0, 255)));
    {
        std::ofstream index(lastnews::IndexPath(), std::ios::binary);
        index << "### news\n1 red.png news/1.html 2\n2 damaged.png news/2.html 2\n3 blue.png news/3.html 3\n";
    }
    cfg_quil.SetValue("SiteUrl", "https://quillon.example", "News");
    std::vector<std::string> opened;
    CColorToolbar::SetLinkOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });

    {
        ProgramWindowFixture p;
        ASSERT_TRUE(p.exposed);
        CColorToolbar* bar = BarOf(p);
        ASSERT_NE(bar, nullptr);
        QToolButton* pane = bar->NewsPane();
        // As the bar ships, the pane is hidden and disabled, and its turn runs all the same.
        EXPECT_FALSE(pane->isVisible());
        EXPECT_FALSE(pane->isEnabled());
        EXPECT_EQ(pane->toolTip().toStdString(), "版本更新,作品上传或玩具定制");
        EXPECT_EQ(pane->cursor().shape(), Qt::PointingHandCursor);

        auto centre = [bar]() {
            const QImage& img = bar->NewsImage();
            return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
        };
        const QColor red(255, 0, 0), blue(0, 0, 255);
        // A good picture from the start (the first, unless the timer has already
        // turned it while the window opened), for its own time.
        const int first = bar->NewsShown();
        ASSERT_TRUE(first == 0 || first == 2) << first;
        EXPECT_EQ(centre(), first == 0 ? red : blue);
        QTimer* timer = bar->NewsTimer();
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(bar->NewsInterval(), first == 0 ? 2000 : 3000);
        EXPECT_EQ(bar->NewsImage().size(), pane->size());
        bar->OnNewsClick();
        // The timer's end turns to the other good picture, past the damaged one.
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        EXPECT_EQ(bar->NewsInterval(), first == 0 ? 3000 : 2000);
        const int second = bar->NewsShown();
        EXPECT_EQ(second, 2 - first);
        EXPECT_EQ(centre(), second == 0 ? red : blue);
        bar->OnNewsClick();
        std::vector<int> shown;
        for (int k = 0; k < 4; ++k) {
            bar->OnNewsTimer();
            shown.push_back(bar->NewsShown());
        }
        EXPECT_EQ(shown, (std::vector<int>{first, second, first, second}));
        const std::string links[3] = {"https://quillon.example/news/1.html", "", "https://quillon.example/news/3.html"};
        EXPECT_EQ(opened, (std::vector<std::string>{links[first], links[second]}));

        // Fresh news replace the list at the next turn, and the flag is cleared.
        fs::remove(folder + "/red.png");
        {
            std::ofstream index(lastnews::IndexPath(), std::ios::binary | std::ios::trunc);
            index << "7 red.png a 2\n8 blue.png b 5\n";
        }
        CSysManager::GetInstance()->m_newsFound = true;
        bar->OnNewsTimer();
        EXPECT_FALSE(CSysManager::GetInstance()->m_newsFound.load());
        EXPECT_EQ(bar->NewsShown(), 1); // the missing picture is skipped
        EXPECT_EQ(bar->NewsInterval(), 5000);
        // With nothing that loads, the default picture and a try a minute later.
        fs::remove(folder + "/blue.png");
        bar->OnNewsTimer();
        EXPECT_EQ(bar->NewsShown(), -1);
        EXPECT_FALSE(bar->NewsImage().isNull());
        EXPECT_EQ(bar->NewsInterval(), 60000);
        // Clicking then opens the site itself.
        opened.clear();
        bar->OnNewsClick();
        EXPECT_EQ(opened, std::vector<std::string>{"https://quillon.example"});
    }
    CColorToolbar::SetLinkOpener(nullptr);
    cfg_quil.SetValue("SiteUrl", "", "News");
    fs::remove(lastnews::IndexPath());
    fs::remove(folder + "/damaged.png");
}
