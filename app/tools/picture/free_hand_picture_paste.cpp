// The placed picture pasted into the paint of the part under it: the outline
// laid on the part's surface as a closed curve, the smaller side of it cut out
// of the faces, and the picture's texels written into their paint.
#include "app/tools/picture/free_hand_picture.h"

#include <exception>

#include "app/model/tool_document.h"
#include "app/tools/picture/picture_map_logic.h"
#include "app/tools/picture/picture_paste.h"
#include "app/tools/picture/picture_space.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/views/tool_view.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/trim_records.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt2;
using gomb::Pnt3;

// Lays the outline on the part, cuts the surface along it, gives the points of the cut picture
// coordinates, then writes the paint. Each step can give up, and the undo step is recorded only
// once the paste has succeeded.
void FreeHandPicture::PasteMappedPicture(int x, int y)
{
    if (!m_tool.Document() || m_tool.Document()->MappedPictureTexture() < 0 || !m_tool.View().Mapping().Active())
        return;
    gomb::Texture* mapped = m_tool.Document()->Scene().GetTexture(unsigned(m_tool.Document()->MappedPictureTexture()));
    const PictureMapping& map = m_tool.View().Mapping();
    const picturemap::Frame frame = picturespace::FrameOf(map);
    // A closed outline repeats its first point, so four points are the least, a triangle. The
    // sizes are tested as not above zero so that a value that is no number is refused too.
    if (!mapped || mapped->GetImage().Empty() || map.outline.size() < 4 || !(frame.halfWidth > 0)
        || !(frame.halfHeight > 0))
        return;
    const picturemap::Placement placement = picturespace::PlacementOf(map);
    // Holds the placement's own matrix only until it is inverted in place just below; after that
    // it takes placed points back to the unplaced picture.
    double inverse[9];
    picturemap::PlacementMatrix(placement, inverse);
    // A picture scaled to nothing has no inside to paste.
    if (!picturemap::InvertMatrix3x3(inverse))
        return;

    // The current outline in window points.
    const int n = int(map.outline.size());
    gomb::cvector<CPoint> window;
    gomb::cvector<Pnt2> polygon;
    {
        // The same points are kept twice: as whole pixels for picking parts and faces, and with
        // their fractions for the inside test.
        picturespace::Scope scope(m_tool.View());
        for (int i = 0; i < n; ++i) {
            const Pnt3 q = picturemap::Place(placement, map.outline[i]);
            Pnt3 w;
            m_tool.View().Gl().Cvt3Dto2D(&w, &q);
            window.push_back(CPoint(int(w.x), int(w.y)));
            polygon.push_back(Pnt2(w.x, w.y));
        }
    }
    if (!IsPointInPolygon(Pnt2(x, y), polygon))
        return;

    // The part under the outline.
    m_tool.CurPickedPart() = -1;
    gomb::cvector<int> hits;
    // The first outline point that lies over a part decides the target; the points after it are
    // not tried.
    for (int i = 0; i < n && m_tool.CurPickedPart() < 0; ++i)
        if (m_tool.PickPartAt(hits, window[i].x, window[i].y) && hits.size() > 0)
            m_tool.CurPickedPart() = hits[0];
    if (m_tool.CurPickedPart() < 0 || m_tool.CurPickedPart() >= m_tool.Document()->Model().size())
        return;
    const int target = m_tool.CurPickedPart();
    gomb::TMesh& mesh = m_tool.Document()->Model().subToys[target].mesh3D;

    // The outline laid on its surface as a closed curve.
    gomb::cvector<Pnt3> points;
    gomb::cvector<int> faces;
    for (int i = 0; i < n; ++i) {
        const int face = m_tool.PickFaceAt(mesh, window[i].x, window[i].y);
        // Each outline point must meet the chosen part. One that hangs over its edge ends the
        // paste, as the curve could not be closed on the surface.
        if (face < 0)
            return;
        faces.push_back(face);
        points.push_back(m_tool.PointOnFaceAt(mesh, face, window[i].x, window[i].y));
    }
    gomb::C3DSpline curve(points, faces, 0, true);
    curve.spline.ChangeMode(CSketchCurve::kClosedMode);
    const Pnt3 v = m_tool.ViewDirection();
    const int m = curve.GetCtrlPointCount();
    if (m < 3)
        return;
    for (int i = 0; i < m; ++i) {
        // The index wraps to close the curve: with four points the lines run 0-1, 1-2, 2-3 and
        // 3-0.
        const int j = (i + 1) % m;
        const Pnt3 pi = curve.GetCtrlPoint(i), pj = curve.GetCtrlPoint(j);
        // The normal of the plane that holds this edge and the view direction, in which the line
        // is cut. Two equal points, or an edge running along the view, give no such plane, and the
        // paste stops.
        const Pnt3 normal = (pj - pi).Cross(v).Normalize();
        if (normal.Magnitude() < 0.01)
            return;
        int endFace = curve.GetCtrlFaceIdx(j);
        Pnt3 endPt = pj;
        gomb::C3DLine line;
        line.CreateInModel(v, &mesh, curve.GetCtrlFaceIdx(i), pi, endFace, endPt, pj, normal, 0, 0);
        curve.lines.push_back(line);
    }

    picturepaste::Region region;
    gomb::cvector<bool> edgeCut;
    // A trim that throws is treated like one that returns false: the paste ends before any paint
    // is written.
    try {
        if (!mesh.SurfaceTrim(curve, region.pointFlags, region.faceFlags, edgeCut, region.points, region.newFaces))
            return;
    } catch (const std::exception&) {
        return;
    }

    // The pasted region is the smaller side of the curve.
    if (!picturepaste::InsideIsTheSmallerSide(mesh, region))
        return;
    const int np = int(region.points.size());
    gomb::cvector<CPoint> pointWindow(unsigned(np), CPoint(0, 0));
    {
        picturespace::Scope scope(m_tool.View());
        for (int i = 0; i < np; ++i) {
            // Points flagged -1 are outside the curve. They keep the zero window point and need no
            // picture coordinates.
            if (region.pointFlags[i] == -1)
                continue;
            Pnt3 w;
            m_tool.View().Gl().Cvt3Dto2D(&w, &region.points[i]);
            pointWindow[i] = CPoint(int(w.x), int(w.y));
        }
    }

    // Picture coordinates of the points not outside.
    region.uv = gomb::cvector<Pnt2>(unsigned(np), Pnt2());
    {
        picturespace::Scope scope(m_tool.View());
        for (int i = 0; i < np; ++i) {
            if (region.pointFlags[i] == -1)
                continue;
            const Pnt3 q = m_tool.View().Gl().Cvt2Dto3D(pointWindow[i].x, pointWindow[i].y, Pnt3(0, 0, 0));
            // Undoes Place: centre and offset come off, the inverse turns and scales back, and the
            // centre is added again below. The inverse's third entries are zero, so the depth of q
            // has no effect.
            const Pnt3 d = q - placement.centre - placement.offset;
            const double rx = inverse[0] * d.x + inverse[1] * d.y + inverse[2] * d.z;
            const double ry = inverse[3] * d.x + inverse[4] * d.y + inverse[5] * d.z;
            // With both centres at 0, half sizes of 100, an offset of (50, 0), scale 2 and no
            // turn, q = (150, 0) gives d.x = 100 and rx = 50, so u = 150 / 200 = 0.75 and v = 0.5.
            region.uv[i] = Pnt2((placement.centre.x + rx - (frame.centre.x - frame.halfWidth)) / (2 * frame.halfWidth),
                1 - (placement.centre.y + ry - (frame.centre.y - frame.halfHeight)) / (2 * frame.halfHeight));
        }
    }

    if (!picturepaste::PastePicture(mesh, m_tool.Document()->Scene(), m_tool.Document()->Palette(), mapped->GetImage(), region))
        return;
    // One flag for each part of the model, with just the painted one set, so the undo step covers
    // that part alone.
    gomb::cvector<bool> flags(unsigned(m_tool.Document()->Model().size()), false);
    flags[target] = true;
    m_tool.RecordPaintStepAndShow(flags);
    m_tool.CurPickedPart() = -1;
}
