/*
 * Looks up the framebuffer object calls through Qt and uses them to make and delete an offscreen
 * target of two renderbuffers. Calls comes first, with the context current; its table, once
 * Complete, goes to MakeFramebuffer and DeleteFramebuffer, which share the names made.
 */
#include "app/views/framebuffer_calls.h"

#include <QOpenGLContext>

namespace fbcalls {

namespace {

template <typename F>
void Resolve(QOpenGLContext& c, F& f, const char* name)
{
    f = reinterpret_cast<F>(c.getProcAddress(name));
}

} // namespace

FramebufferCalls Calls()
{
    FramebufferCalls f;
    QOpenGLContext* c = QOpenGLContext::currentContext();
    // Asked before any lookup, because on some systems the lookup returns a non-null address even
    // for a call the driver lacks.
    if (!c || !(c->format().majorVersion() >= 3 || c->hasExtension("GL_ARB_framebuffer_object")))
        return f;
    Resolve(*c, f.genFramebuffers, "glGenFramebuffers");
    Resolve(*c, f.deleteFramebuffers, "glDeleteFramebuffers");
    Resolve(*c, f.bindFramebuffer, "glBindFramebuffer");
    Resolve(*c, f.checkFramebufferStatus, "glCheckFramebufferStatus");
    Resolve(*c, f.genRenderbuffers, "glGenRenderbuffers");
    Resolve(*c, f.deleteRenderbuffers, "glDeleteRenderbuffers");
    Resolve(*c, f.bindRenderbuffer, "glBindRenderbuffer");
    Resolve(*c, f.renderbufferStorage, "glRenderbufferStorage");
    Resolve(*c, f.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    Resolve(*c, f.blitFramebuffer, "glBlitFramebuffer");
    // One missing call empties the whole table, so a caller tests Complete once and not each
    // pointer.
    if (!f.Complete())
        f = FramebufferCalls();
    return f;
}

unsigned WindowFramebuffer()
{
    QOpenGLContext* c = QOpenGLContext::currentContext();
    return c ? c->defaultFramebufferObject() : 0;
}

bool MakeFramebuffer(const FramebufferCalls& f, int w, int h, GLenum colourFormat, GLenum depthFormat,
    bool withStencil, FramebufferNames& names)
{
    ClearErrors();
    GLuint ids[2] = {0, 0};
    f.genRenderbuffers(2, ids);
    // Stored before anything is checked, so that DeleteFramebuffer can free them after a false
    // return too.
    names.colour = ids[0];
    names.depth = ids[1];
    f.bindRenderbuffer(GL_RENDERBUFFER, names.colour);
    f.renderbufferStorage(GL_RENDERBUFFER, colourFormat, w, h);
    f.bindRenderbuffer(GL_RENDERBUFFER, names.depth);
    f.renderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
    f.bindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint fb = 0;
    f.genFramebuffers(1, &fb);
    names.framebuffer = fb;
    f.bindFramebuffer(GL_FRAMEBUFFER, fb);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names.colour);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, names.depth);
    // One renderbuffer serves both attachments, so depthFormat must then be a packed depth and
    // stencil format.
    if (withStencil)
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names.depth);
    // Reads the framebuffer bound now, so it must come before the window's is bound back.
    const bool complete = f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    f.bindFramebuffer(GL_FRAMEBUFFER, WindowFramebuffer());
    return complete && glGetError() == GL_NO_ERROR;
}

void DeleteFramebuffer(const FramebufferCalls& f, FramebufferNames& names)
{
    if (names.framebuffer != 0) {
        const GLuint fb = names.framebuffer;
        f.deleteFramebuffers(1, &fb);
    }
    const GLuint ids[2] = {names.colour, names.depth};
    // The GL skips a name of 0, but the pointer itself is called even for empty names.
    f.deleteRenderbuffers(2, ids);
    names = FramebufferNames();
}

void ClearErrors()
{
    // Bounded, since glGetError may report an error without end when no context is current.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace fbcalls
