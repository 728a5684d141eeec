/*
 * Maps numeric ids to cursors and puts them on windows. The table is filled with the built-in
 * cursors on first access, and lookups and registrations go through it. Set also records the id on
 * the window as a property, which is what Current reads back.
 */
#include "platform/cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariant>
#include <QWindow>

#include <map>

namespace platform {
namespace cursors {

namespace {

const char* kIdProperty = "platformCursorId";

// White strokes under black ones, so that the cursor shows on any background.
void Stroke(QPainter& p, const QPainterPath& path)
{
    // Both pens follow the same path, 4 wide and then 2 wide, which leaves a white rim of 1 on
    // each side of the black line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPixmap Canvas()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pm.fill(Qt::transparent);
    return pm;
}

// Two circling arrows.
QCursor MakeRotate()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Angles run counter-clockwise from three o'clock. The first arc spans 30 to 180 degrees and
    // ends at (6, 16), the tip of the arrowhead drawn next; the second spans 210 to 360 and ends
    // at (26, 16).
    path.arcMoveTo(6, 6, 20, 20, 30);
    path.arcTo(6, 6, 20, 20, 30, 150);
    path.moveTo(5, 11);
    path.lineTo(6, 16);
    path.lineTo(11, 14);
    path.arcMoveTo(6, 6, 20, 20, 210);
    path.arcTo(6, 6, 20, 20, 210, 150);
    path.moveTo(27, 21);
    path.lineTo(26, 16);
    path.lineTo(21, 18);
    Stroke(p, path);
    p.end();
    return QCursor(pm, 16, 16);
}

// A magnifying glass with a plus.
QCursor MakeZoom()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(3, 3, 17, 17);
    path.moveTo(11.5, 7);
    path.lineTo(11.5, 16);
    path.moveTo(7, 11.5);
    path.lineTo(16, 11.5);
    path.moveTo(18, 18);
    path.lineTo(28, 28);
    Stroke(p, path);
    p.end();
    // The hot spot is the centre of the lens (3 + 17 / 2 = 11.5, cut to 11), not that of the
    // image.
    return QCursor(pm, 11, 11);
}

// Arrows in four directions.
QCursor MakePan()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(16, 29);
    path.moveTo(3, 16);
    path.lineTo(29, 16);
    // Each row is one arrowhead: wing, tip, wing. The first runs from (12, 7) up to (16, 3) and
    // down to (20, 7).
    const int tips[4][6] = {{12, 7, 16, 3, 20, 7}, {12, 25, 16, 29, 20, 25},
        {7, 12, 3, 16, 7, 20}, {25, 12, 29, 16, 25, 20}};
    for (const auto& t : tips) {
        path.moveTo(t[0], t[1]);
        path.lineTo(t[2], t[3]);
        path.lineTo(t[4], t[5]);
    }
    Stroke(p, path);
    p.end();
    return QCursor(pm, 16, 16);
}

std::map<int, QCursor>& Table()
{
    static std::map<int, QCursor> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        table.emplace(kArrow, QCursor(Qt::ArrowCursor));
        table.emplace(kRotate, MakeRotate());
        table.emplace(kZoom, MakeZoom());
        table.emplace(kPan, MakePan());
    }
    return table;
}

} // namespace

QCursor Get(int id)
{
    auto& t = Table();
    auto it = t.find(id);
    return it == t.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

bool Has(int id)
{
    return Table().count(id) != 0;
}

void Register(int id, const QCursor& cursor)
{
    // Table() adds the built-in cursors before this assignment, so a replacement for one of them
    // lasts.
    Table()[id] = cursor;
}

void Set(QWindow* window, int id)
{
    if (!window)
        return;
    window->setCursor(Get(id));
    // An unknown id is recorded as kArrow, so that Current agrees with the cursor shown.
    window->setProperty(kIdProperty, Has(id) ? id : kArrow);
}

int Current(const QWindow* window)
{
    if (!window)
        return kArrow;
    QVariant v = window->property(kIdProperty);
    return v.isValid() ? v.toInt() : kArrow;
}

} // namespace cursors
} // namespace platform
