// What the 3D view gives the background picture and the snapshots: the model
// points at its corners as it is now, the picture's placement and its frame read
// back from the back buffer.
#include <GL/gl.h>

#include <QWidget>

#include "app/views/toy_view.h"

#include "app/views/offscreen_frame.h"
#include "app/views/tool_ops.h"

bool CToyView::GetVisibleCorners(gomb::Pnt3& topLeft, gomb::Pnt3& bottomRight)
{
    if (!m_gl.Initialized())
        return false;
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    const gomb::Pnt3 origin(0, 0, 0);
    topLeft = m_gl.Cvt2Dto3D(0, 0, origin);
    bottomRight = m_gl.Cvt2Dto3D(m_gl.Width(), m_gl.Height(), origin);
    m_gl.SceneEnd();
    return true;
}

void CToyView::PlacePicture(float halfWidth, const gomb::Pnt3& offset)
{
    m_pictureHalfWidth = halfWidth;
    m_pictureBaseWidth = halfWidth;
    m_pictureOffset = offset;
    m_showPicture = true;
}

bool CToyView::ReadFramePixels(std::vector<unsigned char>& pixels, int& width, int& height)
{
    if (!m_gl.Initialized())
        return false;
    // With only the flat view shown, the 3D view's pane is hidden and its
    // window squeezed to a few pixels, while the view keeps the size it was
    // last shown at: its frame is drawn at that size in buffers of its own.
    if (const QWidget* pane = GetContainer(); pane && pane->window()->isVisible() && !pane->isVisible())
        return ReadHiddenFramePixels(pixels, width, height);
    // The frame is drawn into the back buffer and read there: the front buffer
    // of an X window cannot be read reliably.
    RenderFrame(false);
    m_gl.SceneBegin();
    SetProjection();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
    bool ok = width > 0 && height > 0;
    if (ok) {
        GLint readBuffer = GL_BACK;
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        glReadPixels(viewport[0], viewport[1], width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glReadBuffer(GLenum(readBuffer));
        ok = glGetError() == GL_NO_ERROR;
    }
    m_gl.SceneEnd();
    return ok;
}

bool CToyView::ReadHiddenFramePixels(std::vector<unsigned char>& pixels, int& width, int& height)
{
    width = m_gl.Width();
    height = m_gl.Height();
    OffscreenFrame target;
    m_gl.SceneBegin();
    const bool prepared = m_gl.IsCurrent() && target.Prepare(width, height);
    m_gl.SceneEnd();
    if (!prepared)
        return false;
    m_frameTarget = &target;
    RenderFrame(false);
    m_frameTarget = nullptr;
    m_gl.SceneBegin();
    pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    const bool ok = m_gl.IsCurrent() && target.Read(pixels.data());
    target.Release();
    m_gl.SceneEnd();
    return ok;
}

bool CToyView::DropPoint(int x, int y, gomb::Pnt3& point)
{
    if (!m_gl.Initialized())
        return false;
    m_gl.SceneBegin();
    SetProjection();
    SetModelView();
    RotAxis();
    point = m_gl.Cvt2Dto3D(x, y, gomb::Pnt3(0, 0, 0));
    m_gl.SceneEnd();
    return true;
}

void CToyView::DropPicture(const std::string& path, int x, int y)
{
    FreeHandToolOps* f = FreeHand();
    if (!f)
        return;
    const int before = f->GetSubMode();
    {
        ToolCallScope scope(*this);
        f->HandleDroppedPicture(path, x, y);
    }
    // A picture dropped on the model starts picture mapping (one on an empty
    // model, selection): the tips window and the status line follow the mode.
    if (FreeHandToolOps* now = FreeHand(); now && now->GetSubMode() != before)
        UpdateTipsPage();
}
