/*
 * Creates a view's OpenGL context, lends it out in brackets, converts coordinates with its
 * matrices and fills its textures. MakeCurrent decides which surface the context is bound to, the
 * off-screen one or the window, and first waits for a build still running on the side thread.
 * m_current records an open bracket; texture methods that bracket themselves look at it to leave a
 * caller's bracket open. Create comes first and leaves the context not current, so drawing starts
 * with SceneBegin.
 */
#include "viewlib/gl_context.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>
#include <QWindow>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "services/log.h"
#include "viewlib/first_frame.h"
#include "viewlib/gl_driver_ahead.h"
#include "viewlib/gl_window.h"
#include "viewlib/texture_maps.h"

Cgl::Cgl() = default;

Cgl::~Cgl()
{
    Release();
}

bool Cgl::MakeCurrent()
{
    // Must come first: a Qt context can be made current only on the thread it belongs to, and the
    // side thread may still own it.
    TakeBack();
    if (!m_context || !m_window)
        return false;
    if (!m_onWindow && m_standIn && !m_window->isExposed())
        return m_context->makeCurrent(m_standIn.get());
    if (!m_context->makeCurrent(m_window))
        return false;
    if (!m_onWindow) {
        m_onWindow = true;
        // The window's buffers are sized now, at its place on the screen.
        glDrawBuffer(GL_BACK);
        // Dropped only now that the window is bound, since the context may have been current on it
        // until the call above.
        m_standIn.reset();
    }
    return true;
}

int Cgl::Create(QWindow* window, int flag)
{
    Release();
    if (!window)
        return 0;
    // The driver's set-up begun beside the start is finished there, not twice.
    glahead::WaitForDriverSetUp();
    // Surface type and format take effect when the native window is made, so they are set before
    // create(). A window that already has a handle keeps its format, and flag then changes
    // nothing.
    if (!window->handle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(CGLWindow::ViewFormat(flag != 0));
        window->create();
    }
    if (window->surfaceType() != QSurface::OpenGLSurface || !window->handle())
        return 0;
    m_window = window;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(window->requestedFormat());
    if (!context->create()) {
        m_window = nullptr;
        return 0;
    }
    m_context = std::move(context);
    m_onWindow = false;
    if (!window->isExposed()) {
        auto standIn = std::make_unique<QOffscreenSurface>();
        standIn->setFormat(m_context->format());
        standIn->create();
        // Without a stand-in the window itself is made current at once.
        if (standIn->isValid())
            m_standIn = std::move(standIn);
    }
    if (!MakeCurrent()) {
        m_context.reset();
        m_standIn.reset();
        m_window = nullptr;
        return 0;
    }
    static uint64_t contexts = 0;
    m_serial = ++contexts;
    const double r = window->devicePixelRatio();
    // Logical size to device pixels, rounded to the nearest: 801 at ratio 1.5 is 1201.5, giving
    // 1202.
    m_width = int(window->width() * r + 0.5);
    m_height = int(window->height() * r + 0.5);
    char text[64];
    std::snprintf(text, sizeof text, "width = %d, height = %d", m_width, m_height);
    cLog.PutLog(1, "###Cgl::Create()", text);
    glViewport(0, 0, m_width, m_height);
    if (m_onWindow)
        glDrawBuffer(GL_BACK);
    InitializeTexture();
    m_context->doneCurrent();
    m_current = false;
    m_initialized = 1;
    return 1;
}

void Cgl::BuildAside(std::function<void()> build)
{
    // A build passed while an earlier one has not been taken back is dropped, not queued, even if
    // the earlier one has already finished.
    if (!build || !m_context || m_aside)
        return;
    if (m_onWindow || !m_standIn) {
        SceneBegin();
        if (m_current)
            build();
        SceneEnd();
        return;
    }
    // A context can be current on one thread at a time, so an open bracket is closed here and the
    // caller has to begin a new one.
    if (m_current)
        SceneEnd();
    QOpenGLContext* context = m_context.get();
    QOffscreenSurface* surface = m_standIn.get();
    QThread* home = QThread::currentThread();
    // A QThread, not a side job: the context is handed to the thread it is made
    // current on before that thread runs, which takes the thread's QThread first.
    std::unique_ptr<QThread> aside(QThread::create([context, surface, home, build] {
        if (context->makeCurrent(surface)) {
            build();
            context->doneCurrent();
        }
        // Only the thread holding a context can hand it on.
        context->moveToThread(home);
    }));
    context->moveToThread(aside.get());
    aside->start();
    m_aside = std::move(aside);
}

void Cgl::TakeBack()
{
    if (!m_aside)
        return;
    // The thread's last step moves the context home, so once the wait ends the context belongs to
    // the thread that called BuildAside.
    m_aside->wait();
    m_aside.reset();
}

// The order matters: the side thread ends first, then the context is released, and it is deleted
// before the surface it may have been bound to. The members are reset so that Create can follow;
// width and height keep their last values.
void Cgl::Release()
{
    TakeBack();
    if (QOpenGLContext* c = QOpenGLContext::currentContext())
        c->doneCurrent();
    m_current = false;
    m_context.reset();
    m_standIn.reset();
    m_onWindow = false;
    m_serial = 0;
    m_texId = 0;
    m_texFilled = false;
    m_initialized = 0;
    m_window = nullptr;
}

int Cgl::OnSize()
{
    if (!m_initialized || !m_window)
        return 0;
    const double r = m_window->devicePixelRatio();
    m_width = std::max(5, int(m_window->width() * r + 0.5));
    m_height = std::max(5, int(m_window->height() * r + 0.5));
    // Built aside, the context has not met the window yet: the viewport is set
    // when the context is next made current here.
    if (m_aside && !m_onWindow)
        return 1;
    // The bracket is left as it was found: an open one stays open, otherwise the context is
    // released again after the viewport is set.
    const bool wasCurrent = m_current;
    if (!MakeCurrent())
        return 0;
    glViewport(0, 0, m_width, m_height);
    if (m_onWindow)
        glDrawBuffer(GL_BACK);
    if (!wasCurrent)
        m_context->doneCurrent();
    return 1;
}

void Cgl::SceneBegin()
{
    if (!m_context)
        return;
    // This can fail, so code that needs the context checks m_current afterwards.
    m_current = MakeCurrent();
    // Set at each begin, which also picks up a size that OnSize could only note while the context
    // was on the side thread.
    if (m_current)
        glViewport(0, 0, m_width, m_height);
}

void Cgl::SceneEnd()
{
    // Releases whichever context is current on this thread, not just this object's own.
    if (QOpenGLContext* c = QOpenGLContext::currentContext())
        c->doneCurrent();
    m_current = false;
}

int Cgl::Flip()
{
    if (!m_context || !m_window)
        return 1;
    // Swapping an unexposed window is refused by Qt: nothing to show anyway.
    if (!m_window->isExposed())
        return 1;
    if (!m_current && !MakeCurrent())
        return 0;
    // Drawn on the stand-in: the window's own buffers hold nothing yet, and the
    // exposure that bound it draws the frame again.
    if (!m_onWindow)
        return 1;
    m_context->swapBuffers(m_window);
    firstframe::Shown();
    // Qt asks for makeCurrent after a swap before any further GL call, so an open bracket is bound
    // again here.
    if (m_current)
        MakeCurrent();
    else
        m_context->doneCurrent();
    return 1;
}

panorel::GlMatrices Cgl::CurrentMatrices() const
{
    panorel::GlMatrices m;
    // Entries 0, 5, 10 and 15 are the diagonal, so both matrices start as the identity.
    for (int i = 0; i < 16; ++i)
        m.modelview[i] = m.projection[i] = i % 5 == 0 ? 1 : 0;
    m.viewport[0] = m.viewport[1] = 0;
    m.viewport[2] = m_width;
    m.viewport[3] = m_height;
    if (QOpenGLContext::currentContext()) {
        glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
        glGetIntegerv(GL_VIEWPORT, m.viewport);
    }
    return m;
}

int Cgl::Cvt3Dto2D(int* x, int* y, double* depth, const gomb::Pnt3* p)
{
    return panorel::ModelToWindow(CurrentMatrices(), m_height, *p, *x, *y, *depth) ? 1 : 0;
}

int Cgl::Cvt3Dto2D(gomb::Pnt3* out, const gomb::Pnt3* p)
{
    return panorel::ModelToWindow(CurrentMatrices(), m_width, m_height, *p, *out) ? 1 : 0;
}

gomb::Pnt3 Cgl::Cvt2Dto3D(int x, int y, const gomb::Pnt3& ref)
{
    return panorel::WindowToModelAtDepthOf(CurrentMatrices(), m_width, m_height, x, y, ref);
}

gomb::Pnt3 Cgl::Cvt2Dto3D(const gomb::Pnt3& win)
{
    return panorel::WindowToModelAtDepthOf(CurrentMatrices(), m_width, m_height, win.x, win.y,
        gomb::Pnt3(0, 0, 0));
}

gomb::Pnt3 Cgl::Cvt2Dto3D(int x, int y)
{
    panorel::GlMatrices m = CurrentMatrices();
    // Window row y is depth-buffer row vh - 1 - y (GL counts rows bottom-up).
    float depth = 1.0f;
    const int row = panorel::DepthRowOf(y, m.viewport[3]);
    // Outside the viewport, or without a context, depth stays 1, so the result lies on the far
    // plane. In a viewport 600 high, y = 0 reads row 599.
    if (QOpenGLContext::currentContext() && x >= 0 && x < m.viewport[2] && row >= 0
        && row < m.viewport[3])
        glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return panorel::WindowToModelWithDepth(m, x, y, depth);
}

gomb::Pnt3 Cgl::Cvt2Dto3D(const gomb::Pnt3& a, const gomb::Pnt3& b)
{
    return panorel::SolveMirrorPair(CurrentMatrices(), m_width, m_height, a, b);
}

void Cgl::InitializeTexture()
{
    GLuint id = 0;
    glGenTextures(1, &id);
    m_texId = id;
    m_texFilled = false;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The GL's default minifying filter needs mipmaps; with the single level uploaded here the
    // texture would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Cgl::FillTexture()
{
    if (m_texFilled || !m_texId)
        return;
    // One white buffer for every context of the process: each view makes one.
    static const std::vector<uint32_t> white(size_t(kTextureSize) * kTextureSize, 0xFFFFFFFFu);
    // The caller's binding is put back at the end, so asking for the texture in the middle of
    // drawing does not change what is bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, m_texId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA,
        GL_UNSIGNED_BYTE, white.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    m_texFilled = true;
}

unsigned Cgl::GetTexID()
{
    if (m_texId && !m_texFilled && m_context) {
        // True only when this call has to open the scene itself; ending a scene the caller opened
        // would break its drawing. If the context cannot be made current, the name is still
        // returned and the fill is tried again at the next call.
        const bool bracket = !m_current;
        if (bracket)
            SceneBegin();
        if (m_current)
            FillTexture();
        if (bracket)
            SceneEnd();
    }
    return m_texId;
}

bool Cgl::UpdateTexture(const uint32_t* bgra, int w, int h)
{
    if (!bgra || w <= 0 || h <= 0 || w > kTextureSize || h > kTextureSize || !m_context)
        return false;
    const bool bracket = !m_current;
    if (bracket)
        SceneBegin();
    if (!m_current)
        return false;
    // Has to come before the upload, because glTexSubImage2D can only write into an image that
    // already has storage.
    FillTexture();
    glBindTexture(GL_TEXTURE_2D, m_texId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rest of the 512 x 512 image keeps its content. A 256 x 128 picture therefore spans
    // texture coordinates 0 to 0.5 and 0 to 0.25.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    if (bracket)
        SceneEnd();
    return true;
}

// Call it inside an open bracket: the enable, binding and parameters apply to the context current
// at the call, and UpdateTexture would close a bracket of its own before they are set.
void Cgl::SetTexture(const uint32_t* bgra, int w, int h)
{
    if (!bgra) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glDisable(GL_TEXTURE_2D);
    UpdateTexture(bgra, w, h);
    glBindTexture(GL_TEXTURE_2D, m_texId);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
}

void Cgl::ReleaseTexture()
{
    const bool bracket = !m_current;
    if (bracket)
        SceneBegin();
    glDisable(GL_TEXTURE_2D);
    if (bracket)
        SceneEnd();
}

bool Cgl::GenNormalizationCubeMap(unsigned size, unsigned& tex)
{
    tex = unsigned(-1);
    if (size == 0 || !m_context)
        return false;
    const bool bracket = !m_current;
    if (bracket)
        SceneBegin();
    if (!m_current)
        return false;
    // The size comes from the caller: never allocate more than the GL can take.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    std::vector<uint8_t> rgb;
    if (size <= unsigned(maxSize)) {
        try {
            // Room for one face, reused for all six: 256 texels a side take 196608 bytes. The cast
            // comes first so that the product is not formed in 32 bits.
            rgb.resize(size_t(size) * size * 3);
        } catch (const std::bad_alloc&) {
            rgb.clear();
        }
    }
    // Empty both for a size beyond the limit and for a failed allocation.
    if (rgb.empty()) {
        if (bracket)
            SceneEnd();
        return false;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    tex = id;
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    for (int face = 0; face < 6; ++face) {
        panorel::NormalizationCubeFace(face, size, rgb.data());
        // The six face targets are consecutive values. Rows are packed at 3 bytes a texel, which
        // relies on the unpack alignment of 1 set in InitializeTexture: at 4, a 15-byte row would
        // be read as 16.
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGB8, GLsizei(size),
            GLsizei(size), 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    if (bracket)
        SceneEnd();
    return true;
}
