/*
 * Builds gomb vectors from braced lists and compares points with a tolerance. The comparisons
 * return an AssertionResult instead of a bool, so a failing EXPECT_TRUE prints the coordinates,
 * and SameList builds on Near to add the position of the first mismatch.
 */
#pragma once
// Builders and comparisons shared by the geometry tests.
#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace geotest {

const double kPi = 3.14159265358979323846;

inline gomb::cvector<gomb::Pnt3> Pts(std::initializer_list<gomb::Pnt3> l)
{
    gomb::cvector<gomb::Pnt3> v;
    for (const gomb::Pnt3& p : l)
        v.push_back(p);
    return v;
}

inline gomb::cvector<gomb::Pnt2> Pts2(std::initializer_list<gomb::Pnt2> l)
{
    gomb::cvector<gomb::Pnt2> v;
    for (const gomb::Pnt2& p : l)
        v.push_back(p);
    return v;
}

template <typename T>
gomb::cvector<T> Vec(std::initializer_list<T> l)
{
    gomb::cvector<T> v;
    for (const T& x : l)
        v.push_back(x);
    return v;
}

inline ::testing::AssertionResult Near(const gomb::Pnt3& a, const gomb::Pnt3& b, double eps = 1e-9)
{
    // The tolerance holds per coordinate, not for the distance, and the limit itself passes. A NaN
    // coordinate fails, since comparisons with NaN are false.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near(const gomb::Pnt2& a, const gomb::Pnt2& b, double eps = 1e-9)
{
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Lists of points (Pnt3 or Pnt2) of the same length, each pair within eps.
template <typename P>
::testing::AssertionResult SameList(const gomb::cvector<P>& a, const gomb::cvector<P>& b, double eps = 1e-9)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    // Near must be declared above this template for each point type used: argument-dependent
    // lookup searches the point's own namespace, gomb, and would not find a later overload in
    // geotest.
    for (int i = 0; i < int(a.size()); ++i) {
        ::testing::AssertionResult r = Near(a[i], b[i], eps);
        if (!r)
            return r << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

// For results whose exact place doesn't matter, as long as no coordinate is NaN or infinite.
inline bool Finite(const gomb::Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace geotest
