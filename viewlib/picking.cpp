// Picking of the view base through the GL name stack.
#include <GL/gl.h>

#include "viewlib/base_view.h"

#include "kernel/mesh/clip_outcodes.h"

// Sets the projection twice: first for the whole view, to record its clip matrix in m_pickPass,
// then narrowed to the pick region. One of the End methods must follow, as FinishPicking pops the
// matrix pushed here and ends the scene.
void CBaseView::BeginPicking(const CPoint& point, double pickSize)
{
    m_gl.SceneBegin();
    SetProjection();
    m_pickPass.known = m_gl.IsCurrent();
    if (m_pickPass.known) {
        SetModelView();
        RotAxis();
        gomb::CurrentClipMatrix(m_pickPass.viewClip);
        glGetIntegerv(GL_VIEWPORT, m_pickPass.viewport);
        // Where SetProjection places the pick region.
        m_pickPass.x = point.x;
        // Flips y from top-down to bottom-up: in a viewport 800 high, 100 becomes 700.
        m_pickPass.y = m_pickPass.viewport[3] - point.y;
        m_pickPass.size = pickSize;
    }
    // GL needs the buffer before it enters selection mode.
    glSelectBuffer(GLsizei(panorel::kSelectBufferSize), m_selectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName is an error on an empty name stack, so a base name goes in first.
    glPushName(panorel::kPickBaseName);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    SetProjection(point.x, point.y, pickSize);
    SetModelView();
    RotAxis();
}

std::vector<panorel::PickRecord> CBaseView::FinishPicking()
{
    glFlush();
    glPopName();
    // Leaving selection mode returns the hit count, negative when the buffer overflowed; ParseHits
    // turns that into an empty list.
    GLint hits = glRenderMode(GL_RENDER);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(mode));
    m_gl.SceneEnd();
    // Without a current context nothing was written: no hit.
    if (!m_gl.Initialized())
        hits = 0;
    return panorel::ParseHits(m_selectBuffer, panorel::kSelectBufferSize, hits);
}

int CBaseView::EndPicking()
{
    auto hits = FinishPicking();
    // Two or more records all at one depth give kUndecidedHit here, where EndPicking_Plane takes
    // the first named one.
    return panorel::PickNearest(m_selectBuffer, hits, true);
}

int CBaseView::EndPicking_Plane()
{
    auto hits = FinishPicking();
    return panorel::PickNearest(m_selectBuffer, hits, false);
}

void CBaseView::EndPicking(int& nearest, int& farthest)
{
    auto hits = FinishPicking();
    panorel::PickNearestAndFarthest(m_selectBuffer, hits, nearest, farthest);
}

bool CBaseView::EndPicking(gomb::cvector<int>& names)
{
    auto hits = FinishPicking();
    return panorel::PickAll(m_selectBuffer, hits, names);
}

bool CBaseView::EndPickingOnView(gomb::cvector<int>& names)
{
    auto hits = FinishPicking();
    return panorel::PickAllByDepth(m_selectBuffer, hits, names);
}
