#pragma once
// A face of mesh a and a face of mesh b that cross: the seeds from which the
// union by split faces (crossing_split.h) follows the crossing curves.
namespace gomb {
namespace editing {

struct FacePair {
    int fa = -1;
    int fb = -1;
};

} // namespace editing
} // namespace gomb
