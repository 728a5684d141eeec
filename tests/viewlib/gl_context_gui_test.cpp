// A view context's work built aside: on a thread of its own, in the same context,
// handed back to the window thread at its next use.
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <GL/gl.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/support/test_support.h"
#include "tests/viewlib/view_fixture.h"
#include "viewlib/gl_context.h"
#include "viewlib/gl_window.h"

TEST(GlContextGui, WorkBuiltAsideRunsBesideInTheSameContextAndTheWindowDrawsAfter)
{
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* window = new CGLWindow(nullptr);
    layout->addWidget(QWidget::createWindowContainer(window, &top));
    top.resize(200, 150);

    // Made before the window shows: the context stands in on a surface of its own.
    Cgl gl;
    ASSERT_TRUE(gl.Create(window, 1));
    ASSERT_FALSE(gl.OnWindow());
    std::atomic<bool> current{false};
    std::thread::id ranOn;
    GLuint made = 0;
    gl.BuildAside([&] {
        ranOn = std::this_thread::get_id();
        current = QOpenGLContext::currentContext() != nullptr;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGenTextures(1, &made);
        glBindTexture(GL_TEXTURE_2D, made);
        const unsigned char texel[4] = {1, 2, 3, 4};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    });

    // The next use here waits for the work and finds what it made.
    gl.SceneBegin();
    ASSERT_TRUE(gl.IsCurrent());
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(current);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(glIsTexture(made), GL_TRUE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    gl.SceneEnd();

    // Shown, the window takes the context and shows what it draws.
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::kEventWaitMs));
    ASSERT_TRUE(gl.OnSize());
    gl.SceneBegin();
    ASSERT_TRUE(gl.OnWindow());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<unsigned char> px = ReadBack(gl.Width() / 2, gl.Height() / 2, 1, 1);
    EXPECT_EQ(int(px[0]), 255);
    EXPECT_EQ(int(px[1]), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    gl.SceneEnd();
}

TEST(GlContextGui, ReleasedWhileWorkRunsAsideWaitsForIt)
{
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    auto* window = new CGLWindow(nullptr);
    layout->addWidget(QWidget::createWindowContainer(window, &top));
    std::atomic<bool> started{false}, go{false}, finished{false};
    {
        Cgl gl;
        ASSERT_TRUE(gl.Create(window, 1));
        gl.BuildAside([&] {
            started = true;
            while (!go)
                std::this_thread::yield();
            glFinish();
            finished = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, testsupport::kEventWaitMs));
        go = true;
    } // the context goes here, after the work
    EXPECT_TRUE(finished);
}
