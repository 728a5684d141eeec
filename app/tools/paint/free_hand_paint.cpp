// The painting sub-modes of the free-hand tool: the brush (22) paints a band of
// the current colour along the cursor's path, the fill (24) floods the region
// of one colour under the cursor and the colour pick (25) takes the colour
// under the cursor. Every paint change is one undo step of the paint kind.
#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/face_bary.h"
#include "app/tools/paint/paint_texels.h"
#include "app/tools/shared/face_pick.h"
#include "app/views/view_frame.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using facebary::Bary;
using facebary::ClampBary;
using gomb::Pnt3;

namespace {

void AppendPoint(gomb::FreehandLine& line, const Pnt3& p, int face, int edge, const Pnt3& bary)
{
    line.SurfacePts.push_back(p);
    line.FaceIdx.push_back(face);
    line.EdgeIdx.push_back(edge);
    line.BaryCoords.push_back(bary);
}

// Cuts the stroke back to its last point: each move paints only its new stretch.
void KeepLastPoint(gomb::FreehandLine& line)
{
    const unsigned n = line.SurfacePts.size();
    if (n <= 1)
        return;
    const Pnt3 p = line.SurfacePts[int(n - 1)];
    const int face = line.FaceIdx.size() == n ? line.FaceIdx[int(n - 1)] : -1;
    const int edge = line.EdgeIdx.size() == n ? line.EdgeIdx[int(n - 1)] : -1;
    const Pnt3 bary = line.BaryCoords.size() == n ? line.BaryCoords[int(n - 1)] : Pnt3();
    line.Clear();
    AppendPoint(line, p, face, edge, bary);
}

bool Alt()
{
    return platform::keystate::IsAltDown();
}

} // namespace

gomb::XSubToy* FFreeHandDrawToy::PaintedPart()
{
    if (!m_pDoc || m_nFirstPickedToy < 0 || m_nFirstPickedToy >= m_pDoc->Model().size())
        return nullptr;
    return &m_pDoc->Model().subToys[m_nFirstPickedToy];
}

void FFreeHandDrawToy::StartBrushStroke(int x, int y, int face)
{
    gomb::TMesh& mesh = m_pDoc->Model().subToys[m_nFirstPickedToy].mesh3D;
    // The brush's least radius follows the part's edges, which paint does not
    // move: measured once per stroke, not at every move.
    mesh.AverageLenCalculation();
    Pnt3 p;
    GetSurfacePoint(p, face, mesh, x, y);
    gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
    line.Clear();
    AppendPoint(line, p, face, -1, Bary(mesh, p, face));
    m_ptPrev3D = p;
    m_ptPrev = CPoint(x, y);
}

int FFreeHandDrawToy::PickPaintFace(int x, int y)
{
    m_bPainted = false;
    if (Alt() || !m_pDoc)
        return -1;
    gomb::cvector<int> picks;
    if (!PickToys(picks, x, y))
        return -1;
    m_pickedToys = picks;
    gomb::TMesh& mesh = m_pDoc->Model().subToys[m_pickedToys[0]].mesh3D;
    const int face = PickAFaceOnMesh(*this, mesh, true, x, y);
    if (face < 0)
        return -1;
    m_nFirstPickedToy = m_pickedToys[0];
    return face;
}

void FFreeHandDrawToy::BrushButtonDown(int x, int y)
{
    const int face = PickPaintFace(x, y);
    if (face < 0)
        return;
    StartBrushStroke(x, y, face);
    ApplyBrushStroke();
}

void FFreeHandDrawToy::BrushMouseMove(int x, int y)
{
    if (!m_pDoc || !platform::keystate::IsDown(platform::keystate::kLButton))
        return;
    // The press picked with fresh fingerprints; paint moves no vertex or face.
    PickToys(m_pickedToys, x, y, false);
    if (m_pickedToys.size() == 0) {
        if (m_nFirstPickedToy > -1)
            CommitPaint();
        m_nFirstPickedToy = -1;
        return;
    }
    if (m_pickedToys[0] != m_nFirstPickedToy) {
        if (m_nFirstPickedToy > -1)
            CommitPaint();
        m_nFirstPickedToy = m_pickedToys[0];
        gomb::TMesh& mesh = m_pDoc->Model().subToys[m_nFirstPickedToy].mesh3D;
        const int face = PickAFaceOnMesh(*this, mesh, true, x, y);
        if (face >= 0)
            StartBrushStroke(x, y, face);
        return;
    }

    gomb::TMesh& mesh = m_pDoc->Model().subToys[m_nFirstPickedToy].mesh3D;
    gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
    const double threshold = 0.1 * m_fBrushUnit;
    KeepLastPoint(line);
    const int face = PickAFaceOnMesh(*this, mesh, true, x, y);
    if (face < 0) {
        ApplyBrushStroke();
        return;
    }
    Pnt3 p;
    GetSurfacePoint(p, face, mesh, x, y);
    if (facebary::AddPathCrossings(mesh, line, p, face, [&](const Pnt3& q, int f, int edge, const Pnt3& bary) {
            AppendPoint(line, q, f, edge, bary);
        })) {
        m_ptPrev3D = line.SurfacePts[int(line.SurfacePts.size()) - 1];
        m_ptPrev = CPoint(x, y);
    }
    if ((p - m_ptPrev3D).GetLength() > threshold) {
        AppendPoint(line, p, face, -1, ClampBary(Bary(mesh, p, face)));
        m_ptPrev3D = p;
        m_ptPrev = CPoint(x, y);
    }
    ApplyBrushStroke();
}

bool FFreeHandDrawToy::ApplyBrushStroke()
{
    gomb::XSubToy* part = PaintedPart();
    if (!part)
        return true;
    gomb::TMesh& mesh = part->mesh3D;
    if (!mesh.AverageELenValid)
        mesh.AverageLenCalculation();
    double radius = m_nBrushSize * m_fBrushUnit * 0.5;
    if (mesh.GetAverageELen() / 10 > radius)
        radius = mesh.GetAverageELen() / 10;
    mesh.GetTexPaint().brushRadius = radius;

    const gomb::ColorI brush = painttexels::FromColorRef(m_pView->m_curColor);
    m_pDoc->AddTexPaintColor(painttexels::PackedFromColorRef(m_pView->m_curColor));

    gomb::cvector<ColorFace> colorFaces;
    gomb::cvector<DrawFace> drawFaces;
    mesh.TexPaintDrawMesh(colorFaces, drawFaces);
    if (painttexels::WriteStamp(mesh, m_pDoc->Scene(), m_pDoc->Palette(), colorFaces, drawFaces, brush))
        m_bPainted = true;
    return true;
}

void FFreeHandDrawToy::CommitPaint()
{
    if (m_bPainted) {
        if (gomb::XSubToy* part = PaintedPart())
            part->mesh3D.GetTexPaint().brushLine.Clear();
        gomb::cvector<bool> flags;
        if (m_pDoc && m_nFirstPickedToy >= 0) {
            flags.resize(unsigned(m_pDoc->Model().size()), false);
            flags[m_nFirstPickedToy] = true;
        }
        RecordPaintStep(flags);
    }
    m_nFirstPickedToy = -1;
    m_bPainted = false;
}

void FFreeHandDrawToy::RecordPaintStep(const gomb::cvector<bool>& flags)
{
    // A paint step neither rebuilds the model tree nor renders here: the
    // button-up dispatch draws both views afterwards.
    if (!m_pDoc)
        return;
    StartUndoRecords();
    auto* model = new gomb::XToyModelUndoRedoData;
    gomb::cvector<bool> all(unsigned(m_pDoc->Model().size()), false);
    for (unsigned i = 0; i < all.size() && i < flags.size(); ++i)
        all[int(i)] = flags[int(i)];
    m_pDoc->SetToysPaintUndoRedoData(model, all);
    model->toolMode = m_nSubMode;
    m_pDoc->UndoRecords().push_back(model);
    m_pDoc->AddUndoRedoData();
}

void FFreeHandDrawToy::FillButtonDown(int x, int y)
{
    const int face = PickPaintFace(x, y);
    if (face < 0)
        return;
    gomb::TMesh& mesh = m_pDoc->Model().subToys[m_nFirstPickedToy].mesh3D;
    const int newIndex = m_pDoc->AddTexPaintColor(painttexels::PackedFromColorRef(m_pView->m_curColor));

    Pnt3 p;
    GetSurfacePoint(p, face, mesh, x, y);
    int block = 0;
    const CPoint seedTexel = mesh.GetFillSeed(face, p, block);
    gomb::ColorI old;
    if (!painttexels::ReadFaceTexel(mesh, m_pDoc->Scene(), face, block, seedTexel, old))
        return;
    const int oldIndex = m_pDoc->AddTexPaintColor(
        0xFF000000u | std::uint32_t(old.r) << 16 | std::uint32_t(old.g) << 8 | std::uint32_t(old.b));
    if (oldIndex == newIndex)
        return;

    FillFaceSeed seed;
    seed.face = face;
    seed.blockIdx = block;
    seed.seeds.push_back(seedTexel);
    gomb::cvector<gomb::ColorI> palette = painttexels::PaletteTexels(m_pDoc->Palette());
    if (mesh.TexPaintFillMesh(palette, seed, newIndex, oldIndex, m_pDoc->Scene())) {
        UpdateBaseColorAfterFill(m_nFirstPickedToy, newIndex);
        m_bPainted = true;
    }
}

bool FFreeHandDrawToy::UpdateBaseColorAfterFill(int part, int colourIndex)
{
    if (!m_pDoc || part < 0 || part >= m_pDoc->Model().size())
        return false;
    gomb::XSubToy& toy = m_pDoc->Model().subToys[part];
    const int base = m_pDoc->AddTexPaintColor(painttexels::PackedFromColorRef(toy.color));
    if (!painttexels::FillOutnumbersBase(toy.mesh3D, colourIndex, base))
        return false;
    toy.color = painttexels::ToColorRef(painttexels::PaletteColour(m_pDoc->Palette(), colourIndex));
    return true;
}

void FFreeHandDrawToy::PickColorButtonDown(int x, int y)
{
    if (!m_pDoc)
        return;
    std::uint32_t colour = std::uint32_t(m_pView->GetPixelColor(x, y));
    gomb::cvector<int> picks;
    if (PickToys(picks, x, y)) {
        gomb::TMesh& mesh = m_pDoc->Model().subToys[picks[0]].mesh3D;
        Pnt3 p;
        const int face = PickMeshPoint(mesh, p, x, y);
        if (face >= 0) {
            int block = 0;
            const CPoint t = mesh.GetFillSeed(face, p, block);
            gomb::ColorI texel;
            if (painttexels::ReadFaceTexel(mesh, m_pDoc->Scene(), face, block, t, texel))
                colour = painttexels::ToColorRef(texel);
        }
    }
    m_pView->m_curColor = colour;
    if (m_pView->m_pFrame)
        m_pView->m_pFrame->SetPaletteButtonColour(colour);
}
