#pragma once
#include "app/views/framebuffer_calls.h"

// A framebuffer of its own for a frame drawn while the view's window is hidden
// (only the flat view shown): the window's buffers then have the size the
// splitter squeezed it to, not the view's, and what lies outside them is never
// drawn. The frame is drawn and read back here at the view's own size.
//
// All calls need the view's context current; the buffers are deleted by
// Release or the destructor, which must run with that context current too.

class OffscreenFrame {
public:
    OffscreenFrame() = default;
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Makes colour and depth buffers of w x h; false when the context has no
    // framebuffer objects or refuses these.
    bool Prepare(int w, int h);
    // Draws and reads go to the buffers from now on (Prepare first).
    void Bind();
    // Back to the window's own framebuffer.
    void Unbind();
    // Reads the frame, rows bottom-up, four bytes a pixel: blue, green, red, alpha.
    bool Read(unsigned char* pixels);
    void Release();

private:
    fbcalls::FramebufferNames m_names;
    int m_w = 0, m_h = 0;
};
