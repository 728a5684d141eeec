/*
 * Checks the conversion between polylines and splines in both directions, then the B-spline basis
 * and the curve sampled from a polyline that carries knots. The fitting tests pass a polyline
 * through ChangeToSpline, which fills a spline and one flag per vertex, and a shared helper
 * matches the two outputs against each other. The sampling tests go the other way through
 * SetSpline, for a whole spline or for one segment. The NURBS tests need points, knots and mode 1
 * in place before GetNurbs gives a curve. Bad input is expected to give an empty or unchanged
 * result, and tiny steps or long curves a capped number of samples.
 */
#include <gtest/gtest.h>

#include "tests/foundation/curve_test_support.h"

#include <cmath>
#include <vector>

#include "foundation/curves.h"

using gomb::BSplineBasis;
using gomb::CSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TLine;

using curvetest::Line;

namespace {

cvector<double> Knots(const std::vector<double>& v)
{
    cvector<double> k;
    for (double x : v)
        k.push_back(x);
    return k;
}

// The control points must be exactly the flagged vertices, in order.
void ExpectControlPointsAreFlagged(const TLine& l, const CSpline& s, const cvector<bool>& used)
{
    // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
    ASSERT_EQ(int(used.size()), l.GetVertCount());
    int k = 0;
    for (int v = 0; v < l.GetVertCount(); ++v) {
        if (!used[v])
            continue;
        // More flags than control points would make s.p(k) read past the spline, so the loop stops
        // here first.
        ASSERT_LT(k, s.size());
        EXPECT_PNT_NEAR(s.p(k), l.GetVert(v), 0.0);
        ++k;
    }
    // The loop proves that flagged vertices have their control points; this proves that no control
    // point is left over without a flag.
    EXPECT_EQ(k, s.size());
}

} // namespace

TEST(PolylineToSplineTest, StraightAndShortPolylines)
{
    struct Case {
        std::vector<Pnt3> pts;
        std::vector<Pnt3> expected;
    };
    // Steps of 0.5 and 0.25 are exact in binary, so the 21 points are collinear without rounding
    // and must reduce to the two ends.
    std::vector<Pnt3> straight;
    for (int k = 0; k <= 20; ++k)
        straight.push_back(Pnt3(k * 0.5, k * 0.25, 1));
    const Case cases[] = {
        {straight, {straight.front(), straight.back()}},
        {{Pnt3(1, 1, 0), Pnt3(4, 5, 0)}, {Pnt3(1, 1, 0), Pnt3(4, 5, 0)}},
        {{Pnt3(2, 2, 2)}, {Pnt3(2, 2, 2)}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const TLine l = Line(c.pts);
        CSpline out;
        // The outputs start out dirty, with a far-off point, mode 0 and one flag. The checks below
        // pass only if the conversion replaces the old contents and sets mode 1 itself.
        out.AddCtrlPoint(Pnt3(9, 9, 9));
        out.ChangeMode(0);
        cvector<bool> used;
        used.push_back(true);
        l.ChangeToSpline(out, used);
        EXPECT_EQ(out.GetMode(), 1u);
        ASSERT_EQ(out.size(), int(c.expected.size()));
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_PNT_NEAR(out.p(int(k)), c.expected[k], 0.0);
        ExpectControlPointsAreFlagged(l, out, used);
    }
}

TEST(PolylineToSplineTest, CornerBecomesAControlPoint)
{
    std::vector<Pnt3> ell;
    for (int k = 0; k <= 5; ++k)
        ell.push_back(Pnt3(k, 0, 0));
    // Starts at 1 so that the corner (5, 0, 0) appears once, as vertex 5; the last vertex, (5, 5,
    // 0), is then number 10.
    for (int k = 1; k <= 5; ++k)
        ell.push_back(Pnt3(5, k, 0));
    const TLine l = Line(ell);
    CSpline out;
    cvector<bool> used;
    l.ChangeToSpline(out, used);
    EXPECT_TRUE(used[0]);
    EXPECT_TRUE(used[5]);
    EXPECT_TRUE(used[10]);
    ExpectControlPointsAreFlagged(l, out, used);
    EXPECT_EQ(std::string(out.GetName()), "None");
}

TEST(PolylineToSplineTest, FitStaysWithinItsTolerance)
{
    // A dense arc: every vertex ends within sqrt(0.1) of the fitted curve sampled
    // the way the fit samples it.
    std::vector<Pnt3> arc;
    // 81 vertices on a half circle of radius 10, about 0.39 apart.
    for (int k = 0; k <= 80; ++k) {
        const double a = M_PI * k / 80;
        arc.push_back(Pnt3(10 * std::cos(a), 10 * std::sin(a), 0));
    }
    const TLine l = Line(arc);
    CSpline out;
    cvector<bool> used;
    l.ChangeToSpline(out, used);
    ExpectControlPointsAreFlagged(l, out, used);
    // More than two points shows that the arc was not taken for a straight line; fewer than 40
    // shows that over half of the 81 vertices were dropped.
    EXPECT_GT(out.size(), 2);
    EXPECT_LT(out.size(), 40);
    TLine all;
    for (int k = 0; k + 1 < out.size(); ++k) {
        TLine piece;
        // 0.2f widened to double is about 0.200000003, not 0.2, so the sample parameters are those
        // of a float step.
        piece.SetSpline(out, k, double(0.2f));
        for (int i = 0; i < piece.GetVertCount(); ++i)
            all.Add(piece.GetVert(i));
    }
    // The distance is squared, so the bound is 0.1 and not its root; 1e-12 absorbs rounding. It
    // takes x and y alone, which is enough for an arc in the plane z = 0.
    for (const Pnt3& p : arc)
        EXPECT_LE(all.GetSquareDistance(p.x, p.y), 0.1 + 1e-12);
}

TEST(PolylineToSplineTest, SampleSplineIntoPolyline)
{
    CSpline s;
    s.ChangeMode(1);
    for (const Pnt3& p : {Pnt3(0, 0, 0), Pnt3(2, 1, 0), Pnt3(4, 0, 0)})
        s.AddCtrlPoint(p);
    TLine l;
    // Gives the line knots beforehand, to show that sampling a spline into it drops them.
    l.SetKnotCount(3);
    l.SetSpline(s, 0.5);
    ASSERT_EQ(l.GetVertCount(), 5); // 2 + 2 + 1
    EXPECT_EQ(l.GetKnotCount(), 0);
    EXPECT_PNT_NEAR(l.GetVert(0), s.p(0), 1e-12);
    EXPECT_PNT_NEAR(l.GetVert(1), s.GetPoint(0, 0.5, 0), 1e-12);
    EXPECT_PNT_NEAR(l.GetVert(2), s.p(1), 1e-12);
    EXPECT_PNT_NEAR(l.GetVert(4), s.p(2), 0.0);

    // The closing segment of a closed spline is not sampled.
    s.ChangeMode(4);
    // Three points in mode 4 make three segments, yet the count stays at the 5 of the open spline.
    l.SetSpline(s, 0.5);
    EXPECT_EQ(l.GetVertCount(), 5);

    // One segment; a closed spline's last segment ends at the first point.
    l.SetSpline(s, 2, 0.25);
    ASSERT_EQ(l.GetVertCount(), 5);
    EXPECT_PNT_NEAR(l.GetVert(0), s.p(2), 1e-12);
    EXPECT_PNT_NEAR(l.GetVert(4), s.p(0), 0.0);
    s.ChangeMode(1);
    // Three points in an open mode have segments 0 and 1. Any other index empties the line, which
    // held 5 vertices until now.
    l.SetSpline(s, 2, 0.25); // not a segment of an open spline
    EXPECT_EQ(l.GetVertCount(), 0);
    l.SetSpline(s, -1, 0.25);
    EXPECT_EQ(l.GetVertCount(), 0);
    // Parameters 0 and 0.7 lie below 1 and the end point follows, hence 3.
    l.SetSpline(s, 1, 0.7); // at least the start, then the end
    EXPECT_EQ(l.GetVertCount(), 3);

    CSpline two;
    two.ChangeMode(1);
    two.AddCtrlPoint(Pnt3(1, 0, 0));
    two.AddCtrlPoint(Pnt3(2, 0, 0));
    // Two points span a straight chord, so its ends are enough, although a step of 0.2 would
    // otherwise give 6 vertices.
    l.SetSpline(two, 0, 0.2);
    EXPECT_EQ(l.GetVertCount(), 2);
    CSpline empty;
    l.SetSpline(empty, 0.2);
    EXPECT_EQ(l.GetVertCount(), 0);
}

TEST(PolylineToSplineTest, SamplingStepsThatCannotAdvance)
{
    CSpline s;
    s.ChangeMode(1);
    for (const Pnt3& p : {Pnt3(0, 0, 0), Pnt3(2, 1, 0), Pnt3(4, 0, 0)})
        s.AddCtrlPoint(p);
    const TLine before = Line({Pnt3(7, 7, 7)});
    // NaN compares false with everything, so a plain step <= 0 test would let it through. These
    // steps leave the line as it was, whereas a bad segment index empties it.
    for (double step : {0.0, -0.5, std::nan("")}) {
        TLine l = before;
        l.SetSpline(s, step);
        EXPECT_TRUE(l.Equals(before, 1e-300)) << step;
        l.SetSpline(s, 0, step);
        EXPECT_TRUE(l.Equals(before, 1e-300)) << step;
    }
    // A tiny step is capped instead of running for ages.
    TLine l;
    l.SetSpline(s, 1e-300);
    // The cap works per segment: two segments of about 100000 samples plus the final point, with
    // one sample of slack for each segment.
    EXPECT_GE(l.GetVertCount(), 2 * 100000 + 1);
    EXPECT_LE(l.GetVertCount(), 2 * 100001 + 1);
}

TEST(BSplineTest, BasisFunctions)
{
    // Knot i has the value i, so basis i of order k spans i to i + k. Basis 4 of order 4 would
    // need knot 8, one past the last.
    const cvector<double> t = Knots({0, 1, 2, 3, 4, 5, 6, 7});
    // Order 1: closed at both ends of its interval.
    EXPECT_EQ(BSplineBasis(t, 2.0, 2, 1), 1.0);
    EXPECT_EQ(BSplineBasis(t, 3.0, 2, 1), 1.0);
    EXPECT_EQ(BSplineBasis(t, 3.5, 2, 1), 0.0);
    // Uniform cubic: 1/6, 2/3, 1/6 at a knot.
    EXPECT_NEAR(BSplineBasis(t, 3.0, 0, 4), 1.0 / 6, 1e-12);
    // At u = 3 the knot is shared by two order 1 intervals that both include it; counting it from
    // both sides would double these weights, which must add up to 1.
    EXPECT_NEAR(BSplineBasis(t, 3.0, 1, 4), 2.0 / 3, 1e-12);
    EXPECT_NEAR(BSplineBasis(t, 3.0, 2, 4), 1.0 / 6, 1e-12);
    // Too few knots, a negative index, an order below 1: 0, never a read outside.
    EXPECT_EQ(BSplineBasis(t, 5.0, 4, 4), 0.0);
    EXPECT_EQ(BSplineBasis(t, 1.0, -1, 2), 0.0);
    EXPECT_EQ(BSplineBasis(t, 1.0, 1, 0), 0.0);
    EXPECT_EQ(BSplineBasis(cvector<double>(), 0.0, 0, 1), 0.0);

    // Clamped cubic: the bases sum to 1 over the whole range, inner knot included.
    const cvector<double> c = Knots({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    for (double u : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) {
        double sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += BSplineBasis(c, u, i, 4);
        EXPECT_NEAR(sum, 1.0, 1e-12) << u;
    }
}

TEST(BSplineTest, NurbsSamplesOfAClampedCubic)
{
    // Four points and a clamped knot vector: the Bezier curve of the points.
    const std::vector<Pnt3> pts = {Pnt3(0, 0, 0), Pnt3(1, 2, 0), Pnt3(3, 2, 0), Pnt3(4, 0, 0)};
    TLine l = Line(pts);
    l.SetKnotCount(8);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        l.GetKnot(i) = knots[i];

    EXPECT_EQ(l.GetNurbs().GetVertCount(), 0); // mode 0
    l.ChangeMode(TLine::LINE_MODE(1));
    const TLine r = l.GetNurbs();
    const double L = l.GetLength();
    // The step is 1 / (2L) with the last knot at 1. For a length of 6.4, 1 / step is 12.8, so 12
    // whole steps and 13 vertices.
    const double step = 1.0 / (2 * L);
    ASSERT_EQ(r.GetVertCount(), int(std::floor(1.0 / step)) + 1);
    EXPECT_TRUE(r.GetFlag());
    EXPECT_EQ(r.GetKnotCount(), 0);
    EXPECT_PNT_NEAR(r.GetVert(0), pts[0], 1e-12);
    EXPECT_PNT_NEAR(r.GetVert(r.GetVertCount() - 1), pts[3], 1e-12);
    auto bezier = [&](double u) {
        const double v = 1 - u;
        return pts[0] * (v * v * v) + pts[1] * (3 * u * v * v) + pts[2] * (3 * u * u * v) +
               pts[3] * (u * u * u);
    };
    // The last vertex is left out because it is the end point itself, not the sample at j * step,
    // which may fall short of 1.
    for (int j = 1; j + 1 < r.GetVertCount(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_PNT_NEAR(r.GetVert(j), bezier(j * step), 1e-9);
    }
}

TEST(BSplineTest, NurbsRefusesWhatCannotBeSampled)
{
    const std::vector<Pnt3> pts = {Pnt3(0, 0, 0), Pnt3(1, 2, 0), Pnt3(3, 2, 0), Pnt3(4, 0, 0)};
    struct Case {
        std::vector<Pnt3> pts;
        std::vector<double> knots;
    };
    // The last case has no points but the 0 + 4 knots that would suffice for none, so the missing
    // points are what it tests.
    const Case cases[] = {
        {pts, {}},                                  // no knots
        {pts, {0, 0, 0, 0, 1, 1, 1}},               // fewer than n + 4
        {pts, {0, 0, 0, 0, 0, 0, 0, 0}},            // last knot 0: a zero step
        {pts, {0, 0, 0, 0, -1, -1, -1, -1}},        // negative last knot
        {{Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1)},
         {0, 0, 0, 0, 1, 1, 1, 1}},                 // zero length: an infinite step
        {{}, {0, 0, 0, 1}},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        TLine l = Line(cases[k].pts);
        l.SetKnotCount(int(cases[k].knots.size()));
        for (size_t i = 0; i < cases[k].knots.size(); ++i)
            l.GetKnot(int(i)) = cases[k].knots[i];
        // Mode 1 is set in each case, so an empty result cannot come from the mode 0 refusal.
        l.ChangeMode(TLine::LINE_MODE(1));
        EXPECT_EQ(l.GetNurbs().GetVertCount(), 0) << "case " << k;
    }

    // A very long curve: the sample count is capped.
    TLine big = Line({Pnt3(0, 0, 0), Pnt3(1e7, 0, 0), Pnt3(2e7, 0, 0), Pnt3(3e7, 0, 0)});
    big.SetKnotCount(8);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        big.GetKnot(i) = knots[i];
    big.ChangeMode(TLine::LINE_MODE(1));
    // At 1 / (2L) a length of 3e7 would ask for 6e7 samples; the capped curve must still reach its
    // last point.
    const TLine r = big.GetNurbs();
    EXPECT_LE(r.GetVertCount(), 100002);
    EXPECT_GE(r.GetVertCount(), 100000);
    EXPECT_PNT_NEAR(r.GetVert(r.GetVertCount() - 1), Pnt3(3e7, 0, 0), 1e-6);
}
