#pragma once
// Synthetic mouse events on a 3D view's window, in the view's device pixels,
// and the conversions between window points and model points that the tests
// need to aim them.
#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <vector>

#include "app/views/toy_view.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

// The window point of a model point, kept as doubles, with the view's camera
// and, unless `turned` is false (a point placed apart from the turned model,
// such as a picture's), the model's turn.
inline gomb::Pnt3 WindowPointOf(CToyView& v, const gomb::Pnt3& p, bool turned = true)
{
    v.m_gl.SceneBegin();
    v.SetProjection();
    v.SetModelView();
    if (turned)
        v.RotAxis();
    gomb::Pnt3 out;
    v.m_gl.Cvt3Dto2D(&out, &p);
    v.m_gl.SceneEnd();
    return out;
}

struct ViewMouse {
    CToyView* view = nullptr;
    QWindow* w = nullptr;

    // A window point in device pixels as the events' logical position.
    QPoint At(int x, int y) const
    {
        const double r = w->devicePixelRatio();
        return QPoint(int(std::lround(x / r)), int(std::lround(y / r)));
    }
    CPoint Centre() const { return CPoint(view->m_gl.Width() / 2, view->m_gl.Height() / 2); }

    void Press(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, mods, At(p.x, p.y));
        QTest::mousePress(w, Qt::LeftButton, mods, At(p.x, p.y));
    }
    void Move(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, w, Qt::NoButton, mods, At(p.x, p.y));
    }
    // A move only asks for a frame (drawn at the next display frame): a test
    // that reads the screen right after one draws that frame first.
    void Flush() { view->FlushRender(); }
    void Release(const CPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(w, Qt::LeftButton, mods, At(p.x, p.y));
    }
    // Press at the first point, move through the others, keep the button down.
    void Drag(const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(pts[0], mods);
        for (size_t i = 1; i < pts.size(); ++i)
            Move(pts[i], mods);
    }
    void Stroke(const std::vector<CPoint>& pts, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Drag(pts, mods);
        Release(pts.back(), mods);
    }
    // Turns the wheel by `notches` steps of 120 at window point p, one event a
    // step as a mouse wheel sends them (positive: away from the user).
    void Wheel(const CPoint& p, int notches)
    {
        const QPointF local(At(p.x, p.y));
        const QPointF global(w->mapToGlobal(At(p.x, p.y)));
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(local, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(w, &e);
        }
    }

    // The model point under window point (x, y) on the plane through the origin
    // facing the viewer, with the view's current camera.
    gomb::Pnt3 ModelAt(int x, int y)
    {
        CToyView& v = *view;
        v.m_gl.SceneBegin();
        v.SetProjection();
        v.SetModelView();
        v.RotAxis();
        const gomb::Pnt3 p = v.m_gl.Cvt2Dto3D(x, y, gomb::Pnt3(0, 0, 0));
        v.m_gl.SceneEnd();
        return p;
    }
    // The window position of a model point.
    CPoint WindowOf(const gomb::Pnt3& p)
    {
        const gomb::Pnt3 out = WindowPointOf(*view, p);
        return CPoint(int(out.x), int(out.y));
    }
};
