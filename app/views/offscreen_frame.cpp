#include "app/views/offscreen_frame.h"

#include "app/views/framebuffer_calls.h"

OffscreenFrame::~OffscreenFrame()
{
    Release();
}

bool OffscreenFrame::Prepare(int w, int h)
{
    Release();
    const fbcalls::FramebufferCalls f = fbcalls::Calls();
    if (!f.Complete() || w <= 0 || h <= 0)
        return false;
    fbcalls::ClearErrors();
    GLuint ids[2] = {0, 0};
    f.genRenderbuffers(2, ids);
    m_colour = ids[0];
    m_depth = ids[1];
    f.bindRenderbuffer(GL_RENDERBUFFER, m_colour);
    // No alpha, as the window has none: a snapshot is opaque.
    f.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
    // Depth and stencil in one buffer, as a window's are.
    f.bindRenderbuffer(GL_RENDERBUFFER, m_depth);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    f.bindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint fb = 0;
    f.genFramebuffers(1, &fb);
    m_framebuffer = fb;
    m_w = w;
    m_h = h;
    f.bindFramebuffer(GL_FRAMEBUFFER, fb);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const bool complete = f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f.bindFramebuffer(GL_FRAMEBUFFER, fbcalls::WindowFramebuffer());
    if (!complete || glGetError() != GL_NO_ERROR) {
        Release();
        return false;
    }
    return true;
}

void OffscreenFrame::Bind()
{
    if (m_framebuffer == 0)
        return;
    fbcalls::Calls().bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void OffscreenFrame::Unbind()
{
    if (m_framebuffer == 0)
        return;
    fbcalls::Calls().bindFramebuffer(GL_FRAMEBUFFER, fbcalls::WindowFramebuffer());
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

bool OffscreenFrame::Read(unsigned char* pixels)
{
    if (m_framebuffer == 0)
        return false;
    Bind();
    fbcalls::ClearErrors();
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_w, m_h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return glGetError() == GL_NO_ERROR;
}

void OffscreenFrame::Release()
{
    if (m_framebuffer == 0)
        return;
    const fbcalls::FramebufferCalls f = fbcalls::Calls();
    if (f.Complete()) {
        Unbind();
        const GLuint fb = m_framebuffer;
        f.deleteFramebuffers(1, &fb);
        const GLuint ids[2] = {m_colour, m_depth};
        f.deleteRenderbuffers(2, ids);
    }
    m_framebuffer = m_colour = m_depth = 0;
}
