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
    painter.setPen(underMouse() ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
