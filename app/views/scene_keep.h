#pragma once
// The 3D view's scene without the tool's overlay, kept so that a change of the
// overlay alone (a stroke growing, the brush circle following the mouse) is
// drawn as the scene put back plus the overlay, instead of a whole frame.
//
// The colours and the depths are kept together in a framebuffer of the
// context and copied with framebuffer blits: of the same size and format these
// are plain memory copies on the software renderer. Reading the depths back
// as values and drawing them again (glReadPixels, glDrawPixels) cost more than
// a whole frame of a small model there, and each needed a pipeline of its own
// built at its first use.
//
// All calls need the view's context current; what is kept belongs to the
// context whose serial number it was made under (Cgl::Serial).
#include <cstdint>

class SceneKeep {
public:
    SceneKeep() = default;
    SceneKeep(const SceneKeep&) = delete;
    SceneKeep& operator=(const SceneKeep&) = delete;

    // Copies the back buffer's colours and depths, w x h from the origin. False
    // when the context cannot keep them: every overlay is then a whole frame.
    bool Keep(uint64_t contextSerial, int w, int h);
    // A scene is kept for this context and size.
    bool Holds(uint64_t contextSerial, int w, int h) const;
    // Copies the kept colours and depths back into the back buffer (Holds first).
    void Restore();
    // The scene drawn since differs from the one kept.
    void Forget() { m_valid = false; }
    // Deletes the framebuffer (context current) or forgets it (context gone).
    void Release(bool contextCurrent);

private:
    // Makes the framebuffer for the context and size, once; false when the
    // context has no framebuffer objects or refuses this one.
    bool Prepare(uint64_t contextSerial, int w, int h);
    void Blit(unsigned from, unsigned to);

    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
    // Which buffers a blit copies: colour and depth, and the stencil that shares
    // the depths' buffer.
    unsigned m_mask = 0;
    int m_w = 0, m_h = 0;
    uint64_t m_serial = 0;
    // The context of this serial cannot keep scenes.
    uint64_t m_refusedSerial = 0;
    bool m_valid = false;
};
