#pragma once
// The hit records of OpenGL selection mode and the rules that turn them into
// an answer. Each record the GL writes holds: the number of names n, the
// minimum depth, the maximum depth and the n names. Every rule reports the
// first name of a record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/cvector.h"

namespace panorel {

constexpr int kPickBaseName = 30000; // the name of an object drawn without one
constexpr int kNoHit = -1;
constexpr int kUndecidedHit = -2;
constexpr std::size_t kSelectBufferSize = 20000;

// The picking pass last begun: its region's centre in GL window coordinates
// (y up) and its width, the viewport, and the clip matrix of the view without
// the region (projection times model view, column-major). What lets a pick find
// its faces from an index of the view's screen.
struct PickPass {
    double x = 0, y = 0, size = 0;
    int viewport[4] = {0, 0, 0, 0};
    double viewClip[16] = {};
    bool known = false; // false until a pass was begun with a current context
};

struct PickRecord {
    uint32_t minDepth = 0;
    uint32_t maxDepth = 0;
    std::size_t firstName = 0; // index of the first name in the buffer
    uint32_t nameCount = 0;
};

// Splits `hitCount` records out of the buffer. The counts come from the buffer
// itself, so every index is checked against its size: a record that would run
// past the end means the buffer overflowed, and the whole pick is no hit (an
// empty list), as is a negative count.
std::vector<PickRecord> ParseHits(const uint32_t* buffer, std::size_t size, long hitCount);

// Nearest record, the first of equal depths; nameless records are skipped.
// With `undecided`, two or more records all at one minimum depth give -2.
int PickNearest(const uint32_t* buffer, const std::vector<PickRecord>& hits, bool undecided);
// Nearest and farthest record by minimum depth; ties keep the earlier record.
void PickNearestAndFarthest(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    int& nearest, int& farthest);
// Every name of every record in the order the GL wrote them.
bool PickAll(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    gomb::cvector<int>& names);
// Every name, sorted by the minimum depth of its record (smallest first) by the
// exchange sort the views have always used: equal depths may change order.
bool PickAllByDepth(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    gomb::cvector<int>& names);

} // namespace panorel
