#pragma once
// What the model and part record tests share: a stream over given bytes, the
// kernel's messages recorded, the nested writers' blocks on their own, a model
// saved and read back, and the parts of the worked example and the round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/scene.h"
#include "foundation/stream_bytes.h"
#include "foundation/stream_mem.h"
#include "kernel/shape/part_links.h"
#include "kernel/shape/toy_records.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "tests/kernel/mesh/tmesh_block_fixtures.h"
#include "tests/kernel/shape/part_fixtures.h"

namespace toyrecfix {

using gomb::CStreamI;
using gomb::CStreamMem;
using gomb::CStreamO;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::TScene;
using gomb::XSubToy;
using gomb::XToyModel;

inline std::string Bytes(const CStreamMem& s)
{
    const cvector<unsigned char>& b = s.get_buffer();
    return std::string(reinterpret_cast<const char*>(b.begin()), b.size());
}

// A stream over a copy of the bytes, in the given mode.
struct Input {
    explicit Input(const std::string& bytes, bool binary = true)
    {
        s.set_ascii(!binary);
        if (!bytes.empty())
            s.write(bytes.data(), unsigned(bytes.size()));
    }
    CStreamMem s;
};

// Records every message the kernel shows.
struct Messages {
    Messages()
    {
        old = platform::SetPrompter([this](const platform::MsgRequest& r) {
            texts.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
    }
    ~Messages() { platform::SetPrompter(old); }
    std::vector<std::string> texts;
    platform::Prompter old;
};

const char* const kOpenFailed = "无法打开该文件！";

// What one of the nested writers produces on its own.
template <typename Write>
inline std::string Block(bool binary, Write write)
{
    CStreamMem s;
    s.set_ascii(!binary);
    write(s);
    return Bytes(s);
}

inline std::string NodeBlock(XSubToy& t, TScene& scene, bool binary)
{
    return Block(binary, [&](CStreamO& s) { t.axisNode.SaveToy(s, scene); });
}
inline std::string MeshBlock(const TMesh& m, TScene& scene, bool binary, bool current)
{
    return Block(binary, [&](CStreamO& s) {
        if (current)
            m.SaveToyFreeVersion(s, scene);
        else
            m.SaveToy(s, scene);
    });
}
inline std::string SplineBlocks(XSubToy& t, bool binary)
{
    return Block(binary, [&](CStreamO& s) {
        t.outline.SaveToy(s);
        t.oriOutline.SaveToy(s);
    });
}

inline std::string SavePart(XSubToy& t, TScene& scene, bool binary, bool current = true)
{
    return Block(binary, [&](CStreamO& s) {
        if (current)
            t.SaveToyFreeVersion(s, scene);
        else
            t.SaveToy(s, scene);
    });
}
inline std::string SaveModel(XToyModel& m, TScene& scene, bool binary)
{
    return Block(binary, [&](CStreamO& s) { m.SaveToy(s, scene); });
}

inline bool LoadModel(const std::string& bytes, XToyModel& m, TScene& scene, bool binary, int version = 12000)
{
    Input in(bytes, binary);
    return m.LoadToy(in.s, scene, version, ".toy", binary);
}

// The part of the worked example: id 7, name Ear, two outline points, children 3 and 4.
inline XSubToy EarPart()
{
    XSubToy t;
    t.id = 7;
    t.name = "Ear";
    t.color = 255;
    t.center = t.oriCenter = Pnt3(1.5, 2, 0);
    t.planeNorm = t.oriPlaneNorm = Pnt3(0, 0, 1);
    t.refArea = 12.5f;
    t.boundCtrlPts = t.oriBoundCtrlPts = curvefix::List<Pnt3>({{0, 0, 0}, {10, 0, 0}});
    t.fatherIdx = -1;
    t.sonIdx = curvefix::List<int>({3, 4});
    return t;
}

// Three parts with nested links (0 above 1 above 2), a Chinese name, an empty name
// and extra meshes.
inline XToyModel ThreeParts()
{
    XToyModel m;
    for (int i = 0; i < 3; ++i) {
        XSubToy t = partfix::FilledPart(i * 10.0 + 0.1234567);
        t.id = 100 + i;
        t.axisNode.SetName(("axis" + std::to_string(i)).c_str());
        t.refArea = 0.1234567f * float(i + 1);
        t.fatherIdx = i - 1;
        t.sonIdx.clear();
        if (i < 2)
            t.sonIdx.push_back(i + 1);
        m.subToys.push_back(t);
    }
    m.subToys[0].name = "耳朵 Ear";
    m.subToys[1].name = "";
    m.subToys[1].extraMeshes.clear();
    m.subToys[2].extraMeshes.push_back(TMesh(meshfix::Cube(1)));
    m.subToys[2].color = 0xFFFFFFFFu;
    return m;
}

} // namespace toyrecfix
