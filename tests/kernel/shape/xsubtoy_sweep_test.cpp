// The sweeps of a part: a circular footprint on top of a painted sphere, an arch
// over it, both drawn in a view from above and in front; the swept piece must
// be welded into a closed, oriented part that grew, with its colours in place.
// Failures leave the part's mesh exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/shape/sweep_fixtures.h"

using namespace sweepfix;

namespace {

using Key = std::tuple<double, double, double>;
Key At(const Pnt3& p) { return Key(p.x, p.y, p.z); }

bool Finite(const TMeshBase& m)
{
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3& p = m.GetV(v).Pos();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

// Everything a failed sweep must leave as it was.
void ExpectUntouched(const gomb::TMesh& now, const gomb::TMesh& before)
{
    EXPECT_TRUE(trimfix::Identical(now, before));
    EXPECT_EQ(now.GetAverageELen(), before.GetAverageELen());
    for (int v = 0; v < now.GetVNum() && v < before.GetVNum(); ++v)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(now.GetV(v).Color()[c], before.GetV(v).Color()[c]) << v;
}

} // namespace

TEST(XSubToySweep, GrowsAClosedPieceOutOfThePaintedSphere)
{
    const XSubToy original = PaintedSphere();
    const double volume = trimfix::Volume(original.mesh3D);
    std::map<Key, ColorF> paint;
    for (int v = 0; v < original.mesh3D.GetVNum(); ++v)
        paint[At(original.mesh3D.GetV(v).Pos())] = original.mesh3D.GetV(v).Color();
    const ColorF own(0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1.0f);

    for (Sweep kind : {Sweep::Plain, Sweep::Profiled, Sweep::Bulge})
        for (bool clockwise : {false, true})
            for (int start : {0, kFootPoints / 2}) {
                SCOPED_TRACE(testing::Message() << Name(kind) << (clockwise ? ", clockwise" : ", anticlockwise")
                                                << ", arch from point " << start);
                XSubToy part = original;
                C3DSpline foot = Footprint(part.mesh3D, clockwise, start);
                cvector<Pnt3> arch;
                cvector<CPoint> screen;
                ArchOver(foot, arch, screen);
                TMeshBase swept;
                ASSERT_TRUE(RunSweep(kind, part, swept, foot, arch, screen));
                const gomb::TMesh& m = part.mesh3D;

                EXPECT_TRUE(Finite(m));
                EXPECT_EQ(unionfix::BoundaryEdges(m), 0);
                EXPECT_EQ(unionfix::Euler(m), 2);
                EXPECT_TRUE(unionfix::ClosedAndOriented(m));
                EXPECT_GT(trimfix::Volume(m), volume + 100.0);
                // The piece reaches the apex, 30 above the footprint's chord.
                double top = -1e9;
                for (int v = 0; v < m.GetVNum(); ++v)
                    top = std::max(top, m.GetV(v).Pos().z);
                EXPECT_NEAR(top, arch[15].z, 0.5);

                // The swept piece takes the part's colour (not for the variant that
                // leaves colours alone); the surviving surface keeps its paint,
                // with alpha 1 after the profiled sweep.
                ASSERT_GT(swept.GetVNum(), 0);
                if (kind != Sweep::Bulge)
                    for (int v = 0; v < swept.GetVNum(); ++v) {
                        const ColorF& c = m.GetV(swept.GetV(v).MapIdx).Color();
                        for (int k = 0; k < 4; ++k)
                            ASSERT_EQ(c[k], own[k]) << v;
                    }
                int survivors = 0;
                for (int v = 0; v < m.GetVNum(); ++v) {
                    const auto it = paint.find(At(m.GetV(v).Pos()));
                    if (it == paint.end())
                        continue;
                    ++survivors;
                    const ColorF& c = m.GetV(v).Color();
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(c[k], it->second[k]) << v;
                    ASSERT_EQ(c[3], kind == Sweep::Profiled ? 1.0f : 0.5f) << v;
                }
                // Only the cap inside the footprint and a band along it go.
                EXPECT_GT(survivors, original.mesh3D.GetVNum() * 9 / 10);
                EXPECT_LT(survivors, original.mesh3D.GetVNum());
            }
}

// The free-hand line stretch lays a strip much thinner than an edge of the part
// around a short surface curve: A, nine points along one side, B, nine back
// along the other, the ends rounded. Run anticlockwise seen from outside, its
// inside is the strip itself, which holds at most a vertex or two: the trim
// still opens one hole along it and the profiled sweep grows a closed piece out
// of it. Run the other way round, the whole part lies inside the strip: there is
// nothing left to weld to, and the sweep is refused without touching the part.
TEST(XSubToySweep, ThinStripFootprintGrowsAPieceOnlyWhenItRunsAnticlockwise)
{
    const XSubToy original = PaintedSphere();
    const double volume = trimfix::Volume(original.mesh3D);
    TMeshBase probe = original.mesh3D;
    probe.AverageLenCalculation();
    const double w = 0.125 * probe.GetAverageELen();
    ASSERT_LT(4 * w, probe.GetAverageELen());

    // The strip's middle line runs along x near the top pole, off the edges.
    const double half = 8.0, y0 = 0.37, x0 = 0.23;
    const double along[9] = {w / 3, 2 * w / 3, w, w + (2 * half - 2 * w) / 4, half, 2 * half - w - (2 * half - 2 * w) / 4,
                             2 * half - w, 2 * half - 2 * w / 3, 2 * half - w / 3};
    const double across[9] = {std::sqrt(5.0 / 9) * w, std::sqrt(8.0 / 9) * w, w, w, w, w, w,
                              std::sqrt(8.0 / 9) * w, std::sqrt(5.0 / 9) * w};
    auto dir = [&](double x, double y) { return Pnt3(x0 + x, y0 + y, std::sqrt(kRadius * kRadius - x * x - y * y)); };
    std::vector<Pnt3> anticlockwise;
    anticlockwise.push_back(dir(-half, 0));
    for (int k = 0; k < 9; ++k)
        anticlockwise.push_back(dir(-half + along[k], -across[k]));
    anticlockwise.push_back(dir(half, 0));
    for (int k = 8; k >= 0; --k)
        anticlockwise.push_back(dir(-half + along[k], across[k]));
    // The same strip from A, but along the other side first.
    std::vector<Pnt3> clockwise(1, anticlockwise[0]);
    for (size_t i = anticlockwise.size() - 1; i > 0; --i)
        clockwise.push_back(anticlockwise[i]);

    for (bool turnsLeft : {true, false}) {
        SCOPED_TRACE(turnsLeft ? "anticlockwise" : "clockwise");
        XSubToy part = original;
        C3DSpline foot = trimfix::Through(part.mesh3D, turnsLeft ? anticlockwise : clockwise);
        ASSERT_EQ(foot.lines.size(), 20u);
        const Pnt3 a = foot.GetCtrlPoint(0), b = foot.GetCtrlPoint(10);
        cvector<Pnt3> arch;
        cvector<CPoint> screen;
        for (int i = 0; i <= 20; ++i) {
            const double s = i / 20.0;
            arch.push_back(a + (b - a) * s + Pnt3(0, 0, 12 * std::sin(M_PI * s)));
            screen.push_back(ToScreen(arch[arch.size() - 1]));
        }
        TMeshBase swept;
        if (!turnsLeft) {
            EXPECT_FALSE(part.Extrusion_2(swept, foot, arch, screen));
            ExpectUntouched(part.mesh3D, original.mesh3D);
            continue;
        }
        ASSERT_TRUE(part.Extrusion_2(swept, foot, arch, screen));
        const gomb::TMesh& m = part.mesh3D;
        EXPECT_TRUE(Finite(m));
        EXPECT_EQ(unionfix::BoundaryEdges(m), 0);
        EXPECT_EQ(unionfix::Euler(m), 2);
        EXPECT_TRUE(unionfix::ClosedAndOriented(m));
        EXPECT_GT(trimfix::Volume(m), volume);
        double top = -1e9;
        for (int v = 0; v < m.GetVNum(); ++v)
            top = std::max(top, m.GetV(v).Pos().z);
        EXPECT_NEAR(top, arch[10].z, 0.5);
        // Only the strip and the faces along it go: nearly every vertex of the
        // sphere is still there.
        std::map<Key, int> before;
        for (int v = 0; v < original.mesh3D.GetVNum(); ++v)
            before[At(original.mesh3D.GetV(v).Pos())] = v;
        int survivors = 0;
        for (int v = 0; v < m.GetVNum(); ++v)
            survivors += before.count(At(m.GetV(v).Pos())) ? 1 : 0;
        EXPECT_GT(survivors, original.mesh3D.GetVNum() - 40);
        EXPECT_LT(survivors, original.mesh3D.GetVNum());
    }
}

TEST(XSubToySweep, RefusedSweepsLeaveThePartAsItWas)
{
    const XSubToy original = PaintedSphere();
    XSubToy probe = original;
    C3DSpline goodFoot = Footprint(probe.mesh3D, false, 0);
    cvector<Pnt3> goodArch;
    cvector<CPoint> goodScreen;
    ArchOver(goodFoot, goodArch, goodScreen);

    struct Case {
        const char* name;
        std::vector<Sweep> sweeps;
        void (*spoil)(C3DSpline&, cvector<Pnt3>&, cvector<CPoint>&);
    } cases[] = {
        {"two arch points", {Sweep::Plain, Sweep::Profiled, Sweep::Bulge},
         [](C3DSpline&, cvector<Pnt3>& a, cvector<CPoint>& s) {
             const Pnt3 first = a[0], last = a[a.size() - 1];
             const CPoint from = s[0], to = s[s.size() - 1];
             a.clear();
             a.push_back(first);
             a.push_back(last);
             s.clear();
             s.push_back(from);
             s.push_back(to);
         }},
        {"screen stroke of another length", {Sweep::Plain, Sweep::Profiled, Sweep::Bulge},
         [](C3DSpline&, cvector<Pnt3>&, cvector<CPoint>& s) { s.pop_back(); }},
        {"footprint without surface lines", {Sweep::Plain, Sweep::Profiled, Sweep::Bulge},
         [](C3DSpline& f, cvector<Pnt3>&, cvector<CPoint>&) { f.lines.clear(); }},
        // An apex closer to the chord than half the spacing leaves no level
        // between footprint and apex.
        {"arch lower than half a spacing", {Sweep::Plain},
         [](C3DSpline&, cvector<Pnt3>& a, cvector<CPoint>& s) {
             for (unsigned i = 1; i + 1 < a.size(); ++i) {
                 const double t = double(i) / (a.size() - 1);
                 a[i] = a[0] + (a[a.size() - 1] - a[0]) * t + Pnt3(0, 0, std::sin(M_PI * t));
                 s[i] = ToScreen(a[i]);
             }
         }},
        {"arch folding over itself", {Sweep::Profiled, Sweep::Bulge},
         [](C3DSpline&, cvector<Pnt3>& a, cvector<CPoint>& s) {
             // The rising half swings past the far end and back over the falling half.
             const Pnt3 p = a[0], q = a[a.size() - 1], across = (q - p) * 0.9;
             for (unsigned i = 1; i + 1 < a.size(); ++i) {
                 const double t = double(i) / (a.size() - 1);
                 const double swing = std::sin(2 * M_PI * t);
                 a[i] = p + (q - p) * t + across * swing + Pnt3(0, 0, kArch * std::sin(M_PI * t));
                 s[i] = ToScreen(a[i]);
             }
         }},
    };
    for (const Case& c : cases)
        for (Sweep kind : c.sweeps) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << Name(kind));
            XSubToy part = original;
            C3DSpline foot = goodFoot;
            cvector<Pnt3> arch = goodArch;
            cvector<CPoint> screen = goodScreen;
            c.spoil(foot, arch, screen);
            TMeshBase swept;
            EXPECT_FALSE(RunSweep(kind, part, swept, foot, arch, screen));
            ExpectUntouched(part.mesh3D, original.mesh3D);
        }

    // A footprint realised on another mesh cannot be trimmed from this one: the
    // link finds no hole and the part stays as it was.
    XSubToy other = original;
    TMeshBase big = trimfix::Sphere50(2);
    C3DSpline alien = Footprint(big, false, 0);
    cvector<Pnt3> arch = goodArch;
    cvector<CPoint> screen = goodScreen;
    for (Sweep kind : {Sweep::Plain, Sweep::Profiled, Sweep::Bulge}) {
        SCOPED_TRACE(Name(kind));
        TMeshBase swept;
        C3DSpline foot = alien;
        EXPECT_FALSE(RunSweep(kind, other, swept, foot, arch, screen));
        ExpectUntouched(other.mesh3D, original.mesh3D);
    }
}
