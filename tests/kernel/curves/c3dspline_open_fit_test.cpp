// Open surface splines of few control points fitted on a sphere with the fitter
// that drawing uses: the fit reaches every control point, its points lie on their
// faces, and the lines built from it are complete and join end to end. Control
// points at face centres of a coarse sphere put the walk on lines of symmetry,
// where the cutting plane passes exactly through mesh corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/c3dspline.h"
#include "kernel/curves/line_segment.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::CLineSegment;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

Pnt3 FaceCentre(const TMeshBase& m, int f) { return (Corner(m, f, 0) + Corner(m, f, 1) + Corner(m, f, 2)) * (1.0 / 3.0); }

// The face whose centre lies nearest to the direction `dir` from `centre`.
int FaceToward(const TMeshBase& m, const Pnt3& centre, Pnt3 dir)
{
    dir = dir.Normalize();
    int best = -1;
    double bestDot = -2;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const double d = (FaceCentre(m, f) - centre).Normalize().dotmultiple(dir);
        if (d > bestDot) {
            bestDot = d;
            best = f;
        }
    }
    return best;
}

// Fits the open spline through the given points with the drawing's fitter, builds
// its lines and checks what every drawn spline relies on.
void ExpectFitsAndJoins(TMeshBase& m, const cvector<Pnt3>& pts, const cvector<int>& faces)
{
    const int n = int(pts.size());
    C3DSpline s(pts, faces, 0, false);
    ASSERT_EQ(s.spline.GetMode(), 1u);
    ASSERT_TRUE(s.CreateFitSplineCLinesCfsAndCpts(m, 0));
    ASSERT_EQ(int(s.segFitCounts.size()), n - 1);
    ASSERT_EQ(s.fitPoints.size(), s.fitFaces.size());
    for (unsigned j = 0; j < s.fitPoints.size(); ++j)
        EXPECT_TRUE(InTriangle(m, s.fitPoints[j], s.fitFaces[j])) << "fit point " << j;
    // Each segment ends exactly on its control point.
    int j = 0;
    for (int i = 0; i + 1 < n; ++i) {
        j += s.segFitCounts[i];
        EXPECT_EQ((s.fitPoints[j] - pts[i + 1]).Magnitude(), 0.0) << "segment " << i;
        EXPECT_EQ(s.fitFaces[j], faces[i + 1]) << "segment " << i;
    }

    CLineSegment set;
    cvector<C3DLine> lines;
    ASSERT_TRUE(s.CreateCLinesFromCtrlPtsAndFaces(m, set, lines));
    ASSERT_EQ(int(lines.size()), n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        const C3DLine& l = lines[i];
        ExpectConsistent(m, l, 1e-6);
        EXPECT_EQ((l.cpt[0] - pts[i]).Magnitude(), 0.0);
        EXPECT_EQ((l.cpt[1] - pts[i + 1]).Magnitude(), 0.0);
        EXPECT_EQ(l.cf[0], faces[i]);
        EXPECT_EQ(l.cf[1], faces[i + 1]);
        // On a sphere about the origin the line is no shorter than the chord, and the
        // straight segment of a two-point spline follows the great circle through its
        // ends: not much longer than the arc.
        const Pnt3 a = pts[i], b = pts[i + 1];
        const double arc = std::acos(std::min(1.0, a.Normalize().dotmultiple(b.Normalize()))) * a.Magnitude();
        EXPECT_GE(l.GetLength(), Chord(l) - 1e-9);
        if (n == 2) {
            EXPECT_LE(l.GetLength(), arc * 1.1 + 1e-9);
        }
    }
}

} // namespace

// Two and three control points at face centres, and their mirror images across a
// plane of symmetry of the sphere, on coarse and fine spheres of two sizes.
TEST(OpenSurfaceSplineFit, FaceCentresOnASphere)
{
    struct Case {
        const char* name;
        std::vector<Pnt3> dirs;
    };
    const std::vector<Case> cases = {
        {"neighbours", {Pnt3(0, 0, 1), Pnt3(0.3, 0.1, 1)}},
        {"across the symmetry plane", {Pnt3(-0.3, 0, 1), Pnt3(0.3, 0.1, 1)}},
        {"mirrored pair", {Pnt3(-0.5, 0, 1), Pnt3(0.5, 0, 1)}},
        {"quarter turn", {Pnt3(-1, 0, 1), Pnt3(1, 0.3, 0.8)}},
        {"three points", {Pnt3(-1, 0.2, 1), Pnt3(0, 0.5, 1), Pnt3(1, 0.1, 0.9)}},
        {"three points on a meridian", {Pnt3(0, -0.6, 1), Pnt3(0, 0, 1), Pnt3(0, 0.6, 1)}},
    };
    for (int levels : {2, 3})
        for (double radius : {50.0, 150.0}) {
            TMeshBase m = Ready(meshfix::Icosphere(levels, radius));
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", levels " << levels << ", radius " << radius);
                cvector<Pnt3> pts;
                cvector<int> faces;
                for (const Pnt3& d : c.dirs) {
                    const int f = FaceToward(m, Pnt3(), d);
                    pts.push_back(FaceCentre(m, f));
                    faces.push_back(f);
                }
                ExpectFitsAndJoins(m, pts, faces);
            }
        }
}

// Pairs and short runs of random points on the upper half of a coarse sphere.
TEST(OpenSurfaceSplineFit, RandomPointsOnASphere)
{
    TMeshBase m = Ready(meshfix::Icosphere(2, 100.0));
    std::mt19937 rng(7);
    for (int count : {2, 3, 4})
        for (int trial = 0; trial < 40; ++trial) {
            cvector<Pnt3> pts;
            cvector<int> faces;
            while (int(pts.size()) < count) {
                const Sample s = RandomSample(m, rng);
                if (s.p.z < 30 || (pts.size() > 0 && (s.p - pts[pts.size() - 1]).Magnitude() > 80))
                    continue;
                pts.push_back(s.p);
                faces.push_back(s.face);
            }
            SCOPED_TRACE(testing::Message() << count << " points, trial " << trial);
            ExpectFitsAndJoins(m, pts, faces);
        }
}
