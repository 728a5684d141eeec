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
    if (!f.Complete())
        f = FramebufferCalls();
    return f;
}

unsigned WindowFramebuffer()
{
    QOpenGLContext* c = QOpenGLContext::currentContext();
    return c ? c->defaultFramebufferObject() : 0;
}

void ClearErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace fbcalls
