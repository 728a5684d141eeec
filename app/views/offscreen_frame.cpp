/*
 * Makes a framebuffer with colour and depth of a given size, lets a frame be drawn into it and
 * reads the pixels back. Prepare comes first; Bind, Unbind and Read do nothing while m_names holds
 * no framebuffer.
 */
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
    m_w = w;
    m_h = h;
    // No alpha, as the window has none: a snapshot is opaque. Depth and
    // stencil in one buffer, as a window's are.
    if (!fbcalls::MakeFramebuffer(f, w, h, GL_RGB8, GL_DEPTH24_STENCIL8, true, m_names)) {
        Release();
        return false;
    }
    return true;
}

void OffscreenFrame::Bind()
{
    if (m_names.framebuffer == 0)
        return;
    fbcalls::Calls().bindFramebuffer(GL_FRAMEBUFFER, m_names.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void OffscreenFrame::Unbind()
{
    if (m_names.framebuffer == 0)
        return;
    fbcalls::Calls().bindFramebuffer(GL_FRAMEBUFFER, fbcalls::WindowFramebuffer());
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

// The framebuffer stays bound afterwards. pixels needs room for width * height * 4 bytes.
bool OffscreenFrame::Read(unsigned char* pixels)
{
    if (m_names.framebuffer == 0)
        return false;
    Bind();
    // An error left by an earlier call would otherwise pass for a failed read.
    fbcalls::ClearErrors();
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Under an alignment of 8, rows of odd width would be padded: three pixels would take 16
    // bytes, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_w, m_h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return glGetError() == GL_NO_ERROR;
}

void OffscreenFrame::Release()
{
    if (m_names.framebuffer == 0 && m_names.colour == 0)
        return;
    const fbcalls::FramebufferCalls f = fbcalls::Calls();
    if (f.Complete()) {
        // The window's framebuffer must be bound again before this one is deleted.
        Unbind();
        fbcalls::DeleteFramebuffer(f, m_names);
    }
    m_names = fbcalls::FramebufferNames();
}
