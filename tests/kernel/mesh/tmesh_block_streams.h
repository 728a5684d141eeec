#pragma once
// What the mesh block tests share: a block written and read through a memory
// stream in either layout and mode, bytes put in a stream, little-endian values
// written out by hand, and whether a mesh was left empty.
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/scene.h"
#include "foundation/stream_mem.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/tmesh_block_fixtures.h"

namespace blockstreams {

using blockfix::Bytes;
using gomb::CStreamMem;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::TScene;
using ::FacePaintInfo;
using ::TexPaint;

constexpr int kVersion = 12100;

inline void Save(const TMesh& m, CStreamMem& s, TScene& scene, bool current, bool binary)
{
    s.set_ascii(!binary);
    if (current)
        m.SaveToyFreeVersion(s, scene);
    else
        m.SaveToy(s, scene);
}

inline bool Load(TMesh& m, CStreamMem& s, TScene& scene, bool current, bool binary, int version = kVersion)
{
    return current ? m.LoadToyFreeVersion(s, scene, version, "", binary) : m.LoadToy(s, scene, version, "", binary);
}

// A memory stream holding the given text or bytes.
inline void Put(CStreamMem& s, const std::string& bytes)
{
    s.write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

inline std::string Le32(uint32_t v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

inline std::string LeF64(double d)
{
    uint64_t v;
    std::memcpy(&v, &d, 8);
    std::string b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

inline bool Empty(const TMesh& m)
{
    return m.GetVNum() == 0 && m.GetFNum() == 0 && m.GetTexPaint().faceInfo.size() == 0;
}

} // namespace blockstreams
