/*
 * Keeps a copy of the window's back buffer in an offscreen framebuffer and blits it back on
 * request. Keep gets matching buffers from Prepare, fills them and only then marks the copy valid.
 * Restore tests only that a framebuffer exists, so Holds has to be asked first. A context that
 * fails is remembered by its serial, and later attempts under it give up at once.
 */
#include "app/views/scene_keep.h"

#include "app/views/framebuffer_calls.h"

using fbcalls::Calls;
using fbcalls::ClearErrors;
using fbcalls::FramebufferCalls;
using fbcalls::WindowFramebuffer;

bool SceneKeep::Prepare(uint64_t contextSerial, int w, int h)
{
    if (contextSerial == m_refusedSerial || w <= 0 || h <= 0)
        return false;
    if (m_framebuffer != 0 && m_serial == contextSerial && m_w == w && m_h == h)
        return true;
    // Names made under another context may denote other objects in this one, so they are deleted
    // only when the serial matches and otherwise just dropped.
    Release(m_serial == contextSerial);
    const FramebufferCalls f = Calls();
    if (!f.Complete()) {
        m_refusedSerial = contextSerial;
        return false;
    }
    // The depths are copied as they are: the kept buffer has the window's own
    // depth and stencil sizes, which the blit requires.
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    GLenum depthFormat = 0;
    // For example, 24 depth bits with 8 stencil bits take the packed format and 24 with none the
    // plain one, while 16 with 8 matches nothing and the context is refused.
    if (depthBits == 24 && stencilBits == 8)
        depthFormat = GL_DEPTH24_STENCIL8;
    else if (stencilBits == 0)
        depthFormat = depthBits == 16 ? GL_DEPTH_COMPONENT16
            : depthBits == 24          ? GL_DEPTH_COMPONENT24
            : depthBits == 32          ? GL_DEPTH_COMPONENT32
                                       : 0;
    if (depthFormat == 0) {
        m_refusedSerial = contextSerial;
        return false;
    }
    fbcalls::FramebufferNames names;
    const bool made = fbcalls::MakeFramebuffer(f, w, h, GL_RGBA8, depthFormat, stencilBits > 0, names);
    // Stored before the result is tested, because Release works from the members.
    m_framebuffer = names.framebuffer;
    m_colour = names.colour;
    m_depth = names.depth;
    m_serial = contextSerial;
    m_w = w;
    m_h = h;
    m_mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencilBits > 0 ? GL_STENCIL_BUFFER_BIT : 0);
    if (!made) {
        Release(true);
        m_refusedSerial = contextSerial;
        return false;
    }
    return true;
}

void SceneKeep::Blit(unsigned from, unsigned to)
{
    const FramebufferCalls f = Calls();
    // A blit is cut by the scissor box and by nothing else of the fragment state.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    f.bindFramebuffer(GL_READ_FRAMEBUFFER, from);
    f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Depth and stencil can only be blitted with GL_NEAREST.
    f.blitFramebuffer(0, 0, m_w, m_h, 0, 0, m_w, m_h, m_mask, GL_NEAREST);
    f.bindFramebuffer(GL_FRAMEBUFFER, WindowFramebuffer());
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

bool SceneKeep::Keep(uint64_t contextSerial, int w, int h)
{
    // Cleared first, so that a failed attempt cannot leave an older scene reported as held.
    m_valid = false;
    if (!Prepare(contextSerial, w, h))
        return false;
    glReadBuffer(GL_BACK);
    // Errors left by earlier calls would otherwise be taken for a failure of the blit.
    ClearErrors();
    Blit(WindowFramebuffer(), m_framebuffer);
    if (glGetError() != GL_NO_ERROR) {
        // The window's buffers and these do not match after all.
        Release(true);
        m_refusedSerial = contextSerial;
        return false;
    }
    m_valid = true;
    return true;
}

bool SceneKeep::Holds(uint64_t contextSerial, int w, int h) const
{
    return m_valid && m_framebuffer != 0 && m_serial == contextSerial && m_w == w && m_h == h;
}

void SceneKeep::Restore()
{
    if (m_framebuffer == 0)
        return;
    Blit(m_framebuffer, WindowFramebuffer());
    glDrawBuffer(GL_BACK);
}

void SceneKeep::Release(bool contextCurrent)
{
    if (contextCurrent && m_framebuffer != 0) {
        const FramebufferCalls f = Calls();
        fbcalls::FramebufferNames names{m_framebuffer, m_colour, m_depth};
        if (f.Complete())
            fbcalls::DeleteFramebuffer(f, names);
    }
    // The serial and size stay as they were; Prepare and Holds test the framebuffer name as well,
    // so stale values match nothing.
    m_framebuffer = m_colour = m_depth = 0;
    m_valid = false;
}
