// The painting sub-modes of the free-hand tool: the brush (22) paints a band of
// the current colour along the cursor's path, the fill (24) floods the region
// of one colour under the cursor and the colour pick (25) takes the colour
// under the cursor. Every paint change is one undo step of the paint kind. Up
// and Down size the brush.
#include "app/tools/paint/free_hand_paint.h"

#include <algorithm>
#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/paint/face_bary.h"
#include "app/tools/paint/fill_base_colour.h"
#include "app/tools/paint/paint_texels.h"
#include "app/views/tool_view.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using facebary::Bary;
using facebary::ClampBary;
using gomb::Pnt3;

namespace {

// The four lists run in parallel, one entry each per point, and KeepLastPoint compares their
// lengths. An edge of -1 marks a point that is not an edge crossing.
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
    // The last entry is copied out first because Clear below drops the lists it comes from.
    const Pnt3 p = line.SurfacePts[int(n - 1)];
    // A list out of step with the points has no entry for the last one, so -1, or default
    // coordinates, stand in and the lists are of equal length again.
    const int face = line.FaceIdx.size() == n ? line.FaceIdx[int(n - 1)] : -1;
    const int edge = line.EdgeIdx.size() == n ? line.EdgeIdx[int(n - 1)] : -1;
    const Pnt3 bary = line.BaryCoords.size() == n ? line.BaryCoords[int(n - 1)] : Pnt3();
    line.Clear();
    AppendPoint(line, p, face, edge, bary);
}

} // namespace

// The pointer leads into the model's own part list, so it is fetched anew for each use and not
// kept between events.
gomb::XSubToy* FreeHandPaint::PaintedPart()
{
    if (!m_tool.Document() || m_tool.CurPickedPart() < 0 || m_tool.CurPickedPart() >= m_tool.Document()->Model().size())
        return nullptr;
    return &m_tool.Document()->Model().subToys[m_tool.CurPickedPart()];
}

void FreeHandPaint::StartBrushStroke(int x, int y, int face)
{
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D;
    // The brush's least radius follows the part's edges, which paint does not
    // move: measured once per stroke, not at every move.
    mesh.AverageLenCalculation();
    Pnt3 p;
    m_tool.SurfacePointAt(p, face, mesh, x, y);
    gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
    line.Clear();
    AppendPoint(line, p, face, -1, Bary(mesh, p, face));
    // BrushMouseMove measures its next step from this point.
    m_tool.PreviousModelPoint() = p;
    m_tool.PreviousPoint() = CPoint(x, y);
}

int FreeHandPaint::PickPaintFace(int x, int y)
{
    // Cleared ahead of every early return, so a press that hits nothing cannot leave CommitPaint a
    // flag from before.
    m_tool.Painted() = false;
    if (platform::keystate::IsAltDown() || !m_tool.Document())
        return -1;
    gomb::cvector<int> picks;
    if (!m_tool.PickPartAt(picks, x, y))
        return -1;
    m_tool.PickedParts() = picks;
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[m_tool.PickedParts()[0]].mesh3D;
    const int face = m_tool.PickFrontFaceInBoxAt(mesh, x, y);
    if (face < 0)
        return -1;
    // Set only once a face is found: a miss leaves the painted part as it was.
    m_tool.CurPickedPart() = m_tool.PickedParts()[0];
    return face;
}

void FreeHandPaint::BrushButtonDown(int x, int y)
{
    const int face = PickPaintFace(x, y);
    if (face < 0)
        return;
    StartBrushStroke(x, y, face);
    // The stroke has just one point here, so a click is painted without waiting for a move.
    ApplyBrushStroke();
}

void FreeHandPaint::BrushMouseMove(int x, int y)
{
    if (!m_tool.Document() || !platform::keystate::IsDown(platform::keystate::kLButton))
        return;
    // The press picked with fresh fingerprints; paint moves no vertex or face.
    m_tool.RepickPartAt(m_tool.PickedParts(), x, y);
    // Off every part the stroke ends as an undo step of its own. With the painted part at -1,
    // coming back over any part takes the branch below and starts a new stroke.
    if (m_tool.PickedParts().size() == 0) {
        if (m_tool.CurPickedPart() > -1)
            CommitPaint();
        m_tool.CurPickedPart() = -1;
        return;
    }
    // A stroke belongs to one part's mesh. Going from part 2 to part 5 commits part 2, then starts
    // a line on part 5, which is first painted at the next move.
    if (m_tool.PickedParts()[0] != m_tool.CurPickedPart()) {
        if (m_tool.CurPickedPart() > -1)
            CommitPaint();
        m_tool.CurPickedPart() = m_tool.PickedParts()[0];
        gomb::TMesh& mesh = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D;
        const int face = m_tool.PickFrontFaceInBoxAt(mesh, x, y);
        if (face >= 0)
            StartBrushStroke(x, y, face);
        return;
    }

    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D;
    gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
    const double threshold = 0.1 * m_tool.BrushUnitLength();
    // The kept point joins the new stretch to what is already painted; it must stay, since the
    // path across faces starts from it.
    KeepLastPoint(line);
    const int face = m_tool.PickFrontFaceInBoxAt(mesh, x, y);
    if (face < 0) {
        ApplyBrushStroke();
        return;
    }
    Pnt3 p;
    m_tool.SurfacePointAt(p, face, mesh, x, y);
    // The path yields only the points where it enters a face. On success the last of them becomes
    // the previous point, so the distance test below measures from that crossing to p.
    if (facebary::AddPathCrossings(mesh, line, p, face, [&](const Pnt3& q, int f, int edge, const Pnt3& bary) {
            AppendPoint(line, q, f, edge, bary);
        })) {
        m_tool.PreviousModelPoint() = line.SurfacePts[int(line.SurfacePts.size()) - 1];
        m_tool.PreviousPoint() = CPoint(x, y);
    }
    // A step that is too short leaves the previous point alone, so slow moves add up. With a
    // threshold of 0.1, a move of 0.06 adds nothing, and another 0.06 the same way makes 0.12 and
    // adds a point.
    if ((p - m_tool.PreviousModelPoint()).GetLength() > threshold) {
        AppendPoint(line, p, face, -1, ClampBary(Bary(mesh, p, face)));
        m_tool.PreviousModelPoint() = p;
        m_tool.PreviousPoint() = CPoint(x, y);
    }
    ApplyBrushStroke();
}

bool FreeHandPaint::ApplyBrushStroke()
{
    gomb::XSubToy* part = PaintedPart();
    if (!part)
        return true;
    gomb::TMesh& mesh = part->mesh3D;
    if (!mesh.AverageELenValid)
        mesh.AverageLenCalculation();
    // Half the band's width, but at least a tenth of the average edge length: size 4 with a unit
    // of 0.5 gives 1.0, which an average edge of 20 raises to 2.0.
    double radius = m_tool.BrushSize() * m_tool.BrushUnitLength() * 0.5;
    if (mesh.GetAverageELen() / 10 > radius)
        radius = mesh.GetAverageELen() / 10;
    mesh.GetTexPaint().brushRadius = radius;

    const gomb::ColorI brush = painttexels::FromColorRef(m_tool.View().Tools().curColor);
    // Called for the palette entry alone; the index is not needed, as WriteStamp takes the colour
    // itself.
    m_tool.Document()->AddTexPaintColor(painttexels::PackedFromColorRef(m_tool.View().Tools().curColor));

    gomb::cvector<ColorFace> colorFaces;
    gomb::cvector<DrawFace> drawFaces;
    mesh.TexPaintDrawMesh(colorFaces, drawFaces);
    // Faces in colorFaces first get their former colour over their whole strip, then the masked
    // texels of drawFaces get the brush. The flag is only ever raised here, so one painting move
    // marks the whole stroke.
    if (painttexels::WriteStamp(mesh, m_tool.Document()->Scene(), m_tool.Document()->Palette(), colorFaces, drawFaces, brush))
        m_tool.Painted() = true;
    return true;
}

void FreeHandPaint::CommitPaint()
{
    // Without paint there is no undo step, but the state below is reset all the same.
    if (m_tool.Painted()) {
        // Must come before the painted part is reset, since PaintedPart looks it up by that index.
        if (gomb::XSubToy* part = PaintedPart())
            part->mesh3D.GetTexPaint().brushLine.Clear();
        gomb::cvector<bool> flags;
        if (m_tool.Document() && m_tool.CurPickedPart() >= 0) {
            flags.resize(unsigned(m_tool.Document()->Model().size()), false);
            flags[m_tool.CurPickedPart()] = true;
        }
        m_tool.RecordPaintStep(flags);
    }
    m_tool.CurPickedPart() = -1;
    m_tool.Painted() = false;
}

void FreeHandPaint::FillButtonDown(int x, int y)
{
    const int face = PickPaintFace(x, y);
    if (face < 0)
        return;
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[m_tool.CurPickedPart()].mesh3D;
    const int newIndex = m_tool.Document()->AddTexPaintColor(painttexels::PackedFromColorRef(m_tool.View().Tools().curColor));

    Pnt3 p;
    m_tool.SurfacePointAt(p, face, mesh, x, y);
    int block = 0;
    // Gives the texel within one of the three blocks of the face's strip, and sets block to which
    // one.
    const CPoint seedTexel = mesh.GetFillSeed(face, p, block);
    gomb::ColorI old;
    if (!painttexels::ReadFaceTexel(mesh, m_tool.Document()->Scene(), face, block, seedTexel, old))
        return;
    // Packed with red in bits 16 to 23, as PackedFromColorRef does, so both colours are looked up
    // in the same form: red 255, green 128, blue 0 becomes 0xFFFF8000.
    const int oldIndex = m_tool.Document()->AddTexPaintColor(
        0xFF000000u | std::uint32_t(old.r) << 16 | std::uint32_t(old.g) << 8 | std::uint32_t(old.b));
    // Filling a region with its own colour stops here with Painted still false, so the button up
    // records no step.
    if (oldIndex == newIndex)
        return;

    FillFaceSeed seed;
    seed.face = face;
    seed.blockIdx = block;
    seed.seeds.push_back(seedTexel);
    // Taken after both colours were looked up, so that the copy includes any entry those calls
    // added.
    gomb::cvector<gomb::ColorI> palette = painttexels::PaletteTexels(m_tool.Document()->Palette());
    if (mesh.TexPaintFillMesh(palette, seed, newIndex, oldIndex, m_tool.Document()->Scene())) {
        // Runs after the fill because it counts the colours the faces have now.
        UpdateBaseColorAfterFill(*m_tool.Document(), m_tool.CurPickedPart(), newIndex);
        m_tool.Painted() = true;
    }
}

void FreeHandPaint::PickColorButtonDown(int x, int y)
{
    if (!m_tool.Document())
        return;
    // The pixel on screen is the fallback for a point off the parts or a texel that cannot be
    // read; otherwise the painted texel replaces it.
    std::uint32_t colour = std::uint32_t(m_tool.View().GetPixelColor(x, y));
    gomb::cvector<int> picks;
    if (m_tool.PickPartAt(picks, x, y)) {
        gomb::TMesh& mesh = m_tool.Document()->Model().subToys[picks[0]].mesh3D;
        Pnt3 p;
        const int face = m_tool.PickPointAt(mesh, p, x, y);
        if (face >= 0) {
            int block = 0;
            const CPoint t = mesh.GetFillSeed(face, p, block);
            gomb::ColorI texel;
            if (painttexels::ReadFaceTexel(mesh, m_tool.Document()->Scene(), face, block, t, texel))
                colour = painttexels::ToColorRef(texel);
        }
    }
    m_tool.View().Tools().curColor = colour;
    m_tool.View().ShowPaletteColour(colour);
}

void FreeHandPaint::BrushSizeKey(unsigned key)
{
    namespace keys = platform::keystate;
    // A reference to the tool's own value, held within 2 to 20: Up at 20 and Down at 2 change
    // nothing. Other keys leave the size alone but still redraw.
    int& size = m_tool.BrushSizeSteps();
    if (key == keys::kUp)
        size = std::min(size + 1, 20);
    else if (key == keys::kDown)
        size = std::max(size - 1, 2);
    // Only the brush circle shows the size: it is drawn again over the
    // kept scene. A whole frame of a big model per key held the keys
    // back by most of a second each.
    if (m_tool.GetSubMode() == SubMode::Brush || m_tool.GetSubMode() == SubMode::CurvePaint)
        m_tool.View().RenderToolOverlay();
    else
        m_tool.View().Render();
}
