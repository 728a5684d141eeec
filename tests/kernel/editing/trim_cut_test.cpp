// Trimming a sphere along a closed surface spline, cutting it with a cap, and the
// failures that must leave the part as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernel/editing/trim_cut.h"
#include "kernel/geometry/angles_distances.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/message_log.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using kerneltest::MessageLog;
using namespace trimfix;

namespace {

cvector<cvector<int>> Loops(TMeshBase& m)
{
    m.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    m.FindBLoop(loops, edges);
    return loops;
}

} // namespace

TEST(TrimMesh, LeavesOneRimOnTheSampledCurve)
{
    TMeshBase m = Sphere50();
    const double L = m.GetAverageELen();
    const int faces = m.GetFNum();
    C3DSpline s = Ring(m, 10.0, 12);
    cvector<Pnt3> polyline;
    ASSERT_TRUE(m.TrimMesh(s, polyline));
    ASSERT_GE(polyline.size(), 4u);
    // Samples about 0.6 L apart; the loop closes on its first point.
    EXPECT_NEAR((polyline[1] - polyline[0]).Magnitude(), 0.6 * L, 0.1 * L);
    EXPECT_LT((polyline[polyline.size() - 1] - polyline[0]).Magnitude(), 1e-6);

    const cvector<cvector<int>> loops = Loops(m);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), polyline.size() - 1);
    std::vector<char> onRim(static_cast<size_t>(m.GetVNum()), 0);
    for (int v : loops[0]) {
        onRim[v] = 1;
        int seg = -1;
        EXPECT_LT(GetDistanceFromPtToPolyLine(m.GetV(v).Pos(), polyline, seg, -1.0), 1e-3);
    }
    // The inside (above the ring) is gone, and so is every vertex that hugged the
    // curve closer than a quarter of an edge.
    for (int v = 0; v < m.GetVNum(); ++v) {
        EXPECT_LT(m.GetV(v).Pos().z, 10.0 + 0.5 * L);
        if (onRim[v])
            continue;
        int seg = -1;
        EXPECT_GE(GetDistanceFromPtToPolyLine(m.GetV(v).Pos(), polyline, seg, -1.0), 0.25 * L - 1e-9) << v;
    }
    int made = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        EXPECT_EQ(m.GetF(f).GetSubMeshID(), 0);
        const int src = m.GetF(f).CutTag;
        EXPECT_LT(src, faces);
        made += src == -1;
    }
    EXPECT_GT(made, 0);

    // Three control points are too few: nothing changes.
    TMeshBase n = Sphere50();
    const TMeshBase before = n;
    C3DSpline three = Through(n, {Pnt3(1, 0.03, 0.3), Pnt3(0.02, 1, 0.31), Pnt3(-1, -0.97, 0.33)});
    ASSERT_EQ(three.GetCtrlPointCount(), 3);
    EXPECT_FALSE(n.TrimMesh(three, polyline));
    EXPECT_TRUE(Identical(n, before));
}

TEST(CutMesh, SealsTheKeptPart)
{
    const TMeshBase sphere = Sphere50();
    const double whole = Volume(sphere);
    const double h = 60.0;  // the kept cap runs from the bottom pole up to z = 10
    const double expected = M_PI * h * h * (3 * 50.0 - h) / 3.0 * whole / (4.0 / 3.0 * M_PI * 125000.0);
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        MessageLog log;
        TMeshBase m = sphere;
        C3DSpline s = Ring(m, 10.0, 12);
        ASSERT_TRUE(m.CutMesh(s, Pnt3(0, sign, 0)));
        EXPECT_TRUE(log.texts.empty());
        EXPECT_EQ(unionfix::BoundaryEdges(m), 0);
        EXPECT_TRUE(unionfix::ClosedAndOriented(m));
        const double v = Volume(m);
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, whole);
        EXPECT_NEAR(v, expected, 0.05 * expected);
        for (int f = 0; f < m.GetFNum(); ++f)
            EXPECT_EQ(m.GetF(f).GetSubMeshID(), 0);
        for (int p = 0; p < m.GetVNum(); ++p)
            EXPECT_LT(m.GetV(p).Pos().z, 12.0);
    }
}

TEST(CutMesh, FailuresLeaveThePartAlone)
{
    TMeshBase fine = Sphere50(4);
    C3DSpline stale = Ring(fine, 10.0, 10);

    TMeshBase m = Sphere50();
    C3DSpline open = Ring(m, 10.0, 10);
    open.spline.ChangeMode(1);
    C3DSpline three = Through(m, {Pnt3(1, 0.03, 0.3), Pnt3(0.02, 1, 0.31), Pnt3(-1, -0.97, 0.33)});
    C3DSpline overRim = Ring(m, -10.0, 10);
    TMeshBase holed = m;
    holed.GetE(overRim.lines[2].Getedges(0)).GetFIdx(1) = -1;

    struct Case {
        std::string name;
        TMeshBase* mesh;
        C3DSpline* spline;
        std::vector<std::string> messages;
    } cases[] = {
        {"open spline", &m, &open, {}},
        {"three control points", &m, &three, {"切割失败！"}},
        {"spline of another mesh", &m, &stale, {"切割失败！"}},
        {"curve over a boundary edge", &holed, &overRim, {"切割失败！"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMeshBase before = *c.mesh;
        MessageLog log;
        EXPECT_FALSE(c.mesh->CutMesh(*c.spline, Pnt3(0, 1, 0)));
        EXPECT_EQ(log.texts, c.messages);
        EXPECT_TRUE(Identical(*c.mesh, before));
    }
}

// A cut part is moved as freely as any other part, and a move rounds every
// coordinate again. The zipper joining the kept rim to the curve laid a sliver
// beside the outline's rim folded back onto its neighbour, the two within
// 1e-13 of a radian of each other: nothing crossed where the part was cut,
// three face pairs did after a plain move. Split along a plane a hair beside a
// vertex, a piece folded back onto its neighbour within 1e-9 of a radian, and
// 173 of 200 moves of 10^2 to 10^7 made faces cross. Each row is a part, the
// plane it is cut along (the curve run one way or the other) and the move that
// showed it; the cut must be sound there and after every move, or refused
// with the part as it was.
TEST(CutMesh, ThePartStaysSoundWhenMoved)
{
    struct Row {
        const char* name;
        std::function<bool(TMeshBase&)> part;
        Pnt3 point, normal, move;
        bool reversed, mustCut;
    };
    const Row rows[] = {
        {"star beside its rim",
         [](TMeshBase& m) {
             return cutfix::StarPartOf(106.10321479799786, {{0.095540426015795432, 1.4664796787085892},
                                                            {0.077785382040702761, 1.9156512696301904},
                                                            {0.027712447235554459, 5.5398324674734365},
                                                            {0.012333935356096459, 4.4437751682285489}},
                                       m);
         },
         Pnt3(23.763135878442, 23.88982422248742, 7.4759197773521606),
         Pnt3(0.83630315013268852, 0.066894546430823792, -0.54417107671756715),
         Pnt3(-58.463611133116224, -348.71369343080971, 520.65480833639219), false, true},
        {"cut part a hair beside a vertex",
         [](TMeshBase& m) {
             return randomparts::ForPart(randomparts::Kind::Cut, 7103,
                                         [&](randomparts::Kind, unsigned, TMeshBase& p, std::mt19937&) { m = p; });
         },
         Pnt3(29.304045382136849, 13.136411991335155, 59.394169897803827),
         Pnt3(-0.77538576692346906, -0.63052149360795684, -0.034922178495836051), Pnt3(3e4, -5e4, 7e4), true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TMeshBase part;
        ASSERT_TRUE(r.part(part));
        cutfix::PlaneCurve curve;
        ASSERT_TRUE(cutfix::AlongPlane(part, r.point, r.normal, 12, r.reversed, curve));
        MessageLog log;
        TMeshBase cut = part;
        if (!cut.CutMesh(curve.spline, r.normal.Cross(Pnt3(0, 0, 1)).Normalize())) {
            EXPECT_FALSE(r.mustCut) << "refused";
            EXPECT_TRUE(Identical(cut, part));
            continue;
        }
        EXPECT_TRUE(referee::Judge(cut).SoundClosed()) << referee::Judge(cut).Describe();
        for (const Pnt3& by : {r.move, Pnt3(1e3, -2e3, 3e3), Pnt3(-7e5, 4e5, 1e6)}) {
            TMeshBase moved = cut;
            randomparts::Move(moved, by);
            const referee::Verdict v = referee::Judge(moved);
            EXPECT_TRUE(v.SoundClosed()) << "moved by " << by.x << ", " << by.y << ", " << by.z << ": "
                                         << v.Describe();
        }
    }
}

// The cap needs a chain of at least three points and room for one column.
TEST(RepairMesh, RefusesChainsWithoutRoom)
{
    TMeshBase m = Sphere50(1);
    m.AverageLenCalculation();
    struct Case {
        const char* name;
        std::vector<int> a, b;
    } cases[] = {
        {"two points", {0, 1}, {0, 2, 1}},
        {"all within reach of the ends", {0, 0, 0, 1}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cvector<int> a, b;
        cvector<Pnt3> ap, bp;
        for (int i : c.a) {
            a.push_back(i);
            ap.push_back(m.GetV(i).Pos());
        }
        for (int i : c.b) {
            b.push_back(i);
            bp.push_back(m.GetV(i).Pos());
        }
        MessageLog log;
        EXPECT_FALSE(m.RepairMesh(a, ap, b, bp, Pnt3(0, 0, 1)));
        EXPECT_EQ(log.texts, std::vector<std::string>{"切割失败！"});
    }
}

// The rows of the cap between the two halves of a round rim, seen along either
// direction across it, seal the part: every edge in two faces running along it
// in opposite directions, nothing crossing, the volume positive.
TEST(RepairMesh, CapBetweenTheHalvesOfARimSealsThePart)
{
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        TMeshBase m = Sphere50();
        C3DSpline s = Ring(m, 10.0, 12);
        cvector<Pnt3> polyline;
        ASSERT_TRUE(m.TrimMesh(s, polyline));
        const cvector<cvector<int>> loops = Loops(m);
        ASSERT_EQ(loops.size(), 1u);
        const cvector<int>& rim = loops[0];
        const int n = static_cast<int>(rim.size());
        // The halves meet where the rim reaches furthest along x either way.
        int lo = 0, hi = 0;
        for (int i = 0; i < n; ++i) {
            if (m.GetV(rim[i]).Pos().x < m.GetV(rim[lo]).Pos().x)
                lo = i;
            if (m.GetV(rim[i]).Pos().x > m.GetV(rim[hi]).Pos().x)
                hi = i;
        }
        const Pnt3 dir(0, sign, 0);
        cvector<int> a, b;
        cvector<Pnt3> ap, bp;
        for (int i = lo;; i = (i + 1) % n) {
            a.push_back(rim[i]);
            if (i == hi)
                break;
        }
        for (int i = lo;; i = (i + n - 1) % n) {
            b.push_back(rim[i]);
            if (i == hi)
                break;
        }
        // Chain A lies along dir from chain B, and runs so that the cap faces out.
        if ((m.GetV(b[b.size() / 2]).Pos() - m.GetV(a[a.size() / 2]).Pos()).dotmultiple(dir) > 0)
            std::swap(a, b);
        const Pnt3 e = (m.GetV(a[0]).Pos() - m.GetV(a[a.size() - 1]).Pos()).Cross(dir);
        if (e.z < 0) {
            std::reverse(a.begin(), a.end());
            std::reverse(b.begin(), b.end());
        }
        for (int v : a)
            ap.push_back(m.GetV(v).Pos());
        for (int v : b)
            bp.push_back(m.GetV(v).Pos());
        MessageLog log;
        ASSERT_TRUE(m.RepairMesh(a, ap, b, bp, dir));
        const referee::Verdict verdict = referee::Judge(m);
        EXPECT_TRUE(verdict.SoundClosed()) << verdict.Describe();
    }
}
