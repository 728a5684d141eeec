#pragma once
// The framebuffer object calls of the current context, which libGL does not
// export by name, and the window's own framebuffer to bind back to.
#include <GL/gl.h>
#include <GL/glext.h>

namespace fbcalls {

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    bool Complete() const
    {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && checkFramebufferStatus
            && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage
            && framebufferRenderbuffer && blitFramebuffer;
    }
};

// The calls of the current context; all null when it has no framebuffer objects.
FramebufferCalls Calls();

// The framebuffer of the window the current context draws on (0 without one).
unsigned WindowFramebuffer();

// Names of a framebuffer and of its colour and depth renderbuffers.
struct FramebufferNames {
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;
};

// Makes w x h renderbuffers, colours of colourFormat and depths of depthFormat
// (the stencil in the depths' buffer when withStencil), and a framebuffer of
// them; the window's framebuffer is bound again. The names made are kept in
// names, to be deleted by the caller, also when it fails: false when the
// framebuffer is incomplete or the GL reported an error (f complete first).
bool MakeFramebuffer(const FramebufferCalls& f, int w, int h, GLenum colourFormat, GLenum depthFormat,
    bool withStencil, FramebufferNames& names);

// Deletes what MakeFramebuffer made, and forgets the names.
void DeleteFramebuffer(const FramebufferCalls& f, FramebufferNames& names);

// Drops the errors left pending, so that the next check sees only its own.
void ClearErrors();

} // namespace fbcalls
