// Decimation of parts whose surface comes close to another sheet of itself:
// a hollow ball (the inner shell facing inwards) a thin gap apart, a tube
// with a thin wall, and two open wavy sheets stacked a hair apart. A collapse
// to the midpoint of a chord sinks by more than the gap, into the sheet
// beside it, however smooth the faces about it are. Each result, on both
// sides of a thousand faces and along halving chains as the whole-model
// simplification repeats them, is sound (no faces crossing, closed and
// oriented or open as the input, the volume positive) or refused with the
// mesh unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Points and faces gathered before the mesh is made.
struct Soup {
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;

    // The faces of m added, turned round when `inwards`.
    void Add(const TMeshBase& m, bool inwards, const std::function<Pnt3(const Pnt3&)>& place)
    {
        const int first = int(points.size());
        for (int v = 0; v < m.GetVNum(); ++v)
            points.push_back(place(m.GetV(v).Pos()));
        for (int f = 0; f < m.GetFNum(); ++f) {
            const int a = first + m.GetF(f).p(0), b = first + m.GetF(f).p(1), c = first + m.GetF(f).p(2);
            faces.push_back(inwards ? meshfix::Tri{a, c, b} : meshfix::Tri{a, b, c});
        }
    }
    // A grid of (n + 1) x (m + 1) points by at(i, j), split into faces
    // facing along (at(i+1, j) - at(i, j)) x (at(i, j+1) - at(i, j)); the
    // first column is the last again when `closedAround`.
    void AddGrid(int n, int m, bool closedAround, const std::function<Pnt3(int, int)>& at)
    {
        const int first = int(points.size());
        const int columns = closedAround ? n : n + 1;
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j <= m; ++j)
                points.push_back(at(i, j));
        auto id = [&](int i, int j) { return first + (i % columns) * (m + 1) + j; };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) {
                faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
                faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
            }
    }
    TMeshBase Mesh() const { return meshfix::Make(points, faces); }
};

// A ball of radius 50 with a hollow a `gap` share of the radius under its
// skin: the inner shell is the outer one scaled about its centre, facing
// inwards, each face parallel to its outer twin.
TMeshBase HollowBall(double gap, int level)
{
    const TMeshBase s = unionfix::Sphere(50, Pnt3(0, 0, 0), level);
    Soup soup;
    soup.Add(s, false, [](const Pnt3& p) { return p; });
    soup.Add(s, true, [&](const Pnt3& p) { return p * (1 - gap); });
    return soup.Mesh();
}

// A tube of radius 40 and height 60 whose wall is a `wall` share of its
// radius thick: outer and inner sides `around` steps round and `up` steps
// high, joined at top and bottom by a ring one step wide.
TMeshBase ThinTube(double wall, int around, int up)
{
    const double r = 40, h = 60;
    // The profile round the wall's section, as the grid's second index:
    // up the outside, across the top, down the inside and back across the
    // bottom to the start.
    std::vector<std::pair<double, double>> profile;
    for (int j = 0; j <= up; ++j)
        profile.push_back({r, h * j / up});
    for (int j = up; j >= 0; --j)
        profile.push_back({r * (1 - wall), h * j / up});
    Soup soup;
    const int n = int(profile.size());
    soup.AddGrid(around, n - 1, true, [&](int i, int j) {
        const double u = 2 * M_PI * i / around;
        return Pnt3(profile[j].first * std::cos(u), profile[j].first * std::sin(u), profile[j].second);
    });
    // The bottom ring closes the profile: its last point back to its first.
    const int columns = around, rows = n;
    for (int i = 0; i < around; ++i) {
        const int a = i * rows + (n - 1), b = ((i + 1) % columns) * rows + (n - 1);
        const int c = ((i + 1) % columns) * rows, d = i * rows;
        soup.faces.push_back({a, b, c});
        soup.faces.push_back({a, c, d});
    }
    return soup.Mesh();
}

// Two wavy square sheets of side 100, `steps` faces a side, the second a
// `gap` share of the side above the first, both facing up.
TMeshBase StackedSheets(double gap, int steps, std::mt19937& rng)
{
    std::uniform_real_distribution<double> phase(0, 2 * M_PI), height(3, 8);
    const double a = phase(rng), b = phase(rng), amp = height(rng);
    Soup soup;
    for (int sheet = 0; sheet < 2; ++sheet)
        soup.AddGrid(steps, steps, false, [&](int i, int j) {
            const double x = 100.0 * i / steps, y = 100.0 * j / steps;
            const double z = amp * std::sin(x / 13 + a) * std::cos(y / 17 + b) + sheet * gap * 100;
            return Pnt3(x, y, z);
        });
    return soup.Mesh();
}

struct Input {
    std::string name;
    TMeshBase mesh;
    battery::Shape shape;
};

// The hollow balls a hair and a hundredth of their radius thin, the tube and
// the sheets a thousandth apart; for the halving chains, the ball of the
// whole-model simplification's worst case (a gap of 3e-3) instead.
std::vector<Input> CloseSheets(bool chains)
{
    std::mt19937 rng(9203);
    std::vector<Input> inputs;
    for (const double gap : chains ? std::vector<double>{3e-3} : std::vector<double>{1e-3, 1e-2})
        inputs.push_back({"hollow ball, gap " + std::to_string(gap), HollowBall(gap, 4), battery::Shape::Closed});
    inputs.push_back({"thin tube", ThinTube(1e-3, 48, 12), battery::Shape::Closed});
    inputs.push_back({"stacked sheets", StackedSheets(1e-3, 24, rng), battery::Shape::Open});
    return inputs;
}

// Brought down to half the vertices (the open sheets also with their rim
// kept), the balls also to results on both sides of a thousand faces. Halving must be
// done, not refused: the checks made at each change keep the sheets apart.
TEST(DecimationCloseSheets, BroughtDownOnBothSidesOfAThousandFaces)
{
    battery::Tally tally("decimation of close sheets");
    for (const Input& in : CloseSheets(false)) {
        ASSERT_TRUE(in.shape == battery::Shape::Open ? referee::Judge(in.mesh).SoundOpen()
                                                     : referee::Judge(in.mesh).SoundClosed())
            << in.name;
        const int nv = in.mesh.GetVNum(), nf = in.mesh.GetFNum();
        // Vertices kept for about 1 002 and 998 faces (each collapse takes
        // two faces), and half of them.
        std::vector<int> targets = {nv / 2};
        if (in.name.rfind("hollow ball", 0) == 0)
            targets.insert(targets.end(), {nv - (nf - 1002) / 2, nv - (nf - 998) / 2});
        for (const int target : targets)
            for (const bool collapseBoundary : {true, false}) {
                if (!collapseBoundary && (in.shape == battery::Shape::Closed || target != nv / 2))
                    continue;
                TMeshBase out;
                const bool done = in.mesh.Simplification(out, target, collapseBoundary);
                const std::string name =
                    in.name + " to " + std::to_string(target) + (collapseBoundary ? "" : ", rim kept");
                if (target == nv / 2)
                    tally.JudgeBuilt(name, done, out, done ? TMeshBase() : in.mesh, in.shape);
                else
                    tally.Judge(name, done, out, done ? TMeshBase() : in.mesh, in.shape);
            }
    }
}

// Halved again and again as the whole-model simplification does, until the
// part is refused or four vertices are left: each step sound or refused,
// the first done.
TEST(DecimationCloseSheets, HalvedAgainAndAgain)
{
    battery::Tally tally("decimation of close sheets halved");
    for (const Input& in : CloseSheets(true)) {
        TMeshBase part = in.mesh;
        for (int step = 0; part.GetVNum() >= 4; ++step) {
            TMeshBase out;
            const bool done = part.Simplification(out, part.GetVNum() / 2, true);
            const std::string name = in.name + " step " + std::to_string(step);
            if (step == 0)
                tally.JudgeBuilt(name, done, out, done ? TMeshBase() : part, in.shape);
            else
                tally.Judge(name, done, out, done ? TMeshBase() : part, in.shape);
            if (!done || out.GetVNum() == part.GetVNum() || HasFailure())
                break;
            part = out;
        }
    }
}

} // namespace
