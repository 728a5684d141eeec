// Random parts (inflated, extruded, revolved, cut) written out as other
// programs write them, with a fixed seed: loose triangles, or patches cut at
// random seams, in shuffled order, some faces or patches wound the other way.
// Joining the rims and turning the faces to agree gives back a sound closed
// part.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kernel/editing/rim_weld.h"
#include "kernel/mesh/face_orientation.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

// The part's faces in shuffled order, each patch with vertices of its own. A
// face's patch is the side of each of `seams` random planes its centre lies
// on; with no planes every face is a patch. A patch is wound the other way at
// random.
TMeshBase WrittenOut(const TMeshBase& m, std::mt19937& rng, int seams)
{
    std::vector<cutfix::Plane> planes;
    for (int k = 0; k < seams; ++k)
        planes.push_back(cutfix::RandomPlane(m, rng));
    std::vector<int> order(static_cast<size_t>(m.GetFNum()));
    for (int f = 0; f < m.GetFNum(); ++f)
        order[f] = f;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<int> patchOf(order.size());
    for (int f = 0; f < m.GetFNum(); ++f) {
        Pnt3 c;
        for (int k = 0; k < 3; ++k)
            c += m.GetV(m.GetF(f).p(k)).Pos();
        c = c * (1.0 / 3);
        int patch = 0;
        for (const cutfix::Plane& pl : planes)
            patch = 2 * patch + (cutfix::Side(c, pl.point, pl.normal) > 0 ? 1 : 0);
        patchOf[f] = seams == 0 ? f : patch;
    }
    std::vector<char> flipped(order.size(), 0);
    std::uniform_int_distribution<int> coin(0, 1);
    for (char& x : flipped)
        x = char(coin(rng));
    // One copy of a vertex per patch that uses it.
    std::vector<std::vector<std::pair<int, int>>> copies(static_cast<size_t>(m.GetVNum()));
    TMeshBase out;
    for (int f : order) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).p(k);
            c[k] = -1;
            for (const auto& pc : copies[v])
                if (pc.first == patchOf[f])
                    c[k] = pc.second;
            if (c[k] == -1) {
                gomb::TVert vert;
                vert.Pos() = m.GetV(v).Pos();
                c[k] = out.GetVNum();
                out.SetV(vert);
                copies[v].push_back({patchOf[f], c[k]});
            }
        }
        if (flipped[seams == 0 ? f : patchOf[f] % flipped.size()])
            std::swap(c[1], c[2]);
        gomb::TFace face;
        face.SetIndex(c[0], c[1], c[2]);
        out.SetF(face);
    }
    return out;
}

TEST(RimWeldBattery, PartsWrittenOutAsLooseFacesOrPatches)
{
    battery::Tally tally("rim weld");
    const unsigned first = battery::Seed(5370);
    const int rounds = battery::Cases(2);
    for (int i = 0; i < rounds; ++i)
        for (const Kind kind : randomparts::kKinds) {
            const unsigned seed = first + unsigned(4 * i + int(kind));
            std::mt19937 rng(seed);
            TMeshBase part;
            if (!randomparts::Part(kind, rng, part))
                continue;
            for (const int seams : {0, 1, 3}) {
                TMeshBase m = WrittenOut(part, rng, seams);
                const TMeshBase before = m;
                gomb::WeldCoincidentRims(m);
                gomb::OrientFacesConsistently(m);
                tally.JudgeBuilt(std::string(randomparts::Name(kind)) + " seed " + std::to_string(seed) + " seams " +
                                     std::to_string(seams),
                                 true, m, before);
            }
        }
}

} // namespace
