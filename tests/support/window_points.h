#pragma once
// Window points written as a braced list, in the container the code under test
// takes.
#include <vector>

#include "foundation/cvector.h"
#include "foundation/win_point.h"

namespace testsupport {

inline gomb::cvector<CPoint> WindowPoints(const std::vector<CPoint>& pts)
{
    gomb::cvector<CPoint> s;
    for (const CPoint& p : pts)
        s.push_back(p);
    return s;
}

} // namespace testsupport
