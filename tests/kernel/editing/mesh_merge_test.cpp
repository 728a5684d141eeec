#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/editing/mesh_merge.h"
#include "tests/kernel/editing/editing_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A single triangle with its first corner at `at`, the others far away, every
// vertex marked as welding (MergeTMeshes, MergeMesh) or on the rim (MergeMeshNew).
TMeshBase Tri(const Pnt3& at, double far)
{
    TMeshBase m = meshfix::Make({at, at + Pnt3(far, 0, 0), at + Pnt3(0, far, 0)}, {{0, 1, 2}});
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

using MergeFn = void (*)(TMeshBase*, TMeshBase**, int);

// MergeTMeshes on part meshes made from the inputs; the merge indices are copied back.
void MergeTMeshesOf(TMeshBase* out, TMeshBase** in, int n)
{
    std::vector<gomb::TMesh> parts;
    for (int i = 0; i < n; ++i)
        parts.emplace_back(*in[i]);
    std::vector<gomb::TMesh*> ptrs;
    for (gomb::TMesh& p : parts)
        ptrs.push_back(&p);
    gomb::TMesh result;
    MergeTMeshes(&result, ptrs.data(), n);
    *out = result;
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < in[i]->GetVNum(); ++v)
            in[i]->GetV(v).MapIdx = parts[i].GetV(v).MapIdx;
}

int MergedVertexCount(MergeFn merge, const Pnt3& a, const Pnt3& b)
{
    // The other corners of each triangle lie far apart so that only a and b may weld.
    TMeshBase m0 = Tri(a, 10.0), m1 = Tri(b, -10.0), out;
    TMeshBase* in[] = {&m0, &m1};
    merge(&out, in, 2);
    return out.GetVNum();
}

struct WeldCase {
    const char* name;
    MergeFn merge;
    Pnt3 offset;
    bool welds;
};

TEST(MergeWeld, BoundsAreInclusivePerAxis)
{
    const WeldCase cases[] = {
        {"tmeshes x at 0.1", MergeTMeshesOf, Pnt3(0.1, 0, 0), true},
        {"tmeshes y at 0.1", MergeTMeshesOf, Pnt3(0, 0.1, 0), true},
        {"tmeshes all at 0.1", MergeTMeshesOf, Pnt3(0.1, -0.1, 0.1), true},
        {"tmeshes x beyond", MergeTMeshesOf, Pnt3(0.1000001, 0, 0), false},
        {"tmeshes z beyond", MergeTMeshesOf, Pnt3(0.05, 0.05, 0.11), false},
        {"mesh z at 0.1", MergeMesh, Pnt3(0, 0, 0.1), true},
        {"mesh y beyond", MergeMesh, Pnt3(0, -0.1000001, 0), false},
        {"new x at 0.001", MergeMeshNew, Pnt3(0.001, 0, 0), true},
        {"new z at 0.001", MergeMeshNew, Pnt3(0, 0, -0.001), true},
        {"new x beyond", MergeMeshNew, Pnt3(0.0010001, 0, 0), false},
        {"new within 0.1 only", MergeMeshNew, Pnt3(0.05, 0, 0), false},
    };
    for (const WeldCase& c : cases) {
        // Differences of exactly the bound in double precision: start at 0.
        const int n = MergedVertexCount(c.merge, Pnt3(0, 0, 0), c.offset);
        EXPECT_EQ(n, c.welds ? 5 : 6) << c.name;
    }
}

// Vertices at x = 0, 0.08, 0.16 (each step within 0.1, the ends not), in one mesh
// without faces: B goes to A, C stays.
TEST(MergeWeld, NoChainingThroughAnAbsorbedVertex)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {0.08, 0, 0}, {0.16, 0, 0}}, {}, false);
    for (int v = 0; v < 3; ++v)
        m.GetV(v).BoundaryMark = 1;
    TMeshBase out;
    TMeshBase* in[] = {&m};
    MergeMesh(&out, in, 1);
    ASSERT_EQ(out.GetVNum(), 2);
    EXPECT_EQ(m.GetV(0).MapIdx, 0);
    EXPECT_EQ(m.GetV(1).MapIdx, 0);
    EXPECT_EQ(m.GetV(2).MapIdx, 1);
    EXPECT_DOUBLE_EQ(out.GetV(1).Pos().x, 0.16);
}

TEST(MergeWeld, InteriorVerticesFollowEachMergesRule)
{
    // Two coincident vertices of one mesh; first and second set as the case says.
    auto merged = [](MergeFn merge, int mark0, int mark1, bool rim0) {
        TMeshBase m = meshfix::Make({{1, 1, 1}, {1, 1, 1}}, {}, false);
        m.GetV(0).BoundaryMark = mark0;
        m.GetV(1).BoundaryMark = mark1;
        m.GetV(0).IsOnBoundary() = rim0;
        // Boundary flags count as current, so that MergeMeshNew keeps them.
        TMeshBase out;
        TMeshBase* in[] = {&m};
        merge(&out, in, 1);
        return out.GetVNum();
    };
    EXPECT_EQ(merged(MergeMesh, 0, 0, false), 2);
    EXPECT_EQ(merged(MergeMesh, 1, 0, false), 2);
    EXPECT_EQ(merged(MergeTMeshesOf, 0, 0, false), 2);
    EXPECT_EQ(merged(MergeTMeshesOf, 1, 1, false), 1);

    // MergeMeshNew: an earlier rim vertex absorbs a later interior one, two
    // interior ones stay apart. Built with faces so the rim flags are computed.
    TMeshBase sheet = meshfix::Grid(2);     // vertex 4 is interior, (1, 1, 0)
    TMeshBase patch = meshfix::Grid(2);     // its vertex 4 coincides with sheet's
    TMeshBase out;
    TMeshBase* in[] = {&sheet, &patch};
    MergeMeshNew(&out, in, 2);
    // Every rim vertex of patch is absorbed by sheet's; the two interior centres stay.
    EXPECT_EQ(out.GetVNum(), 10);
    TMeshBase shifted = meshfix::Grid(2);
    for (int v = 0; v < shifted.GetVNum(); ++v)
        shifted.GetV(v).Pos() += Pnt3(-1, -1, 0); // its rim corner (2, 2) lands on sheet's centre
    TMeshBase out2;
    TMeshBase* in2[] = {&shifted, &sheet};
    MergeMeshNew(&out2, in2, 2);
    // shifted's interior (0, 0) is absorbed by nothing earlier; sheet's rim vertices
    // at shifted's rim positions are absorbed; sheet's interior (1, 1) by shifted's rim corner.
    // At the origin shifted's interior centre and sheet's later rim corner stay apart.
    int atCentre = 0, atOrigin = 0;
    for (int v = 0; v < out2.GetVNum(); ++v) {
        if (out2.GetV(v).Pos().x == 1 && out2.GetV(v).Pos().y == 1)
            ++atCentre;
        if (out2.GetV(v).Pos().x == 0 && out2.GetV(v).Pos().y == 0)
            ++atOrigin;
    }
    EXPECT_EQ(atCentre, 1);
    EXPECT_EQ(atOrigin, 2);
    EXPECT_EQ(out2.GetVNum(), 9 + 9 - 3);
}

TEST(MergeMesh, SubMeshIdsIndexTheInputsAndMergeIndicesPointIntoTheResult)
{
    TMeshBase a = meshfix::Grid(2), b = meshfix::Grid(2), c = meshfix::Tetrahedron();
    for (int v = 0; v < b.GetVNum(); ++v)
        b.GetV(v).Pos() += Pnt3(2, 0, 0); // shares the column x = 2 with a
    for (int v = 0; v < c.GetVNum(); ++v)
        c.GetV(v).Pos() += Pnt3(0, 0, 10);
    for (TMeshBase* m : {&a, &b, &c}) {
        m->SetBoundaryFlag(0, 0, 0);
        for (int f = 0; f < m->GetFNum(); ++f)
            m->GetF(f).GetSubMeshID() = 7;
        for (int v = 0; v < m->GetVNum(); ++v)
            m->GetV(v).Color() = gomb::ColorF(0.25f, 0.5f, 0.75f, 1.0f);
    }
    TMeshBase out;
    TMeshBase* in[] = {&a, &b, &c};
    MergeMesh(&out, in, 3);

    // 9 + 9 + 4 vertices; the seam of 3 vertices of b welds into a. The
    // tetrahedron's vertices all lie on no rim: none welds.
    EXPECT_EQ(out.GetVNum(), 9 + 9 + 4 - 3);
    ASSERT_EQ(out.GetFNum(), 8 + 8 + 4);
    for (int f = 0; f < out.GetFNum(); ++f)
        EXPECT_EQ(out.GetF(f).GetSubMeshID(), f < 8 ? 0 : (f < 16 ? 1 : 2)) << f;
    for (TMeshBase* m : {&a, &b, &c})
        for (int v = 0; v < m->GetVNum(); ++v) {
            const int r = m->GetV(v).MapIdx;
            ASSERT_GE(r, 0);
            ASSERT_LT(r, out.GetVNum());
            EXPECT_EQ(out.GetV(r).Pos().x, m->GetV(v).Pos().x);
            EXPECT_EQ(out.GetV(r).Pos().z, m->GetV(v).Pos().z);
            EXPECT_FLOAT_EQ(out.GetV(r).Color()[2], 0.75f);
        }
    // The seam keeps the copy that comes first.
    EXPECT_EQ(b.GetV(0).MapIdx, a.GetV(2).MapIdx);
    // Rebuilt: the two sheets form one 4 x 2 strip, with edges and unit normals.
    EXPECT_EQ(out.GetENum(), 30 + 6);
    EXPECT_NEAR(out.GetV(0).Norm().Magnitude(), 1.0, 1e-12);
}

TEST(MergeMeshNew, CarriesSubMeshIdsAndSourceFacesAndRebuildsTheRim)
{
    TMeshBase a = meshfix::Grid(1), b = meshfix::Grid(1);
    for (int v = 0; v < b.GetVNum(); ++v)
        b.GetV(v).Pos() += Pnt3(1.0005, 0, 0); // within 0.001 of a's right column
    for (int f = 0; f < 2; ++f) {
        a.GetF(f).GetSubMeshID() = 3;
        gomb::SrcFaceID(a.GetF(f)) = 40 + f;
        b.GetF(f).GetSubMeshID() = 5;
        gomb::SrcFaceID(b.GetF(f)) = -1;
    }
    TMeshBase out;
    TMeshBase* in[] = {&a, &b};
    MergeMeshNew(&out, in, 2);
    ASSERT_EQ(out.GetVNum(), 6);
    EXPECT_EQ(out.GetF(1).GetSubMeshID(), 3);
    EXPECT_EQ(gomb::SrcFaceID(out.GetF(1)), 41);
    EXPECT_EQ(out.GetF(2).GetSubMeshID(), 5);
    EXPECT_EQ(gomb::SrcFaceID(out.GetF(3)), -1);
    EXPECT_TRUE(out.HasBoundaryFlagSet());
    EXPECT_EQ(editfix::BoundaryEdgeCount(out), 6);
    // Merge indices are not touched by this merge.
    EXPECT_EQ(a.GetV(0).MapIdx, -1);
}

TEST(MergeEdgeCases, EmptyInputsDegenerateFacesAndAliasedOutput)
{
    TMeshBase out = meshfix::Tetrahedron();
    MergeMesh(&out, nullptr, 0);
    EXPECT_EQ(out.GetVNum(), 0);
    EXPECT_EQ(out.GetENum(), 0);
    EXPECT_EQ(out.GetFNum(), 0);

    // Two corners of one face within reach: the face stays, degenerate.
    gomb::TMesh thin(meshfix::Make({{0, 0, 0}, {0.05, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    thin.SetBoundaryFlag(0, 0, 0);
    gomb::TMesh merged;
    gomb::TMesh* in[] = {&thin};
    MergeTMeshes(&merged, in, 1);
    ASSERT_EQ(merged.GetFNum(), 1);
    EXPECT_EQ(merged.GetVNum(), 2);
    EXPECT_EQ(merged.GetF(0).p(0), merged.GetF(0).p(1));
    // The edge array is sized to the inputs' but left for the caller to build.
    EXPECT_EQ(merged.GetENum(), 3);

    // The output among the inputs is read before it is replaced; nulls count as empty.
    TMeshBase self = meshfix::Grid(1);
    TMeshBase* selfIn[] = {&self, nullptr, &self};
    MergeMeshNew(&self, selfIn, 3);
    EXPECT_EQ(self.GetVNum(), 4);
    EXPECT_EQ(self.GetFNum(), 4);
}

// The two halves of an inflated outline: rims tagged, merged, rebuilt closed.
TEST(MergeTMeshes, TwoHemispheresCloseIntoOneSolid)
{
    const int rings = 8, sides = 24;
    gomb::TMesh top(editfix::Hemisphere(50, rings, sides, true));
    gomb::TMesh bottom(editfix::Hemisphere(50, rings, sides, false));
    for (gomb::TMesh* m : {&top, &bottom}) {
        m->SetBoundaryFlag(0, 0, 0);
        for (int v = 0; v < m->GetVNum(); ++v)
            m->GetV(v).BoundaryMark = m->GetV(v).IsOnBoundary() ? 1 : 0;
    }
    gomb::TMesh out;
    gomb::TMesh* in[] = {&top, &bottom};
    MergeTMeshes(&out, in, 2);
    out.CreateMeshEdges();
    out.ComputeNormals(true, true);
    out.AverageLenCalculation();

    EXPECT_EQ(out.GetVNum(), top.GetVNum() + bottom.GetVNum() - sides);
    EXPECT_EQ(out.GetFNum(), top.GetFNum() + bottom.GetFNum());
    EXPECT_EQ(editfix::BoundaryEdgeCount(out), 0);
    const double volume = out.Get3DVolume();
    EXPECT_GT(volume, 0.9 * 4.0 / 3.0 * M_PI * 50 * 50 * 50);
    EXPECT_LT(volume, 4.0 / 3.0 * M_PI * 50 * 50 * 50);
    // Each bottom rim vertex ends on the top's copy.
    for (int i = 0; i < sides; ++i) {
        const int v = bottom.GetVNum() - sides + i;
        EXPECT_EQ(bottom.GetV(v).MapIdx, top.GetV(top.GetVNum() - sides + i).MapIdx);
    }
}

} // namespace

// Room for the refinement the inflation makes next: the merge is the same,
// and growing the result up to the room keeps every array where it is.
TEST(MergeTMeshes, RoomChangesNothingAndLetsTheResultGrowInPlace)
{
    gomb::TMesh halves[2][2] = {{gomb::TMesh(editfix::Hemisphere(50, 6, 16, true)),
                                 gomb::TMesh(editfix::Hemisphere(50, 6, 16, false))},
                                {gomb::TMesh(editfix::Hemisphere(50, 6, 16, true)),
                                 gomb::TMesh(editfix::Hemisphere(50, 6, 16, false))}};
    for (auto& pair : halves)
        for (gomb::TMesh& m : pair) {
            m.SetBoundaryFlag(0, 0, 0);
            for (int v = 0; v < m.GetVNum(); ++v)
                m.GetV(v).BoundaryMark = m.GetV(v).IsOnBoundary() ? 1 : 0;
        }
    gomb::TMesh plain, roomy;
    gomb::TMesh* a[] = {&halves[0][0], &halves[0][1]};
    gomb::TMesh* b[] = {&halves[1][0], &halves[1][1]};
    MergeTMeshes(&plain, a, 2);
    MergeRoom room;
    room.verts = 4 * plain.GetVNum();
    room.faces = 4 * plain.GetFNum();
    room.edges = room.verts + room.faces + 98; // as CreateMeshEdges reserves
    MergeTMeshes(&roomy, b, 2, room);

    ASSERT_EQ(roomy.GetVNum(), plain.GetVNum());
    ASSERT_EQ(roomy.GetFNum(), plain.GetFNum());
    EXPECT_EQ(roomy.GetENum(), plain.GetENum());
    for (int v = 0; v < plain.GetVNum(); ++v) {
        const Pnt3 &p = roomy.GetV(v).Pos(), &q = plain.GetV(v).Pos(), &n = roomy.GetV(v).Norm();
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << v;
        EXPECT_EQ(roomy.GetV(v).BoundaryMark, plain.GetV(v).BoundaryMark) << v;
        EXPECT_TRUE(n.x == 0.0 && n.y == 0.0 && n.z == 0.0) << v;
    }
    for (int f = 0; f < plain.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(roomy.GetF(f).GetIndex(k), plain.GetF(f).GetIndex(k)) << f;
    for (int v = 0; v < a[0]->GetVNum(); ++v)
        EXPECT_EQ(b[1]->GetV(v).MapIdx, a[1]->GetV(v).MapIdx) << v;

    const gomb::TVert* verts = &roomy.GetV(0);
    const gomb::TEdge* edges = &roomy.GetE(0);
    const gomb::TFace* faces = &roomy.GetF(0);
    roomy.SetVNum(room.verts);
    roomy.SetFNum(room.faces);
    roomy.CreateMeshEdges();
    EXPECT_EQ(&roomy.GetV(0), verts);
    EXPECT_EQ(&roomy.GetE(0), edges);
    EXPECT_EQ(&roomy.GetF(0), faces);
}
