/*
 * Linear searches over short lists, plus a three-way comparator for sorting records by their
 * leading double.
 */
#include "kernel/geometry/index_lists.h"

#include <cstring>

int InterPointLengthCompare(const void* x, const void* y)
{
    double a, b;
    // Copying the bytes reads the leading double without knowing the record's type, so that double
    // must stay the first member.
    std::memcpy(&a, x, sizeof a);
    std::memcpy(&b, y, sizeof b);
    // Returning the difference as an int would turn 0.3 into 0 and call unequal records equal.
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    return 0;
}

bool IsInTheVarray(int v, const gomb::cvector<int>& list) { return GetInTheVarrayIndex(v, list) >= 0; }

bool IsInTheVarray(gomb::Pnt3 p, gomb::cvector<gomb::Pnt3>& list)
{
    for (const gomb::Pnt3& q : list)
        if ((q - p).Magnitude() < 1e-6)
            return true;
    return false;
}

int GetInTheVarrayIndex(int v, const gomb::cvector<int>& list)
{
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i] == v)
            return i;
    return -1;
}

gomb::cvector<int> GetArrayIntersection(gomb::cvector<int>& a, gomb::cvector<int>& b)
{
    gomb::cvector<int> r;
    // Repeats multiply: a = {2, 2} with b = {2, 2, 5} gives four 2s.
    for (int x : a)
        for (int y : b)
            if (x == y)
                r.push_back(x);
    return r;
}
