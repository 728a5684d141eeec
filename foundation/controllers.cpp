/*
 * Keeps tracks of keyed points and rotations, stores them in two layouts and evaluates them at a
 * frame. Each Get answers an empty track with a neutral value, then lets Span find the pair of
 * keys around the frame and the fraction between them. Outside the keys the end key's value holds;
 * inside, points go through a spline and rotations through a slerp or squad. Evaluation relies on
 * keys in ascending frame order: AddKey sorts after each insertion, while the loaders append in
 * the order of the data.
 */
#include "foundation/controllers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "foundation/spline.h"
#include "foundation/stream_bytes.h"

namespace gomb {

namespace {

// Values of a key in its binary layout and in the text record.
inline int Doubles(const Pnt3&) { return 3; }
inline int Doubles(const CQuat&) { return 4; }
inline double& Component(Pnt3& p, int k) { return p[k]; }
inline double Component(const Pnt3& p, int k) { return p[k]; }
// Index order x, y, z, w is also the order in the binary record; the text record stops after index
// 2.
inline double& Component(CQuat& q, int k) { return k == 0 ? q.x : (k == 1 ? q.y : (k == 2 ? q.z : q.w)); }
inline double Component(const CQuat& q, int k) { return k == 0 ? q.x : (k == 1 ? q.y : (k == 2 ? q.z : q.w)); }

// The text record stores x, y and z of a rotation only: w follows from the
// unit length.
inline void CompleteFromText(Pnt3&) {}
inline void CompleteFromText(CQuat& q)
{
    // Rounded text can push the sum of squares just above 1; w then becomes 0 instead of the root
    // of a negative number. For x = 0.6, y = z = 0, s is 0.64 and w is 0.8.
    const double s = 1.0 - (q.x * q.x + q.y * q.y + q.z * q.z);
    q.w = s > 0 ? std::sqrt(s) : 0.0;
}

template <class V>
constexpr unsigned KeySize()
{
    // Frame and padding take 8 bytes, the doubles 24 or 32, the flag and its padding 8: 40 for a
    // point, 48 for a rotation.
    return std::is_same<V, CQuat>::value ? 48u : 40u;
}

// One value of the text record: in binary form the exact bytes of the
// stream's encoding and one separator byte; in ascii form one token.
bool Take(CStreamI& in, bool separated, unsigned long& v)
{
    if (separated) {
        uint32_t u = 0;
        uint8_t sep = 0;
        if (!ReadU32(in, u) || !ReadU8(in, sep))
            return false;
        v = u;
        return true;
    }
    unsigned long long u = 0;
    // Held to 32 bits so that the token form accepts the same range as the binary one, even where
    // unsigned long is wider.
    if (!ReadTokenUnsigned(in, u) || u > 0xFFFFFFFFull)
        return false;
    v = (unsigned long)u;
    return true;
}

bool Take(CStreamI& in, bool separated, int& v)
{
    if (separated) {
        int32_t u = 0;
        uint8_t sep = 0;
        if (!ReadI32(in, u) || !ReadU8(in, sep))
            return false;
        v = u;
        return true;
    }
    long long u = 0;
    if (!ReadTokenInt(in, u) || u < INT32_MIN || u > INT32_MAX)
        return false;
    v = int(u);
    return true;
}

bool Take(CStreamI& in, bool separated, bool& v)
{
    if (separated) {
        uint8_t b = 0, sep = 0;
        if (!ReadU8(in, b) || !ReadU8(in, sep))
            return false;
        v = b != 0;
        return true;
    }
    long long u = 0;
    if (!ReadTokenInt(in, u))
        return false;
    v = u != 0;
    return true;
}

// A key value that is not finite is a damaged record.
bool Take(CStreamI& in, bool separated, double& v)
{
    double x = 0.0;
    if (separated) {
        uint8_t sep = 0;
        if (!ReadF64(in, x) || !ReadU8(in, sep))
            return false;
    } else if (!ReadTokenDouble(in, x)) {
        return false;
    }
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

} // namespace

template <class V>
void KeyTrack<V>::AddKey(int frame, const V& value, bool flag)
{
    Key k;
    k.frame = frame;
    k.value = value;
    k.flag = flag;
    keys.push_back(k);
    SortKey();
}

template <class V>
void KeyTrack<V>::SortKey()
{
    // Stable, so keys sharing a frame stay in the order they were added.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
}

// Needs at least one key, which the callers check first. False means that the value of key at
// applies alone and t is left untouched; true guarantees that at + 1 is a valid key too.
template <class V>
bool KeyTrack<V>::Span(int frame, int& at, double& t) const
{
    const int n = int(keys.size());
    if (frame <= keys[0].frame) {
        at = 0;
        return false;
    }
    if (frame >= keys[n - 1].frame) {
        at = n - 1;
        return false;
    }
    for (int i = 0; i + 1 < n; ++i) {
        // The strict upper bound passes over keys with equal frames, so the division below never
        // meets zero. With frames 0, 10, 10, 20, frame 10 gives at = 2 and t = 0; frame 15 gives t
        // = 0.5.
        if (keys[i].frame <= frame && frame < keys[i + 1].frame) {
            at = i;
            t = double(frame - keys[i].frame) / double(keys[i + 1].frame - keys[i].frame);
            return true;
        }
    }
    at = n - 1;
    return false;
}

template <class V>
bool KeyTrack<V>::Save(CStreamO& out)
{
    out.set_ascii(false);
    uint8_t count[4];
    PutU32(count, keys.size());
    out.write(count, 4);
    for (const Key& k : keys) {
        // Zeroed first, so the padding after the frame and the flag is written as zeros.
        uint8_t b[KeySize<V>()] = {};
        PutU32(b, uint32_t(k.frame));
        const int n = Doubles(k.value);
        for (int c = 0; c < n; ++c)
            PutF64(b + 8 + 8 * c, Component(k.value, c));
        b[8 + 8 * n] = k.flag ? 1 : 0;
        out.write(b, sizeof b);
    }
    return true;
}

template <class V>
bool KeyTrack<V>::Load(CStreamI& in)
{
    in.set_ascii(false);
    keys.clear();
    uint32_t count = 0;
    if (!ReadU32(in, count))
        return false;
    // Keys are taken one by one as the data holds them, whatever the count says.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[KeySize<V>()];
        // A short record fails the load, but the keys read before it stay in the track.
        if (!ReadExact(in, b, sizeof b))
            return false;
        Key k;
        k.frame = GetI32(b);
        const int n = Doubles(k.value);
        for (int c = 0; c < n; ++c)
            Component(k.value, c) = GetF64(b + 8 + 8 * c);
        k.flag = b[8 + 8 * n] != 0;
        keys.push_back(k);
    }
    return true;
}

template <class V>
bool KeyTrack<V>::SaveToy(CStreamO& out)
{
    // The stream's current mode is kept here, unlike in Save. One separator follows each value,
    // matching what Take consumes after it.
    out << (unsigned long)keys.size();
    out << "\n";
    for (const Key& k : keys) {
        out << int(k.frame);
        out << " ";
        out << k.flag;
        out << "\n";
        out << Component(k.value, 0);
        out << " ";
        out << Component(k.value, 1);
        out << " ";
        out << Component(k.value, 2);
        out << "\n";
    }
    return true;
}

template <class V>
bool KeyTrack<V>::LoadToy(CStreamI& in, bool separated)
{
    keys.clear();
    unsigned long count = 0;
    if (!Take(in, separated, count))
        return false;
    for (unsigned long i = 0; i < count; ++i) {
        Key k;
        int frame = 0;
        bool flag = false;
        double c[3] = { 0, 0, 0 };
        if (!Take(in, separated, frame) || !Take(in, separated, flag) || !Take(in, separated, c[0])
            || !Take(in, separated, c[1]) || !Take(in, separated, c[2]))
            return false;
        k.frame = frame;
        k.flag = flag;
        for (int j = 0; j < 3; ++j)
            Component(k.value, j) = c[j];
        // Must follow the loop above, since w is computed from x, y and z.
        CompleteFromText(k.value);
        keys.push_back(k);
    }
    return true;
}

// The member templates are defined in this file, so another value type needs its own instantiation
// here.
template class KeyTrack<Pnt3>;
template class KeyTrack<CQuat>;

namespace {

// Value of a point track: the curve (mode 1, tension 0) through the span's keys
// and, for smooth keys, their outer neighbours.
Pnt3 PointAt(const cvector<TrackKey<Pnt3>>& keys, int i, double t)
{
    CSpline curve;
    curve.ChangeMode(1);
    int segment = 0;
    if (keys[i].flag && i > 0) {
        curve.AddCtrlPoint(keys[i - 1].value);
        // The extra leading point moves the wanted span from segment 0 to segment 1.
        segment = 1;
    }
    curve.AddCtrlPoint(keys[i].value);
    curve.AddCtrlPoint(keys[i + 1].value);
    if (keys[i + 1].flag && i + 2 < int(keys.size()))
        curve.AddCtrlPoint(keys[i + 2].value);
    return curve.GetPoint(segment, t, 0);
}

} // namespace

Pnt3 PosController::Get(int frame) const
{
    if (keys.empty())
        return Pnt3(0, 0, 0);
    int i = 0;
    double t = 0;
    if (!Span(frame, i, t))
        return keys[i].value;
    return PointAt(keys, i, t);
}

Pnt3 SclController::Get(int frame) const
{
    if (keys.empty())
        return Pnt3(1, 1, 1);
    int i = 0;
    double t = 0;
    if (!Span(frame, i, t))
        return keys[i].value;
    return PointAt(keys, i, t);
}

CQuat RotController::Get(int frame) const
{
    if (keys.empty()) {
        CQuat q;
        q.FromMatrix(MatX4::IdentityMatrix);
        return q;
    }
    int i = 0;
    double t = 0;
    if (!Span(frame, i, t))
        return keys[i].value;
    const CQuat& q0 = keys[i].value;
    const CQuat& q1 = keys[i + 1].value;
    // One smooth key at either end is enough to take the squad path.
    if (!keys[i].flag && !keys[i + 1].flag)
        return QuatSlerp(q0, q1, t);
    // Without a smooth flag or an earlier key, q0 serves as its own predecessor.
    const CQuat& a = keys[i].flag && i > 0 ? keys[i - 1].value : q0;
    const CQuat& b = keys[i + 1].flag && i + 2 < int(keys.size()) ? keys[i + 2].value : q0;
    return QuatSquadSegment(a, q0, q1, b, t);
}

} // namespace gomb
