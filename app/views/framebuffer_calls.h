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

// Drops the errors left pending, so that the next check sees only its own.
void ClearErrors();

} // namespace fbcalls
