/*
 * Finds the convex hull of a closed outline by splitting it at its leftmost and rightmost points
 * into two chains. HullReduce orders both chains clockwise, whichever way the outline runs,
 * because Reduce keeps only clockwise turns.
 */
#include "kernel/editing/section_hull.h"

namespace gomb {
namespace section {

namespace {

void Reduce(const cvector<double>& x, const cvector<double>& y, const cvector<int>& chain, cvector<int>& stack)
{
    stack.resize(0);
    for (unsigned c = 0; c < chain.size(); ++c) {
        const int k = chain[c];
        while (stack.size() >= 2) {
            const int i = stack[stack.size() - 2];
            const int j = stack[stack.size() - 1];
            // For i = (0, 0) and k = (2, 0), j = (1, 1) gives 2 and stays, while j = (1, 0) gives
            // 0 and is dropped.
            if ((x[k] - x[i]) * (y[j] - y[i]) - (y[k] - y[i]) * (x[j] - x[i]) <= 0.0)
                stack.pop_back();
            else
                break;
        }
        stack.push_back(k);
    }
}

} // namespace

void HullReduce(const cvector<double>& x, const cvector<double>& y, cvector<int>& keep)
{
    keep.resize(0);
    const int n = static_cast<int>(x.size());
    if (n == 0 || y.size() != x.size())
        return;

    int a = 0, b = 0, c = 0;
    for (int i = 1; i < n; ++i) {
        if (x[i] < x[a])
            a = i;
        if (x[i] > x[b])
            b = i;
        if (y[i] > y[c])
            c = i;
    }

    cvector<int> upper, lower;
    // The stretch of the list that holds the topmost point c becomes the upper chain. With n = 6,
    // a = 1, c = 2 and b = 3, upper is 1, 2, 3 and lower is 3, 4, 0, 1, passing over the closing
    // point 5.
    if (a < b && a < c && c < b) {
        for (int i = a; i <= b; ++i)
            upper.push_back(i);
        lower.push_back(b);
        for (int i = b + 1; i <= n - 2; ++i)
            lower.push_back(i);
        for (int i = 0; i <= a; ++i)
            lower.push_back(i);
    } else if (a < b) {
        for (int i = b; i >= a; --i)
            lower.push_back(i);
        upper.push_back(a);
        for (int i = a - 1; i >= 1; --i)
            upper.push_back(i);
        for (int i = n - 1; i >= b; --i)
            upper.push_back(i);
    } else if (b < c && c < a) {
        for (int i = a; i >= b; --i)
            upper.push_back(i);
        lower.push_back(b);
        for (int i = b - 1; i >= 1; --i)
            lower.push_back(i);
        for (int i = n - 1; i >= a; --i)
            lower.push_back(i);
    } else {
        for (int i = b; i <= a; ++i)
            lower.push_back(i);
        upper.push_back(a);
        for (int i = a + 1; i <= n - 2; ++i)
            upper.push_back(i);
        for (int i = 0; i <= b; ++i)
            upper.push_back(i);
    }

    cvector<int> us, ls;
    Reduce(x, y, upper, us);
    Reduce(x, y, lower, ls);
    for (unsigned i = 0; i < us.size(); ++i)
        keep.push_back(us[i]);
    // The lower chain ends at a, where the upper one began, so keep closes on its own first index.
    for (unsigned i = 1; i < ls.size(); ++i)
        keep.push_back(ls[i]);
}

} // namespace section
} // namespace gomb
