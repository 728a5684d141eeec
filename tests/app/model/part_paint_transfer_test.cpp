// Paint following a part's faces into a new mesh: copies with images of their
// own, mirrored copies for planes and corner orders of every kind, the
// rebuild after an edit (turned, mirrored and new faces, seams), the real cut
// of the kernel, the merge of two atlases, and the texels of images no part
// names any more being freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/paint_image_release.h"
#include "app/model/part_commands.h"
#include "app/model/part_paint_copy.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/texture.h"
#include "kernel/editing/face_source.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/pencil_carry.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using paintfix::Same;
using paintfix::PlainColour;
using paintfix::ShowsSourcePaint;

namespace {

constexpr uint32_t kBase = 0x0000FF;  // red
constexpr uint32_t kGreen = 0x00FF00;

class PaintTransferTest : public docfake::DocTest {
public:
    int AddPart(gomb::TMeshBase mesh, uint32_t colour = kBase) { return paintfix::AddPlainPart(*doc, mesh, colour); }
    gomb::TMesh& Mesh(int i) { return doc->m_model.subToys[i].mesh3D; }
    // The model's one part after this: a plain blue sphere.
    int OnlyBlueSphere()
    {
        doc->m_model.subToys.clear();
        return AddPart(meshfix::Icosphere(2, 20), 0x0000FF);
    }
    int Index(uint32_t colorRef) { return doc->AddTexPaintColor(painttexels::PackedFromColorRef(colorRef)); }
    gomb::ColorI Colour(uint32_t colorRef) { return painttexels::FromColorRef(colorRef); }
    // The texel (column, row) of face f's strip.
    gomb::ColorI StripTexel(const gomb::TMesh& mesh, int f, int column, int row)
    {
        return StripTexelRef(mesh, f, column, row);
    }
    gomb::ColorI& StripTexelRef(const gomb::TMesh& mesh, int f, int column, int row)
    {
        const FacePaintInfo& info = mesh.GetTexPaint().faceInfo[f];
        gomb::Texture* t = painttexels::ImageTexture(mesh, doc->m_scene, info.image);
        return t->GetImage()(unsigned(info.x + column), unsigned(info.y + row));
    }
};

Pnt3 Same3(const Pnt3& p)
{
    return p;
}

// A copy of mesh whose face f has its corners turned by turn(f) places
// (0 keeps them), each face keeping its source face and sub-mesh id 0.
gomb::TMesh Turned(const gomb::TMesh& mesh, const std::function<int(int)>& turn)
{
    gomb::TMesh out = mesh;
    for (int f = 0; f < out.GetFNum(); ++f) {
        const gomb::TFace& from = mesh.GetF(f);
        const int r = turn(f);
        out.GetF(f).SetIndex(from.p(r % 3), from.p((r + 1) % 3), from.p((r + 2) % 3));
        gomb::SrcFaceID(out.GetF(f)) = f;
        out.GetF(f).GetSubMeshID() = 0;
    }
    out.CreateMeshEdges();
    out.ComputeNormals(true, true);
    return out;
}

} // namespace

TEST_F(PaintTransferTest, APastedCopyHasImagesOfItsOwn)
{
    const int src = AddPart(meshfix::Icosphere(1, 10));
    for (int f : {0, 3, 9})
        paintfix::PaintPattern(*doc, Mesh(src), f);
    gomb::cvector<int> ids;
    ids.push_back(doc->m_model.subToys[src].id);
    Pnt3 offset(0, 0, 0);
    ASSERT_EQ(partcmd::PasteParts(*doc, ids, offset, SubMode::Select), partcmd::Outcome::Done);
    const gomb::TMesh& from = Mesh(src);
    const gomb::TMesh& copy = Mesh(1);
    const TexPaint& a = from.GetTexPaint();
    const TexPaint& b = copy.GetTexPaint();
    ASSERT_EQ(b.imageTexIdx.size(), a.imageTexIdx.size());
    EXPECT_EQ(b.imageTexIdx[0], a.imageTexIdx[0]);
    for (int i = 1; i < int(a.imageTexIdx.size()); ++i)
        EXPECT_NE(b.imageTexIdx[i], a.imageTexIdx[i]);
    for (int f = 0; f < copy.GetFNum(); ++f)
        EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, copy, f, from, a, f, Same3)) << "face " << f;

    // Painting the copy leaves the source as it was.
    const gomb::ColorI before = StripTexel(from, 3, 2, 2);
    const FacePaintInfo& info = b.faceInfo[3];
    painttexels::ImageTexture(copy, doc->m_scene, info.image)->GetImage()(unsigned(info.x + 2), unsigned(info.y + 2)) =
        gomb::ColorI(1, 2, 3, 255);
    EXPECT_TRUE(Same(StripTexel(from, 3, 2, 2), before));
    EXPECT_FALSE(Same(StripTexel(copy, 3, 2, 2), before));
}

TEST_F(PaintTransferTest, AMirroredCopyShowsThePatternMirroredWhateverItsCornerOrder)
{
    // The copy is mirrored in a plane (not along an axis for one case), its
    // faces' corners in the order the mirror leaves them or turned; every face
    // must show at each point what its source shows at the mirror point.
    struct Case {
        const char* name;
        Pnt3 normal, point;
        int order[3];  // the copy's corner c is the source's corner order[c]
        bool givePlane;
    };
    const double s = 1 / std::sqrt(3.0);
    const Case cases[] = {
        {"x plane, reversed", Pnt3(1, 0, 0), Pnt3(30, 0, 0), {2, 1, 0}, true},
        {"slanted plane, reversed", Pnt3(s, s, s), Pnt3(20, 5, 0), {2, 1, 0}, true},
        {"z plane, reversed and turned", Pnt3(0, 0, 1), Pnt3(0, 0, -15), {1, 0, 2}, true},
        {"y plane, found from the vertices", Pnt3(0, 1, 0), Pnt3(0, 40, 0), {0, 2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_model.subToys.clear();
        const int src = AddPart(meshfix::Icosphere(1, 10));
        for (int f = 0; f < Mesh(src).GetFNum(); f += 2)
            paintfix::PaintPattern(*doc, Mesh(src), f);
        PlainColour(Mesh(src), 1, Index(kGreen));
        auto mirror = [&c](const Pnt3& p) {
            const double d = (c.point - p).x * c.normal.x + (c.point - p).y * c.normal.y + (c.point - p).z * c.normal.z;
            return p + c.normal * (2 * d);
        };
        gomb::XSubToy copy = doc->m_model.subToys[src];
        gomb::TMesh& m = copy.mesh3D;
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() = mirror(m.GetV(v).Pos());
        for (int f = 0; f < m.GetFNum(); ++f) {
            const gomb::TFace from = Mesh(src).GetF(f);
            m.GetF(f).SetIndex(from.p(c.order[0]), from.p(c.order[1]), from.p(c.order[2]));
        }
        m.CreateMeshEdges();
        m.ComputeNormals(true, true);
        doc->m_model.subToys.push_back(copy);
        gomb::XSubToy& made = doc->m_model.subToys[1];
        if (c.givePlane)
            partpaint::CopyMirroredPaint(doc->m_scene, doc->m_model.subToys[src], made, c.normal, c.point);
        else
            partpaint::CopyMirroredPaint(doc->m_scene, doc->m_model.subToys[src], made);
        int painted = 0;
        for (int f = 0; f < made.mesh3D.GetFNum(); ++f) {
            EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, made.mesh3D, f, Mesh(src), Mesh(src).GetTexPaint(), f, mirror,
                1e-6))
                << "face " << f;
            painted += made.mesh3D.GetTexPaint().faceInfo[f].painted ? 1 : 0;
        }
        EXPECT_EQ(painted, (Mesh(src).GetFNum() + 1) / 2);
        EXPECT_EQ(made.mesh3D.GetTexPaint().GetColorIdx(1), Index(kGreen));
    }
}

TEST_F(PaintTransferTest, AFaceWhoseMirroredCornerMatchesNothingTakesTheSquaresInReverse)
{
    const int src = AddPart(meshfix::Make({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(0, 10, 0)}, {{0, 1, 2}}));
    paintfix::PaintPattern(*doc, Mesh(src), 0);
    gomb::XSubToy copy = doc->m_model.subToys[src];
    doc->m_model.subToys.push_back(copy);
    // A plane that maps no corner onto a corner of the source face.
    partpaint::CopyMirroredPaint(doc->m_scene, doc->m_model.subToys[0], doc->m_model.subToys[1], Pnt3(0, 0, 1),
        Pnt3(0, 0, 7));
    const int b = Mesh(0).GetTexPaint().blockWidth;
    for (int sq = 0; sq < 3; ++sq)
        for (int r = 0; r < b; r += 5)
            for (int c = 0; c < b; c += 3)
                EXPECT_TRUE(Same(StripTexel(Mesh(1), 0, sq * b + c, r), StripTexel(Mesh(0), 0, (2 - sq) * b + r, c)))
                    << sq << " " << r << " " << c;
}

TEST_F(PaintTransferTest, ARebuiltMeshCarriesTurnedFacesPlainColoursAndSeams)
{
    const int part = AddPart(meshfix::Grid(4));
    gomb::TMesh& mesh = Mesh(part);
    const int green = Index(kGreen);
    for (int f : {0, 9, 14, 20})
        paintfix::PaintPattern(*doc, mesh, f);
    PlainColour(mesh, 25, green);
    const gomb::TMesh before = mesh;
    const partpaint::PaintBefore old = partpaint::PaintOf(mesh);
    const TexPaint& oldPaint = old.paint;
    const unsigned textures = doc->m_scene.GetTextureCount();

    // The edit turns every face's corners, and remakes faces 1 (beside the
    // painted face 0), 24 (beside the green face 25) and 31 (beside neither).
    gomb::TMesh edited = Turned(before, [](int f) { return f % 3; });
    for (int f : {1, 24, 31})
        gomb::SrcFaceID(edited.GetF(f)) = -1;
    static_cast<gomb::TMeshBase&>(mesh) = edited;
    partpaint::TransferPaintToNewMesh(*doc, mesh, old, kBase);

    const TexPaint& paint = mesh.GetTexPaint();
    ASSERT_EQ(int(paint.faceInfo.size()), mesh.GetFNum());
    EXPECT_GT(doc->m_scene.GetTextureCount(), textures);
    for (int f : {0, 9, 14, 20}) {
        EXPECT_TRUE(paint.faceInfo[f].painted);
        EXPECT_NE(paint.faceInfo[f].image, 0);
        EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, mesh, f, before, oldPaint, f, Same3)) << "face " << f;
    }
    EXPECT_FALSE(paint.faceInfo[25].painted);
    EXPECT_EQ(paint.GetColorIdx(25), green);
    EXPECT_FALSE(paint.faceInfo[31].painted);
    EXPECT_EQ(paint.GetColorIdx(31), Index(kBase));
    for (int f : {2, 3, 30})
        EXPECT_EQ(paint.GetColorIdx(f), Index(kBase)) << f;

    // The new faces beside a differently coloured face show its colour along
    // the shared edge.
    auto edgeSlot = [&](int f, int g) {
        for (int k = 0; k < 3; ++k) {
            const int e = mesh.GetF(f).GetEdgeRef(k);
            if (mesh.GetE(e).GetFIdx(0) == g || mesh.GetE(e).GetFIdx(1) == g)
                return k;
        }
        return -1;
    };
    const int b = paint.blockWidth;
    {
        const int k = edgeSlot(24, 25);
        ASSERT_GE(k, 0);
        EXPECT_TRUE(paint.faceInfo[24].painted);
        for (int i = 0; i < b; ++i) {
            EXPECT_TRUE(Same(StripTexel(mesh, 24, k * b, i), Colour(kGreen)));
            EXPECT_TRUE(Same(StripTexel(mesh, 24, ((k + 1) % 3) * b + i, 0), Colour(kGreen)));
        }
        EXPECT_TRUE(Same(StripTexel(mesh, 24, ((k + 2) % 3) * b + b / 2, b / 2), Colour(kBase)));
    }
    {
        const int k = edgeSlot(1, 0), t = edgeSlot(0, 1);
        ASSERT_GE(k, 0);
        ASSERT_GE(t, 0);
        EXPECT_TRUE(paint.faceInfo[1].painted);
        for (int i = 0; i < b; ++i) {
            EXPECT_TRUE(Same(StripTexel(mesh, 1, k * b, i), StripTexel(mesh, 0, ((t + 1) % 3) * b + i, 0)));
            EXPECT_TRUE(Same(StripTexel(mesh, 1, ((k + 1) % 3) * b + i, 0), StripTexel(mesh, 0, t * b, i)));
        }
    }
}

TEST_F(PaintTransferTest, ASeamWhosePaintedSideAlreadyShowsTheNewColourLeavesTheNewFacePlain)
{
    // Two triangles on one edge: face 0 came from a painted face, face 1 is new.
    struct Case {
        const char* name;
        bool edgeInBase;
        bool newFacePainted;
    };
    for (const Case& c : {Case{"painted side differs", false, true}, Case{"painted side in the base colour", true, false}}) {
        SCOPED_TRACE(c.name);
        doc->m_model.subToys.clear();
        const int part = AddPart(meshfix::Make({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(10, 10, 0), Pnt3(0, 10, 0)},
            {{0, 1, 2}, {0, 2, 3}}));
        gomb::TMesh& mesh = Mesh(part);
        paintfix::PaintPattern(*doc, mesh, 0);
        const int b = mesh.GetTexPaint().blockWidth;
        // Face 0's edge 2 (corners 2 and 0) is the shared edge: column 0 of
        // square 2 and the top row of square 0 lie along it.
        if (c.edgeInBase) {
            const FacePaintInfo& info = mesh.GetTexPaint().faceInfo[0];
            gomb::Texture* t = painttexels::ImageTexture(mesh, doc->m_scene, info.image);
            for (int i = 0; i < b; ++i) {
                gomb::colour::SetTexelColour(t->GetImage()(unsigned(info.x + 2 * b), unsigned(info.y + i)), Colour(kBase));
                gomb::colour::SetTexelColour(t->GetImage()(unsigned(info.x + i), unsigned(info.y)), Colour(kBase));
            }
        }
        const partpaint::PaintBefore old = partpaint::PaintOf(mesh);
        gomb::TMesh edited = Turned(mesh, [](int) { return 0; });
        gomb::SrcFaceID(edited.GetF(1)) = -1;
        static_cast<gomb::TMeshBase&>(mesh) = edited;
        partpaint::TransferPaintToNewMesh(*doc, mesh, old, kBase);
        EXPECT_EQ(mesh.GetTexPaint().faceInfo[1].painted, c.newFacePainted);
        if (!c.newFacePainted) {
            EXPECT_EQ(mesh.GetTexPaint().GetColorIdx(1), Index(kBase));
        }
    }
}

TEST_F(PaintTransferTest, CuttingAPartCarriesItsPaintAndCapsInTheBaseColour)
{
    struct Case {
        const char* name;
        bool paint;       // faces below the cut get patterns
        bool greenBand;   // faces just below the cut are recoloured green
    };
    for (const Case& c : {Case{"plain part", false, false}, Case{"painted part", true, false},
             Case{"green band under the cut", false, true}}) {
        SCOPED_TRACE(c.name);
        doc->m_model.subToys.clear();
        const int part = AddPart(trimfix::Sphere50());
        gomb::TMesh& mesh = Mesh(part);
        std::set<int> green;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const double z = paintfix::BlockPoint(mesh, f, 0, 2).z;
            if (c.paint && z < 0 && f % 3 == 0)
                paintfix::PaintPattern(*doc, mesh, f);
            if (c.greenBand && z < 10 && z > -5) {
                PlainColour(mesh, f, Index(kGreen));
                green.insert(f);
            }
        }
        const gomb::TMesh before = mesh;
        const partpaint::PaintBefore old = partpaint::PaintOf(mesh);
        const TexPaint& oldPaint = old.paint;
        const unsigned textures = doc->m_scene.GetTextureCount();

        gomb::TMeshBase& base = mesh;
        gomb::C3DSpline ring = trimfix::Ring(base, 10.0, 12);
        ASSERT_TRUE(base.CutMesh(ring, Pnt3(0, 1, 0)));
        partpaint::TransferPaintToNewMesh(*doc, mesh, old, kBase);
        const TexPaint& paint = mesh.GetTexPaint();
        ASSERT_EQ(int(paint.faceInfo.size()), mesh.GetFNum());
        EXPECT_EQ(paintfix::FaceListFault(paint), "");

        int kept = 0, checked = 0, caps = 0;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const int o = gomb::SrcFaceID(mesh.GetF(f));
            if (o < 0) {
                ++caps;
                continue;
            }
            ++kept;
            if (oldPaint.faceInfo[o].painted) {
                // Faces of the rim are moved by the cut's relaxation: only the
                // faces whose corners stayed can be compared point for point.
                if (ShowsSourcePaint(doc->m_scene, mesh, f, before, oldPaint, o, Same3))
                    ++checked;
                else
                    EXPECT_TRUE(paint.faceInfo[f].painted) << f;
            } else {
                EXPECT_FALSE(paint.faceInfo[f].painted) << f;
                EXPECT_EQ(paint.GetColorIdx(f), oldPaint.GetColorIdx(o)) << f;
            }
        }
        EXPECT_GT(kept, 0);
        EXPECT_GT(caps, 0);
        if (c.paint) {
            EXPECT_GT(checked, 0);
        }
        if (!c.paint && !c.greenBand) {
            // Nothing painted and one colour: no image, no texture, all plain.
            EXPECT_EQ(paint.nImage, 1);
            EXPECT_EQ(paint.imageTexIdx.size(), 1u);
            EXPECT_EQ(doc->m_scene.GetTextureCount(), textures);
            for (int f = 0; f < mesh.GetFNum(); ++f)
                EXPECT_EQ(paint.GetColorIdx(f), Index(kBase)) << f;
        }
        // Cap faces take their own strip only where a neighbour shows another
        // colour: one sharing an edge with a green face shows green along it.
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            if (gomb::SrcFaceID(mesh.GetF(f)) >= 0)
                continue;
            bool besideOther = false;
            for (int k = 0; k < 3; ++k) {
                const int v = mesh.GetF(f).p(k);
                const gomb::cvector<int>& around = mesh.GetV(v).AdjF();
                for (unsigned a = 0; a < around.size(); ++a) {
                    const int g = around[int(a)];
                    const int o = gomb::SrcFaceID(mesh.GetF(g));
                    if (o >= 0 && (oldPaint.faceInfo[o].painted || oldPaint.GetColorIdx(o) != Index(kBase)))
                        besideOther = true;
                }
            }
            if (!besideOther) {
                EXPECT_FALSE(paint.faceInfo[f].painted) << "cap face " << f;
            } else if (!paint.faceInfo[f].painted) {
                EXPECT_EQ(paint.GetColorIdx(f), Index(kBase)) << "cap face " << f;
            }
        }
    }
}

namespace {

// The commands that remake every face of a part.
const struct {
    const char* name;
    partcmd::Outcome (*command)(CDrawDoc&, const gomb::cvector<int>&);
} kRemakes[] = {
    {"refinement", partcmd::RefineParts},
    {"simplification", partcmd::SimplifyParts},
};

// The paint by place: green above z = 0, blue on the lower half's +x side,
// red (the base colour) elsewhere.
gomb::ColorI PaintAt(const Pnt3& p)
{
    if (p.z > 0)
        return gomb::ColorI(0, 255, 0, 255);
    return p.x > 0 ? gomb::ColorI(0, 0, 255, 255) : gomb::ColorI(255, 0, 0, 255);
}

// The point of block k of face f at block coordinates (s, t) (a texel's place in
// its square: column s, row t, from 0 to 1).
Pnt3 BlockPointAt(const gomb::TMeshBase& m, int f, int k, double s, double t)
{
    return paintfix::BlockPoint(m, f, k, 0) * ((1 - s) * (1 - t)) + paintfix::BlockPoint(m, f, k, 1) * ((1 - s) * t)
        + paintfix::BlockPoint(m, f, k, 2) * (s * t) + paintfix::BlockPoint(m, f, k, 3) * (s * (1 - t));
}

} // namespace

// A refinement splits every face and a simplification merges them: no new face
// has one old face to take its squares from. Each new face must show, at every
// point, the paint the old surface showed there: the part is painted by place
// (every face of the upper half and the lower +x quarter with a strip of its
// own, texel by texel; the rest plain red), then refined or simplified, and
// every new face's blocks are read at points away from the colour borders.
TEST_F(PaintTransferTest, RefiningOrSimplifyingKeepsThePaintWhereItWas)
{
    for (const auto& c : kRemakes) {
        SCOPED_TRACE(c.name);
        const int part = OnlyBlueSphere();
        gomb::TMesh& mesh = Mesh(part);
        const int b = mesh.GetTexPaint().blockWidth;
        double edge = 0; // the mean length of an edge
        for (int f = 0; f < mesh.GetFNum(); ++f)
            edge += 2 * (paintfix::BlockPoint(mesh, f, 0, 1) - paintfix::BlockPoint(mesh, f, 0, 0)).GetLength();
        edge /= mesh.GetFNum();
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const Pnt3 centre = paintfix::BlockPoint(mesh, f, 0, 2);
            if (centre.z < -edge && centre.x < -edge)
                continue;
            paintfix::PaintPattern(*doc, mesh, f);
            for (int k = 0; k < 3; ++k)
                for (int row = 0; row < b; ++row)
                    for (int column = 0; column < b; ++column)
                        StripTexelRef(mesh, f, k * b + column, row) =
                            PaintAt(BlockPointAt(mesh, f, k, double(column) / (b - 1), double(row) / (b - 1)));
        }
        const int faces = mesh.GetFNum();
        gomb::cvector<int> targets;
        targets.push_back(part);
        ASSERT_EQ(c.command(*doc, targets), partcmd::Outcome::Done);
        const gomb::TMesh& now = Mesh(part);
        ASSERT_NE(now.GetFNum(), faces);
        ASSERT_EQ(int(now.GetTexPaint().faceInfo.size()), now.GetFNum());
        EXPECT_EQ(paintfix::FaceListFault(now.GetTexPaint()), "");
        // Away from the borders by two edges: the new surface of a
        // simplification lies well within one of the old.
        const double margin = 2 * edge;
        int read = 0, wrong = 0;
        for (int f = 0; f < now.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                for (const double s : {0.25, 0.75})
                    for (const double t : {0.25, 0.75}) {
                        const Pnt3 p = BlockPointAt(now, f, k, s, t);
                        if (std::abs(p.z) < margin || (p.z < 0 && std::abs(p.x) < margin))
                            continue;
                        ++read;
                        const FacePaintInfo& info = now.GetTexPaint().faceInfo[f];
                        const gomb::ColorI shown = info.painted
                            ? StripTexel(now, f, k * b + int(std::lround(s * (b - 1))), int(std::lround(t * (b - 1))))
                            : gomb::ColorI((unsigned long)std::uint32_t(doc->m_palette[now.GetTexPaint().GetColorIdx(f)]));
                        wrong += Same(shown, PaintAt(p)) ? 0 : 1;
                    }
        EXPECT_GT(read, 300);
        EXPECT_EQ(wrong, 0) << "of " << read << " points read";
    }
}

// Every texel a refinement or simplification lays again shows the old face
// nearest its point: each old face is painted in a colour of its own, and
// points of every new face's blocks are judged against all old faces (a
// face beside the point, not under it, must not be taken for the nearest).
// Where a simplified surface strays from the old one, a face within a
// hundredth of an edge of the nearest shows the same paint to the eye.
TEST_F(PaintTransferTest, EachLaidTexelShowsTheOldFaceNearestIt)
{
    auto colourOf = [](int f) { return gomb::ColorI((unsigned char)(f % 256), (unsigned char)(f / 256), 77, 255); };
    for (const auto& c : kRemakes) {
        SCOPED_TRACE(c.name);
        const int part = OnlyBlueSphere();
        gomb::TMesh& mesh = Mesh(part);
        const int b = mesh.GetTexPaint().blockWidth;
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            paintfix::PaintPattern(*doc, mesh, f);
            for (int column = 0; column < 3 * b; ++column)
                for (int row = 0; row < b; ++row)
                    StripTexelRef(mesh, f, column, row) = colourOf(f);
        }
        const gomb::TMesh before = mesh;
        gomb::cvector<int> targets;
        targets.push_back(part);
        ASSERT_EQ(c.command(*doc, targets), partcmd::Outcome::Done);
        const gomb::TMesh& now = Mesh(part);
        auto distance = [&](int o, const Pnt3& p) {
            const Pnt3 a = before.GetV(before.GetF(o).p(0)).Pos(), q = before.GetV(before.GetF(o).p(1)).Pos(),
                       r = before.GetV(before.GetF(o).p(2)).Pos();
            const Pnt3 w = gomb::NearestInTriangle(p, a, q, r);
            return (a * w.x + q * w.y + r * w.z - p).GetLength();
        };
        double edge = 0; // the mean length of an old edge
        for (int f = 0; f < before.GetFNum(); ++f)
            edge += 2 * (paintfix::BlockPoint(before, f, 0, 1) - paintfix::BlockPoint(before, f, 0, 0)).GetLength();
        edge /= before.GetFNum();
        int judged = 0, wrong = 0;
        double worst = 0;
        for (int f = 0; f < now.GetFNum(); ++f) {
            ASSERT_TRUE(now.GetTexPaint().faceInfo[f].painted) << f;
            for (int k = 0; k < 3; ++k)
                for (const auto& [s, t] : {std::pair{0.0, 0.6}, std::pair{1.0, 0.0}, std::pair{0.4, 1.0}}) {
                    const Pnt3 p = BlockPointAt(now, f, k, s, t);
                    const gomb::ColorI shown =
                        StripTexel(now, f, k * b + int(std::lround(s * (b - 1))), int(std::lround(t * (b - 1))));
                    const int o = shown.r + 256 * shown.g;
                    ASSERT_LT(o, before.GetFNum()) << "face " << f;
                    double nearest = distance(0, p);
                    for (int g = 1; g < before.GetFNum(); ++g)
                        nearest = std::min(nearest, distance(g, p));
                    ++judged;
                    worst = std::max(worst, (distance(o, p) - nearest) / edge);
                    wrong += distance(o, p) <= nearest + 0.01 * edge ? 0 : 1;
                }
        }
        EXPECT_GT(judged, 1000);
        EXPECT_EQ(wrong, 0) << "of " << judged << " points judged; worst " << worst;
    }
}

TEST_F(PaintTransferTest, AMergeTakesEachFaceFromTheAtlasOfItsOwnPart)
{
    const int a = AddPart(meshfix::Grid(2));
    gomb::TMeshBase shifted = meshfix::Grid(2);
    for (int v = 0; v < shifted.GetVNum(); ++v)
        shifted.GetV(v).Pos() += Pnt3(5, 0, 0);
    const int b = AddPart(shifted, kGreen);
    paintfix::PaintPattern(*doc, Mesh(a), 1);
    paintfix::PaintPattern(*doc, Mesh(b), 2);
    paintfix::PaintPattern(*doc, Mesh(b), 5);
    const gomb::TMesh first = Mesh(a), second = Mesh(b);

    // The merged mesh: the first part's faces, then the second's (corners
    // turned), each naming its part and face.
    gomb::TMeshBase both = first;
    both.AddMesh(second);
    gomb::TMesh merged(both);
    const int n0 = first.GetFNum();
    for (int f = 0; f < merged.GetFNum(); ++f) {
        gomb::TFace& face = merged.GetF(f);
        const bool fromSecond = f >= n0;
        if (fromSecond)
            face.SetIndex(face.p(1), face.p(2), face.p(0));
        face.GetSubMeshID() = fromSecond ? 1 : 0;
        gomb::SrcFaceID(face) = fromSecond ? f - n0 : f;
    }
    merged.CreateMeshEdges();
    merged.ComputeNormals(true, true);
    partpaint::TransferMergedPaint(*doc, merged, kBase, partpaint::PaintOf(first), partpaint::PaintOf(second));
    const TexPaint& paint = merged.GetTexPaint();
    EXPECT_EQ(paintfix::FaceListFault(paint), "");
    EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, merged, 1, first, first.GetTexPaint(), 1, Same3));
    EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, merged, n0 + 2, second, second.GetTexPaint(), 2, Same3));
    EXPECT_TRUE(ShowsSourcePaint(doc->m_scene, merged, n0 + 5, second, second.GetTexPaint(), 5, Same3));
    // Plain faces keep the colour of their own part.
    EXPECT_EQ(paint.GetColorIdx(0), Index(kBase));
    EXPECT_EQ(paint.GetColorIdx(n0), Index(kGreen));
}

TEST_F(PaintTransferTest, ImagesNoPartNamesLoseTheirTexelsAndUndoBringsThemBack)
{
    const int part = AddPart(meshfix::Icosphere(1, 10));
    partcmd::RecordResize(*doc);
    paintfix::PaintPattern(*doc, Mesh(part), 4);
    const int slot = Mesh(part).GetTexPaint().imageTexIdx[1];
    const gomb::ColorI texel = StripTexel(Mesh(part), 4, 7, 3);
    // A step with the paint: the image is named and kept.
    {
        gomb::cvector<bool> flags(1u, true);
        doc->m_undoRecords.clear();
        auto* model = new gomb::XToyModelUndoRedoData;
        doc->SetToysPaintUndoRedoData(model, flags);
        doc->m_undoRecords.push_back(model);
        doc->AddUndoRedoData();
    }
    EXPECT_FALSE(doc->m_scene.GetTexture(unsigned(slot))->GetImage().Empty());
    EXPECT_EQ(ReleaseUnusedPaintImages(*doc), 0);

    // Starting the part's paint afresh leaves the image unnamed: its texels go
    // with the next step.
    InitSubToyTexPaint(*doc, part, kBase);
    partcmd::RecordResize(*doc);
    EXPECT_TRUE(doc->m_scene.GetTexture(unsigned(slot))->GetImage().Empty());
    // The palette texture stays whatever names it.
    EXPECT_FALSE(doc->m_scene.GetTexture(0)->GetImage().Empty());

    // Undo puts the painted atlas and its texels back in the same slot.
    doc->Undo();
    ASSERT_EQ(Mesh(part).GetTexPaint().imageTexIdx.size(), 2u);
    EXPECT_EQ(Mesh(part).GetTexPaint().imageTexIdx[1], slot);
    EXPECT_TRUE(Same(StripTexel(Mesh(part), 4, 7, 3), texel));
    EXPECT_EQ(ReleaseUnusedPaintImages(*doc), 0);
}
