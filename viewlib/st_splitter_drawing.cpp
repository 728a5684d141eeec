// The splitter's bars and the border it draws round the active pane.
#include "viewlib/st_splitter_wnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace {
const QColor kActiveBorder(255, 255, 0); // 0x0000FFFF

// Two yellow rectangles, the second one border inside the first.
void DrawActiveFrame(QPainter& p, const QRect& outer)
{
    p.setPen(kActiveBorder);
    p.setBrush(Qt::NoBrush);
    QRect r = outer;
    for (int i = 0; i < ST_SplitterWnd::kBorder; ++i) {
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
}
} // namespace

// The bar between the two sides: drags report their start and end, a double click
// does nothing, and the border of an active pane next to it is drawn on it.
class ST_SplitterHandle : public QSplitterHandle {
public:
    ST_SplitterHandle(Qt::Orientation o, ST_SplitterWnd* parent) : QSplitterHandle(o, parent) {}

protected:
    ST_SplitterWnd* Owner() const { return static_cast<ST_SplitterWnd*>(splitter()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            Owner()->StartTracking(0);
        QSplitterHandle::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QSplitterHandle::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && Owner()->m_tracking)
            Owner()->StopTracking(true);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void paintEvent(QPaintEvent* e) override
    {
        QSplitterHandle::paintEvent(e);
        ST_SplitterWnd* s = Owner();
        QRect border;
        QWidget* active = s->GetActivePane();
        if (!active || !s->IsSplitted())
            return;
        QRect paneRect = active->geometry().adjusted(-ST_SplitterWnd::kBorder,
                                                     -ST_SplitterWnd::kBorder,
                                                     ST_SplitterWnd::kBorder,
                                                     ST_SplitterWnd::kBorder);
        QPainter p(this);
        p.translate(-geometry().topLeft());
        p.setClipRect(geometry());
        s->OnDrawSplitter(&p, ST_SplitterWnd::splitBorder, paneRect);
    }
};

QSplitterHandle* ST_SplitterWnd::createHandle()
{
    return new ST_SplitterHandle(orientation(), this);
}

void ST_SplitterWnd::OnDrawSplitter(QPainter* dc, ESplitType type, const QRect& rect)
{
    if (type != splitBorder || !IsSplitted())
        return;
    QRect border;
    if (!ActiveBorderTouches(rect, &border))
        return;
    if (!dc) {
        update(rect);
        return;
    }
    DrawActiveFrame(*dc, border);
}

// True when rect is the border of the active pane.
bool ST_SplitterWnd::ActiveBorderTouches(const QRect& paneRect, QRect* border) const
{
    QWidget* active = GetActivePane();
    if (!active)
        return false;
    QRect expected = active->geometry().adjusted(-kBorder, -kBorder, kBorder, kBorder);
    if (paneRect != expected)
        return false;
    *border = expected;
    return true;
}

void ST_SplitterWnd::paintEvent(QPaintEvent* event)
{
    QSplitter::paintEvent(event);
    QWidget* active = GetActivePane();
    if (!active || !IsSplitted())
        return;
    QPainter p(this);
    OnDrawSplitter(&p, splitBorder,
                   active->geometry().adjusted(-kBorder, -kBorder, kBorder, kBorder));
}
