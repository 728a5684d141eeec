#pragma once
// Searches in int and point lists, and the comparator of crossing records.
#include "foundation/cvector.h"
#include "foundation/points.h"

// qsort comparator on records whose first member is a double: ascending order.
int InterPointLengthCompare(const void* x, const void* y);
// v occurs in list.
bool IsInTheVarray(int v, const gomb::cvector<int>& list);
// Some point of list lies closer than 1e-6 to p.
bool IsInTheVarray(gomb::Pnt3 p, gomb::cvector<gomb::Pnt3>& list);
// Index of the first occurrence of v, -1 when absent.
int GetInTheVarrayIndex(int v, const gomb::cvector<int>& list);
// For each element of a, in a's order, one copy per equal element of b.
gomb::cvector<int> GetArrayIntersection(gomb::cvector<int>& a, gomb::cvector<int>& b);
