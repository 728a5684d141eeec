#include "app/frame/toolbar_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/frame/color_toolbar.h"
#include "app/frame/command_table.h"
#include "viewlib/toolbar_24.h"

namespace {

// The share of a cell's pixels that its picture covers.
double Coverage(const QImage& strip, int cell, int size)
{
    int covered = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            covered += qAlpha(strip.pixel(cell * size + x, y)) > 0;
    return double(covered) / double(size * size);
}

TEST(ToolbarPictures, EveryButtonHasItsOwnDrawing)
{
    std::set<std::string> names;
    int buttons = 0;
    for (const ToolbarSpec& bar : DocumentToolbars())
        for (unsigned id : bar.buttons) {
            if (id == 0)
                continue;
            ++buttons;
            const std::string name = ToolbarImageName(id);
            EXPECT_TRUE(HasToolbarImage(name)) << id << " " << name;
            names.insert(name);
        }
    // The colour bar's tool and shape buttons too.
    std::vector<CColorToolbar::ToolButton> barButtons(
        CColorToolbar::ToolButtons().begin(), CColorToolbar::ToolButtons().end());
    barButtons.insert(barButtons.end(), CColorToolbar::ShapeButtons().begin(), CColorToolbar::ShapeButtons().end());
    for (const CColorToolbar::ToolButton& tool : barButtons) {
        ++buttons;
        const std::string name = ToolbarImageName(tool.command);
        EXPECT_TRUE(HasToolbarImage(name)) << tool.command << " " << name;
        names.insert(name);
    }
    EXPECT_EQ(int(names.size()), buttons) << "two buttons share a picture";
    EXPECT_EQ(ToolbarImageName(cmd::kAbout), "");
    EXPECT_FALSE(HasToolbarImage(""));
    EXPECT_FALSE(HasToolbarImage("no_such_picture"));
    EXPECT_TRUE(RenderToolbarImage("no_such_picture", QSize(36, 36), 1).isNull());
}

// The strips as the toolbars cut them, at device pixel ratio 1 and 2: one filled
// cell per button, every cell a different picture, and no opaque pixel of the
// strips' background colour (black), which the toolbar would punch out.
TEST(ToolbarPictures, StripsHoldOneDrawnCellPerButton)
{
    for (int scale : {1, 2}) {
        for (const ToolbarSpec& bar : DocumentToolbars()) {
            SCOPED_TRACE(testing::Message() << bar.title << " at " << scale);
            std::vector<unsigned> buttons;
            for (unsigned id : bar.buttons)
                if (id != 0)
                    buttons.push_back(id);
            const QImage strip =
                ToolbarStrip(bar.buttons, scale).convertToFormat(QImage::Format_ARGB32);
            const int size = CToolBar24::kImageSize * scale;
            ASSERT_EQ(strip.size(), QSize(int(buttons.size()) * size, size));
            EXPECT_EQ(strip.devicePixelRatio(), scale);
            std::vector<QImage> cells;
            for (int i = 0; i < int(buttons.size()); ++i) {
                const double coverage = Coverage(strip, i, size);
                EXPECT_GT(coverage, 0.15) << buttons[std::size_t(i)];
                EXPECT_LT(coverage, 0.95) << buttons[std::size_t(i)];
                cells.push_back(strip.copy(i * size, 0, size, size));
            }
            for (std::size_t i = 0; i < cells.size(); ++i)
                for (std::size_t j = i + 1; j < cells.size(); ++j)
                    EXPECT_NE(cells[i], cells[j]) << buttons[i] << " " << buttons[j];
            int black = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    black += strip.pixel(x, y) == qRgba(0, 0, 0, 255);
            EXPECT_EQ(black, 0);
        }
    }
}

// Strips drawn ahead on pool threads are the strips drawn when asked for; each
// serves one request (of its buttons and scale), and the next is drawn anew.
TEST(ToolbarPictures, StripsDrawnAheadAreThoseDrawnWhenAskedFor)
{
    std::vector<std::vector<unsigned>> strips;
    for (const ToolbarSpec& bar : DocumentToolbars())
        strips.push_back(bar.buttons);
    strips.push_back({cmd::kFileNew, 0, 99999, cmd::kCube});
    for (int scale : {1, 2}) {
        std::vector<QImage> drawnNow;
        for (const std::vector<unsigned>& buttons : strips)
            drawnNow.push_back(ToolbarStrip(buttons, scale));
        DrawToolbarStripsAhead(strips, scale);
        DrawToolbarStripsAhead(strips, scale); // asked twice: drawn once
        for (std::size_t i = 0; i < strips.size(); ++i) {
            const QImage ahead = ToolbarStrip(strips[i], scale);
            EXPECT_EQ(ahead.devicePixelRatio(), drawnNow[i].devicePixelRatio());
            EXPECT_EQ(ahead, drawnNow[i]) << scale << " " << i;
            EXPECT_EQ(ToolbarStrip(strips[i], scale), drawnNow[i]) << scale << " " << i;
        }
    }
    // Drawn ahead for another scale: a toolbar of this one draws its own.
    DrawToolbarStripsAhead({strips.front()}, 2);
    EXPECT_EQ(ToolbarStrip(strips.front(), 1).devicePixelRatio(), 1);
    EXPECT_EQ(ToolbarStrip(strips.front(), 2).devicePixelRatio(), 2);
}

// A toolbar's images made ahead with its strip are those made from the strip
// when asked for, in every state; the strip drawn with them serves that request.
TEST(ToolbarPictures, ImagesMadeAheadAreThoseMadeWhenAskedFor)
{
    std::vector<std::vector<unsigned>> strips;
    for (const ToolbarSpec& bar : DocumentToolbars())
        strips.push_back(bar.buttons);
    for (int scale : {1, 2}) {
        DrawToolbarStripsAhead(strips, scale);
        for (const std::vector<unsigned>& buttons : strips) {
            const CToolBar24::ImageSet ahead = ToolbarImageSet(buttons, scale);
            const CToolBar24::ImageSet now =
                CToolBar24::MakeImageSet(ToolbarStrip(buttons, scale), kToolbarBackground);
            EXPECT_EQ(ahead.scale, scale);
            const auto pictured = std::count_if(buttons.begin(), buttons.end(),
                [](unsigned id) { return id != 0; });
            EXPECT_EQ(ahead.hotList.size(), std::size_t(pictured));
            EXPECT_EQ(ahead.hotList, now.hotList) << scale;
            EXPECT_EQ(ahead.normalList, now.normalList) << scale;
            EXPECT_EQ(ahead.disabledList, now.disabledList) << scale;
            // Taken once: the next request makes its own.
            EXPECT_EQ(ToolbarImageSet(buttons, scale).hotList, now.hotList) << scale;
        }
    }
}

TEST(ToolbarPictures, ACommandWithoutDrawingLeavesItsCellEmpty)
{
    const QImage strip = ToolbarStrip({cmd::kFileNew, 0, 99999, cmd::kCube}, 1);
    ASSERT_EQ(strip.width(), 3 * CToolBar24::kImageSize);
    EXPECT_GT(Coverage(strip, 0, CToolBar24::kImageSize), 0.15);
    EXPECT_EQ(Coverage(strip, 1, CToolBar24::kImageSize), 0.0);
    EXPECT_GT(Coverage(strip, 2, CToolBar24::kImageSize), 0.15);
}

TEST(ToolbarPictures, ScalesAndMissingIcons)
{
    EXPECT_TRUE(ToolbarIcon("no_such_picture", QSize(16, 15)).isNull());
    EXPECT_EQ(ToolbarScale(1.0), 1);
    EXPECT_EQ(ToolbarScale(1.5), 2);
    EXPECT_EQ(ToolbarScale(2.0), 2);
    EXPECT_EQ(ToolbarScale(0.0), 1);
}

} // namespace
