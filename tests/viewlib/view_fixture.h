#pragma once
// A view base shown in a top-level window of its own, its context created.
#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "tests/support/test_support.h"
#include "viewlib/base_view.h"

// Reads the back buffer of the current context: bytes R, G, B, A, rows bottom-up.
inline std::vector<unsigned char> ReadBack(int x, int y, int w, int h)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

struct Rgb {
    int r, g, b;
};

// The pixel at window point (x, y), y counted from the top, of the frame a view
// has just drawn into its back buffer without flipping.
template <class View>
Rgb PixelAt(View& v, int x, int y)
{
    v.m_gl.SceneBegin();
    std::vector<unsigned char> px = ReadBack(x, v.m_gl.Height() - 1 - y, 1, 1);
    v.m_gl.SceneEnd();
    return Rgb{px[0], px[1], px[2]};
}

template <class View>
class ShownView {
public:
    explicit ShownView(int w = 400, int h = 300) : top(new QWidget)
    {
        top->setWindowTitle("view test");
        auto* layout = new QVBoxLayout(top.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view.CreateViewWindow(top.get()));
        top->resize(w, h);
        top->show();
        top->activateWindow();
        exposed = QTest::qWaitForWindowExposed(view.GetGLWindow(), testsupport::kEventWaitMs);
        view.OnInitialUpdate();
    }
    std::unique_ptr<QWidget> top; // destroyed after the view, which removes its window
    View view;
    bool exposed = false;
};
