#include "app/frame/colour_swatch_button.h"

#include <QPainter>

ColourSwatchButton::ColourSwatchButton(QWidget* parent) : QToolButton(parent) {}

void ColourSwatchButton::SetColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    // The frame's sides as rectangles one pixel wide, smoothed, in the order a
    // style sheet's border takes them: on a screen of a fractional device pixel
    // ratio their edges blend as that border's do.
    const QColor frame = underMouse() ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80);
    const qreal w = width(), h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame);
    painter.drawRect(QRectF(0, h - 1, w, 1));
    painter.drawRect(QRectF(w - 1, 0, 1, h));
    painter.drawRect(QRectF(0, 0, 1, h));
    painter.drawRect(QRectF(0, 0, w, 1));
}

void ColourSwatchButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    update();
}

void ColourSwatchButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    update();
}
