#pragma once
// Laying a stroke drawn in the 3D view on one part's surface as a surface
// spline (gomb::C3DSpline on the part's mesh). Cutting, trimming, splitting,
// local smoothing and refinement, line painting and stretching all act along
// such a curve.
//
// Two constructions:
// - the stroke lies on the part: its points are projected onto the front faces
//   and the curve follows them, open, or closed when the stroke is closed (a
//   closed stroke is first turned to run counter-clockwise as the user sees it);
// - the stroke crosses the part (starts beside it, runs over it, leaves it): the
//   curve is a closed loop that follows the stroke over the front faces, comes
//   back under it over the faces turned away, and is joined around the part's
//   outline at both crossings. It runs so that the mesh trim and cut (which
//   remove the region left of a curve seen from outside) remove the side of the
//   part towards which the stroke's ends beside it turn. The split loop runs the
//   other way and removes the opposite side.
//
// Each operation makes the view's context current for its own work (it must not
// be called from Draw) and shows no message. Picking the faces turned away
// negates the view's viewing direction for a while; it is restored on every
// way out, and nothing in between processes events. On failure the curve is
// left empty.
#include "app/tools/shared/face_window_grid.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class F3DDefaultAction;
class ToolView;

namespace gomb {
class C3DLine;
class C3DSpline;
class TMeshBase;
}

class SurfaceStroke {
public:
    // How StrokeToSurfaceCurve lays the stroke.
    enum Mode {
        // Along the stroke on the part; the loop around it when a point misses,
        // whose crossings are bridged only within the stroke's window box (a
        // painted stroke stays where it was drawn).
        kFollow = -1,
        kClosed = 0,  // closed on the part; the loop around it when that cannot be
        kAround = 1,  // the loop around the part at once
    };

    // tool picks faces in its view; mesh is the part's final mesh (its faces
    // must have normals, edges and adjacency).
    SurfaceStroke(F3DDefaultAction& tool, gomb::TMeshBase& mesh);

    // The stroke laid as curve (cleared first). Fails for fewer than 2 points
    // and, in modes 0 and 1, for a stroke that fails the outline size test. Mode
    // 0 closes the stroke (appends its first point) while it tries the closed
    // curve and removes that point again when it falls back to the loop.
    bool StrokeToSurfaceCurve(gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int mode);
    // The closed loop around the part under a stroke that crosses it.
    bool BuildLoopThroughPart(const gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve);
    // The split's loop: finer (the stroke is replaced by its 5-pixel resampling)
    // and running opposite to BuildLoopThroughPart's.
    bool BuildSplitLoop(gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve);
    // True when the stroke's ends beside the part turn to the right of its way
    // across it as the user sees it (or straight on, or an end is too short).
    bool ChooseLoopDirection(const gomb::cvector<CPoint>& stroke);
    // The face of the part under the window point that the tool's
    // PickMeshFace gives (turned towards the view direction as it stands),
    // found among the faces near the point: a stroke picks at every point,
    // and each pick of a dense part through every face took milliseconds.
    int PickFace(int x, int y);

private:
    struct SurfacePoint {
        gomb::Pnt3 p;
        int face = -1;
    };
    using Points = gomb::cvector<SurfacePoint>;
    // The start (end 0) or the end (1) of a surface line, with its face.
    static SurfacePoint EndOf(const gomb::C3DLine& line, int end);

    // The curve on the part: Missed when a point of the stroke misses it (the
    // loop is tried then), Failed when the surface lines could not be made.
    enum class OnPartResult { Made, Missed, Failed };
    OnPartResult OnPart(const gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve);
    // Front and back passes under the window points; false when either fails.
    // backMayRunOut lets the back pass end with the points; toOutline adds
    // the points nearest the outline where a pass enters and leaves the part.
    bool TwoPasses(
        const gomb::cvector<CPoint>& pts, Points& front, Points& back, bool backMayRunOut, bool toOutline);
    bool Pass(const gomb::cvector<CPoint>& pts, Points& list, bool mayRunOut, bool toOutline);
    // Appends the point on the part nearest its outline on the window segment
    // from off (beside the part) to on (over it), unless on is already within
    // a few pixels of the outline.
    void AddOutlinePoint(CPoint off, CPoint on, Points& list);
    // The unprojected stroke simplified and resampled at spacing, back in window
    // points (a point equal to the one before it dropped when skipEqual).
    gomb::cvector<CPoint> Resample(const gomb::cvector<CPoint>& stroke, double spacing, bool skipEqual);
    double MeanEdge();
    // The bridge halves between p and q, false when no path could be made
    // (or, with m_bridgeBox set, none that stays inside it).
    bool Bridge(const SurfacePoint& p, SurfacePoint q, const gomb::Pnt3& third, gomb::C3DLine& h1,
        gomb::C3DLine& h2);
    // Whether every point of line lies inside m_bridgeBox in the window (true
    // while it is not set).
    bool InBridgeBox(const gomb::C3DLine& line);
    bool SurfaceLine(const SurfacePoint& a, const SurfacePoint& b, gomb::C3DLine& line);
    // The normal of the plane a surface line between two points of a loop
    // lies in.
    gomb::Pnt3 StrokePlane(const SurfacePoint& a, const SurfacePoint& b) const;
    bool Realise(gomb::C3DSpline& curve);

    F3DDefaultAction& m_tool;
    ToolView& m_view;
    gomb::TMeshBase& m_mesh;
    gomb::Pnt3 m_viewDir; // as it was when the operation began
    FaceWindowGrid m_grid; // the part's faces by where they lie in the window
    // The window box a crossing's bridge must stay in, when set (kFollow).
    struct WindowBox {
        bool set = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } m_bridgeBox;
};

// Negates the view's viewing direction for its lifetime, so that face picks find
// the faces turned away from the viewer.
class ReversedViewDir {
public:
    explicit ReversedViewDir(ToolView& view);
    ~ReversedViewDir();
    ReversedViewDir(const ReversedViewDir&) = delete;
    ReversedViewDir& operator=(const ReversedViewDir&) = delete;

private:
    ToolView& m_view;
    gomb::Pnt3 m_saved;
};
