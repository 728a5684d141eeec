#pragma once
// Key-frame tracks of a scene node: position, scaling and rotation. Each is a
// list of keys {frame, value, smooth flag} kept sorted by frame. Between two
// keys that are not smooth the value runs on a straight line (position, scale)
// or a great arc (rotation); a smooth key takes its tangent from its neighbours.
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/quaternion.h"
#include "foundation/stream.h"

namespace gomb {

template <class V>
struct TrackKey {
    int32_t frame;
    V value;
    bool flag; // smooth key
};

// What the three tracks share: the keys and their two records.
//
// Binary record: unsigned 32-bit key count, then each key in its fixed layout
// (frame, four zero bytes, the value's doubles, the flag byte, zero bytes up to
// 40 bytes for a point and 48 for a quaternion).
// Text record: the count and per key frame, flag and the first three value
// components, in the stream's current mode with a separator after each value.
template <class V>
class KeyTrack {
public:
    typedef TrackKey<V> Key;

    // Appends the key and sorts; a key at an existing frame stays after the
    // ones already there.
    void AddKey(int frame, const V& value, bool flag);
    void SortKey();
    int GetKeyCount() const { return int(keys.size()); }
    Key& GetKey(int i) { return keys[i]; }
    const Key& GetKey(int i) const { return keys[i]; }
    void ClearKey() { keys.clear(); }

    // Both switch the stream to binary mode. Load replaces the keys; false when
    // the data ends before the last key (the whole keys read stay).
    bool Save(CStreamO& out);
    bool Load(CStreamI& in);
    // separated: the stream is binary and a separator byte follows every value.
    // LoadToy replaces the keys; false when the data ends before the last key.
    bool SaveToy(CStreamO& out);
    bool LoadToy(CStreamI& in, bool separated);

protected:
    // The span of keys around a frame: false when the frame lies at or outside
    // the ends (then `at` is the key whose value holds), else the first i with
    // f[i] <= frame < f[i+1] and the fraction t within it.
    bool Span(int frame, int& at, double& t) const;

    cvector<Key> keys;
};

class PosController : public KeyTrack<Pnt3> {
public:
    // (0, 0, 0) without keys.
    Pnt3 Get(int frame) const;
};

class SclController : public KeyTrack<Pnt3> {
public:
    // (1, 1, 1) without keys.
    Pnt3 Get(int frame) const;
};

class RotController : public KeyTrack<CQuat> {
public:
    // The identity rotation without keys.
    CQuat Get(int frame) const;
};

extern template class KeyTrack<Pnt3>;
extern template class KeyTrack<CQuat>;

} // namespace gomb
