// The 3D view's paint shown over the kept scene: what the paint of the parts
// painted since the last frame changed (faces, or whole parts), the changed
// texels sent to their textures, and those faces drawn again over the scene in
// the whole frame's order (toy_view_render.cpp puts the scene back and draws
// the overlay).
#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "app/model/view_document.h"
#include "app/views/toy_view.h"
#include "foundation/scene.h"
#include "kernel/shape/xtoymodel.h"

namespace {

void AddOnce(std::vector<int>& parts, int part)
{
    if (std::find(parts.begin(), parts.end(), part) == parts.end())
        parts.push_back(part);
}

} // namespace

bool CToyView::PaintShowsOverScene() const
{
    // Only opaque parts drawn again over their own picture give the whole
    // frame's pixels: the faces drawn again have the depths the scene kept for
    // them, and where they are in front they replace their old pixels.
    return m_renderMode == 1 || m_renderMode == 2;
}

bool CToyView::FollowPaintedParts()
{
    if (!m_pDoc)
        return true;
    const gomb::XToyModel& model = m_pDoc->Model();
    m_sceneTextures.BeginFrame(m_gl.Serial());
    m_partDraws.BeginFrame();
    // The palette, image 0 of every atlas, is one picture shared by all parts.
    int palette = -1;
    m_paletteChanges.Clear();
    for (int part : m_paintedParts) {
        if (part < 0 || part >= model.size())
            continue;
        const PaintRedraw redraw = PaintRedrawOf(part);
        if (redraw == PaintRedraw::None)
            continue;
        const gomb::TMesh& mesh = model.subToys[part].mesh3D;
        m_changedFaces.clear();
        const PartDrawCache::PaintChange change =
            redraw == PaintRedraw::Whole ? PartDrawCache::PaintChange::WholePart
                                         : m_partDraws.FollowPaint(part, mesh, m_changedFaces);
        if (change == PartDrawCache::PaintChange::Shape)
            return false;
        if (change == PartDrawCache::PaintChange::WholePart) {
            m_staleParts.AddWhole(part);
            continue;
        }
        const TexPaint& paint = mesh.GetTexPaint();
        const int images = std::min(int(paint.imageTexIdx.size()), int(paint.imageFaces.size()));
        bool known = true;
        for (int j = 0; j < images && known; ++j) {
            const int index = paint.imageTexIdx[j];
            if (j == 0) {
                // Another palette than the first part's is not followed.
                known = palette < 0 ? SyncSceneTexture(index, m_paletteChanges) : index == palette;
                palette = index;
                continue;
            }
            known = SyncSceneTexture(index, m_texelChanges);
            FacesMeetingChanges(paint, j, m_texelChanges, m_changedFaces);
        }
        if (known)
            m_staleParts.Add(part, m_changedFaces);
        else
            m_staleParts.AddWhole(part);
    }
    if (!m_paletteChanges.Any())
        return true;
    // A colour new to the palette: the faces of any part on its changed texels.
    for (int part = 0; part < model.size(); ++part) {
        const gomb::TMesh& mesh = model.subToys[part].mesh3D;
        const TexPaint& paint = mesh.GetTexPaint();
        if (paint.imageTexIdx.size() == 0 || paint.imageTexIdx[0] != palette)
            continue;
        m_changedFaces.clear();
        FacesMeetingChanges(paint, 0, m_paletteChanges, m_changedFaces);
        if (m_changedFaces.empty())
            continue;
        const PaintRedraw redraw = PaintRedrawOf(part);
        if (redraw == PaintRedraw::Whole) {
            m_staleParts.AddWhole(part);
            continue;
        }
        if (redraw == PaintRedraw::None)
            continue;
        // A painted part's paint was followed above.
        if (std::find(m_paintedParts.begin(), m_paintedParts.end(), part) == m_paintedParts.end()) {
            std::vector<int> moved;
            const PartDrawCache::PaintChange change = m_partDraws.FollowPaint(part, mesh, moved);
            if (change == PartDrawCache::PaintChange::Shape)
                return false;
            if (change == PartDrawCache::PaintChange::WholePart) {
                m_staleParts.AddWhole(part);
                continue;
            }
            m_changedFaces.insert(m_changedFaces.end(), moved.begin(), moved.end());
        }
        m_staleParts.Add(part, m_changedFaces);
    }
    return true;
}

void CToyView::DrawStaleOverScene()
{
    if (!m_pDoc || m_staleParts.Empty())
        return;
    PartsOverSceneState();
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    // In the whole frame's order. The textures and the paint arrays are those
    // FollowPaintedParts brought up to date in this frame.
    for (int part : m_staleParts.Parts()) {
        if (part < 0 || part >= m_pDoc->Model().size())
            continue;
        if (m_staleParts.Whole(part))
            DrawPart(part, m_renderMode);
        else
            DrawPaintFaces(part, m_staleParts.Faces(part));
    }
    glColor4fv(saved);
    glDisable(GL_BLEND);
}

void CToyView::NotePaintedPart(int part)
{
    AddOnce(m_paintedParts, part);
}
