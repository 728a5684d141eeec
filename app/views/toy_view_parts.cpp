// The 3D view's parts: each part drawn in the render mode (wire frame, solid,
// transparent) with its highlight and its paint, the parts' curves, the parts
// drawn again over a kept scene, the pick pass and the release of a part's
// buffers. The parts' triangle sets are sent by part_draw_cache.h.
#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "app/model/view_document.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "foundation/scene.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/mesh/clip_outcodes.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt3;

namespace {

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}


// The drawing tests this flag of a part.
bool PartShown(const gomb::XSubToy& part)
{
    return part.visible;
}

// The atlas has one record per face of the mesh.
bool AtlasMatches(const gomb::TMesh& mesh)
{
    return int(mesh.GetTexPaint().faceInfo.size()) >= mesh.GetFNum() && mesh.GetFNum() > 0;
}

// The state opaque faces are drawn in: filled, pushed back a little behind
// the lines drawn over them, lit, in white (the paint modulates it).
void OpaqueFacesState()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
}

} // namespace

void CToyView::RestoreKeptScene(SceneKeep& keep)
{
    keep.Restore();
    // As a whole frame leaves them before the parts are drawn.
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

// Parts whose paint changed, drawn again over the kept scene as the whole frame
// draws them: their fragments have the depths the scene kept for them, so where
// they are in front they pass the depth test and replace their old picture. The
// copy keeps the old picture: the parts are drawn again over it in every later
// frame made from the copy.
void CToyView::DrawPartsOverScene(const std::vector<int>& parts)
{
    if (!m_pDoc || parts.empty())
        return;
    PartsOverSceneState();
    m_sceneTextures.BeginFrame(m_gl.Serial());
    m_partDraws.BeginFrame();
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    for (int part : parts)
        if (part >= 0 && part < m_pDoc->Model().size())
            DrawPart(part, m_renderMode);
    glColor4fv(saved);
    glDisable(GL_BLEND);
}

void CToyView::PartsOverSceneState()
{
    SetProjection();
    SetModelView();
    RotAxis();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glLineWidth(1);
}

bool CToyView::BindSceneTexture(int index)
{
    if (!m_pDoc || index < 0)
        return false;
    gomb::Texture* t = m_pDoc->Scene().GetTexture(unsigned(index));
    if (!t)
        return false;
    // Read through const access: a picture an undo step shares stays shared.
    const gomb::PixelImage& img = static_cast<const gomb::Texture*>(t)->GetImage();
    if (!m_sceneTextures.Bind(index, img))
        m_gl.SetTexture(reinterpret_cast<const uint32_t*>(img.GetBuffer()), int(img.Width()), int(img.Height()));
    return true;
}

bool CToyView::SyncSceneTexture(int index, TexelChanges& changed)
{
    changed.Clear();
    if (!m_pDoc || index < 0)
        return false;
    const gomb::Texture* t = m_pDoc->Scene().GetTexture(unsigned(index));
    if (!t)
        return false;
    const gomb::PixelImage& img = t->GetImage();
    return m_sceneTextures.Sync(index, img, &changed);
}

void CToyView::DrawModel(int mode)
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    // Arrays of parts that are gone are given back, also when none is left.
    m_partDraws.BeginFrame();
    m_partDraws.Truncate(model.size());
    if (model.size() == 0)
        return;
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    for (int i = 0; i < model.size(); ++i) {
        // A frame that may stop for a move stops before its next part, not after the last.
        if (i > 0 && StopsForMove())
            break;
        if (!std::binary_search(m_partsLeftOut.begin(), m_partsLeftOut.end(), i)
            && !std::binary_search(m_partsOutsidePatch.begin(), m_partsOutsidePatch.end(), i))
            DrawPart(i, mode);
    }
    glColor4fv(saved);
}

void CToyView::DrawPart(int i, int mode)
{
    gomb::XToyModel& model = m_pDoc->Model();
    gomb::XSubToy& part = model.subToys[i];
    if (!PartShown(part))
        return;

    uint32_t lineColour = 0x000000;
    if (IsInTheVarray(i, model.pickIdx))
        lineColour = 0x00FF00;
    const bool selected = IsInTheVarray(i, model.selIdx);
    if (selected)
        lineColour = 0xC86464;

    FreeHandToolOps* f = FreeHand();
    bool transformed = false;
    if (f && i == f->CurPickedPart() && m_transform.IsActive()) {
        if (m_pGizmos)
            m_pGizmos->DrawTransformGizmo(*this, i, m_transform.Mode(), f->TransformAxis());
        transformed = true;
    }
    if (f && ((selected && !views::SelectionHighlightSuppressed(f->GetSubMode())) || transformed)) {
        float hl[3];
        views::ColourComponents(0xFF8080, hl);
        // Opaque faces, all drawn, leave the depths the lines are tested
        // against, as the faces' own depth-only pass would: the lines drawn
        // after them need no such pass, which cost a drag frame of a picked
        // part as much as its faces. Where a line lies in front it stays
        // either way, and the faces show everywhere else.
        if ((mode == 1 || mode == 2) && DrawSolidPart(i, mode)) {
            DrawWireFrame(i, hl, 1, false);
            return;
        }
        DrawWireFrame(i, hl, 1);
        if (mode == 0)
            return;
    }
    switch (mode) {
    case 0: {
        float c[3];
        views::ColourComponents(lineColour, c);
        DrawWireFrame(i, c, 1);
        break;
    }
    case 1:
    case 2:
    case 3: DrawSolidPart(i, mode); break;
    default: break;
    }
}

CToyView::PaintRedraw CToyView::PaintRedrawOf(int index)
{
    const gomb::XToyModel& model = m_pDoc->Model();
    const gomb::XSubToy& part = model.subToys[index];
    if (!PartShown(part))
        return PaintRedraw::None;
    if (m_renderMode != 1 && m_renderMode != 2)
        return PaintRedraw::Whole;
    // The highlight's lines and the transform handle, as DrawPart draws them.
    FreeHandToolOps* f = FreeHand();
    const bool selected = IsInTheVarray(index, model.selIdx);
    const bool transformed = f && index == f->CurPickedPart() && m_transform.IsActive();
    if (f && ((selected && !views::SelectionHighlightSuppressed(f->GetSubMode())) || transformed))
        return PaintRedraw::Whole;
    const gomb::TMesh& mesh = part.mesh3D;
    if (mesh.GetVNum() <= 2 || m_pDoc->Scene().GetTextureCount() == 0)
        return PaintRedraw::Whole;
    // Without the paint shown, the part's faces are plain: paint changes nothing.
    return m_showTexture && AtlasMatches(mesh) ? PaintRedraw::Faces : PaintRedraw::None;
}

void CToyView::DrawPaintFaces(int index, const std::vector<int>& faces)
{
    const gomb::TMesh& mesh = m_pDoc->Model().subToys[index].mesh3D;
    if (faces.empty())
        return;
    // The state DrawSolidPart draws opaque paint in.
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    OpaqueFacesState();
    const TexPaint& paint = mesh.GetTexPaint();
    const int images = std::min(int(paint.imageTexIdx.size()), int(paint.imageFaces.size()));
    m_facePicked.assign(std::size_t(mesh.GetFNum()), 0);
    for (int f : faces)
        if (f >= 0 && f < mesh.GetFNum())
            m_facePicked[std::size_t(f)] = 1;
    std::vector<int> listed;
    for (int j = 0; j < images; ++j) {
        listed.clear();
        for (int f : paint.imageFaces[j])
            if (f >= 0 && f < mesh.GetFNum() && m_facePicked[std::size_t(f)])
                listed.push_back(f);
        if (listed.empty() || !BindSceneTexture(paint.imageTexIdx[j]))
            continue;
        m_partDraws.DrawPaintFaces(mesh, listed);
        m_gl.ReleaseTexture();
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor4fv(saved);
}

void CToyView::DrawWireFrame(int index, const float colour[3], double lineWidth, bool depthPass)
{
    // Read through a const mesh: a non-const access counts as a change of the
    // mesh, and would have the next frame fingerprint it again.
    gomb::TMesh& editable = m_pDoc->Model().subToys[index].mesh3D;
    const gomb::TMesh& mesh = editable;
    if (mesh.GetFNum() == 0)
        return;
    glLineWidth(float(lineWidth));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glEnable(GL_DEPTH_TEST);
    if (depthPass) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        m_partDraws.Draw(index, mesh,
            m_showTexture && !m_lightFrame && AtlasMatches(mesh) ? PartDrawCache::Set::PaintBlocks
                                                                 : PartDrawCache::Set::Faces);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glColor3fv(colour);
    if (!mesh.AverageELenValid)
        editable.AverageLenCalculation();
    const double o = 0.01 * mesh.GetAverageELen();
    glDisable(GL_LIGHTING);
    if (mesh.ShowMarkedVert) {
        // Marked vertices change colour along the lines.
        const float blue[3] = {0, 0, 1};
        m_partDraws.DrawWireLines(mesh, o, colour, blue);
    } else {
        m_partDraws.Draw(index, mesh, PartDrawCache::Set::WireLines, o);
    }
    glEnable(GL_LIGHTING);
    glColor4fv(saved);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

bool CToyView::DrawSolidPart(int index, int mode)
{
    const gomb::TMesh& mesh = m_pDoc->Model().subToys[index].mesh3D;
    if (mesh.GetVNum() <= 2 || !m_pDoc || m_pDoc->Scene().GetTextureCount() == 0)
        return false;
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    OpaqueFacesState();

    // A light frame draws the plain faces, without the paint.
    const bool textured = m_showTexture && !m_lightFrame && AtlasMatches(mesh);
    auto emitGeometry = [&]() {
        m_partDraws.Draw(index, mesh,
            textured ? PartDrawCache::Set::PaintBlocks : PartDrawCache::Set::Faces);
    };
    if (mode == 3) {
        glShadeModel(GL_SMOOTH);
        glEnable(GL_BLEND);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        emitGeometry();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glColor4fv(saved);
        glColor4f(1, 1, 1, 0.6f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    bool everyFace = mesh.GetFNum() > 0;
    if (!textured) {
        m_partDraws.Draw(index, mesh, PartDrawCache::Set::Faces);
    } else {
        const TexPaint& paint = mesh.GetTexPaint();
        const int images = int(paint.imageTexIdx.size()) < int(paint.imageFaces.size())
            ? int(paint.imageTexIdx.size())
            : int(paint.imageFaces.size());
        std::size_t faces = 0;
        for (int j = 0; j < images; ++j) {
            if (!BindSceneTexture(paint.imageTexIdx[j]))
                continue;
            m_partDraws.DrawPaintImage(index, mesh, j);
            m_gl.ReleaseTexture();
            faces += paint.imageFaces[j].size();
        }
        everyFace = everyFace && faces >= std::size_t(mesh.GetFNum());
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor4fv(saved);
    return everyFace;
}

void CToyView::DrawPartCurves()
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    glColor3f(255, 0, 0);
    for (int i = 0; i < model.size(); ++i) {
        gomb::XSubToy& part = model.subToys[i];
        gomb::TMesh& mesh = part.mesh3D;
        const gomb::TMesh& shown = mesh; // read without counting a change
        const gomb::cvector<int>& edges = part.contEdges;
        // The contour searches list edges of the main mesh: one line per edge.
        glBegin(GL_LINES);
        for (int k = 0; k < int(edges.size()); ++k) {
            if (edges[k] < 0 || edges[k] >= shown.GetENum())
                continue;
            const int a = shown.GetE(edges[k]).GetIndex(0), b = shown.GetE(edges[k]).GetIndex(1);
            if (a < 0 || b < 0 || a >= shown.GetVNum() || b >= shown.GetVNum())
                continue;
            Vertex(shown.GetV(a).Pos());
            Vertex(shown.GetV(b).Pos());
        }
        glEnd();
        for (int k = 0; k < int(part.surfLines.size()); ++k)
            part.surfLines[k].Draw(&shown, m_viewVec1, 0.5);
        if (part.surfSpline.GetCtrlPointCount() > 0) {
            part.surfSpline.Render(mesh, m_viewVec1, false, true, m_tools.pointRadius, m_curveWidth, 0.5f);
            glLineWidth(1); // the spline leaves its own width set
        }
        glBegin(GL_LINES);
        for (int k = 0; k + 1 < int(part.sweepPts.size()); ++k) {
            Vertex(part.sweepPts[k]);
            Vertex(part.sweepPts[k + 1]);
        }
        glEnd();
    }
}

bool CToyView::ReleaseSubToyBuffers(int index)
{
    if (!m_pDoc || index < 0 || index >= m_pDoc->Model().size())
        return false;
    gomb::XSubToy& part = m_pDoc->Model().subToys[index];
    const bool bracket = m_gl.Initialized() && !m_gl.IsCurrent();
    if (bracket)
        m_gl.SceneBegin();
    using DeleteBuffers = void (*)(GLsizei, const GLuint*);
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    auto del = ctx ? reinterpret_cast<DeleteBuffers>(ctx->getProcAddress("glDeleteBuffersARB"))
                   : nullptr;
    if (del && part.bufferIds[0] && part.bufferIds[1] && part.bufferIds[2] && part.bufferIds[3])
        del(4, part.bufferIds);
    for (uint32_t& id : part.bufferIds)
        id = 0;
    part.buffersReady = false;
    part.meshChanged = false;
    m_partDraws.Drop(index);
    if (bracket)
        m_gl.SceneEnd();
    return true;
}

bool CToyView::PartsMayBeUnder(const CPoint& point, double pickSize, bool recheckParts)
{
    return PartsUnder(point, pickSize, recheckParts, -1) != PartsReach::None;
}

bool CToyView::OnlyPartMayBeUnder(const CPoint& point, double pickSize, int part)
{
    if (!m_pDoc || part < 0 || part >= m_pDoc->Model().size() || !PartShown(m_pDoc->Model().subToys[part]))
        return false;
    return PartsUnder(point, pickSize, false, part) == PartsReach::None;
}

CToyView::PartsReach CToyView::PartsUnder(const CPoint& point, double pickSize, bool recheckParts, int leaveOut)
{
    if (!m_pDoc || !m_gl.Initialized())
        return PartsReach::None;
    gomb::XToyModel& model = m_pDoc->Model();
    m_gl.SceneBegin();
    if (!m_gl.IsCurrent())
        return PartsReach::Unknown; // no context to reckon with: the pick itself decides
    // The matrices BeginPicking sets, without entering selection mode.
    SetProjection(point.x, point.y, pickSize);
    SetModelView();
    RotAxis();
    double clip[16];
    gomb::CurrentClipMatrix(clip);
    m_partDraws.BeginFrame(recheckParts);
    m_partDraws.Truncate(model.size());
    bool any = false;
    for (int i = 0; i < model.size() && !any; ++i)
        any = i != leaveOut && PartShown(model.subToys[i]) && m_partDraws.MayShow(i, model.subToys[i].mesh3D, clip);
    SetProjection();
    m_gl.SceneEnd();
    return any ? PartsReach::Some : PartsReach::None;
}

FaceScreenIndex::Facing CToyView::FacingSurelyHit()
{
    // A face the pass culls gives no hit; and the index's depths are those of
    // the whole depth range.
    GLdouble range[2] = {0, 1};
    glGetDoublev(GL_DEPTH_RANGE, range);
    if (range[0] != 0 || range[1] != 1)
        return FaceScreenIndex::Facing::None;
    if (!glIsEnabled(GL_CULL_FACE))
        return FaceScreenIndex::Facing::Both;
    GLint cull = GL_BACK, front = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_FRONT_FACE, &front);
    if (cull == GL_FRONT_AND_BACK)
        return FaceScreenIndex::Facing::None;
    return (cull == GL_BACK) == (front == GL_CCW) ? FaceScreenIndex::Facing::CounterClockwise
                                                  : FaceScreenIndex::Facing::Clockwise;
}

void CToyView::DrawPartsForPicking(bool recheckParts)
{
    if (!m_pDoc)
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    m_partDraws.BeginFrame(recheckParts);
    m_partDraws.Truncate(model.size());
    // The pick matrix narrows the clip volume to the pick region: parts wholly
    // outside it cannot be hit and are not sent, nor faces of the others that
    // lie wholly outside it.
    double clip[16];
    gomb::CurrentClipMatrix(clip);
    const FaceScreenIndex::Facing facing = FacingSurelyHit();
    for (int i = 0; i < model.size(); ++i) {
        const gomb::TMesh& mesh = model.subToys[i].mesh3D;
        // A hidden part is not on screen: a click there reaches what lies behind it.
        if (!PartShown(model.subToys[i]) || !m_partDraws.MayShow(i, mesh, clip))
            continue;
        glLoadName(GLuint(i));
        // Only the part's least depth counts: the faces that may give it.
        const bool indexed = m_pickIndex.NearestCandidates(mesh, CurrentPickPass(), facing, !recheckParts, m_pickFaces);
        m_partDraws.DrawPickFaces(i, mesh, clip, indexed ? &m_pickFaces : nullptr);
    }
}
