#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::ColorF;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Every index held by the records points into its array.
void ExpectIndicesInRange(const TMeshBase& m)
{
    const int nv = m.GetVNum(), ne = m.GetENum(), nf = m.GetFNum();
    for (int v = 0; v < nv; ++v) {
        for (unsigned k = 0; k < m.GetV(v).AdjE().size(); ++k)
            ASSERT_TRUE(m.GetV(v).AdjE()[k] >= 0 && m.GetV(v).AdjE()[k] < ne) << "vertex " << v;
        for (unsigned k = 0; k < m.GetV(v).AdjF().size(); ++k)
            ASSERT_TRUE(m.GetV(v).AdjF()[k] >= 0 && m.GetV(v).AdjF()[k] < nf) << "vertex " << v;
    }
    for (int e = 0; e < ne; ++e)
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m.GetE(e).p(i) >= 0 && m.GetE(e).p(i) < nv) << "edge " << e;
            ASSERT_TRUE(m.GetE(e).GetFIdx(i) >= -1 && m.GetE(e).GetFIdx(i) < nf) << "edge " << e;
        }
    for (int f = 0; f < nf; ++f)
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(m.GetF(f).p(i) >= 0 && m.GetF(f).p(i) < nv) << "face " << f;
            ASSERT_TRUE(m.GetF(f).GetEdgeRef(i) >= 0 && m.GetF(f).GetEdgeRef(i) < ne) << "face " << f;
        }
}

// A flat grid with upward normals and its rest shape where it lies.
TMeshBase RestingGrid(int n)
{
    TMeshBase m = meshfix::Grid(n);
    m.ComputeNormals(false, true);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos_Org() = m.GetV(v).Pos();
    return m;
}

int VertexAt(const TMeshBase& m, double x, double y)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        if (m.GetV(v).Pos().x == x && m.GetV(v).Pos().y == y)
            return v;
    return -1;
}

bool SameColour(const ColorF& a, const ColorF& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]; }

} // namespace

// Deleting a vertex of valence k from a closed mesh takes k edges and k faces and
// leaves one hole of k edges; every other record keeps its data under the new
// numbering, and each edge around the hole keeps its remaining face in slot 0.
TEST(VertexEditing, DeletingAVertexLeavesOneHoleOfItsValence)
{
    const TMeshBase sphere = meshfix::Icosphere(2, 10);
    for (int v : {0, 5, 13, sphere.GetVNum() - 1}) {
        TMeshBase m = sphere;
        const int k = m.GetV(v).GetAdjENum();
        SCOPED_TRACE(testing::Message() << "vertex " << v << " of valence " << k);
        ASSERT_TRUE(m.DeleteVertex(v));
        EXPECT_EQ(m.GetVNum(), sphere.GetVNum() - 1);
        EXPECT_EQ(m.GetENum(), sphere.GetENum() - k);
        EXPECT_EQ(m.GetFNum(), sphere.GetFNum() - k);
        ExpectIndicesInRange(m);
        for (int w = 0; w < m.GetVNum(); ++w) {
            const Pnt3 a = m.GetV(w).Pos(), b = sphere.GetV(w < v ? w : w + 1).Pos();
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z);
        }
        int open = 0;
        for (int e = 0; e < m.GetENum(); ++e) {
            if (m.GetE(e).GetFIdx(1) != -1)
                continue;
            ++open;
            const int f = m.GetE(e).GetFIdx(0);
            ASSERT_GE(f, 0);
            EXPECT_TRUE(m.IsEdgeOnFace(e, f));
        }
        EXPECT_EQ(open, k);
        // Rebuilt, the hole is one loop of k vertices.
        m.CreateMeshEdges();
        m.SetBoundaryFlag(0, 0, 0);
        gomb::cvector<gomb::cvector<int>> loops, loopEdges;
        m.FindBLoop(loops, loopEdges);
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loopEdges[0].size(), static_cast<unsigned>(k));
        EXPECT_EQ(unionfix::Euler(m), 1);
    }
}

// A vertex without edges or faces only goes; indices outside the mesh change nothing.
TEST(VertexEditing, DeletingALooseOrInvalidVertex)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 3}});
    ASSERT_TRUE(m.DeleteVertex(1));
    ASSERT_EQ(m.GetVNum(), 3);
    EXPECT_EQ(m.GetFNum(), 1);
    EXPECT_EQ(m.GetENum(), 3);
    EXPECT_EQ(m.GetF(0).p(0), 0);
    EXPECT_EQ(m.GetF(0).p(1), 1);
    EXPECT_EQ(m.GetF(0).p(2), 2);
    ExpectIndicesInRange(m);

    const TMeshBase before = m;
    for (int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(m.DeleteVertex(bad));
        EXPECT_TRUE(unionfix::SameMesh(m, before));
    }
}

// Pushes out and in: the brush centre rises by at most 1.5 height (falls by at
// most 2 height), repeated pushes stay within that bound of the rest shape, and
// vertices beyond the brush and its one ring do not move.
TEST(VertexEditing, PushStaysWithinItsLimitAndItsRegion)
{
    struct Case {
        bool convex;
        double low, high; // bounds of every height, in units of `height`
    };
    const double height = 0.5, radius = 2.5;
    for (const Case& c : {Case{true, 0.0, 1.5}, Case{false, -2.0, 0.0}}) {
        SCOPED_TRACE(c.convex ? "convex" : "concave");
        TMeshBase m = RestingGrid(12);
        const int centre = VertexAt(m, 6, 6);
        const Pnt3 at = m.GetV(centre).Pos();
        const int face = m.GetV(centre).AdjF()[0];
        double first = 0;
        for (int round = 0; round < 12; ++round) {
            m.ModifyConvexOrConcave(face, at, radius, height, Pnt3(99, 99, 99), c.convex);
            if (round == 0)
                first = m.GetV(centre).Pos().z;
            for (int v = 0; v < m.GetVNum(); ++v) {
                const double z = m.GetV(v).Pos().z;
                ASSERT_GE(z, c.low * height - 1e-9);
                ASSERT_LE(z, c.high * height + 1e-9);
                const Pnt3 d = m.GetV(v).Pos_Org() - at;
                // Brush radius plus its ring of neighbours, with room for the
                // brushed vertices drifting sideways as the bump grows.
                if (std::sqrt(d.x * d.x + d.y * d.y) > radius + 3.0) {
                    ASSERT_EQ(z, 0.0) << "vertex " << v << " outside the region moved";
                }
            }
        }
        EXPECT_NE(first, 0.0);
        EXPECT_EQ(first > 0, c.convex);
    }
    // A face that is no face of the mesh does nothing.
    TMeshBase m = RestingGrid(4);
    const TMeshBase before = m;
    m.ModifyConvexOrConcave(-1, Pnt3(2, 2, 0), 3, 1, Pnt3(), true);
    m.ModifyConvexOrConcave(m.GetFNum(), Pnt3(2, 2, 0), 3, 1, Pnt3(), true);
    EXPECT_TRUE(unionfix::SameMesh(m, before));
}

// Paint under a brush, the fill of a region of one colour, and the colour read
// at a face.
TEST(VertexEditing, PaintFillAndReadColours)
{
    const uint32_t red = 0x0000FF, greenish = 0x20FF10;
    const ColorF white(1, 1, 1, 1), pureRed(1, 0, 0, 1);
    const ColorF greenishF(16 / 255.0f, 1.0f, 32 / 255.0f, 1.0f);

    // Paint: only the vertices within the radius that are connected to the face's
    // corners through such vertices.
    TMeshBase m = meshfix::Grid(8);
    m.SetVertColor(0xFFFFFF);
    const int centre = VertexAt(m, 4, 4);
    m.VertexPaint(m.GetV(centre).AdjF()[0], Pnt3(4, 4, 0), 1.5, red);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 d = m.GetV(v).Pos() - Pnt3(4, 4, 0);
        EXPECT_TRUE(SameColour(m.GetV(v).Color(), d.Magnitude() <= 1.5 ? pureRed : white)) << v;
    }
    // A brush that reaches none of the face's corners paints nothing.
    const TMeshBase painted = m;
    m.VertexPaint(0, Pnt3(4, 4, 0), 1.0, greenish);
    m.VertexPaint(-1, Pnt3(4, 4, 0), 9.0, greenish);
    for (int v = 0; v < m.GetVNum(); ++v)
        EXPECT_TRUE(SameColour(m.GetV(v).Color(), painted.GetV(v).Color()));

    // Fill: a column of vertices whose red differs in the last bit walls the
    // fill off; the red patch and the far side stay as they are.
    TMeshBase g = meshfix::Grid(8);
    g.SetVertColor(0xFFFFFF);
    ColorF almost = white;
    almost[0] = std::nextafter(1.0f, 0.0f);
    for (int v = 0; v < g.GetVNum(); ++v)
        if (g.GetV(v).Pos().x == 5)
            g.GetV(v).Color() = almost;
    g.GetV(VertexAt(g, 1, 1)).Color() = pureRed;
    g.ColorFill(g.GetV(VertexAt(g, 3, 7)).AdjF()[0], Pnt3(), greenish);
    for (int v = 0; v < g.GetVNum(); ++v) {
        const Pnt3 p = g.GetV(v).Pos();
        const ColorF expect = p.x == 5 ? almost : (p.x > 5 ? white : (p.x == 1 && p.y == 1 ? pureRed : greenishF));
        EXPECT_TRUE(SameColour(g.GetV(v).Color(), expect)) << p.x << "," << p.y;
    }

    // Reading: the face's first corner, whatever the others hold.
    const int f = g.GetV(VertexAt(g, 1, 1)).AdjF()[0];
    ColorF read(0, 0, 0, 0);
    g.GetVertexColor(f, Pnt3(), read);
    EXPECT_TRUE(SameColour(read, g.GetV(g.GetF(f).p(0)).Color()));
    ColorF untouched(0.5f, 0.5f, 0.5f, 0.5f);
    g.GetVertexColor(g.GetFNum(), Pnt3(), untouched);
    EXPECT_TRUE(SameColour(untouched, ColorF(0.5f, 0.5f, 0.5f, 0.5f)));
}
