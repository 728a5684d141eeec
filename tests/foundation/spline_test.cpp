/*
 * Pins down how a CSpline evaluates, measures, edits and copies itself in its numeric modes. Most
 * tests build a spline with Make and compare GetPoint with values worked out by hand. Evaluation
 * has a side effect that several tests depend on: with generate mode 0, modes 1 and 4 store the
 * tangents and magnitudes they compute, and generate mode 1 then reads the stored ones back. Tests
 * that look at tangents therefore evaluate the segments first and switch the generate mode
 * afterwards. The copy tests share a fixture whose spline differs from a default one, and follow
 * it through copy construction, assignment, assignment through the base class and backup.
 */
#include <gtest/gtest.h>

#include "tests/foundation/curve_test_support.h"

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/spline.h"

using gomb::CSpline;
using gomb::Pnt3;

namespace {

const double kEps = 1e-9;

CSpline Make(unsigned long mode, const std::vector<Pnt3>& pts)
{
    CSpline s;
    s.ChangeMode(mode);
    for (const Pnt3& p : pts)
        s.AddCtrlPoint(p);
    return s;
}

// Held at namespace scope so that the lambdas in SegmentEndsPerMode can read it without a capture,
// which their conversion to function pointers requires. Neighbouring points differ, so no segment
// is degenerate.
const std::vector<Pnt3> kFive = {Pnt3(0, 0, 0), Pnt3(1, 2, 0), Pnt3(3, 3, 1), Pnt3(4, 0, 2),
                                 Pnt3(6, 1, 0)};

Pnt3 Mid(const Pnt3& a, const Pnt3& b) { return (a + b) * 0.5; }

} // namespace

// The ends of every segment, per mode, at t = 0 and t = 1.
TEST(SplineTest, SegmentEndsPerMode)
{
    const int n = int(kFive.size());
    struct Case {
        unsigned long mode;
        int first, last; // segment range
        // expected point at t = 0 and t = 1 of segment i
        Pnt3 (*start)(int i, int n);
        Pnt3 (*end)(int i, int n);
    };
    // Modes 0, 1 and 4 run from point to point, modes 2 and 5 between midpoints of edges, and
    // modes 4 and 5 wrap around. In mode 5, segment 0 starts midway between points 4 and 0, at (3,
    // 0.5, 0), and ends midway between points 0 and 1, at (0.5, 1, 0).
    const Case cases[] = {
        {0, 0, n - 2, [](int i, int) { return kFive[i]; }, [](int i, int) { return kFive[i + 1]; }},
        {1, 0, n - 2, [](int i, int) { return kFive[i]; }, [](int i, int) { return kFive[i + 1]; }},
        {2, 1, n - 2, [](int i, int) { return Mid(kFive[i - 1], kFive[i]); },
         [](int i, int) { return Mid(kFive[i], kFive[i + 1]); }},
        {4, 0, n - 1, [](int i, int) { return kFive[i]; },
         [](int i, int n) { return kFive[(i + 1) % n]; }},
        {5, 0, n - 1, [](int i, int n) { return Mid(kFive[(i + n - 1) % n], kFive[i]); },
         [](int i, int n) { return Mid(kFive[i], kFive[(i + 1) % n]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CSpline s = Make(c.mode, kFive);
        for (int i = c.first; i <= c.last; ++i) {
            SCOPED_TRACE(testing::Message() << "segment " << i);
            EXPECT_PNT_NEAR(s.GetPoint(i, 0.0, 0.0), c.start(i, n), kEps);
            EXPECT_PNT_NEAR(s.GetPoint(i, 1.0, 0.0), c.end(i, n), kEps);
        }
    }
}

TEST(SplineTest, StoredTangentsReproduceTheCurve)
{
    for (unsigned long mode : {1ul, 4ul}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        CSpline s = Make(mode, kFive);
        // Closed, five points have a fifth segment back to the first; open, they have four.
        const int segs = mode == 4 ? 5 : 4;
        std::vector<Pnt3> computed;
        // Every segment is evaluated before the switch to generate mode 1, because this pass is
        // what fills the stored tangents that the second pass reads.
        for (int i = 0; i < segs; ++i)
            computed.push_back(s.GetPoint(i, 0.3, 0.0));
        // With generate mode 1 the stored tangents and magnitudes are used.
        s.SetSplineGenerateMd(1);
        for (int i = 0; i < segs; ++i) {
            EXPECT_PNT_NEAR(s.GetPoint(i, 0.0, 0.0), kFive[i], kEps);
            // The remainder matters for segment 4 of the closed curve, which ends at point 0.
            EXPECT_PNT_NEAR(s.GetPoint(i, 1.0, 0.0), kFive[(i + 1) % 5], kEps);
        }
        // Evaluating in modes 1 and 4 leaves the generate mode set; if it fell back to 0, the loop
        // below would recompute the tangents and prove nothing about the stored ones.
        EXPECT_EQ(s.GetSplineGenerateMd(), 1);
        for (int i = 0; i < segs; ++i)
            EXPECT_PNT_NEAR(s.GetPoint(i, 0.3, 0.0), computed[i], kEps);
    }
}

TEST(SplineTest, CardinalMiddleSegmentMatchesCatmullRom)
{
    CSpline s = Make(1, kFive);
    const double t = 0.25;
    // Segment 1 with tension 0: tangents (P2 - P0)/2 and (P3 - P1)/2.
    const Pnt3 S = (kFive[2] - kFive[0]) * 0.5, E = (kFive[3] - kFive[1]) * 0.5;
    // Hermite weights. At t = 0.25 they are h00 = 0.84375, h01 = 0.15625, h10 = 0.140625 and h11 =
    // -0.046875; the first two add up to 1.
    const double h00 = (2 * t + 1) * (t - 1) * (t - 1), h01 = (3 - 2 * t) * t * t;
    const double h10 = t * (1 - t) * (1 - t), h11 = t * t * (t - 1);
    EXPECT_PNT_NEAR(s.GetPoint(1, t, 0.0), kFive[1] * h00 + kFive[2] * h01 + S * h10 + E * h11,
                    kEps);
    // The evaluation above stored its tangents as a unit direction plus two magnitudes per point.
    // Here both magnitudes of point 2 are the length of E = (1.5, -1, 1), about 2.06.
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(1), S.Normalize(), kEps);
    EXPECT_NEAR(s.GetMagnitudeOfTangent(2, 0), E.Magnitude(), kEps);
    EXPECT_NEAR(s.GetMagnitudeOfTangent(2, 1), E.Magnitude(), kEps);
    // Tension 1 gives zero tangents: the Hermite blend of the two ends alone.
    EXPECT_PNT_NEAR(s.GetPoint(1, t, 1.0), kFive[1] * h00 + kFive[2] * h01, kEps);
}

TEST(SplineTest, TwoPointCardinalIsTheChord)
{
    const Pnt3 a(1, 1, 1), b(4, 5, 1);
    CSpline s = Make(1, {a, b});
    // The tangents are the whole chord, not half of it, and that makes the blend linear: at t =
    // 0.25 the weight of b - a is 0.15625 + 0.140625 - 0.046875 = 0.25. Half the chord would give
    // about 0.203.
    EXPECT_PNT_NEAR(s.GetPoint(0, 0.25, 0.0), a + (b - a) * 0.25, kEps);
    ASSERT_EQ(s.GetTangentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The chord is (3, 4, 0), so its length is 5 and its direction (0.6, 0.8, 0).
        EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(i), Pnt3(0.6, 0.8, 0), kEps);
        EXPECT_NEAR(s.GetMagnitudeOfTangent(i, 0), 5.0, kEps);
        EXPECT_NEAR(s.GetMagnitudeOfTangent(i, 1), 5.0, kEps);
    }
}

TEST(SplineTest, ClosingSpanOfClosedCardinal)
{
    const std::vector<Pnt3> tri = {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 3, 0)};
    CSpline s = Make(4, tri);
    EXPECT_PNT_NEAR(s.GetPoint(2, 0.0, 0.0), tri[2], kEps);
    EXPECT_PNT_NEAR(s.GetPoint(2, 1.0, 0.0), tri[0], kEps);
    // One entry more than there are points: entry 3 holds the tangent at the end of the closing
    // span. Evaluating segment 2 alone is enough to bring the arrays to this size.
    ASSERT_EQ(s.GetTangentCount(), 4);
    // The end of the closing span: (P[1] - P[2]) / 2.
    const Pnt3 E = (tri[1] - tri[2]) * 0.5;
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(3), E.Normalize(), kEps);
    EXPECT_NEAR(s.GetMagnitudeOfTangent(3, 0), E.Magnitude(), kEps);
    // Its start: (P[0] - P[1]) / 2.
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(2), ((tri[0] - tri[1]) * 0.5).Normalize(), kEps);
}

TEST(SplineTest, BezierOverManyPointsKeepsItsBinomials)
{
    // Equally spaced points on a line: the Bezier curve is x = N t. Integer
    // factorials would overflow long before 30 points.
    std::vector<Pnt3> line;
    for (int k = 0; k < 30; ++k)
        line.push_back(Pnt3(k, 0, 0));
    CSpline s = Make(3, line);
    // Mode 3 is one curve over all the points, so the segment index does not matter: 7 gives the
    // start of the whole curve just as 0 would.
    EXPECT_PNT_NEAR(s.GetPoint(7, 0.0, 0.0), line.front(), kEps);
    EXPECT_PNT_NEAR(s.GetPoint(0, 1.0, 0.0), line.back(), kEps);
    EXPECT_NEAR(s.GetPoint(0, 0.5, 0.0).x, 14.5, 1e-9);
    EXPECT_NEAR(s.GetPoint(0, 0.2, 0.0).x, 29 * 0.2, 1e-9);

    // Beyond what binomials in double can hold: still the same curve, no NaN.
    std::vector<Pnt3> longLine;
    // The largest binomial of degree 1499 is far above 2^1024, where double ends, so the weights
    // cannot be formed from plain coefficients.
    for (int k = 0; k < 1500; ++k)
        longLine.push_back(Pnt3(k, 1, 0));
    CSpline big = Make(3, longLine);
    EXPECT_PNT_NEAR(big.GetPoint(0, 0.0, 0.0), longLine.front(), 0.0);
    EXPECT_PNT_NEAR(big.GetPoint(0, 1.0, 0.0), longLine.back(), 0.0);
    // The constant y = 1 checks that the weights add up to 1, while x checks that they are spread
    // correctly.
    EXPECT_PNT_NEAR(big.GetPoint(0, 0.3, 0.0), Pnt3(1499 * 0.3, 1, 0), 1e-8);
}

TEST(SplineTest, OtherModesEvaluateToOriginAndClearGenerateMode)
{
    // Mode 6 has no curve of its own: it gives the origin and sets the generate mode back to 0.
    CSpline s = Make(6, kFive);
    s.SetSplineGenerateMd(1);
    EXPECT_PNT_NEAR(s.GetPoint(1, 0.5, 0.0), Pnt3(), 0.0);
    EXPECT_EQ(s.GetSplineGenerateMd(), 0);

    // Straight segments use no tangents, so mode 0 resets the generate mode as well, unlike modes
    // 1 and 4.
    CSpline line = Make(0, kFive);
    line.SetSplineGenerateMd(1);
    line.GetPoint(0, 0.5, 0.0);
    EXPECT_EQ(line.GetSplineGenerateMd(), 0);
}

TEST(SplineTest, DegenerateSegmentsAndIndicesStayInside)
{
    // A segment whose ends meet evaluates to its start in modes 1 and 4.
    CSpline dup = Make(1, {Pnt3(1, 1, 0), Pnt3(1, 1, 0), Pnt3(3, 0, 0)});
    EXPECT_PNT_NEAR(dup.GetPoint(0, 0.7, 0.0), Pnt3(1, 1, 0), 0.0);
    dup.ChangeMode(4);
    EXPECT_PNT_NEAR(dup.GetPoint(0, 0.7, 0.0), Pnt3(1, 1, 0), 0.0);

    // Segments outside a mode's range, and too few points, give the origin.
    struct Case {
        unsigned long mode;
        std::vector<Pnt3> pts;
        int segment;
    };
    // With five points, modes 0 and 1 end at segment 3, mode 2 covers 1 to 3, and modes 4 and 5
    // cover 0 to 4. The indices chosen lie just outside those ranges.
    const Case cases[] = {
        {0, {}, 0},           {1, {}, 0},          {1, {Pnt3(1, 1, 1)}, 0}, {1, kFive, 4},
        {1, kFive, -1},       {2, kFive, 0},       {2, kFive, 4},           {3, {}, 0},
        {4, {}, 0},           {4, kFive, 5},       {5, kFive, -1},          {0, kFive, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " segment " << c.segment);
        CSpline s = Make(c.mode, c.pts);
        EXPECT_PNT_NEAR(s.GetPoint(c.segment, 0.5, 0.0), Pnt3(), 0.0);
        // Stored tangents take any segment that starts at a control point (the
        // last one wraps to the first point), and nothing else.
        const int n = int(c.pts.size());
        // Cases such as segment 4 of mode 1 are skipped, since with stored tangents that segment
        // is valid and wraps to point 0.
        if (c.segment < 0 || c.segment >= n || n < 2) {
            s.SetSplineGenerateMd(1);
            EXPECT_PNT_NEAR(s.GetPoint(c.segment, 0.5, 0.0), Pnt3(), 0.0);
        }
    }
    // A closed curve of one point.
    CSpline one = Make(4, {Pnt3(2, 2, 2)});
    // The closed curve runs from its one point to itself and so evaluates to that point, while an
    // open curve of one point has no segment and gives the origin.
    EXPECT_PNT_NEAR(one.GetPoint(0, 0.5, 0.0), Pnt3(2, 2, 2), 0.0);
}

TEST(SplineTest, ControlPolygonLength)
{
    // A 3-4-5 triangle: edge 3 closes it.
    CSpline s = Make(1, {Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(3, 4, 0)});
    // The argument counts edges walked from point 0, with lengths 3, 4 and 5; zero or less gives
    // 0.
    EXPECT_DOUBLE_EQ(s.GetLength(0), 0.0);
    EXPECT_DOUBLE_EQ(s.GetLength(-2), 0.0);
    EXPECT_DOUBLE_EQ(s.GetLength(1), 3.0);
    EXPECT_DOUBLE_EQ(s.GetLength(2), 7.0);
    EXPECT_DOUBLE_EQ(s.GetLength(3), 12.0);
    EXPECT_DOUBLE_EQ(s.GetLength(4), 15.0); // around again
    EXPECT_DOUBLE_EQ(CSpline().GetLength(3), 0.0);
}

TEST(SplineTest, PointByLengthOnControlPolygon)
{
    const CSpline s = Make(1, {Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(3, 4, 0)});
    struct Case {
        double s;
        Pnt3 expected;
    };
    // Lengths beyond the perimeter of 12 go around again. For 9.0, edges 3 and 4 are used up and 2
    // of the closing 5 remain, which gives (1.8, 2.4, 0). Negative lengths start back along the
    // closing edge: -7.0 uses its 5 and then 2 of the edge of 4, ending at (3, 2, 0). A length too
    // large for the walk stops at the point reached when the edge limit runs out.
    const Case cases[] = {
        {0.0, Pnt3(0, 0, 0)},    {1.5, Pnt3(1.5, 0, 0)},   {3.0, Pnt3(3, 0, 0)},
        {5.0, Pnt3(3, 2, 0)},    {9.0, Pnt3(1.8, 2.4, 0)}, {13.5, Pnt3(1.5, 0, 0)},
        {15.0, Pnt3(3, 0, 0)},   {17.0, Pnt3(3, 2, 0)},    {100.0, Pnt3(3, 4, 0)}, // 2n-1 edges walked
        {-2.5, Pnt3(1.5, 2, 0)}, {-5.0, Pnt3(3, 4, 0)},    {-7.0, Pnt3(3, 2, 0)},
        {-50.0, Pnt3(3, 0, 0)}, // n-1 edges backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s = " << c.s);
        EXPECT_PNT_NEAR(s.GetPointByLength(c.s), c.expected, 1e-12);
    }
    // With one point there is no edge to walk, so both directions return the point.
    const CSpline single = Make(1, {Pnt3(7, 8, 9)});
    EXPECT_PNT_NEAR(single.GetPointByLength(5.0), Pnt3(7, 8, 9), 0.0);
    EXPECT_PNT_NEAR(single.GetPointByLength(-5.0), Pnt3(7, 8, 9), 0.0);
    EXPECT_PNT_NEAR(CSpline().GetPointByLength(1.0), Pnt3(), 0.0);
    // A length that ends on a zero-length edge gives its start, not 0/0.
    const CSpline repeated = Make(1, {Pnt3(0, 0, 0), Pnt3(2, 0, 0), Pnt3(2, 0, 0)});
    const Pnt3 r = repeated.GetPointByLength(2.0);
    EXPECT_PNT_NEAR(r, Pnt3(2, 0, 0), 0.0);
}

TEST(SplineTest, PointByLengthOnSampledCurve)
{
    // This overload measures along the sampled curve and reports success, so the tolerance is
    // wider than for the control polygon. At 13.0, the first segment takes 10 and 3 remain on the
    // second.
    CSpline s = Make(0, {Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0)});
    Pnt3 out(-1, -1, -1);
    EXPECT_TRUE(s.GetPointByLength(0.0, out));
    EXPECT_PNT_NEAR(out, Pnt3(0, 0, 0), 0.0);
    EXPECT_TRUE(s.GetPointByLength(2.5, out));
    EXPECT_PNT_NEAR(out, Pnt3(2.5, 0, 0), 1e-6);
    EXPECT_TRUE(s.GetPointByLength(13.0, out));
    EXPECT_PNT_NEAR(out, Pnt3(10, 3, 0), 1e-6);

    out = Pnt3(-1, -1, -1);
    // The curve is 20 long and does not wrap here: lengths below 0 or beyond the end are refused.
    EXPECT_FALSE(s.GetPointByLength(-1.0, out));
    EXPECT_FALSE(s.GetPointByLength(25.0, out));
    EXPECT_PNT_NEAR(out, Pnt3(-1, -1, -1), 0.0); // untouched
    EXPECT_FALSE(CSpline().GetPointByLength(0.0, out));
    // A single point has no segment to measure along.
    EXPECT_FALSE(Make(0, {Pnt3(1, 1, 1)}).GetPointByLength(1.0, out));
}

TEST(SplineTest, SampledLengthBetweenControlPoints)
{
    CSpline square = Make(4, {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0)});
    EXPECT_DOUBLE_EQ(square.GetSplLenBetweenTwoPts(2, 2), 0.0);
    square.ChangeMode(0);
    EXPECT_NEAR(square.GetSplLenBetweenTwoPts(0, 2), 2.0, 1e-6);
    // The order of the two indices does not matter.
    EXPECT_NEAR(square.GetSplLenBetweenTwoPts(2, 0), 2.0, 1e-6);
    // Below 0 the index is taken as 0, so this measures the one edge from 0 to 1. With both
    // indices below 0, nothing is left to measure.
    EXPECT_NEAR(square.GetSplLenBetweenTwoPts(-3, 1), 1.0, 1e-6); // counts from 0
    EXPECT_NEAR(square.GetSplLenBetweenTwoPts(0, 99), 3.0, 1e-6); // up to the last segment
    EXPECT_DOUBLE_EQ(square.GetSplLenBetweenTwoPts(-3, -1), 0.0);

    // A long span: far more samples than a fixed buffer of 1000 would hold.
    std::vector<Pnt3> line;
    for (int k = 0; k <= 300; ++k)
        line.push_back(Pnt3(k, 0, 0));
    CSpline longLine = Make(0, line);
    // Wider tolerance than above, since rounding adds up over 300 segments.
    EXPECT_NEAR(longLine.GetSplLenBetweenTwoPts(0, 300), 300.0, 1e-4);
}

TEST(SplineTest, InsertControlPoint)
{
    CSpline s = Make(1, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    // The index names the segment to split: the new point goes in after point 0 and becomes point
    // 1.
    s.InsertCtrlPoint(0, Pnt3(2, 0, 0));
    ASSERT_EQ(s.size(), 4);
    EXPECT_PNT_NEAR(s.p(1), Pnt3(2, 0, 0), 0.0);

    // Out of range: unchanged, in an open and in a closed mode.
    for (unsigned long mode : {1ul, 4ul}) {
        CSpline t = Make(mode, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
        // The middle value is the first index with no segment after it: the last point, 2, in open
        // mode, and 3, one past the last point, when closed.
        for (int i : {-1, mode == 4 ? 3 : 2, 10}) {
            t.InsertCtrlPoint(i, Pnt3(9, 9, 9));
            ASSERT_EQ(t.size(), 3) << "mode " << mode << " index " << i;
            EXPECT_PNT_NEAR(t.pBack(), Pnt3(4, 4, 0), 0.0);
        }
    }

    // Closed: after the last point is the closing edge.
    CSpline c = Make(4, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    c.InsertCtrlPoint(2, Pnt3(2, 2, 0));
    ASSERT_EQ(c.size(), 4);
    EXPECT_PNT_NEAR(c.p(3), Pnt3(2, 2, 0), 0.0);
    EXPECT_PNT_NEAR(c.p(2), Pnt3(4, 4, 0), 0.0);

    CSpline empty;
    empty.ChangeMode(4);
    // Even in a closed mode an empty spline has no edge to insert on, so index 0 is refused.
    empty.InsertCtrlPoint(0, Pnt3(1, 1, 1));
    EXPECT_EQ(empty.size(), 0);
}

TEST(SplineTest, InsertRebuildsTangentsWhenGenerated)
{
    CSpline s = Make(1, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    // Both segments are evaluated so that all three tangents are stored before the generate mode
    // is switched.
    for (int i = 0; i < 2; ++i)
        s.GetPoint(i, 0.5, 0.0);
    ASSERT_EQ(s.GetTangentCount(), 3);
    // Copies taken before the insertion, which shifts the entries behind the new point.
    const Pnt3 t0 = s.GetTangentOfCtrlPnt(0), t1 = s.GetTangentOfCtrlPnt(1),
               t2 = s.GetTangentOfCtrlPnt(2);
    s.SetSplineGenerateMd(1);
    s.InsertCtrlPoint(1, Pnt3(4, 2, 0));
    ASSERT_EQ(s.size(), 4);
    ASSERT_EQ(s.GetTangentCount(), 4);
    ASSERT_EQ(s.GetMagnitudeCount(0), 4);
    ASSERT_EQ(s.GetMagnitudeCount(1), 4);
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(0), t0, 0.0);
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(1), t1, 0.0);
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(2), Pnt3(0, 1, 0), kEps); // the old chord P1 -> P2
    // Half the old chord: P1 to P2 is 4 long.
    EXPECT_DOUBLE_EQ(s.GetMagnitudeOfTangent(2, 0), 2.0);
    EXPECT_DOUBLE_EQ(s.GetMagnitudeOfTangent(2, 1), 2.0);
    // The tangent of the old last point moved up by one along with its point.
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(3), t2, 0.0);

    // Closed: the new point on the closing edge takes the direction towards P[0].
    CSpline c = Make(4, {Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(4, 4, 0)});
    for (int i = 0; i < 3; ++i)
        c.GetPoint(i, 0.5, 0.0);
    c.SetSplineGenerateMd(1);
    c.InsertCtrlPoint(2, Pnt3(2, 2, 0));
    // Three points had four entries, counting the one for the end of the closing span; the
    // insertion adds one.
    ASSERT_EQ(c.GetTangentCount(), 5);
    EXPECT_PNT_NEAR(c.GetTangentOfCtrlPnt(3), Pnt3(-1, -1, 0).Normalize(), kEps);
    // The closing edge from (4, 4, 0) to the origin is sqrt(32) long, and half of it, about 2.83,
    // is the magnitude.
    EXPECT_NEAR(c.GetMagnitudeOfTangent(3, 1), std::sqrt(32.0) / 2, kEps);
}

TEST(SplineTest, DeleteControlPoint)
{
    CSpline one = Make(1, {Pnt3(1, 1, 1)});
    one.GetPoint(0, 0.0, 0.0);
    one.DelCtrlPoint(0);
    EXPECT_EQ(one.size(), 0);
    EXPECT_EQ(one.GetTangentCount(), 0);

    CSpline s = Make(1, kFive);
    for (int i = 0; i < 4; ++i)
        s.GetPoint(i, 0.5, 0.0);
    // Saved now because the second deletion moves this tangent from index 3 to index 2.
    const Pnt3 t3 = s.GetTangentOfCtrlPnt(3);
    s.DelCtrlPoint(2);
    ASSERT_EQ(s.size(), 4);
    EXPECT_PNT_NEAR(s.p(2), kFive[3], 0.0);
    EXPECT_EQ(s.GetTangentCount(), 5); // generate mode 0: tangents untouched
    s.DelCtrlPoint(7);                 // out of range: nothing
    EXPECT_EQ(s.size(), 4);

    s.SetSplineGenerateMd(1);
    // In generate mode 1 the tangent and magnitudes at the index go together with the point, so
    // each array drops from 5 entries to 4.
    s.DelCtrlPoint(2);
    EXPECT_EQ(s.size(), 3);
    ASSERT_EQ(s.GetTangentCount(), 4);
    EXPECT_EQ(s.GetMagnitudeCount(0), 4);
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(2), t3, 0.0);
}

TEST(SplineTest, AddTangentAndClear)
{
    CSpline s;
    EXPECT_EQ(s.GetCurveSetting(), -1.0);
    EXPECT_EQ(s.GetSplineGenerateMd(), 0);
    s.SetStatus(true);
    s.SetStatusIndex(0, 3);
    s.SetStatusIndex(2, 5);
    // Clears the flag and sets the indices 0 to 2 to -1, including index 1, which was not set
    // here.
    s.ClearStatus();
    EXPECT_FALSE(s.GetStatus());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.GetStatusIndex(k), -1);

    s.AddTangent(Pnt3(1, 0, 0), 1, 2);
    // A tangent belongs to the last control point, so without points the call does nothing.
    EXPECT_EQ(s.GetTangentCount(), 0);
    s.AddCtrlPoint(Pnt3());
    s.AddCtrlPoint(Pnt3(1, 0, 0));
    s.AddTangent(Pnt3(0, 1, 0), 3, 4);
    // One call gives two entries: the arrays grow to match the two points, and the values land at
    // the last one.
    ASSERT_EQ(s.GetTangentCount(), 2);
    EXPECT_PNT_NEAR(s.GetTangentOfCtrlPnt(1), Pnt3(0, 1, 0), 0.0);
    EXPECT_EQ(s.GetMagnitudeOfTangent(1, 0), 3);
    EXPECT_EQ(s.GetMagnitudeOfTangent(1, 1), 4);
    // A negative size counts as 0.
    s.resize(-4);
    EXPECT_EQ(s.size(), 0);
    s.AddCtrlPoint(Pnt3());
    s.ClearCtrlPoint();
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.GetTangentCount(), 0);
    EXPECT_EQ(s.GetMagnitudeCount(0), 0);
    EXPECT_EQ(s.GetMagnitudeCount(1), 0);
}

// Reads the entity's type, which the entity base keeps to its kin.
struct SplineProbe : CSpline {
    SplineProbe() = default;
    // Goes through the copy constructor of CSpline, so a probe shows the type that a fresh copy
    // receives.
    explicit SplineProbe(const CSpline& s) : CSpline(s) {}
    int Type() const { return type; }
};

// Another kind of entity, for assignments across kinds.
struct OtherEntity : gomb::CtrlEntity {
    // Must differ from the class ID of a spline, 0xD4FE5009, for the assignment across kinds to be
    // refused.
    uint32_t ClassID() const override { return 0x12345678; }
    OtherEntity* CreateMe() const override { return new OtherEntity(*this); }
};

// Supplies a source spline with values unlike the defaults, so that a field missed by a copy shows
// up as a difference.
class SplineCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        src = Make(4, kFive);
        src.SetName("Outline");
        src.SetType(7);
        src.SetSplineGenerateMd(1);
        src.SetCurveSetting(2.5);
        src.SetStatus(true);
        src.SetStatusIndex(1, 42);
        for (int i = 0; i < 5; ++i)
            src.GetPoint(i, 0.5, 0.0); // generate mode 1: sizes the arrays
        // Set after the evaluations, since entry 2 has to exist first. One side of one point gets
        // the value, so swapped magnitude arrays would be noticed.
        src.SetMagnitudeOfTangent(2, 0, 9.5);
    }
    // Name and type are left out on purpose of use: copy construction resets them and assignment
    // carries them over, so each test checks them itself.
    static void ExpectSameCurve(const CSpline& a, const CSpline& b)
    {
        EXPECT_EQ(a.GetMode(), b.GetMode());
        EXPECT_EQ(a.GetSplineGenerateMd(), b.GetSplineGenerateMd());
        EXPECT_EQ(a.GetCurveSetting(), b.GetCurveSetting());
        EXPECT_EQ(a.GetStatus(), b.GetStatus());
        EXPECT_EQ(a.GetStatusIndex(1), b.GetStatusIndex(1));
        // ASSERT, because the loops index both splines by the size of the first.
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            EXPECT_PNT_NEAR(a.p(i), b.p(i), 0.0);
        ASSERT_EQ(a.GetTangentCount(), b.GetTangentCount());
        for (int i = 0; i < a.GetTangentCount(); ++i) {
            EXPECT_PNT_NEAR(a.GetTangentOfCtrlPnt(i), b.GetTangentOfCtrlPnt(i), 0.0);
            EXPECT_EQ(a.GetMagnitudeOfTangent(i, 0), b.GetMagnitudeOfTangent(i, 0));
            EXPECT_EQ(a.GetMagnitudeOfTangent(i, 1), b.GetMagnitudeOfTangent(i, 1));
        }
    }
    CSpline src;
};

TEST_F(SplineCopyTest, CopyConstructorGivesAFreshEntity)
{
    const SplineProbe copy(src);
    ExpectSameCurve(copy, src);
    EXPECT_EQ(copy.GetName(), "None");
    EXPECT_EQ(copy.Type(), -1);
}

TEST_F(SplineCopyTest, AssignmentTakesNameAndType)
{
    SplineProbe dst;
    // The cast selects the assignment of CSpline; the probe's constructor from a CSpline is
    // explicit, so a plain dst = src would not compile.
    static_cast<CSpline&>(dst) = src;
    ExpectSameCurve(dst, src);
    EXPECT_EQ(dst.GetName(), "Outline");
    EXPECT_EQ(dst.Type(), 7);

    // The caller owns the object CreateMe returns, hence the unique_ptr. Unlike a copy-constructed
    // spline, the clone keeps the name.
    std::unique_ptr<CSpline> clone(src.CreateMe());
    ExpectSameCurve(*clone, src);
    EXPECT_EQ(clone->GetName(), "Outline");
    EXPECT_EQ(clone->ClassID(), 0xD4FE5009u);
}

TEST_F(SplineCopyTest, EntityAssignmentActsOnSplinesOnly)
{
    CSpline dst;
    gomb::CtrlEntity& asEntity = dst;
    // Both sides are seen as the base class, so the assignment has to find out at run time that
    // the source is a spline.
    asEntity = static_cast<const gomb::CtrlEntity&>(src);
    ExpectSameCurve(dst, src);
    EXPECT_EQ(dst.GetName(), "Outline");

    // Another kind of entity changes nothing.
    OtherEntity other;
    other.SetName("Other");
    // Copy construction resets the name, so this snapshot serves for the curve alone and the name
    // is checked separately.
    CSpline before(dst);
    asEntity = other;
    ExpectSameCurve(dst, before);
    EXPECT_EQ(dst.GetName(), "Outline");
    // Nor does a spline assigned from itself through the base.
    asEntity = static_cast<const gomb::CtrlEntity&>(dst);
    // An assignment that cleared its target before copying would have lost the points here.
    ExpectSameCurve(dst, before);

    // Backup and restore run through the entity assignment.
    dst.Backup();
    // Points, tangents and mode are all changed after the backup, so the comparison passes only if
    // Restore brings them back.
    dst.ClearCtrlPoint();
    dst.ChangeMode(0);
    dst.Restore();
    ExpectSameCurve(dst, src);
}

