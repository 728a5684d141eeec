/*
 * Turns the raw words of a GL selection buffer into object names. ParseHits walks the buffer once
 * and yields records that hold indices, not names, so the Pick functions need the same, unchanged
 * buffer along with them and rely on the bounds ParseHits has checked.
 */
#include "viewlib/pick_rules.h"

namespace panorel {

std::vector<PickRecord> ParseHits(const uint32_t* buffer, std::size_t size, long hitCount)
{
    std::vector<PickRecord> hits;
    if (hitCount <= 0 || buffer == nullptr)
        return hits;
    // For {1, 10, 20, 7, 2, 5, 9, 8, 6} and two hits, the first name is at 3 and the second record
    // starts at 4; its names start at 7 and the walk ends at 9.
    std::size_t at = 0;
    for (long i = 0; i < hitCount; ++i) {
        if (size - at < 3 || at > size)
            return {};
        PickRecord r;
        r.nameCount = buffer[at];
        r.minDepth = buffer[at + 1];
        r.maxDepth = buffer[at + 2];
        r.firstName = at + 3;
        // This also keeps at within size, so the subtraction in the next record's header check
        // cannot wrap below zero.
        if (r.nameCount > size - r.firstName)
            return {};
        hits.push_back(r);
        at = r.firstName + r.nameCount;
    }
    return hits;
}

int PickNearest(const uint32_t* buffer, const std::vector<PickRecord>& hits, bool undecided)
{
    int answer = kNoHit;
    bool found = false;
    uint32_t nearest = 0;
    for (const PickRecord& r : hits) {
        if (r.nameCount == 0)
            continue;
        if (!found || r.minDepth < nearest) {
            found = true;
            nearest = r.minDepth;
            answer = int(buffer[r.firstName]);
        }
    }
    // Nameless records count here too. Depths 3, 3 give kUndecidedHit; 5, 3, 3 do not, and the
    // first named record at 3 answers.
    if (undecided && hits.size() >= 2) {
        bool allEqual = true;
        for (const PickRecord& r : hits)
            allEqual = allEqual && r.minDepth == hits.front().minDepth;
        if (allEqual)
            return kUndecidedHit;
    }
    return answer;
}

void PickNearestAndFarthest(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    int& nearest, int& farthest)
{
    nearest = kNoHit;
    farthest = kNoHit;
    bool seen = false;
    uint32_t nearDepth = 0, farDepth = 0;
    for (const PickRecord& r : hits) {
        if (r.nameCount == 0)
            continue;
        int name = int(buffer[r.firstName]);
        if (!seen) {
            seen = true;
            // A lone named record is both nearest and farthest.
            nearest = farthest = name;
            nearDepth = farDepth = r.minDepth;
            continue;
        }
        if (r.minDepth < nearDepth) {
            nearDepth = r.minDepth;
            nearest = name;
        }
        if (r.minDepth > farDepth) {
            farDepth = r.minDepth;
            farthest = name;
        }
    }
}

bool PickAll(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    gomb::cvector<int>& names)
{
    names.resize(0);
    for (const PickRecord& r : hits) {
        for (uint32_t k = 0; k < r.nameCount; ++k)
            names.push_back(int(buffer[r.firstName + k]));
    }
    return !names.empty();
}

bool PickAllByDepth(const uint32_t* buffer, const std::vector<PickRecord>& hits,
    gomb::cvector<int>& names)
{
    names.resize(0);
    std::vector<uint32_t> depths;
    for (const PickRecord& r : hits) {
        for (uint32_t k = 0; k < r.nameCount; ++k) {
            names.push_back(int(buffer[r.firstName + k]));
            depths.push_back(r.minDepth);
        }
    }
    const unsigned count = names.size();
    for (unsigned i = 1; i < count; ++i) {
        for (unsigned j = i; j < count; ++j) {
            // Slot i - 1 ends up with the smallest depth left, and each swap moves the name with
            // its depth. Depths 2, 2, 1 with names 7, 8, 9 become 1, 2, 2 with 9, 8, 7.
            if (depths[j] < depths[i - 1]) {
                std::swap(depths[j], depths[i - 1]);
                std::swap(names[int(j)], names[int(i - 1)]);
            }
        }
    }
    return !names.empty();
}

} // namespace panorel
