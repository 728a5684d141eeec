#include "app/tools/part_build/revolve_outline.h"

#include "kernel/shape/outline_prep.h"

namespace revolveoutline {

bool CrossesItself(const gomb::cvector<CPoint>& outline)
{
    if (outline.size() < 3)
        return false;
    gomb::cvector<gomb::Pnt2> loop;
    for (int i = 0; i < int(outline.size()); ++i)
        loop.push_back(gomb::Pnt2(outline[i].x, outline[i].y));
    if (outline[0] != outline[int(outline.size()) - 1])
        loop.push_back(loop[0]);
    // The resampled loop holds each point once; the step from its last point
    // back to its first is not tested, as for sketched outlines.
    gomb::cvector<gomb::Pnt2> even;
    if (!Get2DDiscreteLine(loop, 3.0f, even))
        return false;
    return IsLineSelfIntersect(even);
}

} // namespace revolveoutline
