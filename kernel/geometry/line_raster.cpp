/*
 * Turns segments into lists of grid cells or sample points in three ways. The integer walk samples
 * at equal steps and writes x, y pairs; the real-valued walk keeps unrounded points and can add
 * the cells that join diagonal steps; the last one uses integer error stepping on rounded ends.
 * Each clears its output first and takes its step count from the longer axis.
 */
#include "kernel/geometry/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void DDALineRaster(int x0, int y0, int x1, int y1, gomb::cvector<int>& out)
{
    out.clear();
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // Ends in the same or neighbouring cells need no walk, and returning here keeps n = 0 away
    // from the divisions below.
    if (n <= 1) {
        out.push_back(x0);
        out.push_back(y0);
        if (n == 1) {
            out.push_back(x1);
            out.push_back(y1);
        }
        return;
    }
    // The longer axis moves by exactly 1 a step and the other by at most 1. From (0,0) to (4,2), n
    // = 4 and dy = 0.5, so fy runs 0.25, 0.75, 1.25, 1.75 and the cells are (0,0), (1,0), (2,1),
    // (3,1).
    double dx = double(x1 - x0) / n;
    double dy = double(y1 - y0) / n;
    // Half a step in the positive direction whatever the sign of the step, so
    // that a walk to the left or downwards samples cell centres as well.
    double fx = x0 + std::fabs(dx) / 2;
    double fy = y0 + std::fabs(dy) / 2;
    if (int(std::floor(fx)) != x0 || int(std::floor(fy)) != y0) {
        out.push_back(x0);
        out.push_back(y0);
    }
    for (int i = 0; i < n; ++i) {
        out.push_back(int(std::floor(fx)));
        out.push_back(int(std::floor(fy)));
        fx += dx;
        fy += dy;
    }
    unsigned k = out.size();
    // The n samples stop one cell short on the longer axis, so the end is added here: (4,2) in the
    // example above.
    if (out[k - 2] != x1 || out[k - 1] != y1) {
        out.push_back(x1);
        out.push_back(y1);
    }
}

namespace {

// The cell beside a diagonal step from prev to the cell (cx, cy): the side the
// segment crosses first. False when it passes exactly through the shared corner.
bool ConnectingCell(const gomb::Pnt3& prev, double cx, double cy, double dx, double dy, gomb::Pnt3& cell)
{
    // Times, in steps, to reach cx and cy; the smaller one is crossed first. From (0.5, 0.2) with
    // step (1, 0.9) to cell (1, 1), tx = 0.5 and ty is about 0.89, so the cell is (1, 0.2): the
    // axis not crossed keeps its unrounded value. Neither dx nor dy may be 0.
    double tx = (cx - prev.x) / dx;
    double ty = (cy - prev.y) / dy;
    if (tx < ty) {
        cell = gomb::Pnt3(dx > 0 ? std::floor(prev.x + 1) : std::floor(prev.x - 1), prev.y, 0);
        return true;
    }
    if (ty < tx) {
        cell = gomb::Pnt3(prev.x, dy > 0 ? std::floor(prev.y + 1) : std::floor(prev.y - 1), 0);
        return true;
    }
    return false;
}

// True when the cell changes on both axes at once. The tests for zero steps also protect the
// divisions in ConnectingCell, so callers must check this first.
bool DiagonalStep(const gomb::Pnt3& prev, const gomb::Pnt3& w, double dx, double dy)
{
    return std::floor(w.x) != std::floor(prev.x) && std::floor(w.y) != std::floor(prev.y) && dx != 0 && dy != 0;
}

} // namespace

void DDALineRaster(double x0, double y0, double x1, double y1, gomb::cvector<gomb::Pnt3>& out,
                   bool fourConnected, bool connectingCellsOnly)
{
    out.clear();
    // Counted between ends truncated towards zero, while the steps below use the real ends, so a
    // step need not be exactly 1 on the longer axis.
    int n = std::max(std::abs(int(x1) - int(x0)), std::abs(int(y1) - int(y0)));
    if (n == 0) {
        if (!connectingCellsOnly)
            out.push_back(gomb::Pnt3(x0, y0, 0));
        return;
    }
    if (n == 1 && !connectingCellsOnly) {
        out.push_back(gomb::Pnt3(x0, y0, 0));
        out.push_back(gomb::Pnt3(x1, y1, 0));
        return;
    }
    double dx = (x1 - x0) / n;
    double dy = (y1 - y0) / n;
    gomb::Pnt3 w(x0, y0, 0);
    gomb::Pnt3 prev = w;
    for (int i = 0; i < n; ++i) {
        out.push_back(w);
        if (fourConnected && out.size() >= 2) {
            gomb::Pnt3 cell;
            // Worked out before prev moves on to w, because both helpers need the point the step
            // came from.
            bool extra = DiagonalStep(prev, w, dx, dy) &&
                         ConnectingCell(prev, std::floor(w.x), std::floor(w.y), dx, dy, cell);
            prev = w;
            if (connectingCellsOnly)
                out.pop_back();
            if (extra)
                out.push_back(cell);
        }
        w.x += dx;
        w.y += dy;
    }
    // No end point is needed when the last one handled already lies in its truncated cell.
    if (int(x1) == int(prev.x) && int(y1) == int(prev.y))
        return;
    if (!connectingCellsOnly)
        out.push_back(gomb::Pnt3(x1, y1, 0));
    gomb::Pnt3 end(x1, y1, 0);
    gomb::Pnt3 cell;
    if (fourConnected && !out.empty() && DiagonalStep(prev, end, dx, dy) &&
        ConnectingCell(prev, std::floor(x1), std::floor(y1), dx, dy, cell))
        out.push_back(cell);
}

void BresenhamRaster(double x0, double y0, double x1, double y1, gomb::cvector<CPoint>& out, bool covering)
{
    out.clear();
    int xs, ys, xe, ye;
    if (!covering) {
        // Rounds to the nearest cell with halves going up: 2.5 becomes 3 and -0.5 becomes 0.
        xs = int(std::floor(x0 + 0.5));
        ys = int(std::floor(y0 + 0.5));
        xe = int(std::floor(x1 + 0.5));
        ye = int(std::floor(y1 + 0.5));
    } else {
        // Round outwards so that the cells cover the whole real segment.
        xs = int(x0 <= x1 ? std::floor(x0) : std::ceil(x0));
        // The range is the same in either direction: 0.3 to 2.2 walks 0 to 3, and 2.2 to 0.3 walks
        // 3 to 0.
        xe = int(x0 <= x1 ? std::ceil(x1) : std::floor(x1));
        ys = int(y0 <= y1 ? std::floor(y0) : std::ceil(y0));
        ye = int(y0 <= y1 ? std::ceil(y1) : std::floor(y1));
    }
    int sx = xe > xs ? 1 : (xe < xs ? -1 : 0);
    int sy = ye > ys ? 1 : (ye < ys ? -1 : 0);
    int ax = std::abs(xe - xs);
    int ay = std::abs(ye - ys);
    int x = xs, y = ys;
    // Walk the major axis; the minor one steps when the error turns non-negative.
    bool xMajor = ax >= ay;
    // References, so stepping major or minor moves x and y themselves and the points pushed below
    // follow.
    int& major = xMajor ? x : y;
    int& minor = xMajor ? y : x;
    const int majorEnd = xMajor ? xe : ye;
    const int majorStep = xMajor ? sx : sy;
    const int minorStep = xMajor ? sy : sx;
    const int amajor = xMajor ? ax : ay;
    const int aminor = xMajor ? ay : ax;
    // The error is kept doubled to stay in integers. For 4 across and 2 up it starts at 0 and the
    // plain walk gives (0,0), (1,1), (2,1), (3,2), (4,2).
    int e = 2 * aminor - amajor;
    for (;;) {
        out.push_back(CPoint(x, y));
        // Tested after the push, so equal ends give one cell; major moves by 1 towards its end and
        // cannot step over it.
        if (major == majorEnd)
            break;
        if (covering) {
            major += majorStep;
            if (e >= 0) {
                // Pushing between the two moves makes successive cells share an edge: the same 4
                // by 2 walk gives (0,0), (1,0), (1,1), (2,1), (3,1), (3,2), (4,2).
                out.push_back(CPoint(x, y));
                minor += minorStep;
                e -= 2 * amajor;
            }
            e += 2 * aminor;
        } else {
            if (e >= 0) {
                minor += minorStep;
                e -= 2 * amajor;
            }
            e += 2 * aminor;
            major += majorStep;
        }
    }
}
