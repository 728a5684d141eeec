// The toolbar icons draw their pictures when first asked for; what they give is
// what an icon holding the pictures of every device pixel ratio gives.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <string>
#include <vector>

#include "app/frame/toolbar_images.h"

namespace {

// The icon as it was made before: every picture drawn at once.
QIcon DrawnAtOnce(const std::string& name, const QSize& size)
{
    QIcon icon;
    for (int scale = 1; scale <= 3; ++scale)
        icon.addPixmap(QPixmap::fromImage(RenderToolbarImage(name, size, scale)));
    return icon;
}

QImage Painted(const QIcon& icon, const QSize& size, qreal ratio, QIcon::Mode mode)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    return image;
}

struct ToolbarUse {
    qreal ratio;
    QIcon::Mode mode;
};

// The orders in which a window asks: at ratio 1 first, then on a screen of
// another ratio (the window moved, or the screen's scale changed), and the reverse.
const std::vector<std::vector<ToolbarUse>> kOrders = {
    {{1.0, QIcon::Normal}, {1.0, QIcon::Disabled}, {2.0, QIcon::Normal}, {3.0, QIcon::Active},
        {1.5, QIcon::Disabled}, {1.0, QIcon::Active}},
    {{2.0, QIcon::Disabled}, {1.0, QIcon::Normal}, {1.25, QIcon::Normal}},
    {{3.0, QIcon::Normal}, {1.0, QIcon::Disabled}},
};

TEST(ToolbarIcons, PicturesDrawnOnDemandAreThoseOfEveryRatioDrawnAtOnce)
{
    // The program's own bar (16 x 15) and the colour bar's buttons (36 x 36).
    const std::vector<std::pair<std::string, QSize>> icons = {
        {"file_new", QSize(16, 15)}, {"undo", QSize(16, 15)}, {"brush", QSize(36, 36)}};
    for (const auto& [name, size] : icons) {
        const QIcon atOnce = DrawnAtOnce(name, size);
        for (std::size_t order = 0; order < kOrders.size(); ++order) {
            const QIcon onDemand = ToolbarIcon(name, size);
            ASSERT_FALSE(onDemand.isNull());
            for (const ToolbarUse& use : kOrders[order]) {
                SCOPED_TRACE(testing::Message() << name << " order " << order << " ratio " << use.ratio
                                                << " mode " << int(use.mode));
                const QPixmap got = onDemand.pixmap(size, use.ratio, use.mode);
                const QPixmap want = atOnce.pixmap(size, use.ratio, use.mode);
                EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
                EXPECT_EQ(got.toImage(), want.toImage());
            }
            // Painted straight into a picture, and asked for its sizes.
            const ToolbarUse last = kOrders[order].back();
            EXPECT_EQ(Painted(ToolbarIcon(name, size), size, last.ratio, last.mode),
                      Painted(atOnce, size, last.ratio, last.mode));
            EXPECT_EQ(onDemand.actualSize(size * 2), atOnce.actualSize(size * 2));
            EXPECT_EQ(onDemand.availableSizes(), atOnce.availableSizes());
        }
    }
}

} // namespace
