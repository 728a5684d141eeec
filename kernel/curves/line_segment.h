#pragma once
// A set of surface lines on one mesh. So far it is the source of the running line
// ids that the surface spline gives its lines: the last id handed out, which only
// grows; a fresh set hands out 1 first.
#include <cstdint>

namespace gomb {

class CLineSegment {
public:
    CLineSegment() = default;

    // Raises the running id by one and returns it.
    int& GetNewId()
    {
        ++maxid;
        return maxid;
    }
    int& GetMaxId() { return maxid; }
    const int& GetMaxId() const { return maxid; }
    // A caller that lowers it may be handed ids already in use.
    void SetMaxId(int id) { maxid = id; }

private:
    int32_t maxid = 0;
};

} // namespace gomb
