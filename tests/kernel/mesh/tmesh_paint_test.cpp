#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using ::ColorFace;
using ::DrawFace;
using ::FacePaintInfo;

namespace {

constexpr int kB = 16;

// A flat 4 x 4 grid of 10 x 10 squares, laid out with palette colour 5.
TMesh PaintGrid()
{
    gomb::TMeshBase base = meshfix::Grid(4);
    for (int v = 0; v < base.GetVNum(); ++v) {
        base.GetV(v).Pos() *= 10.0;
        base.GetV(v).Pos2d() *= 10.0;
    }
    TMesh m(base);
    m.ComputeNormals();
    m.SetBoundaryFlag(0, 0, 0);
    m.InitTMeshTexPaint(512, kB, 5);
    return m;
}

// Set texels per (face, block), merged over the entries of a draw list.
using Texels = std::map<std::pair<int, int>, std::set<std::pair<int, int>>>;

Texels Painted(const cvector<DrawFace>& list)
{
    Texels out;
    for (unsigned i = 0; i < list.size(); ++i) {
        const DrawFace& d = list[static_cast<int>(i)];
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < kB; ++y)
                for (int x = 0; x < kB; ++x)
                    if (d.block[k].mask.size() == kB * kB && d.block[k].mask[y * kB + x])
                        out[{d.face, k}].insert({x, y});
    }
    return out;
}

// Every texel of the mesh whose surface point is nearer than r to the point or
// segment, found by visiting all of them.
template <typename Dist>
Texels WithinRadius(const TMesh& m, double r, Dist dist)
{
    Texels out;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < kB; ++y)
                for (int x = 0; x < kB; ++x)
                    if (dist(m.TexelSurfacePoint(f, k, x, y)) < r)
                        out[{f, k}].insert({x, y});
    return out;
}

void Stroke(TMesh& m, std::initializer_list<Pnt3> pts)
{
    gomb::FreehandLine& l = m.GetTexPaint().brushLine;
    l.Clear();
    for (const Pnt3& p : pts) {
        l.SurfacePts.push_back(p);
        l.FaceIdx.push_back(m.FindLoacatedFaceIn2D(p));
        l.EdgeIdx.push_back(-1);
        l.BaryCoords.push_back(Pnt3());
    }
}

size_t Count(const Texels& t)
{
    size_t n = 0;
    for (const auto& e : t)
        n += e.second.size();
    return n;
}

} // namespace

TEST(SurfacePaint, ADabSetsExactlyTheTexelsWithinTheBrush)
{
    const struct {
        const char* name;
        Pnt3 centre;
        double radius;
    } cases[] = {
        {"inside one block", Pnt3(16.5, 12.0, 0), 1.2},
        {"across blocks and faces", Pnt3(15.0, 15.0, 0), 3.0},
        {"over a grid corner", Pnt3(20.3, 19.8, 0), 4.5},
        {"at the rim", Pnt3(0.5, 23.0, 0), 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMesh m = PaintGrid();
        m.GetTexPaint().brushRadius = c.radius;
        Stroke(m, {c.centre});
        cvector<ColorFace> colours;
        cvector<DrawFace> draws;
        ASSERT_TRUE(m.TexPaintDrawMesh(colours, draws));
        const Texels expected = WithinRadius(m, c.radius, [&](const Pnt3& p) { return (p - c.centre).Magnitude(); });
        ASSERT_GT(Count(expected), 0u);
        EXPECT_EQ(Painted(draws), expected);

        // Every face listed was given a strip of its own, once, and reports the
        // palette colour it showed before.
        std::set<int> faces;
        for (unsigned i = 0; i < colours.size(); ++i) {
            const ColorFace& cf = colours[static_cast<int>(i)];
            EXPECT_TRUE(faces.insert(cf.face).second) << cf.face;
            EXPECT_EQ(cf.colorIdx, 5);
            EXPECT_TRUE(m.GetTexPaint().faceInfo[cf.face].painted);
            EXPECT_EQ(m.GetTexPaint().faceInfo[cf.face].image, 1);
        }
        std::set<int> drawn;
        for (unsigned i = 0; i < draws.size(); ++i)
            drawn.insert(draws[static_cast<int>(i)].face);
        EXPECT_EQ(faces, drawn);
        EXPECT_EQ(m.GetTexPaint().nDrawFace, static_cast<int>(faces.size()));
    }
}

TEST(SurfacePaint, ADabOnMovedVerticesPaintsWhereTheFaceIsNow)
{
    // Nothing is refreshed after the move: the blocks follow the vertices, so a
    // dab at the same place on the moved face paints the same texel.
    const int f = PaintGrid().FindLoacatedFaceIn2D(Pnt3(10.2, 10.1, 0));
    ASSERT_GE(f, 0);
    auto dab = [f](TMesh& m) {
        m.GetTexPaint().brushRadius = 1e-4;
        Pnt3 P[3];
        for (int k = 0; k < 3; ++k)
            P[k] = m.GetV(m.GetF(f).p(k)).Pos();
        const Pnt3 centroid = (P[0] + P[1] + P[2]) * (1.0 / 3.0);
        gomb::FreehandLine& l = m.GetTexPaint().brushLine;
        l.Clear();
        l.SurfacePts.push_back(P[0] + (centroid - P[0]) * 0.4137 + (P[1] - P[0]) * 0.0571);
        l.FaceIdx.push_back(f);
        l.EdgeIdx.push_back(-1);
        l.BaryCoords.push_back(Pnt3());
        cvector<ColorFace> colours;
        cvector<DrawFace> draws;
        EXPECT_TRUE(m.TexPaintDrawMesh(colours, draws));
        return Painted(draws);
    };
    TMesh still = PaintGrid();
    const Texels expected = dab(still);
    ASSERT_EQ(Count(expected), 1u);
    EXPECT_EQ(expected.begin()->first, std::make_pair(f, 0));
    TMesh moved = PaintGrid();
    for (int v = 0; v < moved.GetVNum(); ++v)
        moved.GetV(v).Pos() += Pnt3(30, -20, 4);
    EXPECT_EQ(dab(moved), expected);
}

TEST(SurfacePaint, ADabSmallerThanATexelPaintsTheTexelUnderIt)
{
    TMesh m = PaintGrid();
    m.GetTexPaint().brushRadius = 1e-4;
    // Between corner 0 and the centroid of the face: inside block 0, on its
    // diagonal, away from the block's borders.
    const int f = m.FindLoacatedFaceIn2D(Pnt3(10.2, 10.1, 0));
    ASSERT_GE(f, 0);
    const Pnt3 corner = m.GetV(m.GetF(f).p(0)).Pos();
    const Pnt3 centre = corner + (m.PaintFacePoints(f).centerPos - corner) * 0.5;
    Stroke(m, {centre});
    cvector<ColorFace> colours;
    cvector<DrawFace> draws;
    ASSERT_TRUE(m.TexPaintDrawMesh(colours, draws));
    const Texels painted = Painted(draws);
    ASSERT_EQ(Count(painted), 1u);
    EXPECT_EQ(painted.begin()->first, std::make_pair(f, 0));
    EXPECT_EQ(*painted.begin()->second.begin(), std::make_pair(8, 8));
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].face, f);

    // At the corner itself the one texel is the corner shared by every face
    // around the vertex: each of them gets its corner texel.
    TMesh c = PaintGrid();
    c.GetTexPaint().brushRadius = 1e-4;
    Stroke(c, {corner + (c.PaintFacePoints(f).centerPos - corner) * 1e-3});
    cvector<ColorFace> cc;
    cvector<DrawFace> cd;
    ASSERT_TRUE(c.TexPaintDrawMesh(cc, cd));
    const Texels around = Painted(cd);
    EXPECT_EQ(Count(around), static_cast<size_t>(c.GetV(c.GetF(f).p(0)).GetAdjFNum()));
    for (const auto& e : around)
        EXPECT_EQ(*e.second.begin(), std::make_pair(0, 0));
}

TEST(SurfacePaint, AStrokeAcrossAnEdgePaintsBothFaces)
{
    TMesh m = PaintGrid();
    m.GetTexPaint().brushRadius = 1.5;
    const Pnt3 p(12.0, 17.0, 0), q(17.0, 12.5, 0); // crosses the diagonal of square (1, 1)
    Stroke(m, {p, q});
    ASSERT_NE(m.GetTexPaint().brushLine.FaceIdx[0], m.GetTexPaint().brushLine.FaceIdx[1]);
    cvector<ColorFace> colours;
    cvector<DrawFace> draws;
    ASSERT_TRUE(m.TexPaintDrawMesh(colours, draws));
    const Texels expected = WithinRadius(m, 1.5, [&](const Pnt3& x) {
        Pnt3 nearest;
        return GetDistanceFromPtToLineSeg(x, p, q, nearest);
    });
    const Texels painted = Painted(draws);
    EXPECT_EQ(painted, expected);
    std::set<int> faces;
    for (const auto& e : painted)
        faces.insert(e.first.first);
    EXPECT_TRUE(faces.count(m.GetTexPaint().brushLine.FaceIdx[0]));
    EXPECT_TRUE(faces.count(m.GetTexPaint().brushLine.FaceIdx[1]));
}

TEST(SurfacePaint, NearlyStraightStrokeIsOneSegment)
{
    TMesh straight = PaintGrid();
    straight.GetTexPaint().brushRadius = 1.0;
    // Mean edge length is about 11.4: the middle points lie well within a fiftieth.
    Stroke(straight, {Pnt3(5, 5.5, 0), Pnt3(12, 5.51, 0), Pnt3(20, 5.49, 0), Pnt3(31, 5.5, 0)});
    cvector<ColorFace> c1;
    cvector<DrawFace> d1;
    ASSERT_TRUE(straight.TexPaintDrawMesh(c1, d1));

    TMesh two = PaintGrid();
    two.GetTexPaint().brushRadius = 1.0;
    Stroke(two, {Pnt3(5, 5.5, 0), Pnt3(31, 5.5, 0)});
    cvector<ColorFace> c2;
    cvector<DrawFace> d2;
    ASSERT_TRUE(two.TexPaintDrawMesh(c2, d2));
    EXPECT_EQ(Painted(d1), Painted(d2));
    EXPECT_EQ(d1.size(), d2.size());
}

TEST(SurfacePaint, RefusesEmptyStrokesAndPointsOffTheMesh)
{
    TMesh m = PaintGrid();
    cvector<ColorFace> colours;
    cvector<DrawFace> draws;
    EXPECT_FALSE(m.TexPaintDrawMesh(colours, draws));
    Stroke(m, {Pnt3(5, 5, 0), Pnt3(6, 5, 0)});
    m.GetTexPaint().brushLine.FaceIdx[0] = -1;
    EXPECT_FALSE(m.TexPaintDrawMesh(colours, draws));
    m.GetTexPaint().brushLine.FaceIdx[0] = 10000; // beyond the faces
    EXPECT_FALSE(m.TexPaintDrawMesh(colours, draws));
    EXPECT_EQ(draws.size(), 0u);
    EXPECT_EQ(colours.size(), 0u);
}

TEST(SurfacePaint, TriangleOfTheFaceCornersSetsEveryTexel)
{
    TMesh m = PaintGrid();
    const int f = 9;
    Pnt3 tri[3];
    for (int k = 0; k < 3; ++k)
        tri[k] = m.GetV(m.GetF(f).p(k)).Pos();
    DrawFace d;
    d.face = f;
    m.TexPaintDrawTriangle(tri, d);
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(d.block[k].mask.size(), static_cast<unsigned>(kB * kB));
        for (int i = 0; i < kB * kB; ++i)
            EXPECT_TRUE(d.block[k].mask[i]) << k << " " << i;
    }
    // Half of the face: the texels on the far side of the cut stay clear.
    const Pnt3 mid = (tri[1] + tri[2]) * 0.5;
    DrawFace half;
    half.face = f;
    m.TexPaintDrawTriangle(std::vector<Pnt3>{tri[0], tri[1], mid}.data(), half);
    int set = 0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < kB * kB; ++i)
            set += half.block[k].mask[i] ? 1 : 0;
    EXPECT_GT(set, 3 * kB * kB / 3);
    EXPECT_LT(set, 3 * kB * kB * 2 / 3);
}

TEST(SurfacePaint, BlockPointsUseFaceNormalsOnBoundaryEdges)
{
    gomb::TMeshBase base = meshfix::Grid(2);
    for (int v = 0; v < base.GetVNum(); ++v) {
        Pnt3& p = base.GetV(v).Pos();
        p.z = 0.5 * p.x * p.x;
    }
    TMesh m(base);
    m.ComputeNormals();
    m.InitTMeshTexPaint(512, kB, 0);
    for (int f = 0; f < m.GetFNum(); ++f) {
        const FacePaintPoints r = m.PaintFacePoints(f);
        for (int k = 0; k < 3; ++k) {
            const Pnt3 n0 = m.GetV(m.GetF(f).p(k)).Norm();
            const Pnt3 n1 = m.GetV(m.GetF(f).p((k + 1) % 3)).Norm();
            const Pnt3 expected = m.GetF(f).GetAdjacent(k) != -1 ? (n0 + n1).Normalize() : m.GetF(f).Norm();
            EXPECT_NEAR((r.edgeNorm[k] - expected).Magnitude(), 0.0, 1e-12) << f << " " << k;
        }
        EXPECT_NEAR(r.centerNorm.Magnitude(), 1.0, 1e-12);
    }
}

// The views watch the vertex-and-face stamp to know when to look at a part's
// shape again; painting reads the shape only, so a stroke over many parts must
// not make every one of them look moved.
TEST(SurfacePaint, AStrokeLeavesTheShapeStampAlone)
{
    TMesh m = PaintGrid();
    m.GetTexPaint().brushRadius = 4.0;
    const gomb::MeshStamp before = static_cast<const TMesh&>(m).VertexFaceStamp();
    m.AverageLenCalculation();
    Stroke(m, {Pnt3(12.0, 17.0, 0), Pnt3(17.0, 12.5, 0), Pnt3(25.0, 14.0, 0)});
    cvector<ColorFace> colours;
    cvector<DrawFace> draws;
    ASSERT_TRUE(m.TexPaintDrawMesh(colours, draws));
    std::set<int> faces;
    for (unsigned i = 0; i < draws.size(); ++i)
        faces.insert(draws[int(i)].face);
    ASSERT_GT(faces.size(), 2u); // the dabs spread over neighbouring faces
    EXPECT_EQ(static_cast<const TMesh&>(m).VertexFaceStamp(), before);
}
