#pragma once
// An open flat polyline (for example a stroke in window coordinates) and the test
// whether it crosses itself. The test splits the polyline into chains monotone in x
// or in y, which cannot cross themselves, and compares the segments of every two
// chains whose bounding boxes overlap; two chains that follow each other share one
// polyline point, and the meeting of their joined segments there is not a crossing.
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

// One monotone chain.
struct _MonoChain {
    cvector<Pnt2> pts; // copied from the polyline
    cvector<int> idx;  // polyline index of each chain point
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool increasing = false; // the coordinate grows along the chain
    bool xmonotone = false;  // monotone in x (else in y)
};

// One crossing: the polyline index of the first point of the crossing segment of the
// earlier chain, the same for the later chain, and the crossing point.
struct _SelfInterPoint {
    int32_t seg1 = 0;
    int32_t seg2 = 0;
    Pnt2 pt;
};

struct _ExtraPoint {
    double a = 0, b = 0, c = 0;
};

class CPolyLine {
public:
    explicit CPolyLine(cvector<Pnt2> points);
    CPolyLine(const CPolyLine&) = default;
    CPolyLine& operator=(const CPolyLine&) = default;
    virtual ~CPolyLine() = default;

    // Rebuilds chains and interpts from the points and answers whether interpts is
    // not empty. Fewer than two points: no chain, false.
    bool IsSelfIntersection();
    // Segment a-b meets segment c-d (touching ends count; parallel, collinear and
    // degenerate segments never meet); out receives the meeting point.
    static bool IsTwoSegLineIntersection(Pnt2 a, Pnt2 b, Pnt2 c, Pnt2 d, Pnt2& out);

    cvector<Pnt2> pts;
    cvector<_MonoChain> chains;
    cvector<_SelfInterPoint> interpts;
    cvector<_ExtraPoint> extrapts;

private:
    // The chain from point s monotone in x (or y); its last point index.
    int ChainEnd(int s, bool x, bool& increasing) const;
};

} // namespace gomb
