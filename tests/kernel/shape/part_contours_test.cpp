#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "kernel/mesh/tmesh.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"
#include "tests/kernel/geometry/geo_test_util.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::XSubToy;

namespace {

const double kPi = 3.14159265358979323846;

TMesh FromFaces(const cvector<Pnt3>& pts, std::initializer_list<std::array<int, 3>> faces)
{
    TMesh m;
    for (const Pnt3& p : pts) {
        gomb::TVert v;
        v.Pos() = p;
        v.Pos2d() = p;
        m.SetV(v);
    }
    for (const auto& f : faces) {
        gomb::TFace face;
        face.SetIndex(f[0], f[1], f[2]);
        m.SetF(face);
    }
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

cvector<Pnt3> Square()
{
    return geotest::Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0)});
}

// Signed area of face f in the x-y plane.
double FlatArea(const TMesh& m, int f)
{
    const Pnt3 a = m.GetV(m.GetF(f).GetIndex(0)).Pos(), b = m.GetV(m.GetF(f).GetIndex(1)).Pos(),
               c = m.GetV(m.GetF(f).GetIndex(2)).Pos();
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// A closed outline resampled at the given spacing, counter-clockwise.
cvector<Pnt2> Resampled(const cvector<Pnt2>& corners, double spacing)
{
    cvector<Pnt2> out;
    for (int i = 0; i < int(corners.size()); ++i) {
        const Pnt2 a = corners[i], b = corners[(i + 1) % corners.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, int(std::round(len / spacing)));
        for (int k = 0; k < steps; ++k)
            out.push_back(Pnt2(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps));
    }
    return out;
}

// A quality flat triangulation of the outline, each triangle at most area.
TMesh FlatMesh(const cvector<Pnt2>& outline, float area)
{
    XSubToy part;
    part.refArea = area;
    TMesh m;
    EXPECT_TRUE(part.Triangulation(outline, m, 1));
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

// The edges of a chain follow one another from start and return to it; the
// vertices passed, when given, are the ones the chain goes through.
void ExpectClosedChain(const TMesh& m, const cvector<int>& edges, int start, const cvector<int>* verts = nullptr)
{
    ASSERT_FALSE(edges.empty());
    if (verts) {
        ASSERT_EQ(verts->size(), edges.size() + 1);
    }
    int at = start;
    for (int k = 0; k < int(edges.size()); ++k) {
        const gomb::TEdge& e = m.GetE(edges[k]);
        ASSERT_TRUE(e.GetIndex(0) == at || e.GetIndex(1) == at) << "edge " << k << " does not follow";
        at = e.GetIndex(0) == at ? e.GetIndex(1) : e.GetIndex(0);
        if (verts) {
            EXPECT_EQ((*verts)[k + 1], at) << k;
        }
    }
    EXPECT_EQ(at, start);
}

// The chain of a silhouette search starts with the first end of its first edge.
void ExpectClosedChain(const TMesh& m, const cvector<int>& edges)
{
    ASSERT_FALSE(edges.empty());
    ExpectClosedChain(m, edges, m.GetE(edges[0]).GetIndex(0));
}

} // namespace

TEST(PartContours, SilhouetteChains)
{
    // A cube seen along each axis: its side faces are edge-on, so the silhouette
    // is the border of the face towards the eye, closed at its start.
    const Pnt3 dirs[] = {Pnt3(0, 0, 1), Pnt3(0, 0, -1), Pnt3(1, 0, 0), Pnt3(0, -1, 0)};
    for (const Pnt3& dir : dirs) {
        XSubToy part;
        ::CreateCubeMesh(1, 1, 1, part.mesh3D);
        part.mesh3D.CreateMeshEdges();
        part.mesh3D.ComputeNormals(false, true);
        part.contEdges.push_back(999);
        ASSERT_TRUE(part.SearchContEdge(dir));
        ASSERT_EQ(part.contEdges.size(), 4u);
        ExpectClosedChain(part.mesh3D, part.contEdges);
        for (int e : part.contEdges)
            for (int k = 0; k < 2; ++k) {
                const Pnt3 p = part.mesh3D.GetV(part.mesh3D.GetE(e).GetIndex(k)).Pos();
                EXPECT_EQ(p.x * dir.x + p.y * dir.y + p.z * dir.z, 1) << "a vertex off the front face";
            }
    }

    // A flat square seen edge-on has no silhouette.
    XSubToy flat;
    flat.mesh3D = FromFaces(Square(), {{0, 1, 2}, {0, 2, 3}});
    flat.contEdges.push_back(7);
    EXPECT_FALSE(flat.SearchContEdge(Pnt3(1, 0, 0)));
    EXPECT_TRUE(flat.contEdges.empty());
}

TEST(PartContours, SilhouetteOfAnInflatedPart)
{
    // An inflated disc seen along its axis: the silhouette is its rim, where the
    // two halves meet in the sketch plane, one closed chain all round.
    inflatetest::MessageLog log;
    XSubToy part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = inflatetest::Circle(30);
    ASSERT_TRUE(part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, false));
    ASSERT_TRUE(part.SearchContEdge(Pnt3(0, 0, 1)));
    ExpectClosedChain(part.mesh3D, part.contEdges);
    double turned = 0;
    for (int k = 0; k < int(part.contEdges.size()); ++k) {
        const gomb::TEdge& e = part.mesh3D.GetE(part.contEdges[k]);
        const Pnt3 a = part.mesh3D.GetV(e.GetIndex(0)).Pos(), b = part.mesh3D.GetV(e.GetIndex(1)).Pos();
        EXPECT_NEAR(a.z, 0, 1e-6);
        EXPECT_NEAR(std::hypot(a.x, a.y), 30, 1.5);
        turned += std::fabs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y));
    }
    // The chain goes once round the centre.
    EXPECT_NEAR(turned, 2 * kPi, 1e-6);
    EXPECT_TRUE(log.texts.empty());
}

TEST(PartContours, OuterContourOfFlatPositions)
{
    // Two triangles: from the first vertex of largest x round the four sides.
    XSubToy square;
    square.mesh3D = FromFaces(Square(), {{0, 1, 2}, {0, 2, 3}});
    ASSERT_TRUE(square.SearchContEdge1());
    EXPECT_EQ(std::vector<int>(square.contVerts.begin(), square.contVerts.end()), (std::vector<int>{1, 0, 3, 2, 1}));
    ASSERT_EQ(square.contEdges.size(), 4u);
    ExpectClosedChain(square.mesh3D, square.contEdges, 1, &square.contVerts);
    for (int e : square.contEdges)
        EXPECT_TRUE(square.mesh3D.GetE(e).IsBoundary());

    // A concave outline with inner vertices: the walk goes round the outline
    // only, every boundary vertex once.
    const cvector<Pnt2> ell = Resampled(geotest::Pts2({Pnt2(0, 0), Pnt2(6, 0), Pnt2(6, 2), Pnt2(2, 2), Pnt2(2, 6),
                                                      Pnt2(0, 6)}),
                                        1.0);
    XSubToy part;
    part.mesh3D = FlatMesh(ell, 0.4f);
    for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
        part.mesh3D.GetV(v).Pos2d() = part.mesh3D.GetV(v).Pos();
    ASSERT_GT(part.mesh3D.GetVNum(), int(ell.size())); // inner vertices exist
    ASSERT_TRUE(part.SearchContEdge1());
    ASSERT_EQ(part.contVerts.size(), ell.size() + 1);
    EXPECT_EQ(part.contVerts[0], part.contVerts[part.contVerts.size() - 1]);
    std::set<int> seen;
    for (int i = 0; i + 1 < int(part.contVerts.size()); ++i) {
        EXPECT_TRUE(part.mesh3D.GetV(part.contVerts[i]).IsOnBoundary()) << i;
        seen.insert(part.contVerts[i]);
    }
    EXPECT_EQ(seen.size(), ell.size());
    EXPECT_EQ(part.mesh3D.GetV(part.contVerts[0]).Pos2d().x, 6);
    ExpectClosedChain(part.mesh3D, part.contEdges, part.contVerts[0], &part.contVerts);
}

TEST(PartContours, StripPatchBetweenTwoLines)
{
    // A straight line from P to Q and an arch from Q back to P in the x-z plane.
    cvector<Pnt3> line, arch;
    for (int i = 0; i <= 20; ++i)
        line.push_back(Pnt3(i * 0.5, 0, 0));
    for (int i = 0; i <= 20; ++i)
        arch.push_back(Pnt3(10 - i * 0.5, 0, 3 * std::sin(kPi * i / 20)));

    XSubToy part;
    part.refArea = 1.0f;
    TMesh coarse, fine;
    ASSERT_TRUE(part.Triangulation3D(line, arch, coarse, 0));
    EXPECT_EQ(part.refArea, 1.0f);
    ASSERT_GT(coarse.GetFNum(), 0);
    for (int v = 0; v < coarse.GetVNum(); ++v) {
        const Pnt3 p = coarse.GetV(v).Pos();
        EXPECT_NEAR(p.y, 0, 1e-9);
        EXPECT_GE(p.z, -1e-6);
        EXPECT_LE(p.z, 3 * std::sin(kPi * std::min(std::max(p.x / 10, 0.0), 1.0)) + 0.05) << p.x;
        // The rim sits exactly on points of the two lines.
        if (coarse.GetV(v).IsOnBoundary()) {
            bool onRim = false;
            for (const Pnt3& q : line)
                onRim = onRim || (q - p).Magnitude() == 0;
            for (const Pnt3& q : arch)
                onRim = onRim || (q - p).Magnitude() == 0;
            EXPECT_TRUE(onRim) << p.x << ", " << p.z;
        }
    }
    // Every face turns the same way: the normals all point to one side of the
    // x-z plane (a face pinched flat at the strip's ends has none).
    int plus = 0, minus = 0;
    for (int f = 0; f < coarse.GetFNum(); ++f) {
        const double ny = coarse.GetF(f).Norm().y;
        plus += ny > 0.5 ? 1 : 0;
        minus += ny < -0.5 ? 1 : 0;
    }
    EXPECT_GT(plus + minus, coarse.GetFNum() / 2);
    EXPECT_TRUE(plus == 0 || minus == 0) << plus << " / " << minus;

    // A smaller part triangle area gives a finer patch.
    part.refArea = 0.2f;
    ASSERT_TRUE(part.Triangulation3D(line, arch, fine, 0));
    EXPECT_GT(fine.GetFNum(), coarse.GetFNum());

    // An area bound too small for the triangulator is refused, not run: an
    // empty patch, the part's area restored.
    part.refArea = 0.001f;
    TMesh none = inflatetest::Marker();
    EXPECT_TRUE(part.Triangulation3D(line, arch, none, 0));
    EXPECT_EQ(none.GetFNum(), 0);
    EXPECT_EQ(part.refArea, 0.001f);

    // Ends that do not meet, an empty list, and lines on top of each other.
    part.refArea = 1.0f;
    cvector<Pnt3> shifted = arch;
    shifted[0].x += 0.002;
    cvector<Pnt3> back;
    for (int i = 20; i >= 0; --i)
        back.push_back(line[i]);
    struct Case {
        const char* what;
        cvector<Pnt3> a, b;
    };
    const Case refused[] = {
        {"ends 0.002 apart", line, shifted}, {"empty first", cvector<Pnt3>(), arch},
        {"empty second", line, cvector<Pnt3>()}, {"no width", line, back}};
    for (const Case& c : refused) {
        TMesh kept = inflatetest::Marker();
        EXPECT_FALSE(part.Triangulation3D(c.a, c.b, kept, 0)) << c.what;
        EXPECT_EQ(kept.GetFNum(), 4) << c.what;
        EXPECT_EQ(kept.GetVNum(), 4) << c.what;
    }
}

TEST(PartContours, CornerRefinement)
{
    XSubToy part;

    // One triangle: all three corners are sharp, so it becomes four faces of the
    // same orientation at the midpoints of its edges.
    TMesh tri = FromFaces(geotest::Pts({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 4, 0)}), {{0, 1, 2}});
    part.Adpative2DMesh(tri);
    ASSERT_EQ(tri.GetFNum(), 4);
    ASSERT_EQ(tri.GetVNum(), 6);
    double area = 0;
    for (int f = 0; f < 4; ++f) {
        EXPECT_NEAR(FlatArea(tri, f), 2, 1e-12) << f;
        area += FlatArea(tri, f);
    }
    EXPECT_NEAR(area, 8, 1e-12);
    for (int v = 0; v < 6; ++v)
        EXPECT_TRUE(tri.GetV(v).IsOnBoundary()) << v;

    // An octagon: no corner sharper than 108 degrees and no narrow place. Only
    // the relaxation acts: inner vertices move, boundary vertices and the faces
    // stay.
    cvector<Pnt2> octagon;
    for (int k = 0; k < 8; ++k)
        octagon.push_back(Pnt2(6 * std::cos(k * kPi / 4), 6 * std::sin(k * kPi / 4)));
    TMesh oct = FlatMesh(Resampled(octagon, 1.0), 0.43f);
    const TMesh before = oct;
    part.Adpative2DMesh(oct);
    ASSERT_EQ(oct.GetFNum(), before.GetFNum());
    ASSERT_EQ(oct.GetVNum(), before.GetVNum());
    int moved = 0;
    for (int v = 0; v < oct.GetVNum(); ++v) {
        const double d = (oct.GetV(v).Pos() - before.GetV(v).Pos()).Magnitude();
        if (before.GetV(v).IsOnBoundary())
            EXPECT_EQ(d, 0) << v;
        else
            moved += d > 0 ? 1 : 0;
    }
    EXPECT_GT(moved, 0);

    // A spike of 30 degrees: the faces at its tip are split and smaller, the
    // outline keeps its place and area, every face keeps its orientation.
    const cvector<Pnt2> spike =
        Resampled(geotest::Pts2({Pnt2(0, -3), Pnt2(3 / std::tan(kPi / 12), 0), Pnt2(0, 3)}), 1.0);
    TMesh sharp = FlatMesh(spike, 0.43f);
    double areaBefore = 0, tipBefore = 0;
    for (int f = 0; f < sharp.GetFNum(); ++f)
        areaBefore += FlatArea(sharp, f);
    int tip = 0;
    for (int v = 1; v < sharp.GetVNum(); ++v)
        if (sharp.GetV(v).Pos().x > sharp.GetV(tip).Pos().x)
            tip = v;
    for (int f = 0; f < sharp.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (sharp.GetF(f).GetIndex(k) == tip)
                tipBefore = std::max(tipBefore, FlatArea(sharp, f));
    const int facesBefore = sharp.GetFNum();
    part.Adpative2DMesh(sharp);
    EXPECT_GT(sharp.GetFNum(), facesBefore);
    double areaAfter = 0, tipAfter = 0;
    for (int f = 0; f < sharp.GetFNum(); ++f) {
        EXPECT_GT(FlatArea(sharp, f), 0) << f;
        areaAfter += FlatArea(sharp, f);
        for (int k = 0; k < 3; ++k)
            if (sharp.GetF(f).GetIndex(k) == tip)
                tipAfter = std::max(tipAfter, FlatArea(sharp, f));
    }
    EXPECT_NEAR(areaAfter, areaBefore, 1e-9);
    EXPECT_LT(tipAfter, 0.5 * tipBefore);
}
