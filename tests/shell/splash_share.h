#pragma once
// Whether the screen shows the splash picture.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <cstdlib>

#include "shell/splash_wnd.h"

namespace shelltest {

// The fraction of sample points where the screen shows the splash picture at rect.
inline double SplashShare(const QRect& rect)
{
    const QImage picture = CSplashWnd::SplashPicture();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                            .toImage();
    if (shot.size() != picture.size())
        return 0;
    int same = 0, all = 0;
    for (int y = 2; y < picture.height(); y += 9)
        for (int x = 2; x < picture.width(); x += 9) {
            const QColor a = picture.pixelColor(x, y), b = shot.pixelColor(x, y);
            same += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                            + std::abs(a.blue() - b.blue()) <= 12;
            ++all;
        }
    return double(same) / all;
}

} // namespace shelltest
