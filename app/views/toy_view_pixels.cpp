// The 3D view's conversions from screen pixels: a brush radius as a model
// length, the scale of markers drawn at a constant size on the screen, and the
// colour of a pixel of the drawn model.
#include <GL/gl.h>

#include "app/views/toy_view.h"

using gomb::Pnt3;

double CToyView::ScreenScale()
{
    const double W = m_gl.Width(), H = m_gl.Height();
    // A frame drawn before the window has its size (a project opened from the
    // command line draws one) records nothing: a width of 0 would shrink every
    // marker to nothing and make the scale drag's step infinite until the next
    // open.
    if (!m_initialSizeKnown && W > 0 && H > 0) {
        m_initialWidth = W;
        m_initialHeight = H;
        m_initialSizeKnown = true;
    }
    return (W > 0 ? m_initialWidth / W : 1.0) * m_halfWidth / 700;
}

double CToyView::PixelsToModelLength()
{
    if (!m_gl.Initialized())
        return 0;
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    const Pnt3 origin(0, 0, 0);
    const Pnt3 a = m_gl.Cvt2Dto3D(0, 0, origin);
    const Pnt3 b = m_gl.Cvt2Dto3D(m_tools.brushRadius, 0, origin);
    m_gl.SceneEnd();
    return (b - a).Magnitude();
}

int CToyView::GetPixelColor(int x, int y)
{
    // What is read when nothing can be: blue 255, green and red 128.
    unsigned char bgra[4] = {255, 128, 128, 0};
    if (!m_gl.Initialized())
        return bgra[0] * 65536 + bgra[1] * 256 + bgra[2];
    // The front buffer cannot be trusted to hold the frame on screen: the frame is
    // drawn again into the back buffer, not shown, and read there.
    RenderFrame(false);
    m_gl.SceneBegin();
    SetProjection();
    glEnable(GL_LIGHTING);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int h = viewport[3];
    GLint alignment = 4, readBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    const int row = h - y - 1;
    if (x >= 0 && x < viewport[2] && row >= 0 && row < h)
        glReadPixels(x, row, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glReadBuffer(GLenum(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    m_gl.SceneEnd();
    return bgra[0] * 65536 + bgra[1] * 256 + bgra[2];
}
