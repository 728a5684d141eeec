#include "app/tools/part_build/sweep_profile.h"

#include <cmath>

using gomb::cvector;
using gomb::Pnt3;

namespace sweepprofile {

namespace {

// Puts the list's end on the placed points: onto the last placed point when
// replace holds and that is not the first, else after it.
void EndOn(cvector<Pnt3>& placed, const Pnt3& end, bool replace)
{
    if (replace && placed.size() > 1)
        placed[int(placed.size()) - 1] = end;
    else
        placed.push_back(end);
}

} // namespace

cvector<Pnt3> PlaceAtArcLength(const cvector<Pnt3>& pts, double step, double& remainder)
{
    cvector<Pnt3> placed;
    remainder = 0.0;
    if (pts.size() == 0)
        return placed;
    placed.push_back(pts[0]);
    if (!(step > 0.0))
        return placed;
    double walked = 0.0;
    for (int i = 1; i < int(pts.size()); ++i) {
        const Pnt3& a = pts[i - 1];
        const Pnt3& b = pts[i];
        const double length = (b - a).Magnitude();
        if (!(length > 0.0))
            continue;
        walked += length;
        // The point lies the walked excess back from b towards a.
        while (walked >= step) {
            walked -= step;
            placed.push_back(b + (a - b) * (walked / length));
        }
    }
    remainder = walked;
    return placed;
}

cvector<Pnt3> RevolveProfile(const cvector<Pnt3>& pts, double step)
{
    double remainder = 0.0;
    cvector<Pnt3> placed = PlaceAtArcLength(pts, step, remainder);
    if (pts.size() > 1)
        EndOn(placed, pts[int(pts.size()) - 1], remainder < 0.2 * step);
    return placed;
}

cvector<Pnt3> PipeCentreLine(const cvector<Pnt3>& pts, double step, double endGap)
{
    double remainder = 0.0;
    cvector<Pnt3> placed = PlaceAtArcLength(pts, step, remainder);
    if (pts.size() > 1) {
        const Pnt3& end = pts[int(pts.size()) - 1];
        EndOn(placed, end, (placed[int(placed.size()) - 1] - end).Magnitude() < endGap);
    }
    return placed;
}

cvector<Pnt3> HalveLongSegments(const cvector<Pnt3>& pts, double maxLength)
{
    if (!(maxLength > 0.0) || pts.size() < 2)
        return pts;
    cvector<Pnt3> out;
    out.push_back(pts[0]);
    for (int i = 1; i < int(pts.size()); ++i) {
        const Pnt3& a = pts[i - 1];
        const Pnt3& b = pts[i];
        const double length = (b - a).Magnitude();
        long pieces = 1;
        // Bounded: a segment longer than 2^16 steps is split only that far.
        for (int k = 0; k < 16 && length / double(pieces) > maxLength; ++k)
            pieces *= 2;
        for (long j = 1; j < pieces; ++j)
            out.push_back(a + (b - a) * (double(j) / double(pieces)));
        out.push_back(b);
    }
    return out;
}

} // namespace sweepprofile
