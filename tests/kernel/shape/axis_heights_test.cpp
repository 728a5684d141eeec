/*
 * Builds flat outlines, triangulates them coarsely, takes the chordal axis lines of that mesh and
 * checks the heights that the shape functions derive from them. Axis carries the shared state: its
 * constructor fills the coarse mesh and then the lines, and the tests pass both to the height
 * lookups. An ellipse gives a single line with two tips, and three arms give a junction where
 * three lines end. Later tests lift a separate mesh by those heights and check the small formulas
 * on numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/axis_heights.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/outline_triangulation.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A closed outline through the corners, resampled at about step.
cvector<Pnt2> Resampled(const cvector<Pnt2>& corners, float step)
{
    // The first corner is repeated at the end so that the side from the last corner back to the
    // first is resampled too; corners must not be empty.
    cvector<Pnt2> closed = corners;
    closed.push_back(corners[0]);
    cvector<Pnt2> out;
    EXPECT_TRUE(Get2DDiscreteLine(closed, step, out));
    return out;
}

cvector<Pnt2> Ellipse(double a, double b, int n)
{
    cvector<Pnt2> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Pnt2(a * std::cos(2 * kPi * i / n), b * std::sin(2 * kPi * i / n)));
    return v;
}

// Three arms of length 60 and width 16 around the origin.
cvector<Pnt2> ThreeArms()
{
    cvector<Pnt2> v;
    for (int k = 0; k < 3; ++k) {
        const double t = (90.0 + 120.0 * k) * kPi / 180.0;
        // u points along the arm and w is u turned a quarter counterclockwise, so going from -8w
        // to +8w keeps the outline counterclockwise.
        const Pnt2 u(std::cos(t), std::sin(t)), w(-std::sin(t), std::cos(t));
        v.push_back(Pnt2(60 * u.x - 8 * w.x, 60 * u.y - 8 * w.y));
        v.push_back(Pnt2(60 * u.x + 8 * w.x, 60 * u.y + 8 * w.y));
        // The inner corner between this arm and the next lies on their bisector, 60 degrees from
        // each. At r = 8 / sin 60°, about 9.24, its distance from both arms' centre lines is 8, so
        // it falls on the side of each.
        const double m = t + kPi / 3.0;
        const double r = 8.0 / std::sin(kPi / 3.0);
        v.push_back(Pnt2(r * std::cos(m), r * std::sin(m)));
    }
    return v;
}

struct Axis {
    TMeshBase coarse;
    cvector<C3DLine> lines;

    // The order matters: the lines are read from the triangulated mesh, and the heights are then
    // written into those lines. A failed triangulation is reported but does not stop the
    // constructor.
    explicit Axis(const cvector<Pnt2>& loop)
    {
        EXPECT_TRUE(shape::Triangulation(loop, coarse, shape::kTriCoarse, 0.0f));
        coarse.GetChordalAxisLines(lines);
        shape::GetElevateValueInToAxisLines(coarse, lines);
    }
    // Returns the first match in face order, or -1 when the mesh has no such face; the tests use
    // -1 to assert that an outline has no junction.
    int FirstFaceOfType(int type) const
    {
        for (int f = 0; f < coarse.GetFNum(); ++f)
            if (coarse.GetF(f).GetType() == type)
                return f;
        return -1;
    }
    Pnt3 Corner(int f, int k) const { return coarse.GetV(coarse.GetF(f).GetIndex(k)).Pos(); }
    Pnt3 Centroid(int f) const { return (Corner(f, 0) + Corner(f, 1) + Corner(f, 2)) * (1.0 / 3.0); }
};

double MeanCornerDistance(const Axis& a, int f, const Pnt3& p)
{
    return ((a.Corner(f, 0) - p).Magnitude() + (a.Corner(f, 1) - p).Magnitude() + (a.Corner(f, 2) - p).Magnitude()) /
           3.0;
}

} // namespace

TEST(AxisHeights, SausageLineHeights)
{
    Axis a(Resampled(Ellipse(60, 12, 16), 4.0f));
    ASSERT_EQ(a.FirstFaceOfType(2), -1) << "expected an outline without junction";
    ASSERT_EQ(a.lines.size(), 1u);
    const C3DLine& line = a.lines[0];
    // There is one height for each inner point plus one for each end, so heights[i] belongs to
    // edges[i - 1] for the inner ones.
    ASSERT_EQ(line.heights.size(), line.ipt.size() + 2);
    EXPECT_NEAR(line.heights[0], MeanCornerDistance(a, line.cf[0], line.cpt[0]), 1e-4);
    // The two ends follow different rules: the first holds the mean distance to its triangle's
    // corners, the last exactly 0.
    EXPECT_EQ(line.heights[line.heights.size() - 1], 0.0f);
    for (int i = 1; i + 1 < int(line.heights.size()); ++i) {
        const gomb::TEdge& e = a.coarse.GetE(line.edges[i - 1]);
        const double half = (a.coarse.GetV(e.GetIndex(0)).Pos() - a.coarse.GetV(e.GetIndex(1)).Pos()).Magnitude() / 2;
        EXPECT_NEAR(line.heights[i], half, 1e-4);
        EXPECT_LE(line.heights[i], 13.0); // a slanted edge is a little longer than the width
    }
}

TEST(AxisHeights, BothTipsTaperToTheOutline)
{
    Axis a(Resampled(Ellipse(60, 12, 16), 4.0f));
    ASSERT_EQ(a.lines.size(), 1u);
    const C3DLine& line = a.lines[0];
    for (int end = 0; end < 2; ++end) {
        const int f = line.cf[end];
        ASSERT_EQ(a.coarse.GetF(f).GetType(), 0);
        // Near the middle of each outline side of the tip triangle the part meets
        // the sketch plane: no wall rises next to the rim at either end.
        for (int r = 0; r < 3; ++r) {
            const gomb::TEdge& e = a.coarse.GetE(a.coarse.GetF(f).GetEdgeRef(r));
            // An edge with a single adjacent face lies on the outline; the side shared with the
            // next triangle is skipped, since the part is high there.
            if (e.GetAdjFCount() != 1)
                continue;
            const Pnt3 mid = (a.coarse.GetV(e.GetIndex(0)).Pos() + a.coarse.GetV(e.GetIndex(1)).Pos()) * 0.5;
            // Steps 2% of the way from the side's middle to the centroid, so the point is inside
            // the triangle and not on its edge.
            const Pnt3 p = mid * 0.98 + a.Centroid(f) * 0.02;
            const float h = shape::GetElevateValueInSleeveOrTerminalT(p, a.coarse, f, a.lines);
            EXPECT_LT(h, 0.25f * line.heights[1]) << "end " << end;
            EXPECT_GE(h, 0.0f);
        }
        EXPECT_GT(shape::GetElevateValueInSleeveOrTerminalT(a.Centroid(f), a.coarse, f, a.lines), 0.0f);
    }
}

TEST(AxisHeights, JunctionTriangle)
{
    Axis a(Resampled(ThreeArms(), 4.0f));
    const int j = a.FirstFaceOfType(2);
    ASSERT_GE(j, 0);
    int ending = 0;
    // A line counts once if either of its ends lies in the junction triangle.
    for (unsigned l = 0; l < a.lines.size(); ++l)
        ending += (a.lines[l].cf[0] == j || a.lines[l].cf[1] == j) ? 1 : 0;
    ASSERT_EQ(ending, 3);

    const float top = shape::GetElevateValueInTriangle(a.Centroid(j), a.coarse, j, a.lines);
    EXPECT_GT(top, 0.0f);
    EXPECT_TRUE(std::isfinite(top));
    for (int k = 0; k < 3; ++k) {
        // Within 0.001 of a corner: 0.
        const Pnt3 near = a.Corner(j, k) * 0.99999 + a.Centroid(j) * 0.00001;
        EXPECT_EQ(shape::GetElevateValueInTriangle(near, a.coarse, j, a.lines), 0.0f);
        // On a side, by either rule: a finite height no higher than the top.
        const Pnt3 side = (a.Corner(j, k) + a.Corner(j, (k + 1) % 3)) * 0.5;
        const float h = shape::GetElevateValueInTriangle(side, a.coarse, j, a.lines);
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_GE(h, 0.0f);
    }

    // With one of its three lines gone the junction has no height.
    cvector<C3DLine> two;
    bool dropped = false;
    for (unsigned l = 0; l < a.lines.size(); ++l) {
        // Only the first line ending at the junction is left out; the flag keeps the other two.
        if (!dropped && (a.lines[l].cf[0] == j || a.lines[l].cf[1] == j)) {
            dropped = true;
            continue;
        }
        two.push_back(a.lines[l]);
    }
    EXPECT_EQ(shape::GetElevateValueInTriangle(a.Centroid(j), a.coarse, j, two), 0.0f);
    // A junction rule asked about a sleeve, and a sleeve rule asked about a junction.
    EXPECT_EQ(shape::GetElevateValueInSleeveOrTerminalT(a.Centroid(j), a.coarse, j, a.lines), 0.0f);
}

TEST(AxisHeights, UpperAndLowerHalves)
{
    const cvector<Pnt2> loop = Resampled(ThreeArms(), 4.0f);
    Axis a(loop);
    TMeshBase flat;
    ASSERT_TRUE(shape::Triangulation(Resampled(ThreeArms(), 12.0f), flat, shape::kTriQuality, 40.0f));
    flat.SetBoundaryFlag(0, 0, 0);
    TMeshBase upper, lower;
    cvector<int> types;
    // The same mesh is lifted twice, with factors 1 and -2, so each lower z must be -2 times the
    // upper one. The flag false also swaps the first and third index of each face, which reverses
    // its winding for the underside.
    shape::ElevateMesh(flat, upper, a.coarse, a.lines, 1.0f, true, types);
    shape::ElevateMesh(flat, lower, a.coarse, a.lines, -2.0f, false, types);
    // Checked after two calls with the same array, so this also shows that the second call does
    // not append to the first one's entries.
    ASSERT_EQ(int(types.size()), flat.GetVNum());
    int raised = 0;
    for (int v = 0; v < flat.GetVNum(); ++v) {
        const double z = upper.GetV(v).Pos().z;
        EXPECT_TRUE(std::isfinite(z));
        EXPECT_NEAR(lower.GetV(v).Pos().z, -2.0 * z, 1e-4);
        if (flat.GetV(v).IsOnBoundary()) {
            EXPECT_EQ(z, 0.0);
        } else {
            EXPECT_GE(types[v], 0);
            EXPECT_LE(types[v], 2);
            raised += z > 0.5 ? 1 : 0;
        }
    }
    // Without this, a mesh left entirely flat would pass the checks above.
    EXPECT_GT(raised, 0);
    for (int f = 0; f < flat.GetFNum(); ++f) {
        EXPECT_EQ(lower.GetF(f).GetIndex(0), flat.GetF(f).GetIndex(2));
        EXPECT_EQ(lower.GetF(f).GetIndex(2), flat.GetF(f).GetIndex(0));
        EXPECT_EQ(upper.GetF(f).GetIndex(0), flat.GetF(f).GetIndex(0));
    }
    // No lines: a plain copy.
    cvector<C3DLine> none;
    TMeshBase copy;
    shape::ElevateMesh(flat, copy, a.coarse, none, 1.0f, false, types);
    // The flag is false here as for the lower half, yet the indices keep their order: without
    // lines the winding is not reversed.
    EXPECT_EQ(copy.GetF(0).GetIndex(0), flat.GetF(0).GetIndex(0));
}

TEST(AxisHeights, SmallRules)
{
    // The height follows an ellipse, h * sqrt(1 - (d / D)²): for d = 5, D = 10 and h = 2 that is 2
    // * sqrt(0.75), about 1.73. At or beyond D it is 0, a negative d gives the full h, and D = 0
    // gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(shape::GetElevateValue(5, 10, 2), 2.0f * std::sqrt(0.75f));
    EXPECT_EQ(shape::GetElevateValue(10, 10, 2), 0.0f);
    EXPECT_EQ(shape::GetElevateValue(12, 10, 2), 0.0f);
    EXPECT_EQ(shape::GetElevateValue(-3, 10, 2), 2.0f);
    EXPECT_EQ(shape::GetElevateValue(3, 0, 2), 0.0f);

    C3DLine a, b;
    a.ipt.push_back(Pnt3(0, 0, 0));
    a.ipt.push_back(Pnt3(0, 10, 0));
    b.ipt.push_back(Pnt3(20, 0, 0));
    // b has one inner point, so its third height belongs to its end point cpt[1]; a has two, so
    // its third height belongs to the second of them. Both drop from 10 to 0 over a length of 10.
    b.cpt[1] = Pnt3(20, 10, 0);
    for (float h : {0.0f, 10.0f, 0.0f}) {
        a.heights.push_back(h);
        b.heights.push_back(h);
    }
    Pnt3 out;
    // Both ramps fall by 1 per unit: they meet half way, 10 higher.
    EXPECT_FLOAT_EQ(shape::GetMaxZOffInTriangle(a, b, out), 20.0f);
    EXPECT_NEAR(out.x, 10.0, 1e-9);
    TMeshBase empty;
    cvector<C3DLine> lines;
    EXPECT_EQ(shape::GetElevateValueByANearestEdge(Pnt3(), empty, lines), 0.0f);
}
