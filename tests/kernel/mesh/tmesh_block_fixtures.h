#pragma once
// Meshes with paint for the mesh block tests, and a reader of raw block bytes that
// knows the layout independently of the code under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/scene.h"
#include "foundation/stream_mem.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace blockfix {

using gomb::Pnt3;
using gomb::TMesh;

// A bent 3 x 3 grid with an id, angle, colours, sub-mesh ids, a name, texture
// coordinates and an atlas in which faces 1 and 4 have strips in image 1, whose
// picture (a scene texture of `scene`) has a pattern.
inline TMesh PaintedMesh(gomb::TScene& scene)
{
    gomb::TMeshBase base = meshfix::Grid(3);
    for (int v = 0; v < base.GetVNum(); ++v) {
        Pnt3& p = base.GetV(v).Pos();
        p.z = 0.1 * p.x * p.y + 0.123456;
        base.GetV(v).Color().Set(0.25f * (v % 4), 0.5f, 1.0f / (v + 1), 1.0f);
    }
    for (int f = 0; f < base.GetFNum(); ++f)
        base.GetF(f).GetSubMeshID() = 100 + f;
    TMesh m(base);
    m.ComputeNormals();
    m.SetBoundaryFlag(0, 0, 0);
    m.MeshID = 42;
    m.SetSmoothAngle(37.5);
    m.SetTexFileName("tex/пример 1.bmp");
    m.ComputeVertSt(2.0);
    m.InitTMeshTexPaint(512, 16, 3);

    if (scene.GetTextureCount() == 0)
        scene.CreateTexture(); // the palette texture
    const unsigned idx = scene.CreateTexture();
    gomb::PixelImage& pic = scene.GetTexture(idx)->GetImage();
    pic.SetSize(512, 512);
    for (unsigned y = 0; y < 512; ++y)
        for (unsigned x = 0; x < 512; ++x)
            pic(x, y) = gomb::ColorI((unsigned char)(x * 7), (unsigned char)(y * 3), (unsigned char)(x ^ y), 255);
    TexPaint& t = m.GetTexPaint();
    for (int f : {1, 4}) {
        t.TransDrawFacePos(f);
        t.faceInfo.Edit()[f].painted = true;
    }
    t.imageTexIdx.push_back(static_cast<int>(idx));
    t.imageFaces.resize(2);
    t.imageFaces[1].clear();
    t.imageFaces[1].push_back(1);
    t.imageFaces[1].push_back(4);
    return m;
}

// Cursor over raw block bytes.
struct Bytes {
    std::vector<unsigned char> data;
    size_t pos = 0;

    explicit Bytes(const gomb::CStreamMem& s)
    {
        const gomb::cvector<unsigned char>& b = s.get_buffer();
        data.assign(b.begin(), b.end());
    }
    bool More(size_t n) const { return pos + n <= data.size(); }
    void Text(const char* t)
    {
        const size_t n = std::strlen(t);
        ASSERT_TRUE(More(n)) << t;
        EXPECT_EQ(std::string(data.begin() + pos, data.begin() + pos + n), t) << "at " << pos;
        pos += n;
    }
    uint32_t U32()
    {
        EXPECT_TRUE(More(4));
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | data[pos + i];
        pos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double F64()
    {
        EXPECT_TRUE(More(8));
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | data[pos + i];
        pos += 8;
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    float F32()
    {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    unsigned char Byte()
    {
        EXPECT_TRUE(More(1));
        return data[pos++];
    }
};

} // namespace blockfix
