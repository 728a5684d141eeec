#pragma once
// Tidying the crossings of a surface polyline after a cut.
#include "kernel/curves/c3dline.h"

namespace gomb {

// Removes both crossings wherever the line goes over an edge and straight back.
inline void RemoveDoubleCrossings(C3DLine& line)
{
    for (bool removed = true; removed;) {
        removed = false;
        for (int k = 0; k + 1 < line.GetedgesCount(); ++k) {
            if (line.edges[k] != line.edges[k + 1])
                continue;
            for (int r = 0; r < 2; ++r) {
                line.Deleteedge(k);
                line.Deleteipt(k);
                if (k < line.GetifsCount())
                    line.Deleteifs(k);
            }
            removed = true;
            --k;
        }
    }
}

} // namespace gomb
