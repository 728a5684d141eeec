// The check kept across a brush's dabs answers as the whole pass does, over
// random parts and the same parts slivered (fixed seed): regions round random
// faces are jittered, turned, mirrored, squashed flat and snapped onto other
// vertices, dab after dab, with one kept check for the drag; and a drag of the
// flattening brush leaves the part as it does without the kept check.
#include "kernel/editing/dab_clear_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/editing/clear_moves.h"
#include "kernel/editing/flatten_dab.h"
#include "kernel/geometry/axis_rotation.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/sliver_parts.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::DabClearCheck;

namespace {

struct Answers {
    int taken = 0, refused = 0;
};

Pnt3 Centre(const TMeshBase& m, int f)
{
    return (m.GetV(m.GetF(f).p(0)).Pos() + m.GetV(m.GetF(f).p(1)).Pos() + m.GetV(m.GetF(f).p(2)).Pos()) * (1.0 / 3);
}

// A part and the same part slivered.
template <class Each>
void OnPartsAndSlivered(unsigned suiteSeed, Each each)
{
    randomparts::ForEachPart(suiteSeed, 1, [&](randomparts::Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        const std::string name = randomparts::Label(kind, seed);
        each(name, part, rng);
        std::uniform_int_distribution<int> power(3, 9);
        TMeshBase slivered = sliverparts::Slivered(part, rng, 0.2, std::pow(10.0, -power(rng)));
        each(name + " slivered", slivered, rng);
    });
}

// Twenty dabs, each on a face next to the last one's, moving the vertices
// within a random reach (now and then the whole part) in four tries.
void DabsOn(const std::string& name, TMeshBase m, std::mt19937& rng, Answers& answers)
{
    const double size = randomparts::Size(m);
    std::uniform_int_distribution<int> face(0, m.GetFNum() - 1), side(0, 2), vertex(0, m.GetVNum() - 1), how(0, 4);
    std::uniform_real_distribution<double> reach(0.02, 0.3), unit(0, 1), angle(-1.5, 1.5);
    DabClearCheck kept;
    int f = face(rng);
    for (int dab = 0; dab < 20; ++dab) {
        const Pnt3 centre = Centre(m, f);
        const double r = (unit(rng) < 0.1 ? 2.0 : reach(rng)) * size;
        std::vector<char> moved(size_t(m.GetVNum()), 0);
        std::vector<int> verts;
        for (int v = 0; v < m.GetVNum(); ++v)
            if ((m.GetV(v).Pos() - centre).Magnitude() <= r) {
                moved[size_t(v)] = 1;
                verts.push_back(v);
            }
        const std::string at = name + " dab " + std::to_string(dab);
        kept.Begin(m, moved);
        std::vector<Pnt3> start;
        for (int v : verts)
            start.push_back(m.GetV(v).Pos());
        bool left = false;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Pnt3 axis = cutfix::RandomUnit(rng);
            const double turn = angle(rng), jitter = 0.02 * size * unit(rng);
            const int kind = how(rng);
            for (size_t i = 0; i < verts.size(); ++i) {
                Pnt3& p = m.GetV(verts[i]).Pos();
                const Pnt3 d = start[i] - centre;
                switch (kind) {
                case 0: p = start[i] + cutfix::RandomUnit(rng) * jitter; break;
                case 1: p = centre + RotatePointAroundAxis(d, axis, turn); break;
                case 2: p = start[i] - axis * (2.0 * d.dotmultiple(axis)); break;               // mirrored
                case 3: p = start[i] - axis * ((1.0 - 1e-12) * d.dotmultiple(axis)); break;    // squashed
                default: p = start[i];
                }
            }
            if (kind == 4 && !verts.empty())
                m.GetV(verts[size_t(vertex(rng)) % verts.size()]).Pos() = m.GetV(vertex(rng)).Pos();
            const bool whole = gomb::editing::MovedFacesClear(m, moved);
            ASSERT_EQ(kept.Clear(m), whole) << at << " try " << attempt << " (move " << kind << ")";
            ++(whole ? answers.taken : answers.refused);
            if (whole && unit(rng) < 0.5) {
                left = true;
                break;
            }
        }
        if (!left)
            for (size_t i = 0; i < verts.size(); ++i)
                m.GetV(verts[i]).Pos() = start[i];
        kept.End(m);
        const int next = m.GetF(f).GetAdjacent(side(rng));
        if (next >= 0)
            f = next;
    }
}

} // namespace

TEST(DabClearCheck, AnswersAsTheWholePassOverRandomDabs)
{
    Answers answers;
    OnPartsAndSlivered(7110, [&](const std::string& name, TMeshBase& part, std::mt19937& rng) { DabsOn(name, part, rng, answers); });
    // Both answers come up, so that the comparison says something.
    EXPECT_GT(answers.taken, 0);
    EXPECT_GT(answers.refused, 0);
}

TEST(DabClearCheck, ABrushDragEndsAsWithTheWholePass)
{
    OnPartsAndSlivered(7111, [&](const std::string& name, TMeshBase& part, std::mt19937& rng) {
        std::uniform_int_distribution<int> face(0, part.GetFNum() - 1), side(0, 2);
        std::uniform_real_distribution<double> reach(0.03, 0.2);
        const double r = reach(rng) * randomparts::Size(part);
        TMeshBase whole = part, kept = part;
        DabClearCheck check;
        int f = face(rng);
        for (int dab = 0; dab < 25; ++dab) {
            const Pnt3 centre = Centre(whole, f);
            whole.MakeLocalSmooth(f, centre, r);
            gomb::editing::FlattenDab(kept, f, centre, r, &check);
            for (int v = 0; v < part.GetVNum(); ++v) {
                const Pnt3 &a = whole.GetV(v).Pos(), &b = kept.GetV(v).Pos();
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << name << " dab " << dab << " vertex " << v;
            }
            const int next = whole.GetF(f).GetAdjacent(side(rng));
            if (next >= 0)
                f = next;
        }
    });
}
