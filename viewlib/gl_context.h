#pragma once
// Cgl: the OpenGL context of one view window. Any handler may make it current
// (SceneBegin), draw with fixed-function OpenGL, swap (Flip) and release it
// (SceneEnd); the brackets do not nest. It converts between window pixels and
// model coordinates with the matrices current at the call and owns one
// 512 x 512 texture into which pictures are uploaded.
//
// Sizes and window coordinates are in device pixels, origin top-left.
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/points.h"
#include "viewlib/gl_math.h"
#include "viewlib/win_point.h"

class QOffscreenSurface;
class QThread;
class QOpenGLContext;

namespace gomb {
class PixelImage;
class Texture;
} // namespace gomb

class Cgl {
public:
    static constexpr int kTextureSize = 512;

    Cgl();
    virtual ~Cgl();
    Cgl(const Cgl&) = delete;
    Cgl& operator=(const Cgl&) = delete;

    int Initialized() const { return m_initialized; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The context's texture (0 without context). Its white 512 x 512 picture is
    // uploaded at the first use (here, or the first picture's upload), not when
    // the context is made: a start's first frame does not need it. Brackets
    // itself when not current.
    unsigned GetTexID();
    bool IsCurrent() const { return m_current; }
    // A number of its own for each context this object created, never reused
    // within the process (0 while there is none): GL objects made under one
    // serial are gone when it changes.
    uint64_t Serial() const { return m_serial; }
    QWindow* Window() const { return m_window.data(); }

    // Sets up the context on the window (created natively when needed), the
    // viewport, the back buffer and the texture. flag 0 asks for no depth
    // buffer. 1 on success, 0 on failure (no context then).
    //
    // Until the window is first exposed the context is made current on a small
    // stand-in surface: the software rasteriser sizes a window's buffers when the
    // window is first made current and reads the size again only after a swap,
    // so a window bound before it has its place would draw its first frame into
    // buffers of the old size, off the screen, and pay for a second frame. What
    // is drawn before the first exposure is never shown either way.
    int Create(QWindow* window, int flag);
    // Deletes the context (and with it the texture); also the destructor's work.
    void Release();
    // Before the window is first exposed: runs build on a thread of its own
    // with the context current there on the stand-in, while this thread goes on;
    // the next use of the context here waits for it. For drawing that makes the
    // software renderer build its pipelines (a compile per kind of drawing and
    // context, which the first frame would otherwise pay): build must touch
    // nothing but the GL and what this thread leaves alone until then, and
    // leave the GL state as it found it. Without a stand-in, or once on the
    // window, build runs here at once.
    void BuildAside(std::function<void()> build);
    // Re-reads the client size (at least 5 x 5) and resets the viewport.
    int OnSize();
    void SceneBegin();
    void SceneEnd();
    // Swaps the buffers of an exposed window that the context has drawn into;
    // the bracket stays as it was.
    int Flip();
    // True once the context has been made current on the window itself.
    bool OnWindow() const { return m_onWindow; }

    // Model point to window point and depth, 1 when the depth is within [0, 1].
    int Cvt3Dto2D(int* x, int* y, double* depth, const gomb::Pnt3* p);
    int Cvt3Dto2D(gomb::Pnt3* out, const gomb::Pnt3* p);
    // Window point to the model point at the depth of ref.
    gomb::Pnt3 Cvt2Dto3D(int x, int y, const gomb::Pnt3& ref);
    // Window point (x, y of win) at the depth of the model origin.
    gomb::Pnt3 Cvt2Dto3D(const gomb::Pnt3& win);
    // Window point at the depth the depth buffer holds under it.
    gomb::Pnt3 Cvt2Dto3D(int x, int y);
    gomb::Pnt3 Cvt2Dto3D(const CPoint& p) { return Cvt2Dto3D(p.x, p.y); }
    // The model point seen at a whose mirror image in x = 0 is seen at b.
    gomb::Pnt3 Cvt2Dto3D(const gomb::Pnt3& a, const gomb::Pnt3& b);

    // Matrices and viewport current in the GL (identity and the client size
    // when no context is current).
    panorel::GlMatrices CurrentMatrices() const;

    // Replaces the lower-left w x h corner of the context's texture with 32-bit
    // pixels stored blue, green, red, alpha, rows as the picture holds them.
    // Pictures larger than the texture, or without pixels, are refused (false)
    // and the texture keeps its content. Brackets itself when not current.
    bool UpdateTexture(const uint32_t* bgra, int w, int h);
    // Uploads and enables texturing with the context's texture; a null picture
    // only disables texturing.
    void SetTexture(const uint32_t* bgra, int w, int h);
    // Disables texturing; the texture keeps its content.
    void ReleaseTexture();

    // The same for a scene texture's picture; a null texture only disables
    // texturing (SetTexture) or does nothing (UpdateTexture, ReleaseTexture).
    void SetTexture(gomb::Texture* texture);
    void UpdateTexture(gomb::Texture* texture);
    void ReleaseTexture(gomb::Texture* texture);

    // Loads the numbered stitch and trench pictures ("~Stitch%04u.bmp",
    // "~Trench%04u.bmp", "~StitchBump%04u.bmp" in the temporary-data folder):
    // the stitch picture into stitchTex, the height picture (trench, stitch
    // bump or their mix) as a normal map into bumpTex. A texture name of -1 (as
    // unsigned) gets a new texture, another name has its content replaced.
    // False when a picture cannot be read, is larger than the context's
    // texture, or the pictures mixed differ in size; textures already loaded stay.
    bool LoadMultiTextures(bool trench, bool stitch, unsigned& stitchTex, unsigned& bumpTex,
        int index);
    // Turns a height map (red bytes) into a normal map in place.
    void MakeNormalMapFromHMap(gomb::PixelImage& image, double scale);
    // Where the numbered pictures of LoadMultiTextures lie.
    static std::string TempDataFile(const char* pattern, unsigned index);

    // Creates a normalisation cube map of size x size texels per face into tex.
    // A size of 0 or beyond what the GL can hold, or a failed allocation,
    // gives false and tex = -1 (as unsigned).
    bool GenNormalizationCubeMap(unsigned size, unsigned& tex);

private:
    // Names the texture and sets its parameters, without a picture yet.
    void InitializeTexture();
    // Gives the texture its white picture when it has none; the context is current.
    void FillTexture();
    bool MakeCurrent();
    // Waits for the work of BuildAside, which hands the context back.
    void TakeBack();

    int m_width = -1;
    int m_height = -1;
    int m_initialized = 0;
    std::unique_ptr<QOpenGLContext> m_context;
    // Current in place of the window until the window is first exposed.
    std::unique_ptr<QOffscreenSurface> m_standIn;
    // The thread holding the context for BuildAside, until taken back.
    std::unique_ptr<QThread> m_aside;
    bool m_onWindow = false;
    QPointer<QWindow> m_window;
    unsigned m_texId = 0;
    bool m_texFilled = false;
    bool m_current = false;
    uint64_t m_serial = 0;
};
