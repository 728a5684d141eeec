#pragma once
// What a window shows on the screen, read back through a screen grab.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QScreen>
#include <QWindow>

#include <cstdint>

namespace screenpixels {

// The pixels of the 40 x 40 square of window w whose top-left corner is at the
// window point corner that differ from the colour given as a Windows colour
// reference (0x00BBGGRR).
inline int UnlikeAround(QWindow* w, const QPoint& corner, uint32_t colourRef)
{
    const QPoint g = w->mapToGlobal(corner);
    const QImage shot = w->screen()->grabWindow(0, g.x(), g.y(), 40, 40).toImage();
    const QColor colour = QColor::fromRgb(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, y) != colour;
    return n;
}

} // namespace screenpixels
